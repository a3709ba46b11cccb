// Runs the built program: headless for a few frames, with bad switches, and under Xvfb where the
// X server is asked for the window's size and title.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "../support/ChildProcess.h"

namespace {

// The X11/GL driver stack keeps two small blocks that LeakSanitizer cannot attribute (its stack
// ends inside libstdc++); the headless runs keep leak checking on.
const std::string WINDOWED_ASAN = "ASAN_OPTIONS=detect_leaks=0";

using namespace e2e;

TEST(EndToEnd, HeadlessRunForFiveFrames) {
    std::string out;
    EXPECT_EQ(run({ORVINT, "--headless", "--frames", "5", "--data-dir", ORVINT_GAME_DIR}, out), 0) << out;
    EXPECT_NE(out.find("Orvint 0.1.0 starting (headless)"), std::string::npos) << out;
    EXPECT_NE(out.find("event loop ended after 5 frames, exit status 0"), std::string::npos) << out;
    // Until the content build writes the game data, start-up reports its absence and runs on.
    if (access(ORVINT_GAME_DIR "/assets/data/game.mbs", F_OK) == 0) {
        EXPECT_EQ(out.find("Error"), std::string::npos) << out;
    }
}

TEST(EndToEnd, SwitchesWithoutAGame) {
    const struct {
        std::vector<std::string> args;
        int status;
        const char* output;
    } cases[] = {
        {{"--version"}, 0, "orvint 0.1.0"},
        {{"--help"}, 0, "--frames N"},
        {{"--bogus"}, 2, "unknown switch \"--bogus\""},
        {{"--frames", "none"}, 2, "--frames needs a whole number"},
        {{"--headless", "--data-dir", "/no/such/orvint/dir"}, 2, "cannot enter the game directory \"/no/such/orvint/dir\""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{ORVINT};
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::string out;
        EXPECT_EQ(run(args, out), c.status) << c.args[0] << ": " << out;
        EXPECT_NE(out.find(c.output), std::string::npos) << out;
    }
}

TEST(EndToEnd, DataDirIsEnteredBeforeTheGameStarts) {
    // A directory the program can enter is where it looks for its configuration.
    std::string out;
    EXPECT_EQ(run({ORVINT, "--headless", "--frames", "1", "--data-dir", ORVINT_SOURCE_DIR}, out), 255) << out;
    EXPECT_NE(out.find("Error : config/game-config.json: the file is missing"), std::string::npos) << out;
}

TEST(EndToEnd, UnderXvfbTheWindowIs480x432AndTitledOrvint) {
    Xvfb x;
    ASSERT_FALSE(x.display.empty()) << "Xvfb did not start (scripts/setup installs it)";
    const std::string displayEnv = "DISPLAY=" + x.display;
    // The test environment asks for the dummy driver; this run needs the real one.
    Child game = start({ORVINT, "--data-dir", ORVINT_GAME_DIR}, {displayEnv, "SDL_VIDEODRIVER=x11", WINDOWED_ASAN});
    ASSERT_GT(game.pid, 0);

    // Wait for the window to be mapped, then read its geometry and title from the server.
    std::smatch m;
    std::string tree;
    const std::regex window("\"Orvint\": \\([^)]*\\)\\s+(\\d+)x(\\d+)\\+");
    for (int i = 0; i < 300; ++i) {
        tree.clear();
        run({"xwininfo", "-root", "-tree"}, tree, {displayEnv});
        if (std::regex_search(tree, m, window)) {
            // Let a few frames run before ending it.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            break;
        }
        int status;
        if (waitpid(game.pid, &status, WNOHANG) == game.pid) {
            game.pid = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::string out;
    if (game.pid > 0) {
        // SDL turns the terminate signal into a quit: the loop ends normally.
        kill(game.pid, SIGTERM);
        EXPECT_EQ(finish(game, out, 60), 0) << out;
    } else {
        close(game.out);
        ADD_FAILURE() << "the program ended before its window was seen";
    }
    ASSERT_EQ(m.size(), 3u) << "no window titled Orvint:\n" << tree << "\nprogram output:\n" << out;
    EXPECT_EQ(m[1].str(), "480");
    EXPECT_EQ(m[2].str(), "432");
    EXPECT_NE(out.find("Orvint 0.1.0 starting"), std::string::npos) << out;
    EXPECT_EQ(out.find("headless"), std::string::npos) << out;
    EXPECT_NE(out.find("event loop ended"), std::string::npos) << out;
}

}  // namespace
