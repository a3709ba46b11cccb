// A mobile made for a map: where it waits for a world, and which lists take it at its cell.
#include "IsoMapFixture.h"

#include "isometric/Mobile.h"
#include "isometric/World.h"
#include "isometric/DrawStack.h"

#include <gtest/gtest.h>

namespace {

TEST(MobilePlacement, MadeMobileWaitsForTheNextWorldOrJoinsTheCurrentOne) {
    auto type = std::make_shared<MobileIndexData>();
    type->name = "Guard";
    auto waiting = Mobile::make(type, false);
    EXPECT_EQ(waiting->name, "Guard");
    EXPECT_EQ(waiting->index, type);
    EXPECT_EQ(waiting->vnum, -1);
    EXPECT_EQ(World::state().mob_registry_0, (std::vector<std::shared_ptr<Mobile>>{waiting}));
    // Without a world a mobile to register at once waits too.
    auto early = Mobile::make(type, true);
    EXPECT_EQ(World::state().mob_registry_0.size(), 2u);
    World::initialize();
    auto now = Mobile::make(type, true);
    EXPECT_EQ(World::currentWorld()->mob_registry.back(), now);
    EXPECT_GE(now->vnum, 0);
}

TEST(MobilePlacement, PutInMapListsItOnlyAtACellOfASector) {
    isotest::IsoMapFixture f(4, 3, 2);
    f.map->setSectorAt(0, 1, 1, -1);
    struct Case {
        int r, c, l;
        const char* code;  // nullptr: listed
        bool hasNode;
    };
    for (const auto& k : std::vector<Case>{{1, 2, 0, nullptr, true}, {0, 1, 1, "MB05", true}, {3, 0, 0, "MB06", false}}) {
        SCOPED_TRACE(std::to_string(k.r) + "," + std::to_string(k.c) + "," + std::to_string(k.l));
        DrawStack::state().errorCodes.clear();
        f.map->mobiles.clear();
        auto m = Mobile::make(nullptr, false);
        m->name = "G";
        m->putInMap(f.map, k.r, k.c, k.l);
        EXPECT_EQ(m->map.lock(), f.map);
        EXPECT_EQ(!m->node.expired(), k.hasNode);
        if (k.code) {
            EXPECT_EQ(DrawStack::state().errorCodes, std::vector<std::string>{k.code});
            EXPECT_TRUE(f.map->mobiles.empty());
            EXPECT_TRUE(m->sector.expired());
        } else {
            EXPECT_EQ(DrawStack::state().errorCodes, std::vector<std::string>{});
            EXPECT_EQ(f.map->mobiles, (std::vector<std::shared_ptr<Mobile>>{m}));
            ASSERT_FALSE(m->sector.expired());
            EXPECT_EQ(m->sector.lock()->mobiles, (std::vector<std::shared_ptr<Mobile>>{m}));
        }
    }
}

}  // namespace
