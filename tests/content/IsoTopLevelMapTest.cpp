// Maps listed by their bare name: built top-level, where the map editor's Save writes them, and
// dumped back to iso/maps/, so a dump builds to the same bytes.
#include "Build.h"
#include "ContentFixture.h"
#include "Dump.h"
#include "../support/TreePaths.h"

#include <sstream>
#include <string>

#include <gtest/gtest.h>

using namespace contenttest;

namespace {

// Builds, dumps and builds again in one scratch tree, each step reading what the one before it
// wrote. MapA is listed bare while MapB keeps its maps/ prefix, so one index shows both outcomes.
// The last checks compare the second build with the first, byte for byte.
TEST(IsoTopLevelMap, IsBuiltBesideTheIndexAndDumpedBackUnderMaps) {
    Scratch dir;
    copyTree(fs::path(ORVINT_TEST_DATA_DIR) / "content/maps", dir / "src");
    std::string index = readFile(dir / "src/iso/index.toml");
    const std::string listed = "\"maps/MapA\"";
    // Stops here if the entry is not found, because replace throws std::out_of_range when find
    // returns npos.
    ASSERT_NE(index.find(listed), std::string::npos);
    index.replace(index.find(listed), listed.size(), "\"MapA\"");
    writeFile(dir / "src/iso/index.toml", index);

    gamedata::build((dir / "src").string(), (dir / "game").string());
    const fs::path data = dir / "game/assets/data";
    EXPECT_TRUE(fs::is_regular_file(data / "MapA.xml"));
    EXPECT_FALSE(fs::exists(data / "maps/MapA.xml"));
    const std::string orvint = readFile(data / "orvint.xml");
    EXPECT_NE(orvint.find("<library>MapA.xml</library>"), std::string::npos) << orvint;
    EXPECT_NE(orvint.find("<library>maps/MapB.xml</library>"), std::string::npos) << orvint;

    // The dump's messages are kept so that a missing MapA.toml prints them with the failure.
    std::ostringstream log;
    gamedata::dump((dir / "game").string(), (dir / "dumped").string(), log);
    EXPECT_TRUE(fs::is_regular_file(dir / "dumped/iso/maps/MapA.toml")) << log.str();
    EXPECT_FALSE(fs::exists(dir / "dumped/iso/MapA.toml"));
    gamedata::build((dir / "dumped").string(), (dir / "again").string());
    EXPECT_EQ(readFile(dir / "again/assets/data/MapA.xml"), readFile(data / "MapA.xml"));
    EXPECT_EQ(readFile(dir / "again/assets/data/orvint.xml"), orvint);
}

}  // namespace
