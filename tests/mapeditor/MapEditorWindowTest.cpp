// The map editor in the game's own window (build/game, on a copy, since the editor writes into it),
// on an X server of the test's own, driven by xdotool as a person drives it: at the boot console
// `viver NEW`, "Probe", "12,20,3", "16,32"; in the editor Tile › Select Palette and Select Tile,
// Shift and the arrows span a box, Sector › Define New Sector › OK, Enter paints the box, Light ›
// Sector Light Sources › "[+] Add Light" › OK, File › Save, the cursor back to (0, 0, 0), a
// screenshot (SIGUSR1), Escape › Yes back to the console. A second run on the same game folder
// types `import Probe.xml` and `viver Probe`: the map layers show the pixels of that screenshot.
#include "../support/ChildProcess.h"
#include "../support/TempDir.h"

#include "platform/display/BitmapData.h"
#include "platform/display/PngCodec.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// Named, not anonymous: the test build compiles this file in one unit with others.
namespace mapeditorwindow {

namespace fs = std::filesystem;

// The rows the map layers fill: below the menu bar, the mode line and the newest alert, above the
// sector and palette lines (each 16 pixels high with its shadow; the palette line differs, as the
// second run has chosen none).
constexpr int MAP_TOP = 40, MAP_END = 432 - 20;

int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

std::shared_ptr<platform::display::BitmapData> readPicture(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) return nullptr;
    return platform::display::PngCodec::decode(bytes.data(), bytes.size(), path.string());
}

void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// One windowed run of the game in `game`, driven by `drive` once the console is at its prompt;
// ended by the terminate signal, its last frame written to `shot`.
struct WindowRun : e2e::DrivenGame {
    // A left click at (x, y) of the window, then time for a frame or two to take it.
    void click(int x, int y) {
        display.xdo({"search", "--name", "^Orvint$", "mousemove", "--window", "%1", "--sync", std::to_string(x),
                     std::to_string(y), "click", "1"});
        pause(400);
    }
    void key(const std::string& name) {
        display.xdo({"key", name});
        pause(250);
    }
};

void runGame(const fs::path& game, const fs::path& home, const fs::path& shot,
             const std::function<bool(WindowRun&)>& drive, std::string& output) {
    WindowRun r;
    ASSERT_TRUE(r.display.ready());
    fs::remove(shot);
    r.game = e2e::start({e2e::ORVINT, "--data-dir", game.string(), "--seed", "1", "--screenshot", shot.string()},
                        {r.display.env, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0",
                         "XDG_DATA_HOME=" + home.string()});
    ASSERT_GT(r.game.pid, 0);
    const bool mapped = r.display.waitForWindow();
    bool onTheRoad = mapped;
    if (onTheRoad) {
        r.display.focusWindow();
        onTheRoad = r.expect("Type 'help' to list commands.");
    }
    if (onTheRoad) onTheRoad = drive(r);
    // Frames enough for the last step to be drawn on a loaded machine.
    if (onTheRoad) pause(1500);
    kill(r.game.pid, SIGTERM);
    EXPECT_EQ(e2e::finish(r.game, r.output, 60), 0) << r.output;
    output = r.output;
    ASSERT_TRUE(mapped) << "no window titled Orvint was seen:\n" << r.output;
    ASSERT_TRUE(r.missed.empty()) << "\"" << r.missed.front() << "\" never came, in order:\n" << r.output;
    ASSERT_TRUE(onTheRoad) << r.output;
    EXPECT_EQ(r.output.find("OrvintEngine Error"), std::string::npos) << r.output;
}

TEST(MapEditorWindow, ANewMapEditedSavedAndImportedAgainShowsTheSamePixels) {
    testsupport::TempDir dir{"orvint-mapeditor-window"};
    const fs::path game = dir.path / "game", home = dir.path / "home";
    fs::copy(ORVINT_GAME_DIR, game, fs::copy_options::recursive);
    fs::create_directories(home);
    const fs::path saved = game / "assets/data/Probe.xml";
    const fs::path before = dir.path / "before-quitting.png", after = dir.path / "imported.png";

    std::string first;
    const fs::path shotFile = dir.path / "first-run.png";
    ASSERT_NO_FATAL_FAILURE(runGame(game, home, shotFile, [&](WindowRun& r) {
        r.typeLine("viver NEW");
        if (!r.expect("Name of the NEW map?")) return false;
        r.typeLine("Probe");
        if (!r.expect("Like this: rows,columns,levels")) return false;
        r.typeLine("12,20,3");
        if (!r.expect("Like this: tilesize,tiledepth")) return false;
        r.typeLine("16,32");
        if (!r.expect("Switching to scene 27")) return false;
        pause(1500);  // the console's fade out and the editor's in
        r.click(204, 6);   // Tile
        r.click(243, 27);  // › Select Palette
        r.click(160, 112); // its one palette
        r.click(204, 6);   // Tile
        r.click(243, 16);  // › Select Tile
        r.click(91, 144);  // the first tile
        r.display.xdo({"keydown", "Shift_L"});
        pause(200);
        for (const char* k : {"Right", "Right", "Down", "Down"}) r.key(k);
        r.display.xdo({"keyup", "Shift_L"});
        pause(250);
        r.click(166, 6);   // Sector
        r.click(217, 16);  // › Define New Sector
        r.click(314, 188); // OK
        r.key("Return");   // paints the box
        r.click(125, 6);   // Light
        r.click(170, 27);  // › Sector Light Sources
        r.click(240, 156); // "[+] Add Light"
        r.click(289, 244); // OK
        r.click(20, 6);    // File
        r.click(50, 27);   // › Save
        for (int i = 0; i < 50 && !fs::exists(saved); ++i) pause(100);
        if (!fs::exists(saved)) return false;
        for (const char* k : {"Up", "Up", "Left", "Left"}) r.key(k);
        // The picture before quitting; the exit writes the file again, over the console.
        pause(1500);
        kill(r.game.pid, SIGUSR1);
        if (!r.expect("screenshot written to " + shotFile.string())) return false;
        fs::copy_file(shotFile, before, fs::copy_options::overwrite_existing);
        r.key("Escape");
        r.click(216, 166); // Yes
        return r.expect("Switching to scene 6");
    }, first));
    ASSERT_TRUE(fs::exists(saved)) << first;
    // What the window's keys and clicks made: the box of 3 x 3 cells, in sector 0, and the light.
    std::ifstream in(saved);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(count(text, "\t<pt "), 9) << text;
    EXPECT_EQ(count(text, "<sector id=\"0\""), 1) << text;
    EXPECT_EQ(count(text, "<vlight "), 1) << text;
    EXPECT_NE(text.find("<sectormap3D>0,0,0,-1"), std::string::npos) << text;

    std::string second;
    ASSERT_NO_FATAL_FAILURE(runGame(game, home, after, [&](WindowRun& r) {
        r.typeLine("import Probe.xml");
        pause(1000);
        r.typeLine("viver Probe");
        if (!r.expect("Switching to scene 27")) return false;
        pause(1500);
        return true;
    }, second));

    const auto a = readPicture(before), b = readPicture(after);
    ASSERT_TRUE(a && b) << "no screenshots " << before << ", " << after;
    ASSERT_EQ(a->getWidth(), b->getWidth());
    ASSERT_EQ(a->getHeight(), b->getHeight());
    int differ = 0, fx = 0, fy = 0, painted = 0;
    for (int y = MAP_TOP; y < std::min(MAP_END, a->getHeight()); ++y) {
        for (int x = 0; x < a->getWidth(); ++x) {
            if (a->getPixel32(x, y) != b->getPixel32(x, y) && differ++ == 0) fx = x, fy = y;
            if (a->getPixel32(x, y) != a->getPixel32(0, MAP_TOP)) ++painted;
        }
    }
    EXPECT_GT(painted, 0) << "the map layers show something: " << before;
    EXPECT_EQ(differ, 0) << differ << " pixels differ, the first at " << fx << "," << fy << ": " << before << " and " << after;
    if (differ != 0 || painted == 0) {
        // Kept for whoever looks into it.
        fs::copy_file(before, fs::path(::testing::TempDir()) / "mapeditor-window-before.png", fs::copy_options::overwrite_existing);
        fs::copy_file(after, fs::path(::testing::TempDir()) / "mapeditor-window-after.png", fs::copy_options::overwrite_existing);
    }
}

}  // namespace mapeditorwindow
