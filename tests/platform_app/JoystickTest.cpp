/*
 * Checks the path of joystick input from SDL to listeners: scaling of raw values, connecting and
 * unplugging, pad numbers, gamepad mappings and mapping files. The device tests share a fixture
 * that attaches virtual joysticks, and its recording listeners turn each event into a line of text
 * in one log. A test changes the state of a virtual device, calls pumpEvents on the application so
 * that the change is delivered, and then compares the log or asks the joystick manager. State set
 * without a pump after it has not been delivered yet, so the order of change, pump and check
 * matters.
 */
#include "platform/app/Application.h"
#include "platform/events/JoystickEvent.h"
#include "platform/input/Joystick.h"
#include "platform/input/Joysticks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace platform::events;
using platform::app::Application;
using platform::input::Joystick;
using platform::input::Joysticks;

namespace {

// Both signs are divided by 32767, so -32768 would come out just below -1 and has to be clamped;
// it therefore gives the same -1.0 as -32767. The midpoint 16384 gives 16384 / 32767, slightly
// more than a half. Triggers run from 0 to 1, and a negative raw value such as -5 becomes 0.
TEST(Joystick, AxesAreNormalisedToMinusOneToOne) {
    const struct {
        Sint16 raw;
        double value;
    } cases[] = {{0, 0.0}, {32767, 1.0}, {-32768, -1.0}, {-32767, -1.0}, {16384, 16384.0 / 32767}, {-1, -1.0 / 32767}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(Joystick::normaliseAxis(c.raw), c.value) << c.raw;
    EXPECT_DOUBLE_EQ(Joystick::normaliseTrigger(0), 0.0);
    EXPECT_DOUBLE_EQ(Joystick::normaliseTrigger(32767), 1.0);
    EXPECT_DOUBLE_EQ(Joystick::normaliseTrigger(-5), 0.0);
}

// Virtual devices stand in for real pads: SDL feeds their state through its normal event road.
struct JoystickDevices : ::testing::Test {
    std::unique_ptr<Application> app;
    std::vector<int> attached;  // device indices of virtual joysticks still attached
    // Handles opened by the tests and closed in TearDown. A test that closes one itself must also
    // take it out of here, or it would be closed twice.
    std::vector<SDL_Joystick*> handles;
    // One line for each recorded event, in order of arrival.
    std::vector<std::string> log;
    // Holds the listeners made by record() until the fixture is destroyed.
    std::vector<Listener> keep;

    void SetUp() override { app = std::make_unique<Application>(true); }
    void TearDown() override {
        for (SDL_Joystick* h : handles) SDL_JoystickClose(h);
        // Counts down because detaching a device moves the later ones to lower indices. With
        // devices 0 and 1, detaching 0 first would turn 1 into 0, and the loop would then miss it.
        // Real pads on the machine are left alone.
        for (int i = SDL_NumJoysticks() - 1; i >= 0; --i) {
            if (SDL_JoystickIsVirtual(i)) SDL_JoystickDetachVirtual(i);
        }
        // Goes last, so the SDL calls above still run while the application exists.
        app.reset();
    }
    // Attaches a virtual device and opens it at once, because the calls that set its state need an
    // open handle. The index check is an EXPECT and not an ASSERT, since a fatal assertion cannot
    // be used in a function that returns a value. The handle stays owned by the fixture.
    SDL_Joystick* attach(int axes, int buttons, int hats) {
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, axes, buttons, hats);
        EXPECT_GE(index, 0) << SDL_GetError();
        SDL_Joystick* h = SDL_JoystickOpen(index);
        handles.push_back(h);
        return h;
    }
    // Adds one logging listener per type to the given dispatcher, which may be the manager or a
    // single joystick. The listener casts without a check, so the types must be ones that are
    // dispatched as JoystickEvent.
    void record(EventDispatcher& d, std::initializer_list<const char*> types) {
        for (const char* t : types) {
            keep.push_back(makeListener([this](Event& e) {
                auto& j = static_cast<JoystickEvent&>(e);
                // SDL's virtual devices report resting axes now and then; the tests ignore them.
                if (j.type == JoystickEvent::AXIS_MOVE && j.value == 0) return;
                // The line holds type, device and index, and std::to_string adds six decimals to
                // an axis value: axis 1 of device 0 at full negative gives "axisMove #0 1
                // -1.000000".
                std::string s = j.type + " #" + std::to_string(j.device) + " " + std::to_string(j.index);
                if (j.type == JoystickEvent::AXIS_MOVE) s += " " + std::to_string(j.value);
                if (j.type == JoystickEvent::HAT_MOVE) {
                    // Directions are written in the fixed order L, R, U, D, so left and up
                    // together give "LU". A centred hat adds none of them and leaves the line
                    // ending in a space.
                    s += std::string(" ") + (j.hatLeft() ? "L" : "") + (j.hatRight() ? "R" : "") +
                         (j.hatUp() ? "U" : "") + (j.hatDown() ? "D" : "");
                }
                log.push_back(s);
            }));
            d.addEventListener(t, keep.back());
        }
    }
};

TEST_F(JoystickDevices, ConnectEventsAndDeviceData) {
    // The listeners go on before the devices are attached, since the pump delivers the connect
    // events.
    record(app->getJoysticks(), {JoystickEvent::CONNECT, JoystickEvent::DISCONNECT});
    attach(2, 3, 1);
    attach(4, 1, 0);
    app->pumpEvents();
    EXPECT_EQ(log, (std::vector<std::string>{"joystickConnect #0 0", "joystickConnect #1 0"}));
    const auto& connected = app->getJoysticks().getConnected();
    ASSERT_EQ(connected.size(), 2u);
    EXPECT_EQ(connected[0]->getId(), 0);
    EXPECT_EQ(connected[0]->getNumAxes(), 2);
    EXPECT_EQ(connected[0]->getNumButtons(), 3);
    EXPECT_EQ(connected[0]->getNumHats(), 1);
    EXPECT_FALSE(connected[0]->isGameController());
    EXPECT_FALSE(connected[0]->getName().empty());
    EXPECT_EQ(connected[1]->getNumAxes(), 4);
}

TEST_F(JoystickDevices, AlreadyConnectedDevicesAreEnumerated) {
    attach(2, 2, 0);
    app->pumpEvents();
    // A follower made later (input reset and enabled again) finds the device without an event.
    Joysticks later;
    ASSERT_EQ(later.getConnected().size(), 1u);
    EXPECT_EQ(later.getConnected()[0]->getNumAxes(), 2);
    record(later, {JoystickEvent::CONNECT});
    // An added event made by hand for device index 0, which the new manager already found when it
    // was built. It must not be announced a second time.
    SDL_Event added{};
    added.type = SDL_JOYDEVICEADDED;
    added.jdevice.which = 0;
    later.handle(added);
    // The message is evaluated only if the check fails, so log[0] is not read from an empty log.
    EXPECT_TRUE(log.empty()) << log[0];
}

TEST_F(JoystickDevices, AxisButtonHatAndDisconnect) {
    SDL_Joystick* h = attach(2, 3, 1);
    app->pumpEvents();
    Joystick* j = app->getJoysticks().find(0);
    ASSERT_NE(j, nullptr);
    // DISCONNECT is recorded on the joystick here and on the manager below, so one unplugging
    // should give two lines.
    record(*j, {JoystickEvent::AXIS_MOVE, JoystickEvent::BUTTON_DOWN, JoystickEvent::BUTTON_UP, JoystickEvent::HAT_MOVE,
                JoystickEvent::DISCONNECT});
    record(app->getJoysticks(), {JoystickEvent::DISCONNECT});

    SDL_JoystickSetVirtualAxis(h, 1, -32768);
    SDL_JoystickSetVirtualButton(h, 2, SDL_PRESSED);
    SDL_JoystickSetVirtualHat(h, 0, SDL_HAT_LEFTUP);
    app->pumpEvents();
    SDL_JoystickSetVirtualButton(h, 2, SDL_RELEASED);
    SDL_JoystickSetVirtualAxis(h, 1, 32767);
    SDL_JoystickSetVirtualHat(h, 0, SDL_HAT_CENTERED);
    app->pumpEvents();
    // Each pump gives three lines, and each group of three is sorted by itself. The comparison
    // therefore still shows that the events of the first pump came before those of the second.
    std::sort(log.begin(), log.begin() + 3);  // SDL orders one update's events its own way
    std::sort(log.begin() + 3, log.begin() + 6);
    EXPECT_EQ(log, (std::vector<std::string>{"axisMove #0 1 -1.000000", "buttonDown #0 2", "hatMove #0 0 LU",
                                             "axisMove #0 1 1.000000", "buttonUp #0 2", "hatMove #0 0 "}));

    // Unplugging: the device and the manager say so; the listener handles remain removable.
    log.clear();
    SDL_JoystickClose(h);
    // The handle was closed by hand just above, so it must not stay for TearDown.
    handles.clear();
    SDL_JoystickDetachVirtual(0);
    app->pumpEvents();
    EXPECT_EQ(log, (std::vector<std::string>{"joystickDisconnect #0 0", "joystickDisconnect #0 0"}));
    EXPECT_TRUE(app->getJoysticks().getConnected().empty());
}

TEST_F(JoystickDevices, APadPluggedInAgainGetsItsNumberBack) {
    attach(1, 1, 0);
    SDL_Joystick* second = attach(1, 1, 0);
    app->pumpEvents();
    ASSERT_EQ(app->getJoysticks().getConnected().size(), 2u);
    // Unplug the first, plug a new one: it takes number 0, the free one.
    const SDL_JoystickID firstInstance = app->getJoysticks().find(0)->getInstanceID();
    // The device index that detaching needs can differ from the instance ID, so the loop looks for
    // the index which has that ID now.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) == firstInstance) {
            SDL_JoystickClose(handles[0]);
            handles.erase(handles.begin());
            SDL_JoystickDetachVirtual(i);
            // The indices have shifted after the detach, so the search must not go on.
            break;
        }
    }
    // This pump lets the manager see the unplugging and free number 0 before the new pad arrives.
    app->pumpEvents();
    attach(1, 1, 0);
    app->pumpEvents();
    ASSERT_NE(app->getJoysticks().find(0), nullptr);
    // The number is the old one but the instance ID is new, which shows that it is another device.
    // The second pad keeps number 1 throughout.
    EXPECT_NE(app->getJoysticks().find(0)->getInstanceID(), firstInstance);
    EXPECT_EQ(app->getJoysticks().find(1)->getInstanceID(), SDL_JoystickInstanceID(second));
}

TEST_F(JoystickDevices, AMappedDeviceIsAGamepadWithStandardNumbers) {
    // SDL gives its virtual controllers a mapping of their own.
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* h = SDL_JoystickOpen(index);
    handles.push_back(h);
    app->pumpEvents();
    Joystick* pad = app->getJoysticks().find(0);
    ASSERT_NE(pad, nullptr);
    ASSERT_TRUE(pad->isGameController());
    EXPECT_EQ(pad->getNumAxes(), SDL_CONTROLLER_AXIS_MAX);
    // The device was attached with no hats. The one reported here stands for the D-pad, whose
    // buttons arrive as hat moves below.
    EXPECT_EQ(pad->getNumHats(), 1);

    record(*pad, {JoystickEvent::AXIS_MOVE, JoystickEvent::BUTTON_DOWN, JoystickEvent::HAT_MOVE});
    SDL_JoystickSetVirtualButton(h, 0, SDL_PRESSED);   // A
    SDL_JoystickSetVirtualAxis(h, 4, 32767);           // left trigger
    app->pumpEvents();
    // The D-pad presses are pumped one by one, so the hat reports "L" first and then "LU", as left
    // is still held.
    SDL_JoystickSetVirtualButton(h, 13, SDL_PRESSED);  // D-pad left
    app->pumpEvents();
    SDL_JoystickSetVirtualButton(h, 11, SDL_PRESSED);  // D-pad up
    app->pumpEvents();
    ASSERT_GE(log.size(), 2u);
    // Only the trigger and the A button share a pump, so only their two lines can come in either
    // order.
    std::sort(log.begin(), log.begin() + 2);
    EXPECT_EQ(log, (std::vector<std::string>{"axisMove #0 4 1.000000", "buttonDown #0 0", "hatMove #0 0 L",
                                             "hatMove #0 0 LU"}));
}

TEST_F(JoystickDevices, MappingDatabaseFiles) {
    // The process ID in the name keeps test processes that run at the same time from sharing the
    // file.
    const std::string path = testing::TempDir() + "gamecontrollerdb-" + std::to_string(getpid()) + ".txt";
    {
        std::ofstream db(path);
        db << "# a comment\n"
           << "03000000aaaa0000bbbb000000000000,Made-up Pad,a:b0,b:b1,leftx:a0,lefty:a1,platform:Linux,\n"
           << "03000000cccc0000dddd000000000000,Other Pad,a:b0,platform:Windows,\n";
    }
    // Only the mappings for this platform count.
    EXPECT_EQ(app->getJoysticks().loadMappings(path), 1);
    // With the file gone, the same path must give -1, which cannot be mistaken for a count of
    // mappings.
    std::remove(path.c_str());
    EXPECT_EQ(app->getJoysticks().loadMappings(path), -1);
}

}  // namespace
