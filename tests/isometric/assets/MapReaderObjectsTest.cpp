// The map reader's things that are not cells: placements and their meta nodes, flags and how they
// meet placements at the end of read, specials with parameters, lights and exits.
#include "MapReaderFixture.h"

#include "isometric/world/Flag.h"
#include "isometric/map/MapExit.h"
#include "isometric/map/MapSpecial.h"
#include "isometric/map/MetaNode.h"
#include "isometric/map/PlaceNode.h"
#include "isometric/map/Sector.h"
#include "isometric/light/VLight.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using maptest::MapReaderFixture;

using NodeText = std::array<std::string, 4>;

// Flattens a node to four strings so that a whole list compares in one EXPECT_EQ. The value passes
// through toString(), so a check on its type has to look at the node itself, as the flag test does
// with asNumber().
NodeText text(const MetaNode& n) { return {n.behavior, n.attribute, n.tag, n.value.toString()}; }

std::vector<NodeText> texts(const std::vector<std::shared_ptr<MetaNode>>& nodes) {
    std::vector<NodeText> out;
    for (const auto& n : nodes) out.push_back(text(*n));
    return out;
}

// The arguments are id, row, column, width and height. Sector 0 takes columns 0 to 1 and sector 1
// columns 2 to 3, both over rows 0 to 2, so together they cover level 0 of the 4 x 3 map.
const std::string SECTORS = MapReaderFixture::sector(0, 0, 0, 2, 3) + MapReaderFixture::sector(1, 0, 2, 2, 3);

// Each case, after the two sectors, stops the read with that code and text.
void expectStops(std::vector<MapReaderFixture::Fault> cases) {
    // The vector is taken by value because each fragment is wrapped into a complete map in place.
    // Cases therefore hold just the element under test, which is read when sectors 0 and 1 already
    // exist.
    for (auto& c : cases) c.xml = MapReaderFixture::map(SECTORS + c.xml);
    // The qualified name matters: a plain expectStops(cases) would pick this function again and
    // recurse.
    MapReaderFixture::expectStops(cases);
}

// ---- placements and flags ----

TEST(MapReaderPlace, PlacementTakesItsSectorsAndItsOwnMetaNodes) {
    MapReaderFixture f;
    // The first placement carries a fractional column, a list of sectors and a child; the second
    // leaves out the sector attribute and has no child, which shows the defaults and that nothing
    // carries over from the first.
    auto m = f.read(MapReaderFixture::map(SECTORS + R"(<place asset="Crate" row="1" col="2.7" level="0" sector="0,1">
                                                          <text behavior="Door" attribute="Locked">true</text>
                                                       </place>
                                                       <place asset="Crate" row="2" col="0" level="1"/>)"));
    ASSERT_TRUE(m);
    f.expectNoErrors();
    ASSERT_EQ(m->placements.size(), 2u);
    const auto& p = *m->placements[0];
    EXPECT_EQ(p.asset, f.crate);
    // The fields compare as doubles, yet col="2.7" arrives as 2: a placement's cell is cut to
    // whole numbers.
    EXPECT_EQ((std::array<double, 3>{p.row, p.column, p.level}), (std::array<double, 3>{1, 2, 0}));
    EXPECT_EQ(p.sectors, (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(texts(p.metaNodes), (std::vector<NodeText>{{"Door", "Locked", "text", "true"}}));
    // Without "sector": one empty text, read as 0.
    EXPECT_EQ(m->placements[1]->sectors, (std::vector<std::int32_t>{0}));
    EXPECT_TRUE(m->placements[1]->metaNodes.empty());
    EXPECT_EQ(m->lastPlacement, m->placements[1]);
}

// Runs the same two faulty nodes under a placement and under a flag. The texts and fallbacks
// agree, and the codes tell the owner: RH12 to RH14 for a place, RH56 to RH58 for a flag.
TEST(MapReaderPlace, MetaNodeFaultsGoOnWithTheirFallbacks) {
    for (const auto& [owner, codes] : std::vector<std::pair<std::string, std::vector<std::string>>>{
             {R"(<place asset="Crate" row="0" col="0" level="0">)", {"RH12", "RH13", "RH14"}},
             {R"(<flag modifies="Crate" row="0" col="0" level="0">)", {"RH56", "RH57", "RH58"}}}) {
        SCOPED_TRACE(owner);
        MapReaderFixture f;
        // rfind with position 0 can match at the start alone, so this asks whether owner begins
        // with "<place". For the flag owner it gives npos and the closing tag becomes "</flag>".
        const std::string close = owner.rfind("<place", 0) == 0 ? "</place>" : "</flag>";
        // The extra placement at the end makes one assertion fit both rounds. With a place as
        // owner, placements[0] is the owner itself; with a flag, placements[0] is this extra one,
        // which receives the flag's nodes at the end of read because asset and cell agree.
        auto m = f.read(MapReaderFixture::map(SECTORS + owner + R"(<text>1</text><text behavior="B" attribute="A">gone.png</text>)" +
                                              close + R"(<place asset="Crate" row="0" col="0" level="0"/>)"));
        ASSERT_TRUE(m);
        EXPECT_EQ(f.codes(), (std::vector<std::string>{codes[0], codes[1], codes[2]}));
        EXPECT_EQ(f.messages()[0], codes[0] + ": In file \"m.xml\", node \"text\" has no behavior declaration.");
        EXPECT_EQ(f.messages()[1], codes[1] + ": In file \"m.xml\", node \"text\" has no attribute declaration.");
        EXPECT_EQ(f.messages()[2], codes[2] + ": In file \"m.xml\", reference to an image not loaded: gone.png");
        // Neither node is dropped. The first lacks both declarations, giving two errors and "none"
        // twice; the second names an image that was not loaded and keeps its behavior and
        // attribute but ends with an empty value.
        EXPECT_EQ(texts(m->placements[0]->metaNodes),
                  (std::vector<NodeText>{{"none", "none", "text", "1"}, {"B", "A", "text", ""}}));
    }
}

TEST(MapReaderPlace, FaultsStopTheRead) {
    // Each of the first four cases leaves out one attribute and keeps the others valid, so the
    // code can come from that attribute alone. In "1,x" the number 1 is a known sector, yet the
    // one unknown entry stops the read, and the message quotes the whole list.
    expectStops({
        {"no asset", R"(<place row="0" col="0" level="0"/>)", "RH21", "no asset specified for place instruction."},
        {"no row", R"(<place asset="Crate" col="0" level="0"/>)", "RH22", "no row specified for place instruction."},
        {"no col", R"(<place asset="Crate" row="0" level="0"/>)", "RH23", "no col specified for place instruction."},
        {"no level", R"(<place asset="Crate" row="0" col="0"/>)", "RH24", "no level specified for place instruction."},
        {"unknown asset, tested after level", R"(<place asset="Barrel" row="0" col="0" level="0"/>)", "RH28",
         "asset \"Barrel\" does not exist."},
        {"unknown sector", R"(<place asset="Crate" row="0" col="0" level="0" sector="1,x"/>)", "RH51",
         "there is no sector \"1,x\" defined among [0,1]"},
    });
}

TEST(MapReaderFlag, FlagMeetsPlacementsOfItsAssetAtItsCellAtTheEndOfRead) {
    MapReaderFixture f;
    // The flags stand before the placements, so a match made while reading a flag would find
    // nothing. The map is 6 high here because the first flag's row is row plus rowOffset, 2 + 3 =
    // 5. The second flag meets no placement, which is no error.
    auto m = f.read(MapReaderFixture::map(SECTORS + R"(
        <flag modifies="Crate" row="2" rowOffset="3" col="1" level="0" saves="true">
            <number behavior="Health" attribute="hp">5</number>
        </flag>
        <flag modifies="Crate" row="1" col="1" level="0" saves="yes"/>
        <place asset="Crate" row="5" col="1" level="0"/>
        <place asset="Crate" row="5" col="1" level="1"/>)",
                                          R"(width="4" height="6" depth="2" tilesize="16" tiledepth="32")"));
    ASSERT_TRUE(m);
    f.expectNoErrors();
    ASSERT_EQ(m->flags.size(), 2u);
    const auto& flag = *m->flags[0];
    EXPECT_EQ(flag.name, "Crate");
    EXPECT_EQ((std::array<double, 3>{flag.row, flag.col, flag.level}), (std::array<double, 3>{5, 1, 0}));
    EXPECT_TRUE(flag.saves);
    // saves="yes" does not count as true.
    EXPECT_FALSE(m->flags[1]->saves);
    // The flag's own nodes, not copies: the placement shares them.
    ASSERT_EQ(m->placements[0]->metaNodes.size(), 1u);
    EXPECT_EQ(m->placements[0]->metaNodes[0], flag.metaNodes[0]);
    EXPECT_EQ(m->placements[0]->metaNodes[0]->value.asNumber(), 5);
    // This placement differs from the flag's cell in the level alone, 1 against 0, and that is
    // enough to keep the flag's nodes away.
    EXPECT_TRUE(m->placements[1]->metaNodes.empty());
}

TEST(MapReaderFlag, FaultsStopTheRead) {
    expectStops({
        {"no modifies", R"(<flag row="0" col="0" level="0"/>)", "RH52", "flag has no field \"modifies\"."},
        {"no row", R"(<flag modifies="A" col="0" level="0"/>)", "RH53", "flag has no row."},
        {"no col", R"(<flag modifies="A" row="0" level="0"/>)", "RH54", "flag has no col."},
        {"no level", R"(<flag modifies="A" row="0" col="0"/>)", "RH55", "flag has no level."},
    });
}

// ---- specials ----

TEST(MapReaderSpecial, ParametersInOrderAndTheKindFlags) {
    MapReaderFixture f;
    // The sector map runs along the rows: twelve numbers are 3 rows of 4 on level 0. Of the three
    // params, the first and last carry two attributes each and the middle one carries none.
    auto m = f.read(MapReaderFixture::map(SECTORS + R"(
        <sectormap>0,0,1,1,0,0,1,1,0,0,1,1</sectormap>
        <floorplan tileset="TS" level="0">1,1</floorplan>
        <special name="chest" row="0" col="1" lvl="0" tilespecial="true">
            <param integer="3.9" string="key"/><param/><param number="2.5" string=""/>
        </special>
        <special name="door" row="0" col="0" lvl="0" spritespecial="true"/>)"));
    ASSERT_TRUE(m);
    f.expectNoErrors();
    // The list belongs to the whole game, not to the map, so the size check below also relies on
    // the test starting with an empty list.
    const auto& specials = MapSpecial::state().allSpecials;
    ASSERT_EQ(specials.size(), 2u);
    const auto& chest = *specials[0];
    EXPECT_EQ(chest.name, "chest");
    EXPECT_EQ((std::array<int, 3>{chest.row, chest.col, chest.lvl}), (std::array<int, 3>{0, 1, 0}));
    EXPECT_TRUE(chest.tileSpecial);
    EXPECT_FALSE(chest.spriteSpecial);
    // Parameters are counted by attribute, not by element: integer and string give two, the bare
    // param gives none, number and string give two more. Within an element the integer or number
    // comes before the string.
    ASSERT_EQ(chest.parameters.size(), 4u);
    EXPECT_TRUE(chest.parameters[0].isInt());
    // integer="3.9" is cut to 3, not rounded to 4.
    EXPECT_EQ(chest.parameters[0].getInt(), 3);
    EXPECT_EQ(chest.parameters[1].toString(), "key");
    EXPECT_EQ(chest.parameters[2].asNumber(), 2.5);
    // An empty string that is written out is still a parameter; only an absent attribute adds
    // nothing.
    EXPECT_EQ(chest.parameters[3].toString(), "");
    EXPECT_FALSE(specials[1]->tileSpecial);
    EXPECT_TRUE(specials[1]->spriteSpecial);
}

TEST(MapReaderSpecial, FaultsStopTheRead) {
    // The kind is settled by tilespecial first: once it is present with "false",
    // spritespecial="true" no longer helps. The value "1" is not taken as true either. In the last
    // case a valid param precedes the unknown child, so the fault comes after the special has
    // begun to fill.
    expectStops({
        {"no name", R"(<special row="0" col="0" lvl="0" tilespecial="true"/>)", "RHDR", "no name for special."},
        {"no row", R"(<special name="door" col="0" lvl="0" tilespecial="true"/>)", "RHDS", "no row for special \"door\"."},
        {"no col", R"(<special name="door" row="0" lvl="0" tilespecial="true"/>)", "RHDT", "no col for special \"door\"."},
        {"no lvl", R"(<special name="door" row="0" col="0" tilespecial="true"/>)", "RHDU", "no lvl for special \"door\"."},
        {"tilespecial decides alone", R"(<special name="door" row="0" col="0" lvl="0" tilespecial="false" spritespecial="true"/>)",
         "RHDW", "special \"door\" is tile or sprite special???"},
        {"neither kind", R"(<special name="door" row="0" col="0" lvl="0"/>)", "RHDW",
         "special \"door\" is tile or sprite special???"},
        {"sprite not true", R"(<special name="door" row="0" col="0" lvl="0" spritespecial="1"/>)", "RHDW",
         "special \"door\" is tile or sprite special???"},
        {"a child that is no param", R"(<special name="door" row="0" col="0" lvl="0" tilespecial="true"><param/><p/></special>)",
         "RHDV", "no special element \"p\"."},
    });
}

// Game start uses every listed special: those of a map that was thrown away must not be among
// them, whether the fault came in the special itself or later in the map.
TEST(MapReaderSpecial, StoppedReadTakesItsSpecialsOffTheGameWideList) {
    MapReaderFixture f;
    auto kept = f.read(MapReaderFixture::map(SECTORS + R"(<special name="door" row="0" col="0" lvl="0" tilespecial="true"/>)"));
    ASSERT_TRUE(kept);
    ASSERT_EQ(MapSpecial::state().allSpecials.size(), 1u);
    // Kept as a pointer so that the comparison below goes by identity. The first tail describes a
    // door with the same name, cell and kind, and a comparison by content could mistake it for
    // this one.
    const auto earlier = MapSpecial::state().allSpecials[0];
    // The first tail fails inside the special, at its child; the second completes its special and
    // fails at the next element, "Sector" with a capital S.
    for (const char* tail : {R"(<special name="door" row="0" col="0" lvl="0" tilespecial="true"><p/></special>)",
                             R"(<special name="chest" row="0" col="1" lvl="0" tilespecial="true"/><Sector/>)"}) {
        EXPECT_FALSE(f.read(MapReaderFixture::map(SECTORS + tail))) << tail;
        // Comparing the complete list checks both directions: the stopped read's special is gone,
        // and the one from the map that was kept is still there. The second round also starts from
        // what the first left behind.
        EXPECT_EQ(MapSpecial::state().allSpecials, (std::vector<std::shared_ptr<MapSpecial>>{earlier})) << tail;
    }
}

// ---- lights ----

TEST(MapReaderVLight, PositionSectorClampsAndSpot) {
    MapReaderFixture f;
    // The first light names no sector and gets one from the sector map, read just before it. The
    // second names sector 1 although its cell (0, 0) belongs to sector 0 on the level below.
    auto m = f.read(MapReaderFixture::map(SECTORS + R"(<sectormap>0,0,1,1,0,0,1,1,0,0,1,1</sectormap>
        <vlight row="1.5" col="2" level="0" power="2.5" red="-0.2" green="0.5" blue="7" radius="200" fullradius="20"
                sectorambient="0.3" spot="0"/>
        <vlight row="0" col="0" level="1.5" sector="1" spot="0.5" dirx="1" diry="0" dirz="0"/>)",
                                          R"(width="4" height="3" depth="2" tilesize="32" tiledepth="64")"));
    ASSERT_TRUE(m);
    f.expectNoErrors();
    ASSERT_EQ(m->myLights.size(), 2u);
    const auto& a = *m->myLights[0];
    // x comes from the column and y from the row: 2 * 32 = 64 and 1.5 * 32 = 48. The fraction of
    // the row survives in the position.
    EXPECT_EQ((std::array<double, 3>{a.x, a.y, a.z}), (std::array<double, 3>{64, 48, 0}));
    EXPECT_EQ(a.sector.lock(), m->sectors[1]);  // the sector map's at (1, 2, 0)
    // Power and the color multipliers are held to 0..1: 2.5 becomes 1, -0.2 becomes 0, 7 becomes
    // 1, and 0.5 stays. The radii below are not held to that range.
    EXPECT_EQ((std::array<double, 4>{a.power, a.redMultiplier, a.greenMultiplier, a.blueMultiplier}),
              (std::array<double, 4>{1, 0, 0.5, 1}));
    EXPECT_EQ((std::array<double, 3>{a.radius, a.fRadius, a.sectorAmbient}), (std::array<double, 3>{200, 20, 0.3}));
    EXPECT_FALSE(a.isDirLight());
    const auto& b = *m->myLights[1];
    // Levels scale by tiledepth, not tilesize: 1.5 * 64 = 96.
    EXPECT_EQ(b.z, 96);
    EXPECT_EQ(b.sector.lock(), m->sectors[1]);
    EXPECT_EQ(b.spot, 0.5);
    EXPECT_EQ((std::array<double, 3>{b.dirx, b.diry, b.dirz}), (std::array<double, 3>{1, 0, 0}));
    // The end of read files each light under its sector.
    EXPECT_EQ(m->sectors[1]->myLights.size(), 2u);
}

TEST(MapReaderVLight, SpotOverOneIsRefusedByTheLightAndTheReadGoesOn) {
    MapReaderFixture f;
    // All three direction attributes are present, so the reader has no fault to report, and the
    // one error carries the light's code VL00.
    auto m = f.read(MapReaderFixture::map(SECTORS + R"(<vlight row="0" col="0" level="0" sector="0" spot="500" dirx="0"
                                                               diry="0" dirz="-1"/>)"));
    ASSERT_TRUE(m);
    EXPECT_EQ(f.codes(), std::vector<std::string>{"VL00"});
    // The light remains in the map's list as a plain, undirected one.
    EXPECT_FALSE(m->myLights[0]->isDirLight());
}

TEST(MapReaderVLight, FaultsStopTheRead) {
    // The cell (1.5, 0.25) lies inside sector 0's box and still has no sector: without a sector
    // map the boxes are not consulted. RHBP serves two faults, an unknown sector and a missing
    // dirx, so there the text has to tell them apart. The dir attributes are asked for once spot
    // is set.
    expectStops({
        {"no row", R"(<vlight col="0" level="0"/>)", "RHBL", "vlight has no row"},
        {"no col", R"(<vlight row="0" level="0"/>)", "RHBM", "vlight has no col"},
        {"no level", R"(<vlight row="0" col="0"/>)", "RHBN", "vlight has no level"},
        {"unknown sector", R"(<vlight row="0" col="0" level="0" sector="4"/>)", "RHBP", "no sector \"4\" for vlight"},
        {"cell in no sector", R"(<vlight row="1.5" col="0.25" level="0"/>)", "RHBO", "no sector at RCL=(1.5,0.25,0) for vlight"},
        {"spot without dirx", R"(<vlight row="0" col="0" level="0" sector="0" spot="0.5"/>)", "RHBP",
         "no dirx for vlight at RCL=(0,0,0)"},
        {"spot without diry", R"(<vlight row="0" col="0" level="0" sector="0" spot="0.5" dirx="1"/>)", "RHBQ",
         "no diry for vlight at RCL=(0,0,0)"},
        {"spot without dirz", R"(<vlight row="0" col="0" level="0" sector="0" spot="0.5" dirx="1" diry="1"/>)", "RHBR",
         "no dirz for vlight at RCL=(0,0,0)"},
    });
    // Read directly because the helper above puts two sectors in front of every case, and this one
    // needs a map with none.
    MapReaderFixture f;
    f.read(MapReaderFixture::map(R"(<vlight row="0" col="0" level="0"/>)"));
    EXPECT_EQ(f.codes(), std::vector<std::string>{"RHBO"});
}

// ---- exits ----

TEST(MapReaderMapExit, ExitJoinsItsSectorAndItsMap) {
    MapReaderFixture f;
    // Nothing in this test reads "MapB", and no error is expected: the target of an exit is kept
    // by name while reading.
    auto m = f.read(MapReaderFixture::map(SECTORS + R"(<mapexit minrow="0" mincol="3" minlvl="0" maxrow="2" maxcol="3"
                                                          maxlvl="1" referencename="east" mapname="MapB"
                                                          targetname="west" sector="1"/>)"));
    ASSERT_TRUE(m);
    f.expectNoErrors();
    ASSERT_EQ(m->mapExits.size(), 1u);
    const auto& e = *m->mapExits[0];
    EXPECT_EQ((std::array<int, 6>{e.min_row, e.min_col, e.min_lvl, e.max_row, e.max_col, e.max_lvl}),
              (std::array<int, 6>{0, 3, 0, 2, 3, 1}));
    EXPECT_EQ((std::array<std::string, 3>{e.referenceName, e.mapName, e.targetName}),
              (std::array<std::string, 3>{"east", "MapB", "west"}));
    EXPECT_EQ(e.map.lock(), m);
    EXPECT_EQ(e.sector.lock(), m->sectors[1]);
    // The sector's list holds the same exit objects as the map's list, since the vectors compare
    // by pointer.
    EXPECT_EQ(m->sectors[1]->mapExits, m->mapExits);
    EXPECT_TRUE(m->sectors[0]->mapExits.empty());
}

TEST(MapReaderMapExit, FaultsStopTheRead) {
    // attrs and codes run in parallel: codes[i] is the fault for leaving out attrs[i]. An
    // attribute moved or added in one must be moved or added in the other.
    const std::vector<std::pair<std::string, std::string>> attrs{
        {"minrow", "0"}, {"mincol", "0"}, {"minlvl", "0"},        {"maxrow", "0"},        {"maxcol", "0"},
        {"maxlvl", "0"}, {"referencename", "e"}, {"mapname", "B"}, {"targetname", "w"}, {"sector", "0"}};
    const char* codes[] = {"RHDE", "RHDF", "RHDG", "RHDH", "RHDI", "RHDJ", "RHDK", "RHDL", "RHDM", "RHDN"};
    std::vector<MapReaderFixture::Fault> cases;
    // Builds one element per attribute with just that attribute missing. With skip = 1, mincol is
    // left out, and the case expects RHDF and "no mincol for mapexit."
    for (std::size_t skip = 0; skip < attrs.size(); ++skip) {
        std::string e = "<mapexit";
        for (std::size_t i = 0; i < attrs.size(); ++i) {
            if (i != skip) e += " " + attrs[i].first + "=\"" + attrs[i].second + "\"";
        }
        cases.push_back({codes[skip], e + "/>", codes[skip], "no " + attrs[skip].first + " for mapexit."});
    }
    // This one has all ten attributes, so it gets past the checks for missing ones and fails on
    // looking up sector 9.
    cases.push_back({"unknown sector",
                     R"(<mapexit minrow="0" mincol="0" minlvl="0" maxrow="0" maxcol="0" maxlvl="0" referencename="e"
                                 mapname="B" targetname="w" sector="9"/>)",
                     "RHDO", "no sector \"9\" found defined in mapexit."});
    expectStops(cases);
}

}  // namespace
