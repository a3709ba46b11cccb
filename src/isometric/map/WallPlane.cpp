/*
 * Turns a list of corners into a flat face with a unit normal, and that face into a collision
 * plane for the cell that owns it. Corners are added first; finalize then derives the normal and a
 * reference point from them; convertToCollisionPlane copies corners and normal into a new plane,
 * and finalizeCPConversion hands that plane to the cell. The projection methods use the stored
 * reference point, so they too come after finalize. The registration opens all this to access by
 * name, with converters for the corners.
 */
#include "isometric/map/WallPlane.h"

#include "isometric/map/CollisionPlane.h"
#include "isometric/map/Sector.h"
#include "isometric/core/IsoFields.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/core/LoadArena.h"
#include "isometric/map/TilePlaneInstance.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/light/Wall.h"
#include "platform/core/ClassBuilder.h"

#include <algorithm>
#include <cmath>
#include <string>

using platform::core::Dynamic;
using platform::core::DynamicArray;

// The order of the corners matters, since the first three decide which way the normal points:
// 0,0,0 then 1,0,0 then 0,1,0 gives 0,0,1, and swapping the last two gives 0,0,-1.
void WallPlane::addVertex(double x, double y, double z) { vertices.push_back({x, y, z}); }

void WallPlane::finalize() {
    // With too few corners the normal and the reference point keep their former values. The cell
    // is looked up only for the message, and an owner that is gone shows as question marks.
    if (vertices.size() <= 2) {
        auto cell = owner.lock();
        const std::string where = cell ? std::to_string(cell->gridr) + "," + std::to_string(cell->gridc) + "," +
                                             std::to_string(cell->gridl)
                                       : std::string("?,?,?");
        IsoErrors::report("WP00", "Cannot compute normal with less than three vertices. (" + where + ")");
        return;
    }
    const Vertex& v0 = vertices[0];
    const Vertex& v1 = vertices[1];
    const Vertex& v2 = vertices[2];
    // The cross product written as sums of six corner products, in this order, so stored
    // normals match to the last bit.
    nx = v0.y * (v1.z - v2.z) + v1.y * (v2.z - v0.z) + v2.y * (v0.z - v1.z);
    ny = v0.z * (v1.x - v2.x) + v1.z * (v2.x - v0.x) + v2.z * (v0.x - v1.x);
    nz = v0.x * (v1.y - v2.y) + v1.x * (v2.y - v0.y) + v2.x * (v0.y - v1.y);
    const double len = std::sqrt(nx * nx + ny * ny + nz * nz);
    // Three corners on one line give a zero length. The normal then stays 0,0,0 instead of
    // becoming NaN through the division.
    if (len != 0) {
        nx /= len;
        ny /= len;
        nz /= len;
    }
    // The first corner serves as the known point of the plane that lineParameter measures from.
    vx = v0.x;
    vy = v0.y;
    vz = v0.z;
}

// Uses the owning cell, which is null if the owner is gone; the other form lets a caller pass the
// cell directly.
void WallPlane::convertToCollisionPlane(std::int32_t type) { convertToCollisionPlane(type, owner.lock()); }

void WallPlane::convertToCollisionPlane(std::int32_t type, const std::shared_ptr<VGraphNode>& cell) {
    // Each call makes a new plane and replaces only this face's pointer; one already added to the
    // cell by finalizeCPConversion stays in the cell's list.
    collisionPlane = LoadArena::make<CollisionPlane>(cell);
    collisionPlane->type = type;
    // The builders always give four corners; a face with fewer (set by name) copies what it has.
    for (std::size_t i = 0; i < vertices.size() && i < 4; ++i) {
        collisionPlane->addVertex(vertices[i].x, vertices[i].y, vertices[i].z);
    }
    if (type == CollisionPlane::COLLISIONPLANE_TYPE_WALL) {
        collisionPlane->makeWall();
    } else if (type == CollisionPlane::COLLISIONPLANE_TYPE_FLOOR) {
        collisionPlane->makeFloor();
    } else {
        IsoErrors::report("WP01", "Cannot convertToCollisionPlane bad type " + std::to_string(type));
        return;
    }
    // Copied after makeWall or makeFloor, so the face's own normal is the one that ends up in the
    // plane. finalize therefore has to run before the conversion.
    collisionPlane->nx = nx;
    collisionPlane->ny = ny;
    collisionPlane->nz = nz;
}

void WallPlane::finalizeCPConversion() {
    if (!collisionPlane) return;
    // Each call appends again, so call it once per conversion. Without a converted plane, or with
    // the owner gone, nothing is added.
    if (auto cell = owner.lock()) cell->collisionPlanes.push_back(collisionPlane);
}

double WallPlane::lineParameter(double dx, double dy, double dz, double px, double py, double pz, double mx,
                                double my, double mz) const {
    // Solves for t where the point p + t * d meets the plane through vx, vy, vz with normal m. The
    // normal is the caller's, not this face's own. With vz 5, pz 1, dz 2, normal 0,0,1 and the
    // rest 0, t is 4 / 2 = 2, and projectPointZ gives 1 + 2 * 2 = 5. The direction must not run
    // parallel to the plane: the divisor would be 0 and the result infinite or NaN.
    return ((vx - px) * mx + (vy - py) * my + (vz - pz) * mz) / (dx * mx + dy * my + dz * mz);
}

double WallPlane::projectPointX(double dx, double dy, double dz, double px, double py, double pz, double mx,
                                double my, double mz) const {
    // Each of the three projections works out the same parameter afresh, so all three need the
    // same arguments to describe one point.
    return px + dx * lineParameter(dx, dy, dz, px, py, pz, mx, my, mz);
}

double WallPlane::projectPointY(double dx, double dy, double dz, double px, double py, double pz, double mx,
                                double my, double mz) const {
    return py + dy * lineParameter(dx, dy, dz, px, py, pz, mx, my, mz);
}

double WallPlane::projectPointZ(double dx, double dy, double dz, double px, double py, double pz, double mx,
                                double my, double mz) const {
    return pz + dz * lineParameter(dx, dy, dz, px, py, pz, mx, my, mz);
}

namespace {
// Builds a new list on each read, so changing that list leaves the face as it was; the whole list
// has to be written back.
Dynamic verticesToDynamic(const WallPlane& p) {
    DynamicArray out;
    out.reserve(p.vertices.size());
    for (const auto& v : p.vertices) out.push_back(Dynamic::array({v.x, v.y, v.z}));
    return Dynamic::array(std::move(out));
}

// Entries that are not lists, and missing coordinates, read 0.
void verticesFromDynamic(WallPlane& p, const Dynamic& value) {
    // Cleared before the value is looked at, so writing something that is not a list leaves the
    // face without corners.
    p.vertices.clear();
    auto list = value.getArray();
    if (!list) return;
    for (const auto& e : *list) {
        WallPlane::Vertex v;
        if (auto xyz = e.getArray()) {
            if (xyz->size() > 0) v.x = (*xyz)[0].numberOrZero();
            if (xyz->size() > 1) v.y = (*xyz)[1].numberOrZero();
            if (xyz->size() > 2) v.z = (*xyz)[2].numberOrZero();
        }
        // Added for every entry, even an unusable one, so the corners keep their number and
        // positions.
        p.vertices.push_back(v);
    }
}
}  // namespace

ORVINT_REGISTER_CLASS(WallPlane, "WallPlane", platform::core::Object) {
    c.constructor<std::shared_ptr<VGraphNode>>();
    // Writing the corners by name does not touch the normal or the reference point; finalize has
    // to be called afterwards to bring them into line.
    c.classInfo().addField(
        "vertices", [](platform::core::Object& o) { return verticesToDynamic(static_cast<WallPlane&>(o)); },
        [](platform::core::Object& o, const Dynamic& v) { verticesFromDynamic(static_cast<WallPlane&>(o), v); });
    c.field("s0_x", &WallPlane::s0_x)
        .field("s0_y", &WallPlane::s0_y)
        .field("s1_x", &WallPlane::s1_x)
        .field("s1_y", &WallPlane::s1_y)
        .field("s2_x", &WallPlane::s2_x)
        .field("s2_y", &WallPlane::s2_y)
        .field("s3_x", &WallPlane::s3_x)
        .field("s3_y", &WallPlane::s3_y)
        .field("nx", &WallPlane::nx)
        .field("ny", &WallPlane::ny)
        .field("nz", &WallPlane::nz)
        .field("vx", &WallPlane::vx)
        .field("vy", &WallPlane::vy)
        .field("vz", &WallPlane::vz)
        .field("xmin", &WallPlane::xmin)
        .field("xmax", &WallPlane::xmax)
        .field("ymin", &WallPlane::ymin)
        .field("ymax", &WallPlane::ymax);
    // Weak, because planes that refer to each other through strong pointers would keep one another
    // alive.
    isometric_fields::weakField(c, "owner", &WallPlane::owner);
    isometric_fields::weakField(c, "wall", &WallPlane::wall);
    isometric_fields::weakField(c, "wallgroup", &WallPlane::wallgroup);
    isometric_fields::weakField(c, "wpNorth", &WallPlane::wpNorth);
    isometric_fields::weakField(c, "wpEast", &WallPlane::wpEast);
    isometric_fields::weakField(c, "wpSouth", &WallPlane::wpSouth);
    isometric_fields::weakField(c, "wpWest", &WallPlane::wpWest);
    // The load cuts its groups without nodes; a reader by name gets the group's, made on first read.
    c.classInfo().addField(
        "wpNode",
        [](platform::core::Object& o) {
            auto& p = static_cast<WallPlane&>(o);
            // Reading this field by name can therefore change state, while C++ code that reads the
            // member directly gets null until the group has been placed.
            if (!p.wpNode) Sector::placeWallGroup(p.wallgroup.lock());
            return platform::core::toDynamic(p.wpNode);
        },
        [](platform::core::Object& o, const Dynamic& v) {
            static_cast<WallPlane&>(o).wpNode = platform::core::fromDynamic<std::shared_ptr<VGraphNode>>(v);
        });
    c.field("r", &WallPlane::r)
        .field("c", &WallPlane::c)
        .field("coordset", &WallPlane::coordset)
        .field("tilePlane", &WallPlane::tilePlane)
        .field("collisionPlane", &WallPlane::collisionPlane)
        .field("xzVisibleFace", &WallPlane::xzVisibleFace)
        .field("yzVisibleFace", &WallPlane::yzVisibleFace)
        .field("xyVisibleFace", &WallPlane::xyVisibleFace)
        .field("blocked", &WallPlane::blocked)
        .field("blocked_by_invisible", &WallPlane::blocked_by_invisible)
        .field("shadow_blocker", &WallPlane::shadow_blocker)
        .field("no_cast", &WallPlane::no_cast)
        .field("no_redraw", &WallPlane::no_redraw)
        .field("spriteAnchor", &WallPlane::spriteAnchor);
    isometric_fields::weakField(c, "partner", &WallPlane::partner);
    // The cast below picks the one-argument form, since the bare name of an overloaded method is
    // ambiguous; the form that takes a cell is not registered.
    c.method("addVertex", &WallPlane::addVertex)
        .method("finalize", &WallPlane::finalize)
        .method("convertToCollisionPlane", static_cast<void (WallPlane::*)(std::int32_t)>(&WallPlane::convertToCollisionPlane))
        .method("convertToWallCP", &WallPlane::convertToWallCP)
        .method("convertToFloorCP", &WallPlane::convertToFloorCP)
        .method("finalizeCPConversion", &WallPlane::finalizeCPConversion)
        .method("projectPointX", &WallPlane::projectPointX)
        .method("projectPointY", &WallPlane::projectPointY)
        .method("projectPointZ", &WallPlane::projectPointZ);
}
