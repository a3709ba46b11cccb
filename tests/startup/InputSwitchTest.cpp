// The program's --input and --seed switches: every key name the configuration knows reaches the
// stage as its own key through the script's road, and the program refuses a script line it
// cannot read, or a seed that is no whole number, before the game starts.
#include "../support/ChildProcess.h"
#include "../support/TempDir.h"

#include "com/quorbel/Key.h"
#include "platform/app/Application.h"
#include "platform/app/InputScript.h"
#include "platform/core/Error.h"
#include "platform/events/KeyboardEvent.h"
#include "platform/time/Clock.h"
#include "platform/time/ManualClock.h"
#include "platform/time/Timer.h"
#include "../support/TreePaths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using com::quorbel::Key;
using platform::app::InputScript;

// Works in two passes: each name is parsed alone to sort out those no key sends, then all the
// others run as one script through a real event loop.
TEST(InputSwitch, EveryConfiguredKeyNameArrivesAsItsKey) {
    std::string text;
    std::vector<int> expected;
    std::vector<std::string> skipped;
    for (const auto& [name, code] : Key::keyboardNameMap()) {
        // Names a configuration may give that no key sends are refused by the script, named.
        try {
            InputScript::parse("0 key " + name + " down", "in.txt", &Key::keyFromName);
        } catch (const platform::core::Error& e) {
            EXPECT_EQ(std::string(e.what()), "in.txt:1: no key of the keyboard sends \"" + name + "\"");
            skipped.push_back(name);
            continue;
        }
        // The key is released before the next one is pressed. Only KEY_DOWN is listened to, so the
        // releases add nothing to the codes, which stay in the same order as expected.
        text += "0 key " + name + " down\n0 key " + name + " up\n";
        expected.push_back(code);
    }
    EXPECT_EQ(skipped, std::vector<std::string>{"NUMPAD"});

    // Declared outside the block so that it outlives the application, which is given its address.
    platform::time::ManualClock clock{500};
    std::vector<int> codes;
    {
        platform::app::Application app(true);
        app.setClock(&clock);
        app.createWindow(platform::app::WindowAttributes());
        platform::events::EventDispatcher stage;
        auto heard = platform::events::makeListener([&](platform::events::Event& e) {
            // The cast holds because the listener is registered for KEY_DOWN alone.
            codes.push_back(static_cast<platform::events::KeyboardEvent&>(e).keyCode);
        });
        stage.addEventListener(platform::events::KeyboardEvent::KEY_DOWN, heard);
        auto script = std::make_shared<InputScript>(InputScript::parse(text, "in.txt", &Key::keyFromName));
        // The callback owns a share of the script and so keeps it alive while the loop runs. Every
        // line is for frame 0, which is why a limit of one frame delivers them all.
        app.setBeforePump([script](int f) { script->pushUpTo(f); });
        app.setFrameLimit(1);
        app.exec(stage);
    }
    // The clock is a local of this test, so the timer must not go on pointing to it after the
    // return.
    platform::time::Timer::setClock(nullptr);
    EXPECT_EQ(codes, expected);
}

TEST(InputSwitch, ABadScriptOrSeedStopsTheStart) {
    const testsupport::TempDir dir("orvint-input-switch");
    const std::string script = (dir / "input.txt").string();
    std::ofstream(script) << "# the console's route\n0 key ENTER down\n3 key SPACEBAR down\n";
    std::string out;
    EXPECT_EQ(
        e2e::run({e2e::ORVINT, "--headless", "--frames", "2", "--data-dir", ORVINT_GAME_DIR, "--input", script}, out),
        255)
        << out;
    EXPECT_NE(out.find("Error : " + script + ":3: unknown key name \"SPACEBAR\"\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("starting"), std::string::npos) << "refused before the game starts\n" << out;

    EXPECT_EQ(e2e::run({e2e::ORVINT, "--headless", "--frames", "2", "--input", (dir / "none.txt").string()}, out), 255)
        << out;
    EXPECT_NE(out.find("Error : " + (dir / "none.txt").string() + ": cannot be read: No such file or directory"),
              std::string::npos)
        << out;

    // The last value is 2 to the power of 64, one more than an unsigned 64-bit number can hold. A
    // bad seed exits with 2, unlike a bad script, which exits with 255.
    for (const char* seed : {"x", "-1", "1.5", "", "18446744073709551616"}) {
        EXPECT_EQ(e2e::run({e2e::ORVINT, "--headless", "--frames", "1", "--seed", seed}, out), 2)
            << seed << "\n" << out;
        EXPECT_NE(out.find("--seed needs a whole number"), std::string::npos) << out;
    }
}

TEST(InputSwitch, TheSeedIsSetBeforeTheGameStartsAndAGoodScriptRuns) {
    const testsupport::TempDir dir("orvint-input-switch");
    const std::string script = (dir / "input.txt").string();
    // The lines cover frames 0 to 2, exactly the three frames the run is given, so the last key
    // release still falls inside it.
    std::ofstream(script) << "0 mouse 10 10 move\n1 text ok\n1 key ENTER down\n2 key ENTER up\n";
    std::string out;
    EXPECT_EQ(e2e::run({e2e::ORVINT, "--headless", "--frames", "3", "--data-dir", ORVINT_GAME_DIR, "--seed", "77",
                        "--debug-trace", "--input", script},
                       out),
              0)
        << out;
    EXPECT_NE(out.find("random seed 77"), std::string::npos) << out;
    EXPECT_NE(out.find("event loop ended after 3 frames, exit status 0"), std::string::npos) << out;
    // The same start without --seed: the trace must then say that the seed is the system's.
    EXPECT_EQ(
        e2e::run({e2e::ORVINT, "--headless", "--frames", "1", "--data-dir", ORVINT_GAME_DIR, "--debug-trace"}, out), 0)
        << out;
    EXPECT_NE(out.find(" (the system's)"), std::string::npos) << out;
}

}  // namespace
