// The map editor's engine: one edited map per process (a loaded map opened by name, or a new map
// taken through its stages: name, dimensions, tile dimensions), the editor's cursor, camera,
// highlight box, display toggles, selected sector, layers and alert list. Static state only,
// kept across scene changes; main thread. The scripts reach it only through `OrvintEngine`'s
// map-editor family, which also reads its fields. Refusals are "ME" errors through the engine's
// error log; texts for the person editing go to the alert list.
//
// Built: the state, opening and closing, the alerts, a new map and its properties, the sector
// list, the exit line and the walls (MapEditor.cpp, MapEditorProperties.cpp). Every other
// operation is a bridge that traces "not built yet" once and gives its neutral result
// (MapEditorBridges.cpp).
#pragma once

#include "platform/core/Dynamic.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace com::quorbel::graphics {
class BitmapWrapper;
}
namespace platform::display {
class BitmapData;
class DisplayObjectContainer;
}  // namespace platform::display
class MapNode;
class Palette;
class Sector;
class Tile;

class MapEditor {
public:
    using BitmapPtr = std::shared_ptr<platform::display::BitmapData>;
    using ContainerPtr = std::shared_ptr<platform::display::DisplayObjectContainer>;
    using Containers = std::vector<ContainerPtr>;
    using Wrappers = std::vector<std::shared_ptr<com::quorbel::graphics::BitmapWrapper>>;
    // A data row: plain values read by position; a place past the end reads as null.
    using Row = platform::core::Dynamic;

    // Limits of a new map's sizes (1 to 128 each) and the sector-grid display modes.
    static constexpr std::int32_t MAX_DIM = 128;
    static constexpr std::int32_t MAX_TSIZE = 128;
    static constexpr std::int32_t MAX_TDEPTH = 128;
    static constexpr std::int32_t NUM_SECTOR_GRID_TYPES = 3;
    // The stages of a new map: it waits for its name, its dimensions, its tile dimensions; an
    // opened map is at CAN_EDIT at once.
    static constexpr std::int32_t MAP_LOAD_LEVEL_NEW = -20;
    static constexpr std::int32_t MAP_LOAD_LEVEL_SET_DIM = -19;
    static constexpr std::int32_t MAP_LOAD_LEVEL_SET_TILE = -18;
    static constexpr std::int32_t MAP_LOAD_LEVEL_CAN_EDIT = 0;
    static constexpr const char* INVIS_TILE_NAME = "Ketmurzo Invisible Pillar";
    static constexpr const char* AIR_TILE_NAME = "Ketmurzo Air Tile";

    struct State {
        // ---- the edited map ----
        std::shared_ptr<MapNode> currentMap;
        std::int32_t mapLoadLevel = MAP_LOAD_LEVEL_CAN_EDIT;
        // ---- view window, cursor, camera, highlight box ----
        std::int32_t view_width = 0, view_height = 0, view_depth = 0;
        std::int32_t cursor_r = 0, cursor_c = 0, cursor_l = 0;
        std::int32_t camera_r = 0, camera_c = 0, camera_l = 0;
        std::int32_t origin_x = 0, origin_y = 0;
        std::int32_t margin_x = 0, margin_y = 0;
        std::int32_t start_r = 0, start_c = 0, start_l = 0;
        bool isHighlighting = false;
        bool doHighlight = false;
        // ---- display toggles ----
        bool showGrid = true;
        std::int32_t sector_grid_type = 0;
        bool showCurrentSector = false;
        bool followSector = false;
        bool showDoors = false;
        // ---- sector selection ----
        std::int32_t currentSectorID = -1;
        std::shared_ptr<Sector> selected_sector;
        // ---- engine layers and cell images (the map, sprite, grid and effect planes, the cursor) ----
        std::int32_t mapLayerID = 0, spriteLayerID = 0, gridLayerID = 0, fxLayerID = 0, cursorLayerID = 0;
        ContainerPtr mlayer, slayer, glayer, fxlayer, clayer;
        // Null until the view is built.
        std::optional<Containers> psuedoMapLayers, psuedoSpriteLayers, psuedoGridLayers, psuedofxLayers;
        std::optional<Wrappers> drawMap, spriteMap, gridMap, fxMap;
        std::shared_ptr<com::quorbel::graphics::BitmapWrapper> cursor;
        // ---- editor images ----
        BitmapPtr image_cursor, image_grid, image_none, image_none2, image_sector1, image_sector2;
        BitmapPtr image_dir_light, image_flood_light, image_dir_light2, image_flood_light2, image_dir_light3,
            image_flood_light3;
        BitmapPtr image_door_dir_2, image_door_dir_4, image_door_dir_6, image_door_dir_8, image_door_dir_d,
            image_door_dir_u, image_specialtag;
        // ---- alerts, palette and tiles ----
        // Null until the view first starts: alerts appended before are dropped.
        std::optional<std::vector<std::string>> alerts;
        std::shared_ptr<Palette> currentPalette;
        std::shared_ptr<Tile> currentTile;
        std::shared_ptr<Tile> invisTile;
        std::shared_ptr<Tile> airTile;
    };
    static State& state();
    static void resetStatics();

    // ---- the edited map and the alerts (MapEditor.cpp) ----
    // Opens the loaded map of that name (exact), replacing any edited map; false, and no map
    // edited, for a name no map has. The selection id becomes -1 and the stage CAN_EDIT.
    static bool setCurrentMap(const std::string& name);
    // No map edited and the camera at 0, 0, 0; nothing else changes. The flag is not read.
    static bool closeMap(bool flag);
    static void appendAlert(const std::string& text);
    // The newest alert, "" for none.
    static std::string lastAlert();

    // ---- a new map and its properties (MapEditorProperties.cpp) ----
    // ME00 with a map open, ME01 when a loaded map has the name; else a new map, stage NEW.
    static bool setNewMap(const std::string& name);
    // Any name, also ""; NEW becomes SET_DIM. ME23 without a map.
    static bool setName(const std::string& name);
    // "" and ME24 without a map.
    static std::string getName();
    // On an initialized map only: ME19/ME20, ME21/ME22.
    static bool setDescription(const std::string& text);
    static bool setShortDesc(const std::string& text);
    // Before initialization only, 1 to MAX_DIM: ME02-ME10.
    static bool setMapWidth(std::int32_t columns);
    static bool setMapHeight(std::int32_t rows);
    static bool setMapDepth(std::int32_t levels);
    // Rows, columns, levels (height first), stopping at the first refusal with the earlier sizes
    // kept; at SET_DIM it initializes the map and moves to SET_TILE.
    static bool setMapDimensions(std::int32_t rows, std::int32_t columns, std::int32_t levels);
    // Builds the grid once (ME11, ME12), whatever the sizes; the stage stays.
    static bool setMapInit();
    // After initialization only, 1 to 128: ME13-ME18.
    static bool setTileSize(std::int32_t size);
    static bool setTileDepth(std::int32_t depth);
    // Size, then depth; at SET_TILE the map can be edited.
    static bool setMapTileDimensions(std::int32_t size, std::int32_t depth);

    // ---- sectors, exits and walls (MapEditorProperties.cpp) ----
    // One more than the highest sector id, 0 for none (or no map).
    static std::int32_t getSectorSID();
    // [id, referenceName, displayName] per sector in the map's order; empty without a map.
    static Row getSectorDatas();
    // Places 1, 2 and 3 of an exit row as "ref -> map.target"; the flag changes nothing.
    static std::string mapExitDataString(const Row& row, bool flag);
    // Traces "buildWalls function..." and builds the edited map's stored walls; nothing without one.
    static void buildWalls();

    // ---- bridges: still to build, each traces once and gives its neutral result (MapEditorBridges.cpp) ----
    static void setRenderingLayer(std::int32_t id);
    static void setSpriteLayer(std::int32_t id);
    static void setfxLayer(std::int32_t id);
    static void setCursorLayer(std::int32_t id);
    static void setGridLayer(std::int32_t id);
    static void initDrawingLayer();
    static void toggleGridDisplay();
    static void cycleSectorGridTypes();
    static void toggleSectorView();
    static void toggleFollowSector();
    static void toggleShowDoors();
    static bool moveCursorTo(std::int32_t row, std::int32_t column, std::int32_t level);
    static bool moveCursorBy(std::int32_t rows, std::int32_t columns, std::int32_t levels);
    static bool beginHighlight();
    static bool endHighlight();
    static bool setPaletteByDescription(const std::string& description);
    static bool setTileByName(const std::string& name);
    static Row getTileDatas();
    static bool setOneTile();
    static bool mapDeleteTile();
    static std::string canConfigureTile();
    static std::string canConfigureSprite();
    static void makeInvisibleWalls();
    static void deleteInvisibleWalls();
    static void makeAirTiles();
    static void deleteAirTiles();
    static void addSector(const std::string& referenceName, const std::string& displayName);
    static bool addTileSector();
    static bool deleteTileSector();
    static bool moveSectorUp();
    static bool moveSectorDown();
    static Row configureSectorData();
    static bool importConfigureSectorData(const Row& row);
    static void setSectorAmbient(std::int32_t index, double base, double mult);
    static double getSectorAmbientBase(std::int32_t index);
    static double getSectorAmbientMult(std::int32_t index);
    static Row getSectorLightDatas(std::int32_t index);
    static Row addSectorLight(std::int32_t index);
    static bool setSectorLightData(const Row& row);
    static bool deleteSectorLightData(const Row& row);
    static std::string lightDataString(const Row& row, bool wholeNumbers);
    static Row getMapExitDatas(std::int32_t index);
    static Row addMapExit(std::int32_t index);
    static bool importConfigureExitData(const Row& row);
    static Row getTileSpecialData(bool create, const std::string& kind);
    static bool setTileSpecialData(const Row& row);
    static Row getSpriteSpecialData(bool create, const std::string& kind);
    static bool setSpriteSpecialData(const Row& row);
    static void findDoorways();
    static bool buildSectorGraph();
    static bool buildInSectorGraph();
    static BitmapPtr showSectorGraph();
    static std::int32_t ssgWidth();
    static std::int32_t ssgHeight();
    static BitmapPtr showInSectorGraph();
    static std::int32_t isssgWidth();
    static std::int32_t isssgHeight();
    static void saveMapAs(const std::string& fileName);
};
