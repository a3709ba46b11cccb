// The test games with a damaged map file in place of one of theirs: the game reports the fault
// with the file, the map, the sector and the value, and runs on to its frame limit instead of
// preparing the map for ever. The damaged files are the map fuzz target's kept inputs.
#include "../support/ChildProcess.h"
#include "../support/TempDir.h"
#include "../support/TreePaths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

TEST(DamagedMaps, ASectorBoxAtTheIntegerLimitIsReportedAndTheGameRunsOn) {
    struct Case {
        const char* game;
        std::vector<std::string> scene;
        const char* map;
        const char* kept;
        const char* message;
    };
    const Case cases[] = {
        {"render", {"--scene", "80"}, "DepthCases.xml", "sector-height-at-the-integer-limit",
         "bad size for \"DepthCases\": sector 1 height 2147483647 is outside 0..12 from row 0."},
        {"maps", {}, "MapB.xml", "sector-col-at-the-integer-limit",
         "bad size for \"MapB\": sector 0 col 2147483647 is outside 0..7."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.game);
        testsupport::TempDir dir("orvint-damaged-map");
        const std::filesystem::path game = dir / "game";
        std::filesystem::copy(std::filesystem::path(ORVINT_TESTGAMES_DIR) / c.game, game,
                              std::filesystem::copy_options::recursive);
        std::filesystem::copy_file(std::filesystem::path(ORVINT_TEST_DATA_DIR) / "fuzz/iso_map" / c.kept,
                                   game / "assets/data/maps" / c.map, std::filesystem::copy_options::overwrite_existing);
        std::vector<std::string> args = {e2e::ORVINT, "--headless", "--frames", "30", "--data-dir", game.string()};
        args.insert(args.end(), c.scene.begin(), c.scene.end());
        const auto start = std::chrono::steady_clock::now();
        std::string output;
        e2e::Child child = e2e::start(args);
        EXPECT_EQ(e2e::finish(child, output, 120), 0) << output;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(100)) << output;
        EXPECT_NE(output.find("RH1A: In file \""), std::string::npos) << output;
        EXPECT_NE(output.find(c.message), std::string::npos) << output;
        EXPECT_NE(output.find("event loop ended after 30 frames"), std::string::npos) << output;
    }
}

}  // namespace
