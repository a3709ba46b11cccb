// A mobile made for a map: where it waits for a world, and which lists take it at its cell.
#include "isometric/DrawStack.h"
#include "isometric/MapNode.h"
#include "isometric/Mobile.h"
#include "isometric/Sector.h"
#include "isometric/VGraphNode.h"
#include "isometric/World.h"

#include <gtest/gtest.h>

namespace {

// Covers the three ways through Mobile::make: asked not to register, asked to register with no
// world yet, and asked to register with a world in place. The order of the calls matters, because
// World::initialize in the middle is what separates the second case from the third.
TEST(MobilePlacement, MadeMobileWaitsForTheNextWorldOrJoinsTheCurrentOne) {
    auto type = std::make_shared<MobileIndexData>();
    type->name = "Guard";
    auto waiting = Mobile::make(type, false);
    EXPECT_EQ(waiting->name, "Guard");
    EXPECT_EQ(waiting->index, type);
    EXPECT_EQ(waiting->vnum, -1);
    // The whole list is compared, so the test also needs an empty waiting list at its start.
    EXPECT_EQ(World::state().mob_registry_0, (std::vector<std::shared_ptr<Mobile>>{waiting}));
    // Without a world a mobile to register at once waits too.
    auto early = Mobile::make(type, true);
    EXPECT_EQ(World::state().mob_registry_0.size(), 2u);
    World::initialize();
    auto now = Mobile::make(type, true);
    // Only the last entry is checked, so this holds whether or not initialize took over the two
    // waiting mobiles.
    EXPECT_EQ(World::currentWorld()->mob_registry.back(), now);
    EXPECT_GE(now->vnum, 0);
}

TEST(MobilePlacement, PutInMapListsItOnlyAtACellOfASector) {
    // A 4 x 3 x 2 map, every cell made and in sector 1 but (0, 1, 1).
    auto map = std::make_shared<MapNode>("T");
    map->width = 4;
    map->height = 3;
    map->depth = 2;
    map->initialize();
    map->addSector(std::make_shared<Sector>(1));
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            for (int l = 0; l < 2; ++l) {
                // The graph has only rows and columns, so the levels lie side by side in it: cell
                // (1, 2) is at column 2 on level 0 and at column 6 on level 1.
                map->setNodeAtGrid(r, c, l, std::make_shared<VGraphNode>(r, c + 4 * l, map));
                map->setSectorAt(r, c, l, 1);
            }
        }
    }
    // The node stays and only the sector goes, which keeps this cell distinct from one outside the
    // map.
    map->setSectorAt(0, 1, 1, -1);
    struct Case {
        int r, c, l;
        const char* code;  // nullptr: listed
        bool hasNode;
    };
    // Rows run from 0 to 2, so (3, 0, 0) is just past the edge and finds no node.
    for (const auto& k : std::vector<Case>{{1, 2, 0, nullptr, true}, {0, 1, 1, "MB05", true}, {3, 0, 0, "MB06", false}}) {
        SCOPED_TRACE(std::to_string(k.r) + "," + std::to_string(k.c) + "," + std::to_string(k.l));
        DrawStack::state().errorCodes.clear();
        map->mobiles.clear();
        auto m = Mobile::make(nullptr, false);
        m->name = "G";
        m->putInMap(map, k.r, k.c, k.l);
        // The map is set even when the mobile ends up in no list.
        EXPECT_EQ(m->map.lock(), map);
        EXPECT_EQ(!m->node.expired(), k.hasNode);
        if (k.code) {
            EXPECT_EQ(DrawStack::state().errorCodes, std::vector<std::string>{k.code});
            EXPECT_TRUE(map->mobiles.empty());
            EXPECT_TRUE(m->sector.expired());
        } else {
            EXPECT_EQ(DrawStack::state().errorCodes, std::vector<std::string>{});
            EXPECT_EQ(map->mobiles, (std::vector<std::shared_ptr<Mobile>>{m}));
            ASSERT_FALSE(m->sector.expired());
            // The loop empties the map's list but not the sector's. This exact comparison works
            // because one case alone is listed; a second listed case in sector 1 would need that
            // list cleared too.
            EXPECT_EQ(m->sector.lock()->mobiles, (std::vector<std::shared_ptr<Mobile>>{m}));
        }
    }
}

}  // namespace
