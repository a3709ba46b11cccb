// The characters test game end to end. Headless on the frame clock, scene 100's probe plays its
// fixed input through the arena (the grunt's blows, the slinger's pebbles, the camera's
// "playerAt", the spikes, the cellar, the inventory's save and load with its one unknown name)
// until the jaws kill the player, the death hook goes to scene 101 and the run ends there; the
// trace is the transcript kept in tests/data/characters-100-transcript.txt (memory figures
// masked). In a window of our own X server the keys work the inventory, the arrows walk, and the
// HUD's bars show on the stage.
#include "../support/ChildProcess.h"
#include "../support/Transcript.h"

#include "platform/display/BitmapData.h"
#include "platform/display/PngCodec.h"
#include "../support/TreePaths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::string CHARACTERS = std::string(ORVINT_TESTGAMES_DIR) + "/characters";
const std::string TRANSCRIPT = std::string(ORVINT_TEST_DATA_DIR) + "/characters-100-transcript.txt";

std::vector<std::string> matches(const std::string& output, const std::regex& pattern) {
    std::vector<std::string> out;
    for (auto it = std::sregex_iterator(output.begin(), output.end(), pattern); it != std::sregex_iterator(); ++it)
        out.push_back(it->str(1));
    return out;
}

}  // namespace

TEST(CharactersGameRun, TheArenaPlaysHeadlessUntilTheJawsKillThePlayerAndScene101EndsTheRun) {
    std::string output;
    const int status = e2e::run({e2e::ORVINT, "--headless", "--frames", "2400", "--data-dir", CHARACTERS}, output,
                                {"SDL_AUDIODRIVER=dummy"});
    EXPECT_EQ(status, 0) << output;
    EXPECT_EQ(output.find("event loop ended after"), std::string::npos) << "the frame limit ended the run:\n" << output;
    // The end comes by the death road, in this order.
    const std::vector<std::string> road = {"Player killed.", "KillPlayer: fell in the arena", "Switching to scene 101",
                                           "CharProbe: scene 101 \"Fallen\"", "of scene 101: the run ends"};
    std::size_t at = 0;
    for (const auto& line : road) {
        const auto found = output.find(line, at);
        EXPECT_NE(found, std::string::npos) << "\"" << line << "\" after offset " << at << ":\n" << output;
        if (found != std::string::npos) at = found;
    }
    // The one report is the one the load makes on purpose.
    EXPECT_EQ(matches(output, std::regex(R"(OrvintEngine Error (\w+):)")), std::vector<std::string>{"PL01"}) << output;
    // Every character operation the run crosses is built.
    EXPECT_EQ(matches(output, std::regex(R"(not built yet: ([^\n]*))")), std::vector<std::string>{}) << output;
    testsupport::expectTranscript(testsupport::maskMemoryFigures(output), TRANSCRIPT);
}

namespace {

std::shared_ptr<platform::display::BitmapData> readPicture(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) return nullptr;
    return platform::display::PngCodec::decode(bytes.data(), bytes.size(), path.string());
}

void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

// "I" lists the inventory, "6" takes the buckler off, the up arrow walks; the last frame shows the
// hit-point bar (full while no blow landed) and the move-point bar at its share, each from x 9.
TEST(CharactersWindow, TheKeysWorkTheInventoryAndTheHudDrawsTheBars) {
    e2e::DrivenDisplay display;
    ASSERT_TRUE(display.ready());
    const auto shot = std::filesystem::path(::testing::TempDir()) / "characters-100-window.png";
    std::filesystem::remove(shot);
    e2e::Child game = e2e::start({e2e::ORVINT, "--data-dir", CHARACTERS, "--screenshot", shot.string()},
                                 {display.env, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"});
    ASSERT_GT(game.pid, 0);
    std::string output;
    const bool mapped = display.waitForWindow();
    bool listed = false, removed = false;
    if (mapped) {
        display.focusWindow();
        if (e2e::waitForOutput(game, output, "CharProbe: player at")) {
            pause(300);
            display.xdo({"key", "i"});
            listed = e2e::waitForOutput(game, output, "inventory listed", 20);
            display.xdo({"key", "6"});
            removed = e2e::waitForOutput(game, output, "remove Buckler: OK", 20);
            display.xdo({"keydown", "Up"});
            pause(400);
            display.xdo({"keyup", "Up"});
            pause(500);
        }
    }
    kill(game.pid, SIGTERM);
    EXPECT_EQ(e2e::finish(game, output, 60), 0) << output;
    ASSERT_TRUE(mapped) << "no window titled Orvint was seen:\n" << output;
    EXPECT_TRUE(listed) << output;
    EXPECT_TRUE(removed) << output;
    EXPECT_NE(output.find("shield none"), std::string::npos) << output;
    const auto picture = readPicture(shot);
    ASSERT_NE(picture, nullptr) << "no screenshot " << shot << ":\n" << output;
    struct Probe {
        const char* what;
        int x, y;
        std::uint32_t rgb;
    };
    // Bars of 100 pixels from x 9: the hit points' full, the move points' (13 of 20 after the
    // start kit's load) reaching x 9 + 65.
    const Probe probes[] = {
        {"the hit-point bar's start", 10, 11, 0xD03030},
        {"the move-point bar's start", 10, 23, 0x30B040},
    };
    for (const auto& p : probes)
        EXPECT_EQ(picture->getPixel32(p.x, p.y) & 0xFFFFFFu, p.rgb) << p.what << " at " << p.x << "," << p.y;
    // The grunt may have come and struck by the last frame (the window runs on the wall clock).
    if (output.find("Wren's hit points") == std::string::npos) {
        EXPECT_EQ(picture->getPixel32(107, 11) & 0xFFFFFFu, 0xD03030u) << "the hit-point bar is full";
    }
    EXPECT_NE(picture->getPixel32(107, 23) & 0xFFFFFFu, 0x30B040u) << "the move-point bar is not full";
}
