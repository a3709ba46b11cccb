// Runs the built program: headless for a few frames, with bad switches, and under Xvfb where the
// X server is asked for the window's size and title.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "../support/ChildProcess.h"
#include "../support/TempDir.h"
#include "../support/TreePaths.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using namespace e2e;

TEST(EndToEnd, HeadlessRunForFiveFrames) {
    std::string out;
    EXPECT_EQ(run({ORVINT, "--headless", "--frames", "5", "--data-dir", ORVINT_GAME_DIR}, out), 0) << out;
    EXPECT_NE(out.find("Orvint 0.1.0 starting (headless)"), std::string::npos) << out;
    EXPECT_NE(out.find("event loop ended after 5 frames, exit status 0"), std::string::npos) << out;
    // Until the content build writes the game data, start-up reports its absence and runs on.
    if (access((std::string(ORVINT_GAME_DIR) + "/assets/data/game.mbs").c_str(), F_OK) == 0) {
        EXPECT_EQ(out.find("Error"), std::string::npos) << out;
    }
}

TEST(EndToEnd, AHeadlessRunWritesWhatItPlayedAsFloatStereo) {
    const testsupport::TempDir dir("orvint-e2e-audio");
    const std::string wav = (dir / "run.wav").string();
    std::string out;
    ASSERT_EQ(run({ORVINT, "--headless", "--frames", "130", "--data-dir", ORVINT_GAME_DIR, "--audio-out", wav}, out), 0)
        << out;
    EXPECT_NE(out.find("audio written to " + wav + " (88200 frames)"), std::string::npos) << out;
    std::ifstream in(wav, std::ios::binary);
    const std::vector<unsigned char> b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // 130 frames at 65 a second: two seconds at 44100, 8 bytes a frame, after a 58-byte header.
    ASSERT_EQ(b.size(), 58u + 88200u * 8u);
    auto u32 = [&](std::size_t at) {
        return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t(b[at + 3]) << 24);
    };
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(b[20] | (b[21] << 8), 3) << "IEEE float";
    EXPECT_EQ(b[22] | (b[23] << 8), 2) << "stereo";
    EXPECT_EQ(u32(24), 44100u);
    EXPECT_EQ(b[34] | (b[35] << 8), 32) << "bits a sample";
    EXPECT_EQ(u32(54), 88200u * 8u) << "data size";

    // A file that cannot be made is a usage error, said in one line.
    EXPECT_EQ(run({ORVINT, "--headless", "--frames", "1", "--data-dir", ORVINT_GAME_DIR, "--audio-out",
                   (dir / "no/such/run.wav").string()},
                  out),
              2)
        << out;
    EXPECT_NE(out.find("cannot write the audio capture"), std::string::npos) << out;

    // In a window the device plays: the switch says so and writes nothing.
    WindowedRun r;
    const std::string windowed = (dir / "windowed.wav").string();
    ASSERT_NO_FATAL_FAILURE(runWindowed({ORVINT, "--data-dir", ORVINT_GAME_DIR, "--audio-out", windowed}, r));
    EXPECT_NE(r.output.find("--audio-out is for headless runs; the sound device plays and " + windowed +
                            " is not written"),
              std::string::npos)
        << r.output;
    EXPECT_FALSE(std::filesystem::exists(windowed));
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
    // A directory the program can enter is where it looks for its configuration (the source
    // tree has none: it holds no game).
    std::string out;
    EXPECT_EQ(run({ORVINT, "--headless", "--frames", "1", "--data-dir", ORVINT_SOURCE_DIR}, out), 2) << out;
    EXPECT_NE(out.find(std::string(ORVINT_SOURCE_DIR) + " holds no game (there is no config/game-config.json in it)"), std::string::npos)
        << out;
}

// --lockstep: the driver's lines decide which frames run; its input's end ends the run, and a line
// that names no later frame ends it with status 2, saying why.
TEST(EndToEnd, ALockstepRunStopsWhereItsDriverSays) {
    const struct {
        const char* lines;
        int status;
        const char* said;
    } cases[] = {
        {"4\n9\n", 0, "frame 0\nframe 4\nframe 9\n"},
        {"4\n2\n", 2, "the driver's line \"2\" is not a frame after 4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        int driver = -1;
        Child game = start({ORVINT, "--headless", "--lockstep", "--data-dir", ORVINT_GAME_DIR}, {}, &driver);
        ASSERT_GT(game.pid, 0);
        const std::string said = c.lines;
        EXPECT_EQ(write(driver, said.data(), said.size()), static_cast<ssize_t>(said.size()));
        close(driver);
        std::string out;
        EXPECT_EQ(finish(game, out, 120), c.status) << out;
        std::string stops;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("frame ", 0) == 0) stops += line + "\n";
        }
        if (c.status == 0) {
            EXPECT_EQ(stops, c.said) << out;
            EXPECT_NE(out.find("event loop ended after 9 frames, exit status 0"), std::string::npos) << out;
        } else {
            EXPECT_NE(out.find(c.said), std::string::npos) << out;
            EXPECT_NE(out.find("event loop ended after 4 frames, exit status 2"), std::string::npos) << out;
        }
    }
}

TEST(EndToEnd, UnderXvfbTheWindowIs480x432AndTitledOrvint) {
    WindowedRun r;
    ASSERT_NO_FATAL_FAILURE(runWindowed({ORVINT, "--data-dir", ORVINT_GAME_DIR}, r));
    const std::smatch& m = r.window;
    const std::string& out = r.output;
    ASSERT_EQ(m.size(), 3u) << "no window titled Orvint:\n" << r.tree << "\nprogram output:\n" << out;
    EXPECT_EQ(m[1].str(), "480");
    EXPECT_EQ(m[2].str(), "432");
    EXPECT_NE(out.find("Orvint 0.1.0 starting"), std::string::npos) << out;
    EXPECT_EQ(out.find("headless"), std::string::npos) << out;
    if (!r.endedOfTheSignal) {
        EXPECT_NE(out.find("event loop ended"), std::string::npos) << out;
    }
}

}  // namespace
