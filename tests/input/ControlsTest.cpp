/*
 * Checks how key codes and joystick inputs drive the flags of named controls, and how binding,
 * unbinding and loading a configuration change who holds them. Input keeps the controls and the
 * lookups from key or joystick input to control in static state, and a control has to be defined
 * before an input can be mapped to it. An input changes the flags at once; Input::update() then
 * ends the step and clears pressed and released. The flag texts show P for pressed, R for released
 * and D for down, then 1 while the control is held and 0 when it is not.
 */
#include "InputTestSupport.h"

#include "com/quorbel/Config.h"
#include "com/quorbel/Key.h"
#include "platform/input/InputTranslator.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/ScriptError.h"
#include "platform/storage/SharedObject.h"
#include "../support/TempDir.h"
#include "../support/TraceRecorder.h"

#include <functional>
#include <limits>

using namespace input_test;
using com::quorbel::Config;
using com::quorbel::ControlPtr;
using nlohmann::ordered_json;

namespace {

struct Controls : InputFixture {
    // Replaces the whole key table but binds nothing yet; the controls change when
    // Input::loadInputConfig() reads it. Loading an empty map therefore takes off the keys of the
    // last load.
    void configure(std::map<std::string, ordered_json> keys) { Config::state().keys = std::move(keys); }
};

// An event script: each step runs, then the control's flags are compared (before any update).
struct Step {
    std::function<void(Controls&)> run;
    const char* flags;
};

// Runs the steps in order on shared state, so a step's flags depend on the ones before it. A
// mismatch is reported with its step number and the run goes on, which can make later steps fail
// in turn.
void play(Controls& t, const std::string& control, const std::vector<Step>& steps) {
    for (std::size_t i = 0; i < steps.size(); ++i) {
        steps[i].run(t);
        EXPECT_EQ(Controls::flags(control), steps[i].flags) << "step " << i;
    }
}

auto keyDown(int code) {
    return [code](Controls& t) { t.down(code); };
}
auto keyUp(int code) {
    return [code](Controls& t) { t.up(code); };
}
auto update() {
    return [](Controls&) { Input::update(); };
}
auto button(int device, int index, bool held) {
    return [=](Controls&) { held ? Input::onJoyButtonDown(device, index) : Input::onJoyButtonUp(device, index); };
}

TEST_F(Controls, OneStepFlagsOfAKey) {
    Input::define("up", {38});
    // P and R each last until the next update, while D lasts from the press to the release. A
    // second key-up finds nothing held and raises no second R.
    play(*this, "up",
         {{keyDown(38), "P-D 1"},
          {update(), "--D 1"},
          {keyDown(38), "--D 1"},  // an auto-repeat presses nothing
          {update(), "--D 1"},
          {keyUp(38), "-R- 0"},
          {update(), "--- 0"},
          {keyUp(38), "--- 0"}});
}

TEST_F(Controls, APressAndAReleaseWithinOneStepShowBoth) {
    Input::define("up", {38});
    play(*this, "up", {{keyDown(38), "P-D 1"}, {keyUp(38), "PR- 0"}, {update(), "--- 0"}});
}

// Several bindings on one control: it stays down until the last of them lets go.
TEST_F(Controls, TwoBindingsReleaseWithTheLastOfThem) {
    Input::define("left", {37, 65});
    Input::mapJoystickButton("0, 1", "left");
    // After the first update, 37 going up raises no R because 65 still holds, and pressing 37
    // again raises no P because the control was never up. Once 65 and 37 are gone the button holds
    // it alone, so its release is the one that shows R.
    play(*this, "left",
         {{keyDown(37), "P-D 1"},
          {keyDown(65), "P-D 1"},
          {update(), "--D 1"},
          {keyUp(37), "--D 1"},
          {keyDown(37), "--D 1"},
          {keyUp(65), "--D 1"},
          {button(0, 1, true), "--D 1"},
          {keyUp(37), "--D 1"},
          {button(0, 1, false), "-R- 0"},
          {update(), "--- 0"},
          {button(0, 1, true), "P-D 1"},
          {update(), "--D 1"},
          {button(0, 1, false), "-R- 0"}});
}

TEST_F(Controls, CodesOutsideTheTableAreIgnored) {
    // The key table has 7001 entries, codes 0 to 7000, so 7000 is the last that works and 7001 and
    // -1 fall outside. Those two neither press the control nor reach the any-key listeners, and
    // the table must not grow to fit them.
    Input::define("far", {7000, 7001, -1});
    e.whenAnyKeyPressedListeners.push(logger(log, "any"));
    e.whenAnyKeyReleasedListeners.push(logger(log, "anyUp"));
    down(7001);
    down(-1);
    up(7001);
    EXPECT_EQ(flags("far"), "--- 0");
    EXPECT_EQ(log, Log{});
    down(7000);
    EXPECT_EQ(flags("far"), "P-D 1");
    up(7000);
    EXPECT_EQ(log, (Log{"any 7000", "anyUp 7000"}));
    EXPECT_EQ(Input::state().key.size(), 7001u);
}

TEST_F(Controls, AutoRepeatsReachTheAnyKeyListenersEachTime) {
    Input::define("up", {38});
    e.whenAnyKeyPressedListeners.push(logger(log, "any"));
    down(38);
    // The update clears the first press, so pressed() being false below shows that the repeats
    // raised no new one, though the listeners heard all three.
    Input::update();
    down(38);
    down(38);
    EXPECT_EQ(log, (Log{"any 38", "any 38", "any 38"}));
    EXPECT_FALSE(Input::pressed("up"));
    down(90);
    EXPECT_EQ(log.back(), "any 90") << "unbound keys too";
}

TEST_F(Controls, MappingAHeldKeyMovesTheControl) {
    Input::define("a", {65});
    Input::define("b", {});
    Input::define("c", {67});
    down(65);
    // Taking the held key off the first control releases it, and the second is pressed at once
    // because the key is already down; no new key event is needed.
    Input::mapKey(65, "b");
    EXPECT_EQ(flags("a"), "PR- 0") << "pressed and released in one step: the flags show both";
    EXPECT_FALSE(Input::check("a"));
    EXPECT_EQ(flags("b"), "P-D 1");
    EXPECT_EQ(*Input::getKeys("a"), std::vector<int>{});
    EXPECT_EQ(Input::controlOfKey(65), Input::getControl("b"));

    // Another binding still holds the first control.
    Input::define("a", {66});
    Input::mapJoystickButton("0, 0", "a");
    Input::onJoyButtonDown(0, 0);
    // 65 is still down and passes from "b" to "a", which the joystick button holds too. When the
    // key moves on to "c", "a" therefore stays down while "c" shows a fresh press.
    Input::mapKey(65, "a");
    Input::update();
    Input::mapKey(65, "c");
    EXPECT_TRUE(Input::check("a"));
    EXPECT_EQ(flags("c"), "P-D 1");
}

TEST_F(Controls, MappingToAnUndefinedControlChangesNothing) {
    testsupport::TraceRecorder trace;
    Input::define("a", {65});
    // The unknown target has to be noticed before the old binding is touched; otherwise 65 would
    // be lost to "a".
    Input::mapKey(65, "nobody");
    Input::mapJoystickButton("0, 2", "nobody");
    EXPECT_EQ(Input::controlOfKey(65), Input::getControl("a"));
    EXPECT_EQ(*Input::getKeys("a"), std::vector<int>{65});
    EXPECT_EQ(Input::controlOfJoystickInput("0, 2"), nullptr);
    EXPECT_EQ(Input::getControl("nobody"), nullptr);
    EXPECT_EQ(trace.lines.size(), 2u);
    Input::unmapControl("nobody");
    Input::unmapKeyboardFromControl("nobody");
    Input::unmapJoystickFromControl("nobody");
    EXPECT_EQ(Input::getControl("nobody"), nullptr);
}

TEST_F(Controls, DefiningAgainDropsJoystickBindingsAndReleases) {
    Input::define("jump", {32});
    Input::mapJoystickButton("0, 3", "jump");
    Input::onJoyButtonDown(0, 3);
    EXPECT_TRUE(Input::check("jump"));
    // Defining replaces the key list and drops the joystick inputs, so the held button no longer
    // counts and the control is released. P is still there because no update has run since the
    // press.
    Input::define("jump", {90});
    EXPECT_EQ(flags("jump"), "PR- 0");
    EXPECT_TRUE(Input::getControl("jump")->buttons.empty());
    EXPECT_EQ(Input::controlOfJoystickInput("0, 3"), nullptr);
    EXPECT_EQ(Input::controlOfKey(32), nullptr);
    EXPECT_EQ(*Input::getKeys("jump"), std::vector<int>{90});
}

TEST_F(Controls, UnmappingKeys) {
    Input::define("a", {65, 66});
    Input::mapJoystickButton("0, 0", "a");
    down(65);
    Input::onJoyButtonDown(0, 0);
    Input::unmapKeyboardFromControl("a");
    EXPECT_TRUE(Input::check("a")) << "the button still holds it";
    EXPECT_EQ(Input::controlOfKey(66), nullptr);
    // There is no button-up here: removing the last binding that holds a control releases it just
    // as letting go would.
    Input::unmapJoystickButton("0, 0");
    EXPECT_FALSE(Input::check("a"));
    Input::define("b", {70});
    down(70);
    Input::unmapKey(70);
    EXPECT_FALSE(Input::check("b"));
    EXPECT_EQ(Input::controlOfKey(70), nullptr);
}

// Keys and joystick inputs are unbound by one road: taking off one kind, input by input or all of
// a control's, leaves the other kind holding the control and both maps as they should be.
TEST_F(Controls, UnbindingOneKindLeavesTheOtherHolding) {
    struct Case {
        const char* what;
        std::function<void()> unbind;
        bool keysGone;  // else the joystick inputs are gone
    };
    const std::vector<Case> cases = {
        {"unmapKeyboardFromControl", [] { Input::unmapKeyboardFromControl("a"); }, true},
        {"unmapKey", [] { Input::unmapKey(65); }, true},
        {"unmapJoystickFromControl", [] { Input::unmapJoystickFromControl("a"); }, false},
        {"unmapJoystickButton", [] { Input::unmapJoystickButton("0, 0"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Defining the control afresh drops the bindings of the case before, and the update at the
        // end clears its flags, so the cases do not affect one another.
        Input::define("a", {65});
        Input::mapJoystickButton("0, 0", "a");
        down(65);
        Input::onJoyButtonDown(0, 0);
        c.unbind();
        const ControlPtr a = Input::getControl("a");
        EXPECT_TRUE(Input::check("a")) << "the other kind still holds it";
        EXPECT_EQ(a->keys.empty(), c.keysGone);
        EXPECT_EQ(a->buttons.empty(), !c.keysGone);
        EXPECT_EQ(Input::controlOfKey(65), c.keysGone ? nullptr : a);
        EXPECT_EQ(Input::controlOfJoystickInput("0, 0"), c.keysGone ? a : nullptr);
        // Letting go of the unbound input changes nothing; of the bound one, releases.
        if (c.keysGone) {
            up(65);
            EXPECT_TRUE(Input::check("a"));
            Input::onJoyButtonUp(0, 0);
        } else {
            Input::onJoyButtonUp(0, 0);
            EXPECT_TRUE(Input::check("a"));
            up(65);
        }
        EXPECT_FALSE(Input::check("a"));
        Input::update();
    }
}

TEST_F(Controls, QueriesOnUndefinedNames) {
    EXPECT_FALSE(Input::check("ghost"));
    EXPECT_FALSE(Input::pressed("ghost"));
    EXPECT_FALSE(Input::released("ghost"));
    EXPECT_EQ(Input::getButtonPressure("ghost"), 0.0);
    EXPECT_EQ(Input::getKeys("ghost"), nullptr);
    Input::simulateKeyPress("ghost");
    Input::simulateKeyRelease("ghost");
    EXPECT_EQ(Input::getControl("ghost"), nullptr);
}

TEST_F(Controls, KeyStateListenersBeforeAndAfterThePoll) {
    Input::define("fire", {70});
    listenKeyState("fire");
    Input::simulateKeyPress("fire");
    EXPECT_EQ(log, Log{}) << "before the poll the poll reports it";
    Input::update();
    // Releases the control first, so that the press after the poll is a change again. Of the two
    // presses that follow, the second changes nothing and is not logged.
    Input::simulateKeyRelease("fire");
    e.keyPollOccurred = true;
    Input::simulateKeyPress("fire");
    Input::simulateKeyPress("fire");
    Input::simulateKeyRelease("fire");
    EXPECT_EQ(log, (Log{"fire true false", "fire false true"})) << "after the poll at once, once per change";
    down(70);
    up(70);
    EXPECT_EQ(log.size(), 4u) << "keys take the same road";
}

TEST_F(Controls, AListenerThatRemovesItselfSkipsNoOther) {
    Input::define("fire", {70});
    auto list = Dynamic::array();
    e.whenKeyPressedListeners.set("fire", list);
    list.push(Dynamic::function([&](DynamicArray& args) {
        log.push_back("first");
        // The last argument is the listener list itself, and the first listener erases its own
        // entry in mid-call. Walking the live list by index would then skip the second, which has
        // moved from index 1 to 0 while the walk goes on to 1.
        args.back().getArray()->erase(args.back().getArray()->begin());
        return Dynamic();
    }));
    list.push(logger(log, "second"));
    e.keyPollOccurred = true;
    down(70);
    EXPECT_EQ(log, (Log{"first", "second true false"}));
}

TEST_F(Controls, SimulatedPressesAreUndoneByTheBindings) {
    Input::define("a", {65});
    Input::simulateKeyPress("a");
    EXPECT_EQ(flags("a"), "P-D 1");
    // The simulated press has no binding behind it. The key's release works the state out again
    // from the bindings, finds none held and lets the control go, simulated press included.
    down(65);
    up(65);
    EXPECT_FALSE(Input::check("a")) << "recomputed from the keys, which hold nothing";
}

TEST_F(Controls, ConfigurationLoad) {
    testsupport::TraceRecorder trace;
    configure({{"up", ordered_json::array({"UP", "W"})},
               {"odd", ordered_json::array({"NOPE", 5, "SPACE"})},
               {"none", ordered_json("UP")}});
    Input::loadInputConfig();
    EXPECT_EQ(*Input::getKeys("up"), (std::vector<int>{38, 87}));
    EXPECT_EQ(*Input::getKeys("odd"), (std::vector<int>{0, 0, 32})) << "unknown names and the text \"5\" bind 0";
    EXPECT_EQ(*Input::getKeys("none"), std::vector<int>{});
    EXPECT_EQ(Input::controlOfKey(38), Input::getControl("up"));
    int mentions = 0;
    for (const auto& line : trace.lines) mentions += line.find("config/game-config.json") != std::string::npos;
    EXPECT_EQ(mentions, 4) << "NOPE, 5 (twice: not text, then unknown) and the non-array";
    configure({});
    Input::loadInputConfig();
    // The empty load takes off what the last one bound, and this control had 0 twice, from NOPE
    // and from 5, so both entries have to go.
    EXPECT_EQ(*Input::getKeys("odd"), std::vector<int>{}) << "a code bound twice comes off twice";
    EXPECT_EQ(*Input::getKeys("up"), std::vector<int>{});
    EXPECT_EQ(Input::controlOfKey(0), nullptr);
}

// Characters typed without a key of their own come as key code 0, which is also what an unknown
// key name binds: they reach the any-key listeners but press no control.
TEST_F(Controls, KeyCodeZeroPressesNoControl) {
    configure({{"fire", ordered_json::array({"NOPE", "SPACE"})}});
    Input::loadInputConfig();
    ASSERT_EQ(*Input::getKeys("fire"), (std::vector<int>{0, 32}));
    e.whenAnyKeyPressedListeners.push(logger(log, "any"));
    e.whenAnyKeyReleasedListeners.push(logger(log, "anyUp"));
    // 0 is among this control's codes, yet its key events leave the flags alone; 32 on the same
    // control still presses it.
    play(*this, "fire", {{keyDown(0), "--- 0"}, {keyUp(0), "--- 0"}, {keyDown(0), "--- 0"}, {keyDown(32), "P-D 1"}});
    EXPECT_EQ(log, (Log{"any 0", "anyUp 0", "any 0", "any 32"}));
}

TEST_F(Controls, TheInternalControlsTakeShiftAndControl) {
    configure({{"run", ordered_json::array({"SHIFT", "R"})}, {"menu", ordered_json::array({"CONTROL"})}});
    Input::loadInputConfig();
    // A code belongs to one control, so this takes 16 from "run", which keeps 82, and the next
    // line takes 17 from "menu". Both have to come after the load, which would otherwise find the
    // codes already taken.
    Input::define(Engine::state().INTERNAL_SHIFT, {16});
    Input::define(Engine::state().INTERNAL_CTRL, {17});
    EXPECT_EQ(*Input::getKeys("run"), std::vector<int>{82});
    EXPECT_EQ(*Input::getKeys("menu"), std::vector<int>{});
    down(16);
    EXPECT_TRUE(Input::check("iSHIFT"));
    EXPECT_FALSE(Input::check("run"));
}

// A live "keys" change: the earlier load's codes come off, the controls stay the same objects.
TEST_F(Controls, LiveReloadOfTheKeys) {
    configure({{"up", ordered_json::array({"UP", "W"})}, {"run", ordered_json::array({"SHIFT"})},
               {"fire", ordered_json::array({"F"})}});
    Input::loadInputConfig();
    Engine::state().started = true;
    Input::define(Engine::state().INTERNAL_SHIFT, {16});
    Input::define(Engine::state().INTERNAL_CTRL, {17});
    const ControlPtr upControl = Input::getControl("up");
    Input::mapJoystickButton("0, 1", "up");
    down(87);  // W holds "up"
    down(70);
    // Clears the P of the presses above, so that the flags after the reload show the release
    // alone.
    Input::update();

    // W goes from "up", "fire" goes altogether, and "run" asks for SHIFT again, whose code 16 the
    // internal control now holds and keeps.
    configure({{"up", ordered_json::array({"UP"})}, {"run", ordered_json::array({"SHIFT", "R"})}});
    Input::loadInputConfig();
    EXPECT_EQ(Input::getControl("up"), upControl) << "the same control object";
    EXPECT_EQ(flags("up"), "-R- 0") << "held by a key the new configuration dropped: released";
    EXPECT_EQ(Input::controlOfKey(87), nullptr);
    EXPECT_FALSE(Input::check("fire")) << "fire's key was the last load's";
    EXPECT_EQ(Input::controlOfKey(70), nullptr);
    // 87 has been down since before the reload; letting it go first makes the next press a new one
    // instead of a repeat.
    up(87);
    down(87);
    EXPECT_FALSE(Input::check("up")) << "a dropped code presses nothing";
    Input::onJoyButtonDown(0, 1);
    EXPECT_TRUE(Input::check("up")) << "the joystick binding survives";
    EXPECT_EQ(Input::controlOfKey(16), Input::getControl("iSHIFT")) << "the internal control keeps 16";
    EXPECT_EQ(*Input::getKeys("run"), std::vector<int>{82});
    EXPECT_EQ(*Input::getKeys("iSHIFT"), std::vector<int>{16});
}

TEST_F(Controls, ByNameWithNullsAndMissingArguments) {
    testsupport::TempDir dir{"orvint-input"};
    // The loop below calls Input's static functions one after another, so shared objects are
    // pointed at a temporary directory first.
    platform::storage::SharedObject::setDirectory(dir.path);
    platform::storage::SharedObject::resetStatics();
    const auto* info = platform::core::ClassRegistry::find("com.quorbel.Input");
    ASSERT_NE(info, nullptr);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<DynamicArray> argLists = {
        {},
        {Dynamic(), Dynamic(), Dynamic(), Dynamic()},
        {Dynamic(nan), Dynamic(nan), Dynamic(nan), Dynamic(nan)},
        {Dynamic(-1e300), Dynamic(1e300), Dynamic(1e300), Dynamic(true)},
        {Dynamic(std::make_shared<Input::TouchPoint>(platform::events::TouchEvent("touchBegin"))), Dynamic::map(),
         Dynamic::array(), Dynamic::function([](DynamicArray&) { return Dynamic(); })},
    };
    for (const auto& name : info->staticNames()) {
        const Dynamic value = info->getStatic(name);
        if (!value.isFunction()) continue;
        for (auto args : argLists) {
            // A ScriptError that carries text is an accepted answer to bad arguments; an exception
            // of another type is not caught here and fails the test.
            try {
                info->callStatic(name, args);
            } catch (const platform::core::ScriptError& error) {
                EXPECT_TRUE(error.isText()) << name;
            }
        }
    }
    EXPECT_TRUE(info->getStatic("mouseWheel").isBool());
    EXPECT_EQ(info->getStatic("_swipeDirection").asInt(), -1);
    Input::define("a", {65});
    EXPECT_EQ(info->getStatic("_controlMap").get("a").getObjectAs<com::quorbel::Control>(), Input::getControl("a"));
    DynamicArray a{Dynamic("a")};
    EXPECT_EQ(info->callStatic("getKeys", a).get(std::size_t{0}).asInt(), 65);
    platform::storage::SharedObject::resetStatics();
    platform::storage::SharedObject::setDirectory({});
}

}  // namespace

namespace {

// Builds a key event as SDL would deliver it. The state follows the type, so the type should be
// SDL_KEYDOWN or SDL_KEYUP, and a repeat other than 0 marks an auto-repeat.
SDL_Event sdlKey(Uint32 type, SDL_Keycode sym, SDL_Scancode sc, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = sc;
    return e;
}

// The platform's own key events: a key its table lacks arrives as 7001 + scancode and is ignored.
TEST_F(Controls, KeysThroughThePlatformsTranslator) {
    platform::input::InputTranslator translator;
    translator.setTarget(stage.get());
    Input::define("up", {38});
    e.whenAnyKeyPressedListeners.push(logger(log, "any"));
    // A press, its auto-repeat and a key the table lacks. The first two reach the listeners as 38;
    // the third arrives beyond code 7000, so it adds nothing to the log.
    for (const SDL_Event& event : {sdlKey(SDL_KEYDOWN, SDLK_UP, SDL_SCANCODE_UP),
                                   sdlKey(SDL_KEYDOWN, SDLK_UP, SDL_SCANCODE_UP, 1),
                                   sdlKey(SDL_KEYDOWN, SDLK_AUDIOPLAY, SDL_SCANCODE_AUDIOPLAY)}) {
        translator.handle(event);
    }
    translator.flush();
    EXPECT_EQ(flags("up"), "P-D 1");
    EXPECT_EQ(log, (Log{"any 38", "any 38"}));
    translator.handle(sdlKey(SDL_KEYUP, SDLK_UP, SDL_SCANCODE_UP));
    EXPECT_EQ(flags("up"), "PR- 0");
}

}  // namespace
