// The map file writer against the map reader: a map with every kind of content read, opened in
// the editor, saved and read again is the same map, and saving that gives the same bytes; the
// layout of the file byte for byte; values that need escaping; light positions that must read
// back to the same pixel; the maps the reader would refuse; file names and the file already
// there; a failing or interrupted write leaving the old file whole.
#include "../isometric/assets/MapReaderFixture.h"
#include "../support/GameDir.h"
#include "../support/KillMidWrite.h"
#include "../support/TraceRecorder.h"
#include "MapSummary.h"

#include "isometric/editor/MapEditor.h"
#include "isometric/light/VLight.h"
#include "isometric/map/Doorway.h"
#include "isometric/map/MapExit.h"
#include "isometric/map/MapSpecial.h"
#include "isometric/map/MetaNode.h"
#include "isometric/map/PlaceNode.h"
#include "isometric/map/Sector.h"
#include "isometric/map/Tile.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/map/WallIndexData.h"
#include "isometric/nav/GenConnection.h"
#include "isometric/nav/GenGraph.h"
#include "isometric/nav/GenNode.h"
#include "isometric/world/Flag.h"
#include "platform/io/Files.h"
#include "../support/TreePaths.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>
#include <string>

namespace {

using maptest::MapReaderFixture;
using platform::core::Dynamic;
using platform::io::Files;
using ME = MapEditor;
using mapedittest::summary;

// Every block the writer knows, and what it adds: a short description, a light reach, a map text,
// sectors with ids 0, 2, 5, plain and vtile cells, a tile-made placement, sprite tiles of the three
// kinds, a placement of its own with a node and a flag on it, a spot light, doorways both ways, an
// exit, both graphs, a tile special and a sprite special, and stored walls with and without
// subsidiary layers.
const char* ALL_BLOCKS = R"(<asset type="map" name="M" description="Hall &quot;A&quot; &lt;west&gt; &amp; more" shortdesc="short" width="4" height="3" depth="2" tilesize="16" tiledepth="32">
<viewbox width="4" height="3" depth="2"/>
<light maxradius="300"/>
<text behavior="Intro" attribute="Line">Hello &amp; welcome</text>
<sector id="0" cameraX="0" cameraY="0" cameraZ="0" row="0" col="0" level="0" width="4" height="3" depth="1" refname="Hall" displayname="The Hall" baseambient="0.3" multambient="0.25"/>
<sector id="2" cameraX="0" cameraY="0" cameraZ="1" row="0" col="0" level="1" width="2" height="3" depth="1" refname="Left" displayname="Left" baseambient="0.2" multambient="0"/>
<sector id="5" cameraX="2" cameraY="0" cameraZ="1" row="0" col="2" level="1" width="2" height="3" depth="1" refname="Right" displayname="Right" baseambient="0.2" multambient="0"/>
<sectormap3D>0,0,0,0,0,0,0,0,0,0,0,0,2,2,5,5,2,2,5,5,2,2,5,5</sectormap3D>
<floorplan tileset="TS" level="0" sector="map">1,1,1,1,1,6,1,1,1,1,1,1</floorplan>
<pt r="0" c="1" l="1" ts="TS" tid="2"/>
<pt r="0" c="2" l="1" ts="TS" tid="2"/>
<pt r="1" c="2" l="0" ts="TS" tid="3" sec="0"/>
<pt r="2" c="2" l="0" ts="TS" tid="4" sec="0"/>
<pt r="2" c="3" l="0" ts="TS" tid="5" sec="0"/>
<place asset="Crate" row="0" col="3" level="0" sector="0"><text behavior="B" attribute="A">own</text></place>
<flag modifies="Crate" row="0" col="3" level="0" saves="true"><number behavior="B2" attribute="A2">7</number></flag>
<vlight row="1.5" col="3.25" level="0" radius="200" fullradius="50" power="0.8" sectorambient="0.1" red="1" green="0.5" blue="0.25" spot="0.5" dirx="0" diry="0" dirz="-1" sector="0"/>
<doorway ownerid="2" toid="5" minrow="0" mincol="1" minlvl="1" maxrow="0" maxcol="2" maxlvl="1"/>
<doorway ownerid="5" toid="2" minrow="0" mincol="1" minlvl="1" maxrow="0" maxcol="2" maxlvl="1"/>
<mapexit referencename="West" mapname="Other" targetname="East" sector="0" minrow="0" mincol="0" minlvl="0" maxrow="2" maxcol="0" maxlvl="0"/>
<sectorgraph><node sec="0"/><node sec="2"/><node sec="5"/><cons from="2" to="5" cost="3"/></sectorgraph>
<insectorgraph sector="0"><node r="0" c="0"/><node r="0" c="1"/><cons fromrow="0" fromcol="0" torow="0" tocol="1" cost="1.5" color="2" name="step"/></insectorgraph>
<special name="door" row="0" col="1" lvl="0" tilespecial="true"><param string="D1"/><param string="closed"/><param string="3"/><param string="4"/><param string="5"/><param string="6"/><param string="7"/><param string="8"/><param string="9"/><param string="10"/></special>
<special name="sensor" row="2" col="3" lvl="0" spritespecial="true"><param number="1"/><param number="2.5"/><param number="3"/><param string="on"/><param string="off"/></special>
<wsd se="0" wl="3"/>
<wid se="0" id="0" nt="1" nx="0" ny="1" nz="0" a1="2" a2="4,5" vw="1" ds="2" li="0" su="true" sv="1"/>
<wid se="0" id="1" nt="2" nx="0.5" ny="0" nz="0" a1="1" a2="0" vw="-1" ds="-1" li="1"/>
</asset>)";

struct MapWriter : ::testing::Test {
    testsupport::GameDir dir{"orvint-mapwriter"};
    MapReaderFixture f;

    MapWriter() { std::filesystem::create_directories(dir.path / "assets/data"); }

    // Reads the text, opens the map in the editor.
    std::shared_ptr<MapNode> open(const std::string& xml) {
        auto m = f.read(xml);
        EXPECT_TRUE(m);
        ME::closeMap(true);
        ME::state().currentMap = m;
        return m;
    }
    // The map read back from a saved file, as the loader reads a data file.
    std::shared_ptr<MapNode> reload(const std::string& file) {
        const auto before = ResourceHandler::state().maps.size();
        ResourceHandler::readAssets(file);
        const auto& maps = ResourceHandler::state().maps;
        return maps.size() > before ? maps.back() : nullptr;
    }
    std::string fileText(const std::string& file) const { return Files::readText(dir.path / "assets/data" / file); }
    // A new map made in the editor: 2 rows, 3 columns, one level, tiles 16 x 32.
    std::shared_ptr<MapNode> newSmallMap(const std::string& name) {
        ME::closeMap(true);
        EXPECT_TRUE(ME::setNewMap(name));
        EXPECT_TRUE(ME::setName(name));
        EXPECT_TRUE(ME::setMapDimensions(2, 3, 1));
        EXPECT_TRUE(ME::setMapTileDimensions(16, 32));
        ME::initVariables();
        return ME::state().currentMap;
    }
    // A new small map whose one sector "Hall" takes all of it, floored on rows 0 to lastRow.
    std::shared_ptr<MapNode> newHallMap(const std::string& name, int lastRow) {
        const auto m = newSmallMap(name);
        if (!m || !m->initialized) return nullptr;
        box(0, 0, 1, 2);
        ME::addSector("Hall", "The Hall");  // takes the box
        ME::state().currentTile = f.tileset->getTileID(MapReaderFixture::VTILE);
        box(0, 0, lastRow, 2);
        ME::setOneTile();
        return m;
    }
    // The box the editor's next command takes, rows r0..r1 and columns c0..c1 of level 0.
    static void box(int r0, int c0, int r1, int c1) {
        auto& s = ME::state();
        s.start_r = r0, s.start_c = c0, s.start_l = 0, s.cursor_r = r1, s.cursor_c = c1, s.cursor_l = 0;
        s.doHighlight = true;
    }
    static std::string lastError() {
        const auto& e = IsoErrors::state().errorStrings;
        return e.empty() ? std::string() : e.back();
    }
};

TEST_F(MapWriter, EveryBlockSurvivesARoundTripAndTheSecondSaveIsTheSameBytes) {
    const auto m = open(ALL_BLOCKS);
    ASSERT_TRUE(m);
    f.expectNoErrors();
    ASSERT_TRUE(ME::saveMapAs("M-1.xml")) << lastError();
    const auto again = reload("M-1.xml");
    ASSERT_TRUE(again) << lastError();
    f.expectNoErrors();
    EXPECT_EQ(summary(*again), summary(*m));
    ME::state().currentMap = again;
    ASSERT_TRUE(ME::saveMapAs("M-2.xml"));
    EXPECT_EQ(fileText("M-2.xml"), fileText("M-1.xml"));
}

// The layout, byte for byte: the golden file was checked by hand against the form the reader
// reads (tabs, one element a line, end tags on the line, children indented once more).
TEST_F(MapWriter, FileOfEveryBlockEqualsTheGoldenFile) {
    open(ALL_BLOCKS);
    ASSERT_TRUE(ME::saveMapAs("M.xml"));
    const auto golden = Files::readText(std::filesystem::path(ORVINT_TEST_DATA_DIR) / "mapeditor/all-blocks.xml");
    EXPECT_EQ(fileText("M.xml"), golden);
}

TEST_F(MapWriter, AMapWithoutAdditionsHasOnlyTheBaseBlocks) {
    open(R"(<asset type="map" name="Bare" width="2" height="1" depth="1" tilesize="16" tiledepth="32"><light maxradius="512"/></asset>)");
    ASSERT_TRUE(ME::saveMapAs("Bare.xml"));
    EXPECT_EQ(fileText("Bare.xml"),
              "<asset type=\"map\" name=\"Bare\" description=\"\" tilesize=\"16\" tiledepth=\"32\" width=\"2\" "
              "height=\"1\" depth=\"1\">\n"
              "\t<viewbox width=\"2\" height=\"1\" depth=\"1\"></viewbox>\n"
              "\t<light maxradius=\"512\"></light>\n"
              "\t<sectormap3D>-1,-1</sectormap3D>\n"
              "</asset>\n");
}

TEST_F(MapWriter, NamesWithMarkupAndLineBreaksReadBackUnchanged) {
    const auto m = open(MapReaderFixture::map(MapReaderFixture::sector(0, 0, 0, 4, 3, 2)));
    const std::string odd = "Hall \"A\" <west> & more\nsecond\tline";
    m->description = odd;
    m->short_description = "a<b";
    m->sectors[0]->displayName = odd;
    m->sectors[0]->referenceName = "&amp;";
    m->addNode("B", "A\"", "text", odd);
    ASSERT_TRUE(ME::saveMapAs("Odd.xml"));
    const auto again = reload("Odd.xml");
    ASSERT_TRUE(again) << lastError();
    EXPECT_EQ(again->description, odd);
    EXPECT_EQ(again->short_description, "a<b");
    EXPECT_EQ(again->sectors[0]->displayName, odd);
    EXPECT_EQ(again->sectors[0]->referenceName, "&amp;");
    EXPECT_EQ(summary(*again), summary(*m));
}

TEST_F(MapWriter, LightPositionsReadBackToTheSamePixel) {
    struct Case {
        int tile, depth;
        double x, y, z;
        std::string col;  // the text written for x
    };
    for (const Case& c : std::vector<Case>{
             {16, 32, 24, 0, 0, "1.5"},      // half a tile
             {16, 32, 32, 16, 64, "2"},      // on a boundary: no decimal point
             {48, 32, 52, 100, 31, ""},      // 52 / 48 in 15 digits reads back as 51
             {48, 96, 47, 95, 95, ""},
             {7, 3, 1, 2, 1, ""},
         }) {
        SCOPED_TRACE(std::to_string(c.tile) + " x " + std::to_string(c.x));
        const auto m = open(MapReaderFixture::map(MapReaderFixture::sector(0, 0, 0, 4, 3, 2),
                                                  "width=\"4\" height=\"3\" depth=\"2\" tilesize=\"" +
                                                      std::to_string(c.tile) + "\" tiledepth=\"" +
                                                      std::to_string(c.depth) + "\""));
        auto light = VLight::create(c.x, c.y, c.z);
        light->sector = m->sectors[0];
        m->myLights = {light};
        const std::string file = "L" + std::to_string(c.x) + ".xml";
        ASSERT_TRUE(ME::saveMapAs(file));
        if (!c.col.empty()) {
            EXPECT_NE(fileText(file).find(" col=\"" + c.col + "\""), std::string::npos);
        }
        const auto again = reload(file);
        ASSERT_TRUE(again && again->myLights.size() == 1);
        EXPECT_EQ(again->myLights[0]->x, c.x);
        EXPECT_EQ(again->myLights[0]->y, c.y);
        EXPECT_EQ(again->myLights[0]->z, c.z);
    }
}

TEST_F(MapWriter, AutomaticLightsAreNotWritten) {
    const auto m = open(MapReaderFixture::map(MapReaderFixture::sector(0, 0, 0, 4, 3, 2)));
    auto sun = VLight::create(0, 0, 0);
    sun->autoSun = true;
    m->myLights = {sun};
    ASSERT_TRUE(ME::saveMapAs("Sun.xml"));
    EXPECT_EQ(fileText("Sun.xml").find("vlight"), std::string::npos);
}

TEST_F(MapWriter, SpecialParametersFollowTheKindAndUnknownKindsKeepTheirs) {
    const auto m = open(MapReaderFixture::map(MapReaderFixture::sector(0, 0, 0, 4, 3, 2) +
                                              "<sectormap3D>" + std::string(47, ',') + "</sectormap3D>" +
                                              R"(<floorplan tileset="TS" level="0">1,1,1,1</floorplan>)"));
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) m->setSectorAt(r, c, 0, 0);
    }
    auto door = MapSpecial::make(m, "door", 0, 0, 0);
    door->tileSpecial = true;
    door->parameters = {Dynamic("a"), Dynamic(2)};
    auto odd = MapSpecial::make(m, "geyser", 0, 1, 0);
    odd->spriteSpecial = true;
    odd->parameters = {Dynamic(1.5), Dynamic("x"), Dynamic(true)};
    testsupport::TraceRecorder trace;
    ASSERT_TRUE(ME::saveMapAs("Sp.xml"));
    const auto text = fileText("Sp.xml");
    // Ten string parameters for a door, null where the list ends.
    EXPECT_NE(text.find("\t\t<param string=\"a\"></param>\n\t\t<param string=\"2\"></param>\n"
                        "\t\t<param string=\"null\"></param>\n"),
              std::string::npos);
    std::size_t params = 0;
    for (auto at = text.find("<param"); at != std::string::npos; at = text.find("<param", at + 1)) ++params;
    EXPECT_EQ(params, 13u);
    EXPECT_NE(text.find("<param number=\"1.5\"></param>\n\t\t<param string=\"x\"></param>\n\t\t<param string=\"true\">"),
              std::string::npos);
    EXPECT_TRUE(trace.has("ME52: No sprite special geyser to write. File written anyway, but will need to be repaired."));
}

// ---- what the reader would refuse ----

// A sprite special at (0, 1, 0), in sector 0, with text parameters as the dialogs leave them.
void spriteSpecial(MapNode& m, const std::string& kind, const std::vector<std::string>& params) {
    m.setSectorAt(0, 1, 0, 0);
    auto sp = std::make_shared<MapSpecial>();
    sp->name = kind, sp->row = 0, sp->col = 1, sp->lvl = 0, sp->spriteSpecial = true;
    for (const auto& p : params) sp->parameters.emplace_back(p);
    m.mapSpecials.push_back(sp);
}

TEST_F(MapWriter, MapsTheReaderWouldRefuseAreNotWritten) {
    using Edit = std::function<void(MapNode&)>;
    struct Case {
        const char* what;
        Edit edit;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"view box larger than the map", [](MapNode& m) { m.viewboxWidth = 10; },
         "Cannot save: the view box 10 x 3 x 2 is outside the map 4 x 3 x 2."},
        {"view box of 0", [](MapNode& m) { m.viewboxDepth = 0; },
         "Cannot save: the view box 4 x 3 x 0 is outside the map 4 x 3 x 2."},
        {"sector id over 99", [](MapNode& m) { m.sectors[0]->id = 100; },
         "Cannot save: sector 100 has an id outside 0 to 99."},
        {"sector box outside the map", [](MapNode& m) { m.sectors[0]->width = 5; },
         "Cannot save: sector 0's box (0, 0, 0) 5 x 3 x 2 is outside the map 4 x 3 x 2; size the sector again."},
        {"sprite tile in no sector",
         [this](MapNode& m) {
             m.setSectorAt(1, 2, 0, -1);
             m.setPNTileAtGrid(1, 2, 0, f.tileset->getTileID(MapReaderFixture::VACTOR));
         },
         "Cannot save: the sprite tile \"t3\" at (1, 2, 0) is in no sector; add the cell to a sector or delete the "
         "tile."},
        {"object tile without an object type",
         [this](MapNode& m) { m.setPNTileAtGrid(0, 1, 0, f.tileset->getTileID(MapReaderFixture::OBJECT_BARE)); },
         "Cannot save: the sprite tile \"t10\" at (0, 1, 0) has no object type; delete the tile."},
        {"character tile without a kind",
         [this](MapNode& m) { m.setPNTileAtGrid(0, 1, 0, f.tileset->getTileID(MapReaderFixture::MOBILE_BARE)); },
         "Cannot save: the sprite tile \"t9\" at (0, 1, 0) has no character kind; delete the tile."},
        {"special in no sector",
         [](MapNode& m) {
             m.setSectorAt(0, 1, 1, 7);
             auto sp = std::make_shared<MapSpecial>();
             sp->name = "chest", sp->row = 0, sp->col = 1, sp->lvl = 1, sp->spriteSpecial = true;
             m.mapSpecials.push_back(sp);
         },
         "Cannot save: the special \"chest\" at (0, 1, 1) is in no sector; add the cell to a sector or remove the "
         "special."},
        {"tile special without a cell",
         [](MapNode& m) {
             m.setSectorAt(2, 3, 1, 0);
             auto sp = std::make_shared<MapSpecial>();
             sp->name = "chest", sp->row = 2, sp->col = 3, sp->lvl = 1, sp->tileSpecial = true;
             m.mapSpecials.push_back(sp);
         },
         "Cannot save: the special \"chest\" at (2, 3, 1) has no cell; paint a tile there or remove the special."},
        {"in-sector graph node of a removed cell",
         [](MapNode& m) {
             m.sectors[0]->inSectorGraph = std::make_shared<GenGraph>();
             m.sectors[0]->inSectorGraph->add(std::make_shared<GenNode>(2, 7));
         },
         "Cannot save: the in-sector graph of sector 0 has a node at row 2, place 7 where no cell is; rebuild the "
         "in-sector graph."},
        {"doorway over a cell no one can pass",
         [this](MapNode& m) {
             auto hall = std::make_shared<Sector>(1);
             m.addSector(hall);
             m.addVGraphNode(f.tile(11, Tile::TILE_TYPE_TILE, Tile::STRUCTURE_TYPE_PILLAR), 1, 2, 0);
             auto d = std::make_shared<Doorway>(m.sectors[0], hall);
             d->min_row = 1, d->max_row = 1, d->min_col = 1, d->max_col = 2, d->min_lvl = 0, d->max_lvl = 0;
             m.sectors[0]->doorways.push_back(d);
         },
         "Cannot save: the doorway from sector 0 to sector 1 takes in (1, 2, 0), a cell no one can pass; build the "
         "doorways again."},
        {"door state spelled with a capital",
         [](MapNode& m) { spriteSpecial(m, "door", {"D1", "0", "0", "1", "0.85", "0", "0", "a", "b", "Open"}); },
         "Cannot save: the special \"door\" at (0, 1, 0) has the state \"Open\"; set it to open or closed."},
        {"door without a state",
         [](MapNode& m) { spriteSpecial(m, "door", {"D1"}); },
         "Cannot save: the special \"door\" at (0, 1, 0) has the state \"null\"; set it to open or closed."},
        {"chest item that is no object",
         [](MapNode& m) { spriteSpecial(m, "chest", {"Chest,Gold"}); },
         "Cannot save: the special \"chest\" at (0, 1, 0) holds \"Gold\", which names no object; name its items "
         "again."},
        {"chest item after a comma and a blank",
         [](MapNode& m) { spriteSpecial(m, "chest", {"Chest, Chest"}); },
         "Cannot save: the special \"chest\" at (0, 1, 0) holds \" Chest\", which names no object; name its items "
         "again."},
        {"chest list ending in a comma",
         [](MapNode& m) { spriteSpecial(m, "chest", {"Chest,"}); },
         "Cannot save: the special \"chest\" at (0, 1, 0) holds \"\", which names no object; name its items again."},
        {"chest left as its dialog first shows it",
         [](MapNode& m) { spriteSpecial(m, "chest", {"Back,Take All,"}); },
         "Cannot save: the special \"chest\" at (0, 1, 0) holds no item yet (\"Back,Take All,\" is its dialog's "
         "first text); name the items it holds (A,B,C,...)."},
        {"chest emptied in its dialog, or cancelled fresh",
         [](MapNode& m) { spriteSpecial(m, "chest", {""}); },
         "Cannot save: the special \"chest\" at (0, 1, 0) holds no item; name the items it holds (A,B,C,...) or "
         "delete its sprite."},
        {"chest without a list",
         [](MapNode& m) { spriteSpecial(m, "chest", {}); },
         "Cannot save: the special \"chest\" at (0, 1, 0) holds no item; name the items it holds (A,B,C,...) or "
         "delete its sprite."},
        {"exit never pointed at a map",
         [](MapNode& m) {
             auto x = std::make_shared<MapExit>(0, 0, 0, 0, 0, 0);
             x->referenceName = "M.0";
             x->sector = m.sectors[0];
             m.mapExits.push_back(x);
         },
         "Cannot save: the exit \"M.0\" leads to no map; name the map it leads to."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        IsoErrors::reset();
        const auto m = open(MapReaderFixture::map(MapReaderFixture::sector(0, 0, 0, 4, 3, 2)));
        c.edit(*m);
        EXPECT_FALSE(ME::saveMapAs("Bad.xml"));
        EXPECT_EQ(IsoErrors::state().errorCodes, std::vector<std::string>{"ME57"});
        EXPECT_EQ(lastError(), "ME57: " + c.message);
        EXPECT_FALSE(Files::exists(dir.path / "assets/data/Bad.xml"));
    }
}

// What a new game starts with, and values only a later load can judge, are saved: the two door
// states, a chest of known items, a door named on a tile
// special (no sprite's object to move), an exit to a map that may be made next.
TEST_F(MapWriter, DoorsChestsAndExitsTheGameCanStartWithAreWritten) {
    const auto m = open(MapReaderFixture::map(MapReaderFixture::sector(0, 0, 0, 4, 3, 2)));
    spriteSpecial(*m, "door", {"D1", "0", "0", "1", "0.85", "0", "0", "a", "b", "open"});
    spriteSpecial(*m, "door", {"D2", "0", "0", "1", "0.85", "0", "0", "a", "b", "closed"});
    spriteSpecial(*m, "chest", {"Chest,Chest"});
    spriteSpecial(*m, "door", {"D3"});
    m->mapSpecials.back()->spriteSpecial = false;
    m->mapSpecials.back()->tileSpecial = true;
    m->addVGraphNode(f.tileset->getTileID(MapReaderFixture::FLOOR), 0, 1, 0);
    auto x = std::make_shared<MapExit>(0, 0, 0, 0, 0, 0);
    x->referenceName = "M.0", x->mapName = "Attic", x->targetName = "Stair";
    x->sector = m->sectors[0];
    m->mapExits.push_back(x);
    ASSERT_TRUE(ME::saveMapAs("Good.xml")) << lastError();
    EXPECT_TRUE(IsoErrors::state().errorCodes.empty()) << lastError();
}

// ---- file names and the file already there ----

TEST_F(MapWriter, BadNamesAndOtherFilesAreRefusedAndLeftAlone) {
    dir.write("assets/data/orvint.xml", "<library type=\"index\"><library>M.xml</library></library>");
    dir.write("assets/data/Other.xml", "<asset type=\"map\" name=\"Other\" width=\"1\" height=\"1\" depth=\"1\"/>");
    dir.write("assets/data/Junk.xml", "not xml");
    dir.write("assets/data/Lib.xml", "<library><asset type=\"map\" name=\"M\"/></library>");
    dir.write("assets/data/Lib2.xml", "<library><asset type=\"map\" name=\"M\"/><asset type=\"tileset\" name=\"T\"/></library>");
    open(MapReaderFixture::map(MapReaderFixture::sector(0, 0, 0, 4, 3, 2)));
    struct Case {
        std::string name, code, message;
    };
    for (const auto& c : std::vector<Case>{
             {"", "ME55", "saveMapAs: bad file name \"\"."},
             {"..", "ME55", "saveMapAs: bad file name \"..\"."},
             {"a/b.xml", "ME55", "saveMapAs: bad file name \"a/b.xml\"."},
             {"/abs/x.xml", "ME55", "saveMapAs: bad file name \"/abs/x.xml\"."},
             {"orvint.xml", "ME56", "\"orvint.xml\" holds no map \"M\"."},
             {"Other.xml", "ME56", "\"Other.xml\" holds no map \"M\"."},
             {"Junk.xml", "ME56", "\"Junk.xml\" holds no map \"M\"."},
             {"Lib2.xml", "ME56", "\"Lib2.xml\" holds no map \"M\"."},
         }) {
        SCOPED_TRACE(c.name);
        IsoErrors::reset();
        const auto before = Files::tryReadText(dir.path / "assets/data" / c.name);
        EXPECT_FALSE(ME::saveMapAs(c.name));
        EXPECT_EQ(lastError(), c.code + ": " + c.message);
        if (before) {
            EXPECT_EQ(Files::readText(dir.path / "assets/data" / c.name), *before);
        }
    }
    EXPECT_FALSE(Files::exists(dir.path / "assets/x.xml"));
    // The content build's form, a library of this map alone, is replaced.
    EXPECT_TRUE(ME::saveMapAs("Lib.xml"));
    EXPECT_EQ(fileText("Lib.xml").rfind("<asset type=\"map\" name=\"M\"", 0), 0u);
}

TEST_F(MapWriter, SavingTwiceReplacesTheFileAndWithoutAMapNothingIsWritten) {
    const auto m = open(MapReaderFixture::map(MapReaderFixture::sector(0, 0, 0, 4, 3, 2)));
    ASSERT_TRUE(ME::saveMapAs("Twice.xml"));
    m->description = "second";
    ASSERT_TRUE(ME::saveMapAs("Twice.xml"));
    EXPECT_NE(fileText("Twice.xml").find("description=\"second\""), std::string::npos);
    ME::closeMap(true);
    EXPECT_FALSE(ME::saveMapAs("None.xml"));
    EXPECT_FALSE(Files::exists(dir.path / "assets/data/None.xml"));
}

// ---- failing and interrupted writes ----

TEST_F(MapWriter, AWriteOverTheFileSizeLimitFailsAndKeepsTheOldFile) {
    const auto m = open(MapReaderFixture::map(MapReaderFixture::sector(0, 0, 0, 4, 3, 2)));
    ASSERT_TRUE(ME::saveMapAs("Big.xml"));
    const auto old = fileText("Big.xml");
    m->description = std::string(4096, 'x');
    // In a child: the limit is the process's.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit lower{1024, 1024};
        ::setrlimit(RLIMIT_FSIZE, &lower);
        IsoErrors::reset();
        const bool saved = ME::saveMapAs("Big.xml");
        const auto& codes = IsoErrors::state().errorCodes;
        const bool reported = codes == std::vector<std::string>{"ME58"} &&
                              lastError() == "ME58: Could not write \"assets/data/Big.xml\": File too large.";
        ::_exit(!saved && reported ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(fileText("Big.xml"), old);
}

TEST_F(MapWriter, AKilledSaveLeavesTheOldOrTheNewFile) {
    const auto m = open(MapReaderFixture::map(MapReaderFixture::sector(0, 0, 0, 4, 3, 2)));
    m->description = "old";
    ASSERT_TRUE(ME::saveMapAs("Kill.xml"));
    const auto old = fileText("Kill.xml");
    m->description = std::string(200000, 'n');
    const auto fresh = ME::mapFileText(*m);
    ASSERT_TRUE(testsupport::killMidWrite(2, [](int) {
        if (!ME::saveMapAs("Kill.xml")) throw std::runtime_error("save failed");
    }));
    const auto now = fileText("Kill.xml");
    EXPECT_TRUE(now == old || now == fresh);
}

}  // namespace

namespace {

// A map made in the editor through its stages: too many cells are refused before the grid is
// built; a made map saves after the view starts (which gives it a view box inside the map) and
// reads back with what was made.
// The graph as the file had it joins nothing; the doorways found in the editor since then must
// be in the written graph, or the map the editor saved stops at its next load (SE09).
TEST_F(MapWriter, DoorwaysFoundSinceTheGraphWasBuiltAreJoinedInTheWrittenGraph) {
    const auto m = open(MapReaderFixture::map(
        MapReaderFixture::sector(0, 0, 0, 2, 3) + MapReaderFixture::sector(1, 0, 2, 2, 3) +
            "<sectormap3D>0,0,1,1,0,0,1,1,0,0,1,1</sectormap3D>"
            "<floorplan tileset=\"TS\" level=\"0\" sector=\"map\">1,1,1,1,1,1,1,1,1,1,1,1</floorplan>"
            "<sectorgraph><node sec=\"0\"/><node sec=\"1\"/></sectorgraph>",
        R"(width="4" height="3" depth="1" tilesize="16" tiledepth="32")"));
    ASSERT_TRUE(m);
    f.expectNoErrors();
    ME::findDoorways();
    ASSERT_EQ(m->sectors[0]->doorways.size(), 1u);
    ASSERT_TRUE(ME::saveMapAs("Joined.xml")) << lastError();
    EXPECT_NE(fileText("Joined.xml").find("\t\t<cons from=\"0\" to=\"1\" cost=\"0\"></cons>\n"), std::string::npos)
        << fileText("Joined.xml");
    const auto again = reload("Joined.xml");
    ASSERT_TRUE(again) << lastError();
    for (const auto& s : again->sectors) {
        s->linkDoorways();
        for (const auto& d : s->doorways) EXPECT_TRUE(d->sgConnection) << "sector " << s->id;
    }
    f.expectNoErrors();
}

// A passage is walked both ways: each side's sector holds a doorway to the other, found from the
// cells it has, not from a box the editor has not sized yet (a new sector's is one cell at the
// corner) or that cells have been given past since.
TEST_F(MapWriter, DoorwaysAreFoundFromBothSidesWhateverTheSectorsBoxes) {
    using Doors = std::vector<std::pair<int, std::vector<int>>>;  // sector, the sectors its doorways lead to
    struct Case {
        const char* how;
        bool newSector;  // carved from the hall as a new sector, else cells given to the side room
        Doors doors;
        const char* file;  // one each: a data file is read once
    };
    const Case cases[] = {
        {"new sector from a box, not sized", true, {{0, {2}}, {1, {2}}, {2, {0, 1}}}, "Both1.xml"},
        {"cells given past the side room's box", false, {{0, {1}}, {1, {0}}}, "Both2.xml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        const auto m = open(MapReaderFixture::map(
            MapReaderFixture::sector(0, 0, 0, 4, 3) + MapReaderFixture::sector(1, 0, 3, 1, 3) +
                "<sectormap3D>0,0,0,1,0,0,0,1,0,0,0,1</sectormap3D>"
                "<floorplan tileset=\"TS\" level=\"0\" sector=\"map\">1,1,1,1,1,1,1,1,1,1,1,1</floorplan>",
            R"(width="4" height="3" depth="1" tilesize="16" tiledepth="32")"));
        ASSERT_TRUE(m);
        auto& s = ME::state();
        s.start_r = 0, s.start_c = 1, s.start_l = 0, s.cursor_r = 2, s.cursor_c = 2, s.cursor_l = 0;
        s.doHighlight = true;
        if (c.newSector) {
            ME::addSector("Nook", "Nook");  // columns 1 and 2, between the hall and the side room
        } else {
            s.start_c = 2;
            s.selected_sector = m->getSector(1);
            s.currentSectorID = 1;
            ME::addTileSector();  // column 2 joins column 3
        }
        s.doHighlight = false;
        ME::findDoorways();
        const auto doorsOf = [](const MapNode& map) {
            Doors out;
            for (const auto& sector : map.sectors) {
                std::vector<int> to;
                for (const auto& d : sector->doorways) to.push_back(d->to.lock() ? d->to.lock()->id : -1);
                out.emplace_back(sector->id, to);
            }
            return out;
        };
        EXPECT_EQ(doorsOf(*m), c.doors);
        ASSERT_TRUE(ME::buildSectorGraph());
        ASSERT_TRUE(ME::saveMapAs(c.file)) << lastError();
        const auto again = reload(c.file);
        ASSERT_TRUE(again) << lastError();
        EXPECT_EQ(doorsOf(*again), c.doors);
        ME::closeMap(true);
    }
}

TEST_F(MapWriter, AnEditorMadeMapSavesAndReadsBack) {
    ME::closeMap(true);
    ASSERT_TRUE(ME::setNewMap("Probe"));
    ASSERT_TRUE(ME::setName("Probe"));
    IsoErrors::reset();
    EXPECT_FALSE(ME::setMapDimensions(128, 128, 65));
    EXPECT_EQ(lastError(), "ME59: Map too large: 1064960 cells.");
    EXPECT_FALSE(ME::state().currentMap->initialized);
    ASSERT_TRUE(ME::setMapDimensions(5, 5, 1));
    ASSERT_TRUE(ME::setMapTileDimensions(16, 32));
    ME::initVariables();
    const auto m = ME::state().currentMap;
    EXPECT_EQ((std::array<int, 3>{m->viewboxWidth, m->viewboxHeight, m->viewboxDepth}), (std::array<int, 3>{5, 5, 1}));
    ME::addSector("Hall", "The Hall");
    ME::state().selected_sector = m->sectors[0];
    ME::state().currentSectorID = 0;
    ME::state().cursor_r = 2;
    ME::addTileSector();
    ME::state().currentTile = f.tileset->getTileID(MapReaderFixture::VTILE);
    ME::setOneTile();
    ASSERT_TRUE(ME::autoSizeSector());
    ASSERT_TRUE(ME::saveMapAs("Probe.xml")) << lastError();
    EXPECT_NE(fileText("Probe.xml").find("<light maxradius=\"512\"></light>"), std::string::npos);
    const auto again = reload("Probe.xml");
    ASSERT_TRUE(again) << lastError();
    EXPECT_EQ(summary(*again), summary(*m));
}

// The game looks for a sector's exits among its own and lights and places by their sector: what
// stood in a cell given to another sector has to go with the cell, or the cellar's exit lying in
// the store is never taken, also when the cell was taken out of the cellar first. An exit with a
// cell still in its old sector stays there.
TEST_F(MapWriter, WhatStandsInACellGivenToAnotherSectorGoesWithItIntoTheFile) {
    const char* xml = R"(<asset type="map" name="Cellar" width="4" height="3" depth="1" tilesize="16" tiledepth="32">
<viewbox width="4" height="3" depth="1"/>
<sector id="0" cameraX="0" cameraY="0" cameraZ="0" row="0" col="0" level="0" width="4" height="3" depth="1" refname="Cellar" displayname="Cellar" baseambient="0.2" multambient="0"/>
<sector id="1" cameraX="3" cameraY="0" cameraZ="0" row="0" col="3" level="0" width="1" height="3" depth="1" refname="Store" displayname="Store" baseambient="0.2" multambient="0"/>
<sectormap3D>0,0,0,1,0,0,0,1,0,0,0,1</sectormap3D>
<floorplan tileset="TS" level="0" sector="map">1,1,1,1,1,1,1,1,1,1,1,1</floorplan>
<place asset="Crate" row="1" col="2" level="0" sector="0"/>
<vlight row="1.5" col="2.5" level="0" radius="200" fullradius="50" power="1" sectorambient="0.1" sector="0"/>
<vlight row="0.5" col="0.5" level="0" radius="200" fullradius="50" power="1" sectorambient="0.1" sector="0"/>
<mapexit referencename="toVault" mapname="Vault" targetname="fromCellar" sector="0" minrow="1" mincol="2" minlvl="0" maxrow="1" maxcol="2" maxlvl="0"/>
<mapexit referencename="Wide" mapname="Vault" targetname="fromCellar" sector="0" minrow="2" mincol="1" minlvl="0" maxrow="2" maxcol="2" maxlvl="0"/>
</asset>)";
    struct Case {
        const char* how;
        bool newSector;  // carved as a new sector from a box, else given to the store
        int to;
        const char* file;  // one each: a data file is read once
        bool clearedFirst = false;  // taken out of every sector before it is given
    };
    for (const Case& c : {Case{"cell given to the store", false, 1, "Cellar1.xml"},
                          Case{"new sector from a box", true, 2, "Cellar2.xml"},
                          Case{"taken out, then given to the store", false, 1, "Cellar3.xml", true},
                          Case{"taken out, then a new sector from a box", true, 2, "Cellar4.xml", true}}) {
        SCOPED_TRACE(c.how);
        const auto m = open(xml);
        ASSERT_TRUE(m);
        auto& s = ME::state();
        s.start_r = s.cursor_r = 1, s.start_c = s.cursor_c = 2, s.start_l = s.cursor_l = 0;
        if (c.clearedFirst) {
            s.selected_sector = m->getSector(0);
            s.currentSectorID = 0;
            ME::deleteTileSector();
            ASSERT_EQ(m->sectorAt(1, 2, 0), -1);
        }
        if (c.newSector) {
            s.doHighlight = true;
            ME::addSector("Nook", "Nook");
            s.doHighlight = false;
        } else {
            s.selected_sector = m->getSector(1);
            s.currentSectorID = 1;
            ME::addTileSector();
        }
        s.cursor_r = 2;  // half of the wide exit moves: it keeps the cellar
        ME::addTileSector();
        ASSERT_EQ(m->sectorAt(1, 2, 0), c.to);
        ASSERT_TRUE(ME::autoSizeSector());
        ASSERT_TRUE(ME::saveMapAs(c.file)) << lastError();
        const auto again = reload(c.file);
        ASSERT_TRUE(again) << lastError();
        ASSERT_TRUE(again->getSector(c.to));

        const auto exitsOf = [&](int id) {
            std::vector<std::string> names;
            for (const auto& e : again->getSector(id)->mapExits) names.push_back(e->referenceName);
            return names;
        };
        EXPECT_EQ(exitsOf(c.to), std::vector<std::string>{"toVault"});
        EXPECT_EQ(exitsOf(0), std::vector<std::string>{"Wide"});
        std::vector<int> lightSectors;
        for (const auto& l : again->myLights) lightSectors.push_back(l->sector.lock() ? l->sector.lock()->id : -1);
        EXPECT_EQ(lightSectors, (std::vector<int>{c.to, 0}));
        ASSERT_EQ(again->placements.size(), 1u);
        EXPECT_EQ(again->placements[0]->sectors, std::vector<std::int32_t>{c.to});
        ME::closeMap(true);
    }
}

// The in-sector graphs are the walkers' only way about a sector in the game, which reads them from
// the file: built on a map made in the editor, they hold its painted cells, a cell moved to
// another sector since is in that sector's graph alone, and the file gives them back.
TEST_F(MapWriter, InSectorGraphsOfAnEditorMadeMapHoldItsCellsAndReadBack) {
    const auto m = newHallMap("Annex", 1);
    ASSERT_TRUE(m);
    auto& s = ME::state();
    ASSERT_EQ(m->nodeAtGrid(1, 2, 0) ? 1 : 0, 1);
    ME::addSector("Side", "The Side");
    s.selected_sector = m->getSector(1);
    s.currentSectorID = 1;
    s.cursor_r = 1, s.cursor_c = 2, s.cursor_l = 0;
    ME::addTileSector();
    ASSERT_TRUE(ME::buildInSectorGraph());
    const auto cells = [](const Sector& sector) {
        std::vector<std::pair<int, int>> out;
        if (sector.inSectorGraph)
            for (const auto& n : sector.inSectorGraph->nodes) out.emplace_back(n->r, n->c);
        return out;
    };
    const std::vector<std::pair<int, int>> hall{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}};
    EXPECT_EQ(cells(*m->getSector(0)), hall);
    EXPECT_EQ(cells(*m->getSector(1)), (std::vector<std::pair<int, int>>{{1, 2}}));
    const auto a = m->nodeAtGrid(0, 0, 0), b = m->nodeAtGrid(0, 1, 0);
    ASSERT_TRUE(a->inSectorGraphNode && b->inSectorGraphNode);
    EXPECT_TRUE(a->inSectorGraphNode->isConnectedTo(b->inSectorGraphNode));
    EXPECT_FALSE(m->nodeAtGrid(1, 1, 0)->inSectorGraphNode->isConnectedTo(m->nodeAtGrid(1, 2, 0)->inSectorGraphNode))
        << "no step into another sector";
    ASSERT_TRUE(ME::saveMapAs("Annex.xml")) << lastError();
    const auto again = reload("Annex.xml");
    ASSERT_TRUE(again) << lastError();
    EXPECT_EQ(cells(*again->getSector(0)), hall);
    EXPECT_EQ(cells(*again->getSector(1)), (std::vector<std::pair<int, int>>{{1, 2}}));
}

// Cells painted after the in-sector graphs were built would be missing from the graphs the game's
// walkers read from the file: the save builds them again and says so. A map whose graphs were never
// built gets none.
TEST_F(MapWriter, TheSaveBuildsInSectorGraphsAgainForCellsChangedSince) {
    for (const bool built : {true, false}) {
        SCOPED_TRACE(built ? "graphs built before the painting" : "no graphs built");
        const std::string name = built ? "Wing" : "Porch";
        const auto m = newHallMap(name, 0);
        ASSERT_TRUE(m);
        auto& s = ME::state();
        if (built) {
            ASSERT_TRUE(ME::buildInSectorGraph());
        }
        box(1, 0, 1, 2);
        ME::setOneTile();  // the second row, after the graphs
        s.doHighlight = false;
        ASSERT_TRUE(ME::saveMapAs(name + ".xml")) << lastError();
        EXPECT_EQ(ME::lastAlert() == "In-Sector AI Map built again for the changed cells.", built);
        const auto again = reload(name + ".xml");
        ASSERT_TRUE(again) << lastError();
        const auto hall = again->getSector(0);
        if (!built) {
            EXPECT_FALSE(hall->inSectorGraph);
            continue;
        }
        ASSERT_TRUE(hall->inSectorGraph);
        EXPECT_EQ(hall->inSectorGraph->nodes.size(), 6u);
        const auto a = again->nodeAtGrid(0, 0, 0), b = again->nodeAtGrid(1, 0, 0);
        ASSERT_TRUE(a && b && a->inSectorGraphNode && b->inSectorGraphNode);
        EXPECT_TRUE(a->inSectorGraphNode->isConnectedTo(b->inSectorGraphNode));
    }
}

// The recovery copy of work whose cells changed after the in-sector graphs were built: graphs as
// they were named a deleted cell, which the reader refuses (RHCW), so the kept work could not be
// opened again. The copy gets them built again as a save does; the Save after reads back too.
TEST_F(MapWriter, ARecoveryCopyOfCellsChangedSinceTheGraphsReadsBack) {
    for (const bool recovery : {true, false}) {
        SCOPED_TRACE(recovery ? "recovery copy" : "save");
        const std::string name = recovery ? "Gallery" : "Loggia";
        const auto m = newHallMap(name, 1);
        ASSERT_TRUE(m);
        auto& s = ME::state();
        ASSERT_TRUE(ME::buildInSectorGraph());
        s.doHighlight = false;
        s.cursor_r = 1, s.cursor_c = 0, s.cursor_l = 0;
        ASSERT_TRUE(ME::mapDeleteTile());
        ASSERT_FALSE(m->nodeAtGrid(1, 0, 0));
        std::string file = name + ".xml";
        if (recovery) {
            file = ME::saveRecoveryCopy();
            ASSERT_EQ(file, name + ".recovery.xml");
        } else {
            ASSERT_TRUE(ME::saveMapAs(file)) << lastError();
        }
        IsoErrors::state().errorStrings.clear();
        const auto again = reload(file);
        ASSERT_TRUE(again) << lastError();
        EXPECT_EQ(lastError(), "");
        const auto hall = again->getSector(0);
        ASSERT_TRUE(hall && hall->inSectorGraph);
        EXPECT_EQ(hall->inSectorGraph->nodes.size(), 5u) << "the deleted cell is no node";
    }
}

}  // namespace

namespace {

// On an engine error the editor keeps the unsaved work beside the maps, whatever the reader would
// say of it, under a name that cannot leave the data folder.
TEST_F(MapWriter, UnsavedWorkIsKeptInARecoveryFileAndTheMapClosed) {
    const auto m = open(MapReaderFixture::map(""));
    m->name = "../Hall \"A\"";
    m->viewboxWidth = 0;  // a map the reader would refuse is kept all the same
    testsupport::TraceRecorder trace;
    EXPECT_EQ(ME::saveRecoveryCopy(), ".._Hall__A_.recovery.xml");
    EXPECT_TRUE(trace.has("Unsaved work kept in \"assets/data/.._Hall__A_.recovery.xml\"."));
    EXPECT_EQ(fileText(".._Hall__A_.recovery.xml"), ME::mapFileText(*m));
    EXPECT_EQ(ME::state().currentMap, nullptr);
    EXPECT_EQ(ME::saveRecoveryCopy(), "");
}

}  // namespace
