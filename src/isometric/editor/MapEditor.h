// The map editor's engine: one edited map per process (a loaded map opened by name, or a new map
// taken through its stages: name, dimensions, tile dimensions), the editor's cursor, camera,
// highlight box, display toggles, selected sector, layers and alert list. Static state only,
// kept across scene changes; main thread. The scripts reach it only through `OrvintEngine`'s
// map-editor family, which also reads its fields. Refusals are "ME" errors through the engine's
// error log; texts for the person editing go to the alert list.
//
// The operations live in part files by family (README).
#pragma once

#include "platform/core/Dynamic.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace com::quorbel::graphics {
class BitmapWrapper;
}
namespace platform::display {
class BitmapData;
class DisplayObjectContainer;
}  // namespace platform::display
class MapExit;
class MapNode;
class Palette;
class Sector;
class Tile;
class VLight;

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
    // The alert of a save that built the in-sector graphs again for cells changed since.
    static constexpr const char* GRAPHS_REBUILT_ALERT = "In-Sector AI Map built again for the changed cells.";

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
        // ---- saving ----
        // The files this run's saves wrote, each with the map that wrote it: a map made anew may
        // replace a file only it wrote (see saveMapAs).
        std::vector<std::pair<std::string, std::weak_ptr<MapNode>>> written;
        // The edited map's file text when it was opened, completed or last saved: what leaving
        // the editor would not lose. Another map (or none) here: nothing of the current one is kept.
        std::weak_ptr<MapNode> keptMap;
        std::string keptText;
        // The loaded map opened last and its file text then: the game plays that very map, so
        // leaving it changed means reading the assets again (loadedMapChanged).
        std::weak_ptr<MapNode> openedMap;
        std::string openedText;
        // A changed loaded map was closed since the last takeChangedMapClosed.
        bool changedMapClosed = false;
        // ---- what cell edits leave behind ----
        // Cells of the map named taken out of every sector, each with the sector it left: given
        // to a sector again, what stood in them goes along as if moved there at once.
        std::weak_ptr<MapNode> clearedCellsOf;
        std::unordered_map<std::int64_t, std::int32_t> clearedCells;
        // The map named had a cell changed since its in-sector graphs were built: saving it
        // builds them again.
        std::weak_ptr<MapNode> inSectorGraphsStaleOf;
    };
    static State& state();
    static void resetStatics();

    // ---- the edited map and the alerts (MapEditor.cpp) ----
    // Opens the loaded map of that name (exact), replacing any edited map; false, and no map
    // edited, for a name no map has. The selection id becomes -1 and the stage CAN_EDIT.
    static bool setCurrentMap(const std::string& name);
    // No map edited and the camera at 0, 0, 0; a loaded map closed changed is noted for
    // takeChangedMapClosed. The flag is not read.
    static bool closeMap(bool flag);
    // Whether a loaded map was closed changed (loadedMapChanged) since the last call; the note is
    // cleared.
    static bool takeChangedMapClosed();
    // The edited map differs from its file text as opened, completed or last saved (a new map
    // counts as kept once its sizes are complete): closing it now would lose work.
    static bool hasUnsavedChanges();
    // The current map as it stands now is what a later hasUnsavedChanges compares with.
    static void markKept();
    // The edited map is a loaded map of the asset registry (the one the game plays, edited in
    // place) and differs from its file text as opened, saved or not: its walls and draw data are
    // those prepared at start-up, so only reading the assets again makes the game match the file.
    static bool loadedMapChanged();
    // Starts the view of the edited map: toggles, alerts, camera and cursor, the 10 x 10 x 3
    // window with its margins and origin, a view box for a map without one (cut to the map), and
    // a scene large enough for the map. Nothing without a map (MapEditorView.cpp).
    static void initVariables();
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

    // ---- the map file writer (MapEditorWriter.cpp) ----
    // Writes the edited map as "assets/data/" + fileName under the game directory, atomically:
    // false, the old file whole, when the name is not a plain file name (ME55), the file holds
    // anything but this map (ME56), the reader would refuse the map (ME57) or writing fails (ME58).
    static bool saveMapAs(const std::string& fileName);
    // Before the editor leaves on an engine error: the map written unchecked as
    // "<name>.recovery.xml" (characters other than letters, digits, ".", "_", "-" as "_"), or
    // beside an earlier copy holding other work ("<name>.recovery-2.xml", ...), the path traced,
    // the map closed. The file name, "" without a map or when writing failed.
    static std::string saveRecoveryCopy();
    // The map's file text, as saveMapAs writes it, unchecked.
    static std::string mapFileText(const MapNode& map);

    // ---- layers, editor images and image slots (MapEditorView.cpp) ----
    // The layer's id and its actor container (null when the scene has no such layer).
    static void setRenderingLayer(std::int32_t id);
    static void setSpriteLayer(std::int32_t id);
    static void setfxLayer(std::int32_t id);
    static void setCursorLayer(std::int32_t id);
    static void setGridLayer(std::int32_t id);
    // Starts the view: images, variables, slots, the cursor, the engine camera, the cursor at the
    // camera, the sector at the cursor and a full redraw. ME25 without a map.
    static void initDrawingLayer();
    // The nineteen editor images (the first missing one reported by its code, nothing changed)
    // and the two built-in tiles.
    static void load_images();
    static void initSprites();
    // The top-left corner of the image of a view cell (offsets from the camera), in scene pixels.
    static double imageX(std::int64_t dr, std::int64_t dc);
    static double imageY(std::int64_t dr, std::int64_t dc, std::int64_t dl);
    static double xSceneAtRC(std::int32_t r, std::int32_t c, std::int32_t l);
    static double ySceneAtRC(std::int32_t r, std::int32_t c, std::int32_t l);
    // Replaces the slot image of a map cell, keeping its place among its siblings (ME32, ME33).
    static void setImageLayer(std::int32_t r, std::int32_t c, std::int32_t l, Wrappers& array, Containers& list,
                              const BitmapPtr& bitmap, const Row& tag);
    // Slot i of pseudo-layer k shows the bitmap (the empty image for null); a slot that does not
    // exist is left alone.
    static void setSlot(Wrappers& array, Containers& list, std::size_t i, std::size_t k, const BitmapPtr& bitmap,
                        std::int64_t dr, std::int64_t dc, std::int64_t dl);
    static BitmapPtr gridImage(std::int32_t r, std::int32_t c, std::int32_t l);
    // The map slot's image of a cell, null outside the view box.
    static std::shared_ptr<com::quorbel::graphics::BitmapWrapper> imageAtMapLayer(std::int32_t r, std::int32_t c,
                                                                                 std::int32_t l);

    // ---- cursor, camera, highlight box, display switches, redraw (MapEditorCursor.cpp) ----
    // False outside the map, without a map, or without a cursor image (ME30).
    static bool moveCursorTo(std::int32_t row, std::int32_t column, std::int32_t level);
    static bool moveCursorBy(std::int32_t rows, std::int32_t columns, std::int32_t levels);
    // The sector of the cursor cell's id becomes the selection (null and -1 for none).
    static void selectSectorAtCursor();
    static bool setCameraToSector(const std::shared_ptr<Sector>& sector);
    static bool setSceneCamera(std::int32_t row, std::int32_t column, std::int32_t level);
    static bool beginHighlight();
    static bool endHighlight();
    static void clearHighlight();
    static void toggleGridDisplay();
    static void cycleSectorGridTypes();
    static void toggleSectorView();
    static void toggleFollowSector();
    static void toggleShowDoors();
    // Every slot of the view gets the image it must show; nothing with false or before the view.
    static void displayUpdate(bool redraw = true);

    // ---- painting and deletion (MapEditorPainting.cpp) ----
    // The highlight box when there is one, else the cursor cell; a cell in no sector gets an
    // alert. False outside the map or without a map.
    static bool setOneTile();
    static bool paintTiles();
    // The current tile into one cell, no sector test; nothing without a tile or outside the map.
    static void setTileRCL(std::int32_t r, std::int32_t c, std::int32_t l, bool redraw = true);
    // Sprite tiles of the box first, else its cells; else the cursor's sprite tile, else its cell.
    static bool mapDeleteTile();
    static bool mapDeleteRCL(std::int32_t r, std::int32_t c, std::int32_t l);
    static bool spriteDeleteRCL(std::int32_t r, std::int32_t c, std::int32_t l);
    static void makeInvisibleWalls();
    static void deleteInvisibleWalls();
    static void makeAirTiles();
    static void deleteAirTiles();
    // A cell's node changed: its sector's stored wall records are dropped (traced once).
    static void cellChanged(std::int32_t r, std::int32_t c, std::int32_t l);

    // ---- sectors (MapEditorSectors.cpp) ----
    // A row place as an int: a number cut toward zero, a text's leading decimal integer, else 0.
    static std::int32_t rowInt(const Row& row, std::size_t i);
    // A row place as text; nullopt for null or a place past the end.
    static std::optional<std::string> rowText(const Row& row, std::size_t i);
    // Selection steps up or down through the ids, wrapping ("No sectors" without any).
    static bool moveSectorUp();
    static bool moveSectorDown();
    // A new sector of the next id, given the box when one is active; "No more sectors." above 99.
    static void addSector(const std::string& referenceName, const std::string& displayName);
    // The box or the cursor cell into the selected sector, or out of every sector.
    static bool addTileSector();
    static bool deleteTileSector();
    // Writes the value into the box or the cursor cell's sector map entries.
    static void writeSectorCells(std::int32_t value);
    // The selected sector's box becomes its cells' box, the camera that box's first cell; false
    // and "Could not size sector" without a selection or cells.
    static bool autoSizeSector();
    static Row configureSectorData();
    static bool importConfigureSectorData(const Row& row);
    // By sector id; nothing and -1 for an id no sector has.
    static void setSectorAmbient(std::int32_t index, double base, double mult);
    static double getSectorAmbientBase(std::int32_t index);
    static double getSectorAmbientMult(std::int32_t index);
    static void findDoorways();
    static bool buildSectorGraph();
    static bool buildInSectorGraph();

    // ---- lights and exits of the selected sector (MapEditorLights.cpp) ----
    // A row place as a number (a text's leading decimal number, else 0) and as number text.
    static double rowNumber(const Row& row, std::size_t i);
    static std::string rowNumberText(const Row& row, std::size_t i);
    // Rows: index, type, row, column, level, radius, full radius, power %, ambient %, the light.
    static Row getSectorLightData(const std::shared_ptr<VLight>& light);
    // Null for a sector id no sector has; else the selected sector's lights (not automatic ones).
    static Row getSectorLightDatas(std::int32_t index);
    // A flood light at the cursor cell's corner in the sector of that id; null for none.
    static Row addSectorLight(std::int32_t index);
    // "FLD" rows only; false for a bad index or a row made for another light.
    static bool setSectorLightData(const Row& row);
    static bool deleteSectorLightData(const Row& row);
    static std::string lightDataString(const Row& row, bool padded);
    // Rows: index, reference, map, target, first row, column, level, last row, column, level, the exit.
    static Row getMapExitData(const std::shared_ptr<MapExit>& exit);
    static Row getMapExitDatas(std::int32_t index);
    static Row addMapExit(std::int32_t index);
    static bool importConfigureExitData(const Row& row);
    // Takes out the exit of the row: only the exit dialog's Cancel of an exit it has just added.
    static bool removeMapExit(const Row& row);

    // ---- palettes and the current tile (MapEditorPalettes.cpp) ----
    // The current palette's tiles (null without one); a copy of the list, by name callers get
    // the same tiles in the same order.
    static Row getTiles();
    // The first tile of that name in the current palette, or null.
    static std::shared_ptr<Tile> getTile(const std::string& name);
    // [name, id, editorTile] per tile of the current palette; null without one.
    static Row getTileDatas();
    // The first registered palette of that description; false and no change without one.
    static bool setPaletteByDescription(const std::string& description);
    static bool setTileByName(const std::string& name);

    // ---- special objects of the cursor cell (MapEditorSpecials.cpp) ----
    // "nullvg" / "nullpnt" without a cell / sprite tile, else its tile's special type.
    static std::string canConfigureTile();
    static std::string canConfigureSprite();
    // [special, r, c, l, kind, tile, sprite, n, parameters...]; made with the kind's defaults on
    // request. Null for an unknown kind (ME54 / ME51, nothing made), a cell in no sector, or (tile
    // specials) a cell without a node.
    static Row getTileSpecialData(bool create, const std::string& kind);
    static Row getSpriteSpecialData(bool create, const std::string& kind);
    // Places 8 onward into the special's parameters; false for a row of fewer than 8 + n places.
    static bool setTileSpecialData(const Row& row);
    static bool setSpriteSpecialData(const Row& row);

    // ---- where a sector starts, the graph pictures (MapEditorGraphViews.cpp) ----
    // The smallest row, column, level of a cell of the sector of that id; 99999999 for none.
    static std::int32_t computedMinRow(std::int32_t sid);
    static std::int32_t computedMinCol(std::int32_t sid);
    static std::int32_t computedMinLvl(std::int32_t sid);
    // Sectors without cells have no place in the sector-graph picture or its size.
    static BitmapPtr showSectorGraph();
    static std::int32_t ssgWidth();
    static std::int32_t ssgHeight();
    // The selected sector at the cursor's level, its box cut to the map; null and "No sector
    // selected" without a selection.
    static BitmapPtr showInSectorGraph();
    static std::int32_t isssgWidth();
    static std::int32_t isssgHeight();
};
