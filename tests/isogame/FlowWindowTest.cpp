// The game itself (build/game) in a window of our own X server, driven by keys typed with
// xdotool as a person types them: `help` on the boot console, `launch`, the splash and the title,
// Enter on New Game, the loading scene and the Foyer. Each stop is its own run, ended by the
// terminate signal once the game's trace says the stop is reached, and the stage's last frame
// (--screenshot) is compared with its golden in tests/data/flow/: the console after `help` with
// its memory line's band left out (the figure differs from run to run), the title before its
// first burst and the Foyer with the crate landed, the same goldens as the in-process runs on
// the stepped clock: the window shows what those runs draw. In the Foyer the risen Crawlers wait
// beyond the pit, in sight.
#include "../support/ChildProcess.h"
#include "../support/TempDir.h"

#include "platform/display/BitmapData.h"
#include "platform/display/PngCodec.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// Named, not anonymous: the test build compiles this file in one unit with others.
namespace flowwindow {

const std::string GAME = ORVINT_GAME_DIR;
const std::string GOLDENS = std::string(ORVINT_TEST_DATA_DIR) + "/flow";

// The console's memory line, the banner's third row of font 1304 (8 pixels high) under its
// 9-pixel top: its figure changes from run to run.
constexpr int MEMORY_BAND_TOP = 25, MEMORY_BAND_END = 33;
// The Crawler sprite's body colour.
constexpr std::uint32_t CRAWLER_BODY = 0x60A040;

std::shared_ptr<platform::display::BitmapData> readPicture(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) return nullptr;
    return platform::display::PngCodec::decode(bytes.data(), bytes.size(), path.string());
}

// The picture at `shot` against the golden `name`, pixel for pixel, rows [bandTop, bandEnd) left
// out; ORVINT_WRITE_GOLDENS=1 keeps the picture as the golden instead.
void expectGolden(const std::filesystem::path& shot, const std::string& name, int bandTop, int bandEnd,
                  int mayDiffer) {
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
    for (int y = 0; y < got->getHeight(); ++y) {
        if (y >= bandTop && y < bandEnd) continue;
        for (int x = 0; x < got->getWidth(); ++x)
            if (got->getPixel32(x, y) != want->getPixel32(x, y) && differ++ == 0) fx = x, fy = y;
    }
    EXPECT_LE(differ, mayDiffer) << name << ": " << differ << " pixels differ, the first at " << fx << ","
                                 << fy << "; this run's picture is " << shot;
}

void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

enum class Stop { Console, Title, Foyer };

// One windowed run on the game, driven up to `stop`; its last frame is written to `shot`.
void driveTo(Stop stop, const std::filesystem::path& shot, std::string& output) {
    e2e::DrivenDisplay display;
    ASSERT_TRUE(display.ready());
    // New Game saves: into a folder of the test's own.
    testsupport::TempDir saves{"orvint-flow-window"};
    std::filesystem::remove(shot);
    e2e::Child game = e2e::start({e2e::ORVINT, "--data-dir", GAME, "--seed", "1", "--screenshot", shot.string()},
                                 {display.env, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0",
                                  "XDG_DATA_HOME=" + saves.path.string()});
    ASSERT_GT(game.pid, 0);
    // Each word after the one before it: the same text may come again later.
    std::size_t from = 0;
    std::vector<std::string> missed;
    auto expect = [&](const std::string& word) {
        const bool seen = e2e::readUntil(game, output, std::chrono::steady_clock::now() + std::chrono::seconds(60),
                                         [&](const std::string& text) { return text.find(word, from) != std::string::npos; });
        if (!seen) {
            missed.push_back(word);
            return false;
        }
        from = output.find(word, from) + word.size();
        return true;
    };
    auto typeLine = [&display](const std::string& line) {
        display.xdo({"type", "--delay", "60", line});
        display.xdo({"key", "Return"});
    };
    const bool mapped = display.waitForWindow();
    bool onTheRoad = mapped;
    if (onTheRoad) {
        display.focusWindow();
        onTheRoad = expect("Type 'help' to list commands.");
    }
    if (onTheRoad) {
        typeLine("help");
        onTheRoad = expect("-- Exits program");
    }
    if (onTheRoad && stop != Stop::Console) {
        typeLine("launch");
        onTheRoad = expect("Switching to scene 15");
    }
    if (onTheRoad && stop == Stop::Foyer) {
        // The switch is traced as it starts: the menu takes keys once the title is up.
        pause(500);
        display.xdo({"key", "Return"});
        onTheRoad = expect("Exit Load Meta Scene");
    }
    // A few frames at the stop: the title's letters burst only after a second and a half; the
    // crate takes about one to land (no trace says it landed, so a loaded machine gets time to
    // spare); after it only the hall's monsters move.
    if (onTheRoad) pause(stop == Stop::Foyer ? 2500 : 400);
    kill(game.pid, SIGTERM);
    EXPECT_EQ(e2e::finish(game, output, 60), 0) << output;
    ASSERT_TRUE(mapped) << "no window titled Orvint was seen:\n" << output;
    ASSERT_TRUE(missed.empty()) << "\"" << missed.front() << "\" never came, in order:\n" << output;
    EXPECT_EQ(output.find("OrvintEngine Error"), std::string::npos) << output;
}

TEST(FlowWindow, KeysTypedInTheWindowLeadFromTheConsoleToTheFoyerAsTheGoldensShow) {
    struct Case {
        Stop stop;
        const char* golden;
        int bandTop, bandEnd;  // rows left out of the comparison
        // The Foyer's monsters wake as the player enters and move in real time, so the window's
        // picture, taken later than the headless one, may differ where they stand: about one
        // monster and its shot. Everything else must be the same.
        int mayDiffer;
    };
    const Case cases[] = {
        {Stop::Console, "window-console-help.png", MEMORY_BAND_TOP, MEMORY_BAND_END, 0},
        {Stop::Title, "title.png", 0, 0, 0},
        {Stop::Foyer, "foyer.png", 0, 0, 600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        const auto shot = std::filesystem::path(::testing::TempDir()) / ("flow-window-" + std::string(c.golden));
        std::string output;
        ASSERT_NO_FATAL_FAILURE(driveTo(c.stop, shot, output));
        expectGolden(shot, c.golden, c.bandTop, c.bandEnd, c.mayDiffer);
        if (c.stop == Stop::Foyer) {
            // The hall's Crawlers rise as she enters and wait at the pit's north edge, standing on
            // their cells and seen there: at least the larger part of one body (a disc of radius 6
            // but its eye, some of it behind the pit's rim) shows. The golden's allowance for
            // moving monsters would not catch one never drawn.
            EXPECT_NE(output.find(",Crawler] rises!"), std::string::npos) << output;
            const auto picture = readPicture(shot);
            ASSERT_NE(picture, nullptr);
            int body = 0;
            for (int y = 0; y < picture->getHeight(); ++y)
                for (int x = 0; x < picture->getWidth(); ++x)
                    body += (picture->getPixel32(x, y) & 0xFFFFFF) == CRAWLER_BODY;
            EXPECT_GE(body, 60) << "a risen Crawler drawn beyond the pit; this run's picture is " << shot;
        }
    }
}

}  // namespace flowwindow
