/*
 * Turns a quadrilateral face given by four grid corners into whole-pixel screen data, and maps
 * screen points back to positions on that face. The corners and the owner chain must be in place
 * before setVertices runs, and it must run again after a corner changes. The reverse mapping
 * depends on it, because it reads the first projected corner, the two edge vectors and d. The
 * registration at the end exposes the same fields and methods by name.
 */
#include "isometric/render/PsuedoWall.h"

#include "isometric/core/IsoFields.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/Sector.h"
#include "isometric/render/SectorRenderer.h"
#include "isometric/map/Subsector.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"

#include <algorithm>

void PsuedoWall::setVertices() {
    auto sub = owner.lock();
    auto sector = sub ? sub->owner.lock() : nullptr;
    auto map = sector ? sector->owner.lock() : nullptr;
    if (!map) {
        TRACE_CLASS("PsuedoWall", "setVertices: no map through the owner subsector and its sector; nothing computed");
        return;
    }
    // Truncated to whole pixels from the same products SectorDrawStack::frameOffset truncates, so
    // both work from the same frame origin. Setting it afresh here also keeps the shift further
    // down from adding up over repeated calls.
    origin_x = platform::core::truncTo<std::int32_t>(double(map->tileSize) * double(map->viewboxHeight));
    origin_y = platform::core::truncTo<std::int32_t>(double(map->tileDepth) * double(map->viewboxDepth));
    center_x = (v0_x + v1_x + v2_x + v3_x) * 0.25;
    center_y = (v0_y + v1_y + v2_y + v3_y) * 0.25;
    center_z = (v0_z + v1_z + v2_z + v3_z) * 0.25;
    const double vx[4] = {v0_x, v1_x, v2_x, v3_x};
    const double vy[4] = {v0_y, v1_y, v2_y, v3_y};
    const double vz[4] = {v0_z, v1_z, v2_z, v3_z};
    std::int32_t sx[4], sy[4];
    for (int i = 0; i < 4; ++i) {
        sx[i] = SectorRenderer::bitmapX(origin_x, vx[i], vy[i], vz[i]);
        sy[i] = SectorRenderer::bitmapY(origin_y, vx[i], vy[i], vz[i]);
    }
    x = *std::min_element(sx, sx + 4);
    y = *std::min_element(sy, sy + 4);
    maxX = *std::max_element(sx, sx + 4);
    maxY = *std::max_element(sy, sy + 4);
    // Saturating: corners of a corrupt box project to the limits of the integer range.
    using S = SectorRenderer;
    // The origin moves into the box's frame only now, since the projection above needed it
    // unshifted.
    origin_x = S::screenSub(origin_x, x);
    origin_y = S::screenSub(origin_y, y);
    // Differences of the extremes, not pixel counts: corners spanning columns 10 to 50 give a
    // width of 40.
    width = S::screenSub(maxX, x);
    height = S::screenSub(maxY, y);
    for (int i = 0; i < 4; ++i) {
        sx[i] = S::screenSub(sx[i], x);
        sy[i] = S::screenSub(sy[i], y);
    }
    s0_x = sx[0], s0_y = sy[0], s1_x = sx[1], s1_y = sy[1];
    s2_x = sx[2], s2_y = sy[2], s3_x = sx[3], s3_y = sy[3];
    // The edges run from corner 0 to corners 1 and 3. Corner 2 counts only for the centre and the
    // box, so the inverse takes the face as a parallelogram.
    b0_x = S::screenSub(s1_x, s0_x);
    b0_y = S::screenSub(s1_y, s0_y);
    b1_x = S::screenSub(s3_x, s0_x);
    // With b0 = (10, 0) and b1 = (0, 20), d is 0 * 0 - 20 * 10 = -200. It is 0 when the projected
    // edges are parallel or one has no length, and the inverse needs it nonzero.
    b1_y = S::screenSub(s3_y, s0_y);
    // 64-bit products: screen boxes of corrupt corners can be large.
    d = double(std::int64_t(b1_x) * b0_y - std::int64_t(b1_y) * b0_x);
}

// Cramer's rule: crossing with b1 cancels t. With s0 = (0, 0) and the edges b0 = (10, 0), b1 = (0,
// 20), the point (5, 10) gives (-20 * 5) / -200 = 0.5. Nothing is clamped, so a point off the face
// gives a value below 0 or above 1.
double PsuedoWall::reverse_s(double px, double py) const {
    return (double(b1_y) * s0_x - double(b1_x) * s0_y - b1_y * px + b1_x * py) / d;
}

double PsuedoWall::reverse_t(double px, double py) const { return ((s0_y - py) * b0_x + (px - s0_x) * b0_y) / d; }

ORVINT_REGISTER_CLASS(PsuedoWall, "PsuedoWall", platform::core::Object) {
    c.constructor<std::shared_ptr<Subsector>>();
    isometric_fields::weakField(c, "owner", &PsuedoWall::owner);
    c.field("v0_x", &PsuedoWall::v0_x).field("v0_y", &PsuedoWall::v0_y).field("v0_z", &PsuedoWall::v0_z);
    c.field("v1_x", &PsuedoWall::v1_x).field("v1_y", &PsuedoWall::v1_y).field("v1_z", &PsuedoWall::v1_z);
    c.field("v2_x", &PsuedoWall::v2_x).field("v2_y", &PsuedoWall::v2_y).field("v2_z", &PsuedoWall::v2_z);
    c.field("v3_x", &PsuedoWall::v3_x).field("v3_y", &PsuedoWall::v3_y).field("v3_z", &PsuedoWall::v3_z);
    c.field("center_x", &PsuedoWall::center_x)
        .field("center_y", &PsuedoWall::center_y)
        .field("center_z", &PsuedoWall::center_z);
    // setVertices neither reads nor writes these three.
    c.field("nx", &PsuedoWall::nx).field("ny", &PsuedoWall::ny).field("nz", &PsuedoWall::nz);
    c.field("s0_x", &PsuedoWall::s0_x).field("s0_y", &PsuedoWall::s0_y);
    c.field("s1_x", &PsuedoWall::s1_x).field("s1_y", &PsuedoWall::s1_y);
    c.field("s2_x", &PsuedoWall::s2_x).field("s2_y", &PsuedoWall::s2_y);
    c.field("s3_x", &PsuedoWall::s3_x).field("s3_y", &PsuedoWall::s3_y);
    c.field("b0_x", &PsuedoWall::b0_x).field("b0_y", &PsuedoWall::b0_y);
    c.field("b1_x", &PsuedoWall::b1_x).field("b1_y", &PsuedoWall::b1_y);
    c.field("d", &PsuedoWall::d);
    c.field("origin_x", &PsuedoWall::origin_x).field("origin_y", &PsuedoWall::origin_y);
    c.field("x", &PsuedoWall::x).field("y", &PsuedoWall::y);
    c.field("maxX", &PsuedoWall::maxX).field("maxY", &PsuedoWall::maxY);
    c.field("width", &PsuedoWall::width).field("height", &PsuedoWall::height);
    c.method("setVertices", &PsuedoWall::setVertices)
        .method("reverse_s", &PsuedoWall::reverse_s)
        .method("reverse_t", &PsuedoWall::reverse_t)
        .method("reverseProjectionX", &PsuedoWall::reverseProjectionX)
        .method("reverseProjectionY", &PsuedoWall::reverseProjectionY)
        .method("reverseProjectionZ", &PsuedoWall::reverseProjectionZ);
}
