// A map cell of the isometric engine, and at the same time a node of the map's cell graph: its
// grid position, structure type, tile, collision planes, sector and sub-floor. Built by the map
// loader; read by the actor physics, the line-of-sight walks and the sector build. Its geometry
// builders are in VGraphNodeGeometry.cpp, its connections in VGraphNodeGraph.cpp, its specials
// and placements in VGraphNodeSpecials.cpp. Main thread only.
#pragma once

#include "isometric/map/VGraphSearchField.h"
#include "platform/core/Dynamic.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <string>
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
class VGraphConnection;
class Doorway;
class GenNode;

class MapSpecial;
class PlaceNode;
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
    ~VGraphNode() override;

    std::int32_t r = 0;
    std::int32_t c = 0;
    std::int32_t gridr = 0;
    std::int32_t gridc = 0;
    std::int32_t gridl = 0;
    std::int32_t drawX = 0;  // reserved: nothing reads or writes them
    std::int32_t drawY = 0;
    std::string name;  // a free label, set through the graph registry
    std::weak_ptr<MapNode> map;  // the map owns its cells
    std::vector<std::shared_ptr<CollisionPlane>> collisionPlanes;
    // The cell's faces in slot order; a face's place here is its stored identity.
    std::vector<std::shared_ptr<WallPlane>> wallPlanes;
    std::vector<std::shared_ptr<SpritePlaneInstance>> spritePlanes;  // a statue cell's pictures
    std::shared_ptr<VLight> light;
    std::shared_ptr<Tile> tile;
    std::int32_t nodeType = NODE_TYPE_NONE;
    bool blockerFlag = false;  // reserved
    bool walkFlag = false;     // reserved
    std::int32_t sectorType = 0;  // reserved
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

    // One world step: do_action of each active action, in list order; an action appended by a
    // step runs in the same call.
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
    // Window builders with the slab 0.813 (x-z) or 0.812 (y-z) of a tile deep.
    void makeDoorXZ();
    void makeDoorYZ();
    // A block whose top lies `fraction` levels above the cell's floor; its faces collide as walls
    // when `makeCP`.
    void makeFractionPillar(double fraction, bool makeCP);
    // The two sides of a water surface `height` levels above the cell's floor.
    void makeWater2(double height, bool makeCP);
    // A water block: the fraction pillar of that height, then the water type (also when the
    // pillar was refused for want of a map).
    void makeWater(double height, bool makeCP);

    // FLOOR, AIR, STAIRS, DOORXZ and DOORYZ: cells a sector border and a doorway take.
    static bool isNeighboringType(std::int32_t type);
    // FLOOR, STAIRS, DOORXZ and DOORYZ.
    static bool isWalkableDoorwayType(std::int32_t type);
    // WINDOWXZ and WINDOWYZ.
    static bool isWindowType(std::int32_t type);
    // FLOOR, AIR and STAIRS.
    static bool isOccupiableType(std::int32_t type);
    // FLOOR and STAIRS.
    static bool isFloorType(std::int32_t type);
    // FLOOR only.
    static bool isSolidFloorType(std::int32_t type);
    // FLOOR, AIR and STAIRS: a line of sight passes. The second argument takes no part.
    static bool isSeeThrough(std::int32_t type, const platform::core::Dynamic& extra = {});

    // ---- cell graph ----
    std::vector<std::shared_ptr<VGraphConnection>> connections;
    // A second list: the sector's depth buckets chain their cells through it.
    std::vector<std::shared_ptr<VGraphConnection>> dconnections;
    bool floorDoorway = false;
    bool airDoorway = false;
    std::weak_ptr<Doorway> doorway;  // the sector owns its doorways
    std::shared_ptr<GenNode> inSectorGraphNode;

    // Working values of the cell-graph search, as the graph's last search or reset left them
    // unless written since. They read as this cell's own values or, for a cell its graph holds,
    // as that graph's last search left them in its compact copy (VGraphSearchField.h).
    VGraphSearchField<double, 0> g{*this};
    VGraphSearchField<double, 1> f{*this};
    VGraphSearchField<std::weak_ptr<VGraphNode>, 2> parent{*this};  // weak: a search's parent links may run in a loop
    VGraphSearchField<std::shared_ptr<VGraphConnection>, 3> activeConnection{*this};  // held by the parent, not by this cell

private:
    template <class, int>
    friend class VGraphSearchField;
    friend class VGraphIndex;
    struct SearchValues {
        double g = 0;
        double f = 0;
        std::weak_ptr<VGraphNode> parent;
        std::shared_ptr<VGraphConnection> step;
    };
    enum class Source { Own, Reset, Index };
    // The graph holding the cell (null: none, or several): its last search or reset stands for
    // the cell's values unless the cell's own were written later (`ownSeq_`, on the search
    // counter). A cell held by several graphs is cleared by each one's search, as a full reset.
    class VGraph* home_ = nullptr;
    bool manyHomes_ = false;
    std::int32_t indexNo_ = -1;  // its number in its home graph's compact copy
    std::uint64_t ownSeq_ = 0;
    SearchValues own_;
    Source searchSource() const;
    SearchValues searchValues() const;
    // One value each, from a source other than the cell's own.
    double searchNumber(bool f) const;
    std::weak_ptr<VGraphNode> searchParent() const;
    std::shared_ptr<VGraphConnection> searchStep() const;
    // Makes the values the fields read the cell's own, as of its graph's last search.
    void settle();
    // The cell's own values from now on, as a write of one field does.
    void writeSearch(const SearchValues& v);

public:

    bool nodeIsWalkable() const { return isFloorType(nodeType); }
    bool nodeIsFlyable() const { return isOccupiableType(nodeType); }
    bool isOccupiable() const { return isOccupiableType(nodeType); }
    // The tile's flags; a cell without tile may not be entered and has no pseudo floor.
    bool noEnter() const;
    bool psuedoFloor() const;
    // Appends a connection to `connections`; the first argument takes no part. A null target
    // appends nothing (traced): a connection without target is one already destroyed.
    void connectTo(const std::shared_ptr<VGraphNode>& from, const std::shared_ptr<VGraphNode>& to, double cost,
                   std::int32_t connectType);
    // The first connection whose live target lies at (r, c), or null; the delete takes it out.
    std::shared_ptr<VGraphConnection> getConnectionTo(std::int32_t r, std::int32_t c) const;
    void deleteConnectionTo(std::int32_t r, std::int32_t c);
    // The same on a list the caller names (a cell's `dconnections`).
    static void metaConnectTo(std::vector<std::shared_ptr<VGraphConnection>>& list,
                              const std::shared_ptr<VGraphNode>& to, double cost, std::int32_t connectType);
    static std::shared_ptr<VGraphConnection> metaGetConnectionTo(
        const std::vector<std::shared_ptr<VGraphConnection>>& list, std::int32_t r, std::int32_t c);
    static void metaDeleteConnectionTo(std::vector<std::shared_ptr<VGraphConnection>>& list, std::int32_t r,
                                       std::int32_t c);
    // Takes the cell out of its links: each target loses its first connection back to this
    // cell's coordinates, in both lists, and both lists end empty; the search links are cleared.
    void destroy();
    // [r, c, name, nodeType, sectorNum, connections, dconnections], each connection
    // [target r, target c, cost, name]; a connection whose target is gone is left out.
    platform::core::Dynamic toArray() const;

    // ---- map specials ----
    // The tile specials linked to the cell, in linking order.
    std::vector<std::shared_ptr<MapSpecial>> mapSpecials;
    // Appends the special; a fire-ball wall ("fbwall") also makes the cell one of its map's
    // active tiles and gives it an action of its own, set up from the special's parameters 5, 6
    // and 7 (activate message, deactivate message, life in steps).
    void addSpecial(const std::shared_ptr<MapSpecial>& special);
    // The placements recorded on the cell.
    std::vector<std::shared_ptr<PlaceNode>> placeNodes;
    void addPlacement(const std::shared_ptr<PlaceNode>& placement);

    // ---- search bookkeeping of the cell-graph search and its graph (not reachable by name) ----
private:
    friend class VAStar;
    friend class VGraph;
    std::uint64_t walkStamp_ = 0;  // path walks mark the cells they pass, to stop at a loop
};

template <class T, int Slot>
T VGraphSearchField<T, Slot>::value() const {
    if (cell_->searchSource() == VGraphNode::Source::Own) {
        const auto& own = cell_->own_;
        if constexpr (Slot == 0) return own.g;
        else if constexpr (Slot == 1) return own.f;
        else if constexpr (Slot == 2) return own.parent;
        else return own.step;
    }
    if constexpr (Slot == 0) return cell_->searchNumber(false);
    else if constexpr (Slot == 1) return cell_->searchNumber(true);
    else if constexpr (Slot == 2) return cell_->searchParent();
    else return cell_->searchStep();
}

template <class T, int Slot>
VGraphSearchField<T, Slot>& VGraphSearchField<T, Slot>::operator=(T v) {
    auto values = cell_->searchValues();
    if constexpr (Slot == 0) values.g = v;
    else if constexpr (Slot == 1) values.f = v;
    else if constexpr (Slot == 2) values.parent = std::move(v);
    else values.step = std::move(v);
    cell_->writeSearch(values);
    return *this;
}
