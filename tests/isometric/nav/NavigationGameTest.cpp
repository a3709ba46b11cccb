// The navigation test game's maps read by the loader: NavHall's cells by structure type, its
// doorway and its fire-ball wall, and the large Maze64 (built beside the game, outside its index)
// with a cell for every place of its four levels.
#include "../map/MapsGameFixture.h"

#include "isometric/map/ActiveAction.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/map/Doorway.h"
#include "isometric/render/DrawStack.h"
#include "isometric/map/MapNode.h"
#include "isometric/nav/GAStar.h"
#include "isometric/nav/GAStep.h"
#include "isometric/nav/GenGraph.h"
#include "isometric/nav/GenNode.h"
#include "isometric/map/MapSpecial.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/map/Sector.h"
#include "isometric/map/VGraph.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/map/WallPlane.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using isotest::allErrors;

using N = VGraphNode;

class NavigationGame : public isotest::TestGameMaps {
protected:
    NavigationGame() : TestGameMaps("navigation", 90, true) {}

    static std::vector<std::shared_ptr<VGraphNode>> cells(const MapNode& m) {
        std::vector<std::shared_ptr<VGraphNode>> out;
        for (int l = 0; l < m.depth; ++l)
            for (int r = 0; r < m.height; ++r)
                for (int c = 0; c < m.width; ++c)
                    if (auto n = m.nodeAtGrid(r, c, l)) out.push_back(n);
        return out;
    }
};

TEST_F(NavigationGame, TheHallReadsAndOnlyItIsListed) {
    ASSERT_NO_FATAL_FAILURE(readAll());
    const auto maps = ResourceHandler::listMaps();
    EXPECT_EQ(maps, std::vector<std::string>{"NavHall"});
    auto m = ResourceHandler::getMapData("NavHall");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->width, 16);
    EXPECT_EQ(m->height, 16);
    EXPECT_EQ(m->depth, 2);
    EXPECT_EQ(m->tileSize, 16);
    EXPECT_EQ(m->tileDepth, 32);
    EXPECT_EQ(m->sectors.size(), 2u);
    EXPECT_EQ(cells(*m).size(), 16u * 16u * 2u);
}

TEST_F(NavigationGame, EachStructureTypeBuildsItsFacesAndCollisionPlanes) {
    ASSERT_NO_FATAL_FAILURE(readAll());
    auto m = ResourceHandler::getMapData("NavHall");
    ASSERT_NE(m, nullptr);
    struct Case {
        int type;
        std::size_t slots, faces, colliding;
    };
    // The windows' and doors' tiles have a floor image: their strips are built.
    const Case cases[] = {
        {N::NODE_TYPE_AIR, 0, 0, 0},     {N::NODE_TYPE_FLOOR, 2, 2, 2},    {N::NODE_TYPE_WALL, 6, 6, 6},
        {N::NODE_TYPE_STAIRS, 2, 2, 2},  {N::NODE_TYPE_WINDOWXZ, 5, 3, 3}, {N::NODE_TYPE_WINDOWYZ, 5, 3, 3},
        {N::NODE_TYPE_STATUE, 6, 6, 6},  {N::NODE_TYPE_DOORXZ, 5, 3, 3},   {N::NODE_TYPE_DOORYZ, 5, 3, 3},
        {N::NODE_TYPE_FPILLAR, 6, 6, 6}, {N::NODE_TYPE_WATER, 2, 2, 0},
    };
    std::map<int, int> seen;
    for (const auto& n : cells(*m)) {
        ++seen[n->nodeType];
        const auto* k = std::find_if(std::begin(cases), std::end(cases), [&](const Case& c) { return c.type == n->nodeType; });
        ASSERT_NE(k, std::end(cases)) << "type " << n->nodeType;
        SCOPED_TRACE("type " + std::to_string(n->nodeType) + " at " + std::to_string(n->gridr) + "," +
                     std::to_string(n->gridc) + "," + std::to_string(n->gridl));
        EXPECT_EQ(n->wallPlanes.size(), k->slots);
        std::size_t faces = 0, colliding = 0;
        for (const auto& p : n->wallPlanes) {
            faces += p != nullptr;
            colliding += p && p->collisionPlane;
        }
        EXPECT_EQ(faces, k->faces);
        EXPECT_EQ(colliding, k->colliding);
    }
    // Every type the hall is meant to show is there.
    for (const auto& k : cases) EXPECT_GT(seen[k.type], 0) << "type " << k.type;
    // Once the sectors take their cells in, each cell holds the collision planes of its faces.
    m->makeDrawData();
    EXPECT_TRUE(IsoErrors::state().errorCodes.empty()) << allErrors();
    for (const auto& n : cells(*m)) {
        const auto* k = std::find_if(std::begin(cases), std::end(cases), [&](const Case& c) { return c.type == n->nodeType; });
        EXPECT_EQ(n->collisionPlanes.size(), k->colliding)
            << "type " << n->nodeType << " at " << n->gridr << "," << n->gridc << "," << n->gridl;
    }
    // The half pillar's top at half a level, the partial block's at three quarters, the walls full.
    auto topOf = [&](int r, int c) { return m->nodeAtGrid(r, c, 0)->wallPlanes[N::WP_PILLAR_UP]->vertices[0].z; };
    EXPECT_EQ(topOf(9, 5), 16);
    EXPECT_EQ(topOf(9, 6), 24);
    EXPECT_EQ(topOf(9, 7), 32);
    // The flight rises a quarter level a step, up to the balcony's floor.
    for (int c = 2; c <= 5; ++c) {
        const auto& top = m->nodeAtGrid(2, c, 0)->wallPlanes[0]->vertices;
        EXPECT_EQ(top[0].z, 8 * (c - 2)) << c;
        EXPECT_EQ(top[1].z, 8 * (c - 1)) << c;
    }
    EXPECT_EQ(m->nodeAtGrid(2, 6, 1)->nodeType, N::NODE_TYPE_FLOOR);
}

// A walker's road from the west room's floor to the balcony runs up the flight: in from the floor
// cell at its foot, one segment a step, out onto the balcony from its top.
TEST_F(NavigationGame, TheInSectorGraphClimbsToTheBalconyByTheStairs) {
    ASSERT_NO_FATAL_FAILURE(readAll());
    auto m = ResourceHandler::getMapData("NavHall");
    ASSERT_NE(m, nullptr);
    m->makeDrawData();
    m->buildInSectorGraph();
    EXPECT_TRUE(IsoErrors::state().errorCodes.empty()) << allErrors();
    const auto& graph = m->sectors.at(0)->inSectorGraph;
    ASSERT_NE(graph, nullptr);
    auto node = [&](int r, int c, int l) { return m->nodeAtGrid(r, c, l)->inSectorGraphNode; };
    const auto walk = GAStar::findPath(graph, node(4, 6, 0), node(2, 6, 1), &GAStar::cfMap);
    ASSERT_TRUE(walk && !walk->empty());
    using Cell = std::tuple<int, int, int>;
    std::vector<Cell> cells;
    for (const auto& s : *walk) {
        const auto cell = s->node->vgNode.lock();
        cells.emplace_back(cell->gridr, cell->gridc, cell->gridl);
    }
    // Every level change is a stairs step, and the flight is climbed from its foot to its top.
    const std::vector<Cell> flight{{2, 1, 0}, {2, 2, 0}, {2, 3, 0}, {2, 4, 0}, {2, 5, 0}, {2, 6, 1}};
    const auto foot = std::find(cells.begin(), cells.end(), flight.front());
    ASSERT_NE(foot, cells.end());
    EXPECT_EQ(std::vector<Cell>(foot, cells.end()), flight);
    for (std::size_t i = 1; i < cells.size(); ++i) {
        if (std::get<2>(cells[i]) == std::get<2>(cells[i - 1])) continue;
        const auto& [r, c, l] = cells[i - 1];
        EXPECT_EQ(m->nodeAtGrid(r, c, l)->nodeType, N::NODE_TYPE_STAIRS) << "a climb from " << r << "," << c << "," << l;
    }
    // From the balcony the flight leads back down.
    const auto down = GAStar::findPath(graph, node(2, 6, 1), node(2, 1, 0), &GAStar::cfMap);
    ASSERT_TRUE(down && !down->empty());
    EXPECT_EQ(down->size(), flight.size());
}

TEST_F(NavigationGame, TheDoorwayJoinsTheRoomsThroughItsFourCells) {
    ASSERT_NO_FATAL_FAILURE(readAll());
    auto m = ResourceHandler::getMapData("NavHall");
    ASSERT_NE(m, nullptr);
    m->makeDrawData();
    EXPECT_TRUE(IsoErrors::state().errorCodes.empty()) << allErrors();
    using Cell = std::tuple<int, int, int>;
    const std::set<Cell> gap{{7, 7, 0}, {7, 8, 0}, {8, 7, 0}, {8, 8, 0}};
    for (int owner : {0, 1}) {
        SCOPED_TRACE("sector " + std::to_string(owner));
        const auto& s = m->sectors.at(std::size_t(owner));
        ASSERT_EQ(s->doorways.size(), 1u);
        const auto& d = s->doorways[0];
        EXPECT_EQ(d->to.lock(), m->sectors.at(std::size_t(1 - owner)));
        std::set<Cell> walk;
        for (const auto& n : d->walkNodes) walk.insert({n->gridr, n->gridc, n->gridl});
        EXPECT_EQ(walk, gap);
        EXPECT_TRUE(d->flyNodes.empty());
    }
    for (const auto& [r, c, l] : gap) {
        const auto n = m->nodeAtGrid(r, c, l);
        EXPECT_TRUE(n->floorDoorway);
        EXPECT_NE(n->doorway.lock(), nullptr);
    }
    // Beside the gap, no doorway.
    EXPECT_EQ(m->nodeAtGrid(6, 7, 0)->doorway.lock(), nullptr);
}

TEST_F(NavigationGame, TheFireWallCellCarriesItsSpecial) {
    ASSERT_NO_FATAL_FAILURE(readAll());
    auto m = ResourceHandler::getMapData("NavHall");
    ASSERT_NE(m, nullptr);
    m->makeDrawData();
    const auto cell = m->nodeAtGrid(5, 9, 0);
    ASSERT_NE(cell, nullptr);
    const auto wall = std::find_if(cell->mapSpecials.begin(), cell->mapSpecials.end(),
                                   [](const auto& s) { return s && s->name == "fbwall"; });
    ASSERT_NE(wall, cell->mapSpecials.end());
    ASSERT_EQ(cell->activeActions.size(), 1u);
    EXPECT_EQ(cell->activeActions[0]->activateMessage, std::optional<std::string>("enter-sector"));
    EXPECT_EQ(cell->activeActions[0]->max_life, 30);
    EXPECT_EQ(std::count(m->activeTiles.begin(), m->activeTiles.end(), cell), 1);
}

TEST_F(NavigationGame, TheLargeMazeReadsBesideTheGameWithACellEverywhere) {
    ASSERT_NO_FATAL_FAILURE(readAll());
    ResourceHandler::readAssets("maps/Maze64.xml");
    EXPECT_TRUE(IsoErrors::state().errorCodes.empty()) << allErrors();
    auto m = ResourceHandler::getMapData("Maze64");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->sectors.size(), 1u);
    ASSERT_NE(m->mapGraph, nullptr);
    EXPECT_EQ(m->mapGraph->nodes.size(), 16384u);
    EXPECT_EQ(m->nodeAtGrid(2, 2, 0)->nodeType, N::NODE_TYPE_STAIRS);
    EXPECT_EQ(m->nodeAtGrid(22, 22, 1)->nodeType, N::NODE_TYPE_WALL);  // the sealed room's roof
    EXPECT_EQ(m->nodeAtGrid(22, 22, 0)->nodeType, N::NODE_TYPE_FLOOR);
}

}  // namespace
