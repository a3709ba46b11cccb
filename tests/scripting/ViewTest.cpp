// The view family of Script on a bare engine: camera, screen and mouse getters in scene pixels,
// layer IDs, tiles, blend mode and alpha (set as a fraction, read as a percentage) with the one
// fade tween per layer, the drawing target, the screen shake to the step, the key queries and
// simulated presses against the key poll, and charFromCharCode.
#include "../actors/ActorsTestSupport.h"
#include "../support/EngineTestSupport.h"
#include "../support/TraceRecorder.h"
#include "ScriptSweep.h"

#include "com/quorbel/Input.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/graphics/G.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/io/mbs/MbsTileset.h"
#include "com/quorbel/models/scene/Layer.h"
#include "com/quorbel/models/scene/Tileset.h"
#include "com/quorbel/models/scene/layers/RegularLayer.h"
#include "com/quorbel/utils/motion/TweenFloat.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/ScriptError.h"
#include "platform/core/Random.h"
#include "platform/input/Cursor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using com::quorbel::Engine;
using com::quorbel::Input;
using com::quorbel::behavior::Script;
using com::quorbel::models::Actor;
using com::quorbel::models::scene::Layer;
using com::quorbel::models::scene::layers::RegularLayer;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using platform::display::BlendMode;

// Calls a Script function as scripts do, through the registry. Arguments left out reach the
// function as missing, and several tests below use that to pass a null layer or actor.
Dynamic call(const std::string& name, DynamicArray args = {}) {
    const auto* info = platform::core::ClassRegistry::find("com.quorbel.behavior.Script");
    EXPECT_NE(info, nullptr);
    return info->callStatic(name, args);
}

// Fixture with a bare engine. layer is a second owner of the engine's top layer, so it stays
// usable when a test clears e.topLayer.
struct View : ::testing::Test {
    testsupport::BareEngine bare;
    Engine& e = *bare.engine;
    com::quorbel::LayerPtr layer = e.topLayer;

    // Logic steps as the frame loop runs them: the step, then the input update.
    void steps(int n) {
        // The input update comes last, so a press made between two steps is still there when the
        // engine polls the keys. The other order could end the press before the poll had seen it.
        for (int i = 0; i < n; ++i) {
            e.update(10);
            Input::update();
        }
    }
};

// ---- Coordinates ----

TEST_F(View, CameraScreenAndMouseInScenePixels) {
    // The expected values are written out, not computed, so the test does not repeat the formulas
    // it checks.
    struct Case {
        double scale, camera, mouse;
        int screen;
        double screenPos, mousePos, world, centre;
    };
    const Case cases[] = {
        // screenPos = camera / scale; mousePos = mouse / scale; world = (mouse + camera) / scale;
        // centre = screen / 2 + camera / scale
        {2, 640, 100, 480, 320, 50, 370, 560},
        {1, 0, 7, 480, 0, 7, 7, 240},
        {1.5, 150, 30, 320, 100, 20, 120, 260},
        {4, -40, 0, 100, -10, 0, -10, 40},
    };
    auto& es = Engine::state();
    auto& in = Input::state();
    for (const auto& c : cases) {
        es.SCALE = c.scale;
        es.cameraX = es.cameraY = c.camera;
        in.mouseX = in.mouseY = c.mouse;
        es.screenWidth = es.screenHeight = c.screen;
        for (const char* axis : {"X", "Y"}) {
            // The function names differ only in the axis letter, so each name is put together
            // around it, as in getScreen + X + Center.
            const std::string a = axis;
            EXPECT_DOUBLE_EQ(call("getScreen" + a).numberOrZero(), c.screenPos) << a << " scale " << c.scale;
            EXPECT_DOUBLE_EQ(call("getMouse" + a).numberOrZero(), c.mousePos) << a << " scale " << c.scale;
            EXPECT_DOUBLE_EQ(call("getMouseWorld" + a).numberOrZero(), c.world) << a << " scale " << c.scale;
            EXPECT_DOUBLE_EQ(call("getScreen" + a + "Center").numberOrZero(), c.centre) << a << " scale " << c.scale;
        }
    }
}

TEST_F(View, PressAndReleasePositionsComeFromTheEnginesMouseStep) {
    EXPECT_EQ(call("getMousePressedX"), Dynamic(0.0)) << "no press yet";
    EXPECT_EQ(call("getMouseReleasedY"), Dynamic(0.0));
    Engine::state().SCALE = 2;
    auto& in = Input::state();
    // Odd numbers on purpose: at scale 2 they give 50.5 and 20.5, so the results 50 and 20 show
    // that the fraction is dropped.
    in.mouseX = 101;
    in.mouseY = 41;
    in.mousePressed = in.mouseDown = true;
    // The button state is read straight from the input and is true before any engine step. The
    // position below is known only after the step has stored it.
    EXPECT_TRUE(Script::isMousePressed());
    EXPECT_TRUE(Script::isMouseDown());
    e.update(10);
    // Whole view pixels at scene scale.
    EXPECT_EQ(Script::getMousePressedX(), 50);
    EXPECT_EQ(Script::getMousePressedY(), 20);
    // This test runs the engine step alone, without the input update, so it changes the one-step
    // flags by hand.
    in.mousePressed = false;
    in.mouseDown = false;
    in.mouseReleased = true;
    // 60 / 2 = 30 becomes the release position. The press position must stay at 50, so the two are
    // stored apart.
    in.mouseX = 60;
    EXPECT_TRUE(Script::isMouseReleased());
    e.update(10);
    EXPECT_EQ(Script::getMouseReleasedX(), 30);
    EXPECT_EQ(Script::getMousePressedX(), 50) << "kept until the next press";
}

// ---- Layers ----

TEST_F(View, LayerIDsOfTheThreePositions) {
    // The IDs 5 and 9 differ from the order numbers 0 to 2, so an answer taken from the wrong
    // field would show.
    auto back = std::make_shared<Layer>(5, "back", 1, 1.0, 1.0, 1.0, BlendMode::NORMAL, nullptr);
    auto middle = std::make_shared<Layer>(9, "middle", 2, 1.0, 1.0, 1.0, BlendMode::NORMAL, nullptr);
    e.bottomLayer = back;
    e.middleLayer = middle;
    EXPECT_EQ(call("getTopLayer"), Dynamic(0));
    EXPECT_EQ(call("getMiddleLayer"), Dynamic(9));
    EXPECT_EQ(call("getBottomLayer"), Dynamic(5));
    // A position without a layer answers -1. 0 could not serve for that, because it is the ID of
    // the bare engine's top layer.
    e.topLayer = nullptr;
    EXPECT_EQ(Script::getTopLayer(), -1);
}

// These functions work on the current engine, and here there is none. The getters have a fixed
// answer, and the rest must simply return without touching an engine.
TEST(ViewNoEngine, LayerIDsAndTargetsWithoutAnEngine) {
    EXPECT_EQ(Script::getTopLayer(), -1);
    EXPECT_EQ(Script::getCamera(), nullptr);
    Script::setDrawingLayerToSceneLayer();
    Script::startShakingScreen();
    Script::stopShakingScreen();
    Script::simulateKeyPress("up");
}

TEST_F(View, TileLayerOnlyOfAnActorLayer) {
    // A RegularLayer has no tiles of its own, so asking for them gives null, the same as for a
    // missing argument.
    auto background = std::make_shared<RegularLayer>(3, "sky", 0, 0.5, 0.5, 1.0, BlendMode::NORMAL);
    EXPECT_EQ(call("getTileLayerAt", {Dynamic(layer)}).getObject(), layer->tiles);
    EXPECT_NE(layer->tiles, nullptr);
    EXPECT_TRUE(call("getTileLayerAt", {Dynamic(background)}).isNull());
    EXPECT_TRUE(call("getTileLayerAt").isNull());
    EXPECT_TRUE(call("getTileLayerAt", {Dynamic("default")}).isNull()) << "a name is no layer";
}

TEST_F(View, BlendModeOnTheLayerAndItsTiles) {
    const struct {
        Dynamic mode;
        BlendMode expected;
    } cases[] = {
        {Dynamic("add"), BlendMode::ADD},
        {Dynamic(static_cast<int>(BlendMode::MULTIPLY)), BlendMode::MULTIPLY},
        {Dynamic("no such mode"), BlendMode::NORMAL},
        {Dynamic(), BlendMode::NORMAL},
    };
    for (const auto& c : cases) {
        // Layer and tiles both start from a mode that no case expects. A call that did nothing
        // would leave SCREEN and fail, also in the cases that fall back to NORMAL.
        layer->setBlendMode(BlendMode::SCREEN);
        layer->tiles->setBlendMode(BlendMode::SCREEN);
        call("setBlendModeForLayer", {Dynamic(layer), c.mode});
        EXPECT_EQ(layer->getBlendMode(), c.expected) << c.mode.toString();
        EXPECT_EQ(layer->tiles->getBlendMode(), c.expected) << c.mode.toString();
    }
    auto background = std::make_shared<RegularLayer>(3, "sky", 0, 0.5, 0.5, 1.0, BlendMode::NORMAL);
    // A background has no tiles to pass the mode on to, so only its own mode changes.
    Script::setBlendModeForLayer(background, Dynamic("add"));
    EXPECT_EQ(background->getBlendMode(), BlendMode::ADD);
}

TEST_F(View, ANullLayerIsTracedAndIgnored) {
    testsupport::TraceRecorder trace;
    // Called with no arguments, so the layer arrives as null. Each call must write one trace line
    // and do nothing else.
    for (const char* op : {"setBlendModeForLayer", "showTileLayer", "hideTileLayer", "fadeTileLayerTo"}) {
        EXPECT_TRUE(call(op).isNull()) << op;
    }
    EXPECT_EQ(call("getTileLayerOpacity"), Dynamic(0.0));
    // Four calls in the loop and the opacity query make five lines, so the query reports the
    // missing layer too, although it still answers 0.
    EXPECT_EQ(trace.lines.size(), 5u);
}

TEST_F(View, AlphaIsSetAsAFractionAndReadAsAPercentage) {
    call("hideTileLayer", {Dynamic(layer)});
    // The layer itself holds a fraction from 0 to 1. Only the script's query multiplies by 100, so
    // fully shown reads as 100.
    EXPECT_EQ(layer->getAlpha(), 0);
    EXPECT_EQ(call("getTileLayerOpacity", {Dynamic(layer)}), Dynamic(0.0));
    call("showTileLayer", {Dynamic(layer)});
    EXPECT_EQ(call("getTileLayerOpacity", {Dynamic(layer)}), Dynamic(100.0));
    // Hiding must change the live alpha only and leave this stored value alone.
    layer->opacity = 0.25;
    call("hideTileLayer", {Dynamic(layer)});
    EXPECT_EQ(layer->opacity, 0.25) << "the stored opacity is not the live alpha";
}

TEST_F(View, FadeIsLinearOverTheDurationInLogicSteps) {
    // Two seconds are 200 steps of 10 ms, so each step takes half a percent: 99.5 after 1, 75
    // after 50 and 0.5 after 199. The mark at 250 lies past the end and shows that the alpha stays
    // at its target.
    call("fadeTileLayerTo", {Dynamic(layer), Dynamic(0), Dynamic(2), Dynamic()});
    const auto tween = layer->alphaTween;
    ASSERT_NE(tween, nullptr);
    const struct {
        int steps;  // in total, 10 ms each
        double percent;
    } marks[] = {{1, 99.5}, {50, 75}, {100, 50}, {199, 0.5}, {200, 0}, {250, 0}};
    int done = 0;
    for (const auto& m : marks) {
        // The marks count from the start of the fade, so only the difference is run: 1, then 49,
        // then 50 and so on.
        steps(m.steps - done);
        done = m.steps;
        EXPECT_NEAR(Script::getTileLayerOpacity(layer), m.percent, 1e-9) << "after " << m.steps << " steps";
    }
    Script::showTileLayer(layer);
    EXPECT_EQ(Script::getTileLayerOpacity(layer), 100);
}

TEST_F(View, ASecondFadeStartsFromTheAlphaReachedAndReusesTheTween) {
    Script::fadeTileLayerTo(layer, 0, 2);
    const auto tween = layer->alphaTween;
    // Half of the 200 steps, so the fade from 1 to 0 stands at 0.5.
    steps(100);
    EXPECT_NEAR(layer->getAlpha(), 0.5, 1e-12);
    // One second from 0.5 to 1 is 100 steps. After 50 of them the alpha is 0.5 + 0.5 / 2 = 0.75.
    // If the first fade were still running it would pull the layer back toward 0, which is why a
    // layer has a single tween that is restarted.
    Script::fadeTileLayerTo(layer, 1, 1);
    EXPECT_EQ(layer->alphaTween, tween) << "one tween per layer";
    steps(50);
    EXPECT_NEAR(layer->getAlpha(), 0.75, 1e-12) << "from 0.5, not from 1 or 0";
    // Ten steps more than the fade still needs. The end value must be exactly 1, with no rounding
    // left over from the steps.
    steps(60);
    EXPECT_EQ(layer->getAlpha(), 1);
}

TEST_F(View, FadeEdgeValues) {
    // A duration of 0 (or one below a millisecond) ends within the call.
    Script::fadeTileLayerTo(layer, 0.3, 0);
    EXPECT_DOUBLE_EQ(layer->getAlpha(), 0.3);
    // 0.0004 s is 0.4 ms, which is 0 in whole milliseconds. No step is run before the check, so
    // the alpha must be set by the call itself.
    Script::fadeTileLayerTo(layer, 0.6, 0.0004);
    EXPECT_DOUBLE_EQ(layer->getAlpha(), 0.6);
    // No finite number: nothing changes, and the caller learns why.
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        // A new recorder for each value, so the single warning is counted for that value alone.
        testsupport::TraceRecorder trace;
        Script::fadeTileLayerTo(layer, bad, 1);
        // The steps would bring out a fade that had started despite the warning. The alpha must
        // keep the 0.6 of the call before.
        steps(5);
        EXPECT_DOUBLE_EQ(layer->getAlpha(), 0.6) << bad;
        EXPECT_EQ(trace.lines.size(), 1u) << bad;
    }
    // A NaN duration counts as 0.
    Script::fadeTileLayerTo(layer, 1, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(layer->getAlpha(), 1);
}

TEST_F(View, ALayerDroppedMidFadeIsNotReached) {
    auto extra = std::make_shared<Layer>(4, "extra", 1, 1.0, 1.0, 1.0, BlendMode::NORMAL, nullptr);
    Script::fadeTileLayerTo(extra, 0, 1);
    // Watches the layer without owning it. The test's pointer is then the only strong one unless
    // the running fade holds another.
    std::weak_ptr<Layer> gone = extra;
    extra.reset();
    EXPECT_TRUE(gone.expired()) << "the fade keeps no layer alive";
    // The fade would last 100 steps. Running 120 takes the engine past the moment it would have
    // ended, with the layer already destroyed.
    steps(120);
}

// ---- Drawing target ----

TEST_F(View, DrawingTargetFollowsTheLayerTheActorOrTheScene) {
    // A fatal check, because the next line dereferences the pointer.
    ASSERT_NE(e.g, nullptr);
    auto& g = *e.g;
    Script::setDrawingLayerToSceneLayer();
    // Drawing for the scene goes to the transition layer, drawing for a layer to that layer's
    // overlay. The graphics pointers are compared to tell which surface is the target.
    EXPECT_EQ(g.graphics, e.transitionLayer->getGraphics().get());

    call("setDrawingLayer", {Dynamic(layer)});
    EXPECT_EQ(g.graphics, layer->overlay->getGraphics().get());

    // Anything but an actor layer leaves the target as it is.
    Script::setDrawingLayerToSceneLayer();
    auto background = std::make_shared<RegularLayer>(3, "sky", 0, 0.5, 0.5, 1.0, BlendMode::NORMAL);
    call("setDrawingLayer", {Dynamic(background)});
    // No layer and, in the next call, no actor: both must be ignored and not clear the target.
    call("setDrawingLayer");
    call("setDrawingLayerToActorLayer");
    EXPECT_EQ(g.graphics, e.transitionLayer->getGraphics().get());

    auto actor = std::make_shared<Actor>();
    call("setDrawingLayerToActorLayer", {Dynamic(actor)});
    EXPECT_EQ(g.graphics, e.transitionLayer->getGraphics().get()) << "an actor on no layer";
    // A layer that is neither the top layer nor the current target, so the match below can only
    // come from the actor's own layer.
    auto other = std::make_shared<Layer>(2, "other", 1, 1.0, 1.0, 1.0, BlendMode::NORMAL, nullptr);
    actor->layer = other;
    call("setDrawingLayerToActorLayer", {Dynamic(actor)});
    EXPECT_EQ(g.graphics, other->overlay->getGraphics().get());
}

// ---- Screen shake ----

TEST_F(View, ShakeDefaultsLastFiftyStepsAndStop) {
    // A fixed seed makes the random offsets the same in each run.
    platform::core::Random::seed(7);
    // Together with the intensity of 0.05 the screen size sets the bounds checked below: 480 *
    // 0.05 = 24 and 432 * 0.05 = 21.6 in each direction.
    Engine::state().screenWidth = 480;
    Engine::state().screenHeight = 432;
    call("startShakingScreen");
    // The default length is half a second, so 500 ms or 50 steps.
    EXPECT_EQ(e.shakeTimer, 500);
    EXPECT_DOUBLE_EQ(e.shakeIntensity, 0.05);
    bool moved = false;
    for (int step = 1; step <= 49; ++step) {
        steps(1);
        const double x = e.master->getX();
        const double y = e.master->getY();
        EXPECT_TRUE(x >= -24 && x < 24) << "step " << step << ": x " << x;
        EXPECT_TRUE(y >= -21.6 && y < 21.6) << "step " << step << ": y " << y;
        // A single offset of 0 is allowed, so movement is asked of the 49 steps as a whole and not
        // of each one.
        moved = moved || x != 0 || y != 0;
    }
    EXPECT_TRUE(moved);
    EXPECT_TRUE(e.isShaking) << "the 49th step still shakes";
    // 49 steps have left 10 ms on the timer. This one uses them up, and the step that ends the
    // shake must also put the picture back at 0, or it would stay shifted.
    steps(1);
    EXPECT_FALSE(e.isShaking);
    EXPECT_EQ(e.master->getX(), 0);
    EXPECT_EQ(e.master->getY(), 0);

    // The arguments are the intensity as a fraction and the duration in seconds, stored as 2000
    // ms.
    call("startShakingScreen", {Dynamic(0.1), Dynamic(2)});
    EXPECT_EQ(e.shakeTimer, 2000);
    EXPECT_DOUBLE_EQ(e.shakeIntensity, 0.1);
    steps(3);
    // Stopping early has to reset the position within the call, because no step runs before the
    // check.
    call("stopShakingScreen");
    EXPECT_FALSE(e.isShaking);
    EXPECT_EQ(e.master->getX(), 0);
    EXPECT_EQ(e.master->getY(), 0);
}

// ---- Keyboard ----

struct ViewKeys : View {
    // Filled by the listener on up, so a test can tell how often a key event was delivered and of
    // which kind.
    std::vector<std::pair<bool, bool>> heard;  // (pressed, released) of each listener call
    void SetUp() override {
        // A control has to be defined before it can be pressed. The two internal ones are defined
        // under the names held in the engine state, since isCtrlDown and isShiftDown go by those.
        Input::define("up", {38});
        Input::define(Engine::state().INTERNAL_CTRL, {17});
        Input::define(Engine::state().INTERNAL_SHIFT, {16});
        e.whenKeyPressedListeners.set("up", Dynamic::array({Dynamic::function([this](DynamicArray& args) {
                                           heard.emplace_back(args.at(0).getBool(), args.at(1).getBool());
                                           return Dynamic();
                                       })}));
        // The listener was put into the map directly, so the flag that says there are key
        // listeners has to be set by hand too.
        e.hasKeyPressedListeners = true;
    }
};

TEST_F(ViewKeys, SimulatedPressHoldsUntilReleaseAndIsPressedForOneStep) {
    call("simulateKeyPress", {Dynamic("up")});
    // A simulated press sets two states at once: pressed, which lasts for one step, and down,
    // which lasts until the release.
    EXPECT_EQ(call("isKeyPressed", {Dynamic("up")}), Dynamic(true));
    EXPECT_EQ(call("isKeyDown", {Dynamic("up")}), Dynamic(true));
    steps(1);
    EXPECT_FALSE(Script::isKeyPressed("up"));
    EXPECT_TRUE(Script::isKeyDown("up"));
    // Pressing a held control presses nothing again.
    Script::simulateKeyPress("up");
    EXPECT_FALSE(Script::isKeyPressed("up"));
    // Further steps must not let go of the control. Nothing but simulateKeyRelease ends the hold.
    steps(3);
    EXPECT_TRUE(Script::isKeyDown("up"));
    call("simulateKeyRelease", {Dynamic("up")});
    // The release mirrors the press: down ends at once, and released is true only until the next
    // step has run.
    EXPECT_TRUE(Script::isKeyReleased("up"));
    EXPECT_FALSE(Script::isKeyDown("up"));
    steps(1);
    EXPECT_FALSE(Script::isKeyReleased("up"));
    Script::simulateKeyRelease("up");
    EXPECT_FALSE(Script::isKeyReleased("up")) << "a control that is up is not released again";
}

TEST_F(ViewKeys, APressBeforeThePollReachesTheListenersThroughIt) {
    Script::simulateKeyPress("up");
    // The call itself tells no listener, because the poll of the coming step will find the press.
    // Telling them here as well would deliver it twice.
    EXPECT_TRUE(heard.empty());
    // The first step delivers the press. The second shows that a control still held is not
    // reported again.
    steps(2);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], std::make_pair(true, false));
}

TEST_F(ViewKeys, APressAfterThePollReachesTheListenersAtOnce) {
    // Update listeners run after the key poll of the step.
    int step = 0;
    e.whenUpdatedListeners.push(Dynamic::function([&](DynamicArray&) {
        ++step;
        if (step == 1) {
            Script::simulateKeyPress("up");
            EXPECT_EQ(heard.size(), 1u) << "heard during the call";
            EXPECT_TRUE(Script::isKeyPressed("up")) << "pressed for the rest of the step";
        }
        // Two steps after the press, so that a full step passes in between with the control merely
        // held.
        if (step == 3) Script::simulateKeyRelease("up");
        return Dynamic();
    }));
    steps(4);
    // One event for the press in step 1 and one for the release in step 3. The polls of steps 2
    // and 4 come after these calls and must add nothing.
    ASSERT_EQ(heard.size(), 2u) << "the next poll does not hear the press again";
    EXPECT_EQ(heard[0], std::make_pair(true, false));
    EXPECT_EQ(heard[1], std::make_pair(false, true));
}

TEST_F(ViewKeys, UnknownControlsAndTheInternalOnes) {
    for (const char* name : {"nothing", ""}) {
        // Neither name was defined in SetUp. Pressing and releasing such a control must leave all
        // its states false.
        Script::simulateKeyPress(name);
        EXPECT_FALSE(Script::isKeyDown(name));
        EXPECT_FALSE(Script::isKeyPressed(name));
        EXPECT_FALSE(Script::isKeyReleased(name));
        Script::simulateKeyRelease(name);
    }
    EXPECT_EQ(call("isCtrlDown"), Dynamic(false));
    EXPECT_EQ(call("isShiftDown"), Dynamic(false));
    Script::simulateKeyPress(Engine::state().INTERNAL_CTRL);
    // Ctrl is not released before shift is pressed, so the two are shown to be held independently
    // of each other.
    EXPECT_TRUE(Script::isCtrlDown());
    EXPECT_FALSE(Script::isShiftDown());
    Script::simulateKeyPress(Engine::state().INTERNAL_SHIFT);
    EXPECT_TRUE(Script::isShiftDown());
}

TEST(ViewText, CharFromCharCode) {
    // The ranges are tested at their edges: 31 beside 32, 126 beside 127, 159 beside 160, and the
    // last code point 0x10FFFF beside 0x110000. The results are UTF-8, so the length grows with
    // the code: 65 takes one byte, 233 takes two (C3 A9), 0x20AC three and 0x1F600 four.
    const struct {
        Dynamic code;
        std::string text;
    } cases[] = {
        {Dynamic(65), "A"},
        {Dynamic(32), " "},
        {Dynamic(126), "~"},
        {Dynamic(10), ""},
        {Dynamic(31), ""},
        {Dynamic(127), ""},
        {Dynamic(159), ""},
        {Dynamic(160), "\xC2\xA0"},
        {Dynamic(233), "\xC3\xA9"},
        {Dynamic(0x20AC), "\xE2\x82\xAC"},
        {Dynamic(0x1F600), "\xF0\x9F\x98\x80"},
        {Dynamic(0x10FFFF), "\xF4\x8F\xBF\xBF"},
        {Dynamic(0xD800), ""},       // surrogates are no characters
        {Dynamic(0xDFFF), ""},
        {Dynamic(0x110000), ""},     // past the last code point
        {Dynamic(-65), ""},
        {Dynamic(65.9), "A"},        // cut toward zero
        {Dynamic(std::nan("")), ""}, // NaN counts as 0
        {Dynamic(1e300), ""},
        {Dynamic("65"), ""},         // no number: 0
        {Dynamic(), ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(call("charFromCharCode", {c.code}), Dynamic(c.text)) << c.code.toString();
    }
}

// ---- Resources and cursor ----

TEST(ViewNoEngine, TilesetIDWithoutGameDataIsMinusOne) {
    EXPECT_EQ(Script::getTilesetIDByName("Tiles"), -1);
}

// Reads tilesets as this system's Tileset and actor types as ActorType.
class TilesetReader : public com::quorbel::io::AbstractReader {
public:
    // Just the two record kinds that the resource file of the test below contains. read() relies
    // on this check.
    bool accepts(const std::string& name) const override { return name == "MbsTileset" || name == "MbsActorType"; }
    com::quorbel::models::ResourcePtr read(mbs::core::MbsObject& record) override {
        // The cast is unchecked. It holds because accepts() lets in only kinds whose ID, atlas and
        // name are read through MbsResource.
        auto& r = static_cast<com::quorbel::io::mbs::MbsResource&>(record);
        using com::quorbel::models::actor::ActorType;
        // With two accepted kinds one comparison is enough, and whatever is no tileset is built as
        // an actor type. Another name in accepts() would need a branch here.
        if (record.getMbsType()->getName() == "MbsTileset") {
            return std::make_shared<com::quorbel::models::scene::Tileset>(
                r.getId(), r.getAtlasID(), r.getName(), 1, 1, 16, 16, false,
                std::make_shared<std::vector<com::quorbel::models::scene::TilePtr>>());
        }
        return std::make_shared<ActorType>(r.getId(), r.getAtlasID(), r.getName(), 3, -1, ActorType::BehaviorValues{},
                                           b2BodyDef{}, 0, false, true, false);
    }
};

TEST(ViewResources, TilesetIDByNameOnlyForTilesets) {
    actors_test::GameDir dir;
    // Writes a basic set of game data first. The block below then puts its own resource list in
    // the resources file.
    actors_test::writeGameData(dir, {}, {});
    {
        using namespace com::quorbel::io::mbs;
        mbs::io::MbsWriter w(Typedefs::get());
        // Both records go into one list, so the lookup by name meets a tileset and a resource of
        // another kind.
        auto list = w.createList<mbs::io::MbsDynamicList>(2);
        auto tiles = w.create<MbsTileset>();
        tiles->setId(4), tiles->setAtlasID(0), tiles->setName("Tiles");
        list->writeObject(*tiles);
        auto hero = w.create<MbsActorType>();
        hero->setId(5), hero->setAtlasID(0), hero->setName("Hero");
        list->writeObject(*hero);
        // The list must be made the root after it is filled and before the bytes are taken, as the
        // bytes are what gets written to the file.
        w.setRoot(*list);
        dir.write(com::quorbel::Data::RESOURCES_FILE, w.getBytes());
    }
    // Installed before Data::get(), so that the records are read by the reader above.
    com::quorbel::Data::state().readerFactory = [] {
        return std::vector<std::shared_ptr<com::quorbel::io::AbstractReader>>{std::make_shared<TilesetReader>()};
    };
    com::quorbel::Data::get();

    // Started only after the data is loaded, so lines traced while loading do not count.
    testsupport::TraceRecorder trace;
    EXPECT_EQ(call("getTilesetIDByName", {Dynamic("Tiles")}), Dynamic(4));
    // The name exists but belongs to an actor type. That gives -1 without a trace line, whereas an
    // unknown name gives -1 and a warning.
    EXPECT_EQ(call("getTilesetIDByName", {Dynamic("Hero")}), Dynamic(-1)) << "a resource, but no tileset";
    EXPECT_TRUE(trace.lines.empty());
    EXPECT_EQ(call("getTilesetIDByName", {Dynamic("Nothing")}), Dynamic(-1));
    EXPECT_EQ(trace.count("Resource with name Nothing doesn't exist."), 1);
}

TEST(ViewNoEngine, CursorShowAndHide) {
    // Hidden by a direct call and shown by name, in this order, so the cursor is left visible for
    // the tests that follow.
    Script::hideCursor();
    EXPECT_FALSE(platform::input::Cursor::isVisible());
    call("showCursor");
    EXPECT_TRUE(platform::input::Cursor::isVisible());
}

// The names handed to the sweeps below. A view function that is not listed here is not swept, so a
// new one has to be added by hand.
const std::vector<std::string> NAMES = {
    "getTopLayer",
    "getMiddleLayer",
    "getBottomLayer",
    "getTileLayerAt",
    "getTilesetIDByName",
    "setBlendModeForLayer",
    "showTileLayer",
    "hideTileLayer",
    "fadeTileLayerTo",
    "getTileLayerOpacity",
    "setDrawingLayer",
    "setDrawingLayerToActorLayer",
    "setDrawingLayerToSceneLayer",
    "getCamera",
    "getScreenX",
    "getScreenY",
    "getScreenXCenter",
    "getScreenYCenter",
    "startShakingScreen",
    "stopShakingScreen",
    "isKeyDown",
    "isKeyPressed",
    "isKeyReleased",
    "isCtrlDown",
    "isShiftDown",
    "simulateKeyPress",
    "simulateKeyRelease",
    "charFromCharCode",
    "isMouseDown",
    "isMousePressed",
    "isMouseReleased",
    "getMouseX",
    "getMouseY",
    "getMouseWorldX",
    "getMouseWorldY",
    "getMousePressedX",
    "getMousePressedY",
    "getMouseReleasedX",
    "getMouseReleasedY",
    "showCursor",
    "hideCursor",
};

using scripting_test::sweep;

// Run without an engine, so each listed function has to cope with there being none.
TEST(ViewSweep, EveryNameWithoutAnEngine) { sweep(NAMES); }

TEST(ViewSweep, EveryNameOnABareEngine) {
    testsupport::BareEngine bare;
    // The sweep may leave effects running. The 60 steps after it cover 600 ms, which is longer
    // than the default shake of 500 ms, so such a shake also reaches its end.
    sweep(NAMES);
    // Steps after the sweep: whatever it started (fades, shakes, switches) runs safely.
    for (int i = 0; i < 60; ++i) bare.engine->update(10);
}

}  // namespace
