// The scene transitions, driven step by step as the engine does (tweens first, then update).
//   [base]      the plain transition's states and the three flag operations
//   [steps]     cover opacity and completion per kind and duration, bad durations included
//   [pixels]    cover colour, its margin, sizes at fractional scales, the crossfade's picture
//   [lifetime]  cleanup before start and twice, replays, a dropped transition, no engine, no
//               shared_ptr, no picture to take
//   [by name]   the classes through the class registry
#include "../support/EngineTestSupport.h"
#include "../support/TraceRecorder.h"

#include "com/quorbel/graphics/transitions/CrossfadeTransition.h"
#include "com/quorbel/graphics/transitions/FadeInTransition.h"
#include "com/quorbel/graphics/transitions/FadeOutTransition.h"
#include "com/quorbel/graphics/transitions/Transition.h"
#include "com/quorbel/utils/motion/TweenFloat.h"
#include "com/quorbel/utils/motion/TweenManager.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Error.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Stage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace com::quorbel::graphics::transitions;
using com::quorbel::Engine;
using com::quorbel::utils::motion::TweenManager;
using platform::core::ClassRegistry;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using platform::display::BitmapData;
using platform::display::Shape;
using platform::display::ShapePtr;

namespace {

// One logic step as the engine runs it: tweens first, the transition's update near the end.
void step(Transition& t, int count = 1) {
    // A step is 10 ms, so a transition of 1 s takes 100 steps. The tweens move first, so a
    // transition that ends in this step is already complete when its update runs.
    for (int i = 0; i < count; ++i) {
        TweenManager::update(10);
        t.update(10.0);
    }
}

// Each kind has its own rect field, so the kinds are tried in turn; a failed cast gives null and
// falls through. The result is also null for the plain transition and after cleanup.
ShapePtr coverOf(const TransitionPtr& t) {
    if (auto f = std::dynamic_pointer_cast<FadeOutTransition>(t)) return f->rect;
    if (auto f = std::dynamic_pointer_cast<FadeInTransition>(t)) return f->rect;
    if (auto f = std::dynamic_pointer_cast<CrossfadeTransition>(t)) return f->rect;
    return nullptr;
}

// The fill is given without an alpha byte and comes out opaque, so a colour of 0x00FF00 reads back
// as 0xFF00FF00.
ShapePtr solid(double w, double h, uint32_t rgb) {
    auto s = std::make_shared<Shape>();
    s->getGraphics()->beginFill(rgb);
    s->getGraphics()->drawRect(0, 0, w, h);
    s->getGraphics()->endFill();
    return s;
}

// A bare engine on a small screen: 8 x 6 scene pixels at the given asset scale.
struct Screen : testsupport::BareEngine {
    // The base class makes the engine before this body runs, so the sizes set here replace
    // whatever it began with. They must be in place before a transition starts, since its cover is
    // sized from them.
    explicit Screen(double scale = 1.0, int width = 8, int height = 6) {
        auto& s = Engine::state();
        s.SCALE = scale;
        s.screenWidth = width;
        s.screenHeight = height;
    }
    platform::display::Sprite& layer() { return *engine->transitionLayer; }
    // The content of the transition layer in a transparent bitmap of w x h pixels.
    std::shared_ptr<BitmapData> layerPixels(int w, int h) {
        // The bitmap starts fully transparent, so a pixel that nothing covers reads as 0. It may
        // be larger than the screen, to look past the edge of a cover.
        auto bd = std::make_shared<BitmapData>(w, h, true, 0);
        bd->draw(layer());
        return bd;
    }
};

// --- [base] -----------------------------------------------------------------------------------

TEST(TransitionBaseTest, ZeroIsInstantOtherDurationsStayIdleThroughStart) {
    struct Case {
        double duration;
        bool activeAndComplete;
    };
    // Just zero itself is instant, negative zero included because it compares equal to zero.
    // Neither a negative duration nor one of 1e-9 s is treated as instant.
    for (const Case& c : std::vector<Case>{{0.0, true}, {-0.0, true}, {1.0, false}, {-1.0, false}, {1e-9, false}}) {
        SCOPED_TRACE(c.duration);
        auto t = std::make_shared<Transition>(c.duration);
        EXPECT_EQ(t->isActive(), c.activeAndComplete);
        EXPECT_EQ(t->isComplete(), c.activeAndComplete);
        EXPECT_FALSE(t->direction.has_value());
        EXPECT_EQ(t->getDuration(), c.duration);
        t->start();
        t->update(10);
        // Draw must accept a null graphics object, as it is given no other in these tests.
        t->draw(nullptr);
        EXPECT_EQ(t->isActive(), c.activeAndComplete) << "the base's start does nothing";
        EXPECT_EQ(t->isComplete(), c.activeAndComplete);
    }
}

TEST(TransitionBaseTest, StopResetAndDeactivateTouchOnlyTheirFlag) {
    struct Op {
        const char* name;
        // A pointer to a member function lets one loop run all three operations against the same
        // starting states.
        void (Transition::*fn)();
        int active;    // -1 keeps the flag
        int complete;  // -1 keeps the flag
    };
    const Op ops[] = {{"stop", &Transition::stop, -1, 1},
                      {"reset", &Transition::reset, -1, 0},
                      {"deactivate", &Transition::deactivate, 0, -1}};
    for (const Op& op : ops) {
        // Counts through the four flag combinations: bit 0 is active and bit 1 is complete, so 2
        // means inactive but complete.
        for (int bits = 0; bits < 4; ++bits) {
            const bool active = bits & 1, complete = bits & 2;
            SCOPED_TRACE(std::string(op.name) + " from active " + std::to_string(active) + ", complete " +
                         std::to_string(complete));
            Transition t(1);
            t.active = active;
            t.complete = complete;
            (t.*op.fn)();
            // A negative entry expects the flag's starting value back, so the check also catches
            // an operation that changes the flag it should leave alone.
            EXPECT_EQ(t.isActive(), op.active < 0 ? active : op.active == 1);
            EXPECT_EQ(t.isComplete(), op.complete < 0 ? complete : op.complete == 1);
        }
    }
}

// --- [steps] ----------------------------------------------------------------------------------

struct StepCase {
    const char* name;
    // A factory and not a finished object, because the table is built before each case has its
    // Screen, and the crossfade needs the engine's master when it is made.
    std::function<TransitionPtr()> make;
    int steps;
    double alpha;  // of the cover after the steps
    bool complete;
};

std::vector<StepCase> stepCases() {
    // The outer lambda takes the duration and returns the factory. The duration is captured by
    // value, since the factory is called after the outer call has ended.
    auto out = [](double d) { return [d] { return TransitionPtr(std::make_shared<FadeOutTransition>(d)); }; };
    auto in = [](double d) { return [d] { return TransitionPtr(std::make_shared<FadeInTransition>(d)); }; };
    auto cross = [](double d) {
        // Engine::get() is called when the factory runs, not when the table is built; at that
        // earlier moment there is no Screen yet.
        return [d] { return TransitionPtr(std::make_shared<CrossfadeTransition>(Engine::get()->master, d)); };
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Opacity is elapsed time over length, or one minus that when fading away. Lengths are cut to
    // whole milliseconds: 0.0155 s gives 15, so one step reaches 10 / 15 and the second ends it,
    // while 0.0005 s gives 0 and is over within start. A length below zero ends in the first step.
    // For 1e12 s the length stops at 2147483647 ms, so 100 steps reach 1000 / 2147483647.
    return {
        {"fade-out 1 s at start", out(1), 0, 0.0, false},
        {"fade-out 1 s, 1 step", out(1), 1, 0.01, false},
        {"fade-out 1 s, 99 steps", out(1), 99, 0.99, false},
        {"fade-out 1 s, 100 steps", out(1), 100, 1.0, true},
        {"fade-out 1 s, steps after the end keep the end", out(1), 103, 1.0, true},
        {"fade-in 1 s at start", in(1), 0, 1.0, false},
        {"fade-in 1 s, 1 step", in(1), 1, 0.99, false},
        {"fade-in 1 s, 100 steps", in(1), 100, 0.0, true},
        {"fade-out 0.0155 s: 15 ms, 2 steps", out(0.0155), 1, 10.0 / 15, false},
        {"fade-out 0.0155 s: 15 ms, ends in step 2", out(0.0155), 2, 1.0, true},
        {"fade-out 0.0005 s is done when start returns", out(0.0005), 0, 1.0, true},
        {"fade-in 0.0005 s is done when start returns", in(0.0005), 0, 0.0, true},
        {"crossfade 0.0005 s is done when start returns", cross(0.0005), 0, 0.0, true},
        {"fade-out -1 s, not done at start", out(-1), 0, 0.0, false},
        {"fade-out -1 s ends in the first step", out(-1), 1, 1.0, true},
        {"fade-in -1 s ends in the first step", in(-1), 1, 0.0, true},
        {"crossfade 0.01 s at start", cross(0.01), 0, 1.0, false},
        {"crossfade 0.01 s, clear after 1 step", cross(0.01), 1, 0.0, true},
        {"fade-out NaN s ends at once", out(nan), 0, 1.0, true},
        {"fade-out 1e12 s, the tween's length saturates", out(1e12), 100, 1000.0 / 2147483647, false},
    };
}

TEST(TransitionStepTest, CoverOpacityAndCompletionFollowTheTweenStepByStep) {
    for (const StepCase& c : stepCases()) {
        SCOPED_TRACE(c.name);
        Screen screen;
        TransitionPtr t = c.make();
        t->start();
        // Holds even for the cases that are over as soon as start returns: active and complete are
        // separate flags, and reaching the end sets only the second.
        EXPECT_TRUE(t->isActive());
        // With a count of 0 this does nothing, and the checks below see the state as start left
        // it.
        step(*t, c.steps);
        ShapePtr cover = coverOf(t);
        ASSERT_NE(cover, nullptr);
        // The tolerance allows for floating-point rounding only; it is far smaller than the change
        // made by one step, except for the saturated tween, whose expected value is itself about
        // 5e-7.
        EXPECT_NEAR(cover->getAlpha(), c.alpha, 1e-12);
        EXPECT_EQ(t->isComplete(), c.complete);
        EXPECT_TRUE(t->isActive()) << "only the engine clears active";
        EXPECT_EQ(cover->getParent(), &screen.layer()) << "the cover stays until cleanup";
    }
}

// --- [pixels] ---------------------------------------------------------------------------------

TEST(TransitionPixelTest, TheCoverIsTheColourOpaqueWhateverItsAlphaByte) {
    struct Case {
        const char* name;
        std::function<TransitionPtr()> make;
        // The covers last 0.02 s, which is two steps: 0 steps shows the start, 1 the middle and 2
        // the end.
        int steps;
        // Read back as alpha, red, green, blue. The alpha comes from the cover's opacity and not
        // from the given colour: half way it is 0.5 * 255 = 127.5, rounded to 0x80, with the red
        // still at full strength.
        uint32_t pixel;
    };
    const std::vector<Case> cases = {
        {"fade-out, no colour: black", [] { return std::make_shared<FadeOutTransition>(0.02); }, 2, 0xFF000000},
        {"fade-out 0x00FF0000: opaque red", [] { return std::make_shared<FadeOutTransition>(0.02, 0x00FF0000); }, 2,
         0xFFFF0000},
        {"fade-out 0x80123456", [] { return std::make_shared<FadeOutTransition>(0.02, 0x80123456); }, 2, 0xFF123456},
        {"fade-in 0x0000FF00 at start", [] { return std::make_shared<FadeInTransition>(0.02, 0x0000FF00); }, 0,
         0xFF00FF00},
        {"fade-in, no colour, at start", [] { return std::make_shared<FadeInTransition>(0.02); }, 0, 0xFF000000},
        {"fade-out 0x00FF0000 half way: half red", [] { return std::make_shared<FadeOutTransition>(0.02, 0x00FF0000); },
         1, 0x80FF0000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Screen screen;
        TransitionPtr t = c.make();
        t->start();
        step(*t, c.steps);
        auto px = screen.layerPixels(8, 6);
        // Two opposite corners and an inner point show that the cover fills the screen evenly. The
        // first pair is spelled out to give the list its element type; the others convert to it.
        for (auto [x, y] : {std::pair{0, 0}, {7, 5}, {3, 2}}) {
            EXPECT_EQ(px->getPixel32(x, y), c.pixel) << x << "," << y;
        }
    }
}

TEST(TransitionPixelTest, TheFadeCoverReachesFourDevicePixelsPastRightAndBottom) {
    // Scale 2 on a 4 x 3 screen: 8 x 6 device pixels, the cover 12 x 10.
    Screen screen(2.0, 4, 3);
    // A duration of 0 makes the cover fully opaque as soon as start returns, so the edges can be
    // read without stepping.
    auto t = std::make_shared<FadeOutTransition>(0, 0xFFFF0000);
    t->start();
    // Two pixels larger each way than the cover, so that the first pixels beyond its right and
    // bottom edges can be read as well.
    auto px = screen.layerPixels(14, 12);
    EXPECT_EQ(px->getPixel32(0, 0), 0xFFFF0000u);
    EXPECT_EQ(px->getPixel32(11, 9), 0xFFFF0000u) << "last covered pixel: (8 + 4 - 1, 6 + 4 - 1)";
    // One pixel further right or down nothing is drawn, so the margin is exactly four. It is added
    // after scaling: 4 * 2 + 4 = 12, where scaling it too would give 16.
    EXPECT_EQ(px->getPixel32(12, 9), 0u);
    EXPECT_EQ(px->getPixel32(11, 10), 0u);
}

TEST(TransitionPixelTest, SizesFollowScaleAndScreenUnrounded) {
    struct Case {
        double scale;
        int width, height;
        // At scale 1.5 a screen of 5 x 3 is 7.5 x 4.5 device pixels, so the fade cover is 11.5 x
        // 8.5 and the picture's rectangle 7.5 x 4.5.
        double fadeW, fadeH;     // the fade cover: device size + 4, not rounded
        double crossW, crossH;   // the picture's rectangle: device size, not rounded
        // A bitmap needs whole pixels, so 7.5 x 4.5 becomes 7 x 4. The rectangle that shows the
        // picture can thus be a fraction of a pixel larger than the picture.
        int bitmapW, bitmapH;    // the picture: device size truncated
    };
    const Case cases[] = {
        {1.0, 8, 6, 12, 10, 8, 6, 8, 6},
        {1.5, 5, 3, 11.5, 8.5, 7.5, 4.5, 7, 4},
        {3.0, 7, 2, 25, 10, 21, 6, 21, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        Screen screen(c.scale, c.width, c.height);
        auto fade = std::make_shared<FadeInTransition>(1);
        fade->start();
        // The bounds are those of the drawn shape itself, read from its graphics, so the scale or
        // position of a parent does not enter into them.
        auto fb = fade->rect->getGraphics()->getBounds();
        EXPECT_DOUBLE_EQ(fb.x, 0);
        EXPECT_DOUBLE_EQ(fb.y, 0);
        EXPECT_DOUBLE_EQ(fb.width, c.fadeW);
        EXPECT_DOUBLE_EQ(fb.height, c.fadeH);
        auto cross = std::make_shared<CrossfadeTransition>(screen.engine->master, 1);
        cross->start();
        auto cb = cross->rect->getGraphics()->getBounds();
        EXPECT_DOUBLE_EQ(cb.width, c.crossW);
        EXPECT_DOUBLE_EQ(cb.height, c.crossH);
        EXPECT_EQ(cross->bitmap->getWidth(), c.bitmapW);
        EXPECT_EQ(cross->bitmap->getHeight(), c.bitmapH);
    }
}

// The enter crossfade after a fade-out, as the engine plays a switch: the picture is taken while
// the fade-out's cover is up, the leave transition is cleaned up after, the new scene loads under
// the picture and shows once the picture has faded.
TEST(TransitionPixelTest, ACrossfadeAfterAFadeOutShowsTheFadeColourThenTheNewScene) {
    Screen screen;
    platform::display::Stage stage(8, 6, 0x000000);
    stage.addChild(screen.root);
    // Renders the stage afresh at each call and reads one inner pixel. What it returns is the
    // topmost visible colour after all layers are combined, as a player would see it.
    auto shot = [&] {
        stage.render();
        return stage.toBitmapData()->getPixel32(4, 3);
    };
    auto oldScene = solid(8, 6, 0x00FF00);
    screen.engine->master->addChild(oldScene);
    EXPECT_EQ(shot(), 0xFF00FF00u);

    auto leave = std::make_shared<FadeOutTransition>(0.01, 0x000000FF);
    leave->start();
    // The fade lasts 0.01 s, a single step, so the cover is now fully blue and hides the old green
    // scene.
    step(*leave);
    ASSERT_TRUE(leave->isComplete());
    EXPECT_EQ(shot(), 0xFF0000FFu);

    // Pictures the root and not the master, because the root also holds the transition layer with
    // the fade's cover.
    auto enter = std::make_shared<CrossfadeTransition>(screen.root, 0.01);
    // Must come before the leave cleanup. Once the cover is gone, the picture would show the old
    // green scene, and the player would see it flash up again.
    enter->start();
    leave->deactivate();
    leave->cleanup();
    // The scene is swapped while the opaque picture lies on top, so neither the removal nor the
    // new red scene is visible yet.
    screen.engine->master->removeChild(oldScene);
    screen.engine->master->addChild(solid(8, 6, 0xFF0000));
    EXPECT_EQ(enter->bitmap->getPixel32(4, 3), 0xFF0000FFu) << "the picture holds the fade colour";
    EXPECT_EQ(shot(), 0xFF0000FFu) << "the new scene is under the picture";

    // The crossfade also lasts one step. Afterwards it is complete and clear but still on the
    // layer, until cleanup takes it off.
    step(*enter);
    EXPECT_TRUE(enter->isComplete());
    EXPECT_EQ(shot(), 0xFFFF0000u) << "clear after one step: the new scene shows";
    enter->cleanup();
    EXPECT_EQ(screen.layer().getNumChildren(), 0);
}

TEST(TransitionPixelTest, TheCrossfadePictureIgnoresTheRootsOwnTransformAndIsNotRedrawn) {
    Screen screen;
    // Had the picture used this transform, the two-pixel-wide scene would be drawn from x = 5 to
    // 11 and pixel 1 would be white. Red at 1 and white at 2 show the scene at its own size and
    // place.
    screen.root->setScaleX(3);
    screen.root->setX(5);
    auto scene = solid(2, 6, 0xFF0000);
    screen.engine->master->addChild(scene);
    auto t = std::make_shared<CrossfadeTransition>(screen.root, 1);
    t->start();
    EXPECT_EQ(t->bitmap->getPixel32(1, 0), 0xFFFF0000u);
    EXPECT_EQ(t->bitmap->getPixel32(2, 0), 0xFFFFFFFFu) << "the picture starts opaque white where nothing is";
    // Moves the scene out of pixel 1 after the picture was taken. A picture taken again in draw or
    // update would no longer have red there.
    scene->setX(4);
    t->draw(nullptr);
    step(*t);
    EXPECT_EQ(t->bitmap->getPixel32(1, 0), 0xFFFF0000u) << "taken once, in start";
}

// --- [lifetime] -------------------------------------------------------------------------------

std::vector<std::pair<const char*, std::function<TransitionPtr()>>> kinds() {
    // Each lasts 0.05 s, which is five steps; the step counts in the tests below depend on it.
    // These are factories for the same reason as in the step table: the crossfade needs an engine
    // that exists only once a Screen does.
    return {
        {"fade-out", [] { return std::make_shared<FadeOutTransition>(0.05); }},
        {"fade-in", [] { return std::make_shared<FadeInTransition>(0.05); }},
        {"crossfade", [] { return std::make_shared<CrossfadeTransition>(Engine::get()->master, 0.05); }},
    };
}

TEST(TransitionLifetimeTest, StartAddsTheLastChildCleanupTakesItOnceAndNothingBeforeStart) {
    for (const auto& [name, make] : kinds()) {
        SCOPED_TRACE(name);
        Screen screen;
        // An unrelated object already on the layer. It shows that start adds above what is there
        // and that cleanup removes the transition's own cover rather than clearing the layer.
        auto drawn = std::make_shared<Shape>();
        screen.layer().addChild(drawn);
        TransitionPtr t = make();
        t->cleanup();
        EXPECT_EQ(screen.layer().getNumChildren(), 1) << "cleanup before start";
        // The early cleanup has released the crossfade's source, so it is set again here; start
        // would otherwise have nothing to picture.
        if (auto c = std::dynamic_pointer_cast<CrossfadeTransition>(t)) {
            EXPECT_EQ(c->oldImg, nullptr) << "a crossfade's cleanup drops what it was to picture";
            c->oldImg = screen.engine->master;
        }
        t->start();
        ASSERT_EQ(screen.layer().getNumChildren(), 2);
        // The last child is drawn on top, so the cover hides whatever else is on the layer.
        EXPECT_EQ(screen.layer().getChildAt(1), coverOf(t));
        t->cleanup();
        EXPECT_EQ(coverOf(t), nullptr);
        ASSERT_EQ(screen.layer().getNumChildren(), 1);
        EXPECT_EQ(screen.layer().getChildAt(0), drawn) << "only its own object goes";
        // The engine may not be the sole caller, so a second cleanup must find nothing to remove
        // and leave the other child in place.
        t->cleanup();
        EXPECT_EQ(screen.layer().getNumChildren(), 1) << "cleanup twice";
        if (auto c = std::dynamic_pointer_cast<CrossfadeTransition>(t)) {
            EXPECT_EQ(c->oldImg, nullptr);
            EXPECT_EQ(c->bitmap, nullptr);
        }
    }
}

TEST(TransitionLifetimeTest, ARestartedOrSpentTransitionRunsAgainWithANewCoverAndTween) {
    for (const auto& [name, make] : kinds()) {
        SCOPED_TRACE(name);
        Screen screen;
        TransitionPtr t = make();
        t->start();
        // Three of the five steps, so the first tween is still running when the transition is
        // started again.
        step(*t, 3);
        // A start again mid-run without cleanup: one cover on the screen, and the first tween's
        // end (two steps on) does not stop the second run.
        t->start();
        EXPECT_EQ(screen.layer().getNumChildren(), 1);
        // Seven steps after the first start and four after the second. The first tween reached its
        // end at five, so an incomplete transition here shows that the old tween no longer has a
        // say.
        step(*t, 4);
        EXPECT_FALSE(t->isComplete());
        step(*t);
        ASSERT_TRUE(t->isComplete());
        t->deactivate();
        t->cleanup();
        ShapePtr first = coverOf(t);
        // Clears the complete flag, which neither deactivate nor cleanup touches. The crossfade
        // also needs its source back, since cleanup has released it.
        t->reset();
        if (auto c = std::dynamic_pointer_cast<CrossfadeTransition>(t)) c->oldImg = screen.engine->master;
        t->start();
        EXPECT_TRUE(t->isActive());
        EXPECT_FALSE(t->isComplete());
        EXPECT_NE(coverOf(t), first);
        // Four steps and then a fifth again: the new run has its full length and takes over no
        // time from the earlier ones.
        step(*t, 4);
        EXPECT_FALSE(t->isComplete());
        step(*t);
        EXPECT_TRUE(t->isComplete());
    }
}

TEST(TransitionLifetimeTest, TheTweenDoesNotKeepADroppedTransitionAlive) {
    for (const auto& [name, make] : kinds()) {
        SCOPED_TRACE(name);
        Screen screen;
        TransitionPtr t = make();
        t->start();
        step(*t);
        // Takes the cover off the layer while the tween still has four of its five steps to go, so
        // the tween is what remains to be tested.
        t->cleanup();
        std::weak_ptr<Transition> watch = t;
        // This is the reset of the shared pointer, with a dot, and not the transition's own reset.
        // It gives up the test's last reference, so the object must be destroyed here.
        t.reset();
        EXPECT_TRUE(watch.expired());
        // Its tween runs on to its end and finds nobody to stop.
        for (int i = 0; i < 10; ++i) TweenManager::update(10);
        // The ten updates before this make 100 ms, well beyond the 40 ms that were left, so the
        // tween has ended and must be out of the manager's list.
        EXPECT_TRUE(TweenManager::activeTweens().empty());
    }
}

TEST(TransitionLifetimeTest, WithoutAnEngineATransitionTracesRunsUnseenAndEnds) {
    testsupport::TraceRecorder trace;
    // The test depends on there being no engine, so an engine left over from another test stops it
    // here.
    ASSERT_EQ(Engine::get(), nullptr);
    auto t = std::make_shared<FadeOutTransition>(0.01);
    t->start();
    EXPECT_TRUE(trace.has("Transition: there is no engine to show the transition in; it runs unseen"));
    step(*t);
    EXPECT_TRUE(t->isComplete());
    // The cover is made and its tween runs although it has no parent to be shown in. Completion
    // must not depend on an engine, or whoever waits for the transition would wait for ever.
    EXPECT_EQ(t->rect->getAlpha(), 1.0);
    // Cleanup must cope with a cover that was not added to any layer, and still let go of it.
    t->cleanup();
    EXPECT_EQ(t->rect, nullptr);
}

TEST(TransitionLifetimeTest, ATransitionNotHeldByASharedPtrCannotStartAndChangesNothing) {
    Screen screen;
    // Lives on the stack, so no shared pointer owns it and start cannot obtain one to itself.
    FadeOutTransition onStack(1);
    try {
        onStack.start();
        // FAIL returns from the test, so the checks after the try block run only when start has
        // thrown.
        FAIL() << "expected an Error";
    } catch (const platform::core::Error& e) {
        EXPECT_NE(std::string(e.what()).find("std::make_shared"), std::string::npos) << e.what();
    }
    // The error must come before any change: the object is not active, has no cover, and neither
    // the layer nor the tween list has gained an entry.
    EXPECT_FALSE(onStack.isActive());
    EXPECT_EQ(onStack.rect, nullptr);
    EXPECT_EQ(screen.layer().getNumChildren(), 0);
    EXPECT_TRUE(TweenManager::activeTweens().empty());
}

TEST(TransitionLifetimeTest, ACrossfadeWithNothingToPictureTracesAndFadesABlankPicture) {
    testsupport::TraceRecorder trace;
    Screen screen;
    // A null source is not an error: start traces it and goes on with the blank picture, so a
    // switch that uses this crossfade can still finish.
    auto t = std::make_shared<CrossfadeTransition>(nullptr, 0.01);
    t->start();
    EXPECT_TRUE(trace.has("CrossfadeTransition: no display object to picture; the crossfade fades a blank picture"));
    EXPECT_EQ(t->bitmap->getPixel32(0, 0), 0xFFFFFFFFu);
    step(*t);
    EXPECT_TRUE(t->isComplete());
}

// --- [by name] --------------------------------------------------------------------------------

TEST(TransitionByNameTest, ScriptsMakeAndDriveTransitionsThroughTheRegistry) {
    // Looks at the registry first, since a class registered wrongly would make the failures
    // further down hard to read.
    EXPECT_TRUE(ClassRegistry::global().problems().empty());
    Screen screen;
    const auto* base = ClassRegistry::find("com.quorbel.graphics.transitions.Transition");
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->getStatic("IN"), Dynamic("in"));
    EXPECT_EQ(base->getStatic("OUT"), Dynamic("out"));
    EXPECT_EQ(base->getStatic("THROUGH"), Dynamic("through"));

    // A duration of 0 gives the plain transition that is active and complete from the start, so
    // both a method call and a field read have a true value to find.
    DynamicArray zero{Dynamic(0)};
    Dynamic plain(ClassRegistry::create("com.quorbel.graphics.transitions.Transition", zero));
    DynamicArray none;
    EXPECT_TRUE(callMember(plain, "isActive", none).getBool());
    EXPECT_TRUE(getMember(plain, "complete").getBool());
    // An unset direction reaches scripts as null, and once written it reads back as a plain
    // string.
    EXPECT_TRUE(getMember(plain, "direction").isNull());
    setMember(plain, "direction", Dynamic("in"));
    EXPECT_EQ(getMember(plain, "direction"), Dynamic("in"));

    struct Case {
        const char* cls;
        DynamicArray args;
        // The expected value as an unsigned colour. A missing colour and an explicit null must
        // both give opaque black.
        std::optional<uint32_t> color;  // none: the crossfade, which has no colour
    };
    // Wrapped as a script value once, and used both as the crossfade's argument and for the
    // comparison with oldImg.
    const Dynamic master(platform::core::ObjectPtr(screen.engine->master));
    const std::vector<Case> cases = {
        {"FadeOutTransition", {Dynamic(0.01)}, 0xff000000},
        {"FadeOutTransition", {Dynamic(0.01), Dynamic()}, 0xff000000},
        {"FadeOutTransition", {Dynamic(0.01), Dynamic(int64_t{0x00FF0000})}, 0x00FF0000},
        {"FadeInTransition", {Dynamic(0.01), Dynamic(int64_t{0x0000FF00})}, 0x0000FF00},
        {"FadeInTransition", {Dynamic(0.01)}, 0xff000000},
        {"CrossfadeTransition", {master, Dynamic(0.01)}, std::nullopt},
    };
    // Each case is copied, so the argument array handed to create can be changed and the const
    // table stays as it is.
    for (Case c : cases) {
        const std::string name = std::string("com.quorbel.graphics.transitions.") + c.cls;
        SCOPED_TRACE(name + " with " + std::to_string(c.args.size()) + " arguments");
        Dynamic t(ClassRegistry::create(name, c.args));
        ASSERT_TRUE(t.isObject());
        EXPECT_TRUE(platform::core::isInstanceOf<Transition>(t));
        EXPECT_EQ(callMember(t, "getDuration", none).asNumber(), 0.01);
        if (c.color) {
            // Scripts see colours as 32-bit ints, opaque ones negative.
            EXPECT_EQ(getMember(t, "color").asNumber(), static_cast<double>(static_cast<int32_t>(*c.color)));
        } else {
            EXPECT_EQ(getMember(t, "oldImg"), master);
        }
        callMember(t, "start", none);  // the kind's own start
        EXPECT_EQ(screen.layer().getNumChildren(), 1);
        EXPECT_FALSE(callMember(t, "isComplete", none).getBool());
        // The same order as in the step helper, written out because update must go through the
        // registry by name here. One step of 10 ms is the whole length of 0.01 s.
        TweenManager::update(10);
        DynamicArray ten{Dynamic(10.0)};
        callMember(t, "update", ten);
        DynamicArray nullGraphics{Dynamic()};
        callMember(t, "draw", nullGraphics);
        EXPECT_TRUE(callMember(t, "isComplete", none).getBool());
        // Reads through two objects in turn: the transition's rectAlpha and then the tween's own
        // finished field, so the tween too must be open to scripts.
        EXPECT_TRUE(getMember(getMember(t, "rectAlpha"), "finished").getBool());
        callMember(t, "cleanup", none);
        EXPECT_TRUE(getMember(t, "rect").isNull());
        EXPECT_EQ(screen.layer().getNumChildren(), 0);
    }
}

}  // namespace
