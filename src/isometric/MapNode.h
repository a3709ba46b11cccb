// One loaded map of the isometric engine: a box of `width` columns by `height` rows by `depth`
// levels of cells (`VGraphNode`), the sector id of every cell, the sectors, and the lists the
// rest of the isometric engine fills (mobiles, projectiles, objects, lights, exits). Built by the
// map reader and the map editor; read by characters, physics, the camera and the draw stacks.
// This file holds the cell grid, its lookups and the population map; the map build completes it.
#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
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

    // The cell, or null outside the map or where none was placed.
    std::shared_ptr<VGraphNode> nodeAtGrid(std::int32_t row, std::int32_t column, std::int32_t level) const;
    // The cell holding a grid point (indices truncated); null for negative or out-of-map points.
    std::shared_ptr<VGraphNode> nodeAtGridXYZ(double x, double y, double z) const;
    // Puts a cell into the table (the map build's and the tests' way in); ignored outside the map.
    void setNodeAtGrid(std::int32_t row, std::int32_t column, std::int32_t level, std::shared_ptr<VGraphNode> node);

    // Sector id of a cell; -1 for none and, for safeSectorAt, outside the map.
    std::int32_t sectorAt(std::int32_t row, std::int32_t column, std::int32_t level) const;
    std::int32_t safeSectorAt(std::int32_t row, std::int32_t column, std::int32_t level) const;
    void setSectorAt(std::int32_t row, std::int32_t column, std::int32_t level, std::int32_t id);
    bool hasSector(double id) const;
    std::shared_ptr<Sector> getSector(double id) const;
    void addSector(const std::shared_ptr<Sector>& sector);

    // The population map: engine actors by the cell of their scene position.
    void addToPopulationMap(const ActorPtr& actor);
    void removeFromPopulationMap(const ActorPtr& actor);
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

private:
    std::int64_t actorCellIndex(const com::quorbel::models::Actor& actor) const;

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
