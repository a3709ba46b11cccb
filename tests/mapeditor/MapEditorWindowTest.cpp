// The map editor in the game's own window (build/game, on a copy, since the editor writes into it),
// on an X server of the test's own, driven by xdotool as a person drives it, the game in lockstep
// with the test (each input read by the frame it is typed before, every wait counted in frames):
// at the boot console `viver NEW`, "Probe", "12,20,3", "16,32"; in the editor Tile › Select
// Palette and Select Tile, Shift and the arrows span a box, Sector › Define New Sector › OK, Enter
// paints the box, Light › Sector Light Sources › "[+] Add Light" › OK, File › Save, the cursor
// back to (0, 0, 0), a screenshot (SIGUSR1), Escape › Yes back to the console. A second run on the
// same game folder types `import Probe.xml` and `viver Probe`: the map layers show the pixels of
// that screenshot.
#include "../support/ChildProcess.h"
#include "../support/TempDir.h"

#include "platform/display/BitmapData.h"
#include "platform/display/PngCodec.h"
#include "../support/TreePaths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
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

// One windowed run of the game in `game`, in lockstep with the test, driven by `drive` once the
// console is at its prompt; its driver's end ends it, the last frame written to `shot`.
struct WindowRun : e2e::LockstepDrive {
    // A left click at (x, y) of the window, then a frame or two to take it.
    bool clickAt(int x, int y) { return click(x, y) && frames(26); }
    bool key(const std::string& name) { return xdo({"key", name}) && frames(16); }
};

void runGame(const fs::path& game, const fs::path& home, const fs::path& shot,
             const std::function<bool(WindowRun&)>& drive, std::string& output) {
    WindowRun r;
    ASSERT_TRUE(r.display.ready());
    fs::remove(shot);
    const bool mapped = r.start({e2e::ORVINT, "--data-dir", game.string(), "--seed", "1", "--screenshot", shot.string()},
                                {"XDG_DATA_HOME=" + home.string()});
    const bool onTheRoad = mapped && r.expect("Type 'help' to list commands.") && drive(r) && r.frames(98);
    ASSERT_NO_FATAL_FAILURE(r.finishCleanly(mapped, onTheRoad, output));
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
        if (!r.typeLine("viver NEW") || !r.expect("Name of the NEW map?")) return false;
        if (!r.typeLine("Probe") || !r.expect("Like this: rows,columns,levels")) return false;
        if (!r.typeLine("12,20,3") || !r.expect("Like this: tilesize,tiledepth")) return false;
        if (!r.typeLine("16,32") || !r.expect("Switching to scene 27")) return false;
        bool ok = r.frames(98);  // the console's fade out and the editor's in
        for (const auto& [x, y] : {std::pair{204, 6},     // Tile
                                   std::pair{243, 27},    // › Select Palette
                                   std::pair{160, 112},   // its one palette
                                   std::pair{204, 6},     // Tile
                                   std::pair{243, 16},    // › Select Tile
                                   std::pair{91, 144}}) { // the first tile
            ok = ok && r.clickAt(x, y);
        }
        ok = ok && r.xdo({"keydown", "Shift_L"}) && r.frames(13);
        for (const char* k : {"Right", "Right", "Down", "Down"}) ok = ok && r.key(k);
        ok = ok && r.xdo({"keyup", "Shift_L"}) && r.frames(16);
        ok = ok && r.clickAt(166, 6) && r.clickAt(217, 16) && r.clickAt(314, 188);  // Sector › Define New Sector › OK
        ok = ok && r.key("Return");                                                   // paints the box
        ok = ok && r.clickAt(125, 6) && r.clickAt(170, 27);  // Light › Sector Light Sources
        ok = ok && r.clickAt(240, 156) && r.clickAt(289, 244);  // "[+] Add Light", OK
        ok = ok && r.clickAt(20, 6) && r.clickAt(50, 27);       // File › Save
        for (int i = 0; ok && i < 330 && !fs::exists(saved); ++i) ok = r.frames(1);
        if (!ok || !fs::exists(saved)) return false;
        for (const char* k : {"Up", "Up", "Left", "Left"}) ok = ok && r.key(k);
        // The picture before quitting; the exit writes the file again, over the console.
        if (!ok || !r.frames(97) || !r.game->screenshot()) return false;
        fs::copy_file(shotFile, before, fs::copy_options::overwrite_existing);
        return r.key("Escape") && r.clickAt(216, 166) && r.expect("Switching to scene 6");  // Yes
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
        return r.typeLine("import Probe.xml") && r.frames(65) && r.typeLine("viver Probe") &&
               r.expect("Switching to scene 27") && r.frames(98);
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

// The editor's window destroyed by another program (a window manager, xkill): every later request
// about it is an error of the X server, which ended the process in Xlib's own handler, and the
// unsaved edit was lost. The game ends as it does on a close instead: its loop stops, it shuts
// down in order, says why, and the editor keeps the unsaved work beside the map.
TEST(MapEditorWindow, AWindowDestroyedFromOutsideEndsTheGameInOrder) {
    testsupport::TempDir dir{"orvint-mapeditor-window-gone"};
    const fs::path game = dir.path / "game", home = dir.path / "home";
    fs::copy(ORVINT_GAME_DIR, game, fs::copy_options::recursive);
    fs::create_directories(home);
    WindowRun r;
    ASSERT_TRUE(r.display.ready());
    const bool mapped = r.start({e2e::ORVINT, "--data-dir", game.string(), "--seed", "1"}, {"XDG_DATA_HOME=" + home.string()});
    ASSERT_TRUE(mapped);
    ASSERT_TRUE(r.expect("Type 'help' to list commands."));
    ASSERT_TRUE(r.typeLine("viver Vault") && r.expect("Switching to scene 27") && r.frames(98));
    ASSERT_TRUE(r.key("Delete"));  // an edit not saved
    ASSERT_TRUE(r.xdo({"search", "--name", "^Orvint$", "windowclose"}));
    // The game's next frames meet the window gone; it ends of it, so a wait may find it ended.
    for (int i = 0; i < 65; ++i)
        if (!r.frames(1)) break;
    const int status = r.finish();
    const std::string& output = r.game->output;
    EXPECT_EQ(status, 0) << output;
    EXPECT_EQ(output.find("X Error"), std::string::npos) << output;
    EXPECT_NE(output.find("The window was destroyed from outside"), std::string::npos) << output;
    EXPECT_TRUE(fs::exists(game / "assets/data/Vault.recovery.xml")) << "the unsaved work kept\n" << output;
}

}  // namespace mapeditorwindow
