// The render test game's assets on a headless engine: its libraries read, and both of its maps
// prepared on both wall roads (built from the cells' planes, and rebuilt from the wall records
// they store) without an error; the walls the render and depth probes look at are where the
// probes expect them.
#include "../map/MapsGameFixture.h"
#include "../../support/StoredWallText.h"

#include "isometric/render/DrawStack.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/render/MapDrawStack.h"
#include "isometric/map/MapNode.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/map/Sector.h"
#include "isometric/render/SectorRenderer.h"
#include "isometric/resource/TextResource.h"
#include "isometric/light/VLight.h"
#include "isometric/light/Wall.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using isotest::allErrors;

bool listed(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

class RenderGame : public isotest::TestGameMaps {
protected:
    RenderGame() : TestGameMaps("render", 80, true) {}

    std::shared_ptr<MapNode> prepared(const std::string& name) {
        auto m = ResourceHandler::getMapData(name);
        EXPECT_NE(m, nullptr) << name;
        if (!m) return nullptr;
        m->makeDrawData();
        EXPECT_TRUE(IsoErrors::state().errorCodes.empty()) << allErrors();
        return m;
    }

    // The map read again with the wall records its preparation stored, in place of the first.
    std::shared_ptr<MapNode> storedCopy(const std::shared_ptr<MapNode>& full) {
        auto& maps = ResourceHandler::state().maps;
        maps.erase(std::find(maps.begin(), maps.end(), full));
        std::erase_if(MapDrawStack::loadState().drawStacks, [&](const auto& d) { return d == full->myDrawStack; });
        const std::string source = "maps/" + full->name + ".xml";
        const std::string text = testsupport::withStoredWalls(ResourceHandler::readTextData(source), *full);
        EXPECT_FALSE(text.empty());
        auto r = std::make_shared<TextResource>(source);
        r->fileName = "maps/" + full->name + "-stored.xml";
        r->text = text;
        ResourceHandler::state().textResources.push_back(r);
        const auto before = maps.size();
        ResourceHandler::readAssets(r->fileName);
        return maps.size() > before ? maps.back() : nullptr;
    }
};

std::vector<std::int32_t> visibleIds(const Sector& s) {
    std::vector<std::int32_t> out;
    if (s.renderer) {
        for (const auto& w : s.renderer->visibleWalls) out.push_back(w ? w->id : -1);
    }
    return out;
}

TEST_F(RenderGame, TheLibrariesReadWithoutAnErrorAndHoldWhatTheProbesUse) {
    ASSERT_NO_FATAL_FAILURE(readAll());
    EXPECT_TRUE(listed(ResourceHandler::listMaps(), "RenderHall"));
    EXPECT_TRUE(listed(ResourceHandler::listMaps(), "DepthCases"));
    EXPECT_TRUE(listed(ResourceHandler::listTilesets(), "RenderTiles"));
    EXPECT_TRUE(listed(ResourceHandler::listSpritePlanes(), "HallStatue"));
    for (const char* t : {"PlayerV", "WalkerV"}) EXPECT_TRUE(listed(ResourceHandler::listVActorTypes(), t)) << t;
    for (const char* t : {"Player", "Walker"}) EXPECT_TRUE(listed(ResourceHandler::listMetaActors(), t)) << t;
}

// Both roads give the same visible walls, and neither reports anything: the steps still to come
// only trace.
TEST_F(RenderGame, BothMapsPrepareOnBothWallRoads) {
    ASSERT_NO_FATAL_FAILURE(readAll());
    for (const auto& [name, sectors] : {std::pair<std::string, std::size_t>{"RenderHall", 2}, {"DepthCases", 6}}) {
        SCOPED_TRACE(name);
        auto full = prepared(name);
        ASSERT_NE(full, nullptr);
        ASSERT_EQ(full->sectors.size(), sectors);
        full->buildWalls();
        auto stored = storedCopy(full);
        ASSERT_NE(stored, nullptr) << allErrors();
        stored->makeDrawData();
        EXPECT_TRUE(IsoErrors::state().errorCodes.empty()) << allErrors();
        ASSERT_EQ(stored->sectors.size(), sectors);
        for (std::size_t i = 0; i < sectors; ++i) {
            SCOPED_TRACE("sector " + std::to_string(i));
            ASSERT_TRUE(stored->sectors[i]->wids);  // the stored road was taken
            EXPECT_FALSE(visibleIds(*full->sectors[i]).empty());
            EXPECT_EQ(visibleIds(*stored->sectors[i]), visibleIds(*full->sectors[i]));
        }
    }
}

TEST_F(RenderGame, TheHallIsLitItsCellarDarkAndADoorwayJoinsThem) {
    ASSERT_NO_FATAL_FAILURE(readAll());
    auto m = prepared("RenderHall");
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->sectors.size(), 2u);
    const auto& hall = *m->sectors[0];
    const auto& cellar = *m->sectors[1];
    EXPECT_DOUBLE_EQ(hall.baseAmbient, 0.2);
    EXPECT_DOUBLE_EQ(cellar.baseAmbient, 0);
    // The three placed lights stand in the hall, one a spot; the cellar has only its doorway's.
    auto placed = [](const Sector& s) {
        return std::count_if(s.myLights.begin(), s.myLights.end(), [](const auto& l) { return !l->isAutoSun(); });
    };
    EXPECT_EQ(placed(hall), 3);
    EXPECT_EQ(placed(cellar), 0);
    EXPECT_EQ(std::count_if(hall.myLights.begin(), hall.myLights.end(), [](const auto& l) { return l->isDirLight(); }), 1);
    EXPECT_EQ(hall.doorways.size(), 1u);
    EXPECT_EQ(cellar.doorways.size(), 1u);
    // The statue is the hall's one sprite-plane wall.
    EXPECT_EQ(std::count_if(hall.walls.begin(), hall.walls.end(), [](const auto& w) { return w->isSPWall; }), 1);
}

// The walls each depth case compares: facing along the axis, the only one holding the point (grid
// pixels from the case's first column), and for the long walls twelve cells long.
TEST_F(RenderGame, EachDepthCaseHasTheWallsItCompares) {
    struct Face {
        std::size_t sector;
        int axis;  // the normal is +x, +y or +z
        double x, y, z;
        double length;  // along the wall, 0 when not checked
    };
    const Face faces[] = {
        {0, 1, 96, 16, 16, 192},  // case 1: the back wall
        {0, 1, 40, 48, 40, 0},    // its pillar's south face
        {1, 0, 16, 96, 16, 192},  // case 2: the side wall
        {1, 0, 48, 40, 40, 0},    // its pillar's east face
        {2, 2, 40, 24, 16, 0},    // case 3: the platform's top over the strip's column
        {2, 2, 16, 96, 0, 0},     // the floor strip
        {3, 0, 16, 80, 16, 128},  // case 4: the side wall behind the walker
        {4, 2, 48, 48, 0, 96},    // case 5: the floor
        {5, 2, 56, 56, 32, 0},    // case 6: the front pillar's top
        {5, 1, 40, 48, 16, 0},    // the back pillar's south face
    };
    ASSERT_NO_FATAL_FAILURE(readAll());
    auto m = prepared("DepthCases");
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->sectors.size(), 6u);
    for (const auto& f : faces) {
        SCOPED_TRACE("sector " + std::to_string(f.sector) + " axis " + std::to_string(f.axis));
        const auto& s = *m->sectors[f.sector];
        const double p[3] = {s.v0_x + f.x, f.y, f.z};
        const Wall* found = nullptr;
        int holding = 0;
        for (const auto& w : s.renderer->visibleWalls) {
            const double n[3] = {w->nx, w->ny, w->nz};
            if (n[f.axis] < 0.99) continue;
            const double c[4][3] = {{w->v0_x, w->v0_y, w->v0_z}, {w->v1_x, w->v1_y, w->v1_z}, {w->v2_x, w->v2_y, w->v2_z},
                                    {w->v3_x, w->v3_y, w->v3_z}};
            bool inside = true;
            for (int i = 0; i < 3; ++i) {
                const double lo = std::min({c[0][i], c[1][i], c[2][i], c[3][i]});
                const double hi = std::max({c[0][i], c[1][i], c[2][i], c[3][i]});
                inside = inside && p[i] >= lo - 0.01 && p[i] <= hi + 0.01;
            }
            if (inside) {
                found = w.get();
                ++holding;
            }
        }
        // One wall only: a point on a shared edge would leave the probe's pick to the list order.
        ASSERT_EQ(holding, 1);
        if (f.length > 0) {
            const double along = std::max(std::abs(found->v1_x - found->v0_x) + std::abs(found->v1_y - found->v0_y),
                                          std::abs(found->v3_x - found->v0_x) + std::abs(found->v3_y - found->v0_y));
            EXPECT_NEAR(along, f.length, 1e-6);
        }
    }
}

}  // namespace
