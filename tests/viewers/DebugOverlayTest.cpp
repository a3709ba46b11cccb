// The debug overlay's update on an open map of floors: the cursor cell from group 0, the candidate
// cells around it inside the grid only, each dot strictly on screen and coloured by its level.
#include "../flow/ScreensFixture.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/Group.h"
#include "isometric/OrvintEngine.h"
#include "isometric/core/OrvintIsometric.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/render/DrawStack.h"
#include "isometric/world/IsometricFloor.h"
#include "scripts/viewers/Design_558_558_DebugBehavior.h"

#include <map>

namespace {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using Debug = scripts::Design_558_558_DebugBehavior;

class DebugOverlay : public flowtest::ScreensFixture {
protected:
    DebugOverlay() {
        // 10 x 10 cells of 32 pixels on 7 levels of 16: the start-up grid.
        map = std::make_shared<MapNode>("sight");
        map->width = 10;
        map->height = 10;
        map->depth = 7;
        map->tileSize = 32;
        map->tileDepth = 16;
        map->initialize();
        for (std::int32_t l = 0; l < 7; ++l)
            for (std::int32_t r = 0; r < 10; ++r)
                for (std::int32_t c = 0; c < 10; ++c) {
                    auto n = std::make_shared<VGraphNode>(r, c, map);
                    n->gridl = l;
                    n->nodeType = VGraphNode::NODE_TYPE_FLOOR;
                    map->setNodeAtGrid(r, c, l, n);
                }
        DrawStack::state().currentMap = map;
        auto& iso = OrvintIsometric::state();
        iso.nRows = 10;
        iso.nColumns = 10;
        iso.nLevels = 7;
        IsometricFloor::initFloors(700);
    }
    ~DebugOverlay() override {
        DrawStack::state().currentMap = nullptr;
        MapNode::state().currentMap = nullptr;
    }

    std::shared_ptr<Debug> start() {
        bare.engine->groups->set(0, cursors);  // the scene tables are made anew between cases
        return attach<Debug>("scripts.Design_558_558_DebugBehavior", Debug::NAME, {{"_DrawSightGraph", Dynamic(true)}});
    }
    void cursorAt(double r, double c, double l) {
        auto a = std::make_shared<com::quorbel::models::Actor>();
        a->setXY((c + 0.5) * 32, (r + 0.5) * 32);
        a->gridZ = l * 16;
        cursors->list.push_back(a);
    }
    std::vector<std::vector<double>> points(const Debug& d) const {
        std::vector<std::vector<double>> out;
        for (const auto& p : *d._DrawPoints.getArray()) {
            std::vector<double> v;
            for (const auto& x : *p.getArray()) v.push_back(x.asNumber());
            out.push_back(v);
        }
        return out;
    }

    std::shared_ptr<MapNode> map;
    std::shared_ptr<com::quorbel::models::actor::Group> cursors =
        std::make_shared<com::quorbel::models::actor::Group>(0, "Cursor");
};

TEST_F(DebugOverlay, TheCursorCellAndItsNeighboursInsideTheGrid) {
    struct Case {
        double r, c, l;
        int radius;
        std::size_t dots;  // every cell of the open map is seen; the cube is cut by the grid
    };
    const Case cases[] = {{5, 5, 3, 0, 1}, {5, 5, 3, 1, 27}, {0, 0, 0, 1, 8}, {9, 9, 6, 2, 27}};
    for (const auto& k : cases) {
        SCOPED_TRACE("radius " + std::to_string(k.radius) + " at " + std::to_string(k.r) + "," + std::to_string(k.c));
        cursors->list.clear();
        cursorAt(k.r, k.c, k.l);
        map->tileSightRadius = k.radius;
        auto d = start();
        d->_customEvent_UpdateViewSGraph();
        EXPECT_EQ(d->_CursorRow, k.r);
        EXPECT_EQ(d->_CursorColumn, k.c);
        EXPECT_EQ(d->_CursorLevel, k.l);
        EXPECT_TRUE(d->_DrawSightGraph);
        EXPECT_EQ(points(*d).size(), k.dots);
        bare.engine->behaviors = std::make_shared<com::quorbel::behavior::BehaviorManager>();
        bare.engine->makeSceneTables();
    }
}

// In a game the loading sequence sets the map being played and leaves the draw stack without one:
// the dots are still drawn, the cube blocked where the map's floors block it.
TEST_F(DebugOverlay, InAGameTheMapBeingPlayedIsTheOneSeen) {
    DrawStack::state().currentMap = nullptr;
    MapNode::state().currentMap = map;
    cursorAt(5, 5, 3);
    map->tileSightRadius = 1;
    auto d = start();
    d->_customEvent_UpdateViewSGraph();
    EXPECT_EQ(points(*d).size(), 27u);

    IsometricFloor::setFloor(5, 5, 4, true);
    d->_customEvent_UpdateViewSGraph();
    EXPECT_EQ(points(*d).size(), 26u) << "the cell above, behind its floor, is not seen";
}

// The world's camera is the engine's, which the VCamera moves; the bucket draw stack's camera is
// where some earlier scene left it. A dot sits where the world draws its cell's floor middle: the
// map's origin (10 rows of 32, 7 levels of 16) plus the projection, less the engine camera.
TEST_F(DebugOverlay, InAGameTheDotsSitOnTheCellsOfTheWorldsView) {
    DrawStack::state().currentMap = nullptr;
    MapNode::state().currentMap = map;
    DrawStack::state().cameraX = 900;
    DrawStack::state().cameraY = 700;
    auto& engine = com::quorbel::Engine::state();
    const double oldX = engine.cameraX, oldY = engine.cameraY;
    engine.cameraX = 100 * engine.SCALE;
    engine.cameraY = 50 * engine.SCALE;
    cursorAt(5, 5, 3);
    map->tileSightRadius = 0;
    auto d = start();
    d->_customEvent_UpdateViewSGraph();
    engine.cameraX = oldX;
    engine.cameraY = oldY;
    DrawStack::state().cameraX = 0;
    DrawStack::state().cameraY = 0;
    // Grid point (176, 176, 48): scene (320 + 0, 112 + 176 - 48), on screen (220, 190).
    ASSERT_EQ(points(*d).size(), 1u);
    EXPECT_EQ(points(*d)[0][0], 220);
    EXPECT_EQ(points(*d)[0][1], 190);
}

TEST_F(DebugOverlay, DotsAreColouredAndShiftedByTheirLevel) {
    cursorAt(5, 5, 3);
    map->tileSightRadius = 1;
    auto d = start();
    d->_customEvent_UpdateViewSGraph();
    std::map<double, int> hues;
    for (const auto& p : points(*d)) {
        ++hues[p[2]];
        EXPECT_EQ(p[3], 100);
        EXPECT_EQ(p[4], 100);
        EXPECT_GT(p[0], 0);
        EXPECT_LT(p[0], 480);
    }
    EXPECT_EQ(hues, (std::map<double, int>{{140, 9}, {180, 9}, {220, 9}})) << "one level above, level, one below";
    // The first dot is of the level below (difference 1): 3 pixels lower than its cell.
    const auto first = points(*d).front();  // level 2, row 4, column 4
    EXPECT_EQ(first[2], 220);
    EXPECT_EQ(first[0], OrvintEngine::drawActorX(4.5 * 32, 4.5 * 32, 2 * 16));
    EXPECT_EQ(first[1], OrvintEngine::drawActorY(4.5 * 32, 4.5 * 32, 2 * 16) + 3);

    map->tileSightRadius = 3;
    cursors->list.clear();
    cursorAt(5, 5, 0);
    d->_customEvent_UpdateViewSGraph();
    for (const auto& p : points(*d)) {
        const bool known = p[2] == 60 || p[2] == 100 || p[2] == 140 || p[2] == 180;
        EXPECT_TRUE(known) << "levels 0 to 3 above a cursor on level 0: " << p[2];
    }
}

TEST_F(DebugOverlay, AHugeRadiusWalksTheGridOnly) {
    cursorAt(5, 5, 3);
    map->tileSightRadius = 1000;
    auto d = start();
    d->_customEvent_UpdateViewSGraph();
    const auto n = points(*d).size();
    EXPECT_GT(n, 0u);
    EXPECT_LE(n, 700u) << "10 x 10 x 7 cells at most";
}

TEST_F(DebugOverlay, WithoutACursorTheGraphTurnsItselfOffAndKeepsItsPoints) {
    auto d = start();
    d->_DrawPoints = Dynamic::array({Dynamic::array({Dynamic(1), Dynamic(2), Dynamic(3), Dynamic(4), Dynamic(5)})});
    auto dead = std::make_shared<com::quorbel::models::Actor>();
    dead->dead = true;
    cursors->list.push_back(dead);
    d->_CursorColumn = 7;
    d->_customEvent_UpdateViewSGraph();
    EXPECT_EQ(d->_CursorRow, -1) << "a dead actor is no cursor";
    EXPECT_EQ(d->_CursorColumn, 7);
    EXPECT_FALSE(d->_DrawSightGraph);
    EXPECT_EQ(d->_DrawPoints.getArray()->size(), 1u);
}

// The LOD test hides the monsters of groups 9, 8 and 6 the cursor cannot see and shows those it
// can; turned off it shows them all again.
TEST_F(DebugOverlay, TheLodTestHidesTheMonstersTheCursorCannotSee) {
    cursorAt(5, 5, 3);
    auto monsters = std::make_shared<com::quorbel::models::actor::Group>(9, "Monsters");
    const auto monsterAt = [&](double r, double c, double l) {
        auto a = std::make_shared<com::quorbel::models::Actor>();
        a->setXY((c + 0.5) * 32, (r + 0.5) * 32);
        a->gridZ = l * 16;
        monsters->list.push_back(a);
        return a;
    };
    IsometricFloor::setFloor(5, 5, 1, true);
    const auto beside = monsterAt(5, 4, 3), behind = monsterAt(5, 5, 0);
    auto d = start();
    bare.engine->groups->set(9, monsters);
    d->_LODTest = false;
    Script::sayToScene(Debug::NAME, "_customEvent_ToggleLOD", Dynamic::array());
    EXPECT_TRUE(beside->visibility) << "on the cursor's own floor, west of it";
    EXPECT_FALSE(behind->visibility) << "under the floor of level 1 below the cursor";
    Script::sayToScene(Debug::NAME, "_customEvent_ToggleLOD", Dynamic::array());
    EXPECT_TRUE(beside->visibility);
    EXPECT_TRUE(behind->visibility) << "the test off shows every monster again";
}

// The export card, used in a game, must not halt it: the retired export's empty answer is kept
// without an engine error, which would take the game to the error screen.
TEST_F(DebugOverlay, TheExportStoresTheEmptySightMapWithoutHaltingTheGame) {
    OrvintEngine::resetErrors();
    auto d = start();
    d->_edata = "old";
    d->_customEvent_exportSightMap();
    steps(5);
    EXPECT_EQ(d->_edata, "old") << "not before 100 ms";
    steps(6);
    EXPECT_EQ(d->_edata, Dynamic::array().toString());
    EXPECT_FALSE(OrvintEngine::errorState());
}

}  // namespace
