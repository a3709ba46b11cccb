// The --input script: each line form read into its events, the bad lines refused with the file,
// the line and what is wrong, and the events pushed through SDL's queue by the application's loop
// at their frames, so that the frame target hears them as typed and clicked.
#include "platform/app/Application.h"
#include "platform/app/InputScript.h"
#include "platform/core/Error.h"
#include "platform/events/KeyboardEvent.h"
#include "platform/events/MouseEvent.h"
#include "platform/input/KeyCodes.h"
#include "platform/time/Clock.h"
#include "platform/time/ManualClock.h"
#include "platform/time/Timer.h"

#include "../support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

using platform::app::Application;
using platform::app::InputScript;
using platform::input::KeyCodes;
using namespace platform::events;

namespace {

using Kind = InputScript::Event::Kind;

// A few of the configuration's names; the program passes the whole table (tests/startup).
int names(const std::string& name) {
    // Built on the first call and then shared by all later ones. NUMPAD is listed although no key
    // sends it, so that the refusal tests can tell a known name without a key from a name nobody
    // knows.
    static const std::map<std::string, int> table = {
        {"ENTER", KeyCodes::ENTER}, {"UP", KeyCodes::UP}, {"A", KeyCodes::A}, {"NUMPAD_0", KeyCodes::NUMPAD_0},
        {"NUMPAD", KeyCodes::NUMPAD}};
    const auto it = table.find(name);
    // Zero stands for an unknown name. The lookup is case-sensitive, so "up" gives 0 where "UP"
    // gives its code, and the case "5 key up down" rests on that.
    return it == table.end() ? 0 : it->second;
}

// The file name is fixed, so every refusal in these tests can be expected to begin with "in.txt:"
// and the line number.
InputScript parse(const std::string& text) { return InputScript::parse(text, "in.txt", names); }

// An event as one line of text, so a case reads as what it expects.
std::string describe(const InputScript::Event& e) {
    const std::string f = std::to_string(e.frame) + " ";
    // Each kind reads just the fields that belong to it: code and down for a key, position, move
    // and down for the mouse, text and shift for text. A new kind needs its own case here, or it
    // is described as an empty string.
    switch (e.kind) {
    case Kind::Key: return f + "key " + std::to_string(e.code) + (e.down ? " down" : " up");
    case Kind::Mouse:
        // The move flag is asked first, so a move never shows whether its down flag is set.
        return f + "mouse " + std::to_string(e.x) + "," + std::to_string(e.y) +
               (e.move ? " move" : e.down ? " down" : " up");
    case Kind::Text: return f + "text " + e.text + (e.shift ? " shift" : "");
    }
    // Reached only for a value that is none of the three kinds; the function must still return
    // something there.
    return "";
}

std::vector<std::string> describeAll(const InputScript& s) {
    std::vector<std::string> out;
    for (const auto& e : s.events()) out.push_back(describe(e));
    return out;
}

TEST(InputScript, EachLineFormGivesItsEvents) {
    // A "#" ends a key line early, but after "text" it is part of the string, so "a b # c" gives
    // seven events, spaces included. Text is split by character and not by byte: the two bytes C3
    // A9 make one event. The shift mark is expected on "H", "!" and "#". Blank lines, indented
    // comments and a carriage return before the line feed give nothing, and an empty script is
    // valid.
    const struct {
        const char* text;
        std::vector<std::string> events;
    } cases[] = {
        {"0 key ENTER down\n0 key ENTER up", {"0 key 13 down", "0 key 13 up"}},
        {"4 key NUMPAD_0 down  # the pad's zero", {"4 key 96 down"}},
        {"7 mouse 10 -3 move\n7 mouse 10 20 down\n9 mouse 0 0 up",
         {"7 mouse 10,-3 move", "7 mouse 10,20 down", "9 mouse 0,0 up"}},
        {"2 text Hi!", {"2 text H shift", "2 text i", "2 text ! shift"}},
        {"2 text a b # c", {"2 text a", "2 text  ", "2 text b", "2 text  ", "2 text # shift", "2 text  ", "2 text c"}},
        {"3 text \xC3\xA9t\xC3\xA9", {"3 text \xC3\xA9", "3 text t", "3 text \xC3\xA9"}},
        {"# a comment\n\n   # an indented one\r\n5 key UP up\r\n", {"5 key 38 up"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(describeAll(parse(c.text)), c.events);
    }
    // The line each event came from, for what the log says.
    EXPECT_EQ(parse("# x\n1 key A down").events()[0].line, 2);
}

TEST(InputScript, ABadLineIsRefusedWithTheFileTheLineAndWhatIsWrong) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"key A down", "in.txt:1: \"key\" is no frame number; a line starts with a whole number 0 or more"},
        {"-1 key A down", "in.txt:1: \"-1\" is no frame number"},
        {"1.5 key A down", "in.txt:1: \"1.5\" is no frame number"},
        {"5 key A down\n4 key A up", "in.txt:2: frame 4 is below the frame of the line before, 5"},
        {"5", "in.txt:1: no event after the frame; expected key, mouse or text"},
        {"5 press A", "in.txt:1: unknown event \"press\"; expected key, mouse or text"},
        {"5 key up down", "in.txt:1: unknown key name \"up\""},
        {"5 key NUMPAD down", "in.txt:1: no key of the keyboard sends \"NUMPAD\""},
        {"5 key A", "in.txt:1: a key line is F key NAME down|up"},
        {"5 key A pressed", "in.txt:1: \"pressed\" is neither down nor up"},
        {"5 mouse 1 2", "in.txt:1: a mouse line is F mouse X Y move|down|up"},
        {"5 mouse 1 2.5 move", "in.txt:1: \"1 2.5\" is no position; X and Y are whole numbers"},
        {"5 mouse 1 2 click", "in.txt:1: \"click\" is not move, down or up"},
        {"5 text", "in.txt:1: a text line is F text STRING, and the string is empty"},
        {"5 text \xC3", "in.txt:1: the text is not UTF-8 at byte 1"},
        {"5 text a\tb", "in.txt:1: the text holds control character 9; use a key line"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            parse(c.text);
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const platform::core::Error& e) {
            // Searching backwards from position 0 can only match at the very start, so the result
            // is 0 when the error begins with the message and npos otherwise.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
}

TEST(InputScript, AFileThatCannotBeReadIsNamed) {
    const testsupport::TempDir dir("orvint-input-script");
    // The inner catch checks the wording and throws again, so that the outer check still sees the
    // exception. A load that does not throw, or throws another type, fails at the outer check.
    EXPECT_THROW(
        {
            try {
                InputScript::load((dir / "none.txt").string(), names);
            } catch (const platform::core::Error& e) {
                EXPECT_EQ(std::string(e.what()),
                          (dir / "none.txt").string() + ": cannot be read: No such file or directory");
                throw;
            }
        },
        platform::core::Error);
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // on disk before the next one loads it.
    std::ofstream((dir / "in.txt").string()) << "1 key A down\n2 key UP up\n";
    EXPECT_EQ(describeAll(InputScript::load((dir / "in.txt").string(), names)),
              (std::vector<std::string>{"1 key 65 down", "2 key 38 up"}));
}

// The application's loop with a headless window, a manual clock and a recording frame target.
struct InputScriptLoop : ::testing::Test {
    // Declared before the application, which is given its address, so the clock is destroyed after
    // it.
    platform::time::ManualClock clock{500};
    std::unique_ptr<Application> app;
    EventDispatcher stage;
    std::vector<Listener> keep;
    std::vector<std::string> log;

    void SetUp() override {
        app = std::make_unique<Application>(true);
        app->setClock(&clock);
        app->createWindow(platform::app::WindowAttributes());
        for (const char* t : {KeyboardEvent::KEY_DOWN, KeyboardEvent::KEY_UP}) {
            listen(t, [this](Event& e) {
                auto& k = static_cast<KeyboardEvent&>(e);
                // The frame number is read when the event arrives, not when the listener is added,
                // so each entry shows the frame in which the event was delivered.
                log.push_back(frame() + k.type + " " + std::to_string(k.keyCode) + " " + std::to_string(k.charCode) +
                              (k.shiftKey ? " shift" : ""));
            });
        }
        for (const char* t : {MouseEvent::MOUSE_MOVE, MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_UP}) {
            listen(t, [this](Event& e) {
                auto& m = static_cast<MouseEvent&>(e);
                log.push_back(frame() + m.type + " " + std::to_string(static_cast<int>(m.stageX)) + "," +
                              std::to_string(static_cast<int>(m.stageY)) + (m.buttonDown ? " held" : ""));
            });
        }
    }
    void TearDown() override {
        // The application goes first, while the clock it was given still exists. Timer is then
        // given null, so it keeps no pointer to a clock that ends with this fixture.
        app.reset();
        platform::time::Timer::setClock(nullptr);
    }
    std::string frame() const { return std::to_string(app->getFrameCount()) + ": "; }
    void listen(const char* type, std::function<void(Event&)> fn) {
        keep.push_back(makeListener(std::move(fn)));
        stage.addEventListener(type, keep.back());
    }
    // Parses the text, hooks the script into the loop and blocks in exec until the frame limit
    // ends it. The hook and the limit must therefore be set before exec.
    void run(const std::string& text, int frames) {
        // Shared, because the hook outlives this function inside the application and std::function
        // needs a callable it can copy; every copy then works on the same script.
        auto script = std::make_shared<InputScript>(parse(text));
        // The hook runs ahead of the event pump, so what it pushes for frame f is heard in frame f
        // and not one later.
        app->setBeforePump([script](int f) { script->pushUpTo(f); });
        app->setFrameLimit(frames);
        app->exec(stage);
    }
};

// Five frames are numbered 0 to 4, so the line for frame 9 never comes due. The button pressed in
// frame 2 is still held during the move of frame 3, and no longer when the release arrives.
TEST_F(InputScriptLoop, EventsReachTheFrameTargetInTheirFrames) {
    run("0 key UP down\n"
        "1 key UP up\n"
        "2 mouse 30 40 move\n"
        "2 mouse 30 40 down\n"
        "3 mouse 35 41 move\n"
        "3 mouse 35 41 up\n"
        "9 key A down\n",
        5);
    EXPECT_EQ(log, (std::vector<std::string>{"0: keyDown 38 0", "1: keyUp 38 0", "2: mouseMove 30,40",
                                             "2: mouseDown 30,40 held", "3: mouseMove 35,41 held", "3: mouseUp 35,41"}))
        << "frame 9 is past the run";
}

TEST_F(InputScriptLoop, TypedTextIsOneKeyACharacterWithItsCharacterWhole) {
    run("1 text A\xC3\xA9 1\n2 key A down\n2 key A up\n", 3);
    // Both the press and the release of a typed character fall in the frame of its text line. The
    // key code of "é" is computed by the same function the program uses, while its character is
    // the code point 0xE9, 233. The later key line for A has no shift, so it gives 97, "a", where
    // the typed capital gave 65.
    EXPECT_EQ(log, (std::vector<std::string>{
                       "1: keyDown 65 65 shift", "1: keyUp 65 65 shift",
                       // "é" is one key with its character, not two bytes.
                       "1: keyDown " + std::to_string(KeyCodes::fromSDL(0xE9, SDL_SCANCODE_UNKNOWN)) + " 233",
                       "1: keyUp " + std::to_string(KeyCodes::fromSDL(0xE9, SDL_SCANCODE_UNKNOWN)) + " 233",
                       "1: keyDown 32 32", "1: keyUp 32 32", "1: keyDown 49 49", "1: keyUp 49 49",
                       // A key line sends no text; the key still types what the layout gives it.
                       "2: keyDown 65 97", "2: keyUp 65 97"}));
}

}  // namespace
