// The numbers of the XML assets: only decimals are numbers, an attribute keeps to its range, and
// what a reader cannot take is traced with the file, the element, the attribute and the text while
// the reader goes on with the attribute's default. Then the files themselves: bytes that are not
// UTF-8 and an attribute named twice are refused like any ill-formed XML, with the line.
#include "AssetFixture.h"
#include "../../support/TraceRecorder.h"

#include "isometric/actor/VActorType.h"
#include "isometric/resource/AssetXml.h"
#include "isometric/light/VLight.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/Sector.h"
#include "isometric/map/Tile.h"
#include "isometric/map/Tileset.h"
#include "isometric/resource/VSound.h"
#include "isometric/world/Flag.h"
#include "platform/io/Xml.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using assettest::codes;
using assettest::errors;
using assettest::GameDir;
using assettest::readAsset;
using RH = ResourceHandler;
using Strings = std::vector<std::string>;

TEST(AssetXml, OnlyDecimalsAreNumbers) {
    // A text is taken whole or not at all: "12abc" and "1e" give no value instead of 12 or 1.
    // Blanks around the number are allowed, blanks inside it are not. Hex, NaN and inf are refused
    // although the C library's strtod reads them, and 1e999 is refused because it overflows a
    // double.
    const struct Case {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"3", 3},         {" -2.5\t", -2.5}, {"+1e3", 1000},    {".5", 0.5},        {"5.", 5},
        {"1E-2", 0.01},   {"-0", -0.0},      {"-1e308", -1e308}, {"", std::nullopt}, {"  ", std::nullopt},
        {"abc", std::nullopt},  {"0x7fffffff", std::nullopt}, {"NaN", std::nullopt}, {"inf", std::nullopt},
        {"1,2", std::nullopt},  {"12abc", std::nullopt},      {"1e", std::nullopt},  {"e5", std::nullopt},
        {"-", std::nullopt},    {".", std::nullopt},          {"--1", std::nullopt}, {"1 2", std::nullopt},
        {"1e999", std::nullopt},
    };
    // Comparing optionals keeps "no number" apart from 0, so a reader that turned "abc" into 0
    // would fail here.
    for (const Case& c : cases) EXPECT_EQ(AssetXml::decimal(c.text), c.value) << "\"" << c.text << "\"";
}

TEST(AssetXml, AnAttributeOutsideItsRangeOrWithoutANumberTakesTheFallback) {
    const auto doc = platform::io::Xml::parse(
        R"(<tile cut="2.9" neg="-2.9" wide="4294967296" below="-1" word="abc" empty=""/>)");
    // The node is only a handle into the document, so doc has to live as long as e is used.
    const pugi::xml_node e = doc->document_element();
    testsupport::TraceRecorder trace;
    // Fractions are cut toward zero: 2.9 gives 2 and -2.9 gives -2, where rounding down would give
    // -3.
    EXPECT_EQ(AssetXml::integer("f.xml", e, "cut", 7), 2);
    EXPECT_EQ(AssetXml::integer("f.xml", e, "neg", 7), -2);
    EXPECT_EQ(AssetXml::integer("f.xml", e, "absent", 7), 7);
    EXPECT_EQ(AssetXml::number("f.xml", e, "absent", 0.5), 0.5);
    // Checked before the faulty calls below, so the list compared at the end holds their five
    // lines and no others.
    EXPECT_TRUE(trace.lines.empty()) << "numbers that read and absent attributes say nothing";
    // 4294967296 is 2 to the 32nd, a valid decimal but too large for an int. It has to be caught
    // before the conversion, since converting an out-of-range double to int is undefined.
    EXPECT_EQ(AssetXml::integer("f.xml", e, "wide", 7), 7);
    EXPECT_EQ(AssetXml::number("f.xml", e, "below", 0.5, AssetXml::NOT_NEGATIVE), 0.5);
    // The fallback is not held to the range: 2.9 lies below 3, and 7 comes back although it is
    // above 5.
    EXPECT_EQ(AssetXml::integer("f.xml", e, "cut", 7, {3, 5}), 7);
    EXPECT_EQ(AssetXml::number("f.xml", e, "word", 1), 1);
    EXPECT_EQ(AssetXml::number("f.xml", e, "empty", 1), 1);
    // The lines quote the attribute's text as written, 2.9 and not the cut 2. A range with only a
    // lower bound reads "is below 0", one with two bounds names both.
    EXPECT_EQ(trace.lines, (Strings{
                               "In file \"f.xml\", <tile> wide=\"4294967296\" is outside -2147483648..2147483647; 7 is used.",
                               "In file \"f.xml\", <tile> below=\"-1\" is below 0; 0.5 is used.",
                               "In file \"f.xml\", <tile> cut=\"2.9\" is outside 3..5; 7 is used.",
                               "In file \"f.xml\", <tile> word=\"abc\" is not a number; 1 is used.",
                               "In file \"f.xml\", <tile> empty=\"\" is not a number; 1 is used.",
                           }));
    // The trace goes out under the ResourceHandler class, although the AssetXml functions were
    // called directly.
    EXPECT_EQ(trace.classes[0], "ResourceHandler");
}

namespace {

// A 4 x 3 x 2 map with sector 0 over all of it, and the children given.
std::string map(const std::string& children) {
    // The sector element alone does not fill the cells: they stay -1 until a sectormap names them,
    // which the "sector map entry" case relies on. One level takes 4 x 3 = 12 entries.
    return R"(<asset type="map" name="M" width="4" height="3" depth="2" tilesize="16" tiledepth="32">)"
           R"(<sector id="0" cameraX="0" cameraY="0" cameraZ="0" row="0" col="0" level="0" width="4" height="3" depth="2"/>)" +
           children + "</asset>";
}

// Null when no map was registered, so the checks assert it before they look inside.
std::shared_ptr<MapNode> theMap() { return RH::state().maps.empty() ? nullptr : RH::state().maps.back(); }

}  // namespace

TEST(AssetNumbers, EachReaderTracesWhatItCannotTakeAndGoesOnWithTheDefault) {
    // The check runs after the asset is read and looks at the registries, to show that the rest of
    // the element was still taken and not only that a line was traced.
    const struct Case {
        const char* what;
        std::string xml;
        std::string trace;  // after "In file \"lib.xml\", "
        std::function<void()> check;
    } cases[] = {
        {"actor depth NaN", R"(<asset type="vactor" name="v" depth="NaN" width="2"/>)",
         "<asset> depth=\"NaN\" is not a number; 0 is used.",
         [] {
             // The bad depth costs only itself: the type is registered and the width beside it
             // reads as 2.
             ASSERT_EQ(RH::state().vActorTypes.size(), 1u);
             EXPECT_EQ(RH::state().vActorTypes[0]->depth, 0);
             EXPECT_EQ(RH::state().vActorTypes[0]->width, 2);
         }},
        {"actor radius below 0", R"(<asset type="vactor" name="v" radius="-1e308"/>)",
         "<asset> radius=\"-1e308\" is below 0; 0 is used.",
         [] { ASSERT_EQ(RH::state().vActorTypes.size(), 1u); }},
        {"actor offset NaN", R"(<asset type="vactor" name="v" offsetx="NaN"/>)",
         "<asset> offsetx=\"NaN\" is not a number; 0 is used.",
         [] { EXPECT_EQ(RH::state().vActorTypes.at(0)->offsetX, 0); }},
        {"volume factor below 0",
         R"(<asset type="sound" name="s"><track filename="missing" volumefactor="-2147483649"/></asset>)",
         "<track> volumefactor=\"-2147483649\" is below 0; 1 is used.",
         [] { EXPECT_EQ(RH::getSound("s")->volumefactors, std::vector<double>{1}); }},
        {"volume factor empty", R"(<asset type="sound" name="s"><track filename="missing" volumefactor=""/></asset>)",
         "<track> volumefactor=\"\" is not a number; 1 is used.",
         [] { EXPECT_EQ(RH::getSound("s")->volumefactors, std::vector<double>{1}); }},
        {"curve coefficient", R"(<asset type="sound" name="s"><track filename="missing" coeff="2,x,0,0,0,0"/></asset>)",
         "<track> coeff entry \"x\" is not a number; NaN is used.",
         [] {
             // The coefficients go by position, the first part to a and the second to b. The
             // unreadable "x" keeps its place as NaN, so the parts after it do not move up.
             EXPECT_EQ(RH::getSound("s")->a, std::vector<double>{2});
             ASSERT_EQ(RH::getSound("s")->b.size(), 1u);
             EXPECT_TRUE(std::isnan(RH::getSound("s")->b[0])) << "a part without a number is NaN";
             EXPECT_EQ(RH::getSound("s")->gain(0, 0.5), 0) << "a NaN gain counts 0";
         }},
        {"stairs slope past any map",
         R"(<asset type="tileset" name="set"><tile id="1" type="tile" structuretype="stairs" yslope="4294967296" xslope="0.5"/></asset>)",
         "<tile> yslope=\"4294967296\" is outside -1048576..1048576; 0 is used.",
         [] {
             ASSERT_EQ(RH::state().tilesets.size(), 1u);
             // The tile is kept with a slope of 0 in y, and the valid xslope on the same element
             // still counts.
             const auto& t = RH::state().tilesets[0]->tiles.at(0);
             EXPECT_EQ(t->slopeY, 0);
             EXPECT_EQ(t->slopeX, 0.5);
         }},
        {"sector camera", map("").replace(map("").find("cameraZ=\"0\""), 11, "cameraZ=\"abc\""),
         "<sector> cameraZ=\"abc\" is not a number; 0 is used.",
         [] {
             // The 11 characters replaced in the XML are exactly cameraZ="0"; another length would
             // damage the element.
             ASSERT_TRUE(theMap());
             EXPECT_EQ(theMap()->sectors.at(0)->cameraZ, 0);
         }},
        {"sector map level in hex", map(R"(<sectormap level="0x7fffffff">0,0,0,0,0,0,0,0,0,0,0,0</sectormap>)"),
         "<sectormap> level=\"0x7fffffff\" is not a number; -1 is used.",
         [] {
             ASSERT_TRUE(theMap());
             // Row 2, column 3, level 1 is the last cell of the map. The twelve entries cover one
             // level, so a 0 here shows that the fallback level of -1 repeats them on the upper
             // level too.
             EXPECT_EQ(theMap()->sectorAt(2, 3, 1), 0) << "without a level the list fills every level";
         }},
        {"sector map entry", map(R"(<sectormap level="0">0,x,0,0</sectormap>)"),
         "<sectormap> entry 1 \"x\" is not a number (1 such entries); their cells are left alone.",
         [] {
             ASSERT_TRUE(theMap());
             // Entry 0 sets its cell to 0. Entry 1, the "x", leaves its cell at the initial -1
             // instead of writing a sector number that was never given.
             EXPECT_EQ(theMap()->sectorAt(0, 0, 0), 0);
             EXPECT_EQ(theMap()->sectorAt(0, 1, 0), -1);
         }},
        {"flag level as a list", map(R"(<flag modifies="Crate" row="1" col="2" level="1,2"/>)"),
         "<flag> level=\"1,2\" is not a number; 0 is used.",
         [] {
             ASSERT_TRUE(theMap());
             ASSERT_EQ(theMap()->flags.size(), 1u);
             // The text "1,2" is not read up to the comma: level becomes 0, not 1, and the flag is
             // still placed with its other attributes.
             EXPECT_EQ(theMap()->flags[0]->level, 0);
             EXPECT_EQ(theMap()->flags[0]->col, 2);
         }},
        {"light reach below 0", map(R"(<light maxradius="300"/><light maxradius="-5"/>)"),
         "<light> maxradius=\"-5\" is below 0; 300 is used.",
         [] {
             ASSERT_TRUE(theMap());
             // The second light neither lowers the reach to -5 nor sets it to 0; the 300 stands.
             EXPECT_EQ(theMap()->sceneLightReach, 300);
         }},
        {"light radius below 0", map(R"(<vlight row="1" col="1" level="0" sector="0" radius="-1e308"/>)"),
         "<vlight> radius=\"-1e308\" is below 0; 384 is used.",
         [] {
             ASSERT_TRUE(theMap());
             ASSERT_EQ(theMap()->myLights.size(), 1u);
             // A refused radius does not drop the light. It is registered with 384, whereas the
             // actor type above falls back to 0.
             EXPECT_EQ(theMap()->myLights[0]->radius, 384);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share names such as "v", "s" and "M", and the checks look at index 0 or at a
        // size of 1, so what the case before registered has to go first.
        RH::resetStatics();
        assettest::clearErrors();
        GameDir dir;
        testsupport::TraceRecorder trace;
        readAsset(c.xml);
        // A number that cannot be read is only traced. The error lists stay empty, so an asset
        // with such a fault still counts as read.
        EXPECT_EQ(codes(), Strings{}) << ::testing::PrintToString(errors());
        // Exactly one line: an attribute read twice by its reader would show up as a count of 2.
        EXPECT_EQ(trace.count("In file \"lib.xml\", " + c.trace), 1) << ::testing::PrintToString(trace.lines);
        c.check();
    }
}

TEST(AssetParse, BytesThatAreNotUtf8AndAttributesNamedTwiceAreRefusedWithTheLine) {
    GameDir dir;
    const struct Case {
        const char* what;
        std::string text;
        std::string error;
    } cases[] = {
        {"not UTF-8", "<library>\n<asset type=\"text\" name=\"caf\xe9\"/>\n</library>",
         "RH0E: In file \"f.xml\", not well-formed XML: bytes that are not UTF-8 at line 2."},
        {"an attribute twice", "<library>\n\n<asset type=\"map\"\n name=\"a\" name=\"b\"/></library>",
         "RH0E: In file \"f.xml\", not well-formed XML: <asset> has the attribute \"name\" twice at line 3."},
        {"pugixml's own faults", "<library>\n<asset>\n</library>\n",
         "RH0E: In file \"f.xml\", not well-formed XML: Start-end tags mismatch at line 3."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RH::resetStatics();
        assettest::clearErrors();
        dir.write("f.xml", c.text);
        // A refused document comes back as null, so callers have to test the result before they
        // use it.
        EXPECT_EQ(RH::parseData("f.xml"), nullptr);
        EXPECT_EQ(errors(), Strings{c.error});
    }
    RH::resetStatics();
    assettest::clearErrors();
    // The same word as in the first case, now with its last letter as the two bytes c3 a9, and two
    // attributes of different names: neither check may refuse a correct file.
    dir.write("f.xml", "<library>\n<asset type=\"text\" name=\"caf\xc3\xa9\" id=\"1\"/>\n</library>");
    EXPECT_NE(RH::parseData("f.xml"), nullptr) << "UTF-8 and distinct names read";
    EXPECT_EQ(errors(), Strings{});
}
