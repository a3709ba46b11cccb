// One loaded map of the isometric engine: a box of `width` columns by `height` rows by `depth`
// levels of cells (`VGraphNode`), the sector id of every cell, the sectors, and the lists the
// rest of the isometric engine fills (mobiles, projectiles, objects, lights, exits). Built by the
// map reader and the map editor; read by characters, physics, the camera and the draw stacks.
// This file holds the cell grid, its lookups and the population map; the map build completes it.
#pragma once

#include "platform/core/Dynamic.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace com::quorbel::models {
class Actor;
}
class VGraphNode;
class Sector;
class Mobile;
class Projectile;
class VObject;
class VLight;
class VPhysics;
class VActor;
class MapExit;
class Tile;
class TilePlaneInstance;
class PlaceNode;
class MetaActor;
class MetaNode;
class Flag;
class Tileset;
class MapDrawStack;
class MapSpecial;
class VGraph;
class GenGraph;

class MapNode : public platform::core::Object {
public:
    using ActorPtr = std::shared_ptr<com::quorbel::models::Actor>;

    explicit MapNode(std::string name = {});
    std::string toString() const override { return "MapNode"; }

    // ---- fields (in declaration order) ----
    std::string name;
    std::optional<std::string> short_description;
    std::string description;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t depth = 0;
    std::int32_t tileSize = 0;
    std::int32_t tileDepth = 0;
    std::int32_t tileSightRadius = 9;  // reach of a cell's sight window, in cells
    std::int32_t tileSightDepth = 4;
    std::int32_t viewboxWidth = 0;
    std::int32_t viewboxHeight = 0;
    std::int32_t viewboxDepth = 0;
    std::int32_t margin_x = 0;
    std::int32_t margin_y = 0;
    std::vector<std::shared_ptr<PlaceNode>> placements;
    std::vector<std::shared_ptr<MetaNode>> metaNodes;  // settings of the scene's own behaviours
    std::vector<std::shared_ptr<Sector>> sectors;
    std::vector<std::shared_ptr<Flag>> flags;
    std::shared_ptr<PlaceNode> lastPlacement;
    std::shared_ptr<Tileset> tileset;
    // One list of sight flags per cell index once made (empty before): a window per floor or wall.
    std::vector<std::vector<std::int32_t>> sightData;
    std::int32_t rIndex = 0;  // next position of importMap to replay
    std::vector<std::shared_ptr<Mobile>> mobiles;
    std::vector<std::shared_ptr<Projectile>> projectiles;
    // Cells with active actions, once per linked special; the world steps each.
    std::vector<std::shared_ptr<VGraphNode>> activeTiles;
    std::vector<std::shared_ptr<VObject>> objects;
    std::string importFile;  // the sight-map text named by the map
    bool doImport = false;
    std::vector<std::int32_t> importMap;
    std::vector<std::int32_t> lightData;  // one stored light value per cell index once made
    bool hasLightData = false;
    std::vector<std::int32_t> sectorMap;  // sector id per cell, -1 for none
    bool sectorMapLoaded = false;
    std::vector<std::vector<ActorPtr>> populationMap;  // engine actors per cell
    std::vector<bool> wallMap;                         // a wall actor stands in the cell
    std::int32_t aspectRatio = 2;                      // tileDepth / tileSize
    std::vector<std::shared_ptr<VLight>> myLights;
    std::shared_ptr<MapDrawStack> myDrawStack;
    std::shared_ptr<VPhysics> physics;
    bool initialized = false;
    // The sun vector; kept at its defaults (maps carry none).
    double sun_x = 0.5;
    double sun_y = -0.5;
    double sun_z = 0.5;
    std::weak_ptr<VActor> player;
    std::vector<std::shared_ptr<MapExit>> mapExits;
    std::vector<std::shared_ptr<MapSpecial>> mapSpecials;
    std::shared_ptr<VGraph> mapGraph;  // the cell graph, "VG" + name
    // `height` rows of `width` x `depth` entries; the cell (r, c, l) is row r, entry c + l * width.
    std::vector<std::vector<std::shared_ptr<VGraphNode>>> mapNodes;
    std::shared_ptr<GenGraph> sectorGraph;
    std::vector<std::vector<double>> costMatrix;  // path costs between sectors, empty until made
    std::vector<std::vector<std::shared_ptr<Tile>>> mapPNTiles;

    std::int32_t gridWidth() const { return width * tileSize; }
    std::int32_t gridHeight() const { return height * tileSize; }
    std::int32_t gridDepth() const { return depth * tileDepth; }

    // A map never holds more cells than this (a million: the game's maps hold tens of thousands),
    // as sizes are set by name too and every cell costs its tables some 60 bytes.
    static constexpr std::int64_t MAX_CELLS = std::int64_t(1) << 20;

    // Sizes the per-cell tables from width, height and depth. Sizes that are negative or give
    // more than MAX_CELLS cells are traced and leave the map without cells (`initialized` false).
    void initialize();

    // ---- cells and placement tiles ----
    // Entry `index` (column + level * width) of row `row`; null for an index or row off the table.
    std::shared_ptr<VGraphNode> nodeAt(std::int32_t row, std::int32_t index) const;
    bool hasNodeAt(std::int32_t row, std::int32_t index) const;
    // The cell, or null outside the map or where none was placed.
    std::shared_ptr<VGraphNode> nodeAtGrid(std::int32_t row, std::int32_t column, std::int32_t level) const;
    // The cell holding a grid point (indices truncated); null for negative or out-of-map points.
    std::shared_ptr<VGraphNode> nodeAtGridXYZ(double x, double y, double z) const;
    // Puts a cell into the table (the map build's and the tests' way in); ignored outside the map.
    void setNodeAtGrid(std::int32_t row, std::int32_t column, std::int32_t level, std::shared_ptr<VGraphNode> node);
    // A cell of the solid floor type is there (stairs are not).
    bool floorAt(std::int32_t row, std::int32_t column, std::int32_t level) const;
    std::shared_ptr<Tile> PNTileAt(std::int32_t row, std::int32_t index) const;
    bool hasPNTileAt(std::int32_t row, std::int32_t index) const;
    std::shared_ptr<Tile> PNTileAtGrid(std::int32_t row, std::int32_t column, std::int32_t level) const;
    // Truncates before testing, so a point between -tileSize and 0 reads index 0 on that axis.
    std::shared_ptr<Tile> PNTileAtGridXYZ(double x, double y, double z) const;
    void setPNTileAtGrid(std::int32_t row, std::int32_t column, std::int32_t level, std::shared_ptr<Tile> tile);

    // ---- sector ids and sectors ----
    // Reads the table at column + width * (row + level * height) without testing the axes (0
    // beyond the table's ends); safeSectorAt gives -1 outside the map or its table.
    std::int32_t sectorAt(std::int32_t row, std::int32_t column, std::int32_t level) const;
    std::int32_t safeSectorAt(std::int32_t row, std::int32_t column, std::int32_t level) const;
    // Ignored outside the map.
    void setSectorAt(std::int32_t row, std::int32_t column, std::int32_t level, std::int32_t id);
    // The cell's sector; MN34 (no cell) or MN35 (no sector) and null otherwise.
    std::shared_ptr<Sector> sectorAtGrid(std::int32_t row, std::int32_t column, std::int32_t level) const;
    // The same for a grid point: MN36 or MN33.
    std::shared_ptr<Sector> sectorAtGridXYZ(double x, double y, double z) const;
    // First sector whose id equals id; NaN matches none.
    bool hasSector(double id) const;
    std::shared_ptr<Sector> getSector(double id) const;
    // Appends (duplicates too) and makes this map the sector's owner.
    void addSector(const std::shared_ptr<Sector>& sector);
    // The ids in list order, joined by ",".
    std::string listSectors() const;
    // Every comma-separated piece reads as the id of a sector here; the empty text is false.
    bool checkSector(const std::string& list) const;
    void resetSectors();

    // ---- grid conversions ----
    std::int32_t origin_x() const;
    std::int32_t origin_y() const;
    std::int32_t graphRowAtGrid(double y) const;
    // x / tileSize + z / tileDepth, truncated once; the level term is not scaled by width.
    std::int32_t graphColumnAtGrid(double x, double z) const;

    // ---- finishing a read map ----
    // Every cell's sectorNum from the sector table.
    void copySectorData();
    // Files each light under its sector (found by position when it has none); twice files twice.
    void setVLights();

    // ---- placements, map-level settings, flags and exits (MapNodePlacements.cpp) ----
    // A new placement, appended and made lastPlacement; a null meta actor is kept (reported when
    // the scene is built).
    std::shared_ptr<PlaceNode> addPlacement(const std::shared_ptr<MetaActor>& asset, double row, double column,
                                            double level, const std::vector<std::string>& sectorTexts);
    // A map-level setting for the scene's own behaviours.
    void addNode(std::string behavior, std::string attribute, std::optional<std::string> tag,
                 std::optional<std::string> valueText);
    platform::core::Dynamic toNodeVector() const;
    // First exit of that reference name, or null.
    std::shared_ptr<MapExit> getMapExit(const std::string& referenceName) const;
    void addFlag(const std::shared_ptr<Flag>& flag);
    // First flag of that name at exactly that position, or null.
    std::shared_ptr<Flag> getFlag(const std::string& flagName, double row, double col, double level) const;

    // ---- sight map and light data (MapNodeSight.cpp) ----
    // A window reaches at most this many cells each way ((2R + 1)^3 values per cell).
    static constexpr std::int32_t MAX_SIGHT_RADIUS = 32;
    // MN02: the one-call build is loadSightMap1.
    void loadSightMap();
    // Fresh zero light data unless hasLightData is set.
    void loadSightMap1();
    // The window of cell index g by ray casting, appended to its sight entry (floor and wall
    // cells only; running it twice doubles the window).
    void loadSightMap2(std::int64_t g);
    // The same window replayed from importMap at rIndex (0 past its end).
    void loadSightMap2B(std::int64_t g);
    // Accepts a list whose second number is tileSightRadius; warnings otherwise, nothing changed.
    bool importSightMap(const std::optional<std::vector<std::int32_t>>& values);
    // The comma-separated numbers of a loaded text resource of that name, imported; a warning
    // when no such text is loaded.
    bool importSightMapFromFile(const std::string& fileName);
    // MN0X and an empty list.
    std::vector<std::int32_t> exportSightMap();
    // The integer part of value into the cell's light data (made first when missing); ignored
    // outside the map.
    void saveLightData(std::int32_t row, std::int32_t column, std::int32_t level, double value);
    std::int32_t getLightData(std::int32_t row, std::int32_t column, std::int32_t level) const;
    // No layout of the nested sight table is built: false, and the setter does nothing.
    bool rclCanSeercl(std::int32_t r1, std::int32_t c1, std::int32_t l1, std::int32_t r2, std::int32_t c2,
                      std::int32_t l2) const;
    void setrclCanSeercl(std::int32_t r1, std::int32_t c1, std::int32_t l1, std::int32_t r2, std::int32_t c2,
                         std::int32_t l2, bool flag);

    // The population map: engine actors by the cell of their scene position.
    void addToPopulationMap(const ActorPtr& actor);
    void removeFromPopulationMap(const ActorPtr& actor);
    // Lets go of every actor the map, its sectors, sub-floors, draw layers and objects hold: each
    // holds the map back, so a map that is forgotten (a reboot) would otherwise never be freed.
    // The map's cells, walls and draw data stay; only its population goes.
    void releasePopulation();
    bool blockerAtPosition(std::int32_t row, std::int32_t column, std::int32_t level) const;
    // level = sceneColumn div width, column = sceneColumn - level * width.
    bool blockerAtScenePosition(std::int32_t row, std::int32_t sceneColumn) const;

    // The flat index of a cell in sectorMap, populationMap and wallMap; -1 outside the map.
    std::int64_t cellIndex(std::int32_t row, std::int32_t column, std::int32_t level) const;

    struct State {
        std::shared_ptr<MapNode> currentMap;
    };
    static State& state();
    static void resetStatics();

    // ---- map reader ----
    // The light reach this map's read set (its "light" element's, else 0); applied when the map
    // becomes current, so each map keeps its own. A map built in code keeps the engine's default.
    double sceneLightReach = 4096;

private:
    // The comma-separated numbers of a sight-map text, each truncated (0 without a number).
    static std::vector<std::int32_t> sightNumbers(const std::string& text);
    bool inMap(std::int32_t row, std::int32_t column, std::int32_t level) const;
    std::int64_t inRowIndex(std::int32_t column, std::int32_t level) const;
    std::int64_t actorCellIndex(const com::quorbel::models::Actor& actor) const;

public:
    // ---- population map and map devices ----
    // The cell of g in that row of mapNodes blocks sight unless it is see-through (FLOOR, AIR,
    // STAIRS); a row or column the map lacks, or an empty entry, answers `fallback` read as a truth
    // value (non-zero).
    bool blockerAtGraphPosition(std::int32_t row, std::int32_t sceneColumn, double fallback = 0) const;
    // Whether the segment (x1, y1)-(x2, y2), strip-local scene pixels, crosses an edge of a wall
    // actor of the cell (top, right, bottom, left edge in that order); false outside the map.
    bool checkCollisionAgainstMap(std::int32_t row, std::int32_t column, std::int32_t level, double x1, double y1,
                                  double x2, double y2) const;
    // Stores the sector of the actor's grid cell on the current map in its `currentSector`; false
    // (nothing stored) when it is unchanged and force is false, or without actor, VActor or map.
    static bool updateActorSector(const ActorPtr& actor, bool force);

    // Specials of a cell, searched in mapSpecials order: the first tile (sprite) special of that
    // name, or a new list of all of them.
    std::shared_ptr<MapSpecial> mapTileSpecialAt(std::int32_t row, std::int32_t col, std::int32_t lvl,
                                                 const std::string& name) const;
    std::shared_ptr<MapSpecial> mapSpriteSpecialAt(std::int32_t row, std::int32_t col, std::int32_t lvl,
                                                   const std::string& name) const;
    std::vector<std::shared_ptr<MapSpecial>> mapTileSpecialsAt(std::int32_t row, std::int32_t col,
                                                               std::int32_t lvl) const;
    std::vector<std::shared_ptr<MapSpecial>> mapSpriteSpecialsAt(std::int32_t row, std::int32_t col,
                                                                 std::int32_t lvl) const;
    // Objects of `objects`, in order, whose gate (switch) has that uid; absent matches absent only.
    std::vector<std::shared_ptr<VObject>> gatesWithUID(const std::optional<std::string>& uid) const;
    std::vector<std::shared_ptr<VObject>> switchesWithUID(const std::optional<std::string>& uid) const;
    // The first object whose definition is "Goat L" or "Goat R"; null when none.
    std::shared_ptr<VObject> getGoat() const;

private:
    // The cell index each actor was filed under, so it leaves the list it is in even after it moved.
    std::unordered_multimap<const com::quorbel::models::Actor*, std::int64_t> populationCells;

public:
    // ---- cells by structure type, post-load pipeline, sector graph ----
    // The cell of a tile at (row, column, level), made by its structure type's place operation;
    // the cell already there when taken (it takes the tile's flags); null for no tile (MN20), a
    // type without a place operation (MN12) or a place outside the map.
    std::shared_ptr<VGraphNode> addVGraphNode(const std::shared_ptr<Tile>& tile, std::int32_t row,
                                              std::int32_t column, std::int32_t level);
    using PlaneInstance = std::shared_ptr<TilePlaneInstance>;
    std::shared_ptr<VGraphNode> placeAirNode(std::int32_t row, std::int32_t column, std::int32_t level,
                                             const PlaneInstance& xy, const PlaneInstance& xz, const PlaneInstance& yz,
                                             const PlaneInstance& xy2, const PlaneInstance& xz2,
                                             const PlaneInstance& yz2, const std::shared_ptr<Tile>& tile);
    std::shared_ptr<VGraphNode> placeFloorNode(std::int32_t row, std::int32_t column, std::int32_t level,
                                               const PlaneInstance& xy, const PlaneInstance& xz, const PlaneInstance& yz,
                                               const PlaneInstance& xy2, const PlaneInstance& xz2,
                                               const PlaneInstance& yz2, const std::shared_ptr<Tile>& tile);
    std::shared_ptr<VGraphNode> placePillarNode(std::int32_t row, std::int32_t column, std::int32_t level,
                                                const PlaneInstance& xy, const PlaneInstance& xz,
                                                const PlaneInstance& yz, const PlaneInstance& xy2,
                                                const PlaneInstance& xz2, const PlaneInstance& yz2,
                                                const std::shared_ptr<Tile>& tile);
    std::shared_ptr<VGraphNode> placeStairsNode(std::int32_t row, std::int32_t column, std::int32_t level,
                                                const PlaneInstance& xy, const PlaneInstance& xz,
                                                const PlaneInstance& yz, const PlaneInstance& xy2,
                                                const PlaneInstance& xz2, const PlaneInstance& yz2,
                                                const std::shared_ptr<Tile>& tile);
    std::shared_ptr<VGraphNode> placeWindowXZNode(std::int32_t row, std::int32_t column, std::int32_t level,
                                                  const PlaneInstance& xy, const PlaneInstance& xz,
                                                  const PlaneInstance& yz, const PlaneInstance& xy2,
                                                  const PlaneInstance& xz2, const PlaneInstance& yz2,
                                                  const std::shared_ptr<Tile>& tile);
    std::shared_ptr<VGraphNode> placeWindowYZNode(std::int32_t row, std::int32_t column, std::int32_t level,
                                                  const PlaneInstance& xy, const PlaneInstance& xz,
                                                  const PlaneInstance& yz, const PlaneInstance& xy2,
                                                  const PlaneInstance& xz2, const PlaneInstance& yz2,
                                                  const std::shared_ptr<Tile>& tile);
    std::shared_ptr<VGraphNode> placeStatueNode(std::int32_t row, std::int32_t column, std::int32_t level,
                                                const PlaneInstance& xy, const PlaneInstance& xz,
                                                const PlaneInstance& yz, const PlaneInstance& xy2,
                                                const PlaneInstance& xz2, const PlaneInstance& yz2,
                                                const std::shared_ptr<Tile>& tile);
    std::shared_ptr<VGraphNode> placeDoorXZNode(std::int32_t row, std::int32_t column, std::int32_t level,
                                                const PlaneInstance& xy, const PlaneInstance& xz,
                                                const PlaneInstance& yz, const PlaneInstance& xy2,
                                                const PlaneInstance& xz2, const PlaneInstance& yz2,
                                                const std::shared_ptr<Tile>& tile);
    std::shared_ptr<VGraphNode> placeDoorYZNode(std::int32_t row, std::int32_t column, std::int32_t level,
                                                const PlaneInstance& xy, const PlaneInstance& xz,
                                                const PlaneInstance& yz, const PlaneInstance& xy2,
                                                const PlaneInstance& xz2, const PlaneInstance& yz2,
                                                const std::shared_ptr<Tile>& tile);
    std::shared_ptr<VGraphNode> placeFractionPillarNode(std::int32_t row, std::int32_t column, std::int32_t level,
                                                        const PlaneInstance& xy, const PlaneInstance& xz,
                                                        const PlaneInstance& yz, const PlaneInstance& xy2,
                                                        const PlaneInstance& xz2, const PlaneInstance& yz2,
                                                        const std::shared_ptr<Tile>& tile, std::int32_t fractions);
    std::shared_ptr<VGraphNode> placeWaterNode(std::int32_t row, std::int32_t column, std::int32_t level,
                                               const PlaneInstance& xy, const PlaneInstance& xz, const PlaneInstance& yz,
                                               const PlaneInstance& xy2, const PlaneInstance& xz2,
                                               const PlaneInstance& yz2, const std::shared_ptr<Tile>& tile,
                                               std::int32_t fractions);
    // Takes the cell out of the cell graph and the table, and the neighbours' connections to it.
    void deleteVGraphNode(std::int32_t row, std::int32_t column, std::int32_t level);
    // The registered tileset of that name; MN01 (and none) without one.
    void setTileset(const std::string& name);

    // The post-load pipeline: every cell to its sector and depth buckets, the sector build steps
    // with their memory figures, the cost matrix, the draw stack and the physics object. MN16
    // stops it when the tile depth is no whole multiple of the tile size.
    void makeDrawData();
    // The stored wall ids of every sector, from its built walls.
    void buildWalls();
    // The bounds of every sector without extents, from the sector map.
    void autoSector();
    // One node per sector, a connection each way per doorway, weighted by the sectors' distance.
    void buildSectorGraph();
    void buildInSectorGraph();
    bool sectorsConnected(const std::shared_ptr<Sector>& a, const std::shared_ptr<Sector>& b) const;
    // Path costs between every ordered pair of sectors over the sector graph; -1 where no path.
    void makeAIGraphCostMatrix();
    // -1 for a sector not in the map or a matrix not made; 0 past a short row.
    double costMatrixLookup(const std::shared_ptr<Sector>& a, const std::shared_ptr<Sector>& b) const;

    // The labels of the pipeline's steps, as its memory summary prints them.
    static const std::vector<std::string>& stepLabels();

};
