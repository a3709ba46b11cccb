#include "isometric/map/CollisionPlane.h"

#include "isometric/core/IsoFields.h"
#include "isometric/core/LoadArena.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/geom/VPoint2D.h"
#include "isometric/geom/VPoint3D.h"
#include "platform/core/ClassBuilder.h"

using platform::core::numberToString;

CollisionPlane::CollisionPlane(const std::shared_ptr<VGraphNode>& owner) : owner(owner) {}

void CollisionPlane::addVertex(double x, double y, double z) { vertices.push_back(LoadArena::make<VPoint3D>(x, y, z)); }

void CollisionPlane::makeWall() {
    type = COLLISIONPLANE_TYPE_WALL;
    if (vertices.size() < 3 || !vertices[0] || !vertices[2]) return;
    // The corners' ground points (VPoint3D::zFlatten), beside the corners while a map loads.
    wall_u = LoadArena::make<VPoint2D>(vertices[0]->x, vertices[0]->y);
    wall_v = LoadArena::make<VPoint2D>(vertices[2]->x, vertices[2]->y);
    wall_u->endpoint = true;
    wall_v->endpoint = true;
}

void CollisionPlane::makeFloor() { type = COLLISIONPLANE_TYPE_FLOOR; }

std::string CollisionPlane::display() const {
    std::string out;
    for (const auto& v : vertices) {
        if (!v) continue;
        out += " (" + numberToString(v->x) + "," + numberToString(v->y) + "," + numberToString(v->z) + ")";
    }
    return out;
}

ORVINT_REGISTER_CLASS(CollisionPlane, "CollisionPlane", platform::core::Object) {
    static const std::int32_t wall = CollisionPlane::COLLISIONPLANE_TYPE_WALL;
    static const std::int32_t floor = CollisionPlane::COLLISIONPLANE_TYPE_FLOOR;
    c.constructor<std::shared_ptr<VGraphNode>>();
    isometric_fields::weakField(c, "owner", &CollisionPlane::owner);
    c.field("type", &CollisionPlane::type)
        .property("vertices", &CollisionPlane::vertexList, &CollisionPlane::setVertexList)
        .field("wall_u", &CollisionPlane::wall_u)
        .field("wall_v", &CollisionPlane::wall_v)
        .field("floor_h", &CollisionPlane::floor_h)
        .field("nx", &CollisionPlane::nx)
        .field("ny", &CollisionPlane::ny)
        .field("nz", &CollisionPlane::nz)
        .method("addVertex", &CollisionPlane::addVertex)
        .method("makeWall", &CollisionPlane::makeWall)
        .method("makeFloor", &CollisionPlane::makeFloor)
        .method("display", &CollisionPlane::display)
        .staticReadOnly("COLLISIONPLANE_TYPE_WALL", &wall)
        .staticReadOnly("COLLISIONPLANE_TYPE_FLOOR", &floor);
}
