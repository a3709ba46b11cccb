// The map editor test game (build/testgames/mapeditor) run headless as a person runs it, on a copy
// of its own since the editor writes into the game: scene 260 makes the new map "Probe" and its
// input edits it in the editor (a box painted, a sector, a light, File › Save, Escape › Yes back to
// the console); scene 261 takes "EdAll" round the writer and the reader. Each run's trace is its
// kept transcript, and nothing is written but map files under assets/data/.
#include "../support/ChildProcess.h"
#include "../support/TempDir.h"
#include "../support/Transcript.h"
#include "../support/TreePaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

namespace mapeditorrun {

namespace fs = std::filesystem;

const std::string GAME = std::string(ORVINT_TESTGAMES_DIR) + "/mapeditor";

// Every file of a folder, relative path to bytes.
std::map<std::string, std::string> files(const fs::path& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        if (e.is_regular_file()) out[fs::relative(e.path(), dir).string()] = testsupport::readText(e.path().string());
    }
    return out;
}

// What a run added or changed, by relative path.
std::map<std::string, std::string> written(const std::map<std::string, std::string>& before, const fs::path& dir) {
    std::map<std::string, std::string> out;
    for (auto& [path, bytes] : files(dir)) {
        const auto was = before.find(path);
        if (was == before.end() || was->second != bytes) out[path] = bytes;
    }
    return out;
}

struct EditorRun {
    testsupport::TempDir dir{"orvint-mapeditor-run"};
    fs::path game = dir.path / "game";
    std::map<std::string, std::string> before;
    std::string output;

    EditorRun() {
        fs::copy(GAME, game, fs::copy_options::recursive);
        before = files(game);
    }
    int play(const std::string& scene, const std::string& input) {
        std::vector<std::string> args{e2e::ORVINT, "--headless", "--data-dir", game.string(), "--scene", scene, "--seed", "1",
                                      "--frames", "4000"};
        if (!input.empty()) args.insert(args.end(), {"--input", std::string(ORVINT_TEST_DATA_DIR) + "/input/" + input});
        return e2e::run(args, output, {"SDL_AUDIODRIVER=dummy"});
    }
};

TEST(MapEditorGameRun, Scene260EditsANewMapSavesItAndLeavesToTheConsoleAsItsTranscriptSays) {
    EditorRun run;
    ASSERT_EQ(run.play("260", "mapeditor-260.txt"), 0) << run.output;
    EXPECT_NE(run.output.find("MapEditorProbe: step 30: the run ends"), std::string::npos) << "the console was reached\n"
                                                                                             << run.output;
    testsupport::expectTranscript(testsupport::maskMemoryFigures(run.output),
                                  std::string(ORVINT_TEST_DATA_DIR) + "/mapeditor-260-transcript.txt");
    std::vector<std::string> paths;
    for (auto& [path, bytes] : written(run.before, run.game)) paths.push_back(path);
    EXPECT_EQ(paths, std::vector<std::string>{"assets/data/Probe.xml"}) << "only the saved map";
}

TEST(MapEditorGameRun, Scene261SavesEdAllTwiceToTheSameBytesAsItsSourceAndRefusesNamesOutsideTheData) {
    EditorRun run;
    ASSERT_EQ(run.play("261", ""), 0) << run.output;
    testsupport::expectTranscript(testsupport::maskMemoryFigures(run.output),
                                  std::string(ORVINT_TEST_DATA_DIR) + "/mapeditor-261-transcript.txt");
    const auto changed = written(run.before, run.game);
    std::vector<std::string> paths;
    for (auto& [path, bytes] : changed) paths.push_back(path);
    EXPECT_EQ(paths, (std::vector<std::string>{"assets/data/EdAll-1.xml", "assets/data/EdAll-2.xml"}));
    // The source is kept in the writer's own form: saving it changes no byte.
    const std::string golden = testsupport::readText(std::string(ORVINT_TEST_DATA_DIR) + "/content/mapeditor/iso/maps/EdAll.xml");
    ASSERT_TRUE(changed.count("assets/data/EdAll-1.xml") && changed.count("assets/data/EdAll-2.xml"));
    EXPECT_EQ(changed.at("assets/data/EdAll-1.xml"), golden);
    EXPECT_EQ(changed.at("assets/data/EdAll-2.xml"), golden);
    EXPECT_FALSE(fs::exists(run.dir.path / "escape.xml"));
}

// The program ending while the editor holds the game's Foyer with an unsaved edit (the window
// closed, its frames run out) keeps the work as "Foyer.recovery.xml" and leaves "Foyer.xml" as it
// was; ending at the console, before the editor, or in the editor before the edit, writes nothing.
TEST(MapEditorGameRun, EndingTheProgramInTheEditorKeepsTheUnsavedMapAsItsRecoveryCopy) {
    struct Case {
        int frames;
        bool kept;
    };
    for (const Case c : {Case{600, true}, Case{240, false}, Case{400, false}}) {
        SCOPED_TRACE(c.frames);
        testsupport::TempDir dir{"orvint-mapeditor-exit"};
        const fs::path game = dir.path / "game";
        fs::copy(ORVINT_GAME_DIR, game, fs::copy_options::recursive);
        const auto before = files(game);
        std::string output;
        const std::vector<std::string> args{e2e::ORVINT, "--headless", "--data-dir", game.string(), "--seed", "1",
                                            "--input", std::string(ORVINT_TEST_DATA_DIR) + "/input/mapeditor-exit.txt",
                                            "--frames", std::to_string(c.frames)};
        ASSERT_EQ(e2e::run(args, output, {"SDL_AUDIODRIVER=dummy", "XDG_DATA_HOME=" + dir.path.string()}), 0) << output;
        auto after = files(game);
        EXPECT_EQ(after.at("assets/data/Foyer.xml"), before.at("assets/data/Foyer.xml")) << "nothing saved over it";
        const auto recovery = after.find("assets/data/Foyer.recovery.xml");
        EXPECT_EQ(recovery != after.end(), c.kept) << output;
        if (recovery != after.end()) {
            EXPECT_NE(recovery->second, before.at("assets/data/Foyer.xml")) << "the deleted cell is not in it";
            EXPECT_NE(output.find("Unsaved work kept in \"assets/data/Foyer.recovery.xml\"."), std::string::npos) << output;
            after.erase(recovery);
        }
        EXPECT_EQ(after, before) << "nothing else written";
    }
}

}  // namespace mapeditorrun
