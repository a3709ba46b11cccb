/*
 * Groups map nodes into one axis-aligned box and derives from it the extent, the projected outline
 * and six bounding faces. The expected order is make, then addNode for each node, then finalize,
 * which reads the collected nodes and reaches the map through the owner sector. Finalize widens
 * the stored bounds and appends its faces without clearing either, so it belongs once, after the
 * last node. Objects must be held by a shared_ptr, because addNode and finalize call
 * shared_from_this.
 */
#include "isometric/map/Subsector.h"

#include "isometric/core/IsoFields.h"
#include "isometric/map/MapNode.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/render/PsuedoWall.h"
#include "isometric/map/Sector.h"
#include "isometric/render/SectorRenderer.h"
#include "isometric/render/SortableCanvas.h"
#include "isometric/actor/VActor.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/light/Wall.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <string>

using platform::core::truncTo;

// Links both ways: the subsector keeps its floor and the floor is pointed back at the subsector.
// That back link is why this is a factory and not a constructor, since it needs the finished
// shared_ptr. A null floor is accepted.
std::shared_ptr<Subsector> Subsector::make(const std::shared_ptr<Sector>& owner, const std::shared_ptr<Wall>& floor) {
    auto s = std::make_shared<Subsector>();
    s->owner = owner;
    s->floor = floor;
    if (floor) floor->subsector = s;
    return s;
}

void Subsector::addNode(const std::shared_ptr<VGraphNode>& node) {
    if (!node) {
        TRACE_CLASS("Subsector", "addNode: needs a VGraphNode; nothing done");
        return;
    }
    // A node belongs to one living subsector at a time, and the first to claim it keeps it. The
    // link is weak, so a node whose former subsector has been destroyed can be claimed again.
    if (node->subsector.lock()) {
        auto s = owner.lock();
        // The map is wanted only for its name in the report: through the owner sector if there is
        // one, else from the node itself. The name stays empty if neither leads to a map.
        auto m = s ? s->owner.lock() : node->map.lock();
        IsoErrors::report("SU00", "node already assigned subsector  MAP=" + (m ? m->name : std::string()) +
                                                 " VG(r,c,l) = (" + std::to_string(node->gridr) + "," +
                                                 std::to_string(node->gridc) + "," + std::to_string(node->gridl) + ")");
        return;
    }
    nodes.push_back(node);
    node->subsector = std::static_pointer_cast<Subsector>(shared_from_this());
}

void Subsector::finalize() {
    auto sector = owner.lock();
    auto m = sector ? sector->owner.lock() : nullptr;
    if (!m) {
        TRACE_CLASS("Subsector", "finalize: needs an owner sector of a map; nothing computed");
        return;
    }
    // Held in 64 bits so that the products with grid indices below are not computed in 32 bits.
    const std::int64_t T = m->tileSize, D = m->tileDepth;
    auto grow = [](std::int32_t& lo, std::int32_t& hi, std::int64_t a, std::int64_t b) {
        lo = std::min(lo, truncTo<std::int32_t>(double(a)));
        hi = std::max(hi, truncTo<std::int32_t>(double(b)));
    };
    for (const auto& n : nodes) {
        if (!n) continue;
        // A cell covers its index up to index + 1, and the addition is widened first so the
        // largest index cannot overflow. With a tile size of 64, columns 3 and 5 contribute
        // 192..256 and 320..384; if they set the bounds, x runs from 192 to 384 and center_x is
        // 288.
        grow(min_x, max_x, T * n->gridc, T * (std::int64_t(n->gridc) + 1));
        grow(min_y, max_y, T * n->gridr, T * (std::int64_t(n->gridr) + 1));
        grow(min_z, max_z, D * n->gridl, D * (std::int64_t(n->gridl) + 1));
    }
    center_x = truncTo<std::int32_t>((double(max_x) + min_x) * 0.5);
    center_y = truncTo<std::int32_t>((double(max_y) + min_y) * 0.5);
    center_z = truncTo<std::int32_t>((double(max_z) + min_z) * 0.5);
    // For now the origin is the offset handed to the projection; it is rebased once x and y are
    // known.
    origin_x = truncTo<std::int32_t>(double(T * m->viewboxHeight));
    origin_y = truncTo<std::int32_t>(double(D * m->viewboxDepth));
    // Six of the eight box corners, ordered so that neighbours differ in one coordinate and the
    // ring closes. The all-minimum and all-maximum corners are left out.
    const double box[6][3] = {{double(min_x), double(max_y), double(min_z)}, {double(min_x), double(max_y), double(max_z)},
                              {double(min_x), double(min_y), double(max_z)}, {double(max_x), double(min_y), double(max_z)},
                              {double(max_x), double(min_y), double(min_z)}, {double(max_x), double(max_y), double(min_z)}};
    std::int32_t sx[6], sy[6];
    for (int k = 0; k < 6; ++k) {
        // Projection works relative to the sector's v0 corner, so x and y below are positions in
        // the sector's bitmap space.
        const double gx = box[k][0] - sector->v0_x, gy = box[k][1] - sector->v0_y, gz = box[k][2] - sector->v0_z;
        sx[k] = SectorRenderer::bitmapX(origin_x, gx, gy, gz);
        sy[k] = SectorRenderer::bitmapY(origin_y, gx, gy, gz);
    }
    x = *std::min_element(sx, sx + 6);
    y = *std::min_element(sy, sy + 6);
    maxX = *std::max_element(sx, sx + 6);
    maxY = *std::max_element(sy, sy + 6);
    // Saturating: a box of corrupt cells projects to the limits of the integer range.
    width = SectorRenderer::screenSub(maxX, x);
    height = SectorRenderer::screenSub(maxY, y);
    // Moves the origin into the subsector's own space, whose zero is x, y. This must follow the
    // projection loop, which needs the unshifted value: an origin_x of 640 with x at 600 becomes
    // 40.
    origin_x = SectorRenderer::screenSub(origin_x, x);
    origin_y = SectorRenderer::screenSub(origin_y, y);
    // Outline points s0 to s5 follow the row order of box and are stored relative to x, y, so the
    // leftmost and topmost points have a coordinate of 0.
    std::int32_t* cx[6] = {&s0_x, &s1_x, &s2_x, &s3_x, &s4_x, &s5_x};
    std::int32_t* cy[6] = {&s0_y, &s1_y, &s2_y, &s3_y, &s4_y, &s5_y};
    for (int k = 0; k < 6; ++k) {
        *cx[k] = SectorRenderer::screenSub(sx[k], x);
        *cy[k] = SectorRenderer::screenSub(sy[k], y);
    }
    // The faces use the unprojected map bounds, not the sector-relative values projected above.
    const double x0 = min_x, x1 = max_x, y0 = min_y, y1 = max_y, z0 = min_z, z1 = max_z;
    struct Face {
        double c[4][3];
        double n[3];
    };
    // High y, x and z faces first, then the low ones, with normals pointing out of the box. The
    // normals are written out because the corner order alone does not give them: the cross product
    // of the first two edges points along the positive axis for all six faces, so it would be
    // inverted on the last three.
    const Face faces[6] = {
        {{{x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}}, {0, 1, 0}},
        {{{x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}}, {1, 0, 0}},
        {{{x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}}, {0, 0, 1}},
        {{{x0, y0, z0}, {x0, y0, z1}, {x1, y0, z1}, {x1, y0, z0}}, {0, -1, 0}},
        {{{x0, y0, z0}, {x0, y1, z0}, {x0, y1, z1}, {x0, y0, z1}}, {-1, 0, 0}},
        {{{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0}}, {0, 0, -1}},
    };
    auto self = std::static_pointer_cast<Subsector>(shared_from_this());
    for (const auto& f : faces) {
        auto p = std::make_shared<PsuedoWall>(self);
        p->v0_x = f.c[0][0], p->v0_y = f.c[0][1], p->v0_z = f.c[0][2];
        p->v1_x = f.c[1][0], p->v1_y = f.c[1][1], p->v1_z = f.c[1][2];
        p->v2_x = f.c[2][0], p->v2_y = f.c[2][1], p->v2_z = f.c[2][2];
        p->v3_x = f.c[3][0], p->v3_y = f.c[3][1], p->v3_z = f.c[3][2];
        p->nx = f.n[0], p->ny = f.n[1], p->nz = f.n[2];
        psuedoWalls.push_back(p);
        // Takes no arguments, so the corners and normal have to be stored on the face beforehand.
        p->setVertices();
    }
}

ORVINT_REGISTER_CLASS(Subsector, "Subsector", platform::core::Object) {
    // With no arguments the object starts without an owner, and finalize does nothing until one is
    // set through the field. Otherwise the first argument is the sector and an optional second one
    // the floor.
    c.factory([](platform::core::DynamicArray& args) {
        if (args.empty()) return std::make_shared<Subsector>();
        return Subsector::make(args[0].getObjectAs<Sector>(), args.size() > 1 ? args[1].getObjectAs<Wall>() : nullptr);
    });
    isometric_fields::weakField(c, "owner", &Subsector::owner);
    c.field("floor", &Subsector::floor)
        .field("nodes", &Subsector::nodes)
        .field("population", &Subsector::population)
        .field("psuedoWalls", &Subsector::psuedoWalls)
        .field("sc", &Subsector::sc)
        .field("layerIndex", &Subsector::layerIndex)
        .field("min_x", &Subsector::min_x)
        .field("min_y", &Subsector::min_y)
        .field("min_z", &Subsector::min_z)
        .field("max_x", &Subsector::max_x)
        .field("max_y", &Subsector::max_y)
        .field("max_z", &Subsector::max_z)
        .field("center_x", &Subsector::center_x)
        .field("center_y", &Subsector::center_y)
        .field("center_z", &Subsector::center_z)
        .field("s0_x", &Subsector::s0_x)
        .field("s0_y", &Subsector::s0_y)
        .field("s1_x", &Subsector::s1_x)
        .field("s1_y", &Subsector::s1_y)
        .field("s2_x", &Subsector::s2_x)
        .field("s2_y", &Subsector::s2_y)
        .field("s3_x", &Subsector::s3_x)
        .field("s3_y", &Subsector::s3_y)
        .field("s4_x", &Subsector::s4_x)
        .field("s4_y", &Subsector::s4_y)
        .field("s5_x", &Subsector::s5_x)
        .field("s5_y", &Subsector::s5_y)
        .field("origin_x", &Subsector::origin_x)
        .field("origin_y", &Subsector::origin_y)
        .field("x", &Subsector::x)
        .field("y", &Subsector::y)
        .field("maxX", &Subsector::maxX)
        .field("maxY", &Subsector::maxY)
        .field("width", &Subsector::width)
        .field("height", &Subsector::height)
        .method("addNode", &Subsector::addNode)
        .method("finalize", &Subsector::finalize);
}
