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
#include "../support/TreePaths.h"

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
    e2e::LockstepDrive r;
    ASSERT_TRUE(r.display.ready());
    // New Game saves: into a folder of the test's own.
    testsupport::TempDir saves{"orvint-flow-window"};
    std::filesystem::remove(shot);
    const bool mapped = r.start({e2e::ORVINT, "--data-dir", GAME, "--seed", "1", "--screenshot", shot.string()},
                                {"XDG_DATA_HOME=" + saves.path.string()});
    bool onTheRoad = mapped && r.expect("Type 'help' to list commands.", 600);
    onTheRoad = onTheRoad && r.typeLine("help") && r.expect("-- Exits program", 60);
    if (stop != Stop::Console) onTheRoad = onTheRoad && r.typeLine("launch") && r.expect("Switching to scene 15", 600);
    if (stop == Stop::Foyer) {
        // The switch is traced as it starts: the menu takes keys once the title is up.
        onTheRoad = onTheRoad && r.frames(33) && r.xdo({"keydown", "Return"}) && r.frames(1) &&
                    r.xdo({"keyup", "Return"}) && r.expect("Exit Load Meta Scene", 600);
    }
    // Frames at the stop: the title's letters burst only after a second and a half; in the Foyer
    // the in-process golden's 90 after the load, the crate landed and the hall's monsters where
    // they stand then.
    onTheRoad = onTheRoad && r.frames(stop == Stop::Foyer ? 90 : 26);
    // The driver's end ends the run, and the exit writes the last frame.
    EXPECT_EQ(r.finish(), 0) << r.game->output;
    output = r.game->output;
    EXPECT_EQ(r.said, "") << "xdotool's complaints";
    ASSERT_TRUE(mapped) << "no window titled Orvint was seen:\n" << output;
    ASSERT_TRUE(r.missed.empty() && onTheRoad) << "\"" << (r.missed.empty() ? "a stop" : r.missed.front())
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
