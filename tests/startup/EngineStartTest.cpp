// The hand-over from start-up to the engine: the program on the engine's test game, and every
// scene of the game entered in turn by an engine made in the test.
#include "../support/ChildProcess.h"
#include "../support/EngineTestSupport.h"
#include "ApplicationMain.h"
#include "Universal.h"
#include "com/quorbel/Config.h"
#include "com/quorbel/Data.h"
#include "com/quorbel/Engine.h"
#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/models/Scene.h"
#include "com/quorbel/utils/ToolsetInterface.h"
#include "platform/assets/PlatformDecoders.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Stage.h"
#include "platform/io/Files.h"
#include "StartupTestSupport.h"
#include "../support/TreePaths.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

namespace {

const std::string ENGINE_GAME = std::string(ORVINT_TESTGAMES_DIR) + "/engine";

TEST(EngineStartEndToEnd, HeadlessOnTheEngineTestGame) {
    testsupport::TempDir dir("orvint-engine-start");
    const std::string shot = (dir.path / "shot.png").string();
    std::string out;
    const int status = e2e::run(
        {e2e::ORVINT, "--headless", "--frames", "200", "--data-dir", ENGINE_GAME, "--screenshot", shot}, out);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find(": event loop ended after 200 frames, exit status 0\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("Error"), std::string::npos) << out;
    auto image = platform::display::BitmapData::loadPng(shot);
    ASSERT_NE(image, nullptr) << out;
    EXPECT_EQ(image->getWidth(), 480);
    EXPECT_EQ(image->getHeight(), 432);
    // showConsole: the statistics overlay stands at the top right, on the background colour the
    // rest of the empty scene shows.
    auto differing = [&](int x0, int y0, int x1, int y1) {
        const uint32_t background = image->getPixel(x0 == 0 ? 479 : 0, 431);
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) n += image->getPixel(x, y) != background;
        }
        return n;
    };
    EXPECT_GT(differing(380, 0, 480, 40), 20);
    EXPECT_EQ(differing(0, 0, 100, 40), 0);
}

// A game that ends itself (the depth probe's script calls exitGame before the frames run out)
// still leaves the screenshot it was asked for.
TEST(EngineStartEndToEnd, AGameThatEndsItselfStillSavesItsScreenshot) {
    testsupport::TempDir dir("orvint-engine-start");
    const std::string shot = (dir.path / "shot.png").string();
    std::string out;
    const int status = e2e::run({e2e::ORVINT, "--headless", "--frames", "5000", "--data-dir",
                                 std::string(ORVINT_TESTGAMES_DIR) + "/render", "--scene", "82", "--screenshot", shot},
                                out);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out.find("event loop ended"), std::string::npos) << "the probe no longer ends the game itself";
    auto image = platform::display::BitmapData::loadPng(shot);
    ASSERT_NE(image, nullptr) << out;
    EXPECT_EQ(image->getWidth(), 480);
}

// SIGUSR1 takes the screenshot of that moment while the game goes on; the exit takes it again.
TEST(EngineStartEndToEnd, ASignalTakesTheScreenshotDuringTheRun) {
    testsupport::TempDir dir("orvint-engine-start");
    const std::string shot = (dir.path / "shot.png").string();
    e2e::Child game = e2e::start({e2e::ORVINT, "--headless", "--data-dir", ENGINE_GAME, "--screenshot", shot});
    ASSERT_GT(game.pid, 0);
    std::string out;
    const bool started = e2e::waitForOutput(game, out, " starting (headless)");
    if (started) kill(game.pid, SIGUSR1);
    const bool written = started && e2e::waitForOutput(game, out, "screenshot written to " + shot);
    const bool kept = written && std::filesystem::exists(shot);
    if (kept) std::filesystem::remove(shot);
    kill(game.pid, SIGTERM);
    EXPECT_EQ(e2e::finish(game, out, 60), 0) << out;
    ASSERT_TRUE(started && written && kept) << out;
    EXPECT_EQ(out.find("event loop ended"), out.rfind("event loop ended")) << out;
    EXPECT_LT(out.find("screenshot written to"), out.find("event loop ended")) << "taken during the run:\n" << out;
    auto image = platform::display::BitmapData::loadPng(shot);
    ASSERT_NE(image, nullptr) << "the exit writes it again:\n" << out;
    EXPECT_EQ(image->getWidth(), 480);
}

// A scene file that cannot be read ends the program: reported, status 255.
// Started elsewhere with --data-dir, the files a run writes are named from where it started: a
// relative name used to land in the game directory.
TEST(EngineStartEndToEnd, RelativeOutputFilesAreWrittenWhereTheProgramStarted) {
    testsupport::TempDir dir("orvint-engine-outputs");
    const std::string game = std::filesystem::absolute(ENGINE_GAME).string();
    std::filesystem::remove(std::filesystem::path(game) / "shot.png");
    std::filesystem::remove(std::filesystem::path(game) / "run.wav");
    std::string out;
    const int status = e2e::run({"/bin/sh", "-c",
                                 "cd \"$0\" && exec \"$1\" --headless --frames 2 --data-dir \"$2\" --screenshot shot.png "
                                 "--audio-out run.wav",
                                 dir.path.string(), std::filesystem::absolute(e2e::ORVINT).string(), game},
                                out);
    EXPECT_EQ(status, 0) << out;
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.path / "shot.png")) << out;
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.path / "run.wav")) << out;
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(game) / "shot.png"));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(game) / "run.wav"));
}

TEST(EngineStartEndToEnd, AnUnreadableFirstSceneEndsTheProgram) {
    testsupport::TempDir dir("orvint-engine-start");
    std::filesystem::copy(ENGINE_GAME, dir.path, std::filesystem::copy_options::recursive);
    platform::io::Files::writeText(dir.path / "assets/data/scene-900.mbs", "not a record file");
    std::string out;
    const int status = e2e::run({e2e::ORVINT, "--headless", "--frames", "30", "--data-dir", dir.path.string()}, out);
    EXPECT_EQ(status, 255) << out;
    EXPECT_NE(out.find("Error : Could not load scene: 900: assets/data/scene-900.mbs: "), std::string::npos) << out;
}

// An engine on the game's own content enters every scene of its list and leaves it, with no
// error in the trace.
TEST(EngineStart, EveryGameSceneEntersAndLeavesCleanly) {
    // As the program: the isometric test scenes read the game's images when opened alone.
    platform::assets::installPlatformDecoders();
    const std::filesystem::path previous = platform::io::Files::gameDirectory();
    platform::io::Files::setGameDirectory(ORVINT_GAME_DIR);
    com::quorbel::Config::load();
    startup_test::TraceRecorder trace;
    {
        auto root = std::make_shared<testsupport::TestRoot>();
        auto engine = std::make_shared<com::quorbel::Engine>(root.get());
        ASSERT_NE(engine->scene, nullptr);
        EXPECT_EQ(engine->scene->ID, com::quorbel::Config::state().initSceneID);
        std::vector<int> ids;
        for (const auto& entry : com::quorbel::models::GameModel::get().scenes) ids.push_back(entry.first);
        ASSERT_EQ(ids.size(), 29u);  // 3, 6 to 33
        for (int id : ids) {
            SCOPED_TRACE(id);
            engine->switchScene(id);
            engine->enterScene();
            ASSERT_NE(engine->scene, nullptr);
            EXPECT_EQ(engine->scene->ID, id);
            EXPECT_TRUE(engine->sceneInitialized);
        }
        engine->cleanup();
        EXPECT_EQ(engine->scene, nullptr);
        engine.reset();
    }
    for (const auto& line : trace.lines) {
        EXPECT_EQ(line.find("Error"), std::string::npos) << line;
        EXPECT_EQ(line.find("Could not"), std::string::npos) << line;
    }
    platform::io::Files::setGameDirectory(previous);
}

// Live settings changes and the authoring-tool link reach the root's engine once it has one.
TEST(EngineStart, SettingsChangesAndTheLinkReachTheRootsEngine) {
    using com::quorbel::Config;
    using com::quorbel::Engine;
    auto& hooks = com::quorbel::utils::ToolsetInterface::state().hooks;
    auto stage = std::make_shared<platform::display::Stage>(480, 432);
    auto& app = ApplicationMain::state();
    app.universal = std::make_shared<Universal>();
    stage->addChild(app.universal);
    ApplicationMain::installActions();

    // No engine yet: the screen set-up runs again; the link learns of no scene; the rest waits.
    {
        startup_test::TraceRecorder trace;
        Config::state().actions.reloadScreen();
        EXPECT_TRUE(trace.has("initScreen"));
    }
    EXPECT_FALSE(hooks.currentSceneId().has_value());
    hooks.switchScene(901);
    Config::state().actions.setStatsVisible(true);

    app.universal->engine = std::make_shared<Engine>(app.universal.get(), Engine::Bare{});
    EXPECT_FALSE(hooks.currentSceneId().has_value());
    app.universal->engine->scene = std::make_shared<com::quorbel::models::Scene>(904, "Retained");
    EXPECT_EQ(hooks.currentSceneId(), std::optional<int>(904));
    // A live change of debugDraw: the configuration calls its action, which sets the engine's flag.
    const std::string settings = R"({"stageWidth": 480, "stageHeight": 432, "gameScale": 1, "debugDraw": )";
    Config::loadFromString(settings + "false}", false);
    Config::loadFromString(settings + "true}", true);
    EXPECT_TRUE(Engine::state().DEBUG_DRAW);
    Config::loadFromString(settings + "false}", true);
    EXPECT_FALSE(Engine::state().DEBUG_DRAW);

    app.universal->engine.reset();
    stage->removeChildren();
    app.universal.reset();
}

}  // namespace
