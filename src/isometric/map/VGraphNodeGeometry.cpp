// VGraphNode: its geometry. The geometry builders of map cells: the faces of each structure type,
// in slot order.
#include "isometric/map/VGraphNode.h"

#include "isometric/map/CollisionPlane.h"
#include "isometric/map/MapNode.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/core/LoadArena.h"
#include "isometric/render/SpritePlaneInstance.h"
#include "isometric/map/Tile.h"
#include "isometric/map/TilePlaneInstance.h"
#include "isometric/map/WallPlane.h"

#include <array>
#include <string>

namespace {

using Corner = std::array<double, 3>;

// The lattice a face is grouped on: (row, column) when horizontal, (level, column) in an x-z
// plane, (level, row) in a y-z plane.
enum class Lattice { XY, XZ, YZ };
enum class Collision { NONE, WALL, FLOOR };
// Which visible-face flag the face's image raises.
enum class Visible { NONE, XY, XZ, YZ };

struct Face {
    std::array<Corner, 4> corners;
    Lattice lattice;
    Collision collision;
    const std::shared_ptr<TilePlaneInstance>* image;  // the cell's own, or null: untextured
    Visible visible;
    bool noCast;
    bool noRedraw = false;
    bool spriteAnchor = false;
};

// The face made and appended to the cell's list, which it is returned from. A load makes some
// hundred thousand: the cell and its images are passed on as they are, not counted again.
const std::shared_ptr<WallPlane>& add(const std::shared_ptr<VGraphNode>& cell, const Face& f) {
    auto p = LoadArena::make<WallPlane>(cell);
    p->vertices.reserve(f.corners.size());
    for (const auto& v : f.corners) p->addVertex(v[0], v[1], v[2]);
    p->finalize();
    if (f.collision == Collision::WALL) p->convertToCollisionPlane(CollisionPlane::COLLISIONPLANE_TYPE_WALL, cell);
    if (f.collision == Collision::FLOOR) p->convertToCollisionPlane(CollisionPlane::COLLISIONPLANE_TYPE_FLOOR, cell);
    switch (f.lattice) {
        case Lattice::XY: p->r = cell->gridr, p->c = cell->gridc; break;
        case Lattice::XZ: p->r = cell->gridl, p->c = cell->gridc; break;
        case Lattice::YZ: p->r = cell->gridl, p->c = cell->gridr; break;
    }
    p->coordset = true;
    if (f.image && *f.image) {
        p->tilePlane = *f.image;
        p->xyVisibleFace = f.visible == Visible::XY;
        p->xzVisibleFace = f.visible == Visible::XZ;
        p->yzVisibleFace = f.visible == Visible::YZ;
    }
    p->no_cast = f.noCast;
    p->no_redraw = f.noRedraw;
    p->spriteAnchor = f.spriteAnchor;
    cell->wallPlanes.push_back(std::move(p));
    return cell->wallPlanes.back();
}

// The cell's bounds in grid pixels: X0, X1, Y0, Y1, Z0, Z1.
struct Box {
    double x0, x1, y0, y1, z0, z1, t, d;
};

// False, after reporting `code`, when the cell has no map.
bool boxOf(const VGraphNode& n, const char* code, const char* builder, Box& b) {
    auto map = n.map.lock();
    if (!map) {
        IsoErrors::report(code, std::string("Cannot ") + builder + " null map.");
        return false;
    }
    const double t = map->tileSize, d = map->tileDepth;
    b = {t * n.gridc, t * (n.gridc + 1), t * n.gridr, t * (n.gridr + 1), d * n.gridl, d * (n.gridl + 1), t, d};
    return true;
}

std::shared_ptr<VGraphNode> self(VGraphNode& n) {
    return std::static_pointer_cast<VGraphNode>(n.shared_from_this());
}

}  // namespace

void VGraphNode::makeFloor() {
    Box b;
    if (!boxOf(*this, "VG00", "makeFloor", b)) return;
    nodeType = NODE_TYPE_FLOOR;
    auto me = self(*this);
    add(me, {{{{b.x0, b.y0, b.z0}, {b.x1, b.y0, b.z0}, {b.x1, b.y1, b.z0}, {b.x0, b.y1, b.z0}}},
             Lattice::XY, Collision::FLOOR, &xyPlane, Visible::XY, noCastXY});
    add(me, {{{{b.x0, b.y1, b.z0}, {b.x1, b.y1, b.z0}, {b.x1, b.y0, b.z0}, {b.x0, b.y0, b.z0}}},
             Lattice::XY, Collision::FLOOR, nullptr, Visible::NONE, noCastXY2});
}

namespace {

// The six faces of a block from the cell's floor: sides up to `wallTop`, the top at `top`; the
// sides collide as `sides`, the top and underside as `flats`.
void block(VGraphNode& n, const Box& b, double wallTop, double top, Collision sides, Collision flats) {
    auto me = self(n);
    n.wallPlanes.reserve(n.wallPlanes.size() + 6);
    const double z1 = wallTop;
    add(me, {{{{b.x0, b.y0, b.z0}, {b.x1, b.y0, b.z0}, {b.x1, b.y0, z1}, {b.x0, b.y0, z1}}},
             Lattice::XZ, sides, &n.xz2Plane, Visible::NONE, n.noCastXZ2});
    add(me, {{{{b.x1, b.y0, b.z0}, {b.x1, b.y1, b.z0}, {b.x1, b.y1, z1}, {b.x1, b.y0, z1}}},
             Lattice::YZ, sides, &n.yzPlane, Visible::YZ, n.noCastYZ});
    add(me, {{{{b.x0, b.y1, b.z0}, {b.x0, b.y1, z1}, {b.x1, b.y1, z1}, {b.x1, b.y1, b.z0}}},
             Lattice::XZ, sides, &n.xzPlane, Visible::XZ, n.noCastXZ});
    add(me, {{{{b.x0, b.y0, b.z0}, {b.x0, b.y0, z1}, {b.x0, b.y1, z1}, {b.x0, b.y1, b.z0}}},
             Lattice::YZ, sides, &n.yz2Plane, Visible::NONE, n.noCastYZ2});
    add(me, {{{{b.x0, b.y0, top}, {b.x1, b.y0, top}, {b.x1, b.y1, top}, {b.x0, b.y1, top}}},
             Lattice::XY, flats, &n.xyPlane, Visible::XY, true, true});
    add(me, {{{{b.x0, b.y0, b.z0}, {b.x0, b.y1, b.z0}, {b.x1, b.y1, b.z0}, {b.x1, b.y0, b.z0}}},
             Lattice::XY, flats, nullptr, Visible::NONE, n.noCastXY2});
}

}  // namespace

void VGraphNode::makePillar() {
    Box b;
    if (!boxOf(*this, "VG01", "makePillar", b)) return;
    nodeType = NODE_TYPE_WALL;
    const bool capped = tile && (tile->partial || tile->halfpillar);
    const double top = capped ? b.d * (gridl + tile->capHeight) : b.z1;
    block(*this, b, b.z1, top, Collision::WALL, Collision::FLOOR);
}

void VGraphNode::makeStairs(double interceptX, double interceptY, double slopeX, double slopeY) {
    Box b;
    if (!boxOf(*this, "VG02", "makeStairs", b)) return;
    nodeType = NODE_TYPE_STAIRS;
    const double s = interceptX + interceptY, l = gridl;
    auto me = self(*this);
    add(me, {{{{b.x0, b.y0, b.d * (l + s)},
                {b.x1, b.y0, b.d * (l + s + slopeX)},
                {b.x1, b.y1, b.d * (l + s + slopeX + slopeY)},
                {b.x0, b.y1, b.d * (l + s + slopeY)}}},
             Lattice::XY, Collision::FLOOR, &xyPlane, Visible::XY, noCastXY});
    add(me, {{{{b.x0, b.y0, b.z0}, {b.x0, b.y1, b.z0}, {b.x1, b.y1, b.z0}, {b.x1, b.y0, b.z0}}},
             Lattice::XY, Collision::FLOOR, nullptr, Visible::NONE, noCastXY2});
}

namespace {

// The back face and the front face of a full-height slab along the cell's north edge, `depth` of
// a tile deep, and the floor strip in front of it: a window or a door.
void slabXZ(VGraphNode& n, const char* code, const char* builder, double depth, std::int32_t type) {
    Box b;
    if (!boxOf(n, code, builder, b)) return;
    n.nodeType = type;
    const double yw = b.t * (n.gridr + depth);
    auto me = self(n);
    add(me, {{{{b.x0, b.y0, b.z0}, {b.x1, b.y0, b.z0}, {b.x1, b.y0, b.z1}, {b.x0, b.y0, b.z1}}},
             Lattice::XZ, Collision::WALL, nullptr, Visible::NONE, n.noCastXZ2});
    n.wallPlanes.push_back(nullptr);
    add(me, {{{{b.x0, yw, b.z0}, {b.x0, yw, b.z1}, {b.x1, yw, b.z1}, {b.x1, yw, b.z0}}},
             Lattice::XZ, Collision::WALL, &n.xzPlane, Visible::XZ, n.noCastXZ});
    n.wallPlanes.push_back(nullptr);
    if (n.xyPlane) {
        add(me, {{{{b.x0, yw, b.z0}, {b.x1, yw, b.z0}, {b.x1, b.y1, b.z0}, {b.x0, b.y1, b.z0}}},
                 Lattice::XY, Collision::FLOOR, &n.xyPlane, Visible::XY, n.noCastXY});
    } else {
        n.wallPlanes.push_back(nullptr);
    }
}

// The same along the cell's west edge.
void slabYZ(VGraphNode& n, const char* code, const char* builder, double depth, std::int32_t type) {
    Box b;
    if (!boxOf(n, code, builder, b)) return;
    n.nodeType = type;
    const double xw = b.t * (n.gridc + depth);
    auto me = self(n);
    n.wallPlanes.push_back(nullptr);
    add(me, {{{{xw, b.y0, b.z0}, {xw, b.y1, b.z0}, {xw, b.y1, b.z1}, {xw, b.y0, b.z1}}},
             Lattice::YZ, Collision::WALL, &n.yzPlane, Visible::YZ, n.noCastYZ});
    n.wallPlanes.push_back(nullptr);
    add(me, {{{{b.x0, b.y0, b.z0}, {b.x0, b.y0, b.z1}, {b.x0, b.y1, b.z1}, {b.x0, b.y1, b.z0}}},
             Lattice::YZ, Collision::WALL, nullptr, Visible::NONE, n.noCastYZ2});
    if (n.xyPlane) {
        add(me, {{{{xw, b.y0, b.z0}, {b.x1, b.y0, b.z0}, {b.x1, b.y1, b.z0}, {xw, b.y1, b.z0}}},
                 Lattice::XY, Collision::FLOOR, &n.xyPlane, Visible::XY, n.noCastXY});
    } else {
        n.wallPlanes.push_back(nullptr);
    }
}

}  // namespace

void VGraphNode::makeWindowXZ() { slabXZ(*this, "VG03", "makeWindowXZ", 0.375, NODE_TYPE_WINDOWXZ); }
void VGraphNode::makeWindowYZ() { slabYZ(*this, "VG04", "makeWindowYZ", 0.375, NODE_TYPE_WINDOWYZ); }
// The two door constants differ by a thousandth; both are kept as the game's doors are drawn.
void VGraphNode::makeDoorXZ() { slabXZ(*this, "VG40", "makeDoorXZ", 0.813, NODE_TYPE_DOORXZ); }
void VGraphNode::makeDoorYZ() { slabYZ(*this, "VG41", "makeDoorYZ", 0.812, NODE_TYPE_DOORYZ); }

void VGraphNode::makeFractionPillar(double fraction, bool makeCP) {
    Box b;
    if (!boxOf(*this, "VG42", "makeFractionPillar", b)) return;
    nodeType = NODE_TYPE_FPILLAR;
    const double top = b.d * (gridl + fraction);
    const Collision cp = makeCP ? Collision::WALL : Collision::NONE;
    block(*this, b, top, top, cp, cp);
}

void VGraphNode::makeWater(double height, bool makeCP) {
    makeFractionPillar(height, makeCP);
    // Water even when the block was refused: the cell's kind does not wait for its map.
    nodeType = NODE_TYPE_WATER;
}

void VGraphNode::makeWater2(double height, bool makeCP) {
    Box b;
    if (!boxOf(*this, "VG43", "makeWater2", b)) return;
    nodeType = NODE_TYPE_WATER;
    const double z = b.d * (gridl + height);
    const Collision cp = makeCP ? Collision::WALL : Collision::NONE;
    auto me = self(*this);
    add(me, {{{{b.x0, b.y0, z}, {b.x1, b.y0, z}, {b.x1, b.y1, z}, {b.x0, b.y1, z}}},
             Lattice::XY, cp, &xyPlane, Visible::XY, true, true});
    add(me, {{{{b.x0, b.y0, z}, {b.x0, b.y1, z}, {b.x1, b.y1, z}, {b.x1, b.y0, z}}},
             Lattice::XY, cp, nullptr, Visible::NONE, noCastXY2});
}

void VGraphNode::makeStatue() {
    Box b;
    if (!boxOf(*this, "VG05", "makeStatue", b)) return;
    auto me = self(*this);
    if (tile && tile->spritePlane) {
        auto sp = std::make_shared<SpritePlaneInstance>(tile->spritePlane);
        spritePlanes.push_back(sp);
        sp->setNode(me);
    }
    nodeType = NODE_TYPE_STATUE;
    add(me, {{{{b.x0, b.y0, b.z0}, {b.x1, b.y0, b.z0}, {b.x1, b.y0, b.z1}, {b.x0, b.y0, b.z1}}},
             Lattice::XZ, Collision::WALL, nullptr, Visible::NONE, true});
    add(me, {{{{b.x1, b.y0, b.z0}, {b.x1, b.y1, b.z0}, {b.x1, b.y1, b.z1}, {b.x1, b.y0, b.z1}}},
             Lattice::YZ, Collision::WALL, &yzPlane, Visible::YZ, true});
    auto south = add(me, {{{{b.x0, b.y1, b.z0}, {b.x0, b.y1, b.z1}, {b.x1, b.y1, b.z1}, {b.x1, b.y1, b.z0}}},
                          Lattice::XZ, Collision::WALL, &xzPlane, Visible::XZ, true});
    add(me, {{{{b.x0, b.y0, b.z0}, {b.x0, b.y0, b.z1}, {b.x0, b.y1, b.z1}, {b.x0, b.y1, b.z0}}},
             Lattice::YZ, Collision::WALL, nullptr, Visible::NONE, true});
    // The floor the statue stands on shows the tile's floor image: without one the cell would be
    // a hole in the floor under the sprite.
    add(me, {{{{b.x0, b.y0, b.z0}, {b.x1, b.y0, b.z0}, {b.x1, b.y1, b.z0}, {b.x0, b.y1, b.z0}}},
             Lattice::XY, Collision::FLOOR, &xyPlane, Visible::XY, true, false, true});
    add(me, {{{{b.x0, b.y1, b.z0}, {b.x1, b.y1, b.z0}, {b.x1, b.y0, b.z0}, {b.x0, b.y0, b.z0}}},
             Lattice::XY, Collision::FLOOR, nullptr, Visible::NONE, noCastXY2});
    // The east face is slot 1 of a cell that had no faces before.
    if (wallPlanes.size() > 1 && wallPlanes[1]) {
        south->partner = wallPlanes[1];
        wallPlanes[1]->partner = south;
    }
}
