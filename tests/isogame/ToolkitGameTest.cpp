// The toolkit test game end to end. Headless on the frame clock, scene 110's probe pushes its
// fixed mouse and key events (the File list opened, closed, reopened, Export chosen, the View and
// Zoom lists at the right edge, the bar and the plot clicked, both fields typed, the grid and the
// list walked by the arrows and clicked by "enter") until File > Quit ends the run; scene 112's
// probe draws every shape and colour and traces two moving actors each second. Their traces are
// the transcripts kept in tests/data/toolkit-11x-transcript.txt (memory figures masked), and the
// stage at fixed frames is the golden picture kept in tests/data/toolkit/. In a window of our own
// X server a real mouse opens the File list and lights the buttons under a hand, typed keys reach
// the field and the arrows move the grid's mark, in lockstep with the test: its last picture is
// kept as a golden too.
//
// Scene 111's probe floats labels over two walking brutes as it strikes them and sends prompt lines;
// its run is compared the same way, with two pictures of its own.
#include "../support/ChildProcess.h"
#include "../support/Transcript.h"

#include "platform/display/BitmapData.h"
#include "platform/display/PngCodec.h"
#include "../support/TreePaths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <vector>

// Named, not anonymous: the test build compiles this file in one unit with others.
namespace toolkitgame {

const std::string GAME = std::string(ORVINT_TESTGAMES_DIR) + "/toolkit";
const std::string GOLDENS = std::string(ORVINT_TEST_DATA_DIR) + "/toolkit";

std::string transcriptOf(const std::string& scene) {
    return std::string(ORVINT_TEST_DATA_DIR) + "/toolkit-" + scene + "-transcript.txt";
}

std::vector<std::uint8_t> readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::shared_ptr<platform::display::BitmapData> readPicture(const std::filesystem::path& path) {
    const auto bytes = readBytes(path);
    if (bytes.empty()) return nullptr;
    return platform::display::PngCodec::decode(bytes.data(), bytes.size(), path.string());
}

// The picture at `shot` against the golden `name`, pixel for pixel; ORVINT_WRITE_GOLDENS=1 keeps
// the picture as the golden instead.
void expectGoldenPicture(const std::filesystem::path& shot, const std::string& name) {
    const auto golden = std::filesystem::path(GOLDENS) / name;
    if (const char* write = std::getenv("ORVINT_WRITE_GOLDENS"); write && std::string(write) == "1") {
        std::filesystem::create_directories(golden.parent_path());
        std::filesystem::copy_file(shot, golden, std::filesystem::copy_options::overwrite_existing);
        return;
    }
    const auto a = readPicture(shot), b = readPicture(golden);
    ASSERT_NE(a, nullptr) << "no screenshot " << shot;
    ASSERT_NE(b, nullptr) << "no golden " << golden << " (ORVINT_WRITE_GOLDENS=1 writes it)";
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

std::vector<std::string> linesMatching(const std::string& output, const std::regex& pattern) {
    std::vector<std::string> out;
    for (auto it = std::sregex_iterator(output.begin(), output.end(), pattern); it != std::sregex_iterator(); ++it)
        out.push_back(it->str(1));
    return out;
}

std::uint32_t rgb(std::uint32_t argb) { return argb & 0xFFFFFFu; }

// Each probe ends the run itself well before the frame limit, which only keeps a broken one from
// running on. Scene 110 is the game's first: its run names no scene.
struct HeadlessCase {
    std::vector<std::string> scene;     // the --scene switch, or none
    const char* lastLine;               // the probe's own end
    const char* transcript;
    std::vector<std::string> warnings;  // the warnings and errors the probe provokes, in order
};

TEST(ToolkitGameRun, EachSceneRunsHeadlessToItsEndAndPrintsItsTranscript) {
    const HeadlessCase cases[] = {
        {{},
         "UIProbe: frame 605: the run ends",
         "110",
         {"Warning. No file \"assets/data/../probe.xml\" found.", "WARNING: Could not read or parse \"../probe.xml\".",
          "WARNING: InterfaceElement \"Dialog\" has mouse function assigned but is not click enabled."}},
        {{"--scene", "112"},
         "ShapeProbe: second 6: the run ends",
         "112",
         {"ERROR: ColorUtils.singleHexToDec", "ERROR: Invalid hexadecimal digit: #"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("scene ") + c.transcript);
        std::vector<std::string> args = {e2e::ORVINT, "--headless", "--frames", "1200", "--data-dir", GAME};
        args.insert(args.end(), c.scene.begin(), c.scene.end());
        std::string output;
        EXPECT_EQ(e2e::run(args, output, {"SDL_AUDIODRIVER=dummy"}), 0) << output;
        EXPECT_NE(output.find(c.lastLine), std::string::npos) << output;
        EXPECT_EQ(output.find("event loop ended after"), std::string::npos) << "the frame limit ended the run:\n" << output;
        EXPECT_EQ(linesMatching(output, std::regex(R"((?:^|\n)[A-Za-z]+\.cpp:\d+: ((?:WARNING|Warning|ERROR)[^\n]*))")), c.warnings)
            << output;
        testsupport::expectTranscript(testsupport::maskMemoryFigures(output), transcriptOf(c.transcript));
    }
}

// Frame 40: the File list open under the bar. Frame 170: the View list pushed in from the right
// edge, the Zoom list beside it to its left. Frame 420: the dialog's justified text, both fields
// typed (the name field active, its cursor after "map_01"), Cancel lit under the mouse, the grid's
// mark on B2, the plot's marker at distance 1.65 and the bar half the screen wide. Scene 112 at
// frame 200: every shape filled, outlined and erased from a block, the lines and arcs, the
// images, the hues, the lightness ramp and the colour texts' swatches, the two movers on their way.
TEST(ToolkitGameRun, TheScenesLookAsTheirGoldenPicturesAtFixedFrames) {
    struct Case {
        const char* scene;
        const char* frames;
        const char* golden;
    };
    const Case cases[] = {
        {"110", "40", "110-file-list.png"},
        {"110", "170", "110-view-lists.png"},
        {"110", "420", "110-dialog.png"},
        {"112", "200", "112-shapes.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        const auto shot = std::filesystem::path(::testing::TempDir()) / ("toolkit-" + std::string(c.golden));
        std::filesystem::remove(shot);
        std::string output;
        const int status = e2e::run({e2e::ORVINT, "--headless", "--frames", c.frames, "--data-dir", GAME, "--scene", c.scene,
                                     "--screenshot", shot.string()},
                                    output, {"SDL_AUDIODRIVER=dummy"});
        EXPECT_EQ(status, 0) << output;
        expectGoldenPicture(shot, c.golden);
    }
}

// ---- the window ----

// Points of scene 110 in window pixels (the window is the stage's size, at the server's origin).
struct Point {
    int x, y;
};
constexpr Point FILE_ITEM = {432, 7}, EMPTY = {470, 424}, SCALE_FIELD = {106, 168}, FIRST_CELL = {340, 40},
                OK_BUTTON = {176, 229};

// The real mouse over File turns the cursor into a hand (the probe traces the shape the game set)
// and its click opens the list; a click in the field and typed keys make it read "1.5"; the
// mouse marks the grid's first cell and the arrows move the mark to B2; the mouse over OK lights
// it under a hand again. The last frame shows OK lit, B2 marked and the field's text.
TEST(ToolkitWindow, ARealMouseOpensTheFileListLightsButtonsAndTheKeysReachTheFieldAndTheGrid) {
    e2e::LockstepDrive r;
    ASSERT_TRUE(r.display.ready());
    const auto shot = std::filesystem::path(::testing::TempDir()) / "toolkit-110-window.png";
    std::filesystem::remove(shot);
    const bool mapped = r.start({e2e::ORVINT, "--data-dir", GAME, "--screenshot", shot.string()}, {});
    // Each step is typed while the game waits, and its line comes within a second of game time.
    const auto moveTo = [&r](Point p) { return r.moveTo(p.x, p.y); };
    const auto click = [&r, &moveTo](Point p) { return moveTo(p) && r.frames(10) && r.xdo({"click", "1"}); };
    const auto tap = [&r](const char* key) { return r.xdo({"keydown", key}) && r.frames(1) && r.xdo({"keyup", key}); };
    // The frames the game stops at once each line is out: a step read late moves them.
    std::vector<int> seenAt;
    const auto then = [&r, &seenAt](const char* line) {
        const bool seen = r.expect(line, 65);
        seenAt.push_back(seen ? r.game->frame : -1);
        return seen && r.frames(10);
    };
    bool drove = mapped && r.expect("UIProbe: ready", 600) && r.frames(20);
    drove = drove && moveTo(FILE_ITEM) && then("the cursor is the hand");
    drove = drove && r.xdo({"click", "1"}) && then("Menu.File.submenu open");
    drove = drove && click(EMPTY) && then("Menu.File.submenu closed");
    drove = drove && click(SCALE_FIELD) && r.frames(10) && r.xdo({"type", "--delay", "0", "1.5"}) &&
            then("Dialog.Scale reads \"1.5\"");
    drove = drove && moveTo(FIRST_CELL) && then("the grid's mark: row 0, column 0");
    drove = drove && tap("Right") && then("the grid's mark: row 0, column 1");
    drove = drove && tap("Down") && then("the grid's mark: row 1, column 1");
    drove = drove && moveTo(EMPTY) && then("the cursor is the arrow");
    drove = drove && moveTo(OK_BUTTON) && then("the cursor is the hand") && r.frames(22);
    std::string output;
    ASSERT_NO_FATAL_FAILURE(r.finishCleanly(mapped, drove, output));
    EXPECT_EQ(seenAt, (std::vector<int>{22, 33, 54, 85, 96, 107, 118, 130, 141})) << "a step was read late or early:\n"
                                                                                     << output;
    const auto picture = readPicture(shot);
    ASSERT_NE(picture, nullptr) << "no screenshot " << shot << ":\n" << output;
    ASSERT_EQ(picture->getWidth(), 480);
    ASSERT_EQ(picture->getHeight(), 432);
    // OK's left edge inside its border, in the library's mouse-over colour; B2's top left inside
    // its box, in the grid's.
    EXPECT_EQ(rgb(picture->getPixel32(146, 222)), 0x5A82C8u) << "OK lit";
    EXPECT_EQ(rgb(picture->getPixel32(370, 58)), 0x4060A0u) << "B2 marked";
    // The active field's text: pixels in its text band that are not its fill.
    int text = 0;
    for (int y = 164; y < 176; ++y)
        for (int x = 104; x < 140; ++x) text += rgb(picture->getPixel32(x, y)) != 0x203858u;
    EXPECT_GT(text, 10) << "the field shows no text";
    // The game in lockstep with the test: the same steps at the same frames, the same picture.
    expectGoldenPicture(shot, "window-110.png");
}

}  // namespace toolkitgame

// Scene 111, "Labels".

namespace toolkit_labels {

const std::string GAME = std::string(ORVINT_TESTGAMES_DIR) + "/toolkit";
const std::string TRANSCRIPT = std::string(ORVINT_TEST_DATA_DIR) + "/toolkit-111-transcript.txt";
const std::string GOLDENS = std::string(ORVINT_TEST_DATA_DIR) + "/toolkit";

// The colours the probe draws in: the band under the prompt line, the backdrop above it, and the
// fonts of a blow, of an enemy's hit points and of experience.
constexpr std::uint32_t BAND = 0x111E25, BACKDROP = 0x34485A;
constexpr std::uint32_t DAMAGE = 0xFF5040, HEALTH = 0x60E060, BONUS = 0xFFD040;

std::shared_ptr<platform::display::BitmapData> readPicture(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) return nullptr;
    return platform::display::PngCodec::decode(bytes.data(), bytes.size(), path.string());
}

int pixelsOf(const platform::display::BitmapData& picture, std::uint32_t rgb) {
    int n = 0;
    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x) n += (picture.getPixel32(x, y) & 0xFFFFFFu) == rgb;
    return n;
}

// The picture at `shot` against the golden `name`, pixel for pixel; ORVINT_WRITE_GOLDENS=1 keeps
// the picture as the golden instead.
void expectGolden(const std::filesystem::path& shot, const std::string& name) {
    const auto golden = std::filesystem::path(GOLDENS) / name;
    if (const char* write = std::getenv("ORVINT_WRITE_GOLDENS"); write && std::string(write) == "1") {
        std::filesystem::create_directories(golden.parent_path());
        std::filesystem::copy_file(shot, golden, std::filesystem::copy_options::overwrite_existing);
        return;
    }
    const auto got = readPicture(shot), want = readPicture(golden);
    ASSERT_NE(got, nullptr) << "no screenshot " << shot;
    ASSERT_NE(want, nullptr) << "no golden " << golden << " (ORVINT_WRITE_GOLDENS=1 writes it)";
    ASSERT_EQ(got->getWidth(), want->getWidth());
    ASSERT_EQ(got->getHeight(), want->getHeight());
    int differ = 0, fx = 0, fy = 0;
    for (int y = 0; y < got->getHeight(); ++y)
        for (int x = 0; x < got->getWidth(); ++x)
            if (got->getPixel32(x, y) != want->getPixel32(x, y) && differ++ == 0) fx = x, fy = y;
    EXPECT_EQ(differ, 0) << name << ": the first differing pixel is at " << fx << "," << fy << "; this run's picture is "
                         << shot;
}

// One headless run of scene 111 for `frames` frames with its last frame saved as `picture`.
int run(const char* frames, const std::filesystem::path& picture, std::string& output) {
    std::filesystem::remove(picture);
    return e2e::run({e2e::ORVINT, "--headless", "--frames", frames, "--data-dir", GAME, "--scene", "111", "--screenshot",
                     picture.string()},
                    output, {"SDL_AUDIODRIVER=dummy"});
}

// Ten blows, five on each brute, the second killing blow at step 400; the run ends itself at step
// 460 with the last blow's label and the experience still rising, the newest prompt line on its
// band.
TEST(ToolkitLabelsRun, TheBlowsFloatLabelsOverTheWalkingBrutesAndTheProbeEndsTheRun) {
    const auto shot = std::filesystem::path(::testing::TempDir()) / "labels-end.png";
    std::string output;
    EXPECT_EQ(run("1200", shot, output), 0) << output;
    EXPECT_EQ(output.find("event loop ended after"), std::string::npos) << "the frame limit ended the run:\n" << output;
    EXPECT_NE(output.find("LabelProbe: step 460: the run ends"), std::string::npos) << output;
    EXPECT_FALSE(std::regex_search(output, std::regex(R"(OrvintEngine Error|LabelProbe: step \d+: error)"))) << output;
    // The kept transcript names the picture in /tmp/, not in this run's own folder.
    std::string kept = testsupport::maskMemoryFigures(output);
    const std::string own = ::testing::TempDir();
    for (auto at = kept.find(own); at != std::string::npos; at = kept.find(own, at + 1)) kept.replace(at, own.size(), "/tmp/");
    testsupport::expectTranscript(kept, TRANSCRIPT);
    const auto picture = readPicture(shot);
    ASSERT_NE(picture, nullptr) << output;
    EXPECT_EQ(picture->getPixel32(2, 430) & 0xFFFFFFu, BAND) << "the prompt band";
    EXPECT_EQ(picture->getPixel32(2, 421) & 0xFFFFFFu, BACKDROP) << "above the band";
    EXPECT_GT(pixelsOf(*picture, DAMAGE), 0) << "the last blow's label";
    EXPECT_GT(pixelsOf(*picture, BONUS), 0) << "the experience";
    EXPECT_EQ(pixelsOf(*picture, HEALTH), 0) << "both brutes are dead, with their hit-point labels";
    expectGolden(shot, "labels-end.png");
}

// Frame 200 falls between blows 7 and 8, after the labels were cleared: a blow's label rising
// over each brute and both hit-point labels riding on them.
TEST(ToolkitLabelsRun, MidwayBothBrutesCarryTheirLabelsOverThePromptBand) {
    const auto shot = std::filesystem::path(::testing::TempDir()) / "labels-blows.png";
    std::string output;
    EXPECT_EQ(run("200", shot, output), 0) << output;
    EXPECT_NE(output.find("LabelProbe: step 280: blow 7"), std::string::npos) << output;
    EXPECT_EQ(output.find("blow 8"), std::string::npos) << output;
    const auto picture = readPicture(shot);
    ASSERT_NE(picture, nullptr) << output;
    EXPECT_EQ(picture->getPixel32(2, 430) & 0xFFFFFFu, BAND) << "the prompt band";
    EXPECT_GT(pixelsOf(*picture, DAMAGE), 0) << "the blows' labels";
    EXPECT_GT(pixelsOf(*picture, HEALTH), 0) << "the hit-point labels";
    expectGolden(shot, "labels-blows.png");
}

}  // namespace toolkit_labels
