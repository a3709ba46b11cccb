// The map editor in the real game, in process: the console's `viver Foyer` opens scene 27, whose
// behaviour starts the view on the Foyer without an engine error, the keys move the cursor, a
// palette and tile chosen from the dialogs paint, File › Save writes the map the index lists, Quit ›
// Yes leads back to the console, and after `reboot` the Foyer is read again with the tile.
#include "../support/InProcessGame.h"

#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/BehaviorManager.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/graphics/BitmapWrapper.h"
#include "com/quorbel/graphics/transitions/Transition.h"
#include "com/quorbel/models/Font.h"
#include "com/quorbel/Config.h"
#include "com/quorbel/Input.h"
#include "com/quorbel/Key.h"
#include "isometric/OrvintEngine.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/editor/MapEditor.h"
#include "isometric/editor/MapSummary.h"
#include "isometric/actor/VActor.h"
#include "isometric/character/Player.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/Palette.h"
#include "isometric/map/Sector.h"
#include "isometric/map/Doorway.h"
#include "isometric/map/Tile.h"
#include "isometric/map/Tileset.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/ui/InterfaceElement.h"
#include "isometric/ui/InterfaceManager.h"
#include "scripts/boot/Design_202_202_LoadGameBehavior.h"
#include "scripts/editor/Design_712_712_MapEditorBehavior.h"
#include "../support/Transcript.h"
#include "../support/TreePaths.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <array>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using Editor = scripts::Design_712_712_MapEditorBehavior;

void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

class EditorInTheGame : public testsupport::InProcessGame {
protected:
    EditorInTheGame() : InProcessGame(copyGame(), "") {}
    bool atPrompt();
    const std::string gameDir = (fs::path(::testing::TempDir()) / "mapeditor-game").string();
    void TearDown() override {
        if (engine) engine->cleanup();
        OrvintEngine::closeMap(true);
        OrvintEngine::restart();
        OrvintEngine::resetErrors();
    }
    // The game's files are written by a save: a copy of them.
    static std::string copyGame() {
        const fs::path dir = fs::path(::testing::TempDir()) / "mapeditor-game";
        fs::remove_all(dir);
        fs::copy(ORVINT_GAME_DIR, dir, fs::copy_options::recursive);
        return dir.string();
    }

    template <class T>
    std::shared_ptr<T> behaviour(const std::string& name) {
        if (!engine->behaviors) return nullptr;
        const auto it = engine->behaviors->cache.find(name);
        if (it == engine->behaviors->cache.end() || !it->second) return nullptr;
        return std::dynamic_pointer_cast<T>(it->second->script);
    }
    bool reaches(int scene, int maxFrames = 400) {
        for (int i = 0; i < maxFrames; ++i) {
            if (engine->scene && engine->scene->ID == scene && !Script::isTransitioning()) return true;
            frame();
        }
        return engine->scene && engine->scene->ID == scene;
    }
    // Boots the game to the console and opens the Foyer in the editor.
    void openFoyer() {
        ASSERT_NO_FATAL_FAILURE(start(480, 432, 6));
        ASSERT_TRUE(atPrompt());
        type("viver Foyer");
        ASSERT_TRUE(reaches(27));
    }
    void key(SDL_Keycode sym, SDL_Scancode code) {
        testsupport::pushKey(true, sym, code);
        frame();
        testsupport::pushKey(false, sym, code);
        frame();
    }
    void type(const std::string& text) {
        for (char ch : text) {
            testsupport::pushKey(true, SDLK_a, SDL_SCANCODE_A);
            SDL_Event t{};
            t.type = SDL_TEXTINPUT;
            t.text.text[0] = ch;
            SDL_PushEvent(&t);
            testsupport::pushKey(false, SDLK_a, SDL_SCANCODE_A);
        }
        frame();
        key(SDLK_RETURN, SDL_SCANCODE_RETURN);
    }
    static void click(const std::string& element) {
        const auto e = InterfaceManager::getInterfaceByName(element);
        ASSERT_TRUE(e) << element;
        platform::core::DynamicArray none;
        e->on_click.call(none);
    }
};

// Frames until the console stands at its prompt, at most 400.
bool EditorInTheGame::atPrompt() {
    for (int i = 0; i < 400; ++i) {
        const auto c = behaviour<scripts::Design_202_202_LoadGameBehavior>("Load Game Behavior");
        const auto list = c ? c->_MessagesList.getArray() : nullptr;
        if (c && c->_CanMapEdit && c->_EnterBehavior == "CommandParser" && list && !list->empty() &&
            list->back().toString() == ">> " && !Script::isTransitioning())
            return true;
        frame();
    }
    return false;
}

TEST_F(EditorInTheGame, ViverOpensTheFoyerWhereKeysMoveTheCursorChosenTilesPaintAndASaveOutlivesAReboot) {
    ASSERT_NO_FATAL_FAILURE(openFoyer());
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_FALSE(OrvintEngine::errorState()) << ::testing::PrintToString(OrvintEngine::errors());
    const auto editor = behaviour<Editor>(Editor::NAME);
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->_ShortcutsEnabled);
    EXPECT_TRUE(editor->_EditorFont.isObject());
    EXPECT_TRUE(InterfaceManager::showingInterfaceByName("Menu"));
    EXPECT_EQ(Editor::sectorLine().rfind("Sector: 0/", 0), 0u) << Editor::sectorLine();

    OrvintEngine::moveCursorTo(1, 1, 0);
    key(SDLK_RIGHT, SDL_SCANCODE_RIGHT);
    key(SDLK_DOWN, SDL_SCANCODE_DOWN);
    EXPECT_EQ(OrvintEngine::mapCursorRow(), 2);
    EXPECT_EQ(OrvintEngine::mapCursorCol(), 2);

    Script::sayToScene(Editor::NAME, "_customEvent_SelectPalette", Dynamic());
    const auto palette = InterfaceManager::getInterfaceByName("selectpalette");
    ASSERT_TRUE(palette && !palette->children.empty());
    click(palette->children.front()->id);
    EXPECT_NE(editor->_CurrentPalette, "");
    Script::sayToScene(Editor::NAME, "_customEvent_SelectTile", Dynamic());
    const auto tiles = InterfaceManager::getInterfaceByName("selecttile");
    ASSERT_TRUE(tiles && !tiles->children.empty());
    click(tiles->children.front()->id);
    ASSERT_NE(editor->_CurrentTile, "");
    key(SDLK_RETURN, SDL_SCANCODE_RETURN);
    EXPECT_FALSE(InterfaceManager::isInterfaceByName("alertbox"));
    const auto map = MapEditor::state().currentMap;
    ASSERT_TRUE(map);
    const auto node = map->nodeAtGrid(2, 2, 0);
    ASSERT_TRUE(node);
    EXPECT_EQ(node->tile ? node->tile->name : "", editor->_CurrentTile);

    const std::string painted = editor->_CurrentTile;

    Script::sayToScene(Editor::NAME, "_customEvent_SaveMap", Dynamic());
    EXPECT_FALSE(InterfaceManager::isInterfaceByName("alertbox"));
    EXPECT_TRUE(fs::exists(fs::path(gameDir) / "assets/data/Foyer.xml")) << "the file the index lists";
    Script::sayToScene(Editor::NAME, "_customEvent_Quit", Dynamic());
    click("Yes Button");
    EXPECT_TRUE(reaches(6));
    EXPECT_FALSE(MapEditor::state().currentMap);

    ASSERT_TRUE(atPrompt());
    type("reboot");
    ASSERT_TRUE(reaches(25));  // the reboot screen waits for Enter
    key(SDLK_RETURN, SDL_SCANCODE_RETURN);
    ASSERT_TRUE(reaches(6, 600));
    ASSERT_TRUE(atPrompt());
    type("viver Foyer");
    ASSERT_TRUE(reaches(27));
    const auto again = MapEditor::state().currentMap;
    ASSERT_TRUE(again);
    EXPECT_NE(again, map) << "read again from the file";
    const auto kept = again->nodeAtGrid(2, 2, 0);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->tile ? kept->tile->name : "", painted);
}

// The game's own maps, as the console leaves them after start-up (read and processed, their objects
// on the started game's actor types), through the writer and back through the reader: the same
// model, and writing the reloaded map gives the same text.
TEST_F(EditorInTheGame, TheGamesMapsGoRoundTheWriterAndTheReaderUnchanged) {
    ASSERT_NO_FATAL_FAILURE(start(480, 432, 6));
    ASSERT_TRUE(atPrompt());
    for (const char* name : {"Foyer", "Vault"}) {
        SCOPED_TRACE(name);
        const auto map = ResourceHandler::getMapData(name);
        ASSERT_TRUE(map);
        const std::string text = MapEditor::mapFileText(*map);
        // Read as the loader reads a file: without its line breaks and tabs.
        std::string stripped;
        for (const char c : text) {
            if (c != '\n' && c != '\r' && c != '\t') stripped += c;
        }
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(stripped.c_str()));
        IsoErrors::reset();
        const auto before = ResourceHandler::state().maps.size();
        ResourceHandler::readMap(std::string(name) + ".xml", "map", doc.document_element());
        ASSERT_GT(ResourceHandler::state().maps.size(), before);
        const auto again = ResourceHandler::state().maps.back();
        EXPECT_TRUE(IsoErrors::state().errorStrings.empty()) << IsoErrors::state().errorStrings.front();
        EXPECT_EQ(MapSummary::firstDifference(MapSummary::text(*again), MapSummary::text(*map)), "");
        EXPECT_EQ(MapSummary::firstDifference(MapEditor::mapFileText(*again), text), "");
    }
}

// Select Palette offers the game's three palettes in order; between them they hold every cell tile
// of the room's tileset, each with its 32 x 48 icon, which is also the cell's picture in the view.
TEST_F(EditorInTheGame, TheGamesPalettesHoldEveryCellTileWithAnIconOfACell) {
    ASSERT_NO_FATAL_FAILURE(start(480, 432, 6));
    ASSERT_TRUE(atPrompt());
    const std::vector<std::pair<std::string, std::vector<std::string>>> expected = {
        {"Floors",
         {"floor", "Ketmurzo Air Tile", "stairs", "save stone floor", "spring floor", "keyhole floor", "switch floor",
          "rune floor", "way out floor", "chest floor"}},
        {"Walls", {"wall", "Ketmurzo Invisible Pillar", "low wall", "window xz", "window yz"}},
        {"Props", {"pillar", "strongbox", "hall lever", "hall gate", "monster engine", "player start", "engine"}},
    };
    const auto& palettes = ResourceHandler::state().palettelibs;
    ASSERT_EQ(palettes.size(), expected.size());
    std::set<const Tile*> offered;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].first);
        ASSERT_TRUE(palettes[i]);
        EXPECT_EQ(palettes[i]->name, expected[i].first);
        std::vector<std::string> names;
        for (const auto& tile : palettes[i]->tiles) {
            ASSERT_TRUE(tile);
            names.push_back(tile->name);
            offered.insert(tile.get());
            ASSERT_TRUE(tile->editorTile && tile->editorTile2) << tile->name;
            EXPECT_EQ(tile->editorTile->getWidth(), 32) << tile->name;
            EXPECT_EQ(tile->editorTile->getHeight(), 48) << tile->name;
        }
        EXPECT_EQ(names, expected[i].second);
    }
    const auto set = ResourceHandler::getTileset("Ketmurzo");
    ASSERT_TRUE(set);
    for (const auto& tile : set->tiles) {
        if (tile && tile->makesGraphNode()) {
            EXPECT_TRUE(offered.count(tile.get())) << tile->name;
        }
    }
    // The editor's own fills find their tiles by name in that tileset, and paint cells.
    for (const char* name : {MapEditor::INVIS_TILE_NAME, MapEditor::AIR_TILE_NAME}) {
        bool found = false;
        for (const auto& tile : set->tiles) {
            found = found || (tile && tile->name == name && tile->tileType == Tile::TILE_TYPE_VTILE);
        }
        EXPECT_TRUE(found) << name;
    }
}

// Build > Build Doorways on the game's Foyer: the hall and the cellar meet along a border two
// levels high whose upper cells are empty space; the doorways take the floor cells, and the empty
// space above them is no error that would throw the editor back to the console.
TEST_F(EditorInTheGame, BuildDoorwaysOnTheFoyerFindsTheHallsDoorwayAndKeepsTheEditorOpen) {
    ASSERT_NO_FATAL_FAILURE(openFoyer());
    for (int i = 0; i < 5; ++i) frame();
    Script::sayToScene(Editor::NAME, "_customEvent_BuildDoorways", platform::core::Dynamic());
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_FALSE(OrvintEngine::errorState()) << ::testing::PrintToString(OrvintEngine::errors());
    EXPECT_EQ(engine->scene->ID, 27) << "still in the editor";
    const auto map = MapEditor::state().currentMap;
    ASSERT_TRUE(map);
    std::size_t doorways = 0, cells = 0;
    for (const auto& sector : map->sectors) {
        for (const auto& d : sector->doorways) {
            ++doorways;
            cells += d->walkNodes.size();
        }
    }
    EXPECT_GE(doorways, 2u) << "one each way between the hall and the cellar";
    EXPECT_GT(cells, 0u);
}

// FX-Prog > Configure Sprite on the Foyer's hall devices: each tile placed there declares the kind
// of its special, so the dialog of that kind opens on the special the map holds (the strongbox's
// contents, the lever's and the gate's names), not "Sprite cannot be configured.".
TEST_F(EditorInTheGame, ConfigureSpriteOpensTheDialogOfEachHallDevicesSpecial) {
    ASSERT_NO_FATAL_FAILURE(openFoyer());
    for (int i = 0; i < 5; ++i) frame();
    struct Case {
        int r, c, l;
        const char *dialog, *field, *holds;
    };
    const Case cases[] = {{8, 3, 0, "CFG_CHEST", "CFG_CHEST.TIF0", "Tonic,Primer"},
                          {7, 1, 0, "CFG_SWITCH", "CFG_SWITCH.TIF0", "hall-lever"},
                          {6, 1, 0, "CFG_DOOR", "CFG_DOOR.TIF0", "hall-gate"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        ASSERT_TRUE(OrvintEngine::moveCursorTo(c.r, c.c, c.l));
        Script::sayToScene(Editor::NAME, "_customEvent_ConfigureSprite", Dynamic());
        frame();
        EXPECT_FALSE(InterfaceManager::showingInterfaceByName("alertbox"));
        ASSERT_TRUE(InterfaceManager::showingInterfaceByName(c.dialog));
        EXPECT_EQ(InterfaceManager::getValue(c.field).toString(), c.holds);
        click(std::string(c.dialog) + ".CancelButton");
        frame();
    }
    EXPECT_FALSE(OrvintEngine::errorState()) << ::testing::PrintToString(OrvintEngine::errors());
}

// The view over the Foyer, its grid cycled off: the slots that show nothing are clear, so the
// room's own tiles are seen (the floor's colour, the walls' top and side faces), not hidden under
// the empty mark of the three families above the map layer.
TEST_F(EditorInTheGame, TheViewShowsTheRoomsTilesThroughTheEmptySlots) {
    ASSERT_NO_FATAL_FAILURE(openFoyer());
    key(SDLK_g, SDL_SCANCODE_G);
    key(SDLK_g, SDL_SCANCODE_G);
    for (int i = 0; i < 5; ++i) frame();
    ASSERT_FALSE(MapEditor::state().showGrid);
    const auto picture = screenshot();
    const auto seen = [&](std::uint32_t rgb) {
        int n = 0;
        for (const auto p : picture) n += (p & 0xffffff) == rgb;
        return n;
    };
    // The room's floor, the walls' top faces and their east faces, as the palette icons draw them.
    for (const std::uint32_t rgb : {0xc8b48cu, 0xb4b4c8u, 0x78788cu}) {
        EXPECT_GT(seen(rgb), 2000) << std::hex << rgb;
    }
}

// The Foyer's room is its one sector, selected when the editor opens: with the grid shown its marks
// lie over every cell of the room on each level, and the room's painted tiles are still seen through
// them, as with the grid hidden (filled green marks stacked over the levels hid them).
TEST_F(EditorInTheGame, TheRoomsTilesAreSeenThroughTheMarksOfTheSelectedSector) {
    ASSERT_NO_FATAL_FAILURE(openFoyer());
    for (int i = 0; i < 5; ++i) frame();
    ASSERT_EQ(MapEditor::state().currentSectorID, 0);
    const auto tilesSeen = [&] {
        const auto picture = screenshot();
        int n = 0;
        // The room's floor, the walls' top faces and their east faces, as the palette icons draw them.
        for (const auto p : picture) {
            const std::uint32_t rgb = p & 0xffffff;
            n += rgb == 0xc8b48cu || rgb == 0xb4b4c8u || rgb == 0x78788cu;
        }
        return n;
    };
    // The grid key cycles the marks: the sector's cells on every level, on the cursor's level only,
    // none.
    std::vector<std::pair<std::int32_t, int>> shown;
    int hidden = -1;
    for (int press = 0; press < 3 && hidden < 0; ++press) {
        if (MapEditor::state().showGrid) shown.emplace_back(MapEditor::state().sector_grid_type, tilesSeen());
        else hidden = tilesSeen();
        Script::sayToScene(Editor::NAME, "_customEvent_ToggleGrid", Dynamic());
        for (int i = 0; i < 5; ++i) frame();
    }
    ASSERT_GT(hidden, 6000);
    ASSERT_EQ(shown.size(), 2u);
    for (const auto& [type, seen] : shown)
        EXPECT_GT(seen, hidden / 2) << "sector grid type " << type << ": of " << hidden << " tile pixels, " << seen
                                    << " are seen with the marks shown";
}

// A new map of three levels with a room of 3 x 3 cells on level 0: the view stacks the levels, so
// the two empty levels above the room draw their marks over it. The room's own green mark is
// still what its cells show (those marks used to be filled and hid it under two layers of red).
TEST_F(EditorInTheGame, ANewMapsLevelZeroRoomShowsItsSectorMarkUnderTheLevelsAbove) {
    ASSERT_NO_FATAL_FAILURE(start(480, 432, 6));
    ASSERT_TRUE(atPrompt());
    for (const char* line : {"viver NEW", "Probe", "12,20,3", "16,32"}) type(line);
    ASSERT_TRUE(reaches(27));
    ASSERT_TRUE(MapEditor::moveCursorTo(0, 0, 0));
    MapEditor::beginHighlight();
    ASSERT_TRUE(MapEditor::moveCursorTo(2, 2, 0));
    MapEditor::endHighlight();
    MapEditor::addSector("Room", "Room");
    MapEditor::addTileSector();
    MapEditor::clearHighlight();
    for (int i = 0; i < 5; ++i) frame();
    const auto& s = MapEditor::state();
    ASSERT_EQ(s.currentSectorID, 0);
    ASSERT_TRUE(s.showGrid);
    ASSERT_TRUE(s.gridMap);
    const auto picture = screenshot();
    const int width = stage->getStageWidth();
    for (const auto& [r, c] : {std::pair{0, 0}, std::pair{1, 1}, std::pair{2, 1}}) {
        SCOPED_TRACE(::testing::Message() << "cell " << r << "," << c << ",0");
        // Slots run levels, rows, columns; the mark is an outline of the diamond round (16, 40) of
        // its image: some pixel of it in the column of the diamond's corners shows green.
        const auto& slot = (*s.gridMap)[std::size_t(c + s.view_width * r)];
        ASSERT_EQ(slot->img->getBitmapData(), s.image_sector1);
        std::string seen;
        bool green = false;
        for (int y = 32; y < 48; ++y) {
            if ((s.image_sector1->getPixel32(16, y) >> 24) == 0) continue;
            const auto at = slot->localToGlobal({16.0, double(y)});
            const std::uint32_t rgb = picture[std::size_t(int(at.y) * width + int(at.x))];
            green = green || ((rgb >> 8) & 0xff) > ((rgb >> 16) & 0xff) + 64;
            seen += " " + ::testing::PrintToString(rgb & 0xffffff);
        }
        EXPECT_TRUE(green) << "the mark's pixels show" << seen;
    }
}

// The road from the editor to playing a new map, as its maker takes it: a room made in the editor
// (a sector, a floor, walls round it, the player's start painted from the Props palette and a gap
// with an exit to the Foyer), saved, listed in the index beside a game definition that starts
// there, then `reboot` and `launch`: the game enters the room with the player at the painted cell,
// and the gap leads her to the Foyer. Without a tile for the start flag the
// editor could not make a map anyone could play.
TEST_F(EditorInTheGame, ARoomMadeInTheEditorWithThePlayersStartIsPlayedFromThere) {
    ASSERT_NO_FATAL_FAILURE(start(480, 432, 6));
    ASSERT_TRUE(atPrompt());
    for (const char* line : {"viver NEW", "Garden", "8,8,2", "16,32"}) type(line);
    ASSERT_TRUE(reaches(27));
    const auto paint = [&](const char* palette, const char* tile, int r0, int c0, int r1, int c1) {
        ASSERT_TRUE(OrvintEngine::setPaletteByDescription(palette)) << palette;
        ASSERT_TRUE(OrvintEngine::setTileByName(tile)) << tile;
        ASSERT_TRUE(MapEditor::moveCursorTo(r0, c0, 0));
        MapEditor::beginHighlight();
        ASSERT_TRUE(MapEditor::moveCursorTo(r1, c1, 0));
        MapEditor::endHighlight();
        ASSERT_TRUE(OrvintEngine::mapSetTile()) << tile;
    };
    ASSERT_TRUE(MapEditor::moveCursorTo(0, 0, 0));
    MapEditor::beginHighlight();
    ASSERT_TRUE(MapEditor::moveCursorTo(7, 7, 0));
    MapEditor::endHighlight();
    MapEditor::addSector("Garden", "Garden");
    MapEditor::addTileSector();
    ASSERT_NO_FATAL_FAILURE(paint("Floors, stairs, air", "floor", 0, 0, 7, 7));
    for (const auto& [r0, c0, r1, c1] : {std::array{0, 0, 0, 7}, std::array{7, 0, 7, 7}, std::array{0, 0, 7, 0},
                                         std::array{0, 7, 7, 7}})
        ASSERT_NO_FATAL_FAILURE(paint("Walls, windows", "wall", r0, c0, r1, c1));
    ASSERT_NO_FATAL_FAILURE(paint("Pillars, things", "player start", 2, 5, 2, 5));
    // A gap in the east wall, the way out to the Foyer's east exit.
    ASSERT_NO_FATAL_FAILURE(paint("Floors, stairs, air", "floor", 4, 7, 4, 7));
    ASSERT_TRUE(MapEditor::moveCursorTo(4, 7, 0));
    auto exit = OrvintEngine::addMapExit(0);
    ASSERT_TRUE(exit.isArray() && exit.getArray()->size() >= 4);
    (*exit.getArray())[2] = Dynamic(std::string("Foyer"));
    (*exit.getArray())[3] = Dynamic(std::string("toVault"));
    ASSERT_TRUE(OrvintEngine::importConfigureExitData(exit));
    Script::sayToScene(Editor::NAME, "_customEvent_SaveMap", Dynamic());
    EXPECT_FALSE(InterfaceManager::isInterfaceByName("alertbox"));
    EXPECT_FALSE(OrvintEngine::errorState()) << ::testing::PrintToString(OrvintEngine::errors());
    Script::sayToScene(Editor::NAME, "_customEvent_Quit", Dynamic());
    click("Yes Button");
    ASSERT_TRUE(reaches(6));

    const fs::path data = fs::path(gameDir) / "assets/data";
    ASSERT_TRUE(fs::exists(data / "Garden.xml"));
    writeFile(data / "gardengame.xml", "<asset type=\"game\" name=\"GardenGame\" fullName=\"Garden\" startLives=\"2\" "
                                        "startTime=\"900\" startHP=\"20\" startMaxHP=\"20\" startMap=\"Garden\">"
                                        "<map name=\"Garden\" /></asset>\n");
    std::string index = testsupport::readText((data / "orvint.xml").string());
    const auto end = index.find("</index>");
    ASSERT_NE(end, std::string::npos);
    index.insert(end, "<library>Garden.xml</library><library>gardengame.xml</library>");
    writeFile(data / "orvint.xml", index);

    ASSERT_TRUE(atPrompt());
    type("reboot");
    ASSERT_TRUE(reaches(25));
    key(SDLK_RETURN, SDL_SCANCODE_RETURN);
    ASSERT_TRUE(reaches(6, 600));
    ASSERT_TRUE(atPrompt());
    EXPECT_FALSE(OrvintEngine::errorState()) << ::testing::PrintToString(OrvintEngine::errors());
    type("launch GardenGame");
    ASSERT_TRUE(reaches(15, 600));
    for (int i = 0; i < 30; ++i) frame();
    key(SDLK_RETURN, SDL_SCANCODE_RETURN);  // "New Game"
    for (int i = 0; i < 800 && !(engine->scene && engine->scene->ID == 30 && Player::state().vactor); ++i) frame();
    ASSERT_TRUE(engine->scene && engine->scene->ID == 30) << ::testing::PrintToString(OrvintEngine::errors());
    const auto map = MapNode::state().currentMap;
    ASSERT_TRUE(map);
    EXPECT_EQ(map->name, "Garden");
    const auto player = Player::state().vactor;
    ASSERT_TRUE(player);
    EXPECT_EQ(int(player->gy) / 16, 2) << player->gy;
    EXPECT_EQ(int(player->gx) / 16, 5) << player->gx;
    EXPECT_FALSE(OrvintEngine::errorState()) << ::testing::PrintToString(OrvintEngine::errors());

    // Into the gap and on against the map's edge (screen right and down together is one column
    // east): the exit leads to the Foyer.
    player->set_gx(7 * 16 + 8);
    player->set_gy(4 * 16 + 8);
    testsupport::pushKey(true, SDLK_RIGHT, SDL_SCANCODE_RIGHT);
    testsupport::pushKey(true, SDLK_DOWN, SDL_SCANCODE_DOWN);
    for (int i = 0; i < 60 && MapNode::state().currentMap && MapNode::state().currentMap->name == "Garden"; ++i) frame();
    testsupport::pushKey(false, SDLK_RIGHT, SDL_SCANCODE_RIGHT);
    testsupport::pushKey(false, SDLK_DOWN, SDL_SCANCODE_DOWN);
    for (int i = 0; i < 800 && !(MapNode::state().currentMap && MapNode::state().currentMap->name == "Foyer" &&
                                 engine->scene && engine->scene->ID == 30 && Player::state().vactor);
         ++i)
        frame();
    ASSERT_TRUE(MapNode::state().currentMap);
    EXPECT_EQ(MapNode::state().currentMap->name, "Foyer");
    EXPECT_FALSE(OrvintEngine::errorState()) << ::testing::PrintToString(OrvintEngine::errors());
}

// An exit reached while the room just entered still fades in waits for the fade: the scene cannot
// change then, and leaving would take her out of the world with the room never reloaded. Into
// the Vault from the Foyer, then at once back against the Vault's west edge, in its exit box.
TEST_F(EditorInTheGame, AnExitPushedIntoWhileTheRoomFadesInWaitsAndNeverLosesThePlayer) {
    ASSERT_NO_FATAL_FAILURE(start(480, 432, 6));
    ASSERT_TRUE(atPrompt());
    type("launch");
    ASSERT_TRUE(reaches(15, 600));
    for (int i = 0; i < 30; ++i) frame();
    key(SDLK_RETURN, SDL_SCANCODE_RETURN);  // "New Game"
    const auto inRoom = [&](const char* name) {
        return MapNode::state().currentMap && MapNode::state().currentMap->name == name && engine->scene &&
               engine->scene->ID == 30 && Player::state().vactor && !Script::isTransitioning();
    };
    for (int i = 0; i < 800 && !inRoom("Foyer"); ++i) frame();
    ASSERT_TRUE(inRoom("Foyer")) << ::testing::PrintToString(OrvintEngine::errors());
    const auto player = Player::state().vactor;
    player->set_gx(11 * 16 + 8);
    player->set_gy(9 * 16 + 8);
    testsupport::pushKey(true, SDLK_RIGHT, SDL_SCANCODE_RIGHT);
    testsupport::pushKey(true, SDLK_DOWN, SDL_SCANCODE_DOWN);
    for (int i = 0; i < 60 && MapNode::state().currentMap->name == "Foyer"; ++i) frame();
    testsupport::pushKey(false, SDLK_RIGHT, SDL_SCANCODE_RIGHT);
    testsupport::pushKey(false, SDLK_DOWN, SDL_SCANCODE_DOWN);
    ASSERT_EQ(MapNode::state().currentMap->name, "Vault");
    for (int i = 0; i < 800 && !inRoom("Vault"); ++i) frame();
    ASSERT_TRUE(inRoom("Vault"));
    // The room fading in with her in it (as when its loading outlasts the fade's start), and she
    // pushes west against the Vault's edge, in its exit box back to the Foyer.
    engine->enter = Script::createFadeIn(0.5, Dynamic(0));
    engine->enter->start();
    ASSERT_TRUE(Script::isTransitioning());
    testsupport::pushKey(true, SDLK_LEFT, SDL_SCANCODE_LEFT);
    testsupport::pushKey(true, SDLK_UP, SDL_SCANCODE_UP);
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_TRUE(Player::state().vactor) << "she waits for the fade";
    EXPECT_EQ(MapNode::state().currentMap->name, "Vault");
    for (int i = 0; i < 800 && MapNode::state().currentMap->name == "Vault"; ++i) frame();
    testsupport::pushKey(false, SDLK_LEFT, SDL_SCANCODE_LEFT);
    testsupport::pushKey(false, SDLK_UP, SDL_SCANCODE_UP);
    for (int i = 0; i < 800 && !inRoom("Foyer"); ++i) frame();
    EXPECT_TRUE(inRoom("Foyer")) << "once the fade is over the exit leads back, the room on screen with her in it";
    EXPECT_FALSE(OrvintEngine::errorState()) << ::testing::PrintToString(OrvintEngine::errors());
}

// A map made anew never replaces the file of a map saved before under its name: not the game's
// Foyer (loaded), nor a map of an earlier editor visit (saved, not yet listed in the index). The
// refusal is the alert box, the file keeps its bytes, and the editor stays open with the work.
// The new map's own file it may save again, and an opened map saves over its own file.
TEST_F(EditorInTheGame, ANewMapDoesNotReplaceTheFileOfAMapSavedBeforeUnderItsName) {
    ASSERT_NO_FATAL_FAILURE(start(480, 432, 6));
    const fs::path data = fs::path(gameDir) / "assets/data";
    const auto newMap = [&](const char* name) {
        ASSERT_TRUE(atPrompt());
        for (const char* line : {"viver NEW", name, "4,4,1", "16,32"}) type(line);
        ASSERT_TRUE(reaches(27));
    };
    const auto save = [&] {
        InterfaceManager::deleteInterfaceByName("alertbox");
        Script::sayToScene(Editor::NAME, "_customEvent_SaveMap", Dynamic());
        for (int i = 0; i < 3; ++i) frame();
        EXPECT_FALSE(OrvintEngine::errorState()) << "a refusal leaves the editor open";
        return !InterfaceManager::isInterfaceByName("alertbox");
    };
    const auto leave = [&] {
        Script::sayToScene(Editor::NAME, "_customEvent_Quit", Dynamic());
        click("Yes Button");
        ASSERT_TRUE(reaches(6));
    };

    const std::string foyer = testsupport::readText((data / "Foyer.xml").string());
    ASSERT_NO_FATAL_FAILURE(newMap("Foyer"));
    EXPECT_FALSE(save()) << "the game's Foyer";
    EXPECT_EQ(testsupport::readText((data / "Foyer.xml").string()), foyer);
    ASSERT_TRUE(MapEditor::state().currentMap);
    EXPECT_EQ(MapEditor::state().currentMap->name, "Foyer") << "still being edited";
    ASSERT_NO_FATAL_FAILURE(leave());

    ASSERT_NO_FATAL_FAILURE(newMap("Garden"));
    EXPECT_TRUE(save()) << "no file of that name yet";
    EXPECT_TRUE(save()) << "its own file again";
    const std::string garden = testsupport::readText((data / "Garden.xml").string());
    ASSERT_NO_FATAL_FAILURE(leave());
    ASSERT_NO_FATAL_FAILURE(newMap("Garden"));
    EXPECT_FALSE(save()) << "the Garden of the visit before";
    EXPECT_EQ(testsupport::readText((data / "Garden.xml").string()), garden);
    ASSERT_NO_FATAL_FAILURE(leave());

    ASSERT_TRUE(atPrompt());
    type("viver Foyer");
    ASSERT_TRUE(reaches(27));
    EXPECT_TRUE(save()) << "the opened Foyer over its own file";
}

// The editor changes the loaded Foyer itself, the map the game plays. Left changed, by "Yes" with
// the edits dropped or after a save, the game's Foyer is the one its file holds, read again: the
// dropped edits are gone (a new description, the hall's floor under the start flag deleted), the
// saved one is there, and the game launched next plays the room.
struct LeavingCase {
    const char* what;
    bool deleteHall;
    bool save;
};

class EditorLeavingTheFoyer : public EditorInTheGame, public ::testing::WithParamInterface<LeavingCase> {};

TEST_P(EditorLeavingTheFoyer, TheGamePlaysTheFoyerItsFileHolds) {
    const LeavingCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(openFoyer());
    const auto edited = MapEditor::state().currentMap;
    ASSERT_TRUE(edited);
    const std::string description = edited->description;
    ASSERT_TRUE(edited->nodeAtGrid(8, 2, 0)) << "the start flag's floor";
    ASSERT_TRUE(OrvintEngine::setDescription("A hall remade"));
    for (int pass = 0; c.deleteHall && pass < 2; ++pass) {  // the box's sprite tiles, then its cells
        ASSERT_TRUE(MapEditor::moveCursorTo(0, 0, 0));
        MapEditor::beginHighlight();
        ASSERT_TRUE(MapEditor::moveCursorTo(11, 5, 0));
        MapEditor::endHighlight();
        ASSERT_TRUE(MapEditor::mapDeleteTile());
    }
    ASSERT_EQ(edited->nodeAtGrid(8, 2, 0) == nullptr, c.deleteHall);
    if (c.save) {
        ASSERT_TRUE(OrvintEngine::saveMap());
    }
    Script::sayToScene(Editor::NAME, "_customEvent_Quit", Dynamic());
    click("Yes Button");
    ASSERT_TRUE(reaches(6));
    ASSERT_TRUE(atPrompt());
    EXPECT_FALSE(OrvintEngine::errorState()) << ::testing::PrintToString(OrvintEngine::errors());
    const auto foyer = ResourceHandler::getMapData("Foyer");
    ASSERT_TRUE(foyer);
    EXPECT_NE(foyer.get(), edited.get()) << "read again from its file";
    EXPECT_TRUE(foyer->nodeAtGrid(8, 2, 0));
    EXPECT_EQ(foyer->description, c.save ? "A hall remade" : description);

    type("launch");
    ASSERT_TRUE(reaches(15, 600));
    for (int i = 0; i < 30; ++i) frame();
    key(SDLK_RETURN, SDL_SCANCODE_RETURN);  // "New Game"
    for (int i = 0; i < 800 && !(engine->scene && engine->scene->ID == 30 && Player::state().vactor); ++i) frame();
    EXPECT_TRUE(engine->scene && engine->scene->ID == 30) << ::testing::PrintToString(OrvintEngine::errors());
    EXPECT_TRUE(Player::state().vactor);
    EXPECT_FALSE(OrvintEngine::errorState()) << ::testing::PrintToString(OrvintEngine::errors());
}

INSTANTIATE_TEST_SUITE_P(Cases, EditorLeavingTheFoyer,
                         ::testing::Values(LeavingCase{"EditsDropped", true, false},
                                           LeavingCase{"DescriptionSaved", false, true}),
                         [](const auto& info) { return std::string(info.param.what); });

// The sector viewer's test lights (Space) go into the loaded Foyer itself, the map the game plays
// and a later editor save writes. They stay while the viewers show it; back at the console the
// Foyer is the one its file holds, read again, and a visit without lights reads nothing again.
struct ViewerCase {
    const char* what;
    bool addLights;
};

class ViewersLeavingTheFoyer : public EditorInTheGame, public ::testing::WithParamInterface<ViewerCase> {};

TEST_P(ViewersLeavingTheFoyer, TheConsoleHoldsTheFoyerItsFileHolds) {
    const ViewerCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(start(480, 432, 6));
    ASSERT_TRUE(atPrompt());
    const auto shown = ResourceHandler::getMapData("Foyer");
    ASSERT_TRUE(shown);
    const std::size_t lights = shown->myLights.size();
    type("vmap Foyer");
    ASSERT_TRUE(reaches(20));
    for (const auto& [sym, code] : {std::pair{SDLK_0, SDL_SCANCODE_0}, std::pair{SDLK_1, SDL_SCANCODE_1}})
        key(sym, code);           // sector 1, the hall
    key(SDLK_v, SDL_SCANCODE_V);  // "visible": the chosen sector in the sector viewer
    ASSERT_TRUE(reaches(21));
    frame();
    if (c.addLights) key(SDLK_SPACE, SDL_SCANCODE_SPACE);
    ASSERT_EQ(shown->myLights.size(), lights + (c.addLights ? 2 : 0)) << "the viewer lights the map itself";
    key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(reaches(20));
    EXPECT_EQ(ResourceHandler::getMapData("Foyer"), shown) << "the map viewer shows the lit map";
    key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(reaches(6));
    ASSERT_TRUE(atPrompt());
    EXPECT_FALSE(OrvintEngine::errorState()) << ::testing::PrintToString(OrvintEngine::errors());
    const auto foyer = ResourceHandler::getMapData("Foyer");
    ASSERT_TRUE(foyer);
    EXPECT_EQ(foyer.get() != shown.get(), c.addLights) << "read again from its file only after lights";
    EXPECT_EQ(foyer->myLights.size(), lights);

    // The editor opens, and would save, the Foyer without them.
    type("viver Foyer");
    ASSERT_TRUE(reaches(27));
    ASSERT_EQ(MapEditor::state().currentMap, foyer);
    EXPECT_EQ(foyer->myLights.size(), lights);
}

INSTANTIATE_TEST_SUITE_P(Cases, ViewersLeavingTheFoyer,
                         ::testing::Values(ViewerCase{"TestLightsAdded", true}, ViewerCase{"NoLights", false}),
                         [](const auto& info) { return std::string(info.param.what); });

// A key bound to two controls ends on the last one only, so the other never hears it: every key
// of the game's controls reaches the control that names it, and the editor's palette key opens
// Select Palette (its key was the pause key's, and the pause control took it).
TEST_F(EditorInTheGame, EachKeyOfTheGamesControlsReachesItsControlAndThePaletteKeyOpensItsDialog) {
    ASSERT_NO_FATAL_FAILURE(start(480, 432, 6));
    for (const auto& [name, keys] : com::quorbel::Config::state().keys) {
        const auto control = com::quorbel::Input::getControl(name);
        ASSERT_TRUE(control) << name;
        for (const auto& key : keys) {
            const int code = com::quorbel::Key::keyFromName(key.get<std::string>());
            // The engine keeps Shift and Control for its own controls; the editor reads those.
            if (code == com::quorbel::Key::SHIFT || code == com::quorbel::Key::CONTROL) continue;
            const auto& bound = com::quorbel::Input::state().keyControlMap;
            const auto it = bound.find(code);
            EXPECT_TRUE(it != bound.end() && it->second == control)
                << key << " of \"" << name << "\" is \"" << (it == bound.end() ? "" : it->second->name) << "\"'s";
        }
    }
    ASSERT_TRUE(atPrompt());
    type("viver Foyer");
    ASSERT_TRUE(reaches(27));
    key(SDLK_l, SDL_SCANCODE_L);
    EXPECT_TRUE(InterfaceManager::showingInterfaceByName("selectpalette"));
}

// The editors draw each status line and heading in font 1304 and, one pixel lower, its shadow in
// font 1305: of another size the shadow shows as a second, larger line under the text.
TEST_F(EditorInTheGame, TheShadowFontOfTheEditorsTextsIsOfTheTextFontsSize) {
    ASSERT_NO_FATAL_FAILURE(start(480, 432, 6));
    const auto text = Script::getFont(1304), shadow = Script::getFont(1305);
    ASSERT_TRUE(text && shadow);
    EXPECT_EQ(shadow->getHeight(), text->getHeight());
}

}  // namespace
