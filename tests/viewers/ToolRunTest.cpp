// The console's tools in the game's program, run headless as a person drives them (the input
// scripts tests/data/input/<tool>.txt): each run prints its kept transcript, ends with status 0 and
// writes nothing into the game; a run of the same script stopped while the tool is on screen looks
// as its kept picture (tests/data/tool-<tool>-<frame>.png).
#include "../support/ChildProcess.h"
#include "../support/GoldenPicture.h"
#include "../support/TempDir.h"
#include "../support/Transcript.h"

#include "platform/display/BitmapData.h"
#include "platform/display/PngCodec.h"
#include "../support/TreePaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace toolrun {

namespace fs = std::filesystem;

struct ToolRun {
    const char* tool;
    int frames;                // the whole script, back at the console
    std::vector<int> stops;    // frames at which the tool's screen is kept
};

// Each script types its command at frame 250, once the console has loaded the game.
const ToolRun RUNS[] = {
    {"vmap", 780, {395, 460, 540, 580}},
    {"view", 760, {400}},
    {"gtest", 620, {514}},
    {"bresenham", 560, {440}},
    {"stest", 580, {470}},
};

std::map<std::string, std::string> gameFiles(const fs::path& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) out[fs::relative(e.path(), dir).string()] = testsupport::readText(e.path().string());
    return out;
}

class ToolRunTest : public ::testing::TestWithParam<ToolRun> {
protected:
    int run(const fs::path& game, const fs::path& home, int frames, std::string& output, const fs::path& shot = {}) {
        std::vector<std::string> args{e2e::ORVINT,  "--headless", "--data-dir", game.string(), "--seed", "1",
                                      "--input",    std::string(ORVINT_TEST_DATA_DIR) + "/input/" + GetParam().tool + ".txt",
                                      "--frames",   std::to_string(frames)};
        if (!shot.empty()) args.insert(args.end(), {"--screenshot", shot.string()});
        return e2e::run(args, output, {"SDL_AUDIODRIVER=dummy", "XDG_DATA_HOME=" + home.string()});
    }
};

TEST_P(ToolRunTest, TheScriptPrintsItsTranscriptAndReturnsToTheConsole) {
    testsupport::TempDir dir{std::string("orvint-tool-") + GetParam().tool};
    const fs::path game = dir.path / "game";
    fs::copy(ORVINT_GAME_DIR, game, fs::copy_options::recursive);
    const auto before = gameFiles(game);
    std::string output;
    ASSERT_EQ(run(game, dir.path, GetParam().frames, output), 0) << output;
    testsupport::expectTranscript(testsupport::maskMemoryFigures(output), std::string(ORVINT_TEST_DATA_DIR) +
                                                                               "/tool-" + GetParam().tool +
                                                                               "-transcript.txt");
    EXPECT_EQ(gameFiles(game), before) << "the tool wrote into the game";
}

TEST_P(ToolRunTest, StoppedOnTheToolTheScreenIsItsKeptPicture) {
    std::string output;
    for (const int stop : GetParam().stops) {
        testsupport::TempDir dir{std::string("orvint-toolshot-") + GetParam().tool};
        const fs::path shot = dir.path / "shot.png";
        ASSERT_EQ(run(ORVINT_GAME_DIR, dir.path, stop, output, shot), 0) << output;
        const fs::path golden = fs::path(ORVINT_TEST_DATA_DIR) /
                                (std::string("tool-") + GetParam().tool + "-" + std::to_string(stop) + ".png");
        SCOPED_TRACE(output);
        testsupport::expectGoldenPicture(shot, golden);
    }
}

// The growing-squares test writes its lines in one font on its black screen: before the click
// the three instructions, after Enter "Colors used = 2"; the band above the first row of cells
// must show them.
TEST(ToolRunSquares, ItsTextLinesShowOnTheBlackScreen) {
    for (const int stop : {398, 470}) {
        SCOPED_TRACE(stop);
        testsupport::TempDir dir{"orvint-toolshot-stest-text"};
        const fs::path shot = dir.path / "shot.png";
        std::string output;
        const std::vector<std::string> args{e2e::ORVINT, "--headless", "--data-dir", ORVINT_GAME_DIR, "--seed", "1",
                                            "--input", std::string(ORVINT_TEST_DATA_DIR) + "/input/stest.txt",
                                            "--frames", std::to_string(stop), "--screenshot", shot.string()};
        ASSERT_EQ(e2e::run(args, output, {"SDL_AUDIODRIVER=dummy", "XDG_DATA_HOME=" + dir.path.string()}), 0) << output;
        const auto picture = testsupport::readPicture(shot);
        ASSERT_TRUE(picture) << output;
        int lit = 0;
        for (int y = 0; y < 14; ++y)
            for (int x = 0; x < 200; ++x) lit += (picture->getPixel32(x, y) & 0xFFFFFF) != 0;
        EXPECT_GT(lit, 40);
    }
}

INSTANTIATE_TEST_SUITE_P(Tools, ToolRunTest, ::testing::ValuesIn(RUNS),
                         [](const ::testing::TestParamInfo<ToolRun>& info) { return std::string(info.param.tool); });

}  // namespace toolrun

namespace toolrun {

// The isometric test scenes opened alone (`--scene N`, no console before them): the game's
// libraries are read by the scene, so its crates find their images, are set up and drawn, and the
// lights of 7 and 10 light their floors.
class TestSceneRun : public ::testing::TestWithParam<int> {};

TEST_P(TestSceneRun, ItsCratesAreDrawnWithoutAnEngineError) {
    testsupport::TempDir dir{"orvint-scene-" + std::to_string(GetParam())};
    const fs::path shot = dir.path / "shot.png";
    std::string output;
    ASSERT_EQ(e2e::run({e2e::ORVINT, "--headless", "--data-dir", ORVINT_GAME_DIR, "--seed", "1", "--scene",
                        std::to_string(GetParam()), "--frames", "150", "--screenshot", shot.string()},
                       output, {"SDL_AUDIODRIVER=dummy", "XDG_DATA_HOME=" + dir.path.string()}),
              0)
        << output;
    EXPECT_EQ(output.find("OrvintEngine Error"), std::string::npos) << output;
    const auto got = testsupport::readPicture(shot);
    ASSERT_NE(got, nullptr) << output;
    // The crate's wood: red above green above blue, and bright.
    int wood = 0;
    for (int y = 0; y < got->getHeight(); ++y)
        for (int x = 0; x < got->getWidth(); ++x) {
            const std::uint32_t p = got->getPixel32(x, y);
            const int r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            if (r > 0x80 && r > g + 0x20 && g > b) ++wood;
        }
    EXPECT_GT(wood, 100) << "no crate drawn in scene " << GetParam();
    // Scenes 7 and 10 light their floor and walls: the lights' glow, pale yellow and bright, over a
    // good part of the floor (more than the two lamps' own pixels).
    if (GetParam() != 7 && GetParam() != 10) return;
    int glow = 0;
    for (int y = 0; y < got->getHeight(); ++y)
        for (int x = 0; x < got->getWidth(); ++x) {
            const std::uint32_t p = got->getPixel32(x, y);
            const int r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            if (r > 0xd0 && g > 0xc0 && r > b + 0x30) ++glow;
        }
    EXPECT_GT(glow, 2000) << "no light on the floor of scene " << GetParam();
}

// Scene 10 opened alone reads the game's libraries itself; its "restart" then enters the boot
// console for the first time, whose start-up must load the content afresh, not halt on every
// library it finds already read ("RHAV ... already defined").
TEST(TestSceneToConsole, TheLightUpdateScenesRestartLeadsToAConsoleThatLoads) {
    testsupport::TempDir dir{"orvint-scene-10-console"};
    std::string output;
    ASSERT_EQ(e2e::run({e2e::ORVINT, "--headless", "--data-dir", ORVINT_GAME_DIR, "--seed", "1", "--scene", "10",
                        "--input", std::string(ORVINT_TEST_DATA_DIR) + "/input/scene10-restart.txt", "--frames", "700"},
                       output, {"SDL_AUDIODRIVER=dummy", "XDG_DATA_HOME=" + dir.path.string()}),
              0)
        << output;
    EXPECT_NE(output.find("Switching to scene 6"), std::string::npos) << output;
    EXPECT_NE(output.find("Initialization complete."), std::string::npos) << output;
    EXPECT_EQ(output.find("OrvintEngine Error"), std::string::npos) << output;
}

INSTANTIATE_TEST_SUITE_P(IsometricScenes, TestSceneRun, ::testing::Values(7, 8, 10, 24),
                         [](const ::testing::TestParamInfo<int>& info) { return "Scene" + std::to_string(info.param); });

}  // namespace toolrun

namespace toolrun {

// The devtools test game's scene 271: "UI Menu Helper" on "Auto Initialize" and a probe sending it
// every block by name; the run prints its kept transcript and the probe ends it with status 0.
TEST(DevtoolsGame, TheMenuHelpersBlocksSentByNamePrintTheKeptTranscript) {
    testsupport::TempDir dir{"orvint-devtools-271"};
    std::string output;
    ASSERT_EQ(e2e::run({e2e::ORVINT, "--headless", "--data-dir", std::string(ORVINT_TESTGAMES_DIR) + "/devtools",
                        "--seed", "1", "--frames", "600"},
                       output, {"SDL_AUDIODRIVER=dummy", "XDG_DATA_HOME=" + dir.path.string()}),
              0)
        << output;
    testsupport::expectTranscript(output, std::string(ORVINT_TEST_DATA_DIR) + "/devtools-271-transcript.txt");
}

}  // namespace toolrun

namespace toolrun {

// Scene 274 of the devtools game: the growing-squares test with "Max Colors" 0 counts one colour,
// so the L's two rectangles and the block all take colour 0 (no remainder by 0).
TEST(DevtoolsGame, GrowingSquaresWithMaxColorsZeroPaintsEveryRectangleColourZero) {
    testsupport::TempDir dir{"orvint-devtools-274"};
    const fs::path shot = dir.path / "shot.png";
    std::string output;
    ASSERT_EQ(e2e::run({e2e::ORVINT, "--headless", "--data-dir", std::string(ORVINT_TESTGAMES_DIR) + "/devtools",
                        "--scene", "274", "--seed", "1", "--input",
                        std::string(ORVINT_TEST_DATA_DIR) + "/input/devtools-274.txt", "--frames", "120",
                        "--screenshot", shot.string()},
                       output, {"SDL_AUDIODRIVER=dummy", "XDG_DATA_HOME=" + dir.path.string()}),
              0)
        << output;
    std::string shown;
    for (const auto& line : testsupport::withoutPositions(output))
        if (line.find("screenshot written to ") == std::string::npos) shown += line + "\n";
    testsupport::expectTranscript(shown, std::string(ORVINT_TEST_DATA_DIR) + "/devtools-274-transcript.txt");
    const auto got = testsupport::readPicture(shot);
    ASSERT_NE(got, nullptr) << output;
    const struct {
        int x, y;
        std::uint32_t rgb;
        const char* what;
    } probes[] = {{48, 48, 0x202020, "the L's column"},  {80, 112, 0x202020, "the L's foot"},
                  {176, 48, 0x202020, "the block"},      {240, 80, 0x202020, "the block's far corner"},
                  {112, 48, 0x000000, "between them"},   {300, 300, 0x000000, "no cell"}};
    for (const auto& p : probes)
        EXPECT_EQ(got->getPixel32(p.x, p.y) & 0xffffff, p.rgb) << p.what << " at " << p.x << "," << p.y;
}

}  // namespace toolrun

namespace toolrun {

// Scene 273 of the devtools game: the image viewer, map and sector viewers, cover-list, graphics
// and growing-squares tests in one scene that has no fonts, layers, test images, tilesets, map or
// scene 6: their keys, clicks and escape each say what is missing once (not once a cell or a
// frame) and the run ends with status 0.
TEST(DevtoolsGame, ToolsWithoutWhatTheyNameSayItOnceAndCarryOn) {
    testsupport::TempDir dir{"orvint-devtools-273"};
    std::string output;
    ASSERT_EQ(e2e::run({e2e::ORVINT, "--headless", "--data-dir", std::string(ORVINT_TESTGAMES_DIR) + "/devtools",
                        "--scene", "273", "--seed", "1", "--input",
                        std::string(ORVINT_TEST_DATA_DIR) + "/input/devtools-273.txt", "--frames", "200"},
                       output, {"SDL_AUDIODRIVER=dummy", "XDG_DATA_HOME=" + dir.path.string()}),
              0)
        << output;
    testsupport::expectTranscript(output, std::string(ORVINT_TEST_DATA_DIR) + "/devtools-273-transcript.txt");
}

}  // namespace toolrun

namespace toolrun {

// Scenes 270 and 272 of the devtools game, each driven to its end by its probe (272 with the
// clicks and Enter of its input script): the block editor placing and deleting blocks by its own
// controls, the kill-event test's "T" heard once for each tagged block deleted and not for a cell
// already empty (270); the palette generator's hand-over by the image actor, by the block's own
// actor, and said once for a block with neither, then each road's block selected by a press (272).
struct DevtoolsRun {
    const char* scene;
    const char* input;  // none when empty
    int frames;
};

class DevtoolsProbeRun : public ::testing::TestWithParam<DevtoolsRun> {};

TEST_P(DevtoolsProbeRun, TheProbeEndsTheRunWithTheKeptTranscript) {
    const DevtoolsRun& r = GetParam();
    testsupport::TempDir dir{std::string("orvint-devtools-") + r.scene};
    std::vector<std::string> args{e2e::ORVINT, "--headless", "--data-dir", std::string(ORVINT_TESTGAMES_DIR) + "/devtools",
                                  "--scene",   r.scene,      "--seed",     "1",
                                  "--frames",  std::to_string(r.frames)};
    if (*r.input) args.insert(args.end(), {"--input", std::string(ORVINT_TEST_DATA_DIR) + "/input/" + r.input});
    std::string output;
    ASSERT_EQ(e2e::run(args, output, {"SDL_AUDIODRIVER=dummy", "XDG_DATA_HOME=" + dir.path.string()}), 0) << output;
    testsupport::expectTranscript(output, std::string(ORVINT_TEST_DATA_DIR) + "/devtools-" + r.scene + "-transcript.txt");
}

INSTANTIATE_TEST_SUITE_P(DevtoolsGame, DevtoolsProbeRun,
                         ::testing::Values(DevtoolsRun{"270", "", 600}, DevtoolsRun{"272", "devtools-272.txt", 600}),
                         [](const auto& info) { return std::string("Scene") + info.param.scene; });

}  // namespace toolrun
