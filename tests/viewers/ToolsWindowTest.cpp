// The console's tools in the game's own window (build/game, on a copy: the sound editor writes into
// it), on an X server of the test's own, driven by xdotool as a person drives them, one tool after
// the other in one run: `vmap Foyer` (Shift+1 and Shift+2 round their filters, "-" "0" "1", V,
// right three times, escape twice), `view room/statue.png`, `gtest` ("4" 21 times, "5", "6"),
// `bresenham` (two clicks), `stest` (an L and a block, Enter), `vsedit echo-3` (a click in the
// plot band, a coefficient through Update, File > Export Library, escape, Yes) and `import
// sounds.xml`. Each tool's screen is taken (SIGUSR1) and probed where the tool draws. The game runs
// in lockstep with the test: each input is read by the frame it is typed before, and every wait
// is counted in the game's frames.
#include "../support/ChildProcess.h"
#include "../support/GoldenPicture.h"
#include "../support/TempDir.h"

#include "platform/display/BitmapData.h"
#include "platform/display/PngCodec.h"
#include "../support/TreePaths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace toolswindow {

namespace fs = std::filesystem;

// The game in lockstep with the test: each wait is counted in the game's frames (65 a second).
struct WindowDrive : e2e::LockstepDrive {
    fs::path shot;
    int shots = 0;

    bool wait(int frames) { return this->frames(frames); }
    bool clickAt(int x, int y) { return click(x, y) && frames(20); }
    // Held over a few frames: the controls read a key's state once a frame.
    bool key(const std::string& name, int times = 1, int held = 7) {
        bool ok = true;
        for (int i = 0; ok && i < times; ++i)
            ok = xdo({"keydown", name}) && frames(held) && xdo({"keyup", name}) && frames(held);
        return ok;
    }
    // The tool's screen as it is now (after frames enough for the last input to be drawn).
    std::shared_ptr<platform::display::BitmapData> take() {
        if (!frames(78) || !game->screenshot()) return nullptr;
        const fs::path kept = shot.parent_path() / ("tool-" + std::to_string(++shots) + ".png");
        fs::copy_file(shot, kept, fs::copy_options::overwrite_existing);
        return testsupport::readPicture(kept);
    }
    // Into a tool: the console's hand-over, then its fade in.
    bool open(const std::string& command, int scene) {
        return typeLine(command) && expect("Switching to scene " + std::to_string(scene)) && frames(130);
    }
    bool backToTheConsole() { return key("Escape") && expect("Switching to scene 6") && frames(65); }
};

// A colour the tool draws at (x, y), as the headless run's kept pictures show it.
struct Probe {
    int x, y;
    std::uint32_t rgb;
    const char* what;
};

void expectProbes(const std::shared_ptr<platform::display::BitmapData>& picture, const std::vector<Probe>& probes,
                  const std::string& screen) {
    ASSERT_NE(picture, nullptr) << "no screenshot of " << screen;
    for (const auto& p : probes)
        EXPECT_EQ(picture->getPixel32(p.x, p.y) & 0xffffff, p.rgb)
            << screen << ": " << p.what << " at " << p.x << "," << p.y;
}

int countNot(const std::shared_ptr<platform::display::BitmapData>& picture, std::uint32_t rgb, int x0, int y0, int x1,
             int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if ((picture->getPixel32(x, y) & 0xffffff) != rgb) ++n;
    return n;
}

TEST(ToolsWindow, EachToolOpensFromTheConsoleAnswersAndReturns) {
    testsupport::TempDir dir{"orvint-tools-window"};
    const fs::path game = dir.path / "game", home = dir.path / "home";
    fs::copy(ORVINT_GAME_DIR, game, fs::copy_options::recursive);
    fs::create_directories(home);
    const fs::path library = game / "assets/data/sounds.xml";
    const std::string libraryBefore = [&] {
        std::ifstream in(library);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }();

    WindowDrive r;
    r.shot = dir.path / "shot.png";
    ASSERT_TRUE(r.display.ready());
    const bool mapped = r.start({e2e::ORVINT, "--data-dir", game.string(), "--seed", "1", "--screenshot", r.shot.string()},
                                {"XDG_DATA_HOME=" + home.string()});
    const auto drive = [&]() -> bool {
        if (!mapped || !r.expect("Type 'help' to list commands.")) return false;

        // The map viewer: the whole graph, then sector 1 alone; the sector viewer's diffuse image
        // and, three modes on, the wall outlines over the translucent screen.
        if (!r.open("vmap Foyer", 20)) return false;
        const Probe sector0{8, 40, 0xd96767, "a node of sector 0"}, sector1{56, 26, 0xeaaa6a, "a node of sector 1"};
        expectProbes(r.take(), {sector0, sector1}, "vmap");
        if (!r.key("shift+1", 4) || !r.key("shift+2", 5)) return false;
        for (const char* k : {"minus", "0", "1"})
            if (!r.key(k)) return false;
        expectProbes(r.take(), {{8, 40, 0x000000, "sector 0 filtered out"}, sector1}, "vmap sector 1");
        if (!r.key("v") || !r.expect("Switching to scene 21")) return false;
        expectProbes(r.take(), {{150, 100, 0x787896, "the sector's diffuse image"}, {300, 300, 0, "beside it"}},
                     "sector viewer");
        if (!r.key("Right", 3)) return false;
        expectProbes(r.take(), {{400, 400, 0x85669f, "the translucent screen"}}, "sector viewer walls");
        if (!r.key("Escape") || !r.expect("Switching to scene 20") || !r.expect("Map Viewer Behavior.Initialize"))
            return false;
        if (!r.wait(52) || !r.backToTheConsole()) return false;

        if (!r.open("view room/statue.png", 19)) return false;
        expectProbes(r.take(), {{8, 15, 0xd0d0d0, "the statue"}, {100, 100, 0x101018, "the background"}}, "view");
        if (!r.backToTheConsole()) return false;

        if (!r.open("gtest", 18)) return false;
        // Each press nests a thousand copies more: frames slow down as the chain grows.
        if (!r.key("4", 21, 10) || !r.expect("Chain depth limit 20000")) return false;
        if (!r.key("5") || !r.key("6")) return false;
        const auto graphics = r.take();
        EXPECT_TRUE(graphics && countNot(graphics, 0, 0, 0, 384, 384) > 384 * 300) << "the test image";
        if (!r.backToTheConsole()) return false;

        if (!r.open("bresenham", 17)) return false;
        if (!r.clickAt(48, 48) || !r.clickAt(400, 240)) return false;
        expectProbes(r.take(),
                     {{48, 48, 0xffc800, "the line at its start"},
                      {112, 80, 0x4060c0, "a covered cell"},
                      {300, 300, 0x181820, "an empty cell"}},
                     "bresenham");
        if (!r.backToTheConsole()) return false;

        if (!r.open("stest", 22)) return false;
        for (const auto& [x, y] : {std::pair{48, 48}, {48, 80}, {48, 112}, {80, 112}, {176, 48}, {208, 48},
                                   {240, 48}, {176, 80}, {208, 80}, {240, 80}})
            if (!r.clickAt(x, y)) return false;
        if (!r.key("Return") || !r.expect("DIM:13x15")) return false;
        expectProbes(r.take(),
                     {{48, 48, 0x909090, "the L's column"},
                      {80, 112, 0x30c030, "the L's foot"},
                      {176, 48, 0xc03030, "the block"},
                      {300, 300, 0, "no cell"}},
                     "stest");
        if (!r.backToTheConsole()) return false;

        // The sound editor: a click plays at t = 0, Update, Export, escape, Yes; the library reads.
        if (!r.open("vsedit echo-3", 28)) return false;
        if (!r.clickAt(16, 100) || !r.clickAt(335, 91) || !r.key("BackSpace", 4)) return false;
        if (!r.xdo({"type", "--delay", "0", "--", "-0.25"}) || !r.wait(7) || !r.clickAt(430, 106)) return false;
        const auto editor = r.take();
        if (!r.clickAt(20, 6) || !r.clickAt(30, 16) || !r.clickAt(300, 152)) return false;
        if (!r.xdo({"type", "--delay", "0", "sounds.xml"}) || !r.wait(7) || !r.clickAt(200, 174)) return false;
        for (int i = 0; i < 330 && r.game->output.find("VE0") == std::string::npos; ++i) {
            std::ifstream in(library);
            if (std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()) != libraryBefore)
                break;
            if (!r.wait(1)) return false;
        }
        if (!r.key("Escape") || !r.clickAt(216, 166) || !r.expect("Switching to scene 6") || !r.wait(65)) return false;
        EXPECT_TRUE(editor && countNot(editor, 0, 0, 0, 480, 432) > 1000) << "the editor's plots";
        if (!r.typeLine("import sounds.xml") || !r.expect("Reading library sounds.xml")) return false;
        return r.typeLine("play echo-3 1,1,1") && r.expect("Playing echo-3...");
    };
    const bool onTheRoad = drive();
    std::string output;
    ASSERT_NO_FATAL_FAILURE(r.finishCleanly(mapped, onTheRoad, output));
    std::ifstream in(library);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(written, libraryBefore) << "Export wrote the library";
    EXPECT_NE(written.find("coeff=\"1,-0.25,0,0.4,-0.1,0\""), std::string::npos) << written;
    if (::testing::Test::HasFailure()) {
        // Kept for whoever looks into it.
        for (int i = 1; i <= r.shots; ++i) {
            const auto name = "tool-" + std::to_string(i) + ".png";
            fs::copy_file(dir.path / name, fs::path(::testing::TempDir()) / ("tools-window-" + name),
                          fs::copy_options::overwrite_existing);
        }
    }
}

}  // namespace toolswindow
