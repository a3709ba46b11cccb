// Walls stored as the cells and plane indices that make them, and rebuilt from that record.
#include "../map/IsoCellMapFixture.h"

#include "isometric/render/SectorRenderer.h"
#include "isometric/map/SpritePlane.h"
#include "isometric/render/SpritePlaneInstance.h"
#include "isometric/map/Subsector.h"
#include "isometric/light/Wall.h"
#include "isometric/map/WallIndexData.h"
#include "isometric/map/WallPlane.h"
#include "../../support/TraceRecorder.h"

#include <gtest/gtest.h>

namespace {

using isotest::CellMap;

// A sector's walls built the long way, its renderer showing them all.
void buildLong(Sector& s) {
    // The sector must already be held by a shared_ptr, since the renderer is made from
    // shared_from_this. The order matters: planes are connected before walls are made from them,
    // and the visible flags are set before makeVisibleWalls fills the renderer's list.
    s.renderer = std::make_shared<SectorRenderer>(std::static_pointer_cast<Sector>(s.shared_from_this()));
    s.wpOptimize();
    s.connectAllWallPlanes();
    s.makeWalls();
    for (const auto& w : s.walls) w->visible = true;
    s.renderer->makeVisibleWalls();
}

using Planes = std::vector<std::shared_ptr<WallPlane>>;

TEST(StoredWallIds, WallsReadBackWithTheSamePlanesInTheSameOrder) {
    CellMap m({{"...", "..."}, {"###", "###"}}, {{"000", "000"}, {"000", "000"}});
    auto s = m.sector(0);
    buildLong(*s);
    ASSERT_FALSE(s->walls.empty());
    s->buildWIDs();
    ASSERT_TRUE(s->wids);
    ASSERT_EQ(s->wids->size(), s->walls.size());
    std::vector<Planes> before;
    for (std::size_t i = 0; i < s->walls.size(); ++i) {
        const auto& w = s->walls[i];
        const auto& d = (*s->wids)[i];
        // Four numbers for each plane: row, column and level of its cell, then the plane's index
        // in that cell's list. With every wall visible, the position in the renderer's list equals
        // the place in the sector.
        EXPECT_EQ(d->wparray.size(), 4 * w->wallPlanes.size());
        EXPECT_EQ(d->visibleWallPosition, int(i));
        EXPECT_FALSE(d->hasSubs);
        EXPECT_EQ(d->subsLayerIndex, -1);
        EXPECT_EQ(w->index.lock(), d);
        before.push_back(w->wallPlanes);
    }
    // The copy keeps the old walls alive past clear(), so the rebuilt ones can be compared with
    // them. Planes are compared by pointer: the rebuild must find the cells' own planes, not make
    // equal ones.
    const auto old = s->walls;
    s->walls.clear();
    s->makeWallsFromWIDs();
    ASSERT_EQ(s->walls.size(), old.size());
    for (std::size_t i = 0; i < old.size(); ++i) {
        EXPECT_EQ(s->walls[i]->wallPlanes, before[i]) << i;
        EXPECT_EQ(s->walls[i]->id, old[i]->id);
        EXPECT_EQ(s->walls[i]->nodeType, old[i]->nodeType);
        EXPECT_EQ(s->walls[i]->nz, old[i]->nz);
    }
    EXPECT_TRUE(m.errors().empty());
}

TEST(StoredWallIds, AHiddenWallIsStoredWithoutVisiblePositionAndASubsectorsLayerIsKept) {
    CellMap m({{".#"}}, {{"00"}});
    auto s = m.sector(0);
    buildLong(*s);
    ASSERT_GE(s->walls.size(), 2u);
    // The wall's visible flag stays set; its absence from the renderer's list is what makes the
    // stored position -1.
    s->renderer->visibleWalls.erase(s->renderer->visibleWalls.begin());
    auto sub = std::make_shared<Subsector>();
    sub->layerIndex = 4;
    s->walls[1]->subsector = sub;
    s->buildWIDs();
    EXPECT_EQ((*s->wids)[0]->visibleWallPosition, -1);
    EXPECT_TRUE((*s->wids)[1]->hasSubs);
    EXPECT_EQ((*s->wids)[1]->subsLayerIndex, 4);
}

TEST(StoredWallIds, AnEmptySectorStoresAnEmptyListWithTheTwoFirstTraces) {
    CellMap m({{"."}}, {{"0"}});
    auto s = m.sector(0);
    testsupport::TraceRecorder trace;
    s->buildWIDs();
    // A sector without walls stores a list that is present but empty, unlike a failed store, which
    // leaves wids unset.
    ASSERT_TRUE(s->wids);
    EXPECT_TRUE(s->wids->empty());
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"WID Writer", "   Number of the walls is 0"}));
}

TEST(StoredWallIds, AShortRecordReadsItsMissingNumbersAsZero) {
    CellMap m({{".."}}, {{"00"}});
    auto s = m.sector(0);
    auto d = std::make_shared<WallIndexData>(s);
    // The second group has two of its four numbers. The missing level and plane index count as 0,
    // so it names plane 0 of cell (0, 0, 0).
    d->wparray = {0, 1, 0, 0, 0, 0};  // cell (0, 1, 0) plane 0, then (0, 0, ...) plane 0
    s->wids.emplace({d});
    s->makeWallsFromWIDs();
    ASSERT_EQ(s->walls.size(), 1u);
    EXPECT_EQ(s->walls[0]->wallPlanes, (Planes{m.at(0, 1)->wallPlanes[0], m.at(0, 0)->wallPlanes[0]}));
}

TEST(StoredWallIds, BadRecordsAreReportedAndStopTheRebuild) {
    struct Case {
        const char* name;
        std::vector<std::int32_t> wparray;  // of the first record; a good one follows
        const char* code;
        const char* message;
        // A bad group ends the rebuild but keeps what was read before it: after a good first group
        // the wall has one plane, and with a bad first group it has none.
        std::size_t planesKept;
    };
    const Case cases[] = {
        {"no cell", {0, 0, 0, 0, 5, 5, 0, 0}, "SE11", "null vgnode (5,5,0) referenced by wids at M.0", 1},
        {"no such plane", {0, 0, 0, 0, 0, 1, 0, 9}, "SE12", "bad plane index 9 (0,1,0) referenced by wids at M.0", 1},
        {"negative plane", {0, 0, 0, -1}, "SE12", "bad plane index -1 (0,0,0) referenced by wids at M.0", 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        CellMap m({{".."}}, {{"00"}});
        auto s = m.sector(0);
        auto bad = std::make_shared<WallIndexData>(s), good = std::make_shared<WallIndexData>(s);
        bad->wparray = k.wparray;
        good->wparray = {0, 0, 0, 0};
        s->wids.emplace({bad, good});
        s->makeWallsFromWIDs();
        EXPECT_EQ(m.errors(), std::vector<std::string>{k.code});
        EXPECT_EQ(m.messages(), std::vector<std::string>{k.message});
        // The one wall is the bad record's; the good record after it is not reached.
        ASSERT_EQ(s->walls.size(), 1u);
        EXPECT_EQ(s->walls[0]->wallPlanes.size(), k.planesKept);
    }
    CellMap m({{"."}}, {{"0"}});
    m.sector(0)->makeWallsFromWIDs();
    EXPECT_EQ(m.messages(), std::vector<std::string>{"null wids M.0"});
}

TEST(StoredWallIds, APlaneItsCellDoesNotListLeavesNoRecords) {
    CellMap m({{".."}}, {{"00"}});
    auto s = m.sector(0);
    buildLong(*s);
    // The plane names cell (0, 1) but isn't in that cell's list, so it has no index to store. One
    // such plane costs the whole sector its records.
    auto stray = std::make_shared<WallPlane>(m.at(0, 1));
    s->walls.back()->wallPlanes.push_back(stray);
    s->buildWIDs();
    EXPECT_FALSE(s->wids);
    EXPECT_EQ(m.messages(), std::vector<std::string>{"writeWIDs ipos error 0,1,0"});
}

TEST(StoredWallIds, ASpriteWallIsStoredEmptyAndRemadeFromItsAnchorsSpritePlanes) {
    CellMap m({{"g"}}, {{"0"}});
    m.tile('g')->spritePlane = std::make_shared<SpritePlane>("statue");
    auto cell = m.at(0, 0);
    auto s = m.sector(0);
    buildLong(*s);
    ASSERT_EQ(cell->spritePlanes.size(), 0u);  // the tile had no sprite when the cell was made
    cell->spritePlanes.push_back(std::make_shared<SpritePlaneInstance>(m.tile('g')->spritePlane));
    // This wall has no planes, so its record is empty, and the rebuild makes no wall from it. Its
    // id is what a sprite on host 0 would get: -10000 - 0.
    auto sprite = std::make_shared<Wall>(s);
    sprite->id = -10000;
    s->walls.push_back(sprite);
    s->buildWIDs();
    EXPECT_TRUE(s->wids->back()->wparray.empty());
    const auto count = s->walls.size();
    s->walls.clear();
    s->makeWallsFromWIDs();
    EXPECT_EQ(s->walls.size(), count - 1);  // the sprite wall is left to the statue step
    std::size_t held = 0;
    // Summed over the rebuilt walls, so a sprite plane that is lost and one that is attached twice
    // would both fail.
    for (const auto& w : s->walls) held += w->spritePlanes.size();
    EXPECT_EQ(held, 1u);  // the anchor's wall carries the sprite plane again
}

}  // namespace
