// One collision polygon of a map cell: a wall, which the planar movement of isometric actors
// treats as the ground segment wall_u-wall_v, or a floor. Built by the map-cell geometry while a
// map loads and kept in the cell's `collisionPlanes`.
#pragma once

#include "isometric/core/LoadArena.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class VGraphNode;
class VPoint2D;
class VPoint3D;

class CollisionPlane : public platform::core::Object {
public:
    static constexpr std::int32_t COLLISIONPLANE_TYPE_WALL = 0;
    static constexpr std::int32_t COLLISIONPLANE_TYPE_FLOOR = 1;

    explicit CollisionPlane(const std::shared_ptr<VGraphNode>& owner = nullptr);

    std::weak_ptr<VGraphNode> owner;  // the cell (it owns its planes)
    std::int32_t type = COLLISIONPLANE_TYPE_WALL;
    // Made during a load, the list lies beside the polygon in the load's blocks. By name a list
    // of points.
    using Vertices = std::vector<std::shared_ptr<VPoint3D>, LoadArena::ListAllocator<std::shared_ptr<VPoint3D>>>;
    Vertices vertices;
    std::shared_ptr<VPoint2D> wall_u;
    std::shared_ptr<VPoint2D> wall_v;
    double floor_h = 0;
    double nx = 0;
    double ny = 0;
    double nz = 0;

    void addVertex(double x, double y, double z);
    // The ground projections of the first and third corners become the wall's ends. With fewer
    // than three corners the type becomes a wall and the ends stay unset: movement skips it.
    void makeWall();
    void makeFloor();
    // " (x,y,z)" per corner, numbers in the system's real-number form.
    std::string display() const;

    // The corners by name, as a plain list.
    std::vector<std::shared_ptr<VPoint3D>> vertexList() const { return {vertices.begin(), vertices.end()}; }
    void setVertexList(const std::vector<std::shared_ptr<VPoint3D>>& list) { vertices.assign(list.begin(), list.end()); }
};
