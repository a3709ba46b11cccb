// The enemies test game (build/testgames/enemies) run as the program headless with its input
// files: scene 250, the monster pit (placement, waking and sleep, the monsters' walks and blows,
// the sword's hits, stun and kills, a reinforcement a second up to the cap), and scene 251, the
// trap hall (the spikeball circling its post and speeding up near the player, the bolt walls'
// timed shots, which hit her or end, the spike floor that kills her). Each prints its kept transcript;
// a Pit whose records hold a bad one still runs, skipping it.
#include "../support/ChildProcess.h"
#include "../support/Transcript.h"
#include "../support/TreePaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace enemygame {

namespace fs = std::filesystem;

const std::string GAME = std::string(ORVINT_TESTGAMES_DIR) + "/enemies";

int runScene(const std::string& dataDir, const char* scene, const std::string& input, const char* frames,
             std::string& output) {
    std::vector<std::string> args{e2e::ORVINT, "--headless", "--data-dir", dataDir, "--scene", scene,
                                  "--seed",    "1",          "--frames",   frames};
    if (!input.empty()) args.insert(args.end(), {"--input", input});
    return e2e::run(args, output, {"SDL_AUDIODRIVER=dummy"});
}

// The player's footstep, one line a logic step while she walks, says nothing of the enemies: the
// kept transcripts leave those lines out.
std::string withoutFootsteps(const std::string& text) {
    static const std::regex footstep(R"(Jukebox: _customBlock_play_sfx2\(Sound 801 "Footstep", [0-9.]+\)$)");
    std::istringstream in(text);
    std::string out;
    for (std::string line; std::getline(in, line);) {
        if (!std::regex_search(line, footstep)) out += line + "\n";
    }
    return out;
}

TEST(EnemyGameRun, EachSceneRunsHeadlessToItsEndAndPrintsItsTranscript) {
    struct Case {
        const char* scene;
        const char* transcript;
        std::vector<const char*> lines;  // a few of what the transcript must hold, whatever it is
    };
    const Case cases[] = {
        {"250",
         "250",
         {"Enemy Placement [1,56,120,0,2,", " rises!", " sleepy time...", "You hit the ", "You killed the ",
          " is stunned for ", "Jukebox: _customBlock_jb2_playsfx(Sound 804 \"Horn\")",
          "Enemy Placement: 32 reinforcements alive; holding back.", "Enemy Room Probe: step 4000: the run is done"}},
        {"251",
         "251",
         {"Spikeball Handler [96,96,0,32,10]", "Spikeball is [Actor ", " is awake!",
          "_customBlock_jb_playsfx4(Sound 5037 \"Bolt Shot\", 0.5, ",
          // a quarter turn a second round the post, faster as she comes near
          "step 100: 0 shots in flight, spikeball at 6,31 from its centre",
          "step 200: 0 shots in flight, spikeball at -31,6 from its centre",
          "Jukebox: _customBlock_jb_distancesfx3(Sound 5038 \"Spikeball Whirr\", 0.5, ",
          // bolts that hit her burst where she stands, the others end at the grid's edge
          "HUD Behavior: _customBlock_hud_dmgplayer(2)", ",Bolt] gone from 227,104", ",Bolt] gone from 323,194",
          // the spike floor kills her
          "HUD Behavior: _customBlock_hud_dmgplayer(999999)", "the HUD is told to kill the player",
          "the run is done"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("scene ") + c.scene);
        std::string output;
        const std::string input = std::string(ORVINT_TEST_DATA_DIR) + "/input/enemies-" + c.scene + ".txt";
        EXPECT_EQ(runScene(GAME, c.scene, input, "6000", output), 0) << output;
        EXPECT_EQ(output.find("event loop ended after"), std::string::npos) << "the frame limit ended the run:\n"
                                                                              << output;
        EXPECT_EQ(output.find("OrvintEngine Error"), std::string::npos) << output;
        for (const char* line : c.lines) EXPECT_NE(output.find(line), std::string::npos) << line;
        testsupport::expectTranscript(withoutFootsteps(testsupport::maskMemoryFigures(output)),
                                      std::string(ORVINT_TEST_DATA_DIR) + "/enemies-" + c.transcript +
                                          "-transcript.txt");
    }
}

// The Pit's records as the map file holds them, with the second monster's x made no number: the
// room still starts, places the others and says which record it skipped.
TEST(EnemyGameRun, ABadRecordInThePitIsSkippedAndThePlayGoesOn) {
    const fs::path copy = fs::path(::testing::TempDir()) / "enemies-bad-record";
    fs::remove_all(copy);
    fs::copy(GAME, copy, fs::copy_options::recursive);
    const fs::path map = copy / "assets" / "data" / "maps" / "Pit.xml";
    std::string text;
    {
        std::ifstream in(map);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::string good = "1,56,120,0,2,2,88,";
    const auto at = text.find(good);
    ASSERT_NE(at, std::string::npos) << "the Pit's records are no longer as this test knows them";
    text.replace(at, good.size(), "1,56,120,0,2,2,nan,");
    std::ofstream(map) << text;

    std::string output;
    EXPECT_EQ(runScene(copy.string(), "250", "", "300", output), 0) << output;
    EXPECT_NE(output.find("Enemy Placement: record 2 skipped: x is not a number."), std::string::npos) << output;
    EXPECT_NE(output.find("Enemy Room Probe: step 5: 6 monsters alive"), std::string::npos) << output;
    EXPECT_EQ(output.find("OrvintEngine Error"), std::string::npos) << output;
    fs::remove_all(copy);
}

}  // namespace enemygame
