// A map cell of the isometric engine, and at the same time a node of the map's cell graph: its
// grid position, structure type, tile, collision planes, sector and sub-floor. Built by the map
// loader; read by the actor physics, the line-of-sight walks and the sector build. This file holds
// the cell's data, its faces and tile plane slots, and the type tests; the graph search and the
// geometry builders come with their work.
#pragma once

#include "platform/core/Dynamic.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <vector>

class MapNode;
class CollisionPlane;
class VLight;
class Tile;
class Sector;
class Subsector;
class ActiveAction;
class TilePlaneInstance;
class WallPlane;
class SpritePlaneInstance;

class MapSpecial;
class VGraphNode : public platform::core::Object {
public:
    static constexpr std::int32_t NODE_TYPE_NONE = 0;
    static constexpr std::int32_t NODE_TYPE_WALL = 1;
    static constexpr std::int32_t NODE_TYPE_FLOOR = 2;
    static constexpr std::int32_t NODE_TYPE_AIR = 3;
    static constexpr std::int32_t NODE_TYPE_STAIRS = 4;
    static constexpr std::int32_t NODE_TYPE_WINDOWXZ = 5;
    static constexpr std::int32_t NODE_TYPE_WINDOWYZ = 6;
    static constexpr std::int32_t NODE_TYPE_PILLAR = 7;
    static constexpr std::int32_t NODE_TYPE_STATUE = 8;
    static constexpr std::int32_t NODE_TYPE_DOORXZ = 9;
    static constexpr std::int32_t NODE_TYPE_DOORYZ = 10;
    static constexpr std::int32_t NODE_TYPE_FPILLAR = 11;
    static constexpr std::int32_t NODE_TYPE_WATER = 12;
    // Positions of a cell's faces in `wallPlanes`, in the order the builders append them.
    static constexpr std::int32_t WP_PILLAR_NORTH = 0;  // -y
    static constexpr std::int32_t WP_PILLAR_EAST = 1;   // +x
    static constexpr std::int32_t WP_PILLAR_SOUTH = 2;  // +y
    static constexpr std::int32_t WP_PILLAR_WEST = 3;   // -x
    static constexpr std::int32_t WP_PILLAR_UP = 4;
    static constexpr std::int32_t WP_PILLAR_DOWN = 5;
    static constexpr std::int32_t WP_FLOOR_TOPSIDE = 0;
    static constexpr std::int32_t WP_FLOOR_UNDERSIDE = 1;
    static constexpr std::int32_t WP_WINDOWXZ_NORTH = 0;
    static constexpr std::int32_t WP_WINDOWXZ_EAST = 1;
    static constexpr std::int32_t WP_WINDOWXZ_SOUTH = 2;
    static constexpr std::int32_t WP_WINDOWXZ_WEST = 3;
    static constexpr std::int32_t WP_WINDOWXZ_UP = 4;
    static constexpr std::int32_t WP_WINDOWYZ_NORTH = 0;
    static constexpr std::int32_t WP_WINDOWYZ_EAST = 1;
    static constexpr std::int32_t WP_WINDOWYZ_SOUTH = 2;
    static constexpr std::int32_t WP_WINDOWYZ_WEST = 3;
    static constexpr std::int32_t WP_WINDOWYZ_UP = 4;

    VGraphNode(std::int32_t r = 0, std::int32_t c = 0, const std::shared_ptr<MapNode>& map = nullptr);

    std::int32_t r = 0;
    std::int32_t c = 0;
    std::int32_t gridr = 0;
    std::int32_t gridc = 0;
    std::int32_t gridl = 0;
    std::weak_ptr<MapNode> map;  // the map owns its cells
    std::vector<std::shared_ptr<CollisionPlane>> collisionPlanes;
    // The cell's faces in slot order; a face's place here is its stored identity.
    std::vector<std::shared_ptr<WallPlane>> wallPlanes;
    std::vector<std::shared_ptr<SpritePlaneInstance>> spritePlanes;  // a statue cell's pictures
    std::shared_ptr<VLight> light;
    std::shared_ptr<Tile> tile;
    std::int32_t nodeType = NODE_TYPE_NONE;
    std::int32_t sectorNum = -1;
    std::weak_ptr<Sector> sector;
    std::weak_ptr<Subsector> subsector;
    std::vector<std::shared_ptr<ActiveAction>> activeActions;
    // The six tile plane slots: the visible +z, +y and +x faces, then the faces opposite them.
    std::shared_ptr<TilePlaneInstance> xyPlane;
    std::shared_ptr<TilePlaneInstance> xzPlane;
    std::shared_ptr<TilePlaneInstance> yzPlane;
    std::shared_ptr<TilePlaneInstance> xy2Plane;
    std::shared_ptr<TilePlaneInstance> xz2Plane;
    std::shared_ptr<TilePlaneInstance> yz2Plane;
    // Per face: that face casts no shadow (copied from the tile).
    bool noCastXY = false;
    bool noCastXZ = false;
    bool noCastYZ = false;
    bool noCastXY2 = false;
    bool noCastXZ2 = false;
    bool noCastYZ2 = false;
    bool invisible = false;
    bool partial = false;
    bool halfpillar = false;
    bool shadow_blocker = false;
    // As a node of a wall group's grid graph: the face it stands for and its rectangle's index.
    std::weak_ptr<WallPlane> wp;
    std::int32_t color = -1;  // -1: not yet given a rectangle

    // One world step: do_action of each active action, in list order.
    void update();

    // ---- geometry builders (VGraphNodeGeometry.cpp) ----
    // Each sets nodeType and appends the cell's faces in slot order (a missing face as null), with
    // their corners in grid pixels of the cell's map, images, flags and collision polygons; the
    // sector collects the polygons later. Without a map: its VG error, nothing changes.
    void makeAir() { nodeType = NODE_TYPE_AIR; }
    void makeFloor();
    void makePillar();
    void makeStairs(double interceptX, double interceptY, double slopeX, double slopeY);
    void makeWindowXZ();
    void makeWindowYZ();
    void makeStatue();

    // FLOOR, AIR and STAIRS.
    static bool isOccupiableType(std::int32_t type);
    // FLOOR and STAIRS.
    static bool isFloorType(std::int32_t type);
    // FLOOR only.
    static bool isSolidFloorType(std::int32_t type);
    // FLOOR, AIR and STAIRS: a line of sight passes. The second argument takes no part.
    static bool isSeeThrough(std::int32_t type, const platform::core::Dynamic& extra = {});

    // ---- map specials ----
    // The tile specials linked to the cell, in linking order.
    std::vector<std::shared_ptr<MapSpecial>> mapSpecials;
    // Appends the special; a fire-ball wall ("fbwall") also makes the cell one of its map's
    // active tiles.
    void addSpecial(const std::shared_ptr<MapSpecial>& special);
};
