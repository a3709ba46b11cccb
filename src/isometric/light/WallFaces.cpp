// Wall: its faces. reset gathers every wall plane into one new face and computes the face's
// geometry; the finalize operations give the face its corners, screen box and parameter mappings
// and place every member plane inside the face's bitmap; drawing is forwarded to the faces.
#include "isometric/map/MapNode.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/map/Sector.h"
#include "isometric/render/SectorRenderer.h"
#include "isometric/render/SpritePlaneInstance.h"
#include "isometric/map/TilePlane.h"
#include "isometric/map/TilePlaneInstance.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/light/Wall.h"
#include "isometric/light/WallFace.h"
#include "isometric/light/WallGeometry.h"
#include "isometric/map/WallPlane.h"

#include <algorithm>
#include <cmath>

using wall_geometry::corner;
using wall_geometry::wholeIfClose;

namespace {

// The search for the face's parameter range starts inside out, minima at +32786 and maxima at
// -32786, so the first corner solved replaces both ends. It is also a limit: a minimum above the
// constant or a maximum below its negative would never be recorded.
constexpr double PARAM_START = 32786.0;

// Binds the wall's screen origin so that face corners and member corners are projected alike;
// member boxes are differences of the two and mean something only when both use the same origin.
struct Screen {
    std::int32_t ox, oy;
    std::int32_t sx(const double p[3]) const { return SectorRenderer::bitmapX(ox, p[0], p[1], p[2]); }
    std::int32_t sy(const double p[3]) const { return SectorRenderer::bitmapY(oy, p[0], p[1], p[2]); }
};

// Screen corners, box and basis of the four face corners.
void screenGeometry(WallFace& f, const Screen& scr, const double C[4][3]) {
    // Corners run around the face: 1 lies along the first axis from 0, 3 along the second, and 2
    // is opposite 0. The basis relies on that order. With screen x of 10, 74, 74, 10 the box
    // starts at 10, width is 64, b0_x is 64 and b1_x is 0.
    std::int32_t sx[4], sy[4];
    for (int k = 0; k < 4; ++k) {
        sx[k] = scr.sx(C[k]);
        sy[k] = scr.sy(C[k]);
    }
    f.s0_x = sx[0], f.s0_y = sy[0], f.s1_x = sx[1], f.s1_y = sy[1];
    f.s2_x = sx[2], f.s2_y = sy[2], f.s3_x = sx[3], f.s3_y = sy[3];
    f.x = *std::min_element(sx, sx + 4);
    f.y = *std::min_element(sy, sy + 4);
    f.maxX = *std::max_element(sx, sx + 4);
    f.maxY = *std::max_element(sy, sy + 4);
    // Saturating: the corners of a corrupt wall project to the limits of the integer range.
    using S = SectorRenderer;
    f.width = S::screenSub(f.maxX, f.x);
    f.height = S::screenSub(f.maxY, f.y);
    f.b0_x = S::screenSub(f.s1_x, f.s0_x), f.b0_y = S::screenSub(f.s1_y, f.s0_y);
    f.b1_x = S::screenSub(f.s3_x, f.s0_x), f.b1_y = S::screenSub(f.s3_y, f.s0_y);
}

void setCorners(WallFace& f, const double C[4][3]) {
    f.v0_x = C[0][0], f.v0_y = C[0][1], f.v0_z = C[0][2];
    f.v1_x = C[1][0], f.v1_y = C[1][1], f.v1_z = C[1][2];
    f.v2_x = C[2][0], f.v2_y = C[2][1], f.v2_z = C[2][2];
    f.v3_x = C[3][0], f.v3_y = C[3][1], f.v3_z = C[3][2];
}

// Every member plane's own screen corners and its box inside the face's bitmap.
void placeMembers(const WallFace& f, const Screen& scr) {
    // Needs the face's x and y, so screenGeometry must have run first. The s corners stay in the
    // wall's screen coordinates while the box is relative to the face: with f.x 10, a plane
    // spanning 42 to 74 gets xmin 32 and xmax 64. A plane with a corner that can't be had keeps
    // its earlier values.
    for (const auto& plane : f.memberWallPlanes) {
        if (!plane) continue;
        double C[4][3];
        bool ok = true;
        for (std::size_t k = 0; k < 4; ++k) ok = ok && corner(*plane, k, C[k]);
        if (!ok) continue;
        std::int32_t sx[4], sy[4];
        for (int k = 0; k < 4; ++k) {
            sx[k] = scr.sx(C[k]);
            sy[k] = scr.sy(C[k]);
        }
        plane->s0_x = sx[0], plane->s0_y = sy[0], plane->s1_x = sx[1], plane->s1_y = sy[1];
        plane->s2_x = sx[2], plane->s2_y = sy[2], plane->s3_x = sx[3], plane->s3_y = sy[3];
        plane->xmin = SectorRenderer::screenSub(*std::min_element(sx, sx + 4), f.x);
        plane->xmax = SectorRenderer::screenSub(*std::max_element(sx, sx + 4), f.x);
        plane->ymin = SectorRenderer::screenSub(*std::min_element(sy, sy + 4), f.y);
        plane->ymax = SectorRenderer::screenSub(*std::max_element(sy, sy + 4), f.y);
    }
}

}  // namespace

namespace {

// A member plane of the face, the map's tile sizes given (null: none): solid_dark and nodeRCLSum.
void addMember(WallFace& face, const std::shared_ptr<WallPlane>& plane, const MapNode* m) {
    // Added before the checks, so a plane without a tilePlane is still a member and still counts
    // in the face's geometry. The plane itself must not be null; both callers test that.
    face.memberWallPlanes.push_back(plane);
    if (!plane->tilePlane) {
        IsoErrors::report("WA02", "tilePlane expected but not found.");
        return;
    }
    // One member with a dark image is enough to clear the flag, and nothing here sets it again.
    if (auto tp = plane->tilePlane->index; tp && tp->getDarkImage()) face.solid_dark = false;
    auto cell = m ? plane->owner.lock() : nullptr;
    if (!cell) return;
    // The face keeps the smallest key among its members. Widening to 64 bits before multiplying
    // avoids 32-bit overflow. With tileSize 32, tileDepth 16 and a cell at gridr 2, gridc 3, gridl
    // 1 the key is 64 + 96 + 16 = 176.
    const std::int64_t key = std::int64_t(m->tileSize) * cell->gridr + std::int64_t(m->tileSize) * cell->gridc +
                             std::int64_t(cell->gridl) * m->tileDepth;
    if (double(key) < face.nodeRCLSum) face.nodeRCLSum = double(key);
}

// Null when the sector or its owner is gone. Callers must hold the returned pointer while they use
// the raw one taken from it.
std::shared_ptr<MapNode> mapOf(const Wall& w) {
    auto s = w.sector.lock();
    return s ? s->owner.lock() : nullptr;
}

}  // namespace

// Replaces the whole list, so the new face gets index 0. With no planes the face stays in the list
// but its geometry is not computed.
void Wall::reset() {
    wallFaces.emplace();
    auto face = addWallFace();
    // The map is found once for all the planes, not locked through the sector for each.
    const auto m = mapOf(*this);
    for (const auto& plane : wallPlanes) {
        if (plane) addMember(*face, plane, m.get());
    }
    finalizeWallFace(face);
}

std::shared_ptr<WallFace> Wall::addWallFace() {
    if (!wallFaces) wallFaces.emplace();
    auto s = sector.lock();
    // The index is the list's size before the push, which makes it the face's position.
    // shared_from_this requires the wall to be owned by a shared_ptr already.
    auto face = std::make_shared<WallFace>(s ? s->renderer : nullptr, static_cast<std::int32_t>(wallFaces->size()),
                                           std::static_pointer_cast<Wall>(shared_from_this()));
    wallFaces->push_back(face);
    return face;
}

void Wall::addWallPlanetoWallFace(const std::shared_ptr<WallFace>& face, const std::shared_ptr<WallPlane>& plane) {
    if (!face || !plane) return;
    // Geometry is not updated here: a finalize call has to follow once the planes are in.
    addMember(*face, plane, mapOf(*this).get());
}

void Wall::finalizeWallFace(const std::shared_ptr<WallFace>& face) {
    if (!face || face->memberWallPlanes.empty()) return;
    const auto& first = face->memberWallPlanes.front();
    double A0[3], A1[3], A3[3];
    if (!first || !corner(*first, 0, A0) || !corner(*first, 1, A1) || !corner(*first, 3, A3)) return;
    double minS = PARAM_START, minT = PARAM_START, maxS = -PARAM_START, maxT = -PARAM_START;
    // The first plane's corners 0, 1 and 3 give the frame in which every member is measured, so
    // its own edges are one unit long.
    const ParameterFrame frame(A0, A1, A3);
    for (const auto& plane : face->memberWallPlanes) {
        // Two opposite corners bound a plane whose edges run parallel to the frame's. A second
        // tile beside the first spans s 1 to 2, so the face gets minS 0 and maxS 2, and corner 1
        // lies two tile edges from A0.
        for (std::size_t k : {std::size_t(0), std::size_t(2)}) {
            double p[3], s, t;
            if (!plane || !corner(*plane, k, p)) continue;
            frame.solve(p, s, t);
            if (s < minS) minS = s;
            if (s > maxS) maxS = s;
            if (t < minT) minT = t;
            if (t > maxT) maxT = t;
        }
    }
    double C[4][3];
    const double ps[4][2] = {{minS, minT}, {maxS, minT}, {maxS, maxT}, {minS, maxT}};
    for (int k = 0; k < 4; ++k) {
        for (int i = 0; i < 3; ++i)
            C[k][i] = wholeIfClose(A0[i] + (A1[i] - A0[i]) * ps[k][0] + (A3[i] - A0[i]) * ps[k][1]);
    }
    setCorners(*face, C);
    const Screen scr{origin_x, origin_y};
    screenGeometry(*face, scr, C);
    // Constants for turning a screen point (x, y) into face parameters: s = (q1 - x*b1_y + y*b1_x)
    // / d and t = (q2 + x*b0_y - y*b0_x) / d. With s0 (10, 20), b0 (64, 32) and b1 (0, 100), q1 is
    // 1000, q2 960 and d -6400; the point (74, 52) gives s 1 and t 0. d is 0 when the face
    // projects to a line.
    face->q1 = double(std::int64_t(face->s0_x) * face->b1_y - std::int64_t(face->s0_y) * face->b1_x);
    face->q2 = double(std::int64_t(face->s0_y) * face->b0_x - std::int64_t(face->s0_x) * face->b0_y);
    face->d = double(std::int64_t(face->b0_y) * face->b1_x - std::int64_t(face->b0_x) * face->b1_y);
    face->gb1_x = C[1][0] - C[0][0], face->gb1_y = C[1][1] - C[0][1], face->gb1_z = C[1][2] - C[0][2];
    face->gb2_x = C[3][0] - C[0][0], face->gb2_y = C[3][1] - C[0][1], face->gb2_z = C[3][2] - C[0][2];
    const double W0[3] = {v0_x, v0_y, v0_z}, W1[3] = {v1_x, v1_y, v1_z}, W3[3] = {v3_x, v3_y, v3_z};
    double P[4][2];
    const ParameterFrame wall(W0, W1, W3);
    // The face's corners again, now as fractions of the wall's own edges: a face over the second
    // half of the first edge has px0 0.5, px1 1 and pb1_x 0.5.
    for (int k = 0; k < 4; ++k) wall.solve(C[k], P[k][0], P[k][1]);
    face->px0 = P[0][0], face->py0 = P[0][1], face->px1 = P[1][0], face->py1 = P[1][1];
    face->px2 = P[2][0], face->py2 = P[2][1], face->px3 = P[3][0], face->py3 = P[3][1];
    face->pb1_x = face->px1 - face->px0, face->pb1_y = face->py1 - face->py0;
    face->pb2_x = face->px3 - face->px0, face->pb2_y = face->py3 - face->py0;
    placeMembers(*face, scr);
}

// Unlike finalizeWallFace, takes the corners from the first member alone and rebuilds them through
// the wall's frame.
void Wall::finalizeWallFace2(const std::shared_ptr<WallFace>& face) {
    if (!face || face->memberWallPlanes.empty()) return;
    const auto& first = face->memberWallPlanes.front();
    if (!first) return;
    const double W0[3] = {v0_x, v0_y, v0_z}, W1[3] = {v1_x, v1_y, v1_z}, W3[3] = {v3_x, v3_y, v3_z};
    double C[4][3], P[4][2];
    const ParameterFrame wall(W0, W1, W3);
    for (std::size_t k = 0; k < 4; ++k) {
        double p[3];
        // Leaves before anything is written to the face, which so keeps its earlier geometry
        // whole.
        if (!corner(*first, k, p)) return;
        wall.solve(p, P[k][0], P[k][1]);
        for (int i = 0; i < 3; ++i)
            C[k][i] = wholeIfClose(W0[i] + (W1[i] - W0[i]) * P[k][0] + (W3[i] - W0[i]) * P[k][1]);
    }
    face->px0 = P[0][0], face->py0 = P[0][1], face->px1 = P[1][0], face->py1 = P[1][1];
    face->px2 = P[2][0], face->py2 = P[2][1], face->px3 = P[3][0], face->py3 = P[3][1];
    setCorners(*face, C);
    const Screen scr{origin_x, origin_y};
    screenGeometry(*face, scr, C);
    face->d = double(std::int64_t(face->b0_y) * face->b1_x - std::int64_t(face->b1_y) * face->b0_x);
    const double q1 = face->q1, q2 = face->q2, fd = face->d;
    // How far each parameter moves for one pixel in x or in y; ds and dt keep the larger move. q1
    // and q2 cancel out but for rounding. With b0 (64, 32), b1 (0, 100) and d -6400, ds is
    // 100/6400 = 1/64 and dt is 64/6400 = 0.01.
    const double sa = std::abs(q1 / fd - (q1 - face->b1_y) / fd), sb = std::abs(q1 / fd - (q1 + face->b1_x) / fd);
    const double ta = std::abs(q2 / fd - (q2 + face->b0_y) / fd), tb = std::abs(q2 / fd - (q2 - face->b0_x) / fd);
    face->ds = std::isnan(sa) ? sa : (sb > sa ? sb : sa);
    face->dt = std::isnan(ta) ? ta : (tb > ta ? tb : ta);
    placeMembers(*face, scr);
}

void Wall::drawGeneralTP() {
    if (!wallFaces) return;
    // A copy: a face's drawing never changes the list, but a script by name could.
    const auto faces = *wallFaces;
    for (const auto& f : faces) {
        if (f) f->drawGeneralTP();
    }
}

void Wall::drawWall() {
    if (!wallFaces) return;
    // By index, the list read afresh, rather than a copy each redraw: a face's drawing never
    // changes the list, and should a script, no face is read beyond its end.
    for (std::size_t i = 0; wallFaces && i < wallFaces->size(); ++i) {
        // Holding a shared_ptr keeps the face alive through its own draw even if the list is
        // replaced meanwhile.
        const auto f = (*wallFaces)[i];
        if (f) f->drawWall();
    }
    // Set once the loop is over, also for an empty list, but not when there is no list at all.
    isCurrent = true;
}

void Wall::pushSpritePlane(const std::shared_ptr<SpritePlaneInstance>& instance) {
    if (!instance) return;
    // Compared by pointer, so pushing the same instance again neither lists it twice nor places it
    // anew.
    if (std::find(spritePlanes.begin(), spritePlanes.end(), instance) != spritePlanes.end()) return;
    spritePlanes.push_back(instance);
    instance->place(std::static_pointer_cast<Wall>(shared_from_this()));
}
