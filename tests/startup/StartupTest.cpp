/*
 * Checks how a game starts, on two levels. The first tests call the preload list, the preloader
 * and the reload directly in this process, with a trace recorder or a counting listener to see the
 * result. The end-to-end tests run the built program as a child process on a built, copied or
 * deliberately damaged game directory, and judge it by its exit status and its output. They match
 * whole messages, so a change of wording in the program has to be made here too. The Xvfb tests
 * also read the window's size from outside the program.
 */
#include "ApplicationMain.h"
#include "Universal.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/display/Stage.h"
#include "scripts/boot/QuorbelPreloader.h"
#include "StartupTestSupport.h"
#include "../support/ChildProcess.h"
#include "../support/GoldenPicture.h"
#include "../support/TempDir.h"
#include "../support/TreePaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

namespace {

// The list is split at "\n" only. Each IMG_BASE becomes the scale, also twice in one line:
// "assets/IMG_BASE/a-IMG_BASE.png" gives "assets/2x/a-2x.png". The blank line is dropped, a CR
// stays part of its id, and the last line counts without a line end, so five lines leave four ids.
TEST(PreloadList, MarksLinesWithTheAssetScale) {
    auto library = std::make_shared<platform::assets::AssetLibrary>("default", "/nonexistent");
    ApplicationMain::markPreloads("IMG_BASE/hero.png\n\nassets/IMG_BASE/a-IMG_BASE.png\nwith-cr\r\nlast", "2x", {library});
    EXPECT_TRUE(library->isPreload("2x/hero.png"));
    EXPECT_TRUE(library->isPreload("assets/2x/a-2x.png"));
    EXPECT_TRUE(library->isPreload("with-cr\r"));
    EXPECT_FALSE(library->isPreload("with-cr"));
    EXPECT_TRUE(library->isPreload("last"));
    EXPECT_FALSE(library->isPreload(""));
    EXPECT_EQ(library->preloadIds().size(), 4u);
}

// Lines that name no asset of the library are still marked as they stand, and each is said.
TEST(PreloadList, EveryLineThatNamesNoAssetIsTraced) {
    // The library reads the same directory, in which a.png is the one asset that exists. The five
    // lines are thus one good id, two that are no asset ids, one missing file and one that misses
    // only by its CR.
    startup_test::TempGameDir dir;
    dir.write("assets/a.png", "x");
    auto library = std::make_shared<platform::assets::AssetLibrary>("default", dir.path);
    startup_test::TraceRecorder trace;
    ApplicationMain::markPreloads("assets/a.png\n../up.png\n/abs.png\nassets/missing.png\nassets/a.png\r\n", "1x",
                                  {library});
    const std::string list = ApplicationMain::PRELOAD_LIST;
    // The whole list of lines is compared, so this also shows that the messages keep the order of
    // the preload list and that the good first line causes none.
    EXPECT_EQ(trace.lines, (std::vector<std::string>{
                               list + ": \"../up.png\" is not an asset id (absolute, \"..\" or a backslash); it preloads nothing.",
                               list + ": \"/abs.png\" is not an asset id (absolute, \"..\" or a backslash); it preloads nothing.",
                               list + ": no asset \"assets/missing.png\" in the library; check the id (a CR line end stays part of it).",
                               list + ": no asset \"assets/a.png\r\" in the library; check the id (a CR line end stays part of it).",
                           }));
    EXPECT_TRUE(library->isPreload("assets/a.png"));
    EXPECT_TRUE(library->isPreload("assets/a.png\r"));
}

// A normal start reads the default library by name, with its manifest's marks: the list's bad
// lines are said all the same, on that road.
TEST(PreloadList, ANormalStartSaysEachBadLine) {
    testsupport::TempDir dir("orvint-preload-list");
    const std::filesystem::path game = dir / "game";
    // Works on a copy, because the preload list is overwritten next and the built test game serves
    // other tests.
    std::filesystem::copy(std::string(ORVINT_TESTGAMES_DIR) + "/physics", game, std::filesystem::copy_options::recursive);
    {
        // The stream lives in a block of its own, so that it is closed and the list is complete on
        // disk before the child process reads it. Binary mode keeps the line ends as written.
        std::ofstream list(game / ApplicationMain::PRELOAD_LIST, std::ios::binary);
        list << "../up.png\n/abs.png\nassets/missing.png\nassets/data/game.mbs\n";
    }
    std::string out;
    // Status 0 matters here: bad lines in the list are reported but don't stop the game from
    // starting and running its five frames.
    EXPECT_EQ(e2e::run({e2e::ORVINT, "--headless", "--frames", "5", "--data-dir", game.string()}, out), 0) << out;
    const std::string list = ApplicationMain::PRELOAD_LIST;
    for (const std::string& line :
         {list + ": \"../up.png\" is not an asset id (absolute, \"..\" or a backslash); it preloads nothing.",
          list + ": \"/abs.png\" is not an asset id (absolute, \"..\" or a backslash); it preloads nothing.",
          list + ": no asset \"assets/missing.png\" in the library; check the id (a CR line end stays part of it)."}) {
        EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
    }
    // The counterpart to the three bad lines. The messages put the id in quotes, so the search is
    // for the quoted form, and a plain mention of the path elsewhere in the output does no harm.
    EXPECT_EQ(out.find("\"assets/data/game.mbs\""), std::string::npos) << out;
}

// An empty text stands for a missing list. The second call has text but no library to mark, and
// passes by returning without a crash.
TEST(PreloadList, AMissingListOrNoLibraryMarksNothing) {
    auto library = std::make_shared<platform::assets::AssetLibrary>("default", "/nonexistent");
    ApplicationMain::markPreloads("", "1x", {library});
    EXPECT_TRUE(library->preloadIds().empty());
    ApplicationMain::markPreloads("a\nb", "1x", {});
}

// Progress alone never completes the preloader: neither 3, 3 nor 0, 0 calls the listener or takes
// it off the stage. onLoaded() does both, and an adFinished() that comes after it must not call
// the listener a second time.
TEST(Preloader, LoadingCompleteUnloadsAndCallsTheListenerOnce) {
    platform::display::Stage stage(10, 10);
    auto preloader = scripts::QuorbelPreloader::create(stage);
    // A new preloader is the last child of the stage, which means that it is drawn above the
    // others.
    EXPECT_EQ(stage.getChildAt(stage.getNumChildren() - 1), preloader);
    int calls = 0;
    preloader->onComplete.push_back([&] { ++calls; });
    preloader->onUpdate(3, 3);
    preloader->onUpdate(0, 0);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(preloader->getParent(), &stage);
    preloader->onLoaded();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(preloader->ready);
    EXPECT_EQ(preloader->getParent(), nullptr);
    // Once the preloader has left the stage, no object may keep the keyboard focus.
    EXPECT_EQ(stage.getFocus(), nullptr);
    preloader->adFinished();
    EXPECT_EQ(calls, 1);
}

// With adPlaying set, onLoaded() only notes that loading is done; the listener is called when
// adFinished() arrives. The test above covers the other case, where no advert runs and onLoaded()
// finishes by itself.
TEST(Preloader, AnAdvertHoldsTheUnloadUntilItFinishes) {
    platform::display::Stage stage(10, 10);
    auto preloader = scripts::QuorbelPreloader::create(stage);
    int calls = 0;
    preloader->onComplete.push_back([&] { ++calls; });
    preloader->adPlaying = true;
    preloader->onLoaded();
    EXPECT_EQ(calls, 0);
    preloader->adFinished();
    EXPECT_EQ(calls, 1);
}

// Calling an empty std::function throws, so reloadGame() has to test each listener first. The null
// one stands between two good ones, and a count of 2 shows that the loop goes on after it.
TEST(Reload, ANullReloadListenerIsSkipped) {
    // The listeners are static state shared by the whole process, so they are cleared before the
    // test and again at its end. Otherwise lambdas that refer to this test's local counter would
    // outlive it.
    ApplicationMain::state().reloadListeners.clear();
    int calls = 0;
    ApplicationMain::state().reloadListeners.push_back([&] { ++calls; });
    ApplicationMain::state().reloadListeners.push_back(nullptr);
    ApplicationMain::state().reloadListeners.push_back([&] { ++calls; });
    startup_test::TraceRecorder trace;
    // Keeps what the reload prints out of the test's own output; the captured text is thrown away.
    testing::internal::CaptureStdout();
    ApplicationMain::reloadGame();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(trace.has("reloadGame: skipped a null reload listener"));
    // The reload leaves a Universal object in the static state. It is released here so that later
    // tests don't start with it.
    ASSERT_NE(ApplicationMain::state().universal, nullptr);
    ApplicationMain::state().universal.reset();
    ApplicationMain::state().reloadListeners.clear();
}

// The game's data file is a product of the build and may be absent. Tests that accept both
// situations ask this to choose which exit status and which messages to expect.
bool gameDataBuilt() { return access((std::string(ORVINT_GAME_DIR) + "/assets/data/game.mbs").c_str(), F_OK) == 0; }

// The screen set-up's figures are debug lines: printed with --debug-trace only.
TEST(StartupEndToEnd, HeadlessOnTheGameDirectory) {
    const char* figures[] = {"initScreen", "Game Width: 480", "Game Height: 432", "Window Width: 480",
                             "Asset Scale: 1x", "Logical Width: 480", "Scale X: 1"};
    for (bool debug : {false, true}) {
        std::vector<std::string> args = {e2e::ORVINT, "--headless", "--frames", "30", "--data-dir", ORVINT_GAME_DIR};
        if (debug) args.push_back("--debug-trace");
        std::string out;
        const int status = e2e::run(args, out);
        // 255 is how a parent process sees exit status -1, since only the low eight bits are
        // passed on.
        EXPECT_EQ(status, gameDataBuilt() ? 0 : 255) << out;
        if (gameDataBuilt()) {
            EXPECT_NE(out.find(": event loop ended after 30 frames, exit status 0\n"), std::string::npos) << out;
        }
        for (const char* line : figures) {
            // The comparison with debug checks both directions at once: each figure has to be
            // there with the switch and absent without it. The ": " before and the line end after
            // it pin the whole text, so "Scale X: 1" doesn't match "Scale X: 1.5".
            EXPECT_EQ(out.find(std::string(": ") + line + "\n") != std::string::npos, debug) << line << "\n" << out;
        }
        // The shipped configuration leaves the link off: no wait, no attempt.
        EXPECT_EQ(out.find("GCI attempting"), std::string::npos) << out;
        if (gameDataBuilt()) {
            EXPECT_EQ(out.find("Error"), std::string::npos) << out;
        } else {
            EXPECT_NE(out.find("Error : Data - Could not load game."), std::string::npos) << out;
        }
    }
}

// A folder that is no game, and a scene the game has none for, are usage errors: one line that
// says what is wrong, status 2, no stack. (The other usage errors, bad switches, likewise.)
TEST(StartupEndToEnd, UsageErrorsAreOneLineAndStatusTwo) {
    startup_test::TempGameDir empty;
    // what names the case in failure messages, args are added to the common switches, and line is
    // the full message the program has to print.
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string line;
    };
    const std::string noGame = " holds no game (there is no config/game-config.json in it); run it in a game directory "
                               "or give one with --data-dir: build/game, or a test game in build/testgames/\n";
    const Case cases[] = {
        {"an empty folder", {"--data-dir", empty.path.string()}, e2e::ORVINT + ": " + empty.path.string() + noGame},
        {"the repository's root", {"--data-dir", ORVINT_SOURCE_DIR}, e2e::ORVINT + ": " + ORVINT_SOURCE_DIR + noGame},
        {"a scene the game has not",
         {"--data-dir", std::string(ORVINT_TESTGAMES_DIR) + "/engine", "--scene", "77"},
         e2e::ORVINT + ": --scene 77: the game has no scene 77 (its scenes: 900, 901, 902, 903, 904)\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {e2e::ORVINT, "--headless", "--frames", "30"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::string out;
        EXPECT_EQ(e2e::run(args, out), 2) << c.what << "\n" << out;
        EXPECT_NE(out.find(c.line), std::string::npos) << c.what << "\n" << out;
        // "Error : " starts the report of an escaped error, and "#0 " the first frame of a stack
        // trace. A usage error shows neither, because the mistake lies in the command line.
        EXPECT_EQ(out.find("Error : "), std::string::npos) << c.what << "\n" << out;
        EXPECT_EQ(out.find("#0 "), std::string::npos) << c.what << ": a stack\n" << out;
    }
    // Before anything starts, the folder's line is all there is.
    std::string out;
    // Run without --headless on purpose: the folder is checked before a window or anything else is
    // set up, so the complete output equals the one line.
    e2e::run({e2e::ORVINT, "--data-dir", empty.path.string()}, out);
    EXPECT_EQ(out, cases[0].line);
}

// A game directory without its game data reports the escaped error and ends with its status, as
// a missing first scene does, instead of running on as a black window that exits 0.
TEST(StartupEndToEnd, AGameWithoutItsGameDataEndsWithStatus255) {
    startup_test::TempGameDir dir;
    // The test game is copied whole and then loses just its data file. Its configuration is still
    // there, so the start gets past the check for a game directory and fails later, with 255
    // instead of 2.
    std::filesystem::copy(std::string(ORVINT_TESTGAMES_DIR) + "/engine", dir.path, std::filesystem::copy_options::recursive);
    std::filesystem::remove(dir.path / "assets/data/game.mbs");
    std::string out;
    EXPECT_EQ(e2e::run({e2e::ORVINT, "--headless", "--frames", "30", "--data-dir", dir.path.string()}, out), 255) << out;
    const auto error = out.find("Error : Data - Could not load game. Check your logs for a possible cause.\n");
    ASSERT_NE(error, std::string::npos) << out;
    // The search starts at the error's position, which proves the order: first the error, then the
    // end of the loop, after a single frame of the 30 asked for. The program prints -1 where the
    // parent sees 255.
    EXPECT_NE(out.find("event loop ended after 1 frames, exit status -1\n", error), std::string::npos) << out;
}

// Headless, no audio device is probed even when the environment names none: no "ALSA lib" lines.
TEST(StartupEndToEnd, HeadlessOpensNoAudioDevice) {
    std::string out;
    const int status = e2e::run({e2e::ORVINT, "--headless", "--frames", "2", "--data-dir", ORVINT_GAME_DIR}, out,
                                {"SDL_AUDIODRIVER="});
    EXPECT_EQ(status, 0) << out;
    // Both sources of noise are checked: lines of the ALSA library itself and the program's own
    // remark about a missing device.
    EXPECT_EQ(out.find("ALSA"), std::string::npos) << out;
    EXPECT_EQ(out.find("No audio device"), std::string::npos) << out;
}

TEST(StartupEndToEnd, ABrokenConfigurationEndsStartUpNamingTheFile) {
    startup_test::TempGameDir dir;
    // The object is valid JSON and only the word after it is wrong, so the parser has to look past
    // the closing brace to refuse the file.
    dir.write("config/game-config.json", R"({"stageWidth": 480, "stageHeight": 432} trailing)");
    std::string out;
    EXPECT_EQ(e2e::run({e2e::ORVINT, "--headless", "--frames", "1", "--data-dir", dir.path.string()}, out), 255);
    EXPECT_NE(out.find("Error : config/game-config.json"), std::string::npos) << out;
}

// Windowed, the sound device is probed (no driver named): on a machine without one, one line
// says the game plays silently, and what ALSA said on the way stays a debug line.
TEST(StartupEndToEnd, UnderXvfbA480x432WindowAppears) {
    e2e::WindowedRun r;
    // A failed ASSERT inside a helper only returns from the helper. The macro makes the test stop
    // as well, so that no unfilled result is read below.
    ASSERT_NO_FATAL_FAILURE(e2e::runWindowed({e2e::ORVINT, "--data-dir", ORVINT_GAME_DIR}, r, {"SDL_AUDIODRIVER="}));
    const std::smatch& m = r.window;
    // A successful match holds three entries: the whole text, the width and the height. A match
    // that never succeeded is empty, so the size tells whether the window was found.
    ASSERT_EQ(m.size(), 3u) << "no window titled Orvint:\n" << r.tree << "\nprogram output:\n" << r.output;
    EXPECT_EQ(m[1].str(), "480");
    EXPECT_EQ(m[2].str(), "432");
    EXPECT_NE(r.output.find("Orvint 0.1.0 starting\n"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("Audio: ALSA: "), std::string::npos) << r.output;
    const auto silent = r.output.find("no sound device, playing silently");
    // Both kinds of machine pass: with a sound device the line is absent, without one it may
    // appear just once. The second search begins one character on, so that it can't find the same
    // line again.
    if (silent != std::string::npos) {
        EXPECT_EQ(r.output.find("no sound device", silent + 1), std::string::npos) << r.output;
    }
}

// Full screen asked for where the window system cannot give it (Xvfb runs no window manager):
// the window stays 480 x 432 and the game is laid out for it, so what it draws is seen. Left to
// SDL the stage took the screen's 1024 x 768 and the window showed a corner of it.
TEST(StartupEndToEnd, UnderXvfbFullScreenRefusedLeavesTheGameInItsWindow) {
    testsupport::TempDir dir{"orvint-fullscreen"};
    const std::filesystem::path game = dir.path / "game", shot = dir.path / "last.png";
    std::filesystem::copy(ORVINT_GAME_DIR, game, std::filesystem::copy_options::recursive);
    const std::filesystem::path config = game / "config/game-config.json";
    std::ifstream in(config);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    // The setting is changed as text and not through a JSON parser, so the spelling must agree to
    // the space. If the configuration is ever formatted differently, the assertion below fails
    // instead of testing a windowed start.
    const std::string windowed = "\"startInFullScreen\": false";
    const auto at = text.find(windowed);
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at, windowed.size(), "\"startInFullScreen\": true");
    // The temporary stream is closed at the end of this statement, so the changed file is complete
    // before the program starts.
    std::ofstream(config) << text;

    e2e::WindowedRun r;
    ASSERT_NO_FATAL_FAILURE(e2e::runWindowed(
        {e2e::ORVINT, "--data-dir", game.string(), "--screenshot", shot.string()}, r, {"SDL_AUDIODRIVER=dummy"}));
    const std::smatch& m = r.window;
    ASSERT_EQ(m.size(), 3u) << "no window titled Orvint:\n" << r.tree << "\nprogram output:\n" << r.output;
    EXPECT_EQ(m[1].str(), "480");
    EXPECT_EQ(m[2].str(), "432");
    EXPECT_NE(r.output.find("Cannot enter full screen: the window system kept the window at 480 x 432"),
              std::string::npos)
        << r.output;
    const auto picture = testsupport::readPicture(shot);
    ASSERT_NE(picture, nullptr) << r.output;
    // The window's size alone would not show how the game was laid out. The screenshot does: a
    // stage that had taken the screen's size would give a picture larger than 480 x 432.
    EXPECT_EQ(picture->getWidth(), 480);
    EXPECT_EQ(picture->getHeight(), 432);
}

}  // namespace
