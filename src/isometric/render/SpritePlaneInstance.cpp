/*
 * Turns an upright picture plane toward a light for shadow casting, and separately places its
 * image on screen. The constructor takes the images from the plane; setNode then gives the anchor
 * and place the host wall, each also converting tile sizes to pixels when it finds a map. makeWall
 * relies on the host left by place. After that pointTo works out the corners on the host's plane,
 * and setCorners stores them and mirrors them into the sprite wall. render and showOn never read
 * those corners: they position the image from the cell or the anchor.
 */
#include "isometric/render/SpritePlaneInstance.h"

#include "isometric/core/IsoFields.h"
#include "isometric/map/MapNode.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/map/Sector.h"
#include "isometric/map/Subsector.h"
#include "isometric/render/SectorRenderer.h"
#include "isometric/map/SpritePlane.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/light/Wall.h"
#include "isometric/light/WallFace.h"
#include "com/quorbel/graphics/BitmapWrapper.h"
#include "com/quorbel/behavior/Script.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Sprite.h"
#include "platform/display/BitmapData.h"

#include <cmath>
#include <string>

using platform::core::truncTo;

namespace {
// Script.drawImageOnImage's normal blend: the source copied over with its alpha merged.
constexpr std::int32_t NORMAL_BLEND = 10;
}  // namespace

// The light model and role images are read from the plane once, here, while sizesFrom goes back
// through index on each call. The pixel sizes stay 0 until setNode or place has found a map.
SpritePlaneInstance::SpritePlaneInstance(const std::shared_ptr<SpritePlane>& plane) : index(plane) {
    if (!plane) return;
    casts_shadow = plane->casts_shadow;
    lightModel = plane->lightModel;
    diffuse = plane->getDiffuseImage();
    ambient = plane->getAmbientImage();
    dark = plane->getDarkImage();
    dark_pixels = dark;
}

// Lengths and the x offset scale with the tile size, heights and the y offset with the tile depth:
// tile size 32 and a plane length of 1.5 give 48 pixels. Without a plane the old sizes stay.
void SpritePlaneInstance::sizesFrom(std::int32_t tileSize, std::int32_t tileDepth) {
    if (!index) return;
    gridLength = truncTo<std::int32_t>(tileSize * index->gridLength);
    gridHeight = truncTo<std::int32_t>(tileDepth * index->gridHeight);
    xOffset = truncTo<std::int32_t>(tileSize * index->xOffset);
    yOffset = truncTo<std::int32_t>(tileDepth * index->yOffset);
}

void SpritePlaneInstance::setNode(const std::shared_ptr<VGraphNode>& cell) {
    auto m = cell ? cell->map.lock() : nullptr;
    if (!m) {
        TRACE_CLASS("SpritePlaneInstance", "setNode: needs a cell of a map; nothing done");
        return;
    }
    node = cell;
    sizesFrom(m->tileSize, m->tileDepth);
    // The half tile centres the anchor in x and y, while gz stays at the floor: with tile size and
    // depth 32, column 2 gives gx = 80 and level 1 gives gz = 32. pointTo and showOn work from
    // these copies, so they need no live cell.
    gx = (cell->gridc + 0.5) * m->tileSize;
    gy = (cell->gridr + 0.5) * m->tileSize;
    gz = double(cell->gridl) * m->tileDepth;
}

void SpritePlaneInstance::place(const std::shared_ptr<Wall>& host) {
    if (!host) {
        TRACE_CLASS("SpritePlaneInstance", "place: needs a wall; nothing done");
        return;
    }
    wall = host;
    auto s = host->sector.lock();
    if (auto m = s ? s->owner.lock() : nullptr) sizesFrom(m->tileSize, m->tileDepth);
    // The host's normal is a starting value; a successful pointTo replaces it with the normal of
    // the turned plane.
    nx = host->nx, ny = host->ny, nz = host->nz;
}

// The instance must already be owned by a shared_ptr, or shared_from_this throws. Each call
// appends one more wall and points spwall at the newest, whose corners are filled in by the next
// setCorners.
void SpritePlaneInstance::makeWall(const std::shared_ptr<Sector>& sector) {
    auto host = wall.lock();
    if (!sector || !host) {
        TRACE_CLASS("SpritePlaneInstance", "makeWall: needs a sector and a host wall (place first); nothing done");
        return;
    }
    auto w = std::make_shared<Wall>(sector);
    sector->walls.push_back(w);
    // The sector's list keeps the wall alive. Once the sector drops it, spwall no longer locks and
    // setCorners just skips the copy.
    spwall = w;
    w->isSPWall = true;
    w->spritePlane = std::static_pointer_cast<SpritePlaneInstance>(shared_from_this());
    w->solid_wall = false;
    // A host with id 7 gives -10007, so hosts numbered from 0 up give sprite walls at -10000 or
    // below.
    w->id = -10000 - host->id;
}

void SpritePlaneInstance::pointTo(double x, double y, double z) {
    auto host = wall.lock();
    if (!host) {
        IsoErrors::report("SI00", "Cannot point( ) SpritePlaneInstance; no owner wall.");
        return;
    }
    const double C0[3] = {host->v0_x, host->v0_y, host->v0_z};
    const double C1[3] = {host->v1_x, host->v1_y, host->v1_z};
    const double C3[3] = {host->v3_x, host->v3_y, host->v3_z};
    const double A[3] = {gx, gy, gz};
    const double N[3] = {host->nx, host->ny, host->nz};
    const double L[3] = {x, y, z};
    double sA, tA;
    Wall::parameterSolve(C0, C1, C3, A, sA, tA);
    const double NN = N[0] * N[0] + N[1] * N[1] + N[2] * N[2];
    // The step along N from the light to the host's plane. Dividing by NN makes the foot right for
    // a normal of any length: a light 100 above a floor with normal (0, 0, 1) gives dd = -100, and
    // F lies on the floor straight below it.
    const double dd = ((C0[0] - L[0]) * N[0] + (C0[1] - L[1]) * N[1] + (C0[2] - L[2]) * N[2]) / NN;
    const double F[3] = {L[0] + dd * N[0], L[1] + dd * N[1], L[2] + dd * N[2]};
    double sF, tF;
    Wall::parameterSolve(C0, C1, C3, F, sF, tF);
    const double ds = sA - sF, dt = tA - tF;
    const double len = std::sqrt(ds * ds + dt * dt);
    // The base line is the foot-to-anchor direction given a quarter turn in the wall's (s, t)
    // parameters. sigma keeps its s part from going negative, so the plane does not flip end for
    // end when the light crosses over: from anchor (0.5, 0.5), feet at (0.5, 0.2) and (0.5, 0.8)
    // both give s2 = 1.5, t2 = 0.5.
    const double sigma = dt < 0 ? -1.0 : 1.0;
    const double s2 = sA + sigma * dt / len;
    const double t2 = tA - sigma * ds / len;
    double D[3];
    for (int a = 0; a < 3; ++a) D[a] = C0[a] + (C1[a] - C0[a]) * s2 + (C3[a] - C0[a]) * t2 - A[a];
    const double dl = std::sqrt(D[0] * D[0] + D[1] * D[1] + D[2] * D[2]);
    const double half = gridLength * 0.5;
    const double h = gridHeight;
    double c[4][3];
    // Corners 2 and 3 are the base, half a width either side of the anchor; 1 and 0 stand above
    // them along N. A gridLength of 64 puts the base ends 32 from the anchor. The height equals
    // gridHeight when N has length 1.
    for (int a = 0; a < 3; ++a) {
        const double u = D[a] / dl;
        c[2][a] = A[a] + u * half;
        c[3][a] = A[a] - u * half;
        c[1][a] = c[2][a] + N[a] * h;
        c[0][a] = c[3][a] + N[a] * h;
    }
    // The cross product of edges 0-1 and 0-2 gives the normal. A width or height of 0 makes its
    // length 0 and the division NaN, which the check below catches.
    const double e1[3] = {c[1][0] - c[0][0], c[1][1] - c[0][1], c[1][2] - c[0][2]};
    const double e2[3] = {c[2][0] - c[0][0], c[2][1] - c[0][1], c[2][2] - c[0][2]};
    double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
    const double nl = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (double& v : n) v /= nl;
    // The light's foot on the anchor, or corners that are not finite: the turn is undefined.
    bool finite = len != 0 && dl != 0;
    for (int k = 0; k < 4 && finite; ++k) {
        for (int a = 0; a < 3; ++a) finite = finite && std::isfinite(c[k][a]);
    }
    for (double v : n) finite = finite && std::isfinite(v);
    // Everything so far is in locals, so leaving here keeps the instance and its sprite wall in
    // step at the last good turn.
    if (!finite) return;
    setCorners({c[0][0], c[0][1], c[0][2], c[1][0], c[1][1], c[1][2], c[2][0], c[2][1], c[2][2], c[3][0], c[3][1],
                c[3][2], n[0], n[1], n[2]});
}

SpritePlaneInstance::Corners SpritePlaneInstance::corners() const {
    return {v0_x, v0_y, v0_z, v1_x, v1_y, v1_z, v2_x, v2_y, v2_z, v3_x, v3_y, v3_z, nx, ny, nz};
}

void SpritePlaneInstance::setCorners(const Corners& v) {
    v0_x = v[0], v0_y = v[1], v0_z = v[2];
    v1_x = v[3], v1_y = v[4], v1_z = v[5];
    v2_x = v[6], v2_y = v[7], v2_z = v[8];
    v3_x = v[9], v3_y = v[10], v3_z = v[11];
    nx = v[12], ny = v[13], nz = v[14];
    if (auto w = spwall.lock()) {
        w->v0_x = v0_x, w->v0_y = v0_y, w->v0_z = v0_z;
        w->v1_x = v1_x, w->v1_y = v1_y, w->v1_z = v1_z;
        w->v2_x = v2_x, w->v2_y = v2_y, w->v2_z = v2_z;
        w->v3_x = v3_x, w->v3_y = v3_y, w->v3_z = v3_z;
        w->nx = nx, w->ny = ny, w->nz = nz;
        // Comes after the corner copies, since the screen box is made from them.
        w->setVertices2();
    }
}

void SpritePlaneInstance::render(const BitmapPtr& bitmap, const std::shared_ptr<Wall>& target) {
    auto cell = node.lock();
    if (!cell) {
        IsoErrors::report("SI01", "Cannot render( ) SpritePlaneInstance; no owner node.");
        return;
    }
    auto m = cell->map.lock();
    auto s = target ? target->sector.lock() : nullptr;
    auto M = s ? s->owner.lock() : nullptr;
    if (!m || !M) {
        TRACE_CLASS("SpritePlaneInstance", "render: needs a wall of a sector of a map and a cell of a map; nothing drawn");
        return;
    }
    if (!bitmap || !diffuse) return;
    // Worked out from the cell instead of the anchor, because the height here is the middle of the
    // level: level 1 at depth 32 gives z = 48, where gz is 32.
    const double x = (cell->gridc + 0.5) * m->tileSize;
    const double y = (cell->gridr + 0.5) * m->tileSize;
    const double z = (cell->gridl + 0.5) * m->tileDepth;
    // The origins are integer products of the wall's map; the tile offsets those of the cell's.
    const double originX = double(M->tileSize) * M->viewboxHeight;
    const double originY = double(M->tileDepth) * M->viewboxDepth;
    const auto bx = SectorRenderer::screenSub(SectorRenderer::bitmapX(originX, x, y, z), m->tileSize);
    const auto by = SectorRenderer::screenSub(SectorRenderer::bitmapY(originY, x, y, z), m->tileDepth);
    com::quorbel::behavior::Script::drawImageOnImage(diffuse, bitmap, bx, by, platform::core::Dynamic(NORMAL_BLEND));
}

std::shared_ptr<platform::display::Bitmap> SpritePlaneInstance::showOn(const WallFace& face,
                                                                   platform::display::Sprite& container) const {
    const auto& image = diffuse ? diffuse : ambient;
    if (!image || !face.instance) return nullptr;
    // The face image's own frame, as its tile planes are drawn into it; the face bitmap is in
    // scene pixels whatever the engine's scale, and so is the picture.
    const std::int64_t ax = std::int64_t(SectorRenderer::bitmapX(face.origin_x, gx, gy, gz)) - face.x;
    const std::int64_t ay = std::int64_t(SectorRenderer::bitmapY(face.origin_y, gx, gy, gz)) - face.y;
    auto picture = std::make_shared<platform::display::Bitmap>(image);
    // From the middle of the base to the image's top-left corner: ax = 100 and ay = 150 with a 64
    // by 96 image put it 68 right of and 54 below the face bitmap's position. An odd width of 65
    // halves to 32.
    picture->setX(face.instance->getX() + double(ax - image->getWidth() / 2));
    picture->setY(face.instance->getY() + double(ay - image->getHeight()));
    container.addChild(picture);
    return picture;
}

std::int32_t SpritePlaneInstance::standingLayer(const Sector& sector, std::int32_t fallback) const {
    auto cell = node.lock();
    auto map = cell ? cell->map.lock() : nullptr;
    if (!map) return fallback;
    // The statue cell is no floor of any sub-floor: the floors round it, on its level, decide.
    const double half = map->tileSize * 0.5;
    const Wall* best = nullptr;
    std::int32_t layer = fallback;
    for (const auto& w : sector.subFloors) {
        // The height must match gz exactly. Of two sub-floors with equal drawStackPosition, the
        // one earlier in the list stays.
        if (!w || w->v0_z != gz || (best && w->drawStackPosition <= best->drawStackPosition)) continue;
        // An inclusive overlap test that takes corner 0 as the low corner and corner 2 as the high
        // one. With tile size 32 and gx = 80 the cell spans 64 to 96, so a floor starting at 96
        // still touches it.
        if (!(w->v0_x <= gx + half && gx - half <= w->v2_x && w->v0_y <= gy + half && gy - half <= w->v2_y)) continue;
        auto sub = w->subsector.lock();
        // Tested before best is set, so a high-ranked floor without a layer does not shut out a
        // lower one that has one. Layer 0 counts as valid.
        if (!sub || sub->layerIndex < 0) continue;
        best = w.get();
        layer = sub->layerIndex;
    }
    return layer;
}

// The fields are bound straight to the members. Writing a corner by name therefore does not reach
// the sprite wall; that copy happens in setCorners.
ORVINT_REGISTER_CLASS(SpritePlaneInstance, "SpritePlaneInstance", platform::core::Object) {
    using platform::core::Dynamic;
    using platform::core::DynamicArray;
    using S = SpritePlaneInstance;
    c.constructor<std::shared_ptr<SpritePlane>>().field("index", &S::index).field("casts_shadow", &S::casts_shadow);
    isometric_fields::weakField(c, "wall", &S::wall);
    isometric_fields::weakField(c, "node", &S::node);
    c.field("gx", &S::gx).field("gy", &S::gy).field("gz", &S::gz);
    c.field("nx", &S::nx).field("ny", &S::ny).field("nz", &S::nz);
    c.field("v0_x", &S::v0_x).field("v0_y", &S::v0_y).field("v0_z", &S::v0_z);
    c.field("v1_x", &S::v1_x).field("v1_y", &S::v1_y).field("v1_z", &S::v1_z);
    c.field("v2_x", &S::v2_x).field("v2_y", &S::v2_y).field("v2_z", &S::v2_z);
    c.field("v3_x", &S::v3_x).field("v3_y", &S::v3_y).field("v3_z", &S::v3_z);
    c.field("gridLength", &S::gridLength)
        .field("gridHeight", &S::gridHeight)
        .field("xOffset", &S::xOffset)
        .field("yOffset", &S::yOffset)
        .field("lightModel", &S::lightModel)
        .field("diffuse", &S::diffuse)
        .field("ambient", &S::ambient)
        .field("dark", &S::dark)
        .field("dark_pixels", &S::dark_pixels);
    isometric_fields::weakField(c, "spwall", &S::spwall);
    c.method("setNode", &S::setNode)
        .method("place", &S::place)
        .method("makeWall", &S::makeWall)
        .method("pointTo", &S::pointTo)
        .method("render", &S::render);
}
