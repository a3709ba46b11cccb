// The map reader on small inline maps: the map element and its sizes, the reading order, the
// end of read, every child with its faults (code and text), and what a stopped read leaves.
#include "MapReaderFixture.h"

#include "isometric/map/Doorway.h"
#include "isometric/light/IsometricLight.h"
#include "isometric/map/MetaNode.h"
#include "isometric/world/World.h"
#include "../../support/TraceRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

using maptest::MapReaderFixture;

// ---- the map element ----

TEST(MapReader, MapWithoutChildrenIsRegisteredWithTheViewBoxInCells) {
    MapReaderFixture f;
    // Without a viewbox child the view box takes the map's own size and both margins stay 0. The
    // sector map already has its full size, 5 * 4 * 3 = 60 entries, although no sectormap element
    // was read.
    auto m = f.read(R"(<asset type="map" name="M" width="5" height="4" depth="3" tilesize="16" tiledepth="32"
                       description="long" shortdesc="short"/>)");
    ASSERT_TRUE(m);
    f.expectNoErrors();
    EXPECT_EQ((std::array<int, 5>{m->width, m->height, m->depth, m->tileSize, m->tileDepth}),
              (std::array<int, 5>{5, 4, 3, 16, 32}));
    EXPECT_EQ((std::array<int, 5>{m->viewboxWidth, m->viewboxHeight, m->viewboxDepth, m->margin_x, m->margin_y}),
              (std::array<int, 5>{5, 4, 3, 0, 0}));
    EXPECT_EQ(m->description, "long");
    EXPECT_EQ(m->short_description, "short");
    EXPECT_EQ(m->sectorMap.size(), 60u);
    EXPECT_EQ(ResourceHandler::state().latestAssets, (std::vector<std::string>{"Map: M"}));
}

TEST(MapReader, SameMapTwiceRegistersBothAndLookupsFindTheFirst) {
    MapReaderFixture f;
    // A second map of the same name neither replaces the first nor counts as a fault. Lookup by
    // name keeps returning the earlier object, and the later one is reachable through the list
    // alone.
    const std::string xml = MapReaderFixture::map("");
    auto first = f.read(xml);
    f.read(xml);
    ASSERT_EQ(ResourceHandler::state().maps.size(), 2u);
    EXPECT_EQ(ResourceHandler::getMapData("M"), first);
    EXPECT_NE(ResourceHandler::state().maps[1], first);
}

using Fault = MapReaderFixture::Fault;

// Faults of the map element and its common children are reported alone.
void expectStops(const std::vector<Fault>& cases) { MapReaderFixture::expectStops(cases, true); }

TEST(MapReader, MapAttributeFaultsStopTheRead) {
    // The order matters to the lambda below: it takes the first match, and "depth=" also occurs
    // inside "tiledepth=". With depth written first, the right attribute is removed.
    const char* all = R"(width="4" height="3" depth="2" tilesize="16" tiledepth="32")";
    const auto without = [&](const std::string& attr) {
        std::string a = all;
        const auto at = a.find(attr + "=");
        // Erases from the attribute's name through its closing quote: the inner find gives the
        // opening quote, the outer one the closing quote. For width="4" at 0 the quotes are at 6
        // and 8, so 9 characters go. An attribute not in the text leaves at as npos, and erase
        // throws.
        a.erase(at, a.find('"', a.find('"', at) + 1) + 1 - at);
        return "<asset type=\"map\" name=\"M\" " + a + "/>";
    };
    const auto sized = [](const std::string& attrs) { return "<asset type=\"map\" name=\"M\" " + attrs + "/>"; };
    // Sizes are turned into whole numbers before the check: "wide" and 1e30 both give 0, and 0.5
    // is cut to 0, so all three fail as below 1. The cell limit is on the product: 1025 * 1024 =
    // 1049600 against 1048576. Three sides at the integer limit multiply to about 2^93, more than
    // 64 bits hold. The nameless map also lacks its height and other sizes, so the name is tested
    // first.
    expectStops({
        {"no name", "<asset type=\"map\" width=\"1\"/>", "RH16", "no name specified for map asset."},
        {"no width", without("width"), "RH17", "no width specified for \"M\"."},
        {"no height", without("height"), "RH18", "no height specified for \"M\"."},
        {"no depth", without("depth"), "RH19", "no depth specified for \"M\"."},
        {"no tilesize", without("tilesize"), "RH29", "no tilesize specified for \"M\"."},
        {"no tiledepth", without("tiledepth"), "RH30", "no tiledepth specified for \"M\"."},
        {"importFile, even empty", sized(std::string(all) + " importFile=\"\""), "RH76", "importFile feature deprecated."},
        {"width 0", sized(R"(width="0" height="3" depth="2" tilesize="16" tiledepth="32")"), "RH1A",
         "bad size for \"M\": width 0 is below 1."},
        {"width without a number", sized(R"(width="wide" height="3" depth="2" tilesize="16" tiledepth="32")"), "RH1A",
         "bad size for \"M\": width 0 is below 1."},
        {"negative height", sized(R"(width="4" height="-3" depth="2" tilesize="16" tiledepth="32")"), "RH1A",
         "bad size for \"M\": height -3 is below 1."},
        {"depth 0.5", sized(R"(width="4" height="3" depth="0.5" tilesize="16" tiledepth="32")"), "RH1A",
         "bad size for \"M\": depth 0 is below 1."},
        {"over 2^20 cells", sized(R"(width="1025" height="1024" depth="1" tilesize="16" tiledepth="32")"), "RH1A",
         "bad size for \"M\": 1025 x 1024 x 1 cells are over 1048576."},
        {"sides at the integer limit",
         sized(R"(width="2147483647" height="2147483647" depth="2147483647" tilesize="16" tiledepth="32")"), "RH1A",
         "bad size for \"M\": 2147483647 x 2147483647 x 2147483647 cells are over 1048576."},
        {"a side past 32 bits (traced)", sized(R"(width="1e30" height="3" depth="2" tilesize="16" tiledepth="32")"),
         "RH1A", "bad size for \"M\": width 0 is below 1."},
        {"tilesize 0", sized(R"(width="4" height="3" depth="2" tilesize="0" tiledepth="32")"), "RH1A",
         "bad size for \"M\": tilesize 0 is below 1."},
        {"tiledepth -16", sized(R"(width="4" height="3" depth="2" tilesize="16" tiledepth="-16")"), "RH1A",
         "bad size for \"M\": tiledepth -16 is below 1."},
    });
}

// A text checked before it takes a file's place: what would stop its read, and nothing kept,
// traced or reported either way.
TEST(MapReader, ACheckedTextGivesTheFaultThatWouldStopItAndKeepsNothing) {
    const std::string good = MapReaderFixture::map("");
    // The smallest faulty map used below: width 0 is the one thing wrong with it.
    const std::string narrow = MapReaderFixture::map("", R"(width="0" height="3" depth="2" tilesize="16" tiledepth="32")");
    struct Case {
        const char* name;
        std::string text;
        // Empty when a read would go through. Otherwise it holds the code, the file and the text,
        // without the full stop that ends the message a read reports.
        std::optional<std::string> fault;
    };
    // A library is checked to its end: the good map in front does not hide the narrow one behind
    // it, and two maps of one name are no fault. A cancelled map is passed over, so its width 0
    // does not matter. Cutting three characters off the good map damages its end tag, which makes
    // the text malformed as a whole.
    const Case cases[] = {
        {"a good map", good, std::nullopt},
        {"a good library of two", "<library>" + good + good + "</library>", std::nullopt},
        {"the index, no asset", R"(<index type="game"><library>a.xml</library></index>)", std::nullopt},
        {"a cancelled bad map", R"(<asset type="map" cancel="1" name="M" width="0"/>)", std::nullopt},
        {"a map of width 0", narrow, "RH1A: In file \"m.xml\", bad size for \"M\": width 0 is below 1"},
        {"too many cells",
         MapReaderFixture::map("", R"(width="1025" height="1024" depth="1" tilesize="16" tiledepth="32")"),
         "RH1A: In file \"m.xml\", bad size for \"M\": 1025 x 1024 x 1 cells are over 1048576"},
        {"the second map of a library", "<library>" + good + narrow + "</library>",
         "RH1A: In file \"m.xml\", bad size for \"M\": width 0 is below 1"},
        {"no depth", R"(<asset type="map" name="M" width="4" height="3" tilesize="16" tiledepth="32"/>)",
         "RH19: In file \"m.xml\", no depth specified for \"M\""},
        {"cut short", good.substr(0, good.size() - 3),
         "RH0E: In file \"m.xml\", not well-formed XML: Start-end tags mismatch at line 1"},
        {"empty", "", "RH01: No content for file \"m.xml\""},
    };
    for (const auto& c : cases) {
        MapReaderFixture f;
        // Starts recording before the check and goes away before the fixture does, so it sees what
        // this one case traces.
        testsupport::TraceRecorder trace;
        // The light reach is shared by the whole game and a read can change it, so it is noted
        // before the check and compared afterwards.
        const double reach = IsometricLight::state().sceneLightReach;
        EXPECT_EQ(ResourceHandler::checkAssetText("m.xml", c.text), c.fault) << c.name;
        EXPECT_TRUE(ResourceHandler::state().maps.empty()) << c.name;
        EXPECT_EQ(IsometricLight::state().sceneLightReach, reach) << c.name;
        EXPECT_TRUE(trace.lines.empty()) << c.name;
        // Holds for the faulty texts too: the check hands its fault back as the return value and
        // does not report it as an error.
        f.expectNoErrors();
    }
}

TEST(MapReader, UnknownChildStopsTheReadAndPnAndSunAreSkipped) {
    // Element names are case-sensitive: "Sector" is unknown although "sector" is a valid child.
    expectStops({{"capital S", MapReaderFixture::map(R"(<Sector id="0"/>)"), "RH20", "no such element as \"Sector\"."}});
    MapReaderFixture f;
    // Both elements are skipped together with their contents. The children x and y would be
    // unknown elements anywhere else, and the attributes and the loose text raise nothing either.
    EXPECT_TRUE(f.read(MapReaderFixture::map(R"(<pn a="1"><x/></pn><sun b="2">text<y/></sun>)")));
    f.expectNoErrors();
}

// ---- sectors and the view box ----

TEST(MapReader, SectorTakesItsBoxCameraAmbientsAndScreenOffset) {
    MapReaderFixture f;
    // The first sector is placed away from the origin so that row, column and their sizes cannot
    // be mixed up unnoticed. It leaves out the ambients, and the second gives both.
    auto m = f.read(MapReaderFixture::map(
        R"(<sector id="3" cameraX="1.9" cameraY="2" cameraZ="0" row="1" col="1" level="0" width="3" height="2" depth="1"
                   displayname="Hall" refname="hall"/>
           <sector id="4" cameraX="0" cameraY="0" cameraZ="0" row="0" col="0" level="0" width="1" height="1" depth="1"
                   baseambient="0.5" multambient="0.3"/>)"));
    ASSERT_TRUE(m);
    f.expectNoErrors();
    ASSERT_EQ(m->sectors.size(), 2u);
    const auto& s = *m->sectors[0];
    EXPECT_EQ(s.id, 3);
    EXPECT_EQ(s.owner.lock(), m);
    // cameraX="1.9" is cut to 1.
    EXPECT_EQ((std::array<int, 3>{s.cameraX, s.cameraY, s.cameraZ}), (std::array<int, 3>{1, 2, 0}));
    // The maxima are the last cells inside the box, not one past it: row 1 + 2 - 1 = 2, column 1 +
    // 3 - 1 = 3, level 0 + 1 - 1 = 0. Height counts rows and width counts columns.
    EXPECT_EQ((std::array<int, 6>{s.min_row, s.min_column, s.min_level, s.max_row, s.max_column, s.max_level}),
              (std::array<int, 6>{1, 1, 0, 2, 3, 0}));
    EXPECT_EQ((std::array<int, 3>{s.width, s.height, s.depth}), (std::array<int, 3>{3, 2, 1}));
    EXPECT_EQ(s.displayName, "Hall");
    EXPECT_EQ(s.referenceName, "hall");
    // Absent ambients: 0.2 and 0 (not the sector's own multiplier default).
    EXPECT_EQ(s.baseAmbient, 0.2);
    EXPECT_EQ(s.multAmbient, 0);
    EXPECT_EQ(m->sectors[1]->baseAmbient, 0.5);
    EXPECT_EQ(m->sectors[1]->multAmbient, 0.3);
    // tileSize 16, tileDepth 32, map 4 x 3 x 2, margins 0: x = trunc(16 - 32 + 48) - 2 * 16,
    // y = trunc(64 + (16 + 8) - 0) - 32 * 1.
    EXPECT_EQ(s.x, 0);
    EXPECT_EQ(s.y, 56);
}

TEST(MapReader, SectorFaultsStopTheRead) {
    // id stands first, with no space before it, so the lambda below cannot remove it. That is why
    // the case without an id is written by hand.
    const std::string full =
        R"(id="1" cameraX="0" cameraY="0" cameraZ="0" row="0" col="0" level="0" width="1" height="1" depth="1")";
    const auto without = [&](const std::string& name) {
        std::string a = full;
        // The leading space ties the match to the start of an attribute name and removes the gap
        // along with it. A name not found would make erase throw.
        const auto at = a.find(" " + name + "=");
        a.erase(at, a.find('"', a.find('"', at) + 1) + 1 - at);
        return MapReaderFixture::map("<sector " + a + "/>");
    };
    const std::string sector1 = "<sector " + full + "/>";
    // The id is tested before the rest: the cases with 100, -1 and "x" have no other attribute and
    // still fail on the id. Text that is no number shows up as NaN in the message. The duplicate
    // case needs a complete sector, since the first of the two has to succeed.
    std::vector<Fault> cases{
        {"no id", MapReaderFixture::map("<sector cameraX=\"0\"/>"), "RH46", "id not specified for sector."},
        {"twice", MapReaderFixture::map(sector1 + sector1), "RH49", "sector \"1\" already defined."},
        {"id 100", MapReaderFixture::map("<sector id=\"100\"/>"), "RH1B", "sector id 100 outside 0..99 for \"M\"."},
        {"id -1", MapReaderFixture::map("<sector id=\"-1\"/>"), "RH1B", "sector id -1 outside 0..99 for \"M\"."},
        {"id without a number", MapReaderFixture::map("<sector id=\"x\"/>"), "RH1B",
         "sector id NaN outside 0..99 for \"M\"."},
    };
    // The codes do not follow one sequence, so each is paired with its attribute here and not
    // derived from the position.
    const std::pair<const char*, const char*> attrs[] = {{"cameraX", "RH47"}, {"cameraY", "RH48"}, {"cameraZ", "RH50"},
                                                         {"row", "RHA8"},     {"col", "RHA9"},     {"level", "RHAD"},
                                                         {"width", "RHAA"},   {"height", "RHAB"},  {"depth", "RHAC"}};
    for (const auto& [name, code] : attrs) {
        cases.push_back({name, without(name), code, std::string(name) + " not specified for sector \"1\"."});
    }
    // The box lies inside the 4 x 3 x 2 map; the integer limit once kept map preparation busy.
    const auto box = [](const std::string& attrs) {
        return MapReaderFixture::map(R"(<sector id="2" cameraX="0" cameraY="0" cameraZ="0" )" + attrs + "/>");
    };
    // Positions run from 0 to the map's size minus 1, and sizes from 0 to the room left behind the
    // position: from row 1 the height may be 3 - 1 = 2, from column 1 the width 4 - 1 = 3, from
    // level 1 the depth 2 - 1 = 1. Adding position and size could overflow, as with height
    // 2147483647 from row 1. Row 3 is refused even for an empty box, and -1e308 is reported as
    // written, not squeezed into an integer first.
    const std::vector<Fault> boxes{
        {"row -1", box(R"(row="-1" col="0" level="0" width="1" height="1" depth="1")"), "RH1A",
         "bad size for \"M\": sector 2 row -1 is outside 0..2."},
        {"row far below the integer limit", box(R"(row="-1e308" col="0" level="0" width="1" height="1" depth="1")"),
         "RH1A", "bad size for \"M\": sector 2 row -1e+308 is outside 0..2."},
        {"depth NaN", box(R"(row="0" col="0" level="0" width="1" height="1" depth="NaN")"), "RH1A",
         "bad size for \"M\": sector 2 depth NaN is outside 0..2 from level 0."},
        {"row past the map", box(R"(row="3" col="0" level="0" width="0" height="0" depth="0")"), "RH1A",
         "bad size for \"M\": sector 2 row 3 is outside 0..2."},
        {"col at the integer limit", box(R"(row="0" col="2147483647" level="0" width="4" height="3" depth="1")"), "RH1A",
         "bad size for \"M\": sector 2 col 2147483647 is outside 0..3."},
        {"level -1", box(R"(row="0" col="0" level="-1" width="1" height="1" depth="1")"), "RH1A",
         "bad size for \"M\": sector 2 level -1 is outside 0..1."},
        {"height at the integer limit", box(R"(row="1" col="0" level="0" width="1" height="2147483647" depth="1")"),
         "RH1A", "bad size for \"M\": sector 2 height 2147483647 is outside 0..2 from row 1."},
        {"width past the map", box(R"(row="0" col="1" level="0" width="4" height="1" depth="1")"), "RH1A",
         "bad size for \"M\": sector 2 width 4 is outside 0..3 from col 1."},
        {"negative depth", box(R"(row="0" col="0" level="1" width="1" height="1" depth="-1")"), "RH1A",
         "bad size for \"M\": sector 2 depth -1 is outside 0..1 from level 1."},
    };
    cases.insert(cases.end(), boxes.begin(), boxes.end());
    expectStops(cases);
}

TEST(MapReader, ASectorBoxMayFillTheMapOrBeEmpty) {
    MapReaderFixture f;
    // Both ends of the allowed range: sector 0 has the full 4 x 3 x 2, and sector 1 sits at row 2,
    // column 3 with no size at all. Its position must still be a cell of the map.
    auto m = f.read(MapReaderFixture::map(MapReaderFixture::sector(0, 0, 0, 4, 3, 2) + MapReaderFixture::sector(1, 2, 3, 0, 0, 0)));
    ASSERT_TRUE(m);
    f.expectNoErrors();
    EXPECT_EQ((std::array<int, 3>{m->sectors[0]->max_row, m->sectors[0]->max_column, m->sectors[0]->max_level}),
              (std::array<int, 3>{2, 3, 1}));
}

TEST(MapReader, ViewboxSetsSizeAndMarginsButNotTheOffsetsOfEarlierSectors) {
    MapReaderFixture f;
    // The margins expected below belong to this screen, so another size here needs other numbers
    // there.
    f.screen(480, 432, 1);
    const std::string sector = R"(<sector id="0" cameraX="0" cameraY="0" cameraZ="0" row="0" col="0" level="0"
                                          width="2" height="2" depth="1"/>)";
    auto before = f.read(MapReaderFixture::map(sector, R"(width="12" height="12" depth="4" tilesize="32" tiledepth="16")"));
    // The same sector and map as before, with the viewbox added after the sector. Comparing the
    // two maps shows whether the later viewbox reached back to it.
    auto after = f.read(MapReaderFixture::map(sector + R"(<viewbox width="10" height="8" depth="4"/>)",
                                              R"(width="12" height="12" depth="4" tilesize="32" tiledepth="16")"));
    ASSERT_TRUE(before && after);
    f.expectNoErrors();
    EXPECT_EQ((std::array<int, 5>{after->viewboxWidth, after->viewboxHeight, after->viewboxDepth, after->margin_x,
                                  after->margin_y}),
              (std::array<int, 5>{10, 8, 4, -96, 176}));
    // A sector's screen offset is worked out when the sector is read, while the margins are still
    // 0. The viewbox that follows changes the margins and leaves the offset as it was.
    EXPECT_EQ(after->sectors[0]->x, before->sectors[0]->x);
    EXPECT_EQ(after->sectors[0]->y, before->sectors[0]->y);

    auto first = f.read(MapReaderFixture::map(R"(<viewbox width="10" height="8" depth="4"/>)" + sector,
                                              R"(width="12" height="12" depth="4" tilesize="32" tiledepth="16")"));
    ASSERT_TRUE(first);
    // With the viewbox read first, the margins are already set and go into the offset: -96 in x
    // and +176 in y.
    EXPECT_EQ(first->sectors[0]->x, before->sectors[0]->x - 96);
    EXPECT_EQ(first->sectors[0]->y, before->sectors[0]->y + 176);
}

TEST(MapReader, ViewboxAndBucketFaultsStopTheRead) {
    // Unlike a sector box, a viewbox may not be empty: each side runs from 1 to the map's own,
    // here 4, 3 and 2. In the bucket case, each side of the grid has 2 cells plus 2^24 for the
    // second level, 16777218, whose square is the 281475043819524 in the message. The limit it is
    // held against is 2^24 buckets.
    expectStops({
        {"no width", MapReaderFixture::map(R"(<viewbox height="1" depth="1"/>)"), "RH25", "width not specified for viewbox."},
        {"no height", MapReaderFixture::map(R"(<viewbox width="1" depth="1"/>)"), "RH26", "height not specified for viewbox."},
        {"no depth", MapReaderFixture::map(R"(<viewbox width="1" height="1"/>)"), "RH27", "depth not specified for viewbox."},
        {"width 0", MapReaderFixture::map(R"(<viewbox width="0" height="1" depth="1"/>)"), "RH1A",
         "bad size for \"M\": viewbox width 0 is outside 1..4."},
        {"height over the map's", MapReaderFixture::map(R"(<viewbox width="4" height="4" depth="1"/>)"), "RH1A",
         "bad size for \"M\": viewbox height 4 is outside 1..3."},
        {"depth over the map's", MapReaderFixture::map(R"(<viewbox width="4" height="3" depth="3"/>)"), "RH1A",
         "bad size for \"M\": viewbox depth 3 is outside 1..2."},
        // Levels skew the buckets by tiledepth / tilesize cells each: 2^24 here for one sector.
        {"buckets", MapReaderFixture::map(
                        R"(<sector id="0" cameraX="0" cameraY="0" cameraZ="0" row="0" col="0" level="0" width="1"
                                   height="1" depth="1"/>)",
                        R"(width="2" height="2" depth="2" tilesize="1" tiledepth="16777216")"),
         "RH1A", "bad size for \"M\": 1 sectors of 281475043819524 buckets each are over 16777216 buckets."},
    });
}

// ---- light and text ----

TEST(MapReader, EachMapKeepsTheLightReachItsReadSet) {
    MapReaderFixture f;
    // The read stores the reach twice, in the map and in the game-wide light state. The second
    // read shows the difference: it overwrites the shared value, and the first map keeps its 300.
    auto lit = f.read(MapReaderFixture::map(R"(<light maxradius="300"/>)"));
    ASSERT_TRUE(lit);
    EXPECT_EQ(lit->sceneLightReach, 300);
    EXPECT_EQ(IsometricLight::state().sceneLightReach, 300);
    // A light element without maxradius sets the reach to 0; it does not leave the value of the
    // previous map standing.
    auto dark = f.read(MapReaderFixture::map(R"(<light/>)"));
    ASSERT_TRUE(dark);
    EXPECT_EQ(dark->sceneLightReach, 0);
    EXPECT_EQ(IsometricLight::state().sceneLightReach, 0);
    EXPECT_EQ(lit->sceneLightReach, 300);
    f.expectNoErrors();
}

TEST(MapReader, TextNodesGoOnWithTheirFallbacks) {
    MapReaderFixture f;
    // Loaded before the read, so the two image names below differ in just one respect: this one
    // can be found and missing.png cannot.
    f.loadImage("here.png");
    auto m = f.read(MapReaderFixture::map(R"(<text behavior="Map Probe" attribute="title">Probe</text>
                                              <text>x</text>
                                              <text behavior="B" attribute="A">missing.png</text>
                                              <text behavior="B" attribute="A">here.png</text>)"));
    ASSERT_TRUE(m);
    // Four nodes although two of them had faults, and the size is asserted before the lambda below
    // indexes into the list.
    ASSERT_EQ(m->metaNodes.size(), 4u);
    const auto node = [&](int i) {
        const auto& n = *m->metaNodes[std::size_t(i)];
        return std::array<std::string, 4>{n.behavior, n.attribute, n.tag, n.value.toString()};
    };
    EXPECT_EQ(node(0), (std::array<std::string, 4>{"Map Probe", "title", "text", "Probe"}));
    EXPECT_EQ(node(1), (std::array<std::string, 4>{"none", "none", "text", "x"}));
    // The unresolved image leaves an empty value, while the loaded one in the next line gives its
    // file name as text.
    EXPECT_EQ(node(2), (std::array<std::string, 4>{"B", "A", "text", ""}));
    EXPECT_EQ(node(3), (std::array<std::string, 4>{"B", "A", "text", "here.png"}));
    // The node without declarations accounts for RH39 and RH40, the missing image for RH41. Plain
    // text such as "Probe" or "x" is not looked up as an image.
    EXPECT_EQ(f.codes(), (std::vector<std::string>{"RH39", "RH40", "RH41"}));
    EXPECT_EQ(f.messages()[0], "RH39: In file \"m.xml\", node \"text\" has no behavior declaration.");
    EXPECT_EQ(f.messages()[1], "RH40: In file \"m.xml\", node \"text\" has no attribute declaration.");
    EXPECT_EQ(f.messages()[2], "RH41: In file \"m.xml\", reference to an image not loaded: missing.png");
}

// ---- reading order ----

TEST(MapReader, EachReadingOrderRuleBrokenOnce) {
    const std::string sector0 = MapReaderFixture::sector(0, 0, 0, 4, 3);
    // The reader goes through the children once, from top to bottom, and an element can refer to
    // what stands above it. In most of these cases the needed element is present but comes too
    // late, so moving it up would cure the fault. The sector list in the place message is empty
    // for that reason: sector 0 has not been read yet.
    expectStops({
        {"floorplan from the sector map before any sector map",
         MapReaderFixture::map(sector0 + R"(<floorplan tileset="TS" level="0" sector="map">1</floorplan>)"), "RH77",
         "tried to load floorplan with no sector map."},
        {"place naming a sector read later",
         MapReaderFixture::map(R"(<place asset="Crate" row="0" col="0" level="0" sector="0"/>)" + sector0), "RH51",
         "there is no sector \"0\" defined among []"},
        {"mapexit before its sector",
         MapReaderFixture::map(
             R"(<mapexit minrow="0" mincol="0" minlvl="0" maxrow="0" maxcol="0" maxlvl="0" referencename="e"
                          mapname="B" targetname="f" sector="0"/>)" + sector0),
         "RHDO", "no sector \"0\" found defined in mapexit."},
        {"vlight without sector before the sector map",
         MapReaderFixture::map(sector0 + R"(<vlight row="1" col="1" level="0"/><sectormap>0,0,0,0</sectormap>)"), "RHBO",
         "no sector at RCL=(1,1,0) for vlight"},
        {"insectorgraph before the cells",
         MapReaderFixture::map(sector0 + R"(<insectorgraph sector="0"><node r="0" c="0"/></insectorgraph>
                                             <floorplan tileset="TS" level="0">1</floorplan>)"),
         "RHCW", "no vgraphnode at 0,0."},
        {"wid before its sector",
         MapReaderFixture::map(R"(<wid se="0"/>)" + sector0), "RHF2", "wid references null sector \"0\"."},
    });
    // A doorway before the cells finds none, and sectors size only from the sector map read
    // before them: neither is an error.
    MapReaderFixture f;
    // The doorway spans all of level 0, and its tiles are read after it. Sector 1 has width and
    // height 0, which is enough for toid to find it.
    auto m = f.read(MapReaderFixture::map(
        sector0 + MapReaderFixture::sector(1, 0, 0, 0, 0) +
        R"(<doorway ownerid="0" toid="1" minrow="0" maxrow="2" mincol="0" maxcol="3" minlvl="0" maxlvl="0"/>
           <floorplan tileset="TS" level="0">1,1</floorplan>)"));
    ASSERT_TRUE(m);
    f.expectNoErrors();
    // The doorway is still filed under its owner. Its walk nodes are gathered when the doorway is
    // read, and the floorplan that follows does not fill them in afterwards.
    ASSERT_EQ(m->sectors[0]->doorways.size(), 1u);
    EXPECT_TRUE(m->sectors[0]->doorways[0]->walkNodes.empty());
}

}  // namespace
