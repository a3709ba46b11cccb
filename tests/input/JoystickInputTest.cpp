/*
 * Exercises joystick input by three routes: handlers called directly, configurations saved to and
 * loaded from a shared-object store, and an SDL virtual device whose events arrive through the
 * application's pump. Outcomes are read from the log filled by the engine's any-gamepad listeners,
 * from a control's flags and from Input::state(). That state is static, so tests depend on the
 * order of define, map and press, and on resets where earlier state would leak in. The store tests
 * also drop SharedObject's statics, so that a load has to read the disk.
 */
#include "InputTestSupport.h"

#include "com/quorbel/utils/Utils.h"
#include "platform/app/Application.h"
#include "platform/events/JoystickEvent.h"
#include "platform/storage/SharedObject.h"
#include "../support/TempDir.h"
#include "../support/TraceRecorder.h"

#include <SDL.h>

using namespace input_test;
using com::quorbel::utils::Utils;
using platform::app::Application;
using platform::events::JoystickEvent;
using platform::storage::SharedObject;

namespace {

// Handlers called directly, with the engine's any-gamepad listeners logging.
struct Joy : InputFixture {
    // These lists hear gamepad input whether or not it is mapped to a control. A log line is the
    // logger's name and the identifier, as in "pressed 0, +axis 1".
    Joy() {
        e.whenAnyGamepadPressedListeners.push(logger(log, "pressed"));
        e.whenAnyGamepadReleasedListeners.push(logger(log, "released"));
    }
};

TEST_F(Joy, TheAxisThreshold) {
    Input::define("right", {});
    Input::mapJoystickButton("0, +axis 1", "right");
    // The default sensitivity is 0.12 and the comparison is strict: a value equal to it, on either
    // side, still counts as centred.
    for (double v : {0.12, -0.12}) {
        Input::onJoyAxisMove(0, 1, v);
        EXPECT_EQ(log, Log{}) << v << " is within the threshold";
    }
    Input::onJoyAxisMove(0, 1, 0.13);
    EXPECT_EQ(log, Log{"pressed 0, +axis 1"});
    EXPECT_EQ(flags("right"), "P-D 0.13");
    // The pressure follows the axis while the press itself is not repeated.
    Input::onJoyAxisMove(0, 1, 0.5);
    EXPECT_EQ(flags("right"), "P-D 0.5");
    EXPECT_EQ(log.size(), 1u) << "a move on the same side calls no listener";
    // No step runs between the push and the return to centre, so the pressed flag is still up
    // beside the released one.
    Input::onJoyAxisMove(0, 1, 0.0);
    EXPECT_EQ(flags("right"), "PR- 0");
}

// The two sides of an axis are separate inputs. Going from 0.5 to -0.5 without an event at the
// centre must release "+axis 0" before "-axis 0" is pressed, or the positive side would stay held.
TEST_F(Joy, AnAxisJumpingAcrossReleasesThenPresses) {
    Input::onJoyAxisMove(0, 0, 0.5);
    Input::onJoyAxisMove(0, 0, -0.5);
    EXPECT_EQ(log, (Log{"pressed 0, +axis 0", "released 0, +axis 0", "pressed 0, -axis 0"}));
}

TEST_F(Joy, AHatMovingDiagonally) {
    Input::onJoyHatMove(0, 0, JoystickEvent::HAT_LEFT | JoystickEvent::HAT_UP);
    log.clear();
    // Both directions flip in one event. The horizontal pair is handled before the vertical one,
    // and within a pair the release comes first.
    Input::onJoyHatMove(0, 0, JoystickEvent::HAT_RIGHT | JoystickEvent::HAT_DOWN);
    EXPECT_EQ(log, (Log{"released 0, left hat", "pressed 0, right hat", "released 0, up hat", "pressed 0, down hat"}));
}

TEST_F(Joy, AnUnboundButtonReachesOnlyTheListeners) {
    Input::define("fire", {70});
    Input::onJoyButtonDown(2, 5);
    EXPECT_EQ(log, Log{"pressed 2, 5"});
    EXPECT_EQ(flags("fire"), "--- 0");
    // Button 5 on an unknown device grows its list to hold indices 0 to 5, hence six entries.
    EXPECT_EQ(Input::state().joyButtonState[2].size(), 6u) << "a device never connected gets its state";
    Input::onJoyButtonUp(2, 5);
    EXPECT_EQ(log.back(), "released 2, 5");
}

TEST_F(Joy, MappingAHeldInputMovesTheControl) {
    Input::define("a", {});
    Input::define("b", {});
    Input::mapJoystickButton("0, 1", "a");
    Input::onJoyButtonDown(0, 1);
    // An input drives one control at a time. Mapping it again while the button is down recomputes
    // both controls: "a" lets go and "b" counts as pressed at once, with no new button event.
    Input::mapJoystickButton("0, 1", "b");
    EXPECT_FALSE(Input::check("a"));
    EXPECT_EQ(flags("b"), "P-D 1");
    EXPECT_EQ(Input::controlOfJoystickInput("0, 1"), Input::getControl("b"));
    // The old control's own button list must lose the entry too, so that it agrees with the
    // identifier lookup checked above.
    EXPECT_TRUE(Input::getControl("a")->buttons.empty());
}

// Each kind held by its state; a hat identifier without a known word names no push.
TEST_F(Joy, ControlsRecomputedFromEveryKind) {
    const struct {
        const char* id;
        std::function<void()> hold;
        const char* flags;
    } cases[] = {
        {"0, 2", [] { Input::onJoyButtonDown(0, 2); }, "P-D 1"},
        {"0, -axis 3", [] { Input::onJoyAxisMove(0, 3, -0.75); }, "P-D 0.75"},
        {"0, down hat", [] { Input::onJoyHatMove(0, 0, JoystickEvent::HAT_DOWN); }, "P-D 1"},
        {"0, sideways hat", [] { Input::onJoyHatMove(0, 0, JoystickEvent::HAT_CENTERED); }, "--- 0"},
    };
    for (const auto& c : cases) {
        // Without the reset, an axis or button held by the previous case would still be in the
        // shared state.
        Input::resetStatics();
        Input::define("c", {});
        // The input is held before it is mapped, so the flags can come only from mapJoystickButton
        // reading the stored device state. For the axis, -0.75 gives a pressure of 0.75, its
        // absolute value.
        c.hold();
        Input::mapJoystickButton(c.id, "c");
        EXPECT_EQ(flags("c"), c.flags) << c.id;
    }
}

TEST_F(Joy, ByNameHugeIndicesAreRefused) {
    testsupport::TraceRecorder trace;
    // An index of 1 << 30 would need a list of over a thousand million entries. The call is turned
    // down before any growth and traces one line, so two calls give two lines and the button list
    // stays empty.
    Input::onJoyButtonDown(0, 1 << 30);
    Input::onJoyAxisMove(0, 1 << 30, 1);
    EXPECT_EQ(trace.lines.size(), 2u);
    EXPECT_TRUE(Input::state().joyButtonState[0].empty());
}

// Points the shared-object stores at a temporary directory and defines the two controls that the
// saved maps refer to by name.
struct SavedMaps : Joy {
    testsupport::TempDir dir{"orvint-joystick"};
    testsupport::TraceRecorder trace;
    SavedMaps() {
        SharedObject::setDirectory(dir.path);
        SharedObject::resetStatics();
        Input::define("jump", {32});
        Input::define("fire", {70});
    }
    // The body runs before `dir` is destroyed, so the stores are dropped and the directory setting
    // is undone first.
    ~SavedMaps() override {
        SharedObject::resetStatics();
        SharedObject::setDirectory({});
    }
    // A store as a user might have edited it, read from the disk by the next load.
    void write(const std::string& name, const Dynamic& map) {
        // The "_jc-" prefix matches the store name that loadJoystickConfig builds from the plain
        // name.
        Utils::saveMap(map, "_jc-" + name, nullptr);
        SharedObject::resetStatics();
    }
};

TEST_F(SavedMaps, SavedAndLoadedAgain) {
    Input::mapJoystickButton("0, 1", "jump");
    Input::mapJoystickButton("0, +axis 0", "fire");
    Input::setJoySensitivity(0.25);
    Input::saveJoystickConfig("pad");
    SharedObject::resetStatics();
    // Clearing first means that whatever is found after the load came from the store. It also puts
    // the sensitivity back to 0.12.
    Input::clearJoystickConfig();
    EXPECT_EQ(Input::state().joySensitivity, 0.12);
    Input::loadJoystickConfig("pad");
    EXPECT_EQ(Input::controlOfJoystickInput("0, 1"), Input::getControl("jump"));
    EXPECT_EQ(Input::controlOfJoystickInput("0, +axis 0"), Input::getControl("fire"));
    // The vectors compare shared pointers, which works because fromID returns the same object for
    // the same text.
    EXPECT_EQ(Input::getControl("jump")->buttons, std::vector{com::quorbel::JoystickButton::fromID("0, 1")});
    EXPECT_EQ(Input::state().joySensitivity, 0.25);

    // Loading a name that was never saved does not keep the current configuration: mappings,
    // button lists and sensitivity all return to their defaults.
    Input::loadJoystickConfig("never");
    EXPECT_TRUE(Input::state().joyControlMap.empty());
    EXPECT_TRUE(Input::getControl("jump")->buttons.empty());
    EXPECT_EQ(Input::state().joySensitivity, 0.12);
}

TEST_F(SavedMaps, BadEntriesAreSkipped) {
    const struct {
        const char* name;
        Dynamic sensitivity;  // null: absent
        double expected;
    } thresholds[] = {
        {"absent", Dynamic(), 0.12},   {"text", Dynamic("0.3"), 0.12}, {"one", Dynamic(1.0), 0.12},
        {"negative", Dynamic(-0.1), 0.12}, {"zero", Dynamic(0.0), 0.0}, {"fine", Dynamic(0.4), 0.4},
    };
    // A sensitivity is taken if it is a number from 0 up to but not including 1. Thus 0.0 and 0.4
    // are kept, while 1.0, -0.1, a text and an absent value leave 0.12.
    for (const auto& t : thresholds) {
        auto map = Dynamic::map();
        // Two of the four entries survive: "nobody" is not a defined control and 7 is not a text.
        // A bad entry costs itself, not the whole map.
        map.set("_joyControlMap", Dynamic::map({{"0, 1", Dynamic("jump")},
                                                 {"0, 2", Dynamic("nobody")},
                                                 {"0, 3", Dynamic(7)},
                                                 {"0, 4", Dynamic("fire")}}));
        if (!t.sensitivity.isNull()) map.set("_joySensitivity", t.sensitivity);
        write(t.name, map);
        Input::loadJoystickConfig(t.name);
        EXPECT_EQ(Input::state().joySensitivity, t.expected) << t.name;
        EXPECT_EQ(Input::state().joyControlMap.size(), 2u) << t.name;
        EXPECT_EQ(Input::controlOfJoystickInput("0, 4"), Input::getControl("fire")) << t.name;
    }
    bool named = false;
    for (const auto& line : trace.lines) named = named || line.find("\"_jc-absent\"") != std::string::npos;
    EXPECT_TRUE(named) << "the store is named";
}

TEST_F(SavedMaps, ARefusedStoreNameLoadsNothing) {
    Input::mapJoystickButton("0, 1", "jump");
    // The name would lead out of the store directory. It is refused with a trace, and the mapping
    // made just before is cleared all the same.
    Input::loadJoystickConfig("../../etc");
    EXPECT_TRUE(Input::state().joyControlMap.empty());
    EXPECT_FALSE(trace.lines.empty());
}

TEST_F(SavedMaps, ClearingReleasesWhatOnlyAJoystickHeld) {
    Input::mapJoystickButton("0, 1", "jump");
    Input::onJoyButtonDown(0, 1);
    down(70);
    Input::mapJoystickButton("0, 2", "fire");
    Input::onJoyButtonDown(0, 2);
    // Clearing recomputes the controls from what still holds them. "jump" had a joystick button
    // alone, while "fire" also has key 70 down.
    Input::clearJoystickConfig();
    EXPECT_FALSE(Input::check("jump"));
    EXPECT_TRUE(Input::check("fire")) << "its key still holds it";
}

// A virtual device through the application's event pump.
struct VirtualPad : ::testing::Test {
    std::unique_ptr<Application> app = std::make_unique<Application>(true);
    testsupport::BareEngine bare;
    Engine& e = *bare.engine;
    std::shared_ptr<platform::display::Stage> stage = std::make_shared<platform::display::Stage>(8, 8);
    SDL_Joystick* handle = nullptr;
    Log log;

    // Input is not enabled here, so that a test can choose whether the device arrives before or
    // after Input::enable().
    VirtualPad() {
        Engine::state().stage = stage.get();
        e.whenAnyGamepadPressedListeners.push(logger(log, "pressed"));
        e.whenAnyGamepadReleasedListeners.push(logger(log, "released"));
    }
    // The handle is closed and the device detached before the application goes, so no SDL joystick
    // call is made after its end.
    ~VirtualPad() override {
        if (handle) SDL_JoystickClose(handle);
        detachAll();
        app.reset();
    }
    void attach() {
        // The device has two axes, four buttons and one hat.
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 4, 1);
        ASSERT_GE(index, 0) << SDL_GetError();
        handle = SDL_JoystickOpen(index);
        app->pumpEvents();
    }
    void detachAll() {
        // Detaching a device renumbers those after it, so the loop runs from the last index down.
        // Real joysticks are left alone.
        for (int i = SDL_NumJoysticks() - 1; i >= 0; --i) {
            if (SDL_JoystickIsVirtual(i)) SDL_JoystickDetachVirtual(i);
        }
    }
    void press(int button, bool down) {
        // Setting the value sends nothing by itself; the pump is what updates the device and
        // delivers the event.
        SDL_JoystickSetVirtualButton(handle, button, down ? SDL_PRESSED : SDL_RELEASED);
        app->pumpEvents();
    }
};

TEST_F(VirtualPad, ConnectedBeforeAndAfterEnable) {
    testsupport::TraceRecorder trace;
    attach();
    Input::enable();
    // The pump in attach() ran before Input was listening, so enable() itself has to pick up
    // devices already present. The size of 2 is the device's axis count.
    ASSERT_EQ(Input::state().joyAxisState[0].size(), 2u) << "taken as newly connected";
    Input::define("jump", {});
    Input::mapJoystickButton("0, 1", "jump");
    press(1, true);
    EXPECT_TRUE(Input::check("jump"));
    EXPECT_EQ(log, Log{"pressed 0, 1"});
    SDL_JoystickSetVirtualAxis(handle, 0, 32767);
    SDL_JoystickSetVirtualHat(handle, 0, SDL_HAT_UP);
    app->pumpEvents();
    EXPECT_EQ(log, (Log{"pressed 0, 1", "pressed 0, +axis 0", "pressed 0, up hat"}));
    EXPECT_TRUE(trace.lines.size() >= 1 && trace.lines[0].rfind("Connected Joystick: ", 0) == 0);
}

TEST_F(VirtualPad, DisconnectingReleasesWhatItHeld) {
    testsupport::TraceRecorder trace;
    Input::enable();
    attach();
    Input::define("jump", {});
    Input::mapJoystickButton("0, 1", "jump");
    press(1, true);
    ASSERT_TRUE(Input::check("jump"));
    // The device goes away with its button still down and no button-up from the test. Input has to
    // make the release itself, or "jump" would stay held. The handle is nulled so that the
    // destructor does not close it twice.
    SDL_JoystickClose(handle);
    handle = nullptr;
    detachAll();
    app->pumpEvents();
    EXPECT_FALSE(Input::check("jump"));
    EXPECT_EQ(log, (Log{"pressed 0, 1", "released 0, 1"}));
    EXPECT_EQ(trace.lines.back().rfind("Disconnected Joystick: ", 0), 0u);
}

TEST_F(VirtualPad, AfterAReloadOnePressIsHeardOnce) {
    attach();
    Input::enable();
    // The reset must take the joystick listeners off as well; otherwise the second enable() would
    // add another set and one press would be logged twice.
    Input::resetStatics();
    Input::enable();
    press(2, true);
    EXPECT_EQ(log, Log{"pressed 0, 2"});
}

}  // namespace
