// The facade's map-editor family: "new" and "NEW" against a map name, the console's new-map road
// by name, the alert queries and their clearing, the cursor's sector, the selected sector's cells
// refused with an alert, the game map's display name, FD08 for walls without a map, FD09 for a
// file name that is not a plain one (saveMap's name included), the readers, and the neutral
// answers without a cell or a selection.
#include "FacadeCalls.h"
#include "../../support/GameDir.h"
#include "../../support/TraceRecorder.h"

#include "isometric/OrvintEngine.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/editor/MapEditor.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/Palette.h"
#include "isometric/map/Sector.h"
#include "isometric/map/Tile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::core::Dynamic;
using platform::core::DynamicArray;
using E = OrvintEngine;
using facadetest::byName;

// Loaded maps "Crypt" (3 x 3 x 1, its cell (1, 1, 0) in sector 0) and "New" in the asset registry.
struct FacadeMapEditor : ::testing::Test {
    // The errors and the map registry are static, so the error list is reset before a test counts
    // codes. The size is set before initialize, which takes no arguments and works from the map's
    // own fields, and the sector is added before a cell is given its id.
    FacadeMapEditor() {
        IsoErrors::reset();
        crypt->width = crypt->height = 3;
        crypt->depth = 1;
        crypt->initialize();
        crypt->addSector(sector0);
        crypt->setSectorAt(1, 1, 0, 0);
        ResourceHandler::state().maps.push_back(crypt);
        ResourceHandler::state().maps.push_back(std::make_shared<MapNode>("New"));
    }
    // The game's current map is static too and would keep a test's map alive into the next test,
    // so it is dropped here.
    ~FacadeMapEditor() override { MapNode::state().currentMap = nullptr; }
    static std::vector<std::string> codes() { return IsoErrors::state().errorCodes; }
    // Calling back on an empty vector is undefined, so no error at all reads as an empty string
    // and a failed expectation stays a plain mismatch.
    static std::string lastError() {
        const auto& e = IsoErrors::state().errorStrings;
        return e.empty() ? std::string() : e.back();
    }
    // Members are built before the constructor's body runs, so the body can already use them.
    // Tests keep these pointers to look at the very objects the facade reaches through the
    // registry.
    std::shared_ptr<MapNode> crypt = std::make_shared<MapNode>("Crypt");
    std::shared_ptr<Sector> sector0 = std::make_shared<Sector>(0);
};

TEST_F(FacadeMapEditor, NewInLowerOrUpperCaseMakesAnUntitledMapAnyOtherNameOpensOne) {
    struct Case {
        const char* name;
        bool opened;
        const char* mapName;
        std::int32_t stage;
    };
    // Only the two exact spellings start an untitled map. "New" is looked up and found, because
    // the fixture registered a map of that name; "nEw" is looked up as well, finds nothing and
    // leaves no map open.
    const Case cases[] = {
        {"new", true, "Untitled", MapEditor::MAP_LOAD_LEVEL_NEW},
        {"NEW", true, "Untitled", MapEditor::MAP_LOAD_LEVEL_NEW},
        {"New", true, "New", MapEditor::MAP_LOAD_LEVEL_CAN_EDIT},
        {"nEw", false, "", MapEditor::MAP_LOAD_LEVEL_CAN_EDIT},
    };
    for (const auto& c : cases) {
        // Each row needs a closed editor, since setCurrentMap refuses while a map is open. On the
        // first pass there is nothing to close, and that raises no error either.
        E::closeMap(true);
        EXPECT_EQ(byName("setCurrentMap", {c.name}), Dynamic(c.opened)) << c.name;
        EXPECT_EQ(E::mapEditorLoadLevel(), c.stage) << c.name;
        // The pointer is null after the failed open, hence the check before the name is read.
        const auto& map = MapEditor::state().currentMap;
        EXPECT_EQ(map ? map->name : std::string(), c.mapName) << c.name;
    }
    EXPECT_TRUE(codes().empty());
    // Even the request for a new map is refused while another is open; it returns false and
    // reports ME00, so a caller has to close first.
    E::setCurrentMap("Crypt");
    EXPECT_FALSE(E::setCurrentMap("NEW")) << "a map is still open";
    EXPECT_EQ(codes(), std::vector<std::string>{"ME00"});
}

// The steps depend on their order: each accepted setter moves the load level on, from -20 through
// -19 and -18 to 0, where the map can be edited. The raw numbers are written out because that is
// what a caller by name gets to see.
TEST_F(FacadeMapEditor, TheConsolesNewMapRoadByName) {
    EXPECT_EQ(byName("closeMap", {true}), Dynamic(true));
    EXPECT_EQ(byName("setCurrentMap", {"NEW"}), Dynamic(true));
    EXPECT_EQ(byName("mapEditorLoadLevel"), Dynamic(-20));
    EXPECT_EQ(byName("setMapName", {"Cellar"}), Dynamic(true));
    EXPECT_EQ(byName("mapEditorLoadLevel"), Dynamic(-19));
    // The order is height, width, depth, that is rows before columns. The three sizes differ so
    // that a swap would show.
    EXPECT_EQ(byName("setMapDimensions", {4, 6, 2}), Dynamic(true));
    EXPECT_EQ(byName("mapEditorLoadLevel"), Dynamic(-18));
    const auto& map = MapEditor::state().currentMap;
    EXPECT_EQ(map->height, 4);
    EXPECT_EQ(map->width, 6);
    EXPECT_EQ(map->depth, 2);
    EXPECT_EQ(byName("setTileDimensions", {16, 32}), Dynamic(true));
    EXPECT_EQ(byName("mapEditorLoadLevel"), Dynamic(0));
    EXPECT_EQ(byName("setDescription", {"long"}), Dynamic(true));
    EXPECT_EQ(byName("setShortDesc", {"short"}), Dynamic(true));
    EXPECT_EQ(byName("getMapName"), Dynamic("Cellar"));
    // A new map has no sectors and answers 0, unlike the -1 given when no map is edited at all.
    EXPECT_EQ(byName("mapSectorTally"), Dynamic(0));
    EXPECT_EQ(byName("getSectorSID"), Dynamic(0));
    EXPECT_TRUE(codes().empty());
    // By now the tile dimensions have been accepted and the level is 0, so another request to set
    // up the grid returns false with ME12.
    EXPECT_EQ(byName("setMapInit"), Dynamic(false)) << "the grid is built once";
    EXPECT_EQ(codes(), std::vector<std::string>{"ME12"});
}

// The alert list is optional and so has three states: missing, empty and filled. Clearing acts
// only on the last, and mapEditorHasAlerts is false for both of the others.
TEST_F(FacadeMapEditor, ClearingAlertsReplacesOnlyAListThatHoldsSome) {
    auto& alerts = MapEditor::state().alerts;
    E::mapEditorClearAlerts();
    EXPECT_FALSE(alerts.has_value()) << "a null list stays null";
    EXPECT_FALSE(E::mapEditorHasAlerts());

    alerts.emplace();
    // The reserve gives the empty list a buffer with an address of its own. Without it, data()
    // could be null both before and after, and a replaced list would look the same as an untouched
    // one.
    alerts->reserve(8);
    const auto* storage = alerts->data();
    E::mapEditorClearAlerts();
    EXPECT_EQ(alerts->data(), storage) << "an empty list is left as it is";
    EXPECT_FALSE(E::mapEditorHasAlerts());

    for (const char* text : {"one", "two", "three"}) MapEditor::appendAlert(text);
    EXPECT_TRUE(E::mapEditorHasAlerts());
    EXPECT_EQ(byName("mapEditorLastAlert"), Dynamic("three"));
    byName("mapEditorClearAlerts");
    // The list must still exist after the clearing, only without entries; asking for the last
    // alert then gives an empty string.
    ASSERT_TRUE(alerts.has_value());
    EXPECT_FALSE(E::mapEditorHasAlerts());
    EXPECT_EQ(E::mapEditorLastAlert(), "");
}

TEST_F(FacadeMapEditor, TheCursorsSectorIsItsIdOrADash) {
    auto& s = MapEditor::state();
    EXPECT_EQ(E::mapCursorSector(), "-") << "no edited map";
    E::setCurrentMap("Crypt");
    struct Case {
        int r, c, l;
        const char* text;
    };
    // Cell (1, 1, 0) is the one cell in a sector, and its id 0 must read as "0", not as none. The
    // map is 3 x 3 x 1, so 5, 5, 5 and row -1 lie outside it and give the same dash as a cell
    // without a sector.
    const Case cases[] = {{0, 0, 0, "-"}, {1, 1, 0, "0"}, {5, 5, 5, "-"}, {-1, 0, 0, "-"}};
    for (const auto& c : cases) {
        // The cursor fields are written directly, so positions outside the map reach the query
        // just as they are.
        s.cursor_r = c.r, s.cursor_c = c.c, s.cursor_l = c.l;
        EXPECT_EQ(byName("mapCursorSector"), Dynamic(c.text)) << c.r << "," << c.c << "," << c.l;
        EXPECT_EQ(E::mapCursorRow(), c.r);
        EXPECT_EQ(E::mapCursorCol(), c.c);
        EXPECT_EQ(E::mapCursorLvl(), c.l);
    }
}

// The members return true even when they refuse, so the result does not tell a caller whether a
// cell changed; the alert does.
TEST_F(FacadeMapEditor, CellsOfNoSelectedSectorAreRefusedWithOneAlertAndTrue) {
    E::setCurrentMap("Crypt");
    MapEditor::state().alerts.emplace();
    MapEditor::state().cursor_r = MapEditor::state().cursor_c = 0;
    EXPECT_EQ(E::mapSectorNumber(), -1);
    testsupport::TraceRecorder trace;
    for (const char* member : {"mapAddTileSector", "mapDeleteTileSector"}) {
        // Emptied for each member, so the list compared below holds the alert of that one call.
        MapEditor::state().alerts->clear();
        EXPECT_EQ(byName(member), Dynamic(true)) << member;
        EXPECT_EQ(*MapEditor::state().alerts, std::vector<std::string>{"No sector selected."}) << member;
    }
    EXPECT_EQ(crypt->sectorAt(0, 0, 0), -1) << "no cell changed";
    EXPECT_TRUE(trace.lines.empty()) << "the model was not called";

    // Sector 0 is a valid selection, which is why the number for no selection is -1 and not 0.
    MapEditor::state().selected_sector = sector0;
    EXPECT_EQ(E::mapSectorNumber(), 0);
    MapEditor::state().alerts->clear();
    E::mapAddTileSector();
    EXPECT_TRUE(MapEditor::state().alerts->empty()) << "with a sector the model decides";
}

TEST_F(FacadeMapEditor, TheDisplayNameIsTheGameMapsShortDescriptionOrItsName) {
    EXPECT_EQ(E::getMapDisplayName(), "") << "no map in the game scene";
    auto shown = std::make_shared<MapNode>("Hall");
    // Two maps are current at once: "Hall" in the game scene and "Crypt" in the editor. With
    // different names, the answer shows which of the two was read.
    MapNode::state().currentMap = shown;
    E::setCurrentMap("Crypt");
    EXPECT_EQ(E::getMapDisplayName(), "Hall") << "the game's map, not the edited one; no short description";
    // The short description is tried in three states: never set, set but empty, and filled. Only
    // the filled one replaces the map's name.
    shown->short_description = "";
    EXPECT_EQ(E::getMapDisplayName(), "Hall") << "an empty one";
    shown->short_description = "The Great Hall";
    EXPECT_EQ(byName("getMapDisplayName"), Dynamic("The Great Hall"));
}

TEST_F(FacadeMapEditor, WallsWithoutAnEditedMapAreFD08Once) {
    testsupport::TraceRecorder trace;
    byName("buildWalls");
    EXPECT_EQ(codes(), std::vector<std::string>{"FD08"});
    EXPECT_EQ(lastError(), "FD08: Null map referenced or currentMap not set.");
    // The missing trace line shows that the facade stops before the builder runs, which keeps the
    // error list at a single FD08.
    EXPECT_FALSE(trace.has("buildWalls function..."));
    IsoErrors::reset();
    E::setCurrentMap("Crypt");
    E::buildWalls();
    EXPECT_TRUE(codes().empty());
    // The walls are checked through the fixture's own sector, since the opened map is the
    // registered object and not a copy.
    EXPECT_TRUE(sector0->wids.has_value()) << "the edited map's walls were built";
}

TEST_F(FacadeMapEditor, AFileNameThatIsNotPlainIsFD09) {
    struct Case {
        const char* what;
        std::string name;
        bool refused;
    };
    // A name is refused when it is empty, a dot or two dots, or holds a slash, a backslash or a
    // control character. Dots within a longer name are allowed, so "crypt..v2.xml" passes while
    // ".." does not.
    const Case cases[] = {
        {"empty", "", true},
        {"a folder part", "a/b.xml", true},
        {"up", "..", true},
        {"the folder itself", ".", true},
        {"a backslash", "a\\b.xml", true},
        {"a tab", "crypt\t.xml", true},
        {"an absolute path", "/tmp/crypt.xml", true},
        {"a plain name", "crypt.xml", false},
        {"dots inside", "crypt..v2.xml", false},
    };
    for (const auto& c : cases) {
        // Reset for each row, because an accepted name must leave the list empty even after a
        // refused one.
        IsoErrors::reset();
        byName("saveMapAs", {c.name});
        EXPECT_EQ(codes(), c.refused ? std::vector<std::string>{"FD09"} : std::vector<std::string>{}) << c.what;
        if (c.refused) {
            EXPECT_EQ(lastError(), "FD09: saveMapAs: bad file name \"" + c.name + "\".") << c.what;
        }
    }
}

TEST_F(FacadeMapEditor, SaveMapNamesTheFileAfterTheMap) {
    E::saveMap();
    EXPECT_TRUE(codes().empty()) << "nothing without an edited map";
    E::setCurrentMap("Crypt");
    // Renaming the map takes any text here; the name is judged only when it becomes a file name.
    // The error therefore appears at saveMap, which adds ".xml" and goes through saveMapAs, the
    // member named in the message.
    E::setMapName("../crypt");
    E::saveMap();
    EXPECT_EQ(lastError(), "FD09: saveMapAs: bad file name \"../crypt.xml\".");
    IsoErrors::reset();
    E::setMapName("crypt");
    // A map the reader can read, saved into a scratch game directory.
    testsupport::GameDir dir("orvint-facade-save");
    // The data folder is made beforehand because the scratch directory has to offer the place
    // where the saved file is looked for.
    std::filesystem::create_directories(dir.path / "assets/data");
    // The fixture gives the map only its size in cells, so the tile and view box sizes are filled
    // in before it is written out.
    crypt->tileSize = 16;
    crypt->tileDepth = 32;
    crypt->viewboxWidth = crypt->viewboxHeight = 3;
    crypt->viewboxDepth = 1;
    EXPECT_EQ(byName("saveMap"), Dynamic(true));
    EXPECT_TRUE(codes().empty()) << "crypt.xml is a plain name";
    EXPECT_TRUE(std::filesystem::exists(dir.path / "assets/data/crypt.xml"));
}

TEST_F(FacadeMapEditor, TheReadersGiveTheEditorsStatics) {
    auto& s = MapEditor::state();
    // Asked before any map, palette or tile is set, the readers answer with -1 or an empty string
    // instead of failing.
    EXPECT_EQ(E::mapSectorTally(), -1) << "no edited map";
    EXPECT_EQ(E::currentPaletteName(), "");
    EXPECT_EQ(E::currentPaletteDesc(), "");
    EXPECT_EQ(E::currentTileName(), "");
    EXPECT_TRUE(E::isGridDisplay()) << "the grid starts shown";
    // Each flag is turned away from its start or set outright, so the readers below cannot pass by
    // returning a fixed default.
    s.showGrid = false;
    s.showCurrentSector = true;
    s.followSector = true;
    s.currentPalette = std::make_shared<Palette>("stone", "Stone walls");
    s.currentTile = std::make_shared<Tile>(7);
    s.currentTile->name = "Flagstone";
    E::setCurrentMap("Crypt");
    EXPECT_EQ(byName("isGridDisplay"), Dynamic(false));
    EXPECT_EQ(byName("isSectorView"), Dynamic(true));
    EXPECT_EQ(byName("isFollowSector"), Dynamic(true));
    EXPECT_EQ(byName("currentPaletteName"), Dynamic("stone"));
    EXPECT_EQ(byName("currentPaletteDesc"), Dynamic("Stone walls"));
    EXPECT_EQ(byName("currentTileName"), Dynamic("Flagstone"));
    EXPECT_EQ(byName("mapSectorTally"), Dynamic(1));
    EXPECT_EQ(byName("getSectorDatas").size(), 1u);
    // The first element, 0, does not appear in the text; the other three are joined as "a -> b.c".
    EXPECT_EQ(byName("mapExitDataString", {Dynamic::array({0, "a", "b", "c"}), true}), Dynamic("a -> b.c"));
}

TEST_F(FacadeMapEditor, WithoutACurrentCellOrSelectionTheEditorAnswersNeutrally) {
    E::setCurrentMap("Crypt");
    struct Case {
        const char* member;
        DynamicArray args;
        Dynamic neutral;
    };
    // The neutral answer differs by member: null for data, the strings "nullvg" and "nullpnt" for
    // the two configure queries, and 1 for isssgWidth. Callers compare with these exact values, so
    // they are part of the contract.
    const Case cases[] = {
        {"getTileDatas", {}, Dynamic()},
        {"canConfigureTile", {}, Dynamic("nullvg")},
        {"canConfigureSprite", {}, Dynamic("nullpnt")},
        {"getSpriteSpecialData", {false, "door"}, Dynamic()},
        {"isssgWidth", {}, Dynamic(1)},
        {"getSectorLightDatas", {-1}, Dynamic()},
        {"addMapExit", {4}, Dynamic()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(byName(c.member, c.args), c.neutral) << c.member;
        // The cursor must stay where it was: a query without a cell or selection may not move it.
        EXPECT_EQ(MapEditor::state().cursor_r, 0) << c.member;
    }
    EXPECT_TRUE(codes().empty());
}

}  // namespace
