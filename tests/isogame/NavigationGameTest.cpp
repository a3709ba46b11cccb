// The navigation test game end to end. Headless on the frame clock, scene 90's probe searches the
// hall's cell graph, sector route and walks toward its targets, scene 91's chases the target
// through the maze over the tile graph "Maze" and scene 92's builds the platforms' jump graphs;
// each prints the transcript kept in tests/data/nav-9x-transcript.txt. The game starts in scene
// 90 without --scene too. In a window of our own, scene 91 draws the maze graph: lines between
// tile centres and a dot on each; a click in scene 90 draws the cell path to the cell clicked, and
// a click sent with its move finds the cell under the pointer. The windows run in lockstep with
// the test, so their last pictures are kept as goldens.
#include "../support/ChildProcess.h"
#include "../support/GoldenPicture.h"
#include "../support/Transcript.h"

#include "platform/display/BitmapData.h"
#include "../support/TreePaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace {

const std::string NAVIGATION = std::string(ORVINT_TESTGAMES_DIR) + "/navigation";
const std::string NAV_GOLDENS = std::string(ORVINT_TEST_DATA_DIR) + "/navigation";

TEST(NavigationGameRun, EachSceneRunsHeadlessToItsEndAndPrintsItsTranscript) {
    struct Case {
        const char* scene;  // null: the game's own first scene, 90
        const char* transcript;
        const char* lastLine;
    };
    const Case cases[] = {
        {"90", "90", "NavProbe: step 140: the script is done"},
        {nullptr, "90", "NavProbe: step 140: the script is done"},
        {"91", "91", "TilePathProbe: step 520: the script is done"},
        {"92", "92", "PlatformProbe: done"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("scene ") + (c.scene ? c.scene : "(none given)"));
        std::vector<std::string> args{e2e::ORVINT, "--headless", "--frames", "1200", "--data-dir", NAVIGATION};
        if (c.scene) args.insert(args.end(), {"--scene", c.scene});
        std::string output;
        const int status = e2e::run(args, output, {"SDL_AUDIODRIVER=dummy"});
        EXPECT_EQ(status, 0) << output;
        EXPECT_NE(output.find(c.lastLine), std::string::npos) << output;
        EXPECT_EQ(output.find("event loop ended after"), std::string::npos) << "the frame limit ended the run:\n" << output;
        EXPECT_EQ(output.find("OrvintEngine Error"), std::string::npos) << output;
        // Scene 90 processes its map, whose memory figures vary from build to build.
        testsupport::expectTranscript(testsupport::maskMemoryFigures(output), std::string(ORVINT_TEST_DATA_DIR) + "/nav-" + c.transcript + "-transcript.txt");
    }
}

// ---- the window ----

std::uint32_t rgb(std::uint32_t argb) { return argb & 0xFFFFFFu; }

// The graph is drawn over the maze each frame in the probe's colours: blue lines between the
// centres of free tiles, a yellow dot of radius 2 at each centre, over the floor's grey.
TEST(NavigationWindow, TheMazeShowsItsGraphLinesAndDotsAtTileCentres) {
    e2e::LockstepDrive r;
    ASSERT_TRUE(r.display.ready());
    const auto shot = std::filesystem::path(::testing::TempDir()) / "nav-91-window.png";
    std::filesystem::remove(shot);
    const bool mapped = r.start({e2e::ORVINT, "--data-dir", NAVIGATION, "--scene", "91", "--screenshot", shot.string()}, {});
    // Forty steps in, frames have been drawn; the chaser is still in the first corridor's top half.
    const bool drove = mapped && r.expect("TilePathProbe: step 40:", 600) && r.frames(20);
    std::string output;
    ASSERT_NO_FATAL_FAILURE(r.finishCleanly(mapped, drove, output));
    const auto picture = testsupport::readPicture(shot);
    ASSERT_NE(picture, nullptr) << "no screenshot " << shot << ":\n" << output;
    // Lines and dots are smoothed into the floor, so their pixels are judged by their hue; the
    // corner tile (25, 1) far from the chaser and the target has neighbours up and right only,
    // so the left half of its dot shows the dot's own yellow fill inside its blue outline.
    const int cx = 1 * 16 + 8, cy = 25 * 16 + 8;
    auto yellow = [](std::uint32_t c) { return (c >> 16 & 0xFF) > 0xC0 && (c >> 8 & 0xFF) > 0xA0 && (c & 0xFF) < 0x80; };
    auto blue = [](std::uint32_t c) { return (c & 0xFF) > (c >> 16 & 0xFF) + 0x60; };
    auto is = [](std::uint32_t want) { return [want](std::uint32_t c) { return c == want; }; };
    struct Case {
        const char* what;
        int x, y;
        std::function<bool(std::uint32_t)> holds;
    };
    const Case cases[] = {
        {"the dot at tile (25, 1)'s centre", cx - 1, cy, yellow},
        {"the line from (25, 1) to (25, 2)", cx + 8, cy, blue},
        {"the line from (25, 1) up to (24, 1)", cx, cy - 8, blue},
        {"the floor below the centre, untouched", cx, cy + 4, is(0x30343C)},
        {"a wall, no graph", 4, 4, is(0xA08060)},
    };
    for (const auto& c : cases) {
        const auto colour = rgb(picture->getPixel32(c.x, c.y));
        EXPECT_TRUE(c.holds(colour)) << c.what << " at " << c.x << "," << c.y << ": " << std::hex << colour;
    }
    // Forty steps are the same forty every run: the same picture.
    testsupport::expectGoldenPicture(shot, std::filesystem::path(NAV_GOLDENS) / "window-91-step-40.png");
}

// A click on a cell of the west room draws the cell path from the walker to it: the goal's
// corner dot in white where the probe says it drew it, the path's magenta dots on the way, and
// the walker's own cell marked as the path's first corner.
TEST(NavigationWindow, AClickOnACellDrawsThePathToIt) {
    e2e::LockstepDrive r;
    ASSERT_TRUE(r.display.ready());
    const auto shot = std::filesystem::path(::testing::TempDir()) / "nav-90-window.png";
    std::filesystem::remove(shot);
    const bool mapped = r.start({e2e::ORVINT, "--data-dir", NAVIGATION, "--scene", "90", "--screenshot", shot.string()}, {});
    const std::regex at(R"(NavProbe: cell \(9,1\) is at stage (\d+),(\d+))");
    std::smatch m;
    // The line is whole once the game stops at the next frame.
    bool drove = mapped && r.expect("NavProbe: cell (9,1) is at stage", 600) && r.frames(1) &&
                 std::regex_search(r.game->output, m, at);
    // The pointer moves onto the cell, and a few frames later the button goes down and up there.
    drove = drove && r.xdo(e2e::pointerTo(m[1].str(), m[2].str())) && r.frames(20) && r.xdo({"click", "1"}) &&
            r.expect("dots drawn", 60);
    // The frame the game stops at once the dots are drawn: a click read late moves it.
    const int drawnAt = r.game->frame;
    drove = drove && r.frames(32);
    std::string output;
    ASSERT_NO_FATAL_FAILURE(r.finishCleanly(mapped, drove, output));
    EXPECT_EQ(drawnAt, 50) << "the path was drawn at another frame: the click was read late or early\n" << output;
    EXPECT_NE(output.find("NavProbe: cell path (4,6) -> (9,1): 11 cells, cost 10"), std::string::npos) << output;
    const std::regex drawn(R"(dots drawn, the goal's corner at stage (\d+),(\d+))");
    ASSERT_TRUE(std::regex_search(output, m, drawn)) << output;
    const auto picture = testsupport::readPicture(shot);
    ASSERT_NE(picture, nullptr) << "no screenshot " << shot << ":\n" << output;
    const int x = std::stoi(m[1]), y = std::stoi(m[2]);
    EXPECT_EQ(rgb(picture->getPixel32(x, y)), 0xFFFFFFu) << "the goal's corner dot at " << x << "," << y;
    testsupport::expectGoldenPicture(shot, std::filesystem::path(NAV_GOLDENS) / "window-90-path.png");
}

// Four clicks, each sent with the pointer's move in one go, so move and press reach the game in
// the same frame: each click finds the cell under the pointer through the scene-to-cell lookup,
// not the cell of the click before it.
TEST(NavigationWindow, EachOfFourMoveAndClickPairsFindsTheCellUnderThePointer) {
    e2e::LockstepDrive r;
    ASSERT_TRUE(r.display.ready());
    const bool mapped = r.start({e2e::ORVINT, "--data-dir", NAVIGATION, "--scene", "90"}, {});
    const std::regex at(R"(NavProbe: cell \((\d+),(\d+)\) is at stage (\d+),(\d+))");
    struct Target {
        std::string cell, x, y;
    };
    std::vector<Target> targets;
    const auto known = [&](const std::string& text) {
        targets.clear();
        for (std::sregex_iterator i(text.begin(), text.end(), at), end; i != end; ++i)
            targets.push_back({"(" + (*i)[1].str() + "," + (*i)[2].str() + ")", (*i)[3].str(), (*i)[4].str()});
    };
    // The four cells' lines come together: the first ends once the game stops at the next frame.
    bool drove = mapped && r.expect("NavProbe: cell (", 600) && r.frames(1);
    if (drove) known(r.game->output);
    drove = drove && targets.size() >= 4 && r.frames(20);
    std::vector<std::string> found;
    std::vector<int> clickedAt;
    const std::regex click(R"(NavProbe: step \d+: a click at (\(-?\d+,-?\d+\)))");
    for (const auto& t : targets) {
        auto moveAndClick = e2e::pointerTo(t.x, t.y);
        moveAndClick.insert(moveAndClick.end(), {"click", "1"});
        drove = drove && r.xdo(moveAndClick) && r.expect("a click at", 60);
        // The frame the game stops at once the click is said: a click read late moves it.
        clickedAt.push_back(drove ? r.game->frame : -1);
        drove = drove && r.frames(1);
        if (!drove) break;
    }
    std::string output;
    ASSERT_NO_FATAL_FAILURE(r.finishCleanly(mapped, drove, output));
    for (std::sregex_iterator i(output.begin(), output.end(), click), end; i != end; ++i) found.push_back((*i)[1]);
    ASSERT_EQ(targets.size(), 4u) << output;
    ASSERT_EQ(found.size(), targets.size()) << output;
    for (std::size_t i = 0; i < targets.size(); ++i) EXPECT_EQ(found[i], targets[i].cell) << "click " << i + 1 << ":\n" << output;
    EXPECT_EQ(clickedAt, (std::vector<int>{50, 52, 54, 56})) << "a click was read late or early:\n" << output;
}

}  // namespace
