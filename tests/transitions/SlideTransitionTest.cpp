// The slide: where the two pictures sit per direction and time, invalid directions (as enter
// transition after a fade-out the engine still takes the fade's cover away), replays, and the
// class by name.
#include "TransitionsFixture.h"

#include "../engine/EngineGame.h"
#include "../support/TraceRecorder.h"

#include "com/quorbel/graphics/transitions/FadeOutTransition.h"
#include "com/quorbel/graphics/transitions/SlideTransition.h"
#include "com/quorbel/utils/motion/TweenFloat2.h"
#include "platform/core/ClassRegistry.h"
#include "platform/display/Stage.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

// The whole file in a namespace of its own: the test build compiles it in one unit with other
// files, and its names and the namespaces it opens stay out of theirs.
namespace slidetest {

using namespace com::quorbel::graphics::transitions;
using platform::core::ClassRegistry;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using transitionstest::SlideScreen;
using transitionstest::step;

namespace {

constexpr std::uint32_t RED = 0xFFFF0000;
constexpr std::uint32_t BLUE = 0xFF0000FF;

SlideTransitionPtr slide(SlideScreen& screen, std::optional<std::string> direction, double duration = 1.0) {
    return std::make_shared<SlideTransition>(screen.engine->master, screen.engine->colorLayer, duration,
                                             std::move(direction));
}

// Old scene red, new scene blue; `blueAt` says where the new picture lies on the 480 x 432 screen.
struct DirectionCase {
    const char* direction;
    bool (*blueAt)(int x, int y);
};

TEST(SlideTransitionTest, AtHalfTimeEachPictureCoversItsHalfAndTheNewOneCoversAllAtTheEnd) {
    const std::vector<DirectionCase> cases = {
        {"left", [](int x, int) { return x < 240; }},   // new from the left
        {"right", [](int x, int) { return x >= 240; }},  // new from the right
        {"up", [](int, int y) { return y < 216; }},      // new from the top
        {"down", [](int, int y) { return y >= 216; }},   // new from the bottom
    };
    const std::pair<int, int> probes[] = {{0, 0},     {239, 0},   {240, 0},   {479, 0},   {0, 215},
                                          {0, 216},   {239, 215}, {240, 216}, {479, 431}, {100, 300}};
    for (const DirectionCase& c : cases) {
        SCOPED_TRACE(c.direction);
        SlideScreen screen;
        screen.showScene(0xFF0000);
        auto t = slide(screen, c.direction);
        EXPECT_FALSE(t->isComplete());
        t->start();
        EXPECT_EQ(screen.layerPixels()->getPixel32(240, 216), RED) << "before the first draw: the old picture";
        screen.showScene(0x0000FF);  // the new scene loads under the slide
        step(*t, 50);
        t->draw(nullptr);
        auto px = screen.layerPixels();
        for (auto [x, y] : probes) {
            EXPECT_EQ(px->getPixel32(x, y), c.blueAt(x, y) ? BLUE : RED) << x << "," << y;
        }
        step(*t, 49);
        EXPECT_FALSE(t->isComplete());
        step(*t);
        EXPECT_TRUE(t->isComplete());
        EXPECT_TRUE(t->isActive());
        t->draw(nullptr);
        px = screen.layerPixels();
        for (auto [x, y] : probes) EXPECT_EQ(px->getPixel32(x, y), BLUE) << x << "," << y;
        t->cleanup();
        EXPECT_EQ(screen.engine->transitionLayer->getNumChildren(), 0);
        EXPECT_EQ(t->sceneSpr, nullptr);
        EXPECT_EQ(t->rect, nullptr);
        t->draw(nullptr);  // after cleanup: nothing to refresh, no crash
    }
}

// On the stage: the slide's shape covers the HUD, which is part of neither picture.
TEST(SlideTransitionTest, OnTheStageTheSlideCoversTheHud) {
    SlideScreen screen;
    platform::display::Stage stage(480, 432, 0x000000);
    stage.addChild(screen.root);
    auto hud = std::make_shared<platform::display::Shape>();
    hud->getGraphics()->beginFill(0x00FF00);
    hud->getGraphics()->drawRect(200, 200, 80, 30);
    hud->getGraphics()->endFill();
    screen.engine->hudLayer->addChild(hud);
    screen.showScene(0xFF0000);
    auto t = slide(screen, "left");
    t->start();
    screen.showScene(0x0000FF);
    step(*t, 50);
    t->draw(nullptr);
    stage.render();
    auto shot = stage.toBitmapData();
    for (auto [x, y, want] : {std::tuple{0, 0, BLUE}, {239, 431, BLUE}, {220, 210, BLUE}, {240, 0, RED},
                              {260, 210, RED}, {479, 431, RED}}) {
        EXPECT_EQ(shot->getPixel32(x, y), want) << x << "," << y;
    }
}

TEST(SlideTransitionTest, StartAndEndTranslationsFollowTheDirectionAtScale) {
    // 10 x 6 scene pixels at scale 1.5: W = 15, H = 9.
    struct Case {
        const char* direction;
        double newX, newY, tx, ty;
    };
    const Case cases[] = {
        {"up", 0, -9, 0, 9}, {"down", 0, 9, 0, -9}, {"left", -15, 0, 15, 0}, {"right", 15, 0, -15, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        SlideScreen screen(10, 6, 1.5);
        auto t = slide(screen, c.direction);
        EXPECT_EQ(t->newSceneMatrix.tx, c.newX);
        EXPECT_EQ(t->newSceneMatrix.ty, c.newY);
        EXPECT_EQ(t->tx, c.tx);
        EXPECT_EQ(t->ty, c.ty);
        EXPECT_TRUE(t->oldSceneMatrix.isIdentity());
        EXPECT_FALSE(t->direction.has_value()) << "the inherited direction stays null";
        t->start();
        EXPECT_EQ(t->oldBitmap->getWidth(), 15);
        EXPECT_EQ(t->oldBitmap->getHeight(), 9);
        step(*t, 100);
        EXPECT_EQ(t->oldSceneMatrix.tx, c.tx);
        EXPECT_EQ(t->oldSceneMatrix.ty, c.ty);
        EXPECT_EQ(t->newSceneMatrix.tx, 0);
        EXPECT_EQ(t->newSceneMatrix.ty, 0);
    }
}

TEST(SlideTransitionTest, AnInvalidDirectionIsTracedAndCompleteFromConstruction) {
    const std::vector<std::optional<std::string>> bad = {"Up", "LEFT", "", " down", std::nullopt};
    for (const auto& d : bad) {
        SCOPED_TRACE(d.value_or("(null)"));
        SlideScreen screen;
        testsupport::TraceRecorder trace;
        auto t = slide(screen, d);
        EXPECT_EQ(trace.count("Invalid slide direction: " + d.value_or("null")), 1);
        EXPECT_TRUE(t->isComplete());
        EXPECT_FALSE(t->isActive());
        EXPECT_TRUE(t->oldSceneMatrix.isIdentity());
        EXPECT_TRUE(t->newSceneMatrix.isIdentity());
        EXPECT_EQ(t->tx, 0);
        EXPECT_EQ(t->ty, 0);

        // As a leave transition the engine resets and starts it: the old picture stays unmoved.
        screen.showScene(0xFF0000);
        t->reset();
        t->start();
        step(*t, 50);
        t->draw(nullptr);
        EXPECT_EQ(screen.layerPixels()->getPixel32(0, 0), RED);
        EXPECT_EQ(screen.layerPixels()->getPixel32(479, 431), RED);
        step(*t, 50);
        EXPECT_TRUE(t->isComplete());
    }
}

// The engine's hand-over: a complete enter transition is not started, and the leave transition's
// cover must not stay on the screen.
TEST(SlideTransitionTest, ABadSlideAfterAFadeOutLeavesNothingCovered) {
    enginetest::EngineGame game;
    auto& e = game.start();
    testsupport::TraceRecorder trace;
    auto leave = std::make_shared<FadeOutTransition>(0.01, 0xFF000000);
    auto enter = std::make_shared<SlideTransition>(e.master, e.colorLayer, 0.5, "Up");
    EXPECT_EQ(trace.count("Invalid slide direction: Up"), 1);
    e.switchScene(901, leave, enter);
    EXPECT_EQ(e.transitionLayer->getNumChildren(), 1) << "the fade's cover";
    com::quorbel::utils::motion::TweenManager::update(10);
    ASSERT_TRUE(leave->isComplete());
    game.frame();
    EXPECT_EQ(e.scene->ID, 901);
    EXPECT_EQ(e.leave, nullptr);
    EXPECT_EQ(leave->rect, nullptr);
    EXPECT_EQ(e.transitionLayer->getNumChildren(), 0) << "nothing stays covered";
    EXPECT_EQ(enter->rect, nullptr) << "the complete slide was not started";
    EXPECT_FALSE(e.isTransitioning());
    game.frame();  // the complete enter transition is let go
    EXPECT_EQ(e.enter, nullptr);
    EXPECT_EQ(e.transitionLayer->getNumChildren(), 0);
}

TEST(SlideTransitionTest, AReplayStartsFromTheSideAgainAndAStartOverARunLeavesOneShape) {
    SlideScreen screen;
    screen.showScene(0xFF0000);
    auto t = slide(screen, "left", 0.2);
    t->start();
    step(*t, 10);  // half way
    t->start();    // over the unfinished run, no cleanup
    EXPECT_EQ(screen.engine->transitionLayer->getNumChildren(), 1);
    EXPECT_EQ(t->newSceneMatrix.tx, -480);
    step(*t, 10);
    EXPECT_FALSE(t->isComplete()) << "the first run's tween must not end the second";
    step(*t, 10);
    EXPECT_TRUE(t->isComplete());
    t->deactivate();
    t->cleanup();

    // Spent, reset and played again (as the engine does with a leave transition).
    t->reset();
    t->start();
    EXPECT_EQ(t->newSceneMatrix.tx, -480);
    EXPECT_EQ(t->oldSceneMatrix.tx, 0);
    step(*t, 10);
    EXPECT_EQ(t->oldSceneMatrix.tx, 240);
    EXPECT_EQ(t->newSceneMatrix.tx, -240);
}

TEST(SlideTransitionTest, ATinyDurationEndsInStartAndNoPicturesIsNoCrash) {
    SlideScreen screen;
    auto quick = slide(screen, "down", 0.0004);
    quick->start();
    EXPECT_TRUE(quick->isComplete());
    EXPECT_EQ(quick->newSceneMatrix.ty, 432) << "the matrices follow at the next update";
    quick->update(10);
    EXPECT_EQ(quick->newSceneMatrix.ty, 0);
    EXPECT_EQ(quick->oldSceneMatrix.ty, -432);

    auto blind = std::make_shared<SlideTransition>(nullptr, nullptr, 0.1, "up");
    blind->start();
    step(*blind, 5);
    blind->draw(nullptr);
    blind->cleanup();
    blind->cleanup();
}

TEST(SlideTransitionTest, ScriptsMakeAndDriveTheSlideByName) {
    SlideScreen screen;
    const char* name = "com.quorbel.graphics.transitions.SlideTransition";
    const auto* info = ClassRegistry::find(name);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getStatic("SLIDE_UP"), Dynamic("up"));
    EXPECT_EQ(info->getStatic("SLIDE_DOWN"), Dynamic("down"));
    EXPECT_EQ(info->getStatic("SLIDE_LEFT"), Dynamic("left"));
    EXPECT_EQ(info->getStatic("SLIDE_RIGHT"), Dynamic("right"));

    const Dynamic master(platform::core::ObjectPtr(screen.engine->master));
    const Dynamic col(platform::core::ObjectPtr(screen.engine->colorLayer));
    struct Case {
        DynamicArray args;
        bool complete;
    };
    const std::vector<Case> cases = {
        {{master, col, Dynamic(0.05), Dynamic("right")}, false},
        {{master, col, Dynamic(0.05), Dynamic()}, true},
        {{master, col, Dynamic(0.05), Dynamic(5)}, true},
        {{Dynamic(), Dynamic(), Dynamic(), Dynamic()}, true},
        {{Dynamic("x"), Dynamic(3), Dynamic(0.05), Dynamic("up")}, false},
        {{}, true},
    };
    DynamicArray none;
    for (Case c : cases) {
        SCOPED_TRACE(c.args.size());
        testsupport::TraceRecorder trace;
        Dynamic t(ClassRegistry::create(name, c.args));
        ASSERT_TRUE(t.isObject());
        EXPECT_EQ(callMember(t, "isComplete", none).getBool(), c.complete);
        if (!c.args.empty() && c.args[0] == master) {
            EXPECT_EQ(getMember(t, "sceneSpr"), master);
            EXPECT_EQ(getMember(t, "sceneCol"), col);
        }
        transitionstest::driveByName(screen, t);
        EXPECT_TRUE(getMember(t, "rect").isNull());
    }
}

}  // namespace

}  // namespace slidetest
