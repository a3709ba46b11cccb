// The map editor's engine: opening and closing a map, the alert list before and after it exists, a
// new map through its four stages, every refusal of the property setters by code and message
// (the sizes before the grid, the tile sizes and descriptions after it), and the sector list, the
// exit line and the walls.
#include "../../support/TraceRecorder.h"

#include "isometric/assets/ResourceHandler.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/editor/MapEditor.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/Sector.h"
#include "platform/core/ClassRegistry.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using platform::core::Dynamic;
using ME = MapEditor;

// Loaded maps "Map1" (initialized, 4 x 3 x 2) and "Vault" in the asset registry; no map edited.
struct MapEditorFixture : ::testing::Test {
    // The error state, the map registry and the editor state are reached through statics that
    // outlive a test. The reset comes first because the tests compare the whole list of codes. The
    // sizes must be set before initialize; "Vault" gets neither, since the tests need just its
    // name to be taken.
    MapEditorFixture() {
        IsoErrors::reset();
        map1->width = 4;
        map1->height = 3;
        map1->depth = 2;
        map1->initialize();
        // The same pointer goes into the registry and stays in the fixture, so a test can tell the
        // registry's own object from a copy by comparing pointers.
        ResourceHandler::state().maps.push_back(map1);
        ResourceHandler::state().maps.push_back(std::make_shared<MapNode>("Vault"));
    }
    static std::vector<std::string> codes() { return IsoErrors::state().errorCodes; }
    // Calling back() on an empty vector is undefined, so a clean state reads as an empty string.
    static std::string lastError() {
        const auto& e = IsoErrors::state().errorStrings;
        return e.empty() ? std::string() : e.back();
    }
    // A new map at stage -20, -19 or -18.
    static void newMapAt(std::int32_t stage) {
        // Any open map must go first, or setNewMap refuses with ME00. From there the helper walks
        // the real road: the new map alone is -20, a name makes it -19, and three valid sizes
        // build the grid and make it -18. The stages count upward, which is why the two >= tests
        // add the steps one after the other.
        ME::closeMap(true);
        ASSERT_TRUE(ME::setNewMap("Untitled"));
        if (stage >= ME::MAP_LOAD_LEVEL_SET_DIM) {
            ASSERT_TRUE(ME::setName("A"));
        }
        if (stage >= ME::MAP_LOAD_LEVEL_SET_TILE) {
            ASSERT_TRUE(ME::setMapDimensions(2, 2, 1));
        }
        // A failed ASSERT returns from this helper and not from the test that called it, so the
        // test goes on and its own checks fail too.
        ASSERT_EQ(ME::state().mapLoadLevel, stage);
    }
    // A member initializer runs before the constructor body, so the map exists by the time the
    // body sets its sizes.
    std::shared_ptr<MapNode> map1 = std::make_shared<MapNode>("Map1");
};

TEST_F(MapEditorFixture, OpeningFindsTheExactNameAndAnUnknownNameLeavesNoMap) {
    auto& s = ME::state();
    EXPECT_TRUE(ME::setCurrentMap("Map1"));
    EXPECT_EQ(s.currentMap, map1) << "the registry's own map, not a copy";
    // The sector and the stage are given values that differ from the expected ones, so the checks
    // after the failed lookup show a real reset and not values that happened to be right already.
    s.currentSectorID = 4;
    s.mapLoadLevel = ME::MAP_LOAD_LEVEL_NEW;
    EXPECT_FALSE(ME::setCurrentMap("map1")) << "names compare exactly";
    EXPECT_EQ(s.currentMap, nullptr) << "the open map is gone";
    EXPECT_EQ(s.currentSectorID, -1);
    EXPECT_EQ(s.mapLoadLevel, ME::MAP_LOAD_LEVEL_CAN_EDIT);
    EXPECT_TRUE(codes().empty()) << "not an error";
}

TEST_F(MapEditorFixture, ClosingResetsOnlyTheCamera) {
    auto& s = ME::state();
    ME::setCurrentMap("Map1");
    // Camera and cursor get nonzero values, so a reset of either would show. After closing, the
    // camera reads 0, 0, 0 while the cursor, the stage and the alert list read as set here.
    s.camera_r = 3, s.camera_c = 4, s.camera_l = 1;
    s.cursor_r = 2, s.cursor_c = 1, s.cursor_l = 1;
    s.mapLoadLevel = ME::MAP_LOAD_LEVEL_SET_TILE;
    s.alerts = std::vector<std::string>{"kept"};
    EXPECT_TRUE(ME::closeMap(false));
    EXPECT_EQ(s.currentMap, nullptr);
    EXPECT_EQ(std::vector<int>({s.camera_r, s.camera_c, s.camera_l}), std::vector<int>({0, 0, 0}));
    EXPECT_EQ(std::vector<int>({s.cursor_r, s.cursor_c, s.cursor_l}), std::vector<int>({2, 1, 1}));
    EXPECT_EQ(s.mapLoadLevel, ME::MAP_LOAD_LEVEL_SET_TILE);
    EXPECT_EQ(ME::lastAlert(), "kept");
}

// The alert list is an optional vector, so "no list" and "an empty list" are two states. lastAlert
// answers both with an empty string, and appendAlert adds to the list in the second state alone.
TEST_F(MapEditorFixture, AlertsAreDroppedUntilTheListExistsThenTheNewestIsLast) {
    ME::appendAlert("a");
    EXPECT_FALSE(ME::state().alerts.has_value()) << "before the view starts the list is null";
    EXPECT_EQ(ME::lastAlert(), "");
    ME::state().alerts.emplace();
    EXPECT_EQ(ME::lastAlert(), "") << "an empty list";
    ME::appendAlert("a");
    ME::appendAlert("b");
    EXPECT_EQ(ME::lastAlert(), "b");
    // Two and not three: the "a" sent before the list existed was dropped, not held back for
    // later.
    EXPECT_EQ(ME::state().alerts->size(), 2u);
}

// The road is setNewMap (NEW), setName (SET_DIM), setMapDimensions (SET_TILE),
// setMapTileDimensions (CAN_EDIT). Each call here does its own work and moves the stage on by one.
TEST_F(MapEditorFixture, ANewMapPassesItsFourStages) {
    auto& s = ME::state();
    EXPECT_TRUE(ME::setNewMap("Untitled"));
    EXPECT_EQ(s.mapLoadLevel, ME::MAP_LOAD_LEVEL_NEW);
    EXPECT_EQ(s.currentSectorID, -1);
    EXPECT_EQ(ResourceHandler::getMapData("Untitled"), nullptr) << "the new map is the editor's alone";
    EXPECT_TRUE(ME::setName("A"));
    EXPECT_EQ(s.mapLoadLevel, ME::MAP_LOAD_LEVEL_SET_DIM);
    // The order of the arguments is height, width, depth, so 12 lands in the height and 20 in the
    // width. Three different numbers are used so that a swap would fail.
    EXPECT_TRUE(ME::setMapDimensions(12, 20, 3));
    EXPECT_EQ(s.currentMap->height, 12);
    EXPECT_EQ(s.currentMap->width, 20);
    EXPECT_EQ(s.currentMap->depth, 3);
    EXPECT_TRUE(s.currentMap->initialized);
    EXPECT_EQ(s.mapLoadLevel, ME::MAP_LOAD_LEVEL_SET_TILE);
    // A level must be a whole number of tiles high, or the map could not be drawn at the next start.
    for (const auto& [size, depth] : std::vector<std::pair<int, int>>{{32, 16}, {16, 24}, {128, 1}}) {
        SCOPED_TRACE(std::to_string(size) + "," + std::to_string(depth));
        // Without a reset per pass the codes of earlier pairs would pile up and the one-code
        // comparison would fail from the second pair on. The remainders of depth by size are 16 %
        // 32 = 16, 24 % 16 = 8 and 1 % 128 = 1, so all three pairs are refused.
        IsoErrors::reset();
        EXPECT_FALSE(ME::setMapTileDimensions(size, depth));
        EXPECT_EQ(codes(), std::vector<std::string>{"ME61"});
        // The size is still 0 even though each size is a valid number by itself, so the pair is
        // checked before either value is stored.
        EXPECT_EQ(s.currentMap->tileSize, 0) << "nothing set";
        EXPECT_EQ(s.mapLoadLevel, ME::MAP_LOAD_LEVEL_SET_TILE) << "the question stands";
    }
    // The reset runs at the start of a pass, so the message of the last pair, 128 and 1, is still
    // there after the loop.
    EXPECT_EQ(IsoErrors::state().errorStrings.back(), "ME61: Tile depth 1 is not a whole multiple of the tile size 128.");
    IsoErrors::reset();
    // 32 is twice 16, so the depth is a whole multiple of the size and the pair is stored.
    EXPECT_TRUE(ME::setMapTileDimensions(16, 32));
    EXPECT_EQ(s.currentMap->tileSize, 16);
    EXPECT_EQ(s.currentMap->tileDepth, 32);
    EXPECT_EQ(s.mapLoadLevel, ME::MAP_LOAD_LEVEL_CAN_EDIT);
    EXPECT_EQ(ME::getName(), "A");
    EXPECT_TRUE(codes().empty());
}

// A setter moves the stage only from the stage it belongs to. Called earlier it may still store
// its values, but the stage stays where it was, as the three parts here show.
TEST_F(MapEditorFixture, TheStagesMoveOnlyInOrder) {
    auto& s = ME::state();
    newMapAt(ME::MAP_LOAD_LEVEL_NEW);
    EXPECT_TRUE(ME::setMapDimensions(2, 2, 2)) << "sizes at -20 are taken";
    EXPECT_FALSE(s.currentMap->initialized) << "but the grid waits for the name";
    EXPECT_EQ(s.mapLoadLevel, ME::MAP_LOAD_LEVEL_NEW);

    newMapAt(ME::MAP_LOAD_LEVEL_SET_DIM);
    // Calling setMapInit directly skips the size step. The grid now counts as initialized, and the
    // size setters refuse an initialized map, so setMapDimensions can no longer carry this map on
    // to -18.
    EXPECT_TRUE(ME::setMapInit()) << "sizes still 0: an empty grid";
    EXPECT_TRUE(s.currentMap->initialized);
    EXPECT_EQ(s.mapLoadLevel, ME::MAP_LOAD_LEVEL_SET_DIM) << "setMapInit leaves the stage";
    EXPECT_FALSE(ME::setMapDimensions(2, 2, 2)) << "and -18 can no longer be reached";
    // The tile setters ask for an initialized grid and not for a stage, so they succeed here. The
    // step to CAN_EDIT is made from -18, so the stage stays at -19.
    EXPECT_TRUE(ME::setMapTileDimensions(8, 8));
    EXPECT_EQ(s.mapLoadLevel, ME::MAP_LOAD_LEVEL_SET_DIM);

    newMapAt(ME::MAP_LOAD_LEVEL_SET_DIM);
    EXPECT_TRUE(ME::setName("")) << "an empty name is accepted";
    EXPECT_EQ(s.currentMap->name, "");
    EXPECT_EQ(s.mapLoadLevel, ME::MAP_LOAD_LEVEL_SET_DIM);
}

TEST_F(MapEditorFixture, ANewMapIsRefusedWhileOneIsOpenOrItsNameIsTaken) {
    ME::setCurrentMap("Map1");
    // "A" is a free name, so the open map alone causes this refusal. Further down no map is open
    // and "Vault" is registered, so there the name alone causes it.
    EXPECT_FALSE(ME::setNewMap("A"));
    EXPECT_EQ(codes(), std::vector<std::string>{"ME00"});
    EXPECT_EQ(lastError(), "ME00: Cannot setNewMap already a map loaded.");
    EXPECT_EQ(ME::state().currentMap, map1) << "the open map stays";
    ME::closeMap(true);
    EXPECT_FALSE(ME::setNewMap("Vault"));
    EXPECT_EQ(lastError(), "ME01: Cannot setNewMap already a map \"Vault\".");
    EXPECT_EQ(ME::state().currentMap, nullptr);
}

TEST_F(MapEditorFixture, EachRefusalHasItsCodeAndMessageAndChangesNothing) {
    const std::string noMap = "No map loaded.", already = "Map already initialized.",
                      notYet = "Map not initialized.", range = "Value must be element of [0,128].";
    // NONE has no map, FRESH has a new map at -20 whose grid is not built, and OPENED has Map1
    // with its grid built. Size setters need a map without a grid, tile size setters need one with
    // a grid, and so a case picks the setup that leads to just its own refusal.
    enum Setup { NONE, FRESH, OPENED };
    struct Case {
        const char* what;
        Setup setup;
        std::function<bool()> call;
        const char* code;
        std::string message;
    };
    // Where a setter has several refusals, each row meets one of them. For example setTileSize(32)
    // gives ME13 without a map and ME14 before the grid, and only on an opened map does 129 reach
    // the range check, ME15.
    const Case cases[] = {
        {"setMapWidth, no map", NONE, [] { return ME::setMapWidth(5); }, "ME02", noMap},
        {"setMapWidth, opened", OPENED, [] { return ME::setMapWidth(5); }, "ME03", already},
        {"setMapHeight, no map", NONE, [] { return ME::setMapHeight(5); }, "ME04", noMap},
        {"setMapHeight, opened", OPENED, [] { return ME::setMapHeight(5); }, "ME05", already},
        {"setMapDepth, no map", NONE, [] { return ME::setMapDepth(5); }, "ME06", noMap},
        {"setMapDepth, opened", OPENED, [] { return ME::setMapDepth(5); }, "ME07", already},
        {"setMapWidth 129", FRESH, [] { return ME::setMapWidth(129); }, "ME08", range},
        {"setMapWidth 0", FRESH, [] { return ME::setMapWidth(0); }, "ME08", range},
        {"setMapHeight -1", FRESH, [] { return ME::setMapHeight(-1); }, "ME09", range},
        {"setMapDepth 129", FRESH, [] { return ME::setMapDepth(129); }, "ME10", range},
        {"setMapInit, no map", NONE, [] { return ME::setMapInit(); }, "ME11", noMap},
        {"setMapInit, opened", OPENED, [] { return ME::setMapInit(); }, "ME12", already},
        {"setTileSize, no map", NONE, [] { return ME::setTileSize(32); }, "ME13", noMap},
        {"setTileSize before the grid", FRESH, [] { return ME::setTileSize(32); }, "ME14", notYet},
        {"setTileSize 129", OPENED, [] { return ME::setTileSize(129); }, "ME15", range},
        {"setTileDepth, no map", NONE, [] { return ME::setTileDepth(16); }, "ME16", noMap},
        {"setTileDepth before the grid", FRESH, [] { return ME::setTileDepth(16); }, "ME17", notYet},
        {"setTileDepth 0", OPENED, [] { return ME::setTileDepth(0); }, "ME18", range},
        {"setDescription, no map", NONE, [] { return ME::setDescription("x"); }, "ME19", noMap},
        {"setDescription at -20", FRESH, [] { return ME::setDescription("x"); }, "ME20", notYet},
        {"setShortDesc, no map", NONE, [] { return ME::setShortDesc("x"); }, "ME21", noMap},
        {"setShortDesc at -20", FRESH, [] { return ME::setShortDesc("x"); }, "ME22", notYet},
        {"setName, no map", NONE, [] { return ME::setName("x"); }, "ME23", noMap},
        {"setMapTileDimensions passes ME14 on", FRESH, [] { return ME::setMapTileDimensions(8, 8); }, "ME14", notYet},
    };
    for (const auto& c : cases) {
        ME::closeMap(true);
        if (c.setup == FRESH) ME::setNewMap("Untitled");
        if (c.setup == OPENED) ME::setCurrentMap("Map1");
        // The reset stands after the setup, so the code list holds what the tested call reports
        // and nothing from closing or opening maps.
        IsoErrors::reset();
        // This shared pointer keeps the map alive and reachable for the comparison below, whatever
        // the call does to the editor's current map.
        const auto edited = ME::state().currentMap;
        // Numbers and texts are put into one list of strings so that a single comparison covers
        // them. A short description that is not set reads as "(none)". Without a map the list is
        // empty and is not compared.
        const auto before = edited ? std::vector<std::string>{std::to_string(edited->width), std::to_string(edited->height),
                                                              std::to_string(edited->depth), std::to_string(edited->tileSize),
                                                              std::to_string(edited->tileDepth), edited->description,
                                                              edited->short_description.value_or("(none)")}
                                   : std::vector<std::string>{};
        EXPECT_FALSE(c.call()) << c.what;
        EXPECT_EQ(codes(), std::vector<std::string>{c.code}) << c.what;
        EXPECT_EQ(lastError(), std::string(c.code) + ": " + c.message) << c.what;
        if (edited) {
            const std::vector<std::string> after{std::to_string(edited->width), std::to_string(edited->height),
                                                 std::to_string(edited->depth), std::to_string(edited->tileSize),
                                                 std::to_string(edited->tileDepth), edited->description,
                                                 edited->short_description.value_or("(none)")};
            EXPECT_EQ(after, before) << c.what;
        }
    }
    ME::closeMap(true);
    IsoErrors::reset();
    // getName gives back a string and not a bool, so it does not fit the table. Without a map it
    // answers with an empty string and still reports a code.
    EXPECT_EQ(ME::getName(), "");
    EXPECT_EQ(lastError(), "ME24: No map loaded.");
}

TEST_F(MapEditorFixture, TheLimitsAreOneTo128AndEarlierSizesStayAfterARefusal) {
    newMapAt(ME::MAP_LOAD_LEVEL_SET_DIM);
    // This is a reference to the editor's own pointer, not a copy. Once setCurrentMap("Map1") runs
    // below, it names Map1, so the checks on the new map have to come before that.
    const auto& map = ME::state().currentMap;
    EXPECT_TRUE(ME::setMapWidth(128));
    EXPECT_TRUE(ME::setMapWidth(1));
    // The height is stored first, then the width 0 is refused and the depth is not reached. So the
    // height is 12, the width keeps the 1 from the line above, the depth stays 0, and neither the
    // grid nor the stage moves on.
    EXPECT_FALSE(ME::setMapDimensions(12, 0, 3));
    EXPECT_EQ(map->height, 12) << "set before the refusal, kept";
    EXPECT_EQ(map->width, 1);
    EXPECT_EQ(map->depth, 0);
    EXPECT_EQ(codes(), std::vector<std::string>{"ME08"});
    EXPECT_FALSE(map->initialized);
    EXPECT_EQ(ME::state().mapLoadLevel, ME::MAP_LOAD_LEVEL_SET_DIM);

    ME::setCurrentMap("Map1");
    EXPECT_TRUE(ME::setDescription("the long one"));
    EXPECT_TRUE(ME::setShortDesc("short"));
    EXPECT_EQ(map1->description, "the long one");
    EXPECT_EQ(map1->short_description, std::optional<std::string>("short"));
    // These are the two ends of the range, and 128 is a whole multiple of 1. An opened map is
    // already at CAN_EDIT, so its stage does not change.
    EXPECT_TRUE(ME::setMapTileDimensions(1, 128));
    EXPECT_EQ(ME::state().mapLoadLevel, ME::MAP_LOAD_LEVEL_CAN_EDIT);
    // The rename writes to the object the registry holds, so a lookup finds it under the new name
    // with no further step.
    EXPECT_TRUE(ME::setName("Map2"));
    EXPECT_EQ(ResourceHandler::getMapData("Map2"), map1) << "an opened map renamed is found under its new name";
}

TEST_F(MapEditorFixture, TheSectorListTheExitLineAndTheWalls) {
    EXPECT_EQ(ME::getSectorSID(), 0) << "no map";
    EXPECT_EQ(ME::getSectorDatas().size(), 0u);
    ME::setCurrentMap("Map1");
    EXPECT_EQ(ME::getSectorSID(), 0) << "no sectors";
    // The ids are out of order and have a gap, so the possible rules give different answers: the
    // count is 3, one past the last added is 3, and one past the highest is 5.
    for (int id : {0, 4, 2}) {
        auto sector = std::make_shared<Sector>(id);
        sector->referenceName = "ref" + std::to_string(id);
        sector->displayName = "Room " + std::to_string(id);
        map1->addSector(sector);
    }
    EXPECT_EQ(ME::getSectorSID(), 5) << "one past the highest, not the count";
    const Dynamic rows = ME::getSectorDatas();
    ASSERT_EQ(rows.size(), 3u);
    // A row holds the id, the reference name and the display name. Id 4 was added second and
    // stands second; sorted by id, this row would be 2.
    EXPECT_EQ(rows[1].toString(), "[4,ref4,Room 4]") << "in the map's order";

    // The line is built from entries 1, 2 and 3 of the row: the exit's name, the target map and
    // the name within it. Entries missing from a short row read as null and are written out as
    // such.
    const Dynamic exit = Dynamic::array({0, "hall.1", "Crypt", "stairs", 1, 2, 0, 3, 4, 0});
    EXPECT_EQ(ME::mapExitDataString(exit, false), "hall.1 -> Crypt.stairs");
    EXPECT_EQ(ME::mapExitDataString(exit, true), ME::mapExitDataString(exit, false)) << "the flag changes nothing";
    EXPECT_EQ(ME::mapExitDataString(Dynamic::array({0, 2.5}), false), "2.5 -> null.null") << "a short row";

    // The recorder must exist before buildWalls runs, or the line it traces would not be caught.
    testsupport::TraceRecorder trace;
    ME::buildWalls();
    EXPECT_EQ(trace.lines.at(0), "buildWalls function...");
    for (const auto& sector : map1->sectors) EXPECT_TRUE(sector->wids.has_value()) << sector->id;
}

TEST_F(MapEditorFixture, ItsStaticsAreReachableByName) {
    const auto* info = platform::core::ClassRegistry::find("MapEditor");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getStatic("MAP_LOAD_LEVEL_SET_TILE"), Dynamic(-18));
    EXPECT_EQ(info->getStatic("SPECIALTAG_NAME"), Dynamic("ed-images/specialtag.png"));
    EXPECT_EQ(info->getStatic("currentSectorID"), Dynamic(-1));
    // An optional without a value reads as null by name. Writing an array by name fills the same
    // state that lastAlert reads, so both ways work on one list.
    EXPECT_TRUE(info->getStatic("alerts").isNull());
    EXPECT_TRUE(info->getStatic("image_cursor").isNull());
    info->setStatic("alerts", Dynamic::array({"x"}));
    EXPECT_EQ(ME::lastAlert(), "x");
    platform::core::DynamicArray args{"Map1"};
    EXPECT_EQ(info->callStatic("setCurrentMap", args), Dynamic(true));
    EXPECT_EQ(info->getStatic("currentMap"), Dynamic(map1));
}

}  // namespace
