// A top-level map whose source is a map file as the map editor writes it (iso/maps/<name>.xml):
// copied into the game as it stands, dumped back as the same file, refused with the file, line
// and what is wrong when it would stop the game's start-up.
#include "Build.h"
#include "ContentFixture.h"
#include "Dump.h"
#include "Fields.h"
#include "../support/TreePaths.h"

#include <sstream>
#include <string>

#include <gtest/gtest.h>

using namespace contenttest;

namespace {

// The maps test game with MapA listed by its bare name and its source the file a first build
// made of it: what a person does to bring an edited map back.
void mapAAsXml(const Scratch& dir) {
    copyTree(fs::path(ORVINT_TEST_DATA_DIR) / "content/maps", dir / "src");
    ASSERT_TRUE(editFile(dir / "src/iso/index.toml", "\"maps/MapA\"", "\"MapA\""));
    gamedata::build((dir / "src").string(), (dir / "first").string());
    fs::remove(dir / "src/iso/maps/MapA.toml");
    writeFile(dir / "src/iso/maps/MapA.xml", readFile(dir / "first/assets/data/MapA.xml"));
}

TEST(IsoXmlMapSource, IsCopiedAsItStandsAndDumpedBackAsTheSameFile) {
    Scratch dir;
    ASSERT_NO_FATAL_FAILURE(mapAAsXml(dir));
    const std::string source = readFile(dir / "src/iso/maps/MapA.xml");
    gamedata::build((dir / "src").string(), (dir / "game").string());
    const fs::path data = dir / "game/assets/data";
    EXPECT_EQ(readFile(data / "MapA.xml"), source);
    EXPECT_EQ(readFile(data / "orvint.xml"), readFile(dir / "first/assets/data/orvint.xml"));

    std::ostringstream log;
    gamedata::dump((dir / "game").string(), (dir / "dumped").string(), log);
    EXPECT_EQ(readFile(dir / "dumped/iso/maps/MapA.xml"), source) << log.str();
    EXPECT_FALSE(fs::exists(dir / "dumped/iso/maps/MapA.toml"));
    gamedata::build((dir / "dumped").string(), (dir / "again").string());
    EXPECT_EQ(snapshot(dir / "again"), snapshot(dir / "game"));
}

// A small map in the editor's own form (a bare asset root) builds too; its exit is the one MapB's
// leads back to.
const char* SMALL = "<asset type=\"map\" name=\"MapA\" description=\"\" tilesize=\"16\" tiledepth=\"32\" width=\"2\" "
                    "height=\"1\" depth=\"1\">\n\t<sectormap3D>-1,-1</sectormap3D>\n"
                    "\t<mapexit referencename=\"toB\" mapname=\"MapB\" targetname=\"fromA\"></mapexit>\n"
                    "\t<floorplan tileset=\"ProbeTiles\" level=\"0\" sector=\"map\">0,0</floorplan>\n</asset>\n";

struct Fault {
    const char* name;
    const char* find;     // in SMALL; empty: the whole text is `replace`
    const char* replace;
    int line;
    const char* message;
};

const Fault kMapFaults[] = {
    {"NotXml", "</asset>", "</asst>", 5, "not well-formed XML"},
    {"NotAMap", "type=\"map\"", "type=\"image\"", 1, "not a map"},
    {"NamedOtherwise", "name=\"MapA\"", "name=\"Other\"", 1, "a map is named as its file: \"MapA\", not \"Other\""},
    {"NoWidth", "width=\"2\" ", "", 1, "missing or not a whole number"},
    {"TooManyCells", "width=\"2\" height=\"1\" depth=\"1\"", "width=\"1024\" height=\"1024\" depth=\"2\"", 1,
     "at most 2^20 cells"},
    {"TileDepth", "tiledepth=\"32\"", "tiledepth=\"20\"", 1, "whole multiple of the tile size"},
    {"UnknownTileset", "tileset=\"ProbeTiles\"", "tileset=\"Nope\"", 4, "\"Nope\" names no tileset read before the map"},
    {"UnknownTile", "\t<floorplan", "\t<pt r=\"0\" c=\"0\" l=\"0\" ts=\"ProbeTiles\" tid=\"999\"></pt>\n\t<floorplan", 4,
     "tileset \"ProbeTiles\" has no tile 999"},
    {"UnknownPlacement", "\t<floorplan", "\t<place asset=\"Nobody\" row=\"0\" col=\"0\" level=\"0\" sector=\"0\"></place>\n\t<floorplan", 4,
     "\"Nobody\" names no meta actor"},
    {"ExitToNoExit", "targetname=\"fromA\"", "targetname=\"nowhere\"", 3, "map \"MapB\" has no exit named \"nowhere\""},
    {"TwoMaps", "", "<library><asset type=\"map\" name=\"MapA\"/><asset type=\"map\" name=\"MapA\"/></library>", 1,
     "a map file holds one map"},
};

class IsoXmlMapFaults : public ::testing::TestWithParam<Fault> {};

TEST_P(IsoXmlMapFaults, AreRefusedWithTheFileAndLine) {
    const Fault& c = GetParam();
    Scratch dir;
    ASSERT_NO_FATAL_FAILURE(mapAAsXml(dir));
    std::string text = SMALL;
    if (*c.find) {
        ASSERT_NE(text.find(c.find), std::string::npos) << c.find;
        text.replace(text.find(c.find), std::string(c.find).size(), c.replace);
    } else {
        text = c.replace;
    }
    writeFile(dir / "src/iso/maps/MapA.xml", text);
    try {
        gamedata::loadContent((dir / "src").string());
        FAIL() << "no error for " << c.name;
    } catch (const gamedata::SourceError& e) {
        const std::string what = e.what();
        EXPECT_EQ(what.rfind("iso/maps/MapA.xml:" + std::to_string(c.line) + ":", 0), 0u) << what;
        EXPECT_NE(what.find(c.message), std::string::npos) << what;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, IsoXmlMapFaults, ::testing::ValuesIn(kMapFaults),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IsoXmlMapSource, ASmallEditorFileBuildsAndBothSourcesAtOnceAreRefused) {
    Scratch dir;
    ASSERT_NO_FATAL_FAILURE(mapAAsXml(dir));
    writeFile(dir / "src/iso/maps/MapA.xml", SMALL);
    gamedata::build((dir / "src").string(), (dir / "game").string());
    EXPECT_EQ(readFile(dir / "game/assets/data/MapA.xml"), SMALL);

    writeFile(dir / "src/iso/maps/MapA.toml", readFile(fs::path(ORVINT_TEST_DATA_DIR) / "content/maps/iso/maps/MapA.toml"));
    try {
        gamedata::loadContent((dir / "src").string());
        FAIL() << "two sources of one map";
    } catch (const gamedata::SourceError& e) {
        EXPECT_NE(std::string(e.what()).find("the map has two sources"), std::string::npos) << e.what();
    }
}

}  // namespace
