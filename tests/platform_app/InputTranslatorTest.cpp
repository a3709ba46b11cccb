/*
 * Feeds hand-built SDL events to an InputTranslator and compares what its target hears with lines
 * of text. Small builders make the SDL events, the fixture passes them to handle(), and the
 * recording target turns each resulting event into one log entry. A key-down is held back until
 * its text, another event or flush() arrives, so a test has to flush before it reads the log. The
 * translator also keeps the pointer position, the button state and the characters of pressed keys
 * between calls, and the order of the events fed in matters for that reason.
 */
#include "platform/events/KeyboardEvent.h"
#include "platform/events/MouseEvent.h"
#include "platform/events/TouchEvent.h"
#include "platform/input/InputTranslator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace platform::events;
using platform::input::InputTranslator;

namespace {

// Records every input event the stage gets, as "type code char" or "type x,y".
struct Stage : EventDispatcher {
    std::vector<std::string> log;
    std::vector<Listener> keep;
    // The listeners capture this object's address, so a Stage must stay where it was built and
    // must not be copied. An event type that is not listed in one of the loops below leaves no
    // trace in the log.
    Stage() {
        for (const char* t : {KeyboardEvent::KEY_DOWN, KeyboardEvent::KEY_UP}) {
            keep.push_back(makeListener([this](Event& e) {
                // The cast holds because this listener is added for keyboard types only; the mouse
                // and touch listeners below rely on the same rule.
                auto& k = static_cast<KeyboardEvent&>(e);
                log.push_back(k.type + " " + std::to_string(k.keyCode) + " " + std::to_string(k.charCode) +
                              (k.repeat ? " repeat" : ""));
            }));
            addEventListener(t, keep.back());
        }
        for (const char* t : {MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_UP, MouseEvent::RIGHT_MOUSE_DOWN,
                              MouseEvent::RIGHT_MOUSE_UP, MouseEvent::MIDDLE_MOUSE_DOWN, MouseEvent::MIDDLE_MOUSE_UP,
                              MouseEvent::MOUSE_MOVE, MouseEvent::MOUSE_WHEEL}) {
            keep.push_back(makeListener([this](Event& e) {
                auto& m = static_cast<MouseEvent&>(e);
                // The casts cut off the fraction, so a position a hair below a whole number would
                // be logged as one less.
                std::string s = m.type + " " + std::to_string(static_cast<int>(m.stageX)) + "," +
                                std::to_string(static_cast<int>(m.stageY));
                // Only the wheel's entry shows a delta, which keeps the other mouse entries short.
                if (m.type == MouseEvent::MOUSE_WHEEL) s += " " + std::to_string(m.delta);
                if (m.buttonDown) s += " held";
                log.push_back(s);
            }));
            addEventListener(t, keep.back());
        }
        for (const char* t : {TouchEvent::TOUCH_BEGIN, TouchEvent::TOUCH_MOVE, TouchEvent::TOUCH_END}) {
            keep.push_back(makeListener([this](Event& e) {
                auto& te = static_cast<TouchEvent&>(e);
                log.push_back(te.type + " #" + std::to_string(te.touchPointID) + " " +
                              std::to_string(static_cast<int>(te.stageX)) + "," +
                              std::to_string(static_cast<int>(te.stageY)) + (te.isPrimaryTouchPoint ? " primary" : ""));
            }));
            addEventListener(t, keep.back());
        }
    }
};

// The modifiers are those in force at this event, and they default to none, so a test that holds
// Shift has to say so on each key it affects.
SDL_Event key(Uint32 type, SDL_Keycode sym, SDL_Scancode sc, Uint16 mod = KMOD_NONE, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = sc;
    e.key.keysym.mod = mod;
    return e;
}

SDL_Event text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    return e;
}

SDL_Event motion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

SDL_Event button(Uint32 type, Uint8 which, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = which;
    e.button.x = x;
    e.button.y = y;
    e.button.clicks = 1;
    return e;
}

// The vertical amount comes first because most cases need only that; x is for the sideways wheel.
SDL_Event wheel(int y, Uint32 direction = SDL_MOUSEWHEEL_NORMAL, int x = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.x = x;
    e.wheel.y = y;
    e.wheel.direction = direction;
    return e;
}

// SDL gives finger positions as fractions of the window from 0 to 1, not as pixels.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.pressure = 1;
    return e;
}

struct InputTranslatorTest : ::testing::Test {
    // Declared before the translator, so the target is destroyed after the object that points to
    // it.
    Stage stage;
    InputTranslator input;
    void SetUp() override { input.setTarget(&stage); }
    // Plays the events as one pump of the queue: all are handled, then a single flush releases a
    // key-down still waiting for its text. State carries over from one call to the next within a
    // test.
    void feed(std::initializer_list<SDL_Event> events) {
        for (const auto& e : events) input.handle(e);
        input.flush();
    }
};

TEST_F(InputTranslatorTest, KeyDownTakesTheCharacterOfTheTextThatFollowsIt) {
    // 65 appears twice for different reasons: first as the code of the A key, then as the
    // character "A" taken from the text.
    feed({key(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A, KMOD_LSHIFT), text("A")});
    EXPECT_EQ(stage.log, std::vector<std::string>{"keyDown 65 65"});
}

TEST_F(InputTranslatorTest, TextFromTheLayoutWinsOverTheDerivedCharacter) {
    // A German layout types '"' with Shift+2, where a US layout would type '@'.
    feed({key(SDL_KEYDOWN, SDLK_2, SDL_SCANCODE_2, KMOD_LSHIFT), text("\""),
          key(SDL_KEYDOWN, 0x00E9, SDL_SCANCODE_2), text("\xC3\xA9")});
    // The second key has the keysym of "é" but sits where the 2 key is, and it still reports code
    // 50. The characters are those of the text, 34 for the quote and 233 for "é".
    EXPECT_EQ(stage.log, (std::vector<std::string>{"keyDown 50 34", "keyDown 50 233"}));
}

TEST_F(InputTranslatorTest, KeyWithoutTextDerivesItsCharacter) {
    // Shift alone types nothing; Control+A sends no text; Enter's text is not sent either.
    feed({key(SDL_KEYDOWN, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT),
          key(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A, KMOD_LCTRL), key(SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_RETURN)});
    // Each key-down here is followed by another without text between them, so the next one pushes
    // the waiting one out and the order is kept. The characters are 0 for Shift, 97 for "a" and 13
    // for Enter.
    EXPECT_EQ(stage.log, (std::vector<std::string>{"keyDown 16 0", "keyDown 65 97", "keyDown 13 13"}));
}

TEST_F(InputTranslatorTest, AKeyDownWaitsForItsTextOnlyUntilThePumpEnds) {
    // Calls handle() directly, because feed() would flush and hide the waiting.
    input.handle(key(SDL_KEYDOWN, SDLK_b, SDL_SCANCODE_B));
    EXPECT_TRUE(stage.log.empty());
    input.flush();
    EXPECT_EQ(stage.log, std::vector<std::string>{"keyDown 66 98"});
}

// Text no key-down of its own typed (an input method's commit, a dead key's composed letter, a
// keysym the keyboard map lacks) is pressed and released character by character as key code 0;
// after a key-down, its first character is that key's and the rest come the same way.
TEST_F(InputTranslatorTest, CharactersWithoutAKeyOfTheirOwnArriveAsKeysOfCodeZero) {
    struct Case {
        const char* what;
        std::vector<SDL_Event> events;
        std::vector<std::string> log;
    };
    // The euro sign is three bytes but one character, 8364. In the flushed case the motion sends
    // the waiting key-down out first, with its derived 98, so the "x" that comes later finds no
    // key. With the dead key, the accent 180 goes to the X key and the "x" left over comes as code
    // 0. In the malformed text C3 needs a continuation byte and "(" is none; the whole text is
    // dropped, the "(" included.
    const Case cases[] = {
        {"alone", {text("\xC3\xBC")}, {"keyDown 0 252", "keyUp 0 252"}},
        {"two at once", {text("\xE2\x82\xACx")}, {"keyDown 0 8364", "keyUp 0 8364", "keyDown 0 120", "keyUp 0 120"}},
        {"after a flushed key", {key(SDL_KEYDOWN, SDLK_b, SDL_SCANCODE_B), motion(1, 1), text("x")},
         {"keyDown 66 98", "mouseMove 1,1", "keyDown 0 120", "keyUp 0 120"}},
        {"a dead key's accent and the letter it did not take",
         {key(SDL_KEYDOWN, SDLK_x, SDL_SCANCODE_X), text("\xC2\xB4x")},
         {"keyDown 88 180", "keyDown 0 120", "keyUp 0 120"}},
        {"malformed", {text("\xC3(")}, {}},
    };
    for (const Case& c : cases) {
        // Only the log starts afresh; the translator is the same for all cases, and the flush at
        // the end of each leaves no key-down waiting for the next one's text.
        stage.log.clear();
        for (const auto& e : c.events) input.handle(e);
        input.flush();
        EXPECT_EQ(stage.log, c.log) << c.what;
    }
}

TEST_F(InputTranslatorTest, RepeatsArriveAsMoreKeyDowns) {
    // Each repeat brings its own text, and that text must go to the repeat and not become a key of
    // code 0. The key-up has the character but no repeat mark.
    feed({key(SDL_KEYDOWN, SDLK_x, SDL_SCANCODE_X), text("x"), key(SDL_KEYDOWN, SDLK_x, SDL_SCANCODE_X, 0, true),
          text("x"), key(SDL_KEYDOWN, SDLK_x, SDL_SCANCODE_X, 0, true), text("x"),
          key(SDL_KEYUP, SDLK_x, SDL_SCANCODE_X)});
    EXPECT_EQ(stage.log, (std::vector<std::string>{"keyDown 88 120", "keyDown 88 120 repeat", "keyDown 88 120 repeat",
                                                   "keyUp 88 120"}));
}

TEST_F(InputTranslatorTest, KeyUpCarriesTheCharacterItsKeyDownTyped) {
    // Shift is released before the letter: the key-up still reports 'A'.
    feed({key(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A, KMOD_LSHIFT), text("A"), key(SDL_KEYUP, SDLK_a, SDL_SCANCODE_A)});
    ASSERT_EQ(stage.log.size(), 2u);
    EXPECT_EQ(stage.log[1], "keyUp 65 65");
}

TEST_F(InputTranslatorTest, UnknownKeysStillArriveWithCodesAbove7000) {
    feed({key(SDL_KEYDOWN, SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN)});
    ASSERT_EQ(stage.log.size(), 1u);
    // The code is 7001 plus the scancode, which keeps such keys apart from the ordinary codes; the
    // character is 0 because the key types nothing.
    EXPECT_EQ(stage.log[0], "keyDown " + std::to_string(7001 + SDL_SCANCODE_PRINTSCREEN) + " 0");
}

TEST_F(InputTranslatorTest, MousePositionsAreMappedThroughTheDrawingScale) {
    // The axes are scaled separately: 10 * 2 = 20 and 20 * 1.5 = 30, then 100 * 2 = 200 and 40 *
    // 1.5 = 60 for the button below.
    input.setScale(2, 1.5);
    feed({motion(10, 20)});
    EXPECT_EQ(stage.log, std::vector<std::string>{"mouseMove 20,30"});
    EXPECT_DOUBLE_EQ(input.getPointerX(), 20);
    EXPECT_DOUBLE_EQ(input.getPointerY(), 30);
    // A button event moves the pointer too; a wheel event reports where the pointer is.
    feed({button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 40), wheel(1)});
    EXPECT_DOUBLE_EQ(input.getPointerX(), 200);
    EXPECT_DOUBLE_EQ(input.getPointerY(), 60);
    // The wheel event was built without a position, so 200,60 can only come from the button before
    // it, whose press is also still held.
    EXPECT_EQ(stage.log.back(), "mouseWheel 200,60 1 held");
}

// A window larger than the stage shows it letterboxed: scaled by s and moved by the bars. Each
// pointer is read back through the same placement, so it lands on what the window shows there.
TEST_F(InputTranslatorTest, PointersOverALetterboxedPictureLandOnWhatItShows) {
    // A window position is multiplied by drawScale, the bar offset is subtracted and the rest is
    // divided by s. For the HiDPI case that is (30 * 2 - 20) / 2 = 20 across and (5 * 2 - 0) / 2 =
    // 5 down.
    struct Case {
        const char* what;
        double drawScale, offX, offY, s;
        int wx, wy;
        const char* landed;
    };
    const Case cases[] = {
        {"no bars", 1, 0, 0, 1, 10, 20, "10,20"},
        // 480 x 432 in 960 x 1000: s = 2, bars top and bottom of (1000 - 864) / 2 = 68.
        {"twice as large, bars above and below", 1, 0, 68, 2, 40, 88, "20,10"},
        // 480 x 432 in 1280 x 800: s = 800 / 432, side bars of (1280 - 480 s) / 2 = 195.
        {"maximised", 1, 195, 0, 800.0 / 432, 195 + 100, 400, "54,216"},
        // HiDPI drawing scale 2 first, then the placement in drawing pixels.
        {"HiDPI and a bar", 2, 20, 0, 2, 30, 5, "20,5"},
        {"a scale of 0 reads as 1", 1, 5, 5, 0, 15, 25, "10,20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stage.log.clear();
        // Scale and placement are both set in each case, so nothing of the case before remains in
        // the mapping.
        input.setScale(c.drawScale, c.drawScale);
        input.setPlacement(c.offX, c.offY, c.s);
        // The press is released within the same case; otherwise the next case's move would be
        // logged as held.
        feed({motion(c.wx, c.wy), button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, c.wx, c.wy),
              button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, c.wx, c.wy)});
        EXPECT_EQ(stage.log, (std::vector<std::string>{std::string("mouseMove ") + c.landed,
                                                       std::string("mouseDown ") + c.landed + " held",
                                                       std::string("mouseUp ") + c.landed}));
    }
    // A finger, given as a fraction of the window, through the same bars.
    stage.log.clear();
    input.setScale(1, 1);
    // The size given here is the window's, 960 by 1000, since the fraction is turned into pixels
    // before the bars are taken off: 0.5 * 960 / 2 = 240 and (0.5 * 1000 - 68) / 2 = 216.
    input.setStageSize(960, 1000);
    input.setPlacement(0, 68, 2);
    feed({finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f), finger(SDL_FINGERUP, 3, 0.5f, 0.5f)});
    EXPECT_EQ(stage.log, (std::vector<std::string>{"touchBegin #3 240,216 primary", "touchEnd #3 240,216 primary"}));
}

TEST_F(InputTranslatorTest, ButtonsGiveTheirOwnEvents) {
    feed({button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 2), motion(3, 4), button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 3, 4),
          button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 5, 6), button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 5, 6),
          button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 7, 8), button(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 7, 8),
          button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 9, 9)});
    // Eight events are fed in and seven arrive, as the extra button X1 has no event of its own.
    // The held mark follows the left button alone: the right and middle presses do not show it.
    EXPECT_EQ(stage.log, (std::vector<std::string>{"mouseDown 1,2 held", "mouseMove 3,4 held", "mouseUp 3,4",
                                                   "rightMouseDown 5,6", "rightMouseUp 5,6", "middleMouseDown 7,8",
                                                   "middleMouseUp 7,8"}));
    // X1 was pressed and never released, and that does not count as the mouse being down.
    EXPECT_FALSE(input.isMouseDown());
}

TEST_F(InputTranslatorTest, WheelDeltaIsOnePerNotchWithTheDirectionNormalised) {
    feed({wheel(1), wheel(-2), wheel(1, SDL_MOUSEWHEEL_FLIPPED), wheel(0, SDL_MOUSEWHEEL_NORMAL, 3)});
    // A flipped wheel has its sign turned round, so 1 arrives as -1. The sideways turn has no
    // vertical amount and gives no event. All positions are 0,0 because the pointer has not moved
    // yet.
    EXPECT_EQ(stage.log, (std::vector<std::string>{"mouseWheel 0,0 1", "mouseWheel 0,0 -2", "mouseWheel 0,0 -1"}));
}

TEST_F(InputTranslatorTest, FingersBecomeTouchEventsInStagePixels) {
    input.setStageSize(480, 432);
    feed({finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f), finger(SDL_FINGERDOWN, 9, 0.0f, 1.0f),
          finger(SDL_FINGERMOTION, 7, 0.75f, 0.5f), finger(SDL_FINGERUP, 7, 0.75f, 0.5f),
          finger(SDL_FINGERUP, 9, 0.0f, 1.0f)});
    // Fractions are multiplied by the stage size: 0.5 * 480 = 240 and 0.25 * 432 = 108. The first
    // finger down is the primary one, and finger 9 does not take over that role when finger 7
    // lifts. A fraction of 1 gives 432, the full height.
    EXPECT_EQ(stage.log, (std::vector<std::string>{"touchBegin #7 240,108 primary", "touchBegin #9 0,432",
                                                   "touchMove #7 360,216 primary", "touchEnd #7 360,216 primary",
                                                   "touchEnd #9 0,432"}));
}

TEST_F(InputTranslatorTest, OtherEventsAreNotInput) {
    SDL_Event e{};
    e.type = SDL_JOYAXISMOTION;
    // The result is checked as well as the log, since an event could be claimed as input without
    // anything being sent to the target.
    EXPECT_FALSE(input.handle(e));
    e.type = SDL_QUIT;
    EXPECT_FALSE(input.handle(e));
    EXPECT_TRUE(stage.log.empty());
}

}  // namespace
