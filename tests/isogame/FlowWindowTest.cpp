// The game itself (build/game) in a window of our own X server, driven by keys typed with
// xdotool as a person types them: `help` on the boot console, `launch`, the splash and the title,
// Enter on New Game, the loading scene and the Foyer. Each stop is its own run, in lockstep with
// the test (the game waits before each frame the test names, and its frames run on its own
// clock), ended some frames after the game's trace says the stop is reached; the stage's last
// frame (--screenshot) is compared, pixel for pixel, with its golden in tests/data/flow/: the
// console after `help` with its memory line's band left out (the figure differs from run to
// run), the title before its first burst and the Foyer with the crate landed, the same goldens as
// the in-process runs on the stepped clock: the window shows what those runs draw. In the Foyer
// the risen Crawlers wait beyond the pit, in sight.
#include "../support/ChildProcess.h"
#include "../support/TempDir.h"

#include "platform/display/BitmapData.h"
#include "platform/display/PngCodec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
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
void expectGolden(const std::filesystem::path& shot, const std::string& name, int bandTop, int bandEnd) {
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
    EXPECT_EQ(differ, 0) << name << ": " << differ << " pixels differ, the first at " << fx << ","
                                 << fy << "; this run's picture is " << shot;
}

enum class Stop { Console, Title, Foyer };

// One windowed run on the game, driven up to `stop`; its last frame is written to `shot`. The game
// runs in lockstep with the test (--lockstep), so each key is read by the frame it is typed
// before, and the waits are counted in the game's frames, not in the test's seconds.
void driveTo(Stop stop, const std::filesystem::path& shot, std::string& output) {
    e2e::DrivenDisplay display(/*keyRepeat=*/false);
    ASSERT_TRUE(display.ready());
    // New Game saves: into a folder of the test's own.
    testsupport::TempDir saves{"orvint-flow-window"};
    std::filesystem::remove(shot);
    e2e::XdoScript typist(display.env);
    ASSERT_GT(typist.c.pid, 0);
    e2e::LockstepGame game({e2e::ORVINT, "--data-dir", GAME, "--seed", "1", "--screenshot", shot.string()},
                           {display.env, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0",
                            "XDG_DATA_HOME=" + saves.path.string()});
    std::string said;
    std::vector<std::string> missed;
    // Each word after the one before it (the same text may come again later), within `frames`.
    auto expect = [&](const std::string& word, int frames) {
        if (game.runUntil(word, frames)) return true;
        missed.push_back(word);
        return false;
    };
    // Events typed before the frame the game waits at, there once the server has them.
    auto type = [&](const std::vector<std::string>& args) {
        typist.send(args);
        return typist.sync(said);
    };
    // A line as the console's input takes it: its text in one frame, Enter pressed in the next and
    // let go in the one after.
    auto typeLine = [&](const std::string& line) {
        return type({"type", "--delay", "0", line}) && game.runTo(game.frame + 1) && type({"keydown", "Return"}) &&
               game.runTo(game.frame + 1) && type({"keyup", "Return"});
    };
    const bool mapped = game.ready && display.waitForWindow();
    bool onTheRoad = mapped;
    if (onTheRoad) {
        display.focusWindow();
        onTheRoad = expect("Type 'help' to list commands.", 600);
    }
    if (onTheRoad) onTheRoad = typeLine("help") && expect("-- Exits program", 60);
    if (onTheRoad && stop != Stop::Console) onTheRoad = typeLine("launch") && expect("Switching to scene 15", 600);
    if (onTheRoad && stop == Stop::Foyer) {
        // The switch is traced as it starts: the menu takes keys once the title is up.
        onTheRoad = game.runTo(game.frame + 33) && type({"keydown", "Return"}) && game.runTo(game.frame + 1) &&
                    type({"keyup", "Return"}) && expect("Exit Load Meta Scene", 600);
    }
    // Frames at the stop: the title's letters burst only after a second and a half; in the Foyer
    // the in-process golden's 90 after the load, the crate landed and the hall's monsters where
    // they stand then.
    if (onTheRoad) onTheRoad = game.runTo(game.frame + (stop == Stop::Foyer ? 90 : 26));
    // The driver's end ends the run, and the exit writes the last frame.
    EXPECT_EQ(game.finish(), 0) << game.output;
    output = game.output;
    std::string typed;
    EXPECT_EQ(typist.finish(typed), 0) << typed;
    EXPECT_EQ(said + typed, "") << "xdotool's complaints";
    ASSERT_TRUE(mapped) << "no window titled Orvint was seen:\n" << output;
    ASSERT_TRUE(missed.empty() && onTheRoad) << "\"" << (missed.empty() ? "a stop" : missed.front())
                                             << "\" never came, in order:\n" << output;
    EXPECT_EQ(output.find("OrvintEngine Error"), std::string::npos) << output;
}

TEST(FlowWindow, KeysTypedInTheWindowLeadFromTheConsoleToTheFoyerAsTheGoldensShow) {
    struct Case {
        Stop stop;
        const char* golden;
        int bandTop, bandEnd;  // rows left out of the comparison
    };
    const Case cases[] = {
        {Stop::Console, "window-console-help.png", MEMORY_BAND_TOP, MEMORY_BAND_END},
        {Stop::Title, "title.png", 0, 0},
        {Stop::Foyer, "foyer.png", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        const auto shot = std::filesystem::path(::testing::TempDir()) / ("flow-window-" + std::string(c.golden));
        std::string output;
        ASSERT_NO_FATAL_FAILURE(driveTo(c.stop, shot, output));
        expectGolden(shot, c.golden, c.bandTop, c.bandEnd);
        if (c.stop == Stop::Foyer) {
            // The hall's Crawlers rise as she enters and wait at the pit's north edge, standing on
            // their cells and seen there: at least the larger part of one body (a disc of radius 6
            // but its eye, some of it behind the pit's rim) shows, whatever a golden written again
            // holds.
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
