// The isometric asset family: the map test game compiles to the index, libraries and maps the
// engine's loader reads; every check refuses its fault with "file:line: key: message"; a dump of
// the compiled files gives sources that build to the same bytes, and a map file that is not what
// its source compiles to is a damaged game.
#include "Build.h"
#include "ContentFixture.h"
#include "Dump.h"
#include "Fields.h"
#include "../support/TreePaths.h"

#include <pugixml.hpp>

#include <algorithm>
#include <sstream>

#include <gtest/gtest.h>

using namespace contenttest;

namespace {

// The test game's sources. Tests that change them work on a copy, as this folder is shared by the
// whole file.
std::string mapsGame() { return std::string(ORVINT_TEST_DATA_DIR) + "/content/maps"; }

// The loader drops every line break and tab before it parses a file; so do these tests.
std::string asLoaded(std::string text) {
    // remove_if shifts the kept characters to the front and erase cuts off the rest. Nothing is
    // put in place of a dropped character, so two attributes parted by a line break alone would
    // run together and fail to parse.
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r' || c == '\t'; }), text.end());
    return text;
}

// A built XML file, parsed after the same stripping the loader does. The document owns the tree
// and root is a mere handle into it, so nodes taken from it must not outlive this object.
struct Loaded {
    pugi::xml_document doc;
    pugi::xml_node root;
    explicit Loaded(const fs::path& file) {
        std::string text = asLoaded(readFile(file));
        // A constructor cannot use the ASSERT macros, which return from the function, so a failed
        // parse is recorded and the test goes on. Lookups on an empty node give empty values, so
        // the checks that follow fail without crashing. The parser keeps its own copy of the text,
        // and the local string may go.
        EXPECT_TRUE(doc.load_string(text.c_str())) << file;
        root = doc.document_element();
    }
};

// Counts direct children with the given name; deeper ones are left out, and an empty node gives 0.
// That is why the sector graph's nodes are counted on the graph and not on the map.
size_t count(pugi::xml_node n, const char* element) {
    size_t k = 0;
    for (pugi::xml_node c : n.children(element)) k += c ? 1 : 0;
    return k;
}

// Builds the test game one time for the whole suite and lets its tests read the result. They share
// the folder, so a test that changes a built file does not belong here; the tampering tests
// further down make their own build.
class IsoGame : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Held by pointer so that it is made when the suite starts and released when it ends, and
        // not during the program's static start and shutdown.
        dir_ = new Scratch;
        gamedata::build(mapsGame(), (*dir_ / "game").string());
    }
    static void TearDownTestSuite() {
        delete dir_;
        // Cleared so that no stale pointer is left and the suite can be set up again.
        dir_ = nullptr;
    }
    // Path of a built file given relative to assets/data. It follows dir_, so it may be used just
    // while the suite is set up.
    static fs::path data(const std::string& p) { return *dir_ / "game" / "assets" / "data" / p; }
    static Scratch* dir_;
};

Scratch* IsoGame::dir_ = nullptr;

}  // namespace

// The order is part of the contract, not a matter of taste: a library can name only what was read
// before it. Tiles name actors, so actors come first; the game names maps, so it comes last.
TEST_F(IsoGame, TheIndexListsTheLibrariesInLoadOrder) {
    Loaded index(data("orvint.xml"));
    EXPECT_STREQ(index.root.name(), "index");
    EXPECT_STREQ(index.root.attribute("type").value(), "orvint");
    std::vector<std::string> libs;
    for (pugi::xml_node l : index.root.children("library")) libs.push_back(l.child_value());
    EXPECT_EQ(libs, (std::vector<std::string>{"planes.xml", "sounds.xml", "actors.xml", "tiles.xml", "maps/MapA.xml",
                                              "maps/MapB.xml", "maps/Sprawl.xml", "game.xml"}));
    // The index gives paths relative to its own folder, so they are looked up in the same place.
    for (auto& l : libs) EXPECT_TRUE(fs::is_regular_file(data(l))) << l;
}

// Takes samples from planes, tiles and actors: attributes copied from the source, lists and nested
// tables turned into the form the loader reads, and the images and sounds the build makes next to
// them.
TEST_F(IsoGame, LibrariesHoldTheAssetsWithTheirChildrenAndTheMadeFiles) {
    Loaded planes(data("planes.xml"));
    // The lookup goes by name, so the test does not depend on where the plane stands in the
    // library.
    pugi::xml_node floor = planes.root.find_child_by_attribute("asset", "name", "FloorXY");
    EXPECT_STREQ(floor.attribute("type").value(), "tileplane");
    EXPECT_STREQ(floor.attribute("lightmodel").value(), "17");
    EXPECT_STREQ(floor.attribute("diffuse").value(), "iso/floor-d.png");
    pugi::xml_node image = planes.root.find_child_by_attribute("asset", "type", "image");
    // The image's name is the element's whole text, with nothing around it once loaded.
    EXPECT_STREQ(image.child_value(), "iso/floor-d.png");
    // A PNG file starts with one byte that is not text, followed by the letters PNG, so the check
    // skips the first byte.
    for (const char* png : {"iso/floor-d.png", "iso/winyz-k.png", "iso/icon-door.png", "iso/statue.png"})
        EXPECT_EQ(readFile(data(png)).substr(1, 3), "PNG") << png;
    // An Ogg stream opens with these four letters at byte 0.
    for (const char* ogg : {"sfx/door-open.ogg", "sfx/door-close.ogg"}) EXPECT_EQ(readFile(data(ogg)).substr(0, 4), "OggS") << ogg;

    Loaded tiles(data("tiles.xml"));
    pugi::xml_node set = tiles.root.child("asset");
    EXPECT_STREQ(set.attribute("name").value(), "ProbeTiles");
    pugi::xml_node lamp = set.find_child_by_attribute("tile", "id", "20");
    EXPECT_STREQ(lamp.attribute("type").value(), "actor");
    EXPECT_TRUE(lamp.child("light")) << "the tile's light is a child element";
    // An absent attribute counts as false. This makes sure that the light is not written twice,
    // once as a child and once as an attribute.
    EXPECT_FALSE(lamp.attribute("light"));
    // Collects the structure types in use. The loop below asks that the listed ones are present;
    // further types do not fail the test.
    std::set<std::string> kinds;
    for (pugi::xml_node t : set.children("tile")) kinds.insert(t.attribute("structuretype").value());
    for (const char* k : {"floor", "air", "pillar", "invisiblepillar", "partialpillar", "halfpillar", "pillar1q", "pillar2q",
                          "pillar3q", "stairs", "windowxz", "windowyz", "doorxz", "dooryz", "statue"})
        EXPECT_TRUE(kinds.count(k)) << k;

    Loaded actors(data("actors.xml"));
    pugi::xml_node npc = actors.root.find_child_by_attribute("asset", "type", "npc");
    // The source gives the states as an array of strings, and the compiled file joins them with
    // commas and no spaces.
    EXPECT_STREQ(npc.attribute("states").value(), "walk,attack");
    EXPECT_STREQ(npc.child("sound").attribute("track").value(), "door-open");
    pugi::xml_node hero = actors.root.find_child_by_attribute("asset", "name", "Hero");
    EXPECT_STREQ(hero.child("text").child_value(), "hero");
}

// Follows the map from its source notation to the flat form: pictures become comma lists, legend
// entries become tiles and objects, and specials become ordered parameters.
TEST_F(IsoGame, MapAIsTwoSectorsJoinedByADoorwayWithItsDevices) {
    Loaded a(data("maps/MapA.xml"));
    pugi::xml_node map = a.root.child("asset");
    EXPECT_STREQ(map.attribute("type").value(), "map");
    EXPECT_STREQ(map.attribute("tilesize").value(), "16");
    EXPECT_STREQ(map.attribute("tiledepth").value(), "32");
    std::vector<std::string> ambients;
    // Values are compared as text, so the way numbers are written is checked too: 0.5 and not
    // 0.50. The order is that of the sectors.
    for (pugi::xml_node s : map.children("sector")) ambients.push_back(s.attribute("baseambient").value());
    EXPECT_EQ(ambients, (std::vector<std::string>{"0.5", "0.2"}));
    EXPECT_EQ(count(map, "sectormap"), 2u);
    EXPECT_EQ(count(map, "floorplan"), 2u);
    // Row 5 of level 0: the doorway's floor (the door object stands on it) in the dividing wall,
    // floors east of it.
    std::vector<std::string> entries;
    // This takes the first floorplan, which is level 0. The entries run row by row, so cell (r, c)
    // of the 12 x 12 map is entry r * 12 + c, and 144 of them make a level.
    std::stringstream list(map.child("floorplan").child_value());
    for (std::string e; std::getline(list, e, ',');) entries.push_back(e);
    ASSERT_EQ(entries.size(), 144u);
    // Entry 65, the cell of the door. The legend gives it floor tile 0 and puts object 23 on it;
    // the object shows up among the pt elements below and not in the floorplan.
    EXPECT_EQ(entries[5 * 12 + 5], "0");
    EXPECT_EQ(entries[5 * 12 + 4], "0");
    EXPECT_EQ(entries[5 * 12 + 7], "0");
    EXPECT_EQ(entries[5 * 12 + 6], "0");
    // One doorway element for each direction between the two sectors, unlike the graph below,
    // which states the link once.
    EXPECT_EQ(count(map, "doorway"), 2u);
    pugi::xml_node graph = map.child("sectorgraph");
    EXPECT_EQ(count(graph, "node"), 2u);
    EXPECT_EQ(count(graph, "cons"), 1u) << "one connection per joined pair; the loader makes both ways";
    pugi::xml_node door = map.find_child_by_attribute("special", "name", "door");
    EXPECT_STREQ(door.attribute("spritespecial").value(), "true");
    std::vector<std::string> params;
    // A parameter carries its value in one of three attributes according to its type. The choice
    // tests whether the attribute is there, not its value, so an integer 0 is still picked up as
    // 0.
    for (pugi::xml_node p : door.children("param"))
        params.push_back(p.attribute("integer") ? p.attribute("integer").value()
                         : p.attribute("number") ? p.attribute("number").value() : p.attribute("string").value());
    // Parameters are read by position, so their order and number matter as much as their values.
    EXPECT_EQ(params, (std::vector<std::string>{"door1", "0", "0", "1", "0.85", "0", "0.85", "door-open", "door-close", "closed"}));
    // The door, the switch and the chest are objects on their cells; the crate an actor placement.
    std::vector<std::string> pts;
    for (pugi::xml_node p : map.children("pt"))
        pts.push_back(std::string(p.attribute("tid").value()) + "@" + p.attribute("r").value() + "," + p.attribute("c").value());
    // Written as tile id, then row and column. The objects come in the order of the grid, row
    // after row and left to right: (8, 2) stands before (8, 8).
    EXPECT_EQ(pts, (std::vector<std::string>{"25@3,9", "23@5,5", "24@8,2", "21@8,8"}));
    EXPECT_STREQ(map.child("mapexit").attribute("mapname").value(), "MapB");
    EXPECT_EQ(count(map, "vlight"), 2u);
    // The reach is written in cells and read in grid pixels: 6 cells of 16.
    EXPECT_STREQ(map.child("light").attribute("maxradius").value(), "96");
    // The map's text has to be its last child, after the objects, exits and lights checked above.
    pugi::xml_node text = map.last_child();
    EXPECT_STREQ(text.name(), "text");
    EXPECT_STREQ(text.attribute("behavior").value(), "Map Probe");
    EXPECT_STREQ(text.child_value(), "Welcome to MapA");
}

// The source gives a few numbers and the build derives the rest, so the test checks the counts
// that follow from them and the rules each placement has to obey.
TEST_F(IsoGame, SprawlIsAGeneratedGridOfRooms) {
    Loaded s(data("maps/Sprawl.xml"));
    pugi::xml_node map = s.root.child("asset");
    EXPECT_STREQ(map.attribute("width").value(), "64");
    EXPECT_STREQ(map.attribute("depth").value(), "4");
    // Four by four rooms, one sector each. On a map 64 cells wide a room covers 64 / 4 = 16
    // columns.
    EXPECT_EQ(count(map, "sector"), 16u);
    EXPECT_EQ(count(map, "place"), 300u);
    // 24 walls between neighbours, a doorway each way through every one.
    EXPECT_EQ(count(map, "doorway"), 48u);
    // The grid has 4 * 3 walls between rooms side by side and 3 * 4 between rooms above one
    // another, which makes 24, and a link is stated once for both ways.
    EXPECT_EQ(count(map.child("sectorgraph"), "cons"), 24u);
    // Every placement stands on a floor of its own sector.
    std::vector<std::string> level0;
    std::stringstream list(map.child("floorplan").child_value());
    for (std::string e; std::getline(list, e, ',');) level0.push_back(e);
    std::set<std::pair<int, int>> cells;
    for (pugi::xml_node p : map.children("place")) {
        int r = p.attribute("row").as_int(), c = p.attribute("col").as_int();
        // Same row by row layout as in MapA, with 64 columns. Entry 0 is the floor tile, so a wall
        // or a gap under a placement fails here.
        EXPECT_EQ(level0[static_cast<size_t>(r * 64 + c)], "0") << r << "," << c;
        // Sectors are numbered row by row over the rooms. Cell (20, 37) lies in room row 1 and
        // room column 2, so its sector is 1 * 4 + 2 = 6.
        EXPECT_EQ(p.attribute("sector").as_int(), (r / 16) * 4 + c / 16);
        // The set refuses a pair it already holds and says so in the second value, which makes
        // this the check that no two placements share a cell.
        EXPECT_TRUE(cells.insert({r, c}).second) << "two placements on " << r << "," << c;
    }
}

namespace {

// One fault: a single replacement in one source file, or text added at its end when find is empty.
// The error may name another line than the edit, for example the start of a table that lacks a
// key.
struct BadIso {
    const char* name;
    const char* file;         // the test game's file that is changed
    const char* find;         // text replaced ("" appends `replace`)
    const char* replace;
    const char* message;      // a prefix of the expected "file:line: key: message"
};

// The line numbers belong to the test game's files, so adding or removing lines there means
// updating the rows for that file. Appended cases count from its end. Some numbers follow from the
// map: 5 rooms do not divide 64 columns; a sealed room starting at column 12 and 6 wide reaches
// column 17, past the room's last column 15; a 12-cell view box starting at camera row or column 1
// leaves out cell 0.
const BadIso kBad[] = {
    {"TrackWithoutFilename", "iso/sounds.toml", "filename = \"sfx/door-open\"\n", "",
     "iso/sounds.toml:6: asset[0].track[0].filename: missing; the loader needs \"filename\""},
    {"CoeffOfFiveNumbers", "iso/sounds.toml", "coeff = [1, -0.5, 0, 0, 0, 0]", "coeff = [1, -0.5, 0, 0, 0]",
     "iso/sounds.toml:8: asset[0].track[0].coeff: six numbers: a, b, c, d, e, f"},
    {"CoeffOfSevenNumbers", "iso/sounds.toml", "coeff = [1, -0.5, 0, 0, 0, 0]", "coeff = [1, -0.5, 0, 0, 0, 0, 0]",
     "iso/sounds.toml:8: asset[0].track[0].coeff: six numbers: a, b, c, d, e, f"},
    {"CoeffEntryThatIsNoNumber", "iso/sounds.toml", "coeff = [1, -0.5, 0, 0, 0, 0]", "coeff = [1, \"loud\", 0, 0, 0, 0]",
     "iso/sounds.toml:8: asset[0].track[0].coeff[1]: expected a number"},
    {"TileDepthNotAMultipleOfTheSize", "iso/maps/MapA.toml", "tile = [16, 32]", "tile = [32, 16]",
     "iso/maps/MapA.toml:9: tile: the tile depth 16 is no whole multiple of the tile size 32"},
    {"LightModelOutsideTheFour", "iso/planes.toml", "lightmodel = 17", "lightmodel = 12",
     "iso/planes.toml:356: asset[31].lightmodel: tileplane \"FloorXY\": light model 12 is none of 0, 11, 17, 32"},
    {"PlaneImageTheBuildDoesNotMake", "iso/planes.toml", "diffuse = \"iso/floor-d.png\"", "diffuse = \"iso/floor.png\"",
     "iso/planes.toml:357: asset[31].diffuse: \"iso/floor.png\" names no image the build makes before it"},
    {"PrefixedPlaneImagesMissing", "iso/planes.toml", "lightmodel = 0\nimage = \"iso/statue.png\"",
     "lightmodel = 32\nprefix = \"iso/water\"",
     "iso/planes.toml:412: asset[37].prefix: sprite plane \"StatuePlane\": image \"iso/water0.png\" is no image the build makes"},
    {"PlaneKeyItsModelDoesNotRead", "iso/planes.toml", "image = \"iso/statue.png\"",
     "image = \"iso/statue.png\"\ndark = \"iso/floor-k.png\"",
     "iso/planes.toml:413: asset[37].dark: sprite plane \"StatuePlane\": light model 0 reads no \"dark\""},
    {"ReferenceToNoEarlierNormal", "iso/planes.toml", "face = \"Up\"", "face = \"Down\"",
     "iso/planes.toml:355: asset[31].face: \"Down\" names no normal read before it"},
    {"LibraryBeforeWhatItNames", "iso/index.toml", "\"actors\", \"tiles\"", "\"tiles\", \"actors\"",
     "iso/tiles.toml:151: asset[0].tile[15].asset: \"Lamp\" names no meta actor read before it"},
    {"UnknownKey", "iso/actors.toml", "name = \"HeroV\"", "name = \"HeroV\"\ncolour = 3",
     "iso/actors.toml:6: asset[0].colour: unknown key"},
    {"UnknownAssetType", "iso/actors.toml", "type = \"vactor\"\nname = \"HeroV\"", "type = \"vactorr\"\nname = \"HeroV\"",
     "iso/actors.toml:4: asset[0].type: \"vactorr\" is no asset type of a library"},
    {"MapAssetInALibrary", "iso/actors.toml", "type = \"vactor\"\nname = \"HeroV\"", "type = \"map\"\nname = \"HeroV\"",
     "iso/actors.toml:4: asset[0].type: \"map\" is no asset type of a library"},
    {"MidOnATileThatIsNoMobile", "iso/tiles.toml", "name = \"floor\"", "name = \"floor\"\nmid = \"Guard\"",
     "iso/tiles.toml:14: asset[0].tile[0].mid: only a mobile tile names an NPC kind"},
    {"UnknownNpcState", "iso/actors.toml", "states = [\"walk\", \"attack\"]", "states = [\"walk\", \"dance\"]",
     "iso/actors.toml:126: asset[15].states: \"dance\" is none of alert, attack"},
    {"UnknownAiHandler", "iso/actors.toml", "aihandler = \"AIPawn\"", "aihandler = \"AIPawm\"",
     "iso/actors.toml:123: asset[15].aihandler: \"AIPawm\" is none of AICamera, AIPawn"},
    {"DoorwayCostBelowZero", "iso/maps/MapA.toml", "owner = 0\nto = 1\nmin = [5, 5, 0]", "owner = 0\nto = 1\ncost = -3\nmin = [5, 5, 0]",
     "iso/maps/MapA.toml:137: doorway[0].cost: a doorway's cost is 0 or more"},
    {"SensorWithFourParameters", "iso/maps/MapA.toml", "", "\n[[special]]\nname = \"sensor\"\nat = [2, 1, 0]\nparams = [80, 60, 5, \"playerAt\"]\n",
     "iso/maps/MapA.toml:154: special[3].params: a \"sensor\" special has 5 parameters (horizontal view"},
    {"SensorViewAngleAsText", "iso/maps/MapA.toml", "", "\n[[special]]\nname = \"sensor\"\nat = [2, 1, 0]\nparams = [\"wide\", 60, 5, \"playerAt\", \"door-open\"]\n",
     "iso/maps/MapA.toml:154: special[3].params: parameter 0 of a \"sensor\" special is a number"},
    {"SensorAlarmOfNoSound", "iso/maps/MapA.toml", "", "\n[[special]]\nname = \"sensor\"\nat = [2, 1, 0]\nparams = [80, 60, 5, \"playerAt\", \"beep\"]\n",
     "iso/maps/MapA.toml:154: special[3].params: \"beep\" names no sound read before the map"},
    {"SpikesLowerTimeAsText", "iso/maps/MapA.toml", "", "\n[[special]]\nname = \"spikes\"\nat = [2, 1, 0]\nparams = [\"playernear\", \"lower\", \"two\"]\n",
     "iso/maps/MapA.toml:154: special[3].params: parameter 2 of a \"spikes\" special is a number"},
    {"SpikesAsATileSpecial", "iso/maps/MapA.toml", "", "\n[[special]]\nname = \"spikes\"\nat = [2, 1, 0]\nkind = \"tile\"\nparams = [\"playernear\", \"lower\", 2]\n",
     "iso/maps/MapA.toml:154: special[3].kind: a \"spikes\" special is a sprite special"},
    {"FireWallShort", "iso/maps/MapA.toml", "", "\n[[special]]\nname = \"fbwall\"\nat = [2, 1, 0]\nkind = \"tile\"\nparams = [0, 0, 0, \"Bolt\", \"\", \"enter-sector\", \"exit-sector\", 5]\n",
     "iso/maps/MapA.toml:155: special[3].params: a \"fbwall\" special has 11 parameters"},
    {"FireWallLifeAsText", "iso/maps/MapA.toml", "", "\n[[special]]\nname = \"fbwall\"\nat = [2, 1, 0]\nkind = \"tile\"\nparams = [0, 0, 0, \"Bolt\", \"\", \"enter-sector\", \"exit-sector\", \"long\", 9, 90, 0]\n",
     "iso/maps/MapA.toml:155: special[3].params: parameter 7 of a \"fbwall\" special is a number"},
    {"FireWallAsASpriteSpecial", "iso/maps/MapA.toml", "", "\n[[special]]\nname = \"fbwall\"\nat = [2, 1, 0]\nparams = [0, 0, 0, \"Bolt\", \"\", \"enter-sector\", \"exit-sector\", 5, 9, 90, 0]\n",
     "iso/maps/MapA.toml:151: special[3].kind: a \"fbwall\" special is a tile special"},
    {"StartInventoryNamingNoObject", "iso/game.toml", "", "\n[[asset.inventory]]\ntext = \"Key,Gem\"\n",
     "iso/game.toml:34: asset[0].inventory[0].text: \"Gem\" names no object read before the game"},
    {"StartEquipmentNamingNoObject", "iso/game.toml", "", "\n[[asset.inventory]]\ntext = \"Key\"\n\n[[asset.equip]]\ntext = \"Gem\"\n",
     "iso/game.toml:37: asset[0].equip[0].text: \"Gem\" names no object read before the game"},
    {"StartEquipmentNotCarried", "iso/game.toml", "", "\n[[asset.inventory]]\ntext = \"Key\"\n\n[[asset.equip]]\ntext = \"Coin\"\n",
     "iso/game.toml:37: asset[0].equip[0].text: \"Coin\" is no object of the game's inventory"},
    {"WeaponWithoutSubtype", "iso/actors.toml", "", "\n[[asset]]\ntype = \"object\"\nname = \"Blade\"\ntypename = \"weapon\"\n",
     "iso/actors.toml:187: asset[21]: a weapon's subtypename is \"strike\" or \"shoot\""},
    {"WeaponOfAnotherSubtype", "iso/actors.toml", "", "\n[[asset]]\ntype = \"object\"\nname = \"Blade\"\ntypename = \"weapon\"\nsubtypename = \"generic\"\n",
     "iso/actors.toml:191: asset[21].subtypename: a weapon's subtypename is \"strike\" or \"shoot\""},
    {"LightWithoutBurnRate", "iso/actors.toml", "", "\n[[asset]]\ntype = \"object\"\nname = \"Lamp2\"\ntypename = \"light\"\n\n[[asset.statistic]]\nname = \"Fuel\"\nvalue = \"5\"\n",
     "iso/actors.toml:187: asset[21]: a light has a statistic \"Burn Rate\""},
    {"StartMapNotAMapOfTheGame", "iso/game.toml", "startMap = \"MapA\"", "startMap = \"MapC\"",
     "iso/game.toml:6: asset[0].startMap: the start map is one of the game's maps"},
    {"GameNamingAMapNotInTheIndex", "iso/game.toml", "name = \"Sprawl\"", "name = \"Spraw\"",
     "iso/game.toml:16: asset[0].map[2].name: \"Spraw\" names no map of the index"},
    {"SectorCellOutsideTheViewBox", "iso/maps/MapA.toml", "camera = [0, 0, 0]", "camera = [1, 0, 0]",
     "iso/maps/MapA.toml:13: sector[0]: sector 0 holds cell (0, 0, 0), outside the view box of 12 x 12 x 2 cells from its camera cell"},
    {"ViewBoxLargerThanTheMap", "iso/maps/MapA.toml", "lightreach = 6", "lightreach = 6\nviewbox = [13, 12, 2]",
     "iso/maps/MapA.toml:12: viewbox: the view box is 1 cell or more each way and no larger than the map"},
    {"SectorIdOutsideTheTables", "iso/maps/MapA.toml", "id = 1\n", "id = 100\n",
     "iso/maps/MapA.toml:22: sector[1].id: a sector id is 0 to 99"},
    {"DoorStateNeitherOpenNorClosed", "iso/maps/MapA.toml", "\"closed\"]", "\"ajar\"]",
     "iso/maps/MapA.toml:100: special[0].params: the door's state is \"open\" or \"closed\", not \"ajar\""},
    {"DoorWithoutItsObject", "iso/maps/MapA.toml", "\"D\" = { tile = 0, sector = 0, put = 23 }", "\"D\" = { tile = 0, sector = 0 }",
     "iso/maps/MapA.toml:99: special[0].at: a door works the object on its cell"},
    {"SwitchForNoDoor", "iso/maps/MapA.toml", "\"door1\", \"\"]", "\"door2\", \"\"]",
     "iso/maps/MapA.toml:105: special[1].params: no door of the map has the uid \"door2\""},
    {"ChestOfAnUnknownObject", "iso/maps/MapA.toml", "\"Key,Coin\"", "\"Key,Gem\"",
     "iso/maps/MapA.toml:110: special[2].params: \"Gem\" names no object read before the map"},
    {"CharacterNotInTheLegend", "iso/maps/MapB.toml", "\"#....g.#\"", "\"#....?.#\"",
     "iso/maps/MapB.toml:27: level[0].picture[5]: '?' at column 5 is not in the legend"},
    {"PictureRowTooShort", "iso/maps/MapB.toml", "\"#....g.#\"", "\"#....g#\"",
     "iso/maps/MapB.toml:27: level[0].picture[5]: a row is a string of 8 characters, one per column"},
    {"PlacementOffTheMap", "iso/maps/MapA.toml", "at = [9, 3, 0]\n\n[[place.value]]", "at = [12, 3, 0]\n\n[[place.value]]",
     "iso/maps/MapA.toml:81: place[0].at: cell (12, 3, 0) lies outside the map's 12 rows"},
    {"ExitToNoExitOfTheTarget", "iso/maps/MapB.toml", "target = \"toB\"", "target = \"toC\"",
     "iso/maps/MapB.toml:41: exit[0].target: map \"MapA\" has no exit named \"toC\""},
    {"RoomsNotDividingTheMap", "iso/maps/Sprawl.toml", "rooms = [4, 4]", "rooms = [5, 4]",
     "iso/maps/Sprawl.toml:9: generate.rooms: the rooms divide the map's columns and rows evenly"},
    {"MapSourceTheIndexLeavesOut", "iso/maps/Extra.toml", "", "name = \"Extra\"\n",
     "iso/maps/Extra.toml:1: the index does not list \"maps/Extra\""},
    {"UnlistedLibraryAlsoListed", "iso/index.toml", "\"game\"]", "\"game\"]\nunlisted = [\"tiles\"]",
     "iso/index.toml:4: unlisted[0]: \"tiles\" is listed already"},
    {"UnlistedEntryThatIsNoName", "iso/index.toml", "\"game\"]", "\"game\"]\nunlisted = [\"a b\"]",
     "iso/index.toml:4: unlisted[0]: a map name under \"maps/\" or a library name (\"maps/Big\", \"extra\")"},
    {"UnlistedLibraryWithoutSource", "iso/index.toml", "\"game\"]", "\"game\"]\nunlisted = [\"extra\"]",
     "iso/index.toml:4: unlisted[0]: no source iso/extra.toml"},
    {"UnlistedMapAlsoListed", "iso/index.toml", "\"game\"]", "\"game\"]\nunlisted = [\"maps/MapB\"]",
     "iso/index.toml:4: unlisted[0]: \"maps/MapB\" is listed already"},
    {"GeneratedAirThatIsNoCellTile", "iso/maps/Sprawl.toml", "placements = 300", "placements = 300\nair = 20",
     "iso/maps/Sprawl.toml:15: generate.air: the air is a cell tile (tile or vtile)"},
    {"SealedRoomOfTheWrongShape", "iso/maps/Sprawl.toml", "placements = 300", "placements = 300\nsealed = [5, 5, 2, 3]",
     "iso/maps/Sprawl.toml:15: generate.sealed: expected [row, column, columns, rows], 3 or more each way"},
    {"SealedRoomAgainstAWall", "iso/maps/Sprawl.toml", "placements = 300", "placements = 300\nsealed = [1, 1, 3, 3]",
     "iso/maps/Sprawl.toml:15: generate.sealed: the sealed room lies inside one room, clear of its walls and of its stairs"},
    {"SealedRoomAcrossTwoRooms", "iso/maps/Sprawl.toml", "placements = 300", "placements = 300\nsealed = [4, 12, 6, 4]",
     "iso/maps/Sprawl.toml:15: generate.sealed: the sealed room lies inside one room, clear of its walls and of its stairs"},
    {"FlightLongerThanARoom", "iso/maps/Sprawl.toml", "placements = 300",
     "placements = 300\nstairs = [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]",
     "iso/maps/Sprawl.toml:15: generate.stairs: the flight and its landing do not fit a room"},
    // --- room ---
    // The engine writes these values by field: a display name would stop every loading step.
    {"PlacementValueByDisplayName", "iso/maps/MapA.toml", "attribute = \"_Greeting\"\ntext = \"player\"",
     "attribute = \"Greeting\"\ntext = \"player\"",
     "iso/maps/MapA.toml:85: place[0].value[0].attribute: \"Greeting\" is no attribute field of \"Map Greeting\" (the "
     "field of that name is \"_Greeting\")"},
    {"MapTextOfNoBehaviour", "iso/maps/MapA.toml", "behavior = \"Map Probe\"", "behavior = \"Map Prober\"",
     "iso/maps/MapA.toml:147: text[0].behavior: \"Map Prober\" is no behaviour of behaviors.toml"},
};

// The test framework finds this function through the namespace of the type, so it has to stay
// beside BadIso. Without it a failing case would be shown as the raw bytes of the struct, pointers
// included.
void PrintTo(const BadIso& b, std::ostream* os) { *os << b.name; }

// Holds no state; it exists to tie the table's rows to the tests below under a suite name of their
// own.
class IsoErrors : public ::testing::TestWithParam<BadIso> {};

}  // namespace

// Stops at loadContent, so these faults have to be found while the sources are read and before
// anything is compiled or written.
TEST_P(IsoErrors, NameFileLineAndKey) {
    const BadIso& c = GetParam();
    Scratch dir;
    copyTree(mapsGame(), dir.path());
    // Fails when the text to replace is gone from the test game. Otherwise the sources would load
    // without a fault and the case would report a missing error instead of a stale table.
    ASSERT_TRUE(editFile(dir / c.file, c.find, c.replace)) << "test game lacks: " << c.find;
    try {
        gamedata::loadContent(dir.path().string());
        FAIL() << "no error for " << c.name;
    } catch (const gamedata::SourceError& e) {
        // The message is cut to the length of the expected text before comparing. A message that
        // is shorter stays whole and so fails, and the full one is printed either way.
        EXPECT_EQ(std::string(e.what()).substr(0, std::string(c.message).size()), c.message) << "full message: " << e.what();
    }
}

// The row's name becomes the test's name, so it must be unique in the table and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Table, IsoErrors, ::testing::ValuesIn(kBad), [](const auto& info) { return std::string(info.param.name); });

namespace {

// One change to a built file, as opposed to a source. The find text must match the compiled form
// exactly, down to the space in an empty element.
struct Tampered {
    const char* name;
    const char* file;       // under assets/data/ of the built test game
    const char* find;
    const char* replace;
    const char* message;    // part of the tool's error
};

// The changed files stay well formed XML, so parsing alone would let them through. A map is caught
// by compiling its source again and comparing; a library by an attribute or element outside the
// build's own set; an image by having no entry in the list of recipes.
const Tampered kTampered[] = {
    {"MapNotWhatItsSourceCompilesTo", "maps/MapB.xml", "baseambient=\"0.4\"", "baseambient=\"0.9\"",
     "assets/data/maps/MapB.xml is not what its source compiles to"},
    {"LibraryAttributeTheBuildNeverWrites", "actors.xml", "name=\"HeroV\"", "name=\"HeroV\" speed=\"3\"",
     "actors.xml: damaged: <asset> has an attribute \"speed\" the build never writes"},
    {"LibraryElementTheBuildNeverWrites", "tiles.xml", "<light />", "<shadow />",
     "tiles.xml: damaged: <shadow> in <tile>"},
    {"ImageWithoutItsRecipe", "planes.xml", ">iso/statue.png<", ">iso/statue2.png<",
     "planes.xml: damaged: \"iso/statue2.png\" has no recipe in assets/data/iso-sources.json"},
};

// Serves the same purpose as the printer for BadIso; it needs its own overload because the type
// differs.
void PrintTo(const Tampered& t, std::ostream* os) { *os << t.name; }

// Kept apart from IsoGame on purpose of its data: the cases here write into the built game, which
// the shared build could not bear.
class IsoDamaged : public ::testing::TestWithParam<Tampered> {};

}  // namespace

// Damage must stop the dump as a whole. Sources written from a game that was changed by hand would
// build to something else than the game they came from.
TEST_P(IsoDamaged, IsRefusedByTheDumpAndNothingIsWritten) {
    const Tampered& t = GetParam();
    Scratch dir;
    // A fresh build for each row, so that the single edit is the one difference from a good game.
    gamedata::build(mapsGame(), (dir / "game").string());
    // The replaced text is the build's output and not a source, so a change in how the XML is
    // written shows up here first.
    ASSERT_TRUE(editFile(dir / "game/assets/data" / t.file, t.find, t.replace)) << "the build wrote no " << t.find;
    RunResult r = runTool("dump " + (dir / "game").string() + " " + (dir / "out").string());
    // The run must end with the tool's own error status, so a success and an exit with some other
    // status both fail.
    EXPECT_EQ(r.status, 1);
    // The expected text is looked for anywhere in the output, since the tool puts its own prefix
    // and the full path before it.
    EXPECT_NE(r.output.find(t.message), std::string::npos) << r.output;
    // The output folder is missing altogether, so the check of the built files has to be complete
    // before the dump creates it.
    EXPECT_FALSE(fs::exists(dir / "out"));
}

// Runs the tampering test once per row of kTampered; a new kind of damage needs a row there and no
// further code.
INSTANTIATE_TEST_SUITE_P(Table, IsoDamaged, ::testing::ValuesIn(kTampered), [](const auto& info) { return std::string(info.param.name); });
