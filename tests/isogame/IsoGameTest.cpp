// The isometric test game end to end: the built program runs the probe scene headless, plays its
// input script through both maps and prints the transcript kept in tests/data/ (with
// ORVINT_WRITE_GOLDENS=1 it writes it instead); under an X server of our own the arrow keys move
// the player, and the screenshot at the end shows a floor, the player's sprite at its projected
// point and a red line of sight behind a wall. The windowed runs are in lockstep with the test
// (each key read by the frame it is typed before, on the game's own clock), so their pictures
// are the same every run and are kept as goldens beside the headless ones.
#include "../support/ChildProcess.h"
#include "../support/GoldenPicture.h"
#include "../support/Transcript.h"

#include "platform/display/BitmapData.h"
#include "../support/TreePaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace {

const std::string GAME = std::string(ORVINT_TESTGAMES_DIR) + "/isometric";
const std::string TRANSCRIPT = std::string(ORVINT_TEST_DATA_DIR) + "/isometric-transcript.txt";
const std::string LIT_TRANSCRIPT = std::string(ORVINT_TEST_DATA_DIR) + "/isometric-lit-transcript.txt";
const std::string LIT_GOLDENS = std::string(ORVINT_TEST_DATA_DIR) + "/isometric";

// The picture at `shot` against the golden `name` kept in tests/data/isometric/, pixel for pixel;
// ORVINT_WRITE_GOLDENS=1 keeps the picture as the golden instead.
void expectGoldenPicture(const std::filesystem::path& shot, const std::string& name) {
    testsupport::expectGoldenPicture(shot, std::filesystem::path(LIT_GOLDENS) / name);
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
    const auto hall = testsupport::readPicture(std::filesystem::path(LIT_GOLDENS) / "lit-hall.png");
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
    e2e::LockstepDrive r;
    ASSERT_TRUE(r.display.ready());
    const auto shot = std::filesystem::path(::testing::TempDir()) / "iso-window.png";
    std::filesystem::remove(shot);
    const bool mapped = r.start({e2e::ORVINT, "--data-dir", GAME, "--screenshot", shot.string()}, {});
    // Up held for 39 frames, then Enter, which reports where the walk ended; the game runs in
    // lockstep, so each key is read by the frame it is typed before.
    const bool drove = mapped && r.expect("IsoProbe: ready", 600) && r.frames(52) && r.xdo({"keydown", "Up"}) &&
                       r.frames(39) && r.xdo({"keyup", "Up"}) && r.frames(39) && r.xdo({"keydown", "Return"}) &&
                       r.frames(1) && r.xdo({"keyup", "Return"}) && r.frames(26);
    std::string output;
    ASSERT_NO_FATAL_FAILURE(r.finishCleanly(mapped, drove, output));
    // The same keys at the same frames: the same walk and picture on every run, however slow.
    expectGoldenPicture(shot, "window-arrows.png");

    // The report of "enter" names the player's grid point and where its sprite stands on screen.
    const std::regex report(R"(IsoProbe: enter: step \d+, (\w+-\d) at ([-\d.]+),([-\d.]+),([-\d.]+) .* screen (\d+),(\d+))");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(output, m, report)) << output;
    const double gx = std::stod(m[2]), gy = std::stod(m[3]);
    EXPECT_LT(gx, 112) << "the up arrow walks toward -x -y:\n" << output;
    EXPECT_LT(gy, 208) << output;
    const int sx = std::stoi(m[5]), sy = std::stoi(m[6]);

    const auto img = testsupport::readPicture(shot);
    ASSERT_TRUE(img) << "no screenshot " << shot << ":\n" << output;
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
    const auto dir = std::filesystem::path(::testing::TempDir());
    const auto headlessShot = dir / "lit-headless-20.png", windowShot = dir / "lit-window-20.png";
    const auto walkedShot = dir / "lit-window-walked.png";
    for (const auto& shot : {headlessShot, windowShot, walkedShot}) std::filesystem::remove(shot);
    std::string output;
    ASSERT_EQ(e2e::run({e2e::ORVINT, "--headless", "--frames", "20", "--data-dir", GAME, "--scene", "61", "--screenshot",
                        headlessShot.string()},
                       output, {"SDL_AUDIODRIVER=dummy"}),
              0)
        << output;

    // One windowed run in lockstep: the picture as frame 19 ends (20 frames, as the headless run's
    // exit writes it), then an arrow held for 97 frames and 52 more standing.
    e2e::LockstepDrive r;
    ASSERT_TRUE(r.display.ready());
    const bool mapped = r.start({e2e::ORVINT, "--data-dir", GAME, "--scene", "61", "--screenshot", walkedShot.string()}, {});
    bool drove = mapped && r.game->runTo(19) && r.game->screenshot();
    if (drove) std::filesystem::copy_file(walkedShot, windowShot, std::filesystem::copy_options::overwrite_existing);
    drove = drove && r.xdo({"keydown", "Up"}) && r.frames(97) && r.xdo({"keyup", "Up"}) && r.frames(52);
    std::string walked;
    ASSERT_NO_FATAL_FAILURE(r.finishCleanly(mapped, drove, walked));

    const auto ha = testsupport::readPicture(headlessShot), wb = testsupport::readPicture(windowShot);
    ASSERT_TRUE(ha) << output;
    ASSERT_TRUE(wb) << walked;
    ASSERT_EQ(ha->getWidth(), wb->getWidth());
    ASSERT_EQ(ha->getHeight(), wb->getHeight());
    int differ = 0;
    for (int y = 0; y < ha->getHeight(); ++y)
        for (int x = 0; x < ha->getWidth(); ++x) differ += ha->getPixel32(x, y) != wb->getPixel32(x, y);
    EXPECT_EQ(differ, 0) << "the window's picture " << windowShot << " against the headless one " << headlessShot;

    // An arrow held in the window walks the player through its state machine, and the lantern's
    // pool goes with it: the floor around the start darkens and the picture changes, to the
    // picture of the same walk every time.
    EXPECT_NE(walked.find("state walk-8"), std::string::npos) << walked;
    expectGoldenPicture(walkedShot, "window-lit-walked.png");
    const auto wc = testsupport::readPicture(walkedShot);
    ASSERT_TRUE(wc) << walked;
    int changed = 0;
    for (int y = 0; y < ha->getHeight(); ++y)
        for (int x = 0; x < ha->getWidth(); ++x) changed += ha->getPixel32(x, y) != wc->getPixel32(x, y);
    EXPECT_GT(changed, 500) << "the lantern's pool did not move: " << walkedShot;
}

}  // namespace
