// The isometric test game end to end: the built program runs the probe scene headless, plays its
// input script through both maps and prints the transcript kept in tests/data/ (with
// ORVINT_WRITE_GOLDENS=1 it writes it instead); under an X server of our own the arrow keys move
// the player, and the screenshot at the end shows a floor, the player's sprite at its projected
// point and a red line of sight behind a wall.
#include "../support/ChildProcess.h"
#include "../support/Transcript.h"

#include "platform/display/BitmapData.h"
#include "platform/display/PngCodec.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::string GAME = std::string(ORVINT_TESTGAMES_DIR) + "/isometric";
const std::string TRANSCRIPT = std::string(ORVINT_TEST_DATA_DIR) + "/isometric-transcript.txt";
const std::string LIT_TRANSCRIPT = std::string(ORVINT_TEST_DATA_DIR) + "/isometric-lit-transcript.txt";
const std::string LIT_GOLDENS = std::string(ORVINT_TEST_DATA_DIR) + "/isometric";

std::vector<std::uint8_t> readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The picture at `shot` against the golden `name` kept in tests/data/isometric/, pixel for pixel;
// ORVINT_WRITE_GOLDENS=1 keeps the picture as the golden instead.
void expectGoldenPicture(const std::filesystem::path& shot, const std::string& name) {
    const auto golden = std::filesystem::path(LIT_GOLDENS) / name;
    if (const char* write = std::getenv("ORVINT_WRITE_GOLDENS"); write && std::string(write) == "1") {
        std::filesystem::create_directories(golden.parent_path());
        std::filesystem::copy_file(shot, golden, std::filesystem::copy_options::overwrite_existing);
        return;
    }
    const auto got = readBytes(shot), want = readBytes(golden);
    ASSERT_FALSE(got.empty()) << "no screenshot " << shot;
    ASSERT_FALSE(want.empty()) << "no golden " << golden << " (ORVINT_WRITE_GOLDENS=1 writes it)";
    const auto a = platform::display::PngCodec::decode(got.data(), got.size(), shot.string());
    const auto b = platform::display::PngCodec::decode(want.data(), want.size(), golden.string());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(a->getWidth(), b->getWidth());
    ASSERT_EQ(a->getHeight(), b->getHeight());
    int differ = 0, fx = 0, fy = 0;
    for (int y = 0; y < a->getHeight(); ++y) {
        for (int x = 0; x < a->getWidth(); ++x) {
            if (a->getPixel32(x, y) != b->getPixel32(x, y) && differ++ == 0) fx = x, fy = y;
        }
    }
    EXPECT_EQ(differ, 0) << name << ": the first differing pixel is at " << fx << "," << fy << "; this run's picture is "
                         << shot;
}

TEST(IsoGame, TheHeadlessRunPlaysItsScriptThroughBothMapsAndPrintsTheTranscript) {
    std::string output;
    const int status = e2e::run({e2e::ORVINT, "--headless", "--frames", "1500", "--data-dir", GAME}, output,
                                {"SDL_AUDIODRIVER=dummy"});
    EXPECT_EQ(status, 0) << output;
    testsupport::expectTranscript(output, TRANSCRIPT);
}

// Scene 61: the lantern switched through the player's state machine, a walk in the lit hall, the
// camera's glide into the cellar; the transcript and the pictures of frames 300 and 900.
TEST(IsoGame, TheLitRoomsSceneRunsItsScriptIntoTheCellarAndPrintsTheTranscript) {
    std::string output;
    const int status = e2e::run({e2e::ORVINT, "--headless", "--frames", "900", "--data-dir", GAME, "--scene", "61"},
                                output, {"SDL_AUDIODRIVER=dummy"});
    EXPECT_EQ(status, 0) << output;
    testsupport::expectTranscript(output, LIT_TRANSCRIPT);
}

TEST(IsoGame, TheLitHallAndTheCellarLookAsTheirGoldenPictures) {
    struct Case {
        const char* frames;
        const char* golden;
    };
    for (const Case& c : {Case{"300", "lit-hall.png"}, Case{"900", "lit-cellar.png"}}) {
        SCOPED_TRACE(c.golden);
        const auto shot = std::filesystem::path(::testing::TempDir()) / c.golden;
        std::filesystem::remove(shot);
        std::string output;
        const int status = e2e::run({e2e::ORVINT, "--headless", "--frames", c.frames, "--data-dir", GAME, "--scene",
                                     "61", "--screenshot", shot.string()},
                                    output, {"SDL_AUDIODRIVER=dummy"});
        EXPECT_EQ(status, 0) << output;
        expectGoldenPicture(shot, c.golden);
    }
}

// Cells whose floor was once not drawn, so that the stage's background showed through: the golden
// picture's window sills and the floor the grille stands on show a floor, not the #101418 behind.
TEST(IsoGame, TheLitHallsSillsAndTheGrillesFloorAreDrawn) {
    const auto golden = readBytes(std::filesystem::path(LIT_GOLDENS) / "lit-hall.png");
    const auto hall = platform::display::PngCodec::decode(golden.data(), golden.size(), "lit-hall.png");
    ASSERT_NE(hall, nullptr);
    struct Point {
        const char* what;
        int x, y;
    };
    for (const Point& p : {Point{"the west window's sill", 205, 72}, Point{"the north window's sill", 435, 68},
                           Point{"the grille's floor", 417, 132}}) {
        EXPECT_NE(hall->getPixel32(p.x, p.y) & 0xFFFFFFu, 0x101418u) << p.what;
    }
}

// The pixels of the box of half-sides (dx, dy) around (x, y) that `match` takes. Lines are drawn
// antialiased, so their pixels are judged by their colour's balance, not an exact value.
template <class Match>
int countNear(const platform::display::BitmapData& b, int x, int y, int dx, int dy, Match match) {
    int n = 0;
    for (int j = y - dy; j <= y + dy; ++j) {
        for (int i = x - dx; i <= x + dx; ++i) {
            if (i >= 0 && j >= 0 && i < b.getWidth() && j < b.getHeight() && match(b.getPixel32(i, j))) ++n;
        }
    }
    return n;
}

int red(std::uint32_t c) { return int(c >> 16 & 0xFF); }
int green(std::uint32_t c) { return int(c >> 8 & 0xFF); }
int blue(std::uint32_t c) { return int(c & 0xFF); }

TEST(IsoWindow, ArrowKeysMoveThePlayerAndTheScreenShowsFloorSpriteAndARedSightLine) {
    e2e::DrivenDisplay display;
    ASSERT_TRUE(display.ready());
    const auto shot = std::filesystem::path(::testing::TempDir()) / "iso-window.png";
    std::filesystem::remove(shot);

    e2e::Child game = e2e::start({e2e::ORVINT, "--data-dir", GAME, "--screenshot", shot.string()},
                                 {display.env, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"});
    ASSERT_GT(game.pid, 0);
    const bool mapped = display.waitForWindow();
    auto pause = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    std::string output;
    if (mapped) {
        display.focusWindow();
        e2e::waitForOutput(game, output, "IsoProbe: ready");
        pause(800);
        display.xdo({"keydown", "Up"});
        pause(600);
        display.xdo({"keyup", "Up"});
        pause(600);
        display.xdo({"key", "Return"});
        pause(400);
    }
    kill(game.pid, SIGTERM);
    EXPECT_EQ(e2e::finish(game, output, 60), 0) << output;
    ASSERT_TRUE(mapped) << "no window titled Orvint was seen:\n" << output;

    // The report of "enter" names the player's grid point and where its sprite stands on screen.
    const std::regex report(R"(IsoProbe: enter: step \d+, (\w+-\d) at ([-\d.]+),([-\d.]+),([-\d.]+) .* screen (\d+),(\d+))");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(output, m, report)) << output;
    const double gx = std::stod(m[2]), gy = std::stod(m[3]);
    EXPECT_LT(gx, 112) << "the up arrow walks toward -x -y:\n" << output;
    EXPECT_LT(gy, 208) << output;
    const int sx = std::stoi(m[5]), sy = std::stoi(m[6]);

    std::ifstream in(shot, std::ios::binary);
    ASSERT_TRUE(in) << "no screenshot " << shot << ":\n" << output;
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto img = platform::display::PngCodec::decode(bytes.data(), bytes.size(), shot.string());
    ASSERT_NE(img, nullptr);
    ASSERT_EQ(img->getWidth(), 640);
    ASSERT_EQ(img->getHeight(), 360);
    // The sprite's body between its cylinder's two rims; a floor edge of cell (7, 0) on level 0,
    // from (64, 172) to (96, 188) on screen; red sight lines.
    EXPECT_GE(countNear(*img, sx, sy - 12, 2, 2, [](std::uint32_t c) { return c == 0xFFFFD000u; }), 13)
        << "player sprite at " << sx << "," << sy - 12;
    // Level 0's floor lines are blue: 0x4070A0 over the dark background.
    EXPECT_GE(countNear(*img, 80, 180, 1, 1, [](std::uint32_t c) { return blue(c) > 80 && blue(c) > red(c) + 30; }), 1)
        << "floor line";
    // A hidden marker's line is red; at least one is behind a wall wherever the player stands.
    const int reds = countNear(*img, 320, 180, 320, 180,
                               [](std::uint32_t c) { return red(c) > 120 && green(c) < 60 && blue(c) < 60; });
    EXPECT_GE(reds, 20) << "red sight lines";
}

}  // namespace

namespace {

// Under an X server of our own, scene 61's window shows at frame 20 (before its input script
// would have changed anything headless) what the headless buffer shows; then the arrows walk.
TEST(IsoWindow, TheLitHallInTheWindowMatchesTheHeadlessBuffer) {
    e2e::DrivenDisplay display;
    ASSERT_TRUE(display.ready());
    const auto dir = std::filesystem::path(::testing::TempDir());
    const auto headlessShot = dir / "lit-headless-20.png", windowShot = dir / "lit-window-20.png";
    std::filesystem::remove(headlessShot);
    std::filesystem::remove(windowShot);
    std::string output;
    ASSERT_EQ(e2e::run({e2e::ORVINT, "--headless", "--frames", "20", "--data-dir", GAME, "--scene", "61", "--screenshot",
                        headlessShot.string()},
                       output, {"SDL_AUDIODRIVER=dummy"}),
              0)
        << output;
    ASSERT_EQ(e2e::run({e2e::ORVINT, "--frames", "20", "--data-dir", GAME, "--scene", "61", "--screenshot",
                        windowShot.string()},
                       output, {display.env, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"}),
              0)
        << output;
    const auto a = readBytes(headlessShot), b = readBytes(windowShot);
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty()) << output;
    const auto ha = platform::display::PngCodec::decode(a.data(), a.size(), headlessShot.string());
    const auto wb = platform::display::PngCodec::decode(b.data(), b.size(), windowShot.string());
    ASSERT_EQ(ha->getWidth(), wb->getWidth());
    ASSERT_EQ(ha->getHeight(), wb->getHeight());
    int differ = 0;
    for (int y = 0; y < ha->getHeight(); ++y)
        for (int x = 0; x < ha->getWidth(); ++x) differ += ha->getPixel32(x, y) != wb->getPixel32(x, y);
    EXPECT_EQ(differ, 0) << "the window's picture " << windowShot << " against the headless one " << headlessShot;

    // An arrow held in the window walks the player through its state machine, and the lantern's
    // pool goes with it: the floor around the start darkens and the picture changes.
    const auto walkedShot = dir / "lit-window-walked.png";
    std::filesystem::remove(walkedShot);
    e2e::Child game = e2e::start({e2e::ORVINT, "--data-dir", GAME, "--scene", "61", "--screenshot", walkedShot.string()},
                                 {display.env, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"});
    ASSERT_GT(game.pid, 0);
    const bool mapped = display.waitForWindow();
    if (mapped) {
        display.focusWindow();
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        display.xdo({"keydown", "Up"});
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        display.xdo({"keyup", "Up"});
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
    }
    kill(game.pid, SIGTERM);
    std::string walked;
    EXPECT_EQ(e2e::finish(game, walked, 60), 0) << walked;
    ASSERT_TRUE(mapped) << walked;
    EXPECT_NE(walked.find("state walk-8"), std::string::npos) << walked;
    const auto c = readBytes(walkedShot);
    ASSERT_FALSE(c.empty()) << walked;
    const auto wc = platform::display::PngCodec::decode(c.data(), c.size(), walkedShot.string());
    int changed = 0;
    for (int y = 0; y < ha->getHeight(); ++y)
        for (int x = 0; x < ha->getWidth(); ++x) changed += ha->getPixel32(x, y) != wc->getPixel32(x, y);
    EXPECT_GT(changed, 500) << "the lantern's pool did not move: " << walkedShot;
}

}  // namespace
