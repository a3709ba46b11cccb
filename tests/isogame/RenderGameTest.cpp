// The render test game end to end. Headless on the frame clock, each scene's probe plays its fixed
// input and prints the transcript kept in tests/data/render-8x-transcript.txt (memory figures
// masked): scene 80 walks the hall and the cellar on the game's road, scene 81 draws the hall
// through the buckets and shows and clears the error screen, scene 82 judges the depth cases.
// Under an X server of our own the arrows walk scene 80's player through the lit hall, and the
// windows of scenes 81 and 82 show what their probes traced; the game runs in lockstep with the
// test, so each window's last picture is kept as a golden.
#include "../support/ChildProcess.h"
#include "../support/GoldenPicture.h"
#include "../support/Transcript.h"

#include "platform/display/BitmapData.h"
#include "../support/TreePaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string RENDER = std::string(ORVINT_TESTGAMES_DIR) + "/render";

std::string transcriptOf(const std::string& scene) {
    return std::string(ORVINT_TEST_DATA_DIR) + "/render-" + scene + "-transcript.txt";
}

using testsupport::maskMemoryFigures;

std::vector<std::string> engineErrors(const std::string& output) {
    static const std::regex error(R"(OrvintEngine Error \w+:[^\n]*)");
    std::vector<std::string> out;
    for (auto it = std::sregex_iterator(output.begin(), output.end(), error); it != std::sregex_iterator(); ++it)
        out.push_back(it->str());
    return out;
}

// Each scene ends itself well before the frame limit; the limit only keeps a broken probe from
// running on.
struct HeadlessCase {
    const char* scene;
    const char* frames;
    const char* lastLine;  // the probe's own end
    std::vector<std::string> errors;  // the reports the probe makes on purpose, in order
};

TEST(RenderGameRun, EachSceneRunsHeadlessToItsEndAndPrintsItsTranscript) {
    const std::string ds06 = "OrvintEngine Error DS06: Invalid sector in showSector. 100/100";
    const HeadlessCase cases[] = {
        {"80", "2000", "RenderProbe: step 1460: the script is done", {}},
        {"81", "1000", "BucketProbe: frame 247: the script is done; 3 errors reported on purpose", {ds06, ds06, ds06}},
        {"82", "500", "DepthProbe: engine order right in 6 of 6 cases, naive order in 1, the stage's pixel in 6", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("scene ") + c.scene);
        std::string output;
        const int status = e2e::run({e2e::ORVINT, "--headless", "--frames", c.frames, "--data-dir", RENDER, "--scene", c.scene},
                                    output, {"SDL_AUDIODRIVER=dummy"});
        EXPECT_EQ(status, 0) << output;
        EXPECT_NE(output.find(c.lastLine), std::string::npos) << output;
        EXPECT_EQ(output.find("event loop ended after"), std::string::npos) << "the frame limit ended the run:\n" << output;
        EXPECT_EQ(engineErrors(output), c.errors) << output;
        testsupport::expectTranscript(maskMemoryFigures(output), transcriptOf(c.scene));
    }
}

TEST(RenderGameRun, MaskingKeepsLabelsAndDropsOnlyTheMemorySteps) {
    EXPECT_EQ(maskMemoryFigures("MapNodePipeline.cpp:409: RAM MB: 8\n"), "MapNodePipeline.cpp:409: RAM MB: <n>\n");
    EXPECT_EQ(maskMemoryFigures("MapNodePipeline.cpp:407: Construct Wall Faces ....... 4\nkept 4\n"), "kept 4\n");
    EXPECT_EQ(maskMemoryFigures("RAM of MAP: RenderHall\n"), "RAM of MAP: RenderHall\n");
    EXPECT_EQ(maskMemoryFigures("RenderProbe: frame 27: pixels (the hall at the start, camera at sector 0): back wall 380,190 #75584d\n"),
              "RenderProbe: frame 27: pixels (the hall at the start, camera at sector 0): back wall 380,190 #75584d\n");
}

// ---- the windows ----

std::uint32_t rgb(std::uint32_t argb) { return argb & 0xFFFFFFu; }

// One windowed run in lockstep with the test: the game on its own server, `drive` typing keys
// once the probe's `ready` line is out, then the driver's end; the screenshot of its last frame
// is read back, and, the same keys coming at the same frames every run, kept as the golden
// `golden` in tests/data/render/.
struct WindowRun {
    std::string output;
    std::shared_ptr<platform::display::BitmapData> picture;
};

template <class Drive>
void runWindow(const std::string& scene, const std::string& ready, Drive drive, const std::string& golden, WindowRun& r) {
    e2e::LockstepDrive d;
    ASSERT_TRUE(d.display.ready());
    const auto shot = std::filesystem::path(::testing::TempDir()) / ("render-" + scene + "-window.png");
    std::filesystem::remove(shot);
    const bool mapped = d.start({e2e::ORVINT, "--data-dir", RENDER, "--scene", scene, "--screenshot", shot.string()}, {});
    const bool drove = mapped && d.expect(ready, 600) && drive(d);
    // Not finishCleanly: scene 81 reports an engine error on purpose.
    EXPECT_EQ(d.finish(), 0) << d.game->output;
    r.output = d.game->output;
    EXPECT_EQ(d.said, "") << "xdotool's complaints";
    ASSERT_TRUE(mapped) << "no window titled Orvint was seen:\n" << r.output;
    ASSERT_TRUE(d.missed.empty()) << "\"" << d.missed.front() << "\" never came, in order:\n" << r.output;
    ASSERT_TRUE(drove) << r.output;
    r.picture = testsupport::readPicture(shot);
    ASSERT_NE(r.picture, nullptr) << "no screenshot " << shot << ":\n" << r.output;
    ASSERT_EQ(r.picture->getWidth(), 480);
    ASSERT_EQ(r.picture->getHeight(), 432);
    testsupport::expectGoldenPicture(shot, std::filesystem::path(ORVINT_TEST_DATA_DIR) / "render" / golden);
}

// A key pressed in one frame and let go in the next.
bool tap(e2e::LockstepDrive& d, const std::string& key) {
    return d.xdo({"keydown", key}) && d.frames(1) && d.xdo({"keyup", key});
}

// The up arrow walks toward -x -y, away from the west wall's lantern-lit stretch; the back wall
// stays lit by the hall's own lights wherever the player stands in the hall.
TEST(RenderWindow, TheArrowsWalkThePlayerThroughTheLitHall) {
    WindowRun r;
    ASSERT_NO_FATAL_FAILURE(runWindow(
        "80", "RenderProbe: ready",
        [](e2e::LockstepDrive& d) {
            return d.frames(20) && d.xdo({"keydown", "Up"}) && d.frames(45) && d.xdo({"keyup", "Up"}) && d.frames(39);
        },
        "window-80-walked.png", r));
    const std::regex walked(R"(the arrows walked the player from ([-\d.]+),([-\d.]+),[-\d.]+ to ([-\d.]+),([-\d.]+),[-\d.]+ in sector 0)");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.output, m, walked)) << r.output;
    EXPECT_LT(std::stod(m[3]) + std::stod(m[4]), std::stod(m[1]) + std::stod(m[2]) - 8) << m.str(0);
    const auto backWall = rgb(r.picture->getPixel32(380, 190));
    EXPECT_NE(backWall, 0x101418u) << "the stage's background at the back wall";
    EXPECT_NE(backWall, 0x000000u) << "the back wall is black";
    EXPECT_GT((backWall >> 16 & 0xFF) + (backWall >> 8 & 0xFF) + (backWall & 0xFF), 0x60u) << std::hex << backWall;
}

// "E" reports an invalid sector and "R" clears it: the buckets are drawn again, their floor and
// the frame's mask where the probe's headless run finds them.
TEST(RenderWindow, TheBucketSceneShowsItsFloorAgainAfterTheErrorIsReset) {
    WindowRun r;
    ASSERT_NO_FATAL_FAILURE(runWindow(
        "81", "BucketProbe: ready",
        [](e2e::LockstepDrive& d) {
            return d.frames(20) && tap(d, "e") && d.expect("error state set", 60) && d.frames(20) && tap(d, "r") &&
                   d.expect("errors reset, error state clear", 60) && d.frames(32);
        },
        "window-81-reset.png", r));
    EXPECT_NE(r.output.find("OrvintEngine Error DS06: Invalid sector in showSector. 100/100"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("R: errors reset, error state clear"), std::string::npos) << r.output;
    EXPECT_EQ(rgb(r.picture->getPixel32(256, 232)), 0xA08060u) << "a floor piece";
    EXPECT_EQ(rgb(r.picture->getPixel32(460, 420)), 0x1C2430u) << "the frame's mask";
    EXPECT_EQ(rgb(r.picture->getPixel32(1, 1)), 0x1C2430u) << "the error screen's colour is gone";
}

// The window stays on the last case; its pixel is the one the probe traced.
TEST(RenderWindow, TheDepthSceneStaysOnItsLastCaseWithThePixelItTraced) {
    WindowRun r;
    ASSERT_NO_FATAL_FAILURE(runWindow(
        "82", "DepthProbe: ready",
        [](e2e::LockstepDrive& d) { return d.expect("engine order right in", 600) && d.frames(32); },
        "window-82-last-case.png", r));
    const std::regex pixel(R"(case 6: pixel at (\d+),(\d+): the stage shows #([0-9a-f]{6}), .*: right)");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.output, m, pixel)) << r.output;
    EXPECT_EQ(rgb(r.picture->getPixel32(std::stoi(m[1]), std::stoi(m[2]))), std::stoul(m[3], nullptr, 16)) << m.str(0);
    EXPECT_NE(r.output.find("engine order right in 6 of 6 cases"), std::string::npos) << r.output;
}

}  // namespace
