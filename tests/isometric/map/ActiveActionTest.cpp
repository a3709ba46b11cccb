// The message switch of active map actions and the sector messages an isometric actor sends when
// it crosses from one sector into another.
#include "isometric/map/ActiveAction.h"
#include "IsoMapFixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using isotest::IsoMapFixture;
using scripts::enginetest::IsoTestMap;

namespace {

TEST(ActiveActionMessages, TheActivateMessageStartsAndRestartsTheDeactivateOneStops) {
    struct Case {
        std::vector<const char*> heard;
        bool active;
        bool checkWaitDelay;
        int life;
    };
    const Case cases[] = {
        {{"go"}, true, true, 7},
        {{"go", "stop"}, false, false, 7},
        {{"other"}, false, false, 0},
        {{"GO"}, false, false, 0},  // exact text only
        {{"go", "other"}, true, true, 7},
    };
    for (const auto& c : cases) {
        ActiveAction a;
        a.activateMessage = "go";
        a.deactivateMessage = "stop";
        a.max_life = 7;
        a.delay = 3;
        for (const char* m : c.heard) a.hearMessage(m);
        EXPECT_EQ(a.active, c.active) << c.heard.back();
        EXPECT_EQ(a.checkWaitDelay, c.checkWaitDelay) << c.heard.back();
        EXPECT_EQ(a.life, c.life) << c.heard.back();
        EXPECT_EQ(a.delay, 3);  // the messages leave the shot delay alone
    }
    // A restart while active gives the life back in full.
    ActiveAction a;
    a.activateMessage = "go";
    a.max_life = 5;
    a.hearMessage("go");
    a.life = 1;
    a.hearMessage("go");
    EXPECT_EQ(a.life, 5);
    // Null messages match no text, the empty one included.
    ActiveAction none;
    none.hearMessage("");
    EXPECT_FALSE(none.active);
}

TEST(ActiveActionMessages, CrossingIntoASectorStartsItsActionsAndStopsThoseOfTheSectorLeft) {
    IsoMapFixture f(IsoTestMap::build("S", {{".1 .2 .2"}}));
    auto act = [&](int column) {
        auto cell = f.cell(0, column, 0);
        auto a = std::make_shared<ActiveAction>(cell);
        a->activateMessage = "enter-sector";
        a->deactivateMessage = "exit-sector";
        cell->activeActions.push_back(a);
        f.map->activeTiles.push_back(cell);
        return a;
    };
    auto first = act(0);
    auto second = act(1);
    auto third = act(2);
    f.map->activeTiles.push_back(f.cell(0, 1, 0));  // listed twice: hears twice
    auto va = f.spawn(16, 16, 0);
    ASSERT_NE(va, nullptr);
    first->active = true;
    second->max_life = 2;
    third->max_life = 4;

    va->set_gx(48);
    va->positionUpdate();
    EXPECT_FALSE(first->active);
    EXPECT_TRUE(second->active);
    EXPECT_TRUE(third->active);
    EXPECT_EQ(second->life, 2);

    // Within the sector nothing is said.
    second->life = 0;
    va->set_gx(80);
    va->positionUpdate();
    EXPECT_EQ(second->life, 0);

    va->set_gx(16);
    va->positionUpdate();
    EXPECT_TRUE(first->active);
    EXPECT_FALSE(second->active);
    EXPECT_FALSE(third->active);
}

TEST(ActiveActionMessages, AnActorWithoutMapOrSectorSaysNothing) {
    ActiveAction::playerEnteringSector(nullptr);
    auto va = std::make_shared<VActor>(nullptr, nullptr, nullptr, nullptr);
    ActiveAction::playerLeavingSector(va);
    SUCCEED();
}

}  // namespace
