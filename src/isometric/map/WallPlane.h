// One flat, four-cornered face of a map cell: its corners in grid pixels, unit normal and
// reference point, its texture (a tile plane instance), the collision polygon made from it, and
// the flags and links a sector uses when it merges coplanar faces into walls. Made by the cell
// builders while a map's cells are built; flagged, grouped and cut into walls per sector.
#pragma once

#include "isometric/core/LoadArena.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <vector>

class VGraphNode;
class Wall;
class TilePlaneInstance;
class CollisionPlane;

class WallPlane : public platform::core::Object {
public:
    struct Vertex {
        double x = 0;
        double y = 0;
        double z = 0;
    };

    explicit WallPlane(const std::shared_ptr<VGraphNode>& owner = nullptr) : owner(owner) {}

    // ---- fields ----
    // Their by-name order is the registration's; here the ones the wall build reads and writes
    // for every face of a map (flags, place, texture, polygon, group and links) lie together at
    // the front, the rest behind.
    bool blocked = false;               // hidden: joins no wall
    bool blocked_by_invisible = false;  // walls made from it are not redrawn
    bool shadow_blocker = false;
    bool no_cast = false;
    bool no_redraw = false;
    bool spriteAnchor = false;  // the cell's sprite planes hang on walls made from its group
    bool coordset = false;
    bool xzVisibleFace = false;
    bool yzVisibleFace = false;
    bool xyVisibleFace = false;
    // Row and column on the grid of the face's orientation: (row, column) for a horizontal or
    // sloped face, (level, column) in an x-z plane, (level, row) in a y-z plane.
    std::int32_t r = 0;
    std::int32_t c = 0;
    std::shared_ptr<CollisionPlane> collisionPlane;
    std::weak_ptr<VGraphNode> owner;  // the cell holds its faces
    std::shared_ptr<TilePlaneInstance> tilePlane;  // null: untextured
    std::weak_ptr<Wall> wallgroup;  // the sector holds its wall groups
    std::weak_ptr<Wall> wall;
    // Corners in order around the face, listed so that (V1 - V0) x (V2 - V0) points outward. By
    // name a list of [x, y, z] lists. Made during a load, they lie beside the face in the load's
    // blocks.
    std::vector<Vertex, LoadArena::ListAllocator<Vertex>> vertices;
    std::weak_ptr<WallPlane> wpNorth;
    std::weak_ptr<WallPlane> wpEast;
    std::weak_ptr<WallPlane> wpSouth;
    std::weak_ptr<WallPlane> wpWest;
    double nx = 0;
    double ny = 0;
    double nz = 0;
    double vx = 0;  // the reference point: the first corner
    double vy = 0;
    double vz = 0;
    // The face's corners and box in its wall face's bitmap, written when that face is finalized.
    std::int32_t s0_x = 0;
    std::int32_t s0_y = 0;
    std::int32_t s1_x = 0;
    std::int32_t s1_y = 0;
    std::int32_t s2_x = 0;
    std::int32_t s2_y = 0;
    std::int32_t s3_x = 0;
    std::int32_t s3_y = 0;
    std::int32_t xmin = 0;
    std::int32_t xmax = 0;
    std::int32_t ymin = 0;
    std::int32_t ymax = 0;
    // The face's node in its wall group's partition graph (the node points back weakly, `wp`):
    // made with the group's graph on first read by name; the load's cut needs none.
    std::shared_ptr<VGraphNode> wpNode;
    std::weak_ptr<WallPlane> partner;

    void addVertex(double x, double y, double z);
    // Unit normal (V1 - V0) x (V2 - V0) and reference point V0 from the first three corners; a
    // zero normal (collinear corners) stays zero. Fewer than three corners: WP00, nothing changes.
    void finalize();
    // A new collision polygon of the owner cell from the first four corners, made a wall (0) or a
    // floor (1) carrying the face's normal; any other type is WP01 and keeps a zero normal. It
    // replaces the previous one; one already registered with the cell stays registered.
    void convertToCollisionPlane(std::int32_t type);
    // The same for an owner the caller holds already (the cell builders).
    void convertToCollisionPlane(std::int32_t type, const std::shared_ptr<VGraphNode>& cell);
    void convertToWallCP() { convertToCollisionPlane(0); }
    void convertToFloorCP() { convertToCollisionPlane(1); }
    // Appends the collision polygon, when there is one, to the owner cell's list (again on a
    // second call).
    void finalizeCPConversion();
    // Where the line through (px, py, pz) with direction (dx, dy, dz) meets the plane through the
    // reference point with normal (mx, my, mz). A line parallel to the plane gives the division's
    // infinity or NaN.
    double projectPointX(double dx, double dy, double dz, double px, double py, double pz, double mx, double my,
                         double mz) const;
    double projectPointY(double dx, double dy, double dz, double px, double py, double pz, double mx, double my,
                         double mz) const;
    double projectPointZ(double dx, double dy, double dz, double px, double py, double pz, double mx, double my,
                         double mz) const;

private:
    double lineParameter(double dx, double dy, double dz, double px, double py, double pz, double mx, double my,
                         double mz) const;
};
