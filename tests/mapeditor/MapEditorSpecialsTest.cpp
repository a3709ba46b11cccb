// Palettes and the current tile, the special objects of the cursor cell with their default rows
// and the rows written back, and the two graph pictures' sizes, on small maps made in the test.
#include "isometric/assets/ResourceHandler.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/editor/MapEditor.h"
#include "isometric/map/Doorway.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/MapSpecial.h"
#include "isometric/map/MetaActor.h"
#include "isometric/map/Palette.h"
#include "isometric/map/PlaceNode.h"
#include "isometric/map/Sector.h"
#include "isometric/map/Tile.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/resource/VSound.h"
#include "platform/display/BitmapData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using ME = MapEditor;
using platform::core::Dynamic;

// Called with only an id and a name it gives a floor vtile, which paints the cell itself; sprites
// need an explicit object or mobile type. The tile joins no palette here, so lookups by name find
// it only after addTile.
std::shared_ptr<Tile> tile(int id, const std::string& name, int type = Tile::TILE_TYPE_VTILE,
                           int structure = Tile::STRUCTURE_TYPE_FLOOR) {
    auto t = std::make_shared<Tile>(id);
    t->name = name;
    t->tileType = type;
    t->structureType = structure;
    return t;
}

TEST(EditorPalettes, ChoosingFindsTheFirstMatchAndKeepsTheOldChoiceOtherwise) {
    // Before a palette is chosen both lists are null, which callers can tell from the array of
    // length 0 that an empty palette gives at the end of this test.
    EXPECT_TRUE(ME::getTiles().isNull());
    EXPECT_TRUE(ME::getTileDatas().isNull());
    EXPECT_FALSE(ME::setTileByName("Stone"));
    auto& libs = ResourceHandler::state().palettelibs;
    // The first two palettes share the description "Floors" and differ in their first argument, so
    // a choice by description has two candidates and the order in the library decides.
    auto floors = std::make_shared<Palette>("floors", "Floors"), twin = std::make_shared<Palette>("twin", "Floors"),
         empty = std::make_shared<Palette>("empty", "Empty"), walls = std::make_shared<Palette>("walls", "Walls");
    libs = {floors, twin, empty, walls};
    const auto stone = tile(1, "Stone"), stone2 = tile(2, "Stone"), brick = tile(3, "Brick");
    // Only this tile gets an editor picture, so the third entry of its row can be compared by
    // pointer with a known bitmap.
    stone->editorTile = std::make_shared<platform::display::BitmapData>(1, 1);
    floors->addTile(stone);
    floors->addTile(stone2);
    walls->addTile(brick);
    EXPECT_TRUE(ME::setPaletteByDescription("Floors"));
    EXPECT_EQ(ME::state().currentPalette, floors) << "the first of two with that description";
    EXPECT_TRUE(ME::setTileByName("Stone"));
    EXPECT_EQ(ME::state().currentTile, stone) << "the first of two with that name";
    // A row holds name, id and editor picture in that order. Both tiles named "Stone" are listed,
    // although a choice by name reaches only the first.
    const auto rows = ME::getTileDatas();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0], Dynamic("Stone"));
    EXPECT_EQ(rows[0][1], Dynamic(1));
    EXPECT_EQ(rows[0][2].getObjectAs<platform::display::BitmapData>(), stone->editorTile);
    // The search by name covers the current palette alone, and a failed search returns false
    // without clearing the current tile.
    EXPECT_FALSE(ME::setTileByName("Brick")) << "only in another palette";
    EXPECT_EQ(ME::state().currentTile, stone);
    EXPECT_FALSE(ME::setPaletteByDescription("None"));
    EXPECT_EQ(ME::state().currentPalette, floors);
    EXPECT_TRUE(ME::setPaletteByDescription("Walls"));
    // The current tile therefore need not belong to the current palette; code that uses one must
    // not assume it can be found through the other.
    EXPECT_EQ(ME::state().currentTile, stone) << "the tile of the previous palette stays";
    ME::setPaletteByDescription("Empty");
    EXPECT_EQ(ME::getTileDatas().size(), 0u);
    EXPECT_FALSE(ME::getTileDatas().isNull());
}

// A 4 x 3 x 1 map (columns, rows, levels): floor cells in rows 0 and 1, a wall cell at (2, 0);
// sector 0 over rows 0-1, row 2 in no sector; the cursor at (0, 0, 0). (A pillar at (2, 0).)
struct EditorSpecials : ::testing::Test {
    std::shared_ptr<MapNode> map = std::make_shared<MapNode>("Hall");
    std::shared_ptr<Tile> floor = tile(1, "Floor"), wall = tile(2, "Pillar", Tile::TILE_TYPE_VTILE, Tile::STRUCTURE_TYPE_PILLAR);
    // The sizes are in place before initialize(), and sector 0 is registered before any cell is
    // assigned to it. Tests start from this state and move the cursor themselves.
    EditorSpecials() {
        IsoErrors::reset();
        map->width = 4, map->height = 3, map->depth = 1, map->tileSize = 16, map->tileDepth = 32;
        map->initialize();
        map->addSector(std::make_shared<Sector>(0));
        // The kinds are one comma-separated string, which canConfigureTile hands back unchanged.
        floor->specialType = "fbwall,chest";
        for (int r = 0; r < 2; ++r) {
            for (int c = 0; c < 4; ++c) {
                map->setSectorAt(r, c, 0, 0);
                map->addVGraphNode(floor, r, c, 0);
            }
        }
        // This cell lies outside the loop above, so it has a tile but no sector. It serves both as
        // the obstacle in front of (1, 0) and as a cell where no special can be made.
        map->addVGraphNode(wall, 2, 0, 0);
        // Whatever the building of the map reported is dropped, so tests can compare the entire
        // error list instead of searching it.
        IsoErrors::reset();
        ME::state().currentMap = map;
        ME::state().cursor_r = ME::state().cursor_c = ME::state().cursor_l = 0;
    }
    // Copying a row into a vector lets one EXPECT_EQ compare it entry by entry and lets tests cut
    // off its leading entries with iterators.
    static std::vector<Dynamic> items(const Dynamic& row) {
        std::vector<Dynamic> out;
        for (std::size_t i = 0; i < row.size(); ++i) out.push_back(row[i]);
        return out;
    }
};

// Three answers have to stay apart: "nullvg" for no cell, "nullpnt" for a cell without a sprite
// tile, and an empty string for a sprite that declares no kinds.
TEST_F(EditorSpecials, TheCellsTilesNameTheKindsTheyOffer) {
    EXPECT_EQ(ME::canConfigureTile(), "fbwall,chest");
    EXPECT_EQ(ME::canConfigureSprite(), "nullpnt");
    map->setPNTileAtGrid(0, 0, 0, tile(5, "Box", Tile::TILE_TYPE_OBJECT));
    EXPECT_EQ(ME::canConfigureSprite(), "");
    // Row 2 has a cell only in column 0, so (2, 3, 0) is inside the map but empty.
    ME::state().cursor_c = 3, ME::state().cursor_r = 2;
    EXPECT_EQ(ME::canConfigureTile(), "nullvg");
}

// The first argument decides whether a missing special is made. With false the call is a pure
// lookup: it returns null and leaves the map's list empty.
TEST_F(EditorSpecials, ADoorIsMadeWithItsDefaultsOnceAndFoundAgain) {
    EXPECT_TRUE(ME::getSpriteSpecialData(false, "door").isNull());
    EXPECT_TRUE(map->mapSpecials.empty());
    const auto row = ME::getSpriteSpecialData(true, "door");
    // A row is eight leading entries followed by the parameters, and the eighth entry gives their
    // number. A door has ten, so 8 + 10 = 18; the chest below has one, so 9.
    ASSERT_EQ(row.size(), 18u);
    const auto special = row[0].getObjectAs<MapSpecial>();
    ASSERT_TRUE(special);
    // The first entry is compared with itself and proves nothing here; that the row carries the
    // right special is checked by pointer in the two lookups that follow.
    const std::vector<Dynamic> expected = {row[0], 0, 0, 0, "door", false, true, 10, "", 0, 0, 1, 0.85, 0, 0,
                                           "door-open", "door-close", "closed"};
    EXPECT_EQ(items(row), expected);
    EXPECT_EQ(ME::getSpriteSpecialData(false, "door")[0].getObjectAs<MapSpecial>(), special);
    // Asking to make a door where one exists returns the existing one, so the list still holds a
    // single special. Without this, opening the same cell twice would stack doors on it.
    EXPECT_EQ(ME::getSpriteSpecialData(true, "door")[0].getObjectAs<MapSpecial>(), special);
    EXPECT_EQ(map->mapSpecials.size(), 1u);
    EXPECT_EQ(ME::getSpriteSpecialData(true, "chest").size(), 9u);
}

// Deleting an object's sprite tile takes its sprite specials with it, and only those of its cell:
// a door left without its gate would be saved so and stop the game at the map's load (SP05).
TEST_F(EditorSpecials, DeletingAnObjectsSpriteTakesItsSpecialsAlong) {
    const auto box = tile(5, "Gate", Tile::TILE_TYPE_OBJECT);
    map->setPNTileAtGrid(0, 0, 0, box);
    // The neighbouring cell gets the same sprite tile, so a removal that went by tile instead of
    // by cell would also take the switch placed there.
    map->setPNTileAtGrid(0, 1, 0, box);
    const auto door = ME::getSpriteSpecialData(true, "door")[0].getObjectAs<MapSpecial>();
    // A tile special belongs to the cell's floor and not to its sprite, so it has to outlive the
    // sprite's deletion although it sits in the same cell as the door.
    const auto fbwall = ME::getTileSpecialData(true, "fbwall")[0].getObjectAs<MapSpecial>();
    ME::state().cursor_c = 1;
    const auto lever = ME::getSpriteSpecialData(true, "switch")[0].getObjectAs<MapSpecial>();
    ASSERT_TRUE(door && fbwall && lever);
    ASSERT_EQ(map->mapSpecials.size(), 3u);
    ME::state().cursor_c = 0;
    // With a sprite present the delete stops at the sprite: the node under it remains, and so does
    // the floor's special.
    EXPECT_TRUE(ME::mapDeleteTile());
    EXPECT_FALSE(map->PNTileAtGrid(0, 0, 0));
    EXPECT_TRUE(map->nodeAtGrid(0, 0, 0)) << "the cell stays for the next delete";
    // Each special is reduced to its name and column, for example "switch@1", which is enough
    // because all of them lie in row 0.
    const auto kinds = [](const std::vector<std::shared_ptr<MapSpecial>>& list) {
        std::vector<std::string> out;
        for (const auto& sp : list) out.push_back(sp->name + "@" + std::to_string(sp->col));
        return out;
    };
    // The survivors keep the order in which they were made: door, fbwall, switch, less the door.
    const std::vector<std::string> left = {"fbwall@0", "switch@1"};
    EXPECT_EQ(kinds(map->mapSpecials), left);
    EXPECT_EQ(kinds(map->sectors[0]->mapSpecials), left);
    // A special is listed in three places: the map, its sector and this global list. A removal
    // that missed one would leave a special the others no longer know.
    const auto& all = MapSpecial::state().allSpecials;
    EXPECT_EQ(std::count(all.begin(), all.end(), door), 0);
    EXPECT_EQ(std::count(all.begin(), all.end(), lever), 1);
    EXPECT_TRUE(ME::getSpriteSpecialData(false, "door").isNull());
}

// Painting another sprite over an object: one that takes the cell's special (it declares the
// kind, in any case) keeps it with what was set up; one that would not take it is refused with
// an alert, and the cell keeps its sprite and its door. The same sprite again, or a floor painted
// under it, keeps the door. The cell's tile special and the next cell's lever stay throughout.
TEST_F(EditorSpecials, PaintingOverAnObjectKeepsItsSpecialsOrIsRefused) {
    const auto gate = tile(5, "Gate", Tile::TILE_TYPE_OBJECT), column = tile(6, "Column", Tile::TILE_TYPE_OBJECT);
    const auto guard = tile(7, "Guard", Tile::TILE_TYPE_MOBILE), iron = tile(8, "Iron Gate", Tile::TILE_TYPE_OBJECT);
    const auto coffer = tile(9, "Coffer", Tile::TILE_TYPE_OBJECT), both = tile(10, "Cage", Tile::TILE_TYPE_OBJECT);
    // "Door" with a capital and "chest,door" with the kind in second place check that the match
    // ignores case and looks through the whole list.
    gate->specialType = "door", iron->specialType = "Door", coffer->specialType = "chest";
    both->specialType = "chest,door";
    const std::string refused = "Could not draw at (0,0,0): the door there would be lost; delete it first.";
    // Each case names the tile painted, the sprite expected afterwards and the alerts. A refusal
    // shows as the old gate with one alert; the floor case keeps the gate because a vtile replaces
    // the cell's tile and not its sprite.
    const struct {
        std::shared_ptr<Tile> paint;
        std::shared_ptr<Tile> sprite;  // the cell's sprite after
        std::vector<std::string> alerts;
    } cases[] = {
        {column, gate, {refused}},
        {guard, gate, {refused}},
        {coffer, gate, {refused}},
        {iron, iron, {}},
        {both, both, {}},
        {gate, gate, {}},
        {floor, gate, {}},
    };
    // The alerts are an optional list. Giving it a value lets the test read and clear them between
    // cases.
    ME::state().alerts.emplace();
    for (const auto& k : cases) {
        SCOPED_TRACE(k.paint->name);
        // All three lists are emptied for each case. Otherwise the lookup would find the door of
        // the case before instead of making a new one, and the expected lists would not match.
        map->mapSpecials.clear();
        map->sectors[0]->mapSpecials.clear();
        MapSpecial::state().allSpecials.clear();
        map->setPNTileAtGrid(0, 0, 0, gate);
        map->setPNTileAtGrid(0, 1, 0, gate);
        ME::state().cursor_c = 0;
        auto row = ME::getSpriteSpecialData(true, "door");
        // Index 8 is the first entry after the eight leading ones, so this is the door's parameter
        // 0, read back below with textParameter(0). It marks the door as set up and would be lost
        // if painting made a fresh one.
        row.set(8, Dynamic("cellar-gate"));
        ASSERT_TRUE(ME::setSpriteSpecialData(row));
        ME::getTileSpecialData(true, "fbwall");
        ME::state().cursor_c = 1;
        ME::getSpriteSpecialData(true, "switch");
        // The cursor returns to column 0 before painting, since without a box setOneTile works on
        // the cursor's cell.
        ME::state().cursor_c = 0;
        ME::state().currentTile = k.paint;
        ME::state().alerts->clear();
        // The result is true for refused paints too, so a caller learns of a refusal only from the
        // alerts.
        EXPECT_TRUE(ME::setOneTile());
        EXPECT_EQ(*ME::state().alerts, k.alerts);
        EXPECT_EQ(map->PNTileAtGrid(0, 0, 0), k.sprite);
        const auto door = ME::getSpriteSpecialData(false, "door");
        ASSERT_FALSE(door.isNull());
        EXPECT_EQ(door[0].getObjectAs<MapSpecial>()->textParameter(0), "cellar-gate");
        // Map and sector must agree on content and order, which is why the same reduction is
        // applied to both lists.
        const auto on = [](const std::vector<std::shared_ptr<MapSpecial>>& list) {
            std::vector<std::string> out;
            for (const auto& sp : list) out.push_back(sp->name + "@" + std::to_string(sp->col));
            return out;
        };
        const std::vector<std::string> left = {"door@0", "fbwall@0", "switch@1"};
        EXPECT_EQ(on(map->mapSpecials), left);
        EXPECT_EQ(on(map->sectors[0]->mapSpecials), left);
    }
}

// A box painted over a row holding a chest: another chest sprite keeps what the chest holds; a
// column is refused on the chest's cell only and paints the others.
TEST_F(EditorSpecials, ABoxPaintedOverAChestKeepsItsContentsOrLeavesItsCell) {
    const auto strongbox = tile(5, "Strongbox", Tile::TILE_TYPE_OBJECT), coffer = tile(6, "Coffer", Tile::TILE_TYPE_OBJECT);
    const auto column = tile(7, "Column", Tile::TILE_TYPE_OBJECT);
    strongbox->specialType = coffer->specialType = "chest";
    map->setPNTileAtGrid(0, 0, 0, strongbox);
    auto row = ME::getSpriteSpecialData(true, "chest");
    row.set(8, Dynamic("Tonic,Primer"));
    // The chest is a sprite special, yet the tile setter writes it: the special is taken from the
    // row's first entry and not looked up by kind.
    ASSERT_TRUE(ME::setTileSpecialData(row));
    const auto chest = row[0].getObjectAs<MapSpecial>();
    ME::state().alerts.emplace();
    // Sets the box by its two corners, (0,0,0) and the cursor at (0,2,0), so three cells are
    // painted. The flag is set on every call because a finished paint ends the box.
    const auto paintRow = [&](const std::shared_ptr<Tile>& t) {
        ME::state().currentTile = t;
        auto& s = ME::state();
        s.start_r = s.start_c = s.start_l = 0;
        s.cursor_r = 0, s.cursor_c = 2, s.cursor_l = 0;
        s.doHighlight = true;
        EXPECT_TRUE(ME::setOneTile());
    };
    paintRow(coffer);
    EXPECT_TRUE(ME::state().alerts->empty());
    for (int c = 0; c < 3; ++c) EXPECT_EQ(map->PNTileAtGrid(0, c, 0), coffer) << c;
    // Compared by pointer: the chest is the same object as before and not a copy with equal
    // contents.
    EXPECT_EQ(map->mapSpriteSpecialsAt(0, 0, 0), std::vector<std::shared_ptr<MapSpecial>>{chest});
    EXPECT_EQ(chest->textParameter(0), "Tonic,Primer");
    paintRow(column);
    // One alert for three cells: columns 1 and 2 hold no special and take the column, while column
    // 0 keeps its coffer. A refusal does not stop the rest of the box.
    EXPECT_EQ(*ME::state().alerts,
              std::vector<std::string>{"Could not draw at (0,0,0): the chest there would be lost; delete it first."});
    EXPECT_EQ(map->PNTileAtGrid(0, 0, 0), coffer);
    EXPECT_EQ(map->PNTileAtGrid(0, 1, 0), column);
    EXPECT_EQ(map->PNTileAtGrid(0, 2, 0), column);
    EXPECT_EQ(chest->textParameter(0), "Tonic,Primer");
    EXPECT_EQ(map->mapSpecials, std::vector<std::shared_ptr<MapSpecial>>{chest});
}

// The view shows no placement: painting a pillar over the cell of one tells it (the game would
// start the player inside the pillar); a floor painted there, or a pillar beside it, says nothing.
TEST_F(EditorSpecials, APlacementPaintedShutIsTold) {
    // The second placement has fractional coordinates. It belongs to the cell found by cutting
    // them, so 1.5 and 2.75 become row 1 and column 2, as its alert shows.
    map->placements = {std::make_shared<PlaceNode>(std::make_shared<MetaActor>("PlayerFlag"), 0, 1, 0),
                       std::make_shared<PlaceNode>(std::make_shared<MetaActor>("Crate"), 1.5, 2.75, 0)};
    ME::state().alerts.emplace();
    const auto paintBox = [&](const std::shared_ptr<Tile>& t) {
        auto& s = ME::state();
        s.currentTile = t;
        s.start_r = s.start_c = s.start_l = 0;
        // The box runs from (0,0) to (1,3) and so covers all eight floor cells, among them those
        // of both placements.
        s.cursor_r = 1, s.cursor_c = 3, s.cursor_l = 0;
        s.doHighlight = true;
        ME::state().alerts->clear();
        EXPECT_TRUE(ME::setOneTile());
    };
    // The paint is carried out all the same; the alerts only tell about it, one for each placement
    // that is closed in.
    paintBox(wall);
    EXPECT_EQ(*ME::state().alerts, (std::vector<std::string>{
                                       "\"PlayerFlag\" at (0,1,0) is now walled in (the view shows no placement).",
                                       "\"Crate\" at (1,2,0) is now walled in (the view shows no placement).",
                                   }));
    paintBox(floor);
    EXPECT_TRUE(ME::state().alerts->empty());
}

// A sound name that names no sound makes a silent door in the game, and a sensor that reports AK00
// at its start: the maker is told on OK, and the row is written all the same. An empty name asks
// a door for no sound; a sensor has no such choice.
TEST_F(EditorSpecials, ASoundThatNamesNoSoundIsToldOnWritingBack) {
    // Only these three names are known during the test, so every other name in the cases counts as
    // missing.
    ResourceHandler::state().sounds = {std::make_shared<VSound>("door-open"), std::make_shared<VSound>("door-close"),
                                       std::make_shared<VSound>("horn01")};
    ME::state().alerts.emplace();
    const std::string sensorWithout = "the sensor stops the game at its start (AK00).";
    // The sounds are given by parameter number, and the row index is 8 higher: a door's opening
    // sound, parameter 7, is entry 15.
    const struct {
        const char* kind;
        std::vector<std::pair<std::size_t, const char*>> sounds;  // parameter, name
        std::vector<std::string> alerts;
    } cases[] = {
        {"door", {{7, "door-open"}, {8, "door-close"}}, {}},
        {"door", {{7, ""}, {8, ""}}, {}},
        {"door", {{7, "door-open"}, {8, "dor-close"}}, {"No sound named \"dor-close\": the door closes in silence."}},
        {"door", {{7, "Door-Open"}, {8, "door-close"}}, {"No sound named \"Door-Open\": the door opens in silence."}},
        {"door",
         {{7, "creak"}, {8, "slam"}},
         {"No sound named \"creak\": the door opens in silence.", "No sound named \"slam\": the door closes in silence."}},
        {"sensor", {{4, "horn01"}}, {}},
        {"sensor", {{4, "horn1"}}, {"No sound named \"horn1\": " + sensorWithout}},
        {"sensor", {{4, ""}}, {"No sound named \"\": " + sensorWithout}},
        {"switch", {{1, "creak"}}, {}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.kind) + "/" + k.sounds.back().second);
        // Cases of the same kind share one special, since the lookup returns the existing one.
        // Names written by an earlier case are still in it, so each door case sets both of its
        // sounds.
        auto row = ME::getSpriteSpecialData(true, k.kind);
        for (const auto& [parameter, name] : k.sounds) row.set(8 + parameter, Dynamic(name));
        ME::state().alerts->clear();
        EXPECT_TRUE(ME::setSpriteSpecialData(row));
        EXPECT_EQ(*ME::state().alerts, k.alerts);
        // Clearing the list before the second setter proves that the alert is raised on each write
        // and not only the first time.
        ME::state().alerts->clear();
        EXPECT_TRUE(ME::setTileSpecialData(row)) << "the other setter, the same rule";
        EXPECT_EQ(*ME::state().alerts, k.alerts);
        // The name is stored even when an alert was raised; the check never replaces or drops what
        // was typed.
        EXPECT_EQ(row[0].getObjectAs<MapSpecial>()->textParameter(k.sounds.back().first), k.sounds.back().second);
    }
}

TEST_F(EditorSpecials, AFireBallWallFacesTheFloorInFrontOfIt) {
    // The defaults depend on the cell in front. From (0,0) that is floor at (1,0), and the first
    // two parameters are 1.25 and 0.5 with 90 as the tenth.
    const auto along = ME::getTileSpecialData(true, "fbwall");
    const std::vector<Dynamic> rows = {1.25, 0.5, 0.3, "fireball1", "fireball-2", "enter-sector", "exit-sector", -1, 150, 90, 0};
    const auto a = items(along);
    // The eight leading entries are skipped because they hold the special itself and its cell,
    // which differ between the two walls.
    EXPECT_EQ(std::vector<Dynamic>(a.begin() + 8, a.end()), rows);
    ME::state().cursor_r = 1;  // a pillar in front
    const auto across = ME::getTileSpecialData(true, "fbwall");
    // From (1,0) the pillar at (2,0) is in the way, so the first two values swap and the tenth
    // becomes 0; the other eight stay the same.
    const std::vector<Dynamic> columns = {0.5, 1.25, 0.3, "fireball1", "fireball-2", "enter-sector", "exit-sector", -1, 150, 0, 0};
    const auto b = items(across);
    EXPECT_EQ(std::vector<Dynamic>(b.begin() + 8, b.end()), columns);
}

TEST_F(EditorSpecials, UnknownKindsAndCellsInNoSectorMakeNothing) {
    // A door exists only as a sprite special. Asked for as a tile special it is an unknown kind,
    // which gives ME54 and null.
    EXPECT_TRUE(ME::getTileSpecialData(true, "door").isNull());
    EXPECT_EQ(IsoErrors::state().errorStrings, std::vector<std::string>{"ME54: No tile special door available in VIVER."});
    EXPECT_TRUE(ME::getSpriteSpecialData(true, "geyser").isNull());
    // The list still holds the ME54 text from above, so only its last entry is compared.
    EXPECT_EQ(IsoErrors::state().errorStrings.back(), "ME51: No sprite special geyser available in VIVER.");
    EXPECT_TRUE(map->mapSpecials.empty()) << "ME54 leaves nothing";
    IsoErrors::reset();
    // The cursor moves to the pillar's cell, which has a tile but no sector. The kind is known
    // this time, yet the call returns null, reports nothing and registers nothing.
    ME::state().cursor_r = 2;
    EXPECT_TRUE(ME::getSpriteSpecialData(true, "chest").isNull());
    EXPECT_TRUE(IsoErrors::state().errorCodes.empty()) << "no SP00";
    EXPECT_TRUE(MapSpecial::state().allSpecials.empty());
}

TEST_F(EditorSpecials, RowsAreWrittenBackAsTheyStandWhenLongEnough) {
    auto row = ME::getSpriteSpecialData(true, "door");
    const auto special = row[0].getObjectAs<MapSpecial>();
    Dynamic shorter = Dynamic::array({});
    // Seventeen entries while the row itself announces ten parameters: 8 + 10 = 18 are needed, so
    // the row is refused.
    for (std::size_t i = 0; i < 17; ++i) shorter.push(row[i]);
    EXPECT_FALSE(ME::setSpriteSpecialData(shorter));
    // Entry 12 is parameter 4, which was the number 0.85. The setter stores the value as given and
    // does not turn the text into a number.
    row.set(12, Dynamic("2"));
    EXPECT_TRUE(ME::setTileSpecialData(row)) << "either setter writes any special";
    EXPECT_EQ(special->parameters[4], Dynamic("2")) << "a text stays a text";
    // n 2 over three parameters, ten places: the third becomes null.
    auto sensor = ME::getSpriteSpecialData(true, "spikes");
    const auto spikes = sensor[0].getObjectAs<MapSpecial>();
    // The row announces two parameters and has exactly 8 + 2 entries, so it passes the length
    // check although the special has three.
    const Dynamic two = Dynamic::array({sensor[0], 0, 0, 0, "spikes", false, true, 2, "arm", "disarm"});
    EXPECT_TRUE(ME::setSpriteSpecialData(two));
    EXPECT_EQ(spikes->parameters, (platform::core::DynamicArray{Dynamic("arm"), Dynamic("disarm"), Dynamic()}));
    // A row whose first entry is not a special is refused, as is a null value; neither raises an
    // exception.
    EXPECT_FALSE(ME::setSpriteSpecialData(Dynamic::array({Dynamic("no special")})));
    EXPECT_FALSE(ME::setSpriteSpecialData(Dynamic()));
}

TEST_F(EditorSpecials, GraphPicturesLeaveOutSectorsWithoutCells) {
    EXPECT_EQ(ME::computedMinRow(0), 0);
    // No cell belongs to sector 7, so the search for the smallest column ends with its start
    // value. Callers have to be ready for 99999999 as well as real columns.
    EXPECT_EQ(ME::computedMinCol(7), 99999999);
    map->addSector(std::make_shared<Sector>(1));  // no cells
    EXPECT_EQ(ME::ssgWidth(), 60);
    EXPECT_EQ(ME::ssgHeight(), 78);
    const auto picture = ME::showSectorGraph();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->getWidth(), 60);
    ME::state().alerts.emplace();
    // Without a selected sector the picture is null and an alert says why, while the width
    // function still answers with 1.
    EXPECT_EQ(ME::showInSectorGraph(), nullptr);
    EXPECT_EQ(*ME::state().alerts, std::vector<std::string>{"No sector selected"});
    EXPECT_EQ(ME::isssgWidth(), 1);
    // The selection is kept both as a sector and as an id, so the test sets the two together.
    ME::state().selected_sector = map->sectors[0];
    ME::state().currentSectorID = 0;
    map->sectors[0]->width = 99;  // cut to the map
    map->sectors[0]->height = 2;
    // The stored width 99 counts only up to the map's 4 columns: 15 * 4 + 45 = 105. The height 2
    // is within the map's 3 rows: 15 * 2 + 51 = 81, which the finished picture matches.
    EXPECT_EQ(ME::isssgWidth(), 15 * 4 + 45);
    EXPECT_EQ(ME::isssgHeight(), 15 * 2 + 51);
    const auto inside = ME::showInSectorGraph();
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside->getHeight(), 81);
}

}  // namespace
