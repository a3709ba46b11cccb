// Scene switches: the request, the leave and enter transitions, and the frame's hand-over (as the
// frame handler runs it, EngineGame::frame).
#include "EngineGame.h"

#include "com/quorbel/models/scene/Layer.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using com::quorbel::Engine;
using com::quorbel::graphics::transitions::Transition;
using enginetest::EngineGame;
using enginetest::ScriptedTransition;

TEST(EngineSwitch, WithoutTransitionsTheSceneChangesAtTheNextFrame) {
    EngineGame game;
    Engine& e = game.start();
    auto hud = e.hudLayer;
    auto oldTasks = e.tasks;
    // Made after the game has started, so the recorder holds only the lines of the switch and
    // whole-list comparisons work.
    testsupport::TraceRecorder trace;

    e.switchScene(901);
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"Switching to scene 901"}));
    EXPECT_TRUE(e.isTransitioning());
    EXPECT_TRUE(e.isTransitioningOut());
    EXPECT_EQ(e.scene->ID, 900);  // the old scene runs until the hand-over

    // A second request in the same frame is dropped without a word.
    e.switchScene(900);
    EXPECT_EQ(trace.lines.size(), 1u);
    // The dropped request names another scene, so an unchanged sceneToEnter shows that the first
    // request wins.
    EXPECT_EQ(e.sceneToEnter, 901);

    game.frame();
    EXPECT_EQ(e.scene->ID, 901);
    EXPECT_TRUE(e.sceneInitialized);
    EXPECT_FALSE(e.isTransitioning());
    EXPECT_FALSE(e.leave);
    // The hand-over gives the new scene a fresh task holder, but the HUD layer is the same object
    // and keeps its place among the root's children.
    EXPECT_NE(e.tasks, oldTasks);
    EXPECT_EQ(e.hudLayer, hud);
    EXPECT_EQ(game.root->getChildAt(2), hud);
    EXPECT_EQ(game.root->getNumChildren(), 6);  // headless: no shader layer

    // The plain enter transition stays, inactive, and does not block the next switch.
    ASSERT_TRUE(e.enter);
    // The engine still holds the transition here, so a switch must be blocked by its active state
    // and not by the mere presence of a pointer.
    EXPECT_FALSE(e.enter->isActive());
    game.frame();
    EXPECT_TRUE(e.enter);
    e.switchScene(900);
    EXPECT_EQ(trace.count("Switching to scene 900"), 1);
    game.frame();
    EXPECT_EQ(e.scene->ID, 900);
}

TEST(EngineSwitch, ThePlainStandInsAreCompleteAtOnceAndNeverActive) {
    EngineGame game;
    Engine& e = game.start();
    // Transitions of duration 0 are replaced too.
    auto givenLeave = std::make_shared<Transition>(0);
    auto givenEnter = std::make_shared<Transition>(0);
    // Both arguments are real objects, which tells replacement by duration apart from the filling
    // in of missing ones.
    e.switchScene(901, givenLeave, givenEnter);
    ASSERT_TRUE(e.leave && e.enter);
    EXPECT_NE(e.leave, givenLeave);
    EXPECT_NE(e.enter, givenEnter);
    EXPECT_TRUE(e.leave->isActive());
    EXPECT_TRUE(e.leave->isComplete());
    EXPECT_FALSE(e.enter->isActive());
    EXPECT_FALSE(e.enter->isComplete());
    EXPECT_EQ(e.enter->getDuration(), 1.0);
    game.frame();
    EXPECT_FALSE(e.enter->isActive());
    EXPECT_FALSE(e.enter->isComplete());
}

TEST(EngineSwitch, TheEnterTransitionStartsBeforeTheLeaveCoverGoesAndIsDroppedWhenDone) {
    EngineGame game;
    Engine& e = game.start();
    std::vector<std::string> log;
    // Both transitions write to one log, which records the order of calls between them. The log is
    // declared first, so it outlives the two local pointers.
    auto out = std::make_shared<ScriptedTransition>("leave", 1, log);
    auto in = std::make_shared<ScriptedTransition>("enter", 1, log);
    e.switchScene(901, out, in);
    EXPECT_EQ(log, (std::vector<std::string>{"leave.start"}));
    game.frame();  // leave still playing
    EXPECT_EQ(e.scene->ID, 900);

    out->finish();
    game.frame();
    // The order matters on screen: the enter cover must be up before the leave cover goes, or the
    // bare new scene could show between them.
    EXPECT_EQ(log, (std::vector<std::string>{"leave.start", "enter.start", "leave.cleanup"}));
    EXPECT_EQ(e.scene->ID, 901);
    EXPECT_FALSE(out->isActive());
    EXPECT_TRUE(e.isTransitioning());  // the enter transition plays over the new scene
    EXPECT_FALSE(e.isTransitioningOut());

    in->finish();
    // A finished enter transition is cleaned up and released by the next frame, which also frees
    // the engine for another switch.
    game.frame();
    EXPECT_FALSE(e.enter);
    EXPECT_EQ(log.back(), "enter.cleanup");
}

TEST(EngineSwitch, ACompleteEnterTransitionIsNotStartedButTheLeaveCoverStillGoes) {
    EngineGame game;
    Engine& e = game.start();
    std::vector<std::string> log;
    auto out = std::make_shared<ScriptedTransition>("leave", 1, log);
    auto in = std::make_shared<ScriptedTransition>("enter", 1, log);
    // Finished before the request, so the hand-over finds it complete and passes over its start.
    // The frame after still cleans it up and releases it.
    in->finish();
    e.switchScene(901, out, in);
    out->finish();
    game.frame();
    EXPECT_EQ(log, (std::vector<std::string>{"leave.start", "leave.cleanup"}));
    EXPECT_EQ(e.scene->ID, 901);
    game.frame();
    EXPECT_FALSE(e.enter);
    EXPECT_EQ(log.back(), "enter.cleanup");
}

TEST(EngineSwitch, ASpentLeaveTransitionPlaysAgain) {
    EngineGame game;
    Engine& e = game.start();
    std::vector<std::string> log;
    auto out = std::make_shared<ScriptedTransition>("leave", 1, log);
    e.switchScene(901, out);
    out->finish();
    game.frame();
    ASSERT_TRUE(out->isComplete());

    e.switchScene(900, out);
    // The request must clear the complete flag left from the first use; with it still set, the
    // next frame would hand over without playing the cover.
    EXPECT_FALSE(out->isComplete());
    EXPECT_EQ(std::count(log.begin(), log.end(), "leave.start"), 2);
    EXPECT_TRUE(e.isTransitioningOut());
    game.frame();
    EXPECT_EQ(e.scene->ID, 901);  // not yet: it plays first
    out->finish();
    game.frame();
    EXPECT_EQ(e.scene->ID, 900);
}

TEST(EngineSwitch, ARequestWhileTheEnterTransitionPlaysIsDropped) {
    EngineGame game;
    Engine& e = game.start();
    std::vector<std::string> log;
    auto in = std::make_shared<ScriptedTransition>("enter", 1, log);
    e.switchScene(901, nullptr, in);
    game.frame();
    ASSERT_TRUE(in->isActive());
    testsupport::TraceRecorder trace;
    e.switchScene(900);
    EXPECT_TRUE(trace.lines.empty());
    EXPECT_FALSE(e.leave);
    // No trace, no leave transition and an unchanged target together show that the request was
    // dropped and not stored for later.
    EXPECT_EQ(e.sceneToEnter, 901);
}

}  // namespace
