// WallFace: the per-pixel light models. A draw first gathers everything the pixel walk reads into
// flat tables (source buffers, face constants, each light copy with its shadows, the casters'
// sprite images, the actors' spots), so the walk touches no shared object and may run on worker
// threads: a big face is cut into column slices the lighting's own pool takes in turn, joined
// before the draw returns. The walk gathers lit pixels into fixed runs, lit light by light in
// vectorised loops; a shadow is tested pixel by pixel only where its edges cross a block's box.
// Arithmetic is in doubles, in the order the light models define it, so every slice and every
// build gives the same bytes. Two equal source alphas mix to that alpha, whatever the mean (the
// doubles' sum of the two shares may fall one below it). Where the processor has 512-bit lanes, or
// AVX2 and FMA, the colour model's lights run in single precision beside a proven bound on the
// levels' error; a pixel whose bytes the bound cannot fix is lit again in doubles. Tests force each
// packing the processor runs (WallFaceLighting::State::lanes). A face drawn again from exactly the
// tables and bitmaps of its last lit draw keeps its image: a sector re-cast without a change
// costs no pixel.
#include "isometric/light/WallFaceLighting.h"

#include "isometric/render/SectorRenderer.h"
#include "isometric/map/Sector.h"
#include "isometric/light/ColourBound.h"
#include "isometric/light/FaceQuotients.h"
#include "isometric/light/Shadow.h"
#include "isometric/render/SpritePlaneInstance.h"
#include "isometric/actor/VActor.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/light/VLight.h"
#include "isometric/core/VThreadPool.h"
#include "isometric/light/Wall.h"
#include "isometric/light/WallFace.h"
#include "isometric/map/WallPlane.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/StaticState.h"
#include "platform/display/BitmapData.h"
#include "platform/display/PixelOps.h"
#include "platform/display/PremultiplyRow.h"
#include "platform/display/Surface.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

using platform::core::truncTo;

WallFaceLighting::State& WallFaceLighting::state() {
    static State s;
    return s;
}

void WallFaceLighting::resetStatics() { state() = State{}; }

VThreadPool& WallFaceLighting::pool() {
    auto& st = state();
    if (!st.pool || st.pool->maxThreads != st.threads) st.pool = std::make_shared<VThreadPool>(st.threads);
    return *st.pool;
}

void WallFaceLighting::setThreads(std::int32_t n) {
    auto& s = state();
    s.threads = std::clamp(n, 1, VThreadPool::MAX_THREADS);
    s.pool.reset();
}

std::int32_t WallFaceLighting::defaultThreads() {
    const unsigned hw = std::thread::hardware_concurrency();
    return static_cast<std::int32_t>(std::clamp(hw == 0 ? 1u : hw, 1u, 8u));
}

namespace wall_lighting {

// A pixel buffer read at (column, row) by its own width: an image set by name or by the link
// need not be the face's size. Outside the image it reads 0.
struct Source {
    const std::uint32_t* p = nullptr;
    std::size_t w = 0, h = 0;
    std::uint32_t at(std::size_t i, std::size_t j) const { return i < w && j < h ? p[j * w + i] : 0u; }
    // The columns of row j it holds, at most `limit`.
    int columns(int j, int limit) const {
        return std::size_t(j) < h ? int(std::min<std::size_t>(w, std::size_t(std::max(limit, 0)))) : 0;
    }
};

Source sourceOf(const WallFace::BitmapPtr& b) {
    if (!b) return {};
    return {b->getPixelBuffer(), std::size_t(std::max(b->getWidth(), 0)), std::size_t(std::max(b->getHeight(), 0))};
}

enum class CasterKind : std::uint8_t {
    NONE,        // no caster: a non-solid shadow lets the light reach
    WALL,        // a wall that is not a sprite plane's: blocks
    SP_NO_PLANE, // a sprite wall without its instance: blocks
    SP_NO_DARK,  // a sprite wall whose plane has no dark image: lets the light reach
    SP_DARK,     // a sprite wall with a dark image: the image's alpha decides
};

struct ShadowRec {
    // The flagged edges only: start corner and edge vector.
    double ex[4], ey[4], dx[4], dy[4];
    int edges = 0;
    bool solid = true;
    bool solidBlur = false;
    double bx = 0, by = 0, bz = 0, blurLen = 0;
    CasterKind kind = CasterKind::NONE;
    // Sprite test: the casting light, the caster's plane and its frame (shifted where the three
    // corners are all 0 on an axis), the dark image.
    bool hasLight = false;
    double lx = 0, ly = 0, lz = 0;
    double cnx = 0, cny = 0, cnz = 0, nc0 = 0;
    double shift[3] = {0, 0, 0};
    double c03[3] = {0, 0, 0}, c10[3] = {0, 0, 0}, D = 0;
    bool degenerate = false;
    double c0[3] = {0, 0, 0}, c1[3] = {0, 0, 0}, c3[3] = {0, 0, 0};
    Source dark;
    int darkW = 0, darkH = 0;

    bool contains(double qx, double qy) const {
        for (int e = 0; e < edges; ++e) {
            if (!(dx[e] * (qy - ey[e]) - dy[e] * (qx - ex[e]) > 0)) return false;
        }
        return true;
    }
};

struct LightRec {
    double x = 0, y = 0, z = 0;
    double fRadius = 0, power = 0;
    double rm = 1, gm = 1, bm = 1;
    double spot = 0, oneMinusSpot = 1, spotC = 0;
    std::vector<ShadowRec> shadows;
    std::vector<ShadowRec> temp;
    // Its casters' sprite images among the draw's bitmaps: [darkFirst, darkEnd).
    std::size_t darkFirst = 0, darkEnd = 0;
};

void cross(const double a[3], const double b[3], double out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

double dot3(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// `dark` is given the sprite image the record reads, when it reads one.
ShadowRec shadowRec(const Shadow& sh, WallFace::BitmapPtr& dark) {
    ShadowRec r;
    const double px[4] = {sh.p0_x, sh.p1_x, sh.p2_x, sh.p3_x};
    const double py[4] = {sh.p0_y, sh.p1_y, sh.p2_y, sh.p3_y};
    const bool flags[4] = {sh.e0, sh.e1, sh.e2, sh.e3};
    for (int k = 0; k < 4; ++k) {
        if (!flags[k]) continue;
        const int j = (k + 1) & 3;
        r.ex[r.edges] = px[k];
        r.ey[r.edges] = py[k];
        r.dx[r.edges] = px[j] - px[k];
        r.dy[r.edges] = py[j] - py[k];
        ++r.edges;
    }
    r.solid = sh.solid;
    r.solidBlur = sh.solidBlur;
    r.bx = sh.blur_gx, r.by = sh.blur_gy, r.bz = sh.blur_gz, r.blurLen = sh.blur_len;
    auto caster = sh.caster.lock();
    if (!caster) {
        r.kind = CasterKind::NONE;
    } else if (!caster->isSPWall) {
        r.kind = CasterKind::WALL;
    } else if (!caster->spritePlane) {
        r.kind = CasterKind::SP_NO_PLANE;
    } else if (!caster->spritePlane->dark) {
        r.kind = CasterKind::SP_NO_DARK;
    } else {
        r.kind = CasterKind::SP_DARK;
        const auto& sp = *caster->spritePlane;
        r.darkW = sp.dark->getWidth();
        r.darkH = sp.dark->getHeight();
        dark = sp.dark_pixels ? sp.dark_pixels : sp.dark;
        r.dark = sourceOf(dark);
        if (auto l = sh.castingLight.lock()) {
            r.hasLight = true;
            r.lx = l->x, r.ly = l->y, r.lz = l->z;
        }
        r.cnx = caster->nx, r.cny = caster->ny, r.cnz = caster->nz;
        const double c0[3] = {caster->v0_x, caster->v0_y, caster->v0_z};
        const double c1[3] = {caster->v1_x, caster->v1_y, caster->v1_z};
        const double c3[3] = {caster->v3_x, caster->v3_y, caster->v3_z};
        r.nc0 = r.cnx * c0[0] + r.cny * c0[1] + r.cnz * c0[2];
        double s0[3], s1[3], s3[3];
        for (int a = 0; a < 3; ++a) {
            r.c0[a] = c0[a], r.c1[a] = c1[a], r.c3[a] = c3[a];
            r.shift[a] = (c0[a] == 0 && c1[a] == 0 && c3[a] == 0) ? 0.1 : 0.0;
            s0[a] = c0[a] + r.shift[a];
            s1[a] = c1[a] + r.shift[a];
            s3[a] = c3[a] + r.shift[a];
        }
        cross(s0, s3, r.c03);
        cross(s1, s0, r.c10);
        r.D = dot3(s1, r.c03);
        const double scale = std::sqrt(dot3(s0, s0) * dot3(s1, s1) * dot3(s3, s3));
        r.degenerate = !(std::abs(r.D) > 1e-12 * scale);
    }
    return r;
}

// The sprite test: the segment from P to the casting light crosses the sprite's image at a pixel
// of alpha above 31.
bool spriteBlocks(const ShadowRec& r, double px, double py, double pz) {
    if (!r.hasLight) return false;
    const double lpx = r.lx - px, lpy = r.ly - py, lpz = r.lz - pz;
    const double nP = r.cnx * px + r.cny * py + r.cnz * pz;
    const double u = (r.nc0 - nP) / (r.cnx * lpx + r.cny * lpy + r.cnz * lpz);
    if (!(u >= 0 && u <= 1)) return false;
    const double I[3] = {px + u * lpx, py + u * lpy, pz + u * lpz};
    double a, b;
    if (r.degenerate) {
        Wall::parameterSolve(r.c0, r.c1, r.c3, I, a, b);
    } else {
        const double Is[3] = {I[0] + r.shift[0], I[1] + r.shift[1], I[2] + r.shift[2]};
        a = dot3(Is, r.c03) / r.D;
        b = dot3(Is, r.c10) / r.D;
    }
    const double U = a * r.darkW, V = b * r.darkH;
    if (!(U >= 0 && U < r.darkW && V >= 0 && V < r.darkH)) return false;
    // Both within [0, the image's side), so a plain truncation.
    return (r.dark.at(std::size_t(std::int32_t(U)), std::size_t(std::int32_t(V))) >> 24) > 31;
}

// The colour models' reach test over a light's lasting shadows.
bool reaches(const LightRec& l, double px, double py, double pz, double qx, double qy) {
    for (const auto& sh : l.shadows) {
        if (!sh.contains(qx, qy)) continue;
        if (sh.solid) return false;
        switch (sh.kind) {
            case CasterKind::NONE:
            case CasterKind::SP_NO_DARK: return true;
            case CasterKind::WALL:
            case CasterKind::SP_NO_PLANE: return false;
            case CasterKind::SP_DARK:
                if (spriteBlocks(sh, px, py, pz)) return false;
                break;
        }
    }
    return true;
}

double unitLevel(double v) { return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0); }
double finiteOr0(double v) { return std::isfinite(v) ? v : 0.0; }

// Everything one draw reads, gathered on the main thread.
struct Draw {
    int W = 0, H = 0;
    std::int32_t fx = 0, fy = 0;
    std::int32_t b0x = 0, b0y = 0, b1x = 0, b1y = 0;
    double q1 = 0, q2 = 0, d = 0;
    // Every pixel's quotients by d are exact as products with its reciprocal, corrected once
    // (face_quotients::byReciprocal), and that reciprocal.
    bool byReciprocal = false;
    double reciprocal = 0;
    double v0x = 0, v0y = 0, v0z = 0;
    double g1x = 0, g1y = 0, g1z = 0, g2x = 0, g2y = 0, g2z = 0;
    double px0 = 0, py0 = 0, pb1x = 0, pb1y = 0, pb2x = 0, pb2y = 0;
    double ds = 0, dt = 0;
    double ambient = 0;
    double nx = 0, ny = 0, nz = 0;     // the wall's own normal
    double lnx = 0, lny = 0, lnz = 0;  // the colour model's normal (a statue's floor)
    std::vector<Source> sources;
    // The lit image, written at (column, row) by its own width as the sources are read.
    std::uint32_t* out = nullptr;
    std::size_t outW = 0, outH = 0;
    // The first `lightCount` records are this draw's; the others keep their capacity for later.
    std::vector<LightRec> lights;
    std::size_t lightCount = 0;
    // Banded model.
    bool window = false;
    bool shadowBlocker = false;
    bool spots = false;
    std::vector<std::pair<double, double>> actors;
    // Every bitmap the draw reads or writes (the sources, the lit image, the casters' sprite
    // images, in that order; null where a source is missing) at the version it had.
    std::vector<std::pair<WallFace::BitmapPtr, std::uint64_t>> bitmaps;
    // The colour model's kept levels (WallFace::LitInputs), at (column, row) by the face's width:
    // with `levelsIn` the walk starts from the levels after the first `levelsAt` lights; else,
    // where `levels` is set, it keeps them there after that many lights.
    double* levels = nullptr;  // R, G, B of each pixel side by side
    std::size_t levelsAt = 0;
    bool levelsIn = false;
    // Where set, the lit image's premultiplied copy (the renderer's), which the threads that
    // light the face rewrite column slice by column slice as they finish it, while its pixels
    // are at hand: the copy is then current without a pass of its own at the next render.
    // Only for a lit image of the face's own size, whose copy was current before the draw.
    std::uint32_t* premultiplied = nullptr;
    std::size_t premultipliedStride = 0;
    bool opaqueBefore = false;  // the lit image's opacity before the draw

    std::uint32_t src(std::size_t index, int i, int j) const {
        return index < sources.size() ? sources[index].at(std::size_t(i), std::size_t(j)) : 0u;
    }
    bool writable(int i, int j) const { return std::size_t(i) < outW && std::size_t(j) < outH; }
};

bool prepare(WallFace& f, Draw& dr, bool banded, bool needOutput) {
    auto wall = f.wall.lock();
    if (!wall) return false;
    // Edge-on (d 0: s and t unbounded) or without area: nothing to light.
    if (!(f.d != 0 && std::isfinite(f.d)) || f.width < 1 || f.height < 1) return false;
    // Beyond the size a face may have no pixel walk runs, whatever buffers it already holds.
    if (!f.sizeAllowed()) return false;
    dr.out = nullptr;
    dr.outW = dr.outH = 0;
    dr.window = dr.spots = false;
    dr.actors.clear();
    dr.levels = nullptr;
    dr.levelsAt = 0;
    dr.levelsIn = false;
    dr.premultiplied = nullptr;
    dr.premultipliedStride = 0;
    if (needOutput) {
        if (!f.image_light) {
            f.image_light = std::make_shared<platform::display::BitmapData>(f.width, f.height, true, 0);
            f.image_light_pixels = f.image_light;
        }
        if (!f.image_light_pixels) f.image_light_pixels = f.image_light;
        dr.out = f.image_light_pixels->getPixelBuffer();
        dr.outW = std::size_t(std::max(f.image_light_pixels->getWidth(), 0));
        dr.outH = std::size_t(std::max(f.image_light_pixels->getHeight(), 0));
    }
    dr.W = f.width, dr.H = f.height;
    dr.fx = f.x, dr.fy = f.y;
    dr.b0x = f.b0_x, dr.b0y = f.b0_y, dr.b1x = f.b1_x, dr.b1y = f.b1_y;
    dr.q1 = f.q1, dr.q2 = f.q2, dr.d = f.d;
    dr.byReciprocal = face_quotients::byReciprocal(f.q1, f.q2, f.d, f.b0_x, f.b0_y, f.b1_x, f.b1_y, f.x, f.y, f.width,
                                                   f.height);
    dr.reciprocal = 1.0 / f.d;
    dr.v0x = f.v0_x, dr.v0y = f.v0_y, dr.v0z = f.v0_z;
    dr.g1x = f.gb1_x, dr.g1y = f.gb1_y, dr.g1z = f.gb1_z;
    dr.g2x = f.gb2_x, dr.g2y = f.gb2_y, dr.g2z = f.gb2_z;
    dr.px0 = f.px0, dr.py0 = f.py0, dr.pb1x = f.pb1_x, dr.pb1y = f.pb1_y, dr.pb2x = f.pb2_x, dr.pb2y = f.pb2_y;
    dr.ds = f.ds, dr.dt = f.dt;
    auto renderer = f.renderer.lock();
    dr.ambient = renderer ? unitLevel(renderer->ambient) : 0.0;
    dr.nx = wall->nx, dr.ny = wall->ny, dr.nz = wall->nz;
    wall->lightingNormal(dr.lnx, dr.lny, dr.lnz);
    dr.sources.clear();
    dr.bitmaps.clear();
    for (const auto& b : f.sourceImages()) {
        dr.sources.push_back(sourceOf(b));
        dr.bitmaps.emplace_back(b, b ? b->getVersion() : 0);
    }
    dr.bitmaps.emplace_back(f.image_light_pixels, f.image_light_pixels ? f.image_light_pixels->getVersion() : 0);
    dr.shadowBlocker = f.shadow_blocker;
    if (banded) {
        auto cell = wall->wallPlanes.empty() || !wall->wallPlanes.front() ? nullptr
                                                                          : wall->wallPlanes.front()->owner.lock();
        dr.window = cell && (cell->nodeType == VGraphNode::NODE_TYPE_WINDOWXZ ||
                             cell->nodeType == VGraphNode::NODE_TYPE_WINDOWYZ);
        dr.spots = wall->visible && VGraphNode::isFloorType(wall->nodeType);
        dr.actors.clear();
        auto sector = renderer ? renderer->sector.lock() : nullptr;
        if (dr.spots && sector) {
            for (const auto& a : sector->population) {
                if (a && (a->isPlayer || a->isNPC || a->isProjectile)) dr.actors.emplace_back(a->gx, a->gy);
            }
        }
    }
    return true;
}

void addLights(Draw& dr, const std::vector<std::shared_ptr<VLight>>& lights, bool withTemp) {
    dr.lightCount = 0;
    for (const auto& l : lights) {
        if (!l) continue;
        if (dr.lightCount == dr.lights.size()) dr.lights.emplace_back();
        LightRec& r = dr.lights[dr.lightCount++];
        r.x = l->x, r.y = l->y, r.z = l->z;
        r.fRadius = l->fRadius;
        r.power = l->power;
        r.rm = l->redMultiplier, r.gm = l->greenMultiplier, r.bm = l->blueMultiplier;
        r.spot = l->spot;
        r.oneMinusSpot = 1 - l->spot;
        // One spot factor per wall, from the wall's own normal.
        const double c = -(l->dirx * dr.nx + l->diry * dr.ny + l->dirz * dr.nz);
        r.spotC = c < 0 ? 0.0 : (c > 1 ? 1.0 : c);
        r.shadows.clear();
        r.temp.clear();
        auto add = [&dr](std::vector<ShadowRec>& to, const Shadow& sh) {
            WallFace::BitmapPtr dark;
            to.push_back(shadowRec(sh, dark));
            if (dark) dr.bitmaps.emplace_back(dark, dark->getVersion());
        };
        r.darkFirst = dr.bitmaps.size();
        for (const auto& sh : l->shadows) {
            if (sh) add(r.shadows, *sh);
        }
        if (withTemp) {
            for (const auto& sh : l->temp_shadows) {
                if (sh) add(r.temp, *sh);
            }
        }
        r.darkEnd = dr.bitmaps.size();
    }
}

// ---- unchanged draws ----
// A draw whose tables and bitmaps are those of the face's last lit draw would write the same
// bytes over the same image: it is kept as it is. The lit image's own version is part of the
// key, so an image changed since (or a new one) is lit again.

bool same(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

template <std::size_t N>
bool same(const double (&a)[N], const double (&b)[N]) {
    for (std::size_t k = 0; k < N; ++k) {
        if (!same(a[k], b[k])) return false;
    }
    return true;
}

bool same(const Source& a, const Source& b) { return a.p == b.p && a.w == b.w && a.h == b.h; }

// Every field the walk reads; the edges past `edges` are not set.
bool same(const ShadowRec& a, const ShadowRec& b) {
    if (a.edges != b.edges) return false;
    for (int e = 0; e < a.edges; ++e) {
        if (!same(a.ex[e], b.ex[e]) || !same(a.ey[e], b.ey[e]) || !same(a.dx[e], b.dx[e]) || !same(a.dy[e], b.dy[e]))
            return false;
    }
    return a.solid == b.solid && a.solidBlur == b.solidBlur && same(a.bx, b.bx) && same(a.by, b.by) &&
           same(a.bz, b.bz) && same(a.blurLen, b.blurLen) && a.kind == b.kind && a.hasLight == b.hasLight &&
           same(a.lx, b.lx) && same(a.ly, b.ly) && same(a.lz, b.lz) && same(a.cnx, b.cnx) && same(a.cny, b.cny) &&
           same(a.cnz, b.cnz) && same(a.nc0, b.nc0) && same(a.shift, b.shift) && same(a.c03, b.c03) &&
           same(a.c10, b.c10) && same(a.D, b.D) && a.degenerate == b.degenerate && same(a.c0, b.c0) &&
           same(a.c1, b.c1) && same(a.c3, b.c3) && same(a.dark, b.dark) && a.darkW == b.darkW && a.darkH == b.darkH;
}

bool same(const std::vector<ShadowRec>& a, const std::vector<ShadowRec>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k) {
        if (!same(a[k], b[k])) return false;
    }
    return true;
}

bool same(const LightRec& a, const LightRec& b) {
    return same(a.x, b.x) && same(a.y, b.y) && same(a.z, b.z) && same(a.fRadius, b.fRadius) && same(a.power, b.power) &&
           same(a.rm, b.rm) && same(a.gm, b.gm) && same(a.bm, b.bm) && same(a.spot, b.spot) &&
           same(a.oneMinusSpot, b.oneMinusSpot) && same(a.spotC, b.spotC) && same(a.shadows, b.shadows) &&
           same(a.temp, b.temp);
}

// The face's geometry, model and lit image's size: the scalar fields of Draw but the lit image's
// place and the light count.
bool sameScalars(const Draw& a, const Draw& b) {
    return a.W == b.W && a.H == b.H && a.fx == b.fx && a.fy == b.fy && a.b0x == b.b0x && a.b0y == b.b0y &&
        a.b1x == b.b1x && a.b1y == b.b1y && same(a.q1, b.q1) && same(a.q2, b.q2) && same(a.d, b.d) &&
        same(a.v0x, b.v0x) && same(a.v0y, b.v0y) && same(a.v0z, b.v0z) && same(a.g1x, b.g1x) && same(a.g1y, b.g1y) &&
        same(a.g1z, b.g1z) && same(a.g2x, b.g2x) && same(a.g2y, b.g2y) && same(a.g2z, b.g2z) && same(a.px0, b.px0) &&
        same(a.py0, b.py0) && same(a.pb1x, b.pb1x) && same(a.pb1y, b.pb1y) && same(a.pb2x, b.pb2x) &&
        same(a.pb2y, b.pb2y) && same(a.ds, b.ds) && same(a.dt, b.dt) && same(a.ambient, b.ambient) &&
        same(a.nx, b.nx) && same(a.ny, b.ny) && same(a.nz, b.nz) && same(a.lnx, b.lnx) && same(a.lny, b.lny) &&
        same(a.lnz, b.lnz) && a.outW == b.outW && a.outH == b.outH && a.window == b.window &&
        a.shadowBlocker == b.shadowBlocker && a.spots == b.spots;
}

// Every field of Draw but the spare light records past `lightCount`.
bool same(const Draw& a, const Draw& b) {
    const bool scalars = sameScalars(a, b) && a.out == b.out && a.lightCount == b.lightCount;
    if (!scalars || a.sources.size() != b.sources.size() || a.actors.size() != b.actors.size() ||
        a.bitmaps.size() != b.bitmaps.size()) {
        return false;
    }
    for (std::size_t k = 0; k < a.sources.size(); ++k) {
        if (!same(a.sources[k], b.sources[k])) return false;
    }
    for (std::size_t k = 0; k < a.actors.size(); ++k) {
        if (!same(a.actors[k].first, b.actors[k].first) || !same(a.actors[k].second, b.actors[k].second)) return false;
    }
    for (std::size_t k = 0; k < a.bitmaps.size(); ++k) {
        if (a.bitmaps[k] != b.bitmaps[k]) return false;
    }
    for (std::size_t k = 0; k < a.lightCount; ++k) {
        if (!same(a.lights[k], b.lights[k])) return false;
    }
    return true;
}

// What the levels after a draw's first lights depend on: every field but the lit image's place
// and version and the lights themselves (the same pixels join the runs, from the same sources,
// at the same points).
bool sameBase(const Draw& a, const Draw& b) {
    if (!sameScalars(a, b) || a.sources.size() != b.sources.size() || a.bitmaps.size() < a.sources.size() ||
        b.bitmaps.size() < b.sources.size()) {
        return false;
    }
    for (std::size_t k = 0; k < a.sources.size(); ++k) {
        if (!same(a.sources[k], b.sources[k]) || a.bitmaps[k] != b.bitmaps[k]) return false;
    }
    return true;
}

// Light k of both draws, its casters' sprite images at the same versions.
bool sameLight(const Draw& a, const Draw& b, std::size_t k) {
    const LightRec &x = a.lights[k], &y = b.lights[k];
    if (!same(x, y) || x.darkEnd - x.darkFirst != y.darkEnd - y.darkFirst) return false;
    for (std::size_t n = 0; n < x.darkEnd - x.darkFirst; ++n) {
        if (a.bitmaps[x.darkFirst + n] != b.bitmaps[y.darkFirst + n]) return false;
    }
    return true;
}

}  // namespace wall_lighting

// The tables of the face's last lit draw, the lit image's version as that draw left it. It holds
// every bitmap the draw read, so none can be freed and another made at its address. A colour
// face also keeps, while some of its lights change from draw to draw and the others stay (a
// carried lantern among the room's lamps), the levels after the lights that stayed: the next
// draw redoes only the lights after them. Each pixel's levels come from the same operations in
// the same order either way, so the bytes are the same.
struct WallFace::LitInputs {
    wall_lighting::Draw draw;
    bool banded = false;
    std::vector<double> levels;  // R, G, B side by side, by (column, row) over the face
    std::size_t levelsAt = 0;       // after this many of `draw`'s first lights; 0: none kept
};

namespace wall_lighting {

bool unchanged(const WallFace& f, const Draw& dr, bool banded) {
    return WallFaceLighting::state().keepUnchanged && f.litInputs && f.litInputs->banded == banded &&
           same(f.litInputs->draw, dr);
}

// The lit image as an unchanged draw leaves it: the same bytes, a new version.
void keepImage(WallFace& f) {
    f.image_light_pixels->writeBackUnchanged();
    for (auto& [bitmap, version] : f.litInputs->draw.bitmaps) {
        if (bitmap == f.image_light_pixels) version = bitmap->getVersion();
    }
}

// Whether the draw starts from the face's kept levels, or keeps them for the next draw: they
// hold while everything but the later lights is as the last draw had it.
void planLevels(WallFace& f, Draw& dr, bool banded) {
    if (!f.litInputs) return;
    auto& m = *f.litInputs;
    const Draw& last = m.draw;
    if (banded || m.banded || !WallFaceLighting::state().keepUnchanged || dr.lightCount < 2 || !dr.out ||
        !sameBase(last, dr)) {
        m.levelsAt = 0;
        return;
    }
    std::size_t lead = 0;
    while (lead < dr.lightCount && lead < last.lightCount && sameLight(dr, last, lead)) ++lead;
    const std::size_t cells = 3 * std::size_t(dr.W) * std::size_t(dr.H);
    if (m.levelsAt > 0 && m.levelsAt <= lead && m.levelsAt < dr.lightCount && m.levels.size() == cells) {
        dr.levelsIn = true;
    } else if (lead > 0 && lead < dr.lightCount) {
        // The lights that stayed since the last draw are likely to stay for the next.
        m.levels.resize(cells);
        m.levelsAt = lead;
        dr.levelsIn = false;
    } else {
        m.levelsAt = 0;
        return;
    }
    dr.levelsAt = m.levelsAt;
    dr.levels = m.levels.data();
}

// After the draw's image was written back. The draw's tables are taken, not copied: the draw is
// made anew (prepare) before it is read again, in the room of the tables it is given back.
void remember(WallFace& f, Draw& dr, bool banded) {
    if (!WallFaceLighting::state().keepUnchanged) return;
    if (!f.litInputs) f.litInputs = std::make_shared<WallFace::LitInputs>();
    auto& m = *f.litInputs;
    std::swap(m.draw, dr);
    m.banded = banded;
    for (auto& [bitmap, version] : m.draw.bitmaps) {
        if (bitmap == f.image_light_pixels && bitmap) version = bitmap->getVersion();
    }
}

// One draw's tables, kept from draw to draw so that a relight allocates nothing once every face
// has been seen (main thread only; the workers read it while the draw waits for them).
Draw& drawScratch() {
    static Draw d;
    return d;
}

// ---- the lit image's premultiplied copy ----
// Lit pixels are written straight; the renderer reads a premultiplied copy that the bitmap makes
// again, on the main thread, whenever its version moved. A draw that will be lit (not kept) and
// whose lit image is its own size has that copy made current first (normally it already is: the
// last draw left it so), and the threads write each pixel they write into it too, premultiplied:
// a pixel the draw leaves alone (no source there) keeps its current copy. The bytes are the
// copy's own rule (premultiplyRow, premultiply); afterwards the version moves with the copy
// kept, unless the image's opacity changed, when the copy is made again as before.
void planCopy(WallFace& f, Draw& dr) {
    const auto& image = f.image_light_pixels;
    if (!image || !dr.out || dr.outW != std::size_t(dr.W) || dr.outH != std::size_t(dr.H)) return;
    const platform::display::Surface* copy = image->getSurface();
    if (!copy || copy->empty() || copy->width != dr.W || copy->height != dr.H || copy->stride < dr.W) return;
    copy->flush();  // Cairo's pending work done before the pixels are written behind it
    dr.premultiplied = copy->data;
    dr.premultipliedStride = std::size_t(copy->stride);
    dr.opaqueBefore = image->isOpaque();
}

// Whether every pixel of columns [i0, i1) of the lit image is opaque after the draw, given the
// pixels it wrote there (`written`, all of them and-ed): the others are as they were.
bool opaqueAfter(const Draw& dr, std::uint32_t written, int i0, int i1) {
    if ((written >> 24) != 0xFFu) return false;
    if (dr.opaqueBefore) return true;
    // Some pixel was translucent before and every one written is opaque: is one left?
    for (int j = 0; j < dr.H; ++j) {
        const std::uint32_t* row = dr.out + std::size_t(j) * dr.outW;
        std::uint32_t all = 0xFFFFFFFFu;
        for (int i = i0; i < i1; ++i) all &= row[i];
        if ((all >> 24) != 0xFFu) return false;
    }
    return true;
}

// After the draw's run: the lit image's version moves; a copy rewritten whole stays current.
void writeBackLit(WallFace& f, const Draw& dr, bool opaque) {
    const auto& image = f.image_light_pixels;
    if (!dr.premultiplied) return image->writeBack();
    image->getSurface()->markDirty();
    // The copy holds the new pixels and the opacity found before still holds: keep both.
    if (opaque == dr.opaqueBefore) return image->writeBackUnchanged();
    image->writeBack();
}

// Face parameters, grid point and shadow lookup point of pixel (i, j); `clampUp` picks the colour
// models' clamp (take 1 - ds above it, else the larger of ds and s), otherwise the banded one
// (ds below it, else the smaller of 1 - ds and s).
struct PixelPoint {
    double px, py, pz, qx, qy;
};

template <bool ClampUp>
inline PixelPoint pointAt(const Draw& dr, int i, int j) {
    const std::int64_t X = std::int64_t(i) + dr.fx;
    const std::int64_t Y = std::int64_t(j) + dr.fy;
    const double s = ((dr.q1 - double(dr.b1y * X)) + double(dr.b1x * Y)) / dr.d;
    const double t = ((double(dr.b0y * X) + dr.q2) - double(dr.b0x * Y)) / dr.d;
    PixelPoint p;
    p.px = dr.v0x + s * dr.g1x + t * dr.g2x;
    p.py = dr.v0y + s * dr.g1y + t * dr.g2y;
    p.pz = dr.v0z + s * dr.g1z + t * dr.g2z;
    double sc, tc;
    if constexpr (ClampUp) {
        sc = s > 1 - dr.ds ? 1 - dr.ds : (s > dr.ds ? s : dr.ds);
        tc = t > 1 - dr.dt ? 1 - dr.dt : (t > dr.dt ? t : dr.dt);
    } else {
        sc = s < dr.ds ? dr.ds : (s < 1 - dr.ds ? s : 1 - dr.ds);
        tc = t < dr.dt ? dr.dt : (t < 1 - dr.dt ? t : 1 - dr.dt);
    }
    p.qx = dr.px0 + sc * dr.pb1x + tc * dr.pb2x;
    p.qy = dr.py0 + sc * dr.pb1y + tc * dr.pb2y;
    return p;
}


#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && !defined(__SANITIZE_THREAD__)
#define ORVINT_LIGHT_CLONES __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#else
#define ORVINT_LIGHT_CLONES
#endif
#define ORVINT_INLINE [[gnu::always_inline]] inline

// Hand-written 512-bit and 256-bit loops (the gather, the shadow tests, the colour model, the
// packing and stores), where the processor has them and State::lanes does not force another
// packing: the rest of the loops rely on the compiler's clones.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define ORVINT_WIDE_LANES 1
bool has512() {
    static const bool wide = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                             __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512dq") &&
                             __builtin_cpu_supports("fma");
    return wide;
}
bool has256() {
    static const bool wide = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return wide;
}
#else
bool has512() { return false; }
bool has256() { return false; }
#endif

WallFaceLighting::Lanes lanesInUse() {
    using Lanes = WallFaceLighting::Lanes;
    switch (WallFaceLighting::state().lanes) {
        case Lanes::BEST: return has512() ? Lanes::AVX512 : has256() ? Lanes::AVX2 : Lanes::PLAIN;
        case Lanes::AVX512: return has512() ? Lanes::AVX512 : Lanes::PLAIN;
        case Lanes::AVX2: return has256() ? Lanes::AVX2 : Lanes::PLAIN;
        case Lanes::PLAIN: break;
    }
    return Lanes::PLAIN;
}


// A run of lit pixels gathered across the rows of a band, as structure-of-arrays, so the per-light
// arithmetic runs over long straight loops the compiler vectorises (the same IEEE operations lane
// by lane, so the bytes are those of the pixel-by-pixel order). Fixed size, one per thread: a draw
// allocates nothing for its pixels.
namespace guarded {

// A light's figures for the single-precision colour model's lanes.
struct LightF {
    double lx, ly, lz;
    float nx, ny, nz, P, fR, Mr, Mg, Mb, Mmax, PFe;
    // For the eight-lane loop: the normal times P (each product rounded once), and whether no
    // channel's strength a² M can reach 1 (so no level needs its cap).
    float nPx, nPy, nPz;
    bool uncapped;
    // At least P' (N + 1) (1 + 31u): above every |a| the float lanes make in range.
    float aMost;
};

}  // namespace guarded

struct Run {
    static constexpr std::size_t SIZE = 256;
    std::int32_t i[SIZE], j[SIZE];  // column and row in the face
    std::uint32_t a[SIZE], b[SIZE];
    double px[SIZE], py[SIZE], pz[SIZE], qx[SIZE], qy[SIZE];
    double R[SIZE], G[SIZE], B[SIZE];
    std::uint8_t state[SIZE], done[SIZE];
    std::int32_t col[SIZE], line[SIZE];  // the sprite test's image position
    double dist[SIZE];                   // from the light being summed
    std::uint32_t pm[SIZE];              // the pixels premultiplied, for the renderer's copy
    // Which pixels of each group of sixteen each light of the single-precision colour model
    // reaches (bit m % 16 of reachedBy[light][m / 16]; see colourGuarded8).
    static constexpr std::size_t FLOAT_LIGHTS = 16;
    std::uint16_t reachedBy[FLOAT_LIGHTS][SIZE / 16];
    // The float lanes' lights of the draw being lit, made at its first run (`floatDraw` is reset
    // at each slice: a draw's tables may be refilled between slices).
    const Draw* floatDraw = nullptr;
    bool floatLanesTake = false;
    guarded::LightF floatLights[FLOAT_LIGHTS];
    // The pixels lit in single precision and, of them, those lit again in doubles, since the
    // counts were last taken.
    std::int64_t floatLanes = 0, relitLanes = 0;
    std::size_t n = 0;
    // The pixels this thread wrote into a draw's lit image with a premultiplied copy, and-ed
    // (set anew for each slice): their alpha is 255 only where all were opaque.
    std::uint32_t written = 0xFFFFFFFFu;
    // The box of the shadow lookup points of each block of the run (not finite: no shadow is
    // skipped there). Small blocks keep the boxes tight where rows run aslant the wall.
    static constexpr std::size_t BLOCK = 32;
    struct Box {
        double qx0 = 0, qx1 = 0, qy0 = 0, qy1 = 0;
        bool finite = false;
    };
    Box boxes[SIZE / BLOCK];
    // The same boxes side by side, for the shadow tests of all blocks at once; bit b of
    // `boxFinite` is block b's `finite`.
    static constexpr std::size_t BLOCKS = SIZE / BLOCK;
    double boxQx0[BLOCKS] = {}, boxQx1[BLOCKS] = {}, boxQy0[BLOCKS] = {}, boxQy1[BLOCKS] = {};
    unsigned boxFinite = 0;
    // The box of the whole run: a shadow outside it is outside every block.
    Box all;
    std::size_t blocks() const { return (n + BLOCK - 1) / BLOCK; }
    // The packing the run's loops take (lanesInUse), found once a slice: asked at every step of
    // every run it cost some 1 % of a relight.
    WallFaceLighting::Lanes lanes = WallFaceLighting::Lanes::PLAIN;
    // Bit g: the eight-lane colour loop stored group g (pixels 8g to 8g + 7) into the lit image
    // and its copy itself; the run's stores leave it. Cleared by the stores.
    std::uint32_t storedGroups = 0;
};

// The 512-bit loops take the run.
bool wideLanes(const Run& r) { return r.lanes == WallFaceLighting::Lanes::AVX512; }
// The 256-bit loops take it.
bool lanes256(const Run& r) { return r.lanes == WallFaceLighting::Lanes::AVX2; }

// A thread's run and, beside it, the run that the pixels whose bytes the single-precision levels
// could not fix are lit again in (relightInDoubles): made together once per thread on its first draw,
// off the thread's stack and static storage (a run is some 30 KB), so neither allocates later.
struct Runs {
    Run run, back;
};

Runs& scratchRuns() {
    thread_local std::unique_ptr<Runs> runs;
    if (!runs) runs = std::make_unique<Runs>();
    return *runs;
}

Run& scratch() { return scratchRuns().run; }

// A pixel written into the lit image outside the runs (a source pixel as it is, a banded level's
// image), and into the renderer's copy where the draw rewrites it.
void putLit(const Draw& dr, Run& r, int i, int j, std::uint32_t v) {
    if (!dr.writable(i, j)) return;
    dr.out[std::size_t(j) * dr.outW + std::size_t(i)] = v;
    if (dr.premultiplied) {
        dr.premultiplied[std::size_t(j) * dr.premultipliedStride + std::size_t(i)] = platform::display::premultiply(v);
        r.written &= v;
    }
}

// Four doubles (and their comparison masks) as GCC vectors: the box's lanes.
using V4 = double __attribute__((vector_size(32)));
using V4Mask = long long __attribute__((vector_size(32)));

// Face parameters, grid points and shadow lookup points of the run's pixels: the colour models
// clamp up (1 - ds above it, else the larger of ds and s), the banded one down (ds below it, else
// the smaller of 1 - ds and s). The products of two integers are made as products of the two
// made doubles: both round the exact product once, so they are the same double.
template <bool Colour>
ORVINT_INLINE void pointsOf(const Draw& dr, const std::int32_t* __restrict is, const std::int32_t* __restrict js,
                            double* __restrict px, double* __restrict py, double* __restrict pz,
                            double* __restrict qx, double* __restrict qy, std::size_t n) {
    const double q1 = dr.q1, q2 = dr.q2;
    const double d = dr.d, ds = dr.ds, dt = dr.dt, ds1 = 1 - dr.ds, dt1 = 1 - dr.dt;
    const double v0x = dr.v0x, v0y = dr.v0y, v0z = dr.v0z;
    const double g1x = dr.g1x, g1y = dr.g1y, g1z = dr.g1z, g2x = dr.g2x, g2y = dr.g2y, g2z = dr.g2z;
    const double px0 = dr.px0, py0 = dr.py0, pb1x = dr.pb1x, pb1y = dr.pb1y, pb2x = dr.pb2x, pb2y = dr.pb2y;
    const double fx = dr.fx, fy = dr.fy;
    const double b0x = dr.b0x, b0y = dr.b0y, b1x = dr.b1x, b1y = dr.b1y;
    for (std::size_t m = 0; m < n; ++m) {
        // Screen column and row: sums of two 32-bit integers, exact in doubles.
        const double X = double(is[m]) + fx, Y = double(js[m]) + fy;
        const double s = ((q1 - b1y * X) + b1x * Y) / d;
        const double t = ((b0y * X + q2) - b0x * Y) / d;
        px[m] = v0x + s * g1x + t * g2x;
        py[m] = v0y + s * g1y + t * g2y;
        pz[m] = v0z + s * g1z + t * g2z;
        double sc, tc;
        if constexpr (Colour) {
            sc = s > ds1 ? ds1 : (s > ds ? s : ds);
            tc = t > dt1 ? dt1 : (t > dt ? t : dt);
        } else {
            sc = s < ds ? ds : (s < ds1 ? s : ds1);
            tc = t < dt ? dt : (t < dt1 ? t : dt1);
        }
        qx[m] = px0 + sc * pb1x + tc * pb2x;
        qy[m] = py0 + sc * pb1y + tc * pb2y;
    }
}

#ifdef ORVINT_WIDE_LANES
// pointsOf's clamps of four lanes: the colour models' (not above the low end, or not a number: the
// low end; above the high end: the high end), else the banded one's.
template <bool Colour>
[[gnu::target("avx2"), gnu::always_inline]] inline __m256d clampFour(__m256d v, __m256d lo, __m256d hi) {
    if constexpr (Colour) {
        const __m256d up = _mm256_blendv_pd(lo, v, _mm256_cmp_pd(v, lo, _CMP_GT_OQ));
        return _mm256_blendv_pd(up, hi, _mm256_cmp_pd(v, hi, _CMP_GT_OQ));
    } else {
        const __m256d down = _mm256_blendv_pd(hi, v, _mm256_cmp_pd(v, hi, _CMP_LT_OQ));
        return _mm256_blendv_pd(down, lo, _mm256_cmp_pd(v, lo, _CMP_LT_OQ));
    }
}

// pointsOf four lanes an operation, each operation in its order and none fused, but for the two
// quotients by d: products with its reciprocal corrected once (face_quotients), exact where the
// draw's byReciprocal holds. The lanes past n are made from what the run holds there.
template <bool Colour>
[[gnu::target("avx2,fma")]] void pointsByReciprocal(const Draw& dr, Run& r) {
    const __m256d q1 = _mm256_set1_pd(dr.q1), q2 = _mm256_set1_pd(dr.q2);
    const __m256d d = _mm256_set1_pd(dr.d), y = _mm256_set1_pd(dr.reciprocal);
    const __m256d ds = _mm256_set1_pd(dr.ds), dt = _mm256_set1_pd(dr.dt);
    const __m256d ds1 = _mm256_set1_pd(1 - dr.ds), dt1 = _mm256_set1_pd(1 - dr.dt);
    const __m256d v0x = _mm256_set1_pd(dr.v0x), v0y = _mm256_set1_pd(dr.v0y), v0z = _mm256_set1_pd(dr.v0z);
    const __m256d g1x = _mm256_set1_pd(dr.g1x), g1y = _mm256_set1_pd(dr.g1y), g1z = _mm256_set1_pd(dr.g1z);
    const __m256d g2x = _mm256_set1_pd(dr.g2x), g2y = _mm256_set1_pd(dr.g2y), g2z = _mm256_set1_pd(dr.g2z);
    const __m256d px0 = _mm256_set1_pd(dr.px0), py0 = _mm256_set1_pd(dr.py0);
    const __m256d pb1x = _mm256_set1_pd(dr.pb1x), pb1y = _mm256_set1_pd(dr.pb1y);
    const __m256d pb2x = _mm256_set1_pd(dr.pb2x), pb2y = _mm256_set1_pd(dr.pb2y);
    const __m256d fx = _mm256_set1_pd(dr.fx), fy = _mm256_set1_pd(dr.fy);
    const __m256d b0x = _mm256_set1_pd(dr.b0x), b0y = _mm256_set1_pd(dr.b0y);
    const __m256d b1x = _mm256_set1_pd(dr.b1x), b1y = _mm256_set1_pd(dr.b1y);
    static_assert(Run::SIZE % 4 == 0);
    for (std::size_t m = 0; m < r.n; m += 4) {
        const __m256d X = _mm256_add_pd(_mm256_cvtepi32_pd(_mm_loadu_si128(reinterpret_cast<const __m128i*>(r.i + m))), fx);
        const __m256d Y = _mm256_add_pd(_mm256_cvtepi32_pd(_mm_loadu_si128(reinterpret_cast<const __m128i*>(r.j + m))), fy);
        const __m256d s = face_quotients::quotient(
            _mm256_add_pd(_mm256_sub_pd(q1, _mm256_mul_pd(b1y, X)), _mm256_mul_pd(b1x, Y)), d, y);
        const __m256d t = face_quotients::quotient(
            _mm256_sub_pd(_mm256_add_pd(_mm256_mul_pd(b0y, X), q2), _mm256_mul_pd(b0x, Y)), d, y);
        _mm256_storeu_pd(r.px + m, _mm256_add_pd(_mm256_add_pd(v0x, _mm256_mul_pd(s, g1x)), _mm256_mul_pd(t, g2x)));
        _mm256_storeu_pd(r.py + m, _mm256_add_pd(_mm256_add_pd(v0y, _mm256_mul_pd(s, g1y)), _mm256_mul_pd(t, g2y)));
        _mm256_storeu_pd(r.pz + m, _mm256_add_pd(_mm256_add_pd(v0z, _mm256_mul_pd(s, g1z)), _mm256_mul_pd(t, g2z)));
        const __m256d sc = clampFour<Colour>(s, ds, ds1), tc = clampFour<Colour>(t, dt, dt1);
        _mm256_storeu_pd(r.qx + m, _mm256_add_pd(_mm256_add_pd(px0, _mm256_mul_pd(sc, pb1x)), _mm256_mul_pd(tc, pb2x)));
        _mm256_storeu_pd(r.qy + m, _mm256_add_pd(_mm256_add_pd(py0, _mm256_mul_pd(sc, pb1y)), _mm256_mul_pd(tc, pb2y)));
    }
}
#endif

// The box of the lookup points [m0, m1), four lanes at a time; a point that is not finite may
// hide from it, and then every pixel of the block is tested.
ORVINT_INLINE void box(const Run& r, std::size_t m0, std::size_t m1, Run::Box& out) {
    V4 lox = {r.qx[m0], r.qx[m0], r.qx[m0], r.qx[m0]}, hix = lox;
    V4 loy = {r.qy[m0], r.qy[m0], r.qy[m0], r.qy[m0]}, hiy = loy;
    V4Mask bad = {0, 0, 0, 0};
    std::size_t m = m0;
    for (; m + 4 <= m1; m += 4) {
        V4 x, y;
        std::memcpy(&x, r.qx + m, sizeof x);
        std::memcpy(&y, r.qy + m, sizeof y);
        lox = x < lox ? x : lox;
        hix = x > hix ? x : hix;
        loy = y < loy ? y : loy;
        hiy = y > hiy ? y : hiy;
        bad |= ((x - x) != 0) | ((y - y) != 0);
    }
    bool finite = true;
    for (int l = 0; l < 4; ++l) finite &= bad[l] == 0;
    double qx0 = std::min({lox[0], lox[1], lox[2], lox[3]}), qx1 = std::max({hix[0], hix[1], hix[2], hix[3]});
    double qy0 = std::min({loy[0], loy[1], loy[2], loy[3]}), qy1 = std::max({hiy[0], hiy[1], hiy[2], hiy[3]});
    for (; m < m1; ++m) {
        const double x = r.qx[m], y = r.qy[m];
        finite &= (x - x == 0) & (y - y == 0);
        qx0 = std::min(qx0, x), qx1 = std::max(qx1, x);
        qy0 = std::min(qy0, y), qy1 = std::max(qy1, y);
    }
    out = {qx0, qx1, qy0, qy1, finite};
}

template <bool Colour>
ORVINT_LIGHT_CLONES void points(const Draw& dr, Run& r) {
#ifdef ORVINT_WIDE_LANES
    if (dr.byReciprocal && (lanes256(r) || wideLanes(r))) {
        pointsByReciprocal<Colour>(dr, r);
    } else {
        pointsOf<Colour>(dr, r.i, r.j, r.px, r.py, r.pz, r.qx, r.qy, r.n);
    }
#else
    pointsOf<Colour>(dr, r.i, r.j, r.px, r.py, r.pz, r.qx, r.qy, r.n);
#endif
    Run::Box& all = r.all;
    all = {0, 0, 0, 0, false};
    r.boxFinite = 0;
    for (std::size_t b = 0; b < r.blocks(); ++b) {
        Run::Box& k = r.boxes[b];
        box(r, b * Run::BLOCK, std::min(r.n, (b + 1) * Run::BLOCK), k);
        r.boxQx0[b] = k.qx0, r.boxQx1[b] = k.qx1, r.boxQy0[b] = k.qy0, r.boxQy1[b] = k.qy1;
        if (b == 0) {
            all = k;
        } else {
            all.qx0 = std::min(all.qx0, k.qx0), all.qx1 = std::max(all.qx1, k.qx1);
            all.qy0 = std::min(all.qy0, k.qy0), all.qy1 = std::max(all.qy1, k.qy1);
            all.finite = all.finite && k.finite;
        }
        r.boxFinite |= unsigned(k.finite) << b;
    }
}

enum class Cover { NONE, ALL, SOME };

// Where a shadow stands against a box of lookup points (a block's, or the run's). An edge value is linear in Q, so over the box it
// is largest and smallest at corners; the margin is far above the rounding of the values, so
// pixels called outside (or inside) has every pixel outside (or inside) as its own test finds it.
Cover coverOf(const ShadowRec& sh, const Run::Box& b) {
    if (!b.finite) return Cover::SOME;
    bool all = true;
    for (int e = 0; e < sh.edges; ++e) {
        const double dx = sh.dx[e], dy = sh.dy[e], ex = sh.ex[e], ey = sh.ey[e];
        // The corners where dx (qy - ey) - dy (qx - ex) is largest and smallest.
        const double hiY = dx > 0 ? b.qy1 : b.qy0, hiX = dy > 0 ? b.qx0 : b.qx1;
        const double loY = dx > 0 ? b.qy0 : b.qy1, loX = dy > 0 ? b.qx1 : b.qx0;
        const double hi = dx * (hiY - ey) - dy * (hiX - ex);
        const double lo = dx * (loY - ey) - dy * (loX - ex);
        const double mag = std::abs(dx) * std::max(std::abs(b.qy0 - ey), std::abs(b.qy1 - ey)) +
                           std::abs(dy) * std::max(std::abs(b.qx0 - ex), std::abs(b.qx1 - ex));
        const double margin = 1e-9 * mag + 1e-300;
        if (!(hi - hi == 0) || !(lo - lo == 0) || !(mag - mag == 0)) return Cover::SOME;
        if (hi < -margin) return Cover::NONE;
        if (!(lo > margin)) all = false;
    }
    return all ? Cover::ALL : Cover::SOME;
}

// Pixels [m0, m1) of state 0 inside the shadow take `mark`; flagged edges only, NaN outside.
ORVINT_LIGHT_CLONES void markInside(const ShadowRec& sh, Run& r, std::size_t m0, std::size_t m1, std::uint8_t mark) {
    double ex[4] = {0, 0, 0, 0}, ey[4] = {0, 0, 0, 0}, dx[4] = {0, 0, 0, 0}, dy[4] = {0, 0, 0, 0};
    bool used[4] = {false, false, false, false};
    for (int e = 0; e < sh.edges; ++e) {
        ex[e] = sh.ex[e], ey[e] = sh.ey[e], dx[e] = sh.dx[e], dy[e] = sh.dy[e];
        used[e] = true;
    }
    const double* __restrict qx = r.qx;
    const double* __restrict qy = r.qy;
    std::uint8_t* __restrict out = r.state;
    for (std::size_t m = m0; m < m1; ++m) {
        bool in = true;
        for (int e = 0; e < 4; ++e) {
            const bool pass = dx[e] * (qy[m] - ey[e]) - dy[e] * (qx[m] - ex[e]) > 0;
            in = in && (!used[e] || pass);
        }
        out[m] = ((out[m] == 0) & in) ? mark : out[m];
    }
}

#ifdef ORVINT_WIDE_LANES
// markInside eight lanes at a time, the edge tests in the same operations, the marks written
// through a byte mask: the compiler's own form of the loop is long for a block of 32.
template <int Edges>
[[gnu::target("avx512f,avx512bw,avx512vl")]] void markInsideWide(const ShadowRec& sh, Run& r, std::size_t m0,
                                                                std::size_t m1, std::uint8_t mark) {
    __m512d ex[Edges > 0 ? Edges : 1], ey[Edges > 0 ? Edges : 1], dx[Edges > 0 ? Edges : 1], dy[Edges > 0 ? Edges : 1];
    for (int e = 0; e < Edges; ++e) {
        ex[e] = _mm512_set1_pd(sh.ex[e]), ey[e] = _mm512_set1_pd(sh.ey[e]);
        dx[e] = _mm512_set1_pd(sh.dx[e]), dy[e] = _mm512_set1_pd(sh.dy[e]);
    }
    const __m128i marks = _mm_set1_epi8(char(mark));
    for (std::size_t m = m0; m < m1; m += 8) {
        const std::size_t left = m1 - m;
        const __mmask8 k = left >= 8 ? __mmask8(0xFF) : __mmask8((1u << left) - 1);
        __mmask8 in = k;
        if constexpr (Edges > 0) {
            const __m512d qx = _mm512_maskz_loadu_pd(k, r.qx + m), qy = _mm512_maskz_loadu_pd(k, r.qy + m);
            for (int e = 0; e < Edges; ++e) {
                const __m512d v = _mm512_sub_pd(_mm512_mul_pd(dx[e], _mm512_sub_pd(qy, ey[e])),
                                                _mm512_mul_pd(dy[e], _mm512_sub_pd(qx, ex[e])));
                in = __mmask8(in & _mm512_cmp_pd_mask(v, _mm512_setzero_pd(), _CMP_GT_OQ));
            }
        }
        const __m128i state = _mm_maskz_loadu_epi8(__mmask16(k), r.state + m);
        const __mmask16 take = _mm_mask_cmpeq_epi8_mask(__mmask16(in), state, _mm_setzero_si128());
        _mm_mask_storeu_epi8(r.state + m, take, marks);
    }
}

void markInsideWide(const ShadowRec& sh, Run& r, std::size_t m0, std::size_t m1, std::uint8_t mark) {
    switch (sh.edges) {
        case 0: return markInsideWide<0>(sh, r, m0, m1, mark);
        case 1: return markInsideWide<1>(sh, r, m0, m1, mark);
        case 2: return markInsideWide<2>(sh, r, m0, m1, mark);
        case 3: return markInsideWide<3>(sh, r, m0, m1, mark);
        default: return markInsideWide<4>(sh, r, m0, m1, mark);
    }
}
#endif

#ifdef ORVINT_WIDE_LANES
[[gnu::target("avx512f"), gnu::always_inline]] inline __m512d absOf(__m512d v) {
    return _mm512_castsi512_pd(_mm512_and_epi64(_mm512_castpd_si512(v), _mm512_set1_epi64(0x7FFFFFFFFFFFFFFFLL)));
}

// std::max(a, b) lane by lane: b where a < b, else a.
[[gnu::target("avx512f"), gnu::always_inline]] inline __m512d maxOf(__m512d a, __m512d b) {
    return _mm512_mask_mov_pd(a, _mm512_cmp_pd_mask(a, b, _CMP_LT_OQ), b);
}

// coverOf for the run's eight blocks at once, each lane in its operations and order (the first
// edge found not finite or with the box outside decides, as there): the blocks wholly outside the
// shadow (`none`) and those wholly inside (`all`); the others are partly covered.
[[gnu::target("avx512f,avx512dq")]] void coverOfBlocks(const ShadowRec& sh, const Run& r, unsigned& none,
                                                        unsigned& all) {
    static_assert(Run::BLOCKS == 8);
    const __m512d qx0 = _mm512_loadu_pd(r.boxQx0), qx1 = _mm512_loadu_pd(r.boxQx1);
    const __m512d qy0 = _mm512_loadu_pd(r.boxQy0), qy1 = _mm512_loadu_pd(r.boxQy1);
    const __m512d zero = _mm512_setzero_pd();
    __mmask8 decided = __mmask8(~r.boxFinite), outside = 0, inside = 0xFF;
    for (int e = 0; e < sh.edges; ++e) {
        const double dxs = sh.dx[e], dys = sh.dy[e];
        const __m512d dx = _mm512_set1_pd(dxs), dy = _mm512_set1_pd(dys);
        const __m512d ex = _mm512_set1_pd(sh.ex[e]), ey = _mm512_set1_pd(sh.ey[e]);
        const __m512d hiY = dxs > 0 ? qy1 : qy0, hiX = dys > 0 ? qx0 : qx1;
        const __m512d loY = dxs > 0 ? qy0 : qy1, loX = dys > 0 ? qx1 : qx0;
        const __m512d hi =
            _mm512_sub_pd(_mm512_mul_pd(dx, _mm512_sub_pd(hiY, ey)), _mm512_mul_pd(dy, _mm512_sub_pd(hiX, ex)));
        const __m512d lo =
            _mm512_sub_pd(_mm512_mul_pd(dx, _mm512_sub_pd(loY, ey)), _mm512_mul_pd(dy, _mm512_sub_pd(loX, ex)));
        const __m512d spanY = maxOf(absOf(_mm512_sub_pd(qy0, ey)), absOf(_mm512_sub_pd(qy1, ey)));
        const __m512d spanX = maxOf(absOf(_mm512_sub_pd(qx0, ex)), absOf(_mm512_sub_pd(qx1, ex)));
        const __m512d mag = _mm512_add_pd(_mm512_mul_pd(_mm512_set1_pd(std::abs(dxs)), spanY),
                                          _mm512_mul_pd(_mm512_set1_pd(std::abs(dys)), spanX));
        const __m512d margin = _mm512_add_pd(_mm512_mul_pd(_mm512_set1_pd(1e-9), mag), _mm512_set1_pd(1e-300));
        const __mmask8 finite = __mmask8(_mm512_cmp_pd_mask(_mm512_sub_pd(hi, hi), zero, _CMP_EQ_OQ) &
                                         _mm512_cmp_pd_mask(_mm512_sub_pd(lo, lo), zero, _CMP_EQ_OQ) &
                                         _mm512_cmp_pd_mask(_mm512_sub_pd(mag, mag), zero, _CMP_EQ_OQ));
        decided = __mmask8(decided | ~finite);
        const __mmask8 out = __mmask8(~decided & _mm512_cmp_pd_mask(hi, _mm512_sub_pd(zero, margin), _CMP_LT_OQ));
        outside = __mmask8(outside | out);
        decided = __mmask8(decided | out);
        inside = __mmask8(inside & (decided | _mm512_cmp_pd_mask(lo, margin, _CMP_GT_OQ)));
    }
    none = outside;
    all = unsigned(inside & ~decided) & 0xFFu;
}
#endif

#ifdef ORVINT_WIDE_LANES
// 0xFF in each byte of eight whose bit is set in an eight-bit mask: eight state bytes at once.
constexpr auto BYTES_OF_BITS = [] {
    std::array<std::uint64_t, 256> t{};
    for (unsigned m = 0; m < 256; ++m) {
        for (unsigned b = 0; b < 8; ++b) t[m] |= std::uint64_t((m >> b) & 1u) * (std::uint64_t(0xFF) << (8 * b));
    }
    return t;
}();

// 0xFF in each byte of v that is 0, else 0 (no byte carries into the next).
constexpr std::uint64_t zeroBytes(std::uint64_t v) {
    constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7Full;
    const std::uint64_t nonZero = ((v & low7) + low7) | v;  // top bit of each byte: the byte is not 0
    return ((~nonZero & ~low7) >> 7) * 0xFFu;
}

// markInside four lanes an operation, two groups a step: the edge tests in the same operations
// (products and differences, none fused), the marks put into eight state bytes by a mask. The
// lanes past m1 are read (the run's arrays hold them) and left as they are.
template <int Edges>
[[gnu::target("avx2")]] void markInsideAvx2(const ShadowRec& sh, Run& r, std::size_t m0, std::size_t m1,
                                             std::uint8_t mark) {
    __m256d ex[Edges > 0 ? Edges : 1], ey[Edges > 0 ? Edges : 1], dx[Edges > 0 ? Edges : 1], dy[Edges > 0 ? Edges : 1];
    for (int e = 0; e < Edges; ++e) {
        ex[e] = _mm256_set1_pd(sh.ex[e]), ey[e] = _mm256_set1_pd(sh.ey[e]);
        dx[e] = _mm256_set1_pd(sh.dx[e]), dy[e] = _mm256_set1_pd(sh.dy[e]);
    }
    static_assert(Run::BLOCK % 16 == 0 && Run::SIZE % 16 == 0);
    const __m128i marks = _mm_set1_epi8(char(mark));
    // Sixteen states a store: the reach test's next pass reads them sixteen at a time, and a read
    // of two narrower stores waits until they are written.
    for (std::size_t m = m0; m < m1; m += 16) {
        const std::size_t left = m1 - m;
        unsigned in = left >= 16 ? 0xFFFFu : (1u << left) - 1;
        if constexpr (Edges > 0) {
            for (std::size_t h = 0; h < 2; ++h) {
                if (((in >> (8 * h)) & 0xFFu) == 0) continue;
                const std::size_t g = m + 8 * h;
                const __m256d qx0 = _mm256_loadu_pd(r.qx + g), qx1 = _mm256_loadu_pd(r.qx + g + 4);
                const __m256d qy0 = _mm256_loadu_pd(r.qy + g), qy1 = _mm256_loadu_pd(r.qy + g + 4);
                unsigned inside = 0xFFu;
                for (int e = 0; e < Edges; ++e) {
                    const __m256d v0 = _mm256_sub_pd(_mm256_mul_pd(dx[e], _mm256_sub_pd(qy0, ey[e])),
                                                     _mm256_mul_pd(dy[e], _mm256_sub_pd(qx0, ex[e])));
                    const __m256d v1 = _mm256_sub_pd(_mm256_mul_pd(dx[e], _mm256_sub_pd(qy1, ey[e])),
                                                     _mm256_mul_pd(dy[e], _mm256_sub_pd(qx1, ex[e])));
                    const unsigned pass =
                        unsigned(_mm256_movemask_pd(_mm256_cmp_pd(v0, _mm256_setzero_pd(), _CMP_GT_OQ))) |
                        unsigned(_mm256_movemask_pd(_mm256_cmp_pd(v1, _mm256_setzero_pd(), _CMP_GT_OQ))) << 4;
                    inside &= pass;
                }
                in &= inside << (8 * h) | ~(0xFFu << (8 * h));
            }
        }
        auto* at = reinterpret_cast<__m128i*>(r.state + m);
        const __m128i state = _mm_loadu_si128(at);
        const __m128i bytes = _mm_set_epi64x(std::int64_t(BYTES_OF_BITS[in >> 8]), std::int64_t(BYTES_OF_BITS[in & 0xFFu]));
        const __m128i take = _mm_and_si128(bytes, _mm_cmpeq_epi8(state, _mm_setzero_si128()));
        _mm_storeu_si128(at, _mm_blendv_epi8(state, marks, take));
    }
}

void markInsideAvx2(const ShadowRec& sh, Run& r, std::size_t m0, std::size_t m1, std::uint8_t mark) {
    switch (sh.edges) {
        case 0: return markInsideAvx2<0>(sh, r, m0, m1, mark);
        case 1: return markInsideAvx2<1>(sh, r, m0, m1, mark);
        case 2: return markInsideAvx2<2>(sh, r, m0, m1, mark);
        case 3: return markInsideAvx2<3>(sh, r, m0, m1, mark);
        default: return markInsideAvx2<4>(sh, r, m0, m1, mark);
    }
}

[[gnu::target("avx2"), gnu::always_inline]] inline __m256d absOf4(__m256d v) {
    return _mm256_andnot_pd(_mm256_set1_pd(-0.0), v);
}

// std::max(a, b) lane by lane: b where a < b, else a.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256d maxOf4(__m256d a, __m256d b) {
    return _mm256_blendv_pd(a, b, _mm256_cmp_pd(a, b, _CMP_LT_OQ));
}

[[gnu::target("avx2"), gnu::always_inline]] inline unsigned bits(__m256d mask) {
    return unsigned(_mm256_movemask_pd(mask));
}

// coverOfBlocks for four blocks from `b0`, in four lanes: the same operations and order.
[[gnu::target("avx2")]] void coverOfFourBlocks(const ShadowRec& sh, const Run& r, std::size_t b0, unsigned& none,
                                                unsigned& all) {
    const __m256d qx0 = _mm256_loadu_pd(r.boxQx0 + b0), qx1 = _mm256_loadu_pd(r.boxQx1 + b0);
    const __m256d qy0 = _mm256_loadu_pd(r.boxQy0 + b0), qy1 = _mm256_loadu_pd(r.boxQy1 + b0);
    const __m256d zero = _mm256_setzero_pd();
    unsigned decided = ~(r.boxFinite >> b0) & 0xFu, outside = 0, inside = 0xFu;
    for (int e = 0; e < sh.edges; ++e) {
        const double dxs = sh.dx[e], dys = sh.dy[e];
        const __m256d dx = _mm256_set1_pd(dxs), dy = _mm256_set1_pd(dys);
        const __m256d ex = _mm256_set1_pd(sh.ex[e]), ey = _mm256_set1_pd(sh.ey[e]);
        const __m256d hiY = dxs > 0 ? qy1 : qy0, hiX = dys > 0 ? qx0 : qx1;
        const __m256d loY = dxs > 0 ? qy0 : qy1, loX = dys > 0 ? qx1 : qx0;
        const __m256d hi =
            _mm256_sub_pd(_mm256_mul_pd(dx, _mm256_sub_pd(hiY, ey)), _mm256_mul_pd(dy, _mm256_sub_pd(hiX, ex)));
        const __m256d lo =
            _mm256_sub_pd(_mm256_mul_pd(dx, _mm256_sub_pd(loY, ey)), _mm256_mul_pd(dy, _mm256_sub_pd(loX, ex)));
        const __m256d spanY = maxOf4(absOf4(_mm256_sub_pd(qy0, ey)), absOf4(_mm256_sub_pd(qy1, ey)));
        const __m256d spanX = maxOf4(absOf4(_mm256_sub_pd(qx0, ex)), absOf4(_mm256_sub_pd(qx1, ex)));
        const __m256d mag = _mm256_add_pd(_mm256_mul_pd(_mm256_set1_pd(std::abs(dxs)), spanY),
                                          _mm256_mul_pd(_mm256_set1_pd(std::abs(dys)), spanX));
        const __m256d margin = _mm256_add_pd(_mm256_mul_pd(_mm256_set1_pd(1e-9), mag), _mm256_set1_pd(1e-300));
        const unsigned finite = bits(_mm256_cmp_pd(_mm256_sub_pd(hi, hi), zero, _CMP_EQ_OQ)) &
                                bits(_mm256_cmp_pd(_mm256_sub_pd(lo, lo), zero, _CMP_EQ_OQ)) &
                                bits(_mm256_cmp_pd(_mm256_sub_pd(mag, mag), zero, _CMP_EQ_OQ));
        decided |= ~finite & 0xFu;
        const unsigned out = ~decided & bits(_mm256_cmp_pd(hi, _mm256_sub_pd(zero, margin), _CMP_LT_OQ));
        outside |= out;
        decided |= out;
        inside &= decided | bits(_mm256_cmp_pd(lo, margin, _CMP_GT_OQ));
    }
    none |= outside << b0;
    all |= (inside & ~decided & 0xFu) << b0;
}

// The run's eight blocks, as coverOfBlocks finds them.
void coverOfBlocksAvx2(const ShadowRec& sh, const Run& r, unsigned& none, unsigned& all) {
    static_assert(Run::BLOCKS == 8);
    none = all = 0;
    coverOfFourBlocks(sh, r, 0, none, all);
    if (r.n > 4 * Run::BLOCK) coverOfFourBlocks(sh, r, 4, none, all);
}
#endif

// Marks the run's pixels of state 0 that lie in the shadow, block by block; false when no block
// can hold one.
bool markShadow(const ShadowRec& sh, Run& r, std::uint8_t mark) {
    // Most of a light's shadows lie away from a run: one test of the run's box instead of one a block.
    if (coverOf(sh, r.all) == Cover::NONE) return false;
#ifdef ORVINT_WIDE_LANES
    const bool wide = wideLanes(r);
    if (wide || lanes256(r)) {
        unsigned none = 0, all = 0;
        if (wide) {
            coverOfBlocks(sh, r, none, all);
        } else {
            coverOfBlocksAvx2(sh, r, none, all);
        }
        const unsigned blocks = (1u << r.blocks()) - 1;
        all &= blocks;
        const unsigned some = blocks & ~none & ~all;
        for (unsigned rest = all; rest != 0; rest &= rest - 1) {
            const std::size_t m0 = std::size_t(std::countr_zero(rest)) * Run::BLOCK;
            const std::size_t m1 = std::min(r.n, m0 + Run::BLOCK);
            for (std::size_t m = m0; m < m1; ++m) r.state[m] = r.state[m] == 0 ? mark : r.state[m];
        }
        for (unsigned rest = some; rest != 0; rest &= rest - 1) {
            const std::size_t m0 = std::size_t(std::countr_zero(rest)) * Run::BLOCK;
            const std::size_t m1 = std::min(r.n, m0 + Run::BLOCK);
            if (wide) {
                markInsideWide(sh, r, m0, m1, mark);
            } else {
                markInsideAvx2(sh, r, m0, m1, mark);
            }
        }
        return (all | some) != 0;
    }
#endif
    bool any = false;
    for (std::size_t b = 0; b < r.blocks(); ++b) {
        const std::size_t m0 = b * Run::BLOCK, m1 = std::min(r.n, m0 + Run::BLOCK);
        switch (coverOf(sh, r.boxes[b])) {
            case Cover::NONE: continue;
            case Cover::ALL:
                for (std::size_t m = m0; m < m1; ++m) r.state[m] = r.state[m] == 0 ? mark : r.state[m];
                break;
            case Cover::SOME:
#ifdef ORVINT_WIDE_LANES
                if (wideLanes(r)) {
                    markInsideWide(sh, r, m0, m1, mark);
                    break;
                }
#endif
                markInside(sh, r, m0, m1, mark);
                break;
        }
        any = true;
    }
    return any;
}

#ifdef ORVINT_WIDE_LANES
// spriteRun's image reads eight pixels a step from m0, on 256-bit lanes: a pixel of state 3 made 2
// where its image position lies inside the dark image (Source::at's test: as a column and a line
// from 0 up to the image's sides) and the alpha there is above 31, else 0; the others as they
// were. One gather a step in place of a branch a pixel (a third of the pixels are not of state 3,
// in no order). Returns the first pixel left; all of them where the image's pixels cannot be
// numbered in 32 bits.
[[gnu::target("avx2")]] std::size_t spriteReadsAvx2(const ShadowRec& sh, Run& r, std::size_t m0, std::size_t m1) {
    const Source& d = sh.dark;
    if (d.w > std::size_t(INT32_MAX) || d.h > std::size_t(INT32_MAX) || d.w * d.h > std::size_t(INT32_MAX)) return m0;
    const __m256i w = _mm256_set1_epi32(int(d.w)), h = _mm256_set1_epi32(int(d.h)), none = _mm256_set1_epi32(-1);
    const __m256i three = _mm256_set1_epi32(3), two = _mm256_set1_epi32(2), dim = _mm256_set1_epi32(31);
    // The low byte of each lane, in lane order, in the first eight bytes.
    const __m256i bytes = _mm256_setr_epi8(0, 4, 8, 12, -128, -128, -128, -128, -128, -128, -128, -128, -128, -128, -128,
                                           -128, 0, 4, 8, 12, -128, -128, -128, -128, -128, -128, -128, -128, -128, -128,
                                           -128, -128);
    const int* image = reinterpret_cast<const int*>(d.p);
    std::size_t m = m0;
    for (; m + 8 <= m1; m += 8) {
        std::uint64_t eight;
        std::memcpy(&eight, r.state + m, 8);
        const __m256i state = _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(std::int64_t(eight)));
        const __m256i col = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r.col + m));
        const __m256i line = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r.line + m));
        const __m256i tested = _mm256_cmpeq_epi32(state, three);
        const __m256i inside = _mm256_and_si256(
            _mm256_and_si256(_mm256_cmpgt_epi32(col, none), _mm256_cmpgt_epi32(w, col)),
            _mm256_and_si256(_mm256_cmpgt_epi32(line, none), _mm256_cmpgt_epi32(h, line)));
        const __m256i read = _mm256_and_si256(tested, inside);
        const __m256i at = _mm256_add_epi32(_mm256_mullo_epi32(line, w), col);
        const __m256i px = _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), image, at, read, 4);
        const __m256i blocks = _mm256_and_si256(_mm256_cmpgt_epi32(_mm256_srli_epi32(px, 24), dim), read);
        const __m256i next = _mm256_blendv_epi8(state, _mm256_and_si256(blocks, two), tested);
        const __m256i packed = _mm256_shuffle_epi8(next, bytes);
        const std::uint64_t out = std::uint64_t(std::uint32_t(_mm256_extract_epi32(packed, 0))) |
                                  std::uint64_t(std::uint32_t(_mm256_extract_epi32(packed, 4))) << 32;
        std::memcpy(r.state + m, &out, 8);
    }
    return m;
}
#endif

// The sprite test over pixels [m0, m1) of the run, those of state 3 made 2 (blocked) or 0: the
// crossing with the sprite's plane and its image position computed for every lane as
// spriteBlocks does, then the image read where it lies inside.
ORVINT_LIGHT_CLONES void spriteRun(const ShadowRec& sh, Run& r, std::size_t m0, std::size_t m1) {
    std::uint8_t* state = r.state;
    if (!sh.hasLight || sh.degenerate) {
        for (std::size_t m = m0; m < m1; ++m) {
            if (state[m] == 3) state[m] = spriteBlocks(sh, r.px[m], r.py[m], r.pz[m]) ? 2 : 0;
        }
        return;
    }
    const double lx = sh.lx, ly = sh.ly, lz = sh.lz, cnx = sh.cnx, cny = sh.cny, cnz = sh.cnz, nc0 = sh.nc0;
    const double s0 = sh.shift[0], s1 = sh.shift[1], s2 = sh.shift[2], D = sh.D;
    const double a0 = sh.c03[0], a1 = sh.c03[1], a2 = sh.c03[2], b0 = sh.c10[0], b1 = sh.c10[1], b2 = sh.c10[2];
    const double w = sh.darkW, h = sh.darkH;
    const double* __restrict px = r.px;
    const double* __restrict py = r.py;
    const double* __restrict pz = r.pz;
    std::int32_t* __restrict col = r.col;
    std::int32_t* __restrict line = r.line;
    for (std::size_t m = m0; m < m1; ++m) {
        const double lpx = lx - px[m], lpy = ly - py[m], lpz = lz - pz[m];
        const double nP = cnx * px[m] + cny * py[m] + cnz * pz[m];
        const double u = (nc0 - nP) / (cnx * lpx + cny * lpy + cnz * lpz);
        const double ix = px[m] + u * lpx + s0, iy = py[m] + u * lpy + s1, iz = pz[m] + u * lpz + s2;
        const double U = (ix * a0 + iy * a1 + iz * a2) / D * w;
        const double V = (ix * b0 + iy * b1 + iz * b2) / D * h;
        const bool in = (u >= 0) & (u <= 1) & (U >= 0) & (U < w) & (V >= 0) & (V < h);
        col[m] = std::int32_t(in ? U : -1.0);
        line[m] = std::int32_t(in ? V : 0.0);
    }
    std::size_t m = m0;
#ifdef ORVINT_WIDE_LANES
    // The 512-bit road's processors have these lanes too.
    if (lanes256(r) || wideLanes(r)) m = spriteReadsAvx2(sh, r, m0, m1);
#endif
    for (; m < m1; ++m) {
        if (state[m] != 3) continue;
        const bool blocks = col[m] >= 0 && (sh.dark.at(std::size_t(col[m]), std::size_t(line[m])) >> 24) > 31;
        state[m] = blocks ? 2 : 0;
    }
}

#ifdef ORVINT_WIDE_LANES
// reachRun's last pass sixteen pixels a step, with reachMasks16's masks made from the same bytes
// (read again after the pass's byte stores, they waited on each store: half of flush17).
[[gnu::target("avx2")]] bool reachedWithMasks16(Run& r, std::uint16_t* masks) {
    const __m128i blocked = _mm_set1_epi8(2), one = _mm_set1_epi8(1);
    unsigned any = 0;
    std::size_t m = 0;
    for (; m + 16 <= r.n; m += 16) {
        auto* at = reinterpret_cast<__m128i*>(r.state + m);
        const __m128i out = _mm_cmpeq_epi8(_mm_loadu_si128(at), blocked);
        _mm_storeu_si128(at, _mm_andnot_si128(out, one));
        const unsigned reached = ~unsigned(_mm_movemask_epi8(out)) & 0xFFFFu;
        masks[m / 16] = std::uint16_t(reached);
        any |= reached;
    }
    if (m < r.n) {
        unsigned reached = 0;
        for (std::size_t k = m; k < r.n; ++k) {
            const bool in = r.state[k] != 2;
            r.state[k] = std::uint8_t(in);
            reached |= unsigned(in) << (k - m);
        }
        masks[m / 16] = std::uint16_t(reached);
        any |= reached;
    }
    return any != 0;
}
#endif

// The colour models' reach test for every pixel of the run: state 1 where the light reaches.
// False when it reaches none of them. Where `masks` is given (the eight-lane colour loop), the
// masks of reachMasks16 are made with the states.
ORVINT_LIGHT_CLONES bool reachRun(const LightRec& l, Run& r, std::uint16_t* masks = nullptr) {
    std::uint8_t* state = r.state;
    std::fill(state, state + r.n, std::uint8_t(0));
    for (const auto& sh : l.shadows) {
        std::uint8_t mark = 2;  // blocked
        if (!sh.solid) {
            switch (sh.kind) {
                case CasterKind::NONE:
                case CasterKind::SP_NO_DARK: mark = 1; break;
                case CasterKind::WALL:
                case CasterKind::SP_NO_PLANE: mark = 2; break;
                case CasterKind::SP_DARK: mark = 3; break;
            }
        }
        if (!markShadow(sh, r, mark) || mark != 3) continue;
        for (std::size_t m0 = 0; m0 < r.n; m0 += Run::BLOCK) {
            const std::size_t m1 = std::min(r.n, m0 + Run::BLOCK);
            // memchr looks a vector at a time where std::find's byte loop took a quarter of reachRun.
            if (std::memchr(state + m0, 3, m1 - m0) != nullptr) spriteRun(sh, r, m0, m1);
        }
    }
#ifdef ORVINT_WIDE_LANES
    if (masks) return reachedWithMasks16(r, masks);
#endif
    // The count held apart: a byte store could alias it, and the loop would not vectorise.
    std::uint8_t* __restrict out = r.state;
    const std::size_t n = r.n;
    std::uint8_t any = 0;
    for (std::size_t m = 0; m < n; ++m) {
        const std::uint8_t reached = out[m] != 2;
        out[m] = reached;
        any |= reached;
    }
    return any != 0;
}

// The per-light loops run every operation for every lane and select the results, in straight
// loops over restrict pointers that the compiler vectorises.

// The distance of every pixel of the run from the light, and whether any lies beyond `fR` or
// beyond 64: where none does, the light models leave out that scaling's division (each pixel
// would have kept its strength).
ORVINT_INLINE void distancesOf(const double* __restrict px, const double* __restrict py, const double* __restrict pz,
                               double* __restrict dist, std::size_t n, const LightRec& l, bool& far,
                               bool& beyond) {
    const double lx = l.x, ly = l.y, lz = l.z, fR = l.fRadius;
    int anyFar = 0, anyBeyond = 0;
    for (std::size_t m = 0; m < n; ++m) {
        const double dx = lx - px[m], dy = ly - py[m], dz = lz - pz[m];
        const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
        dist[m] = d;
        anyFar |= d > fR;
        anyBeyond |= d > 64.0;
    }
    far = anyFar != 0;
    beyond = anyBeyond != 0;
}

// Colour model: one light's strength at each pixel of the run and the three levels after it,
// where it reaches and lies at a distance above 0.
template <bool Spot, bool Far, bool Beyond>
ORVINT_INLINE void light17Of(const double* __restrict px, const double* __restrict py, const double* __restrict pz,
                             const double* __restrict dists, const std::uint8_t* __restrict reach,
                             double* __restrict R, double* __restrict G, double* __restrict B, std::size_t n,
                             const LightRec& l, double nx, double ny, double nz) {
    const double lx = l.x, ly = l.y, lz = l.z, power = l.power, fR = l.fRadius;
    const double oms = l.oneMinusSpot, sp = l.spot, spC = l.spotC;
    const double rm = l.rm, gm = l.gm, bm = l.bm;
    for (std::size_t m = 0; m < n; ++m) {
        const double dx = lx - px[m], dy = ly - py[m], dz = lz - pz[m];
        const double dist = dists[m];
        const double cosine = (dx * nx + dy * ny + dz * nz) / dist;
        double strength = (cosine + 1) * power * 0.5;
        if constexpr (Far) {
            const double far = strength * fR / dist;
            strength = dist > fR ? far : strength;
        }
        if constexpr (Beyond) {
            const double beyond = strength * 64.0 / dist;
            strength = dist > 64.0 ? beyond : strength;
        }
        strength = strength * strength;
        if constexpr (Spot) strength = strength * oms + strength * sp * spC;
        const double st = strength - strength == 0 ? strength : 0.0;  // not finite: 0
        const bool ok = (reach[m] != 0) & (dist > 0);
        double r = R[m] + (1 - R[m]) * st * rm;
        r = r > 1 ? 1.0 : r;
        r = r >= 0 ? r : 0.0;
        double g = G[m] + (1 - G[m]) * st * gm;
        g = g > 1 ? 1.0 : g;
        g = g >= 0 ? g : 0.0;
        double b = B[m] + (1 - B[m]) * st * bm;
        b = b > 1 ? 1.0 : b;
        b = b >= 0 ? b : 0.0;
        R[m] = ok ? r : R[m];
        G[m] = ok ? g : G[m];
        B[m] = ok ? b : B[m];
    }
}

template <bool Spot, bool Far, bool Beyond>
ORVINT_INLINE void light17Run(const Draw& dr, const LightRec& l, Run& r) {
    light17Of<Spot, Far, Beyond>(r.px, r.py, r.pz, r.dist, r.state, r.R, r.G, r.B, r.n, l, dr.lnx, dr.lny, dr.lnz);
}

template <bool Spot>
ORVINT_INLINE void light17Spot(const Draw& dr, const LightRec& l, Run& r) {
    bool far = false, beyond = false;
    distancesOf(r.px, r.py, r.pz, r.dist, r.n, l, far, beyond);
    // Each form called directly: a lambda is a function of its own, which the compiler may leave
    // out of line and build for the baseline processor only, outside the caller's clone.
    if (far) {
        beyond ? light17Run<Spot, true, true>(dr, l, r) : light17Run<Spot, true, false>(dr, l, r);
    } else {
        beyond ? light17Run<Spot, false, true>(dr, l, r) : light17Run<Spot, false, false>(dr, l, r);
    }
}

ORVINT_LIGHT_CLONES
void light17(const Draw& dr, const LightRec& l, Run& r) {
    if (l.spot > 0) {
        light17Spot<true>(dr, l, r);
    } else {
        light17Spot<false>(dr, l, r);
    }
}

#ifdef ORVINT_WIDE_LANES
// The colour model eight lanes at a time, each operation of light17Of in its order, but for its
// three quotients by the distance: each is the product with a reciprocal refined by Newton steps,
// corrected once by its residual, and kept only where the residual proves it the correctly
// rounded quotient. A lane without the proof (a distance out of range or 0, a quotient the test
// cannot place) is lit again on its own, dividing. So every lane holds the bytes of the
// divisions, in fewer cycles: the divider no longer bounds the loop.
//
// It runs for lights whose figures lie in ranges where no step can leave the normal doubles
// (lightsInRange): power and full radius 0 or of magnitude within [2^-60, 2^60], the spot's
// factors at most 2^60, the normal's parts at most 2^10; and for lanes whose distance lies within
// [2^-60, 2^60]. Then the cosine is below 2^12, cosine + 1 is 0 or at least 2^-53, and the
// scalings' numerators and quotients are 0 or within [2^-300, 2^260]: the residuals are exact
// in the normal range, and the strength is finite (the finite test of light17Of passes it).
namespace wide {

#define ORVINT_WIDE [[gnu::target("avx512f,fma"), gnu::always_inline]] inline

ORVINT_WIDE __m512d reciprocal(__m512d d) {
    const __m512d one = _mm512_set1_pd(1.0);
    // 14 good bits, then 42 in one step of the third order: for y = (1 + x) / d, e = 1 - d y = -x
    // and y (1 + e + e^2) = (1 + x^3) / d (x^3 below 2^-42, the roundings 2^-52). The residual's
    // step in quotient makes up the rest.
    const __m512d y = _mm512_maskz_rcp14_pd(__mmask8(0xFF), d);
    const __m512d e = _mm512_fnmadd_pd(d, y, one);
    return _mm512_fmadd_pd(y, _mm512_fmadd_pd(e, e, e), y);
}

ORVINT_WIDE __m512d magnitude(__m512d v) {
    return _mm512_castsi512_pd(_mm512_and_si512(_mm512_castpd_si512(v), _mm512_set1_epi64(0x7FFFFFFFFFFFFFFFLL)));
}

// a / d, given d's reciprocal y (within 2^-41.9) and that times 1 + 2^-41 or more (yUp); `proven`
// gets the lanes where it is the correctly rounded quotient. After one residual step q lies within
// an ulp of a / d (off by y's error squared and one rounding); e = (a - q d) yUp is the exact
// quotient's distance from q made larger (d yUp > 1) by up to about 2^-40 of itself. Where q + e rounds back to q, e lies within q's rounding interval (half
// the spacing below q, half above), so the exact quotient lies strictly inside it: q is the
// correctly rounded quotient, powers of two included. One fused operation makes q + e. A zero numerator
// gives a zero q, proven (its sign may differ from the division's: every later step reads either
// zero alike, cosine + 1 and squares).
ORVINT_WIDE __m512d quotient(__m512d a, __m512d d, __m512d y, __m512d yUp, __mmask8& proven) {
    const __m512d q0 = _mm512_mul_pd(a, y);
    const __m512d q = _mm512_fmadd_pd(_mm512_fnmadd_pd(q0, d, a), y, q0);
    const __m512d back = _mm512_fmadd_pd(_mm512_fnmadd_pd(q, d, a), yUp, q);
    proven = _mm512_cmp_pd_mask(back, q, _CMP_EQ_OQ);
    return q;
}

// v + (1 - v) st mult, above 1 made 1, below 0 or not a number 0. min(1, x) keeps x where x is
// not above 1 (a NaN too), max(x, 0) takes 0 where x is not above 0: the same values, but that a
// zero of either sign comes out +0 (which every later use reads as the other). (The masked forms:
// the plain ones leave g++ 12 warning of an unset operand.) Without `Floor` the caller knows x
// is not below 0: v within [0, 1], st and mult 0 or more and finite; without `Cap`, that x is not
// above 1 either (see capNeeded).
template <bool Floor, bool Cap>
ORVINT_WIDE __m512d level(__m512d v, __m512d st, __m512d mult) {
    const __m512d x = _mm512_add_pd(v, _mm512_mul_pd(_mm512_mul_pd(_mm512_sub_pd(_mm512_set1_pd(1.0), v), st), mult));
    if constexpr (!Cap) return x;
    const __m512d capped = _mm512_maskz_min_pd(__mmask8(0xFF), _mm512_set1_pd(1.0), x);
    if constexpr (!Floor) return capped;
    return _mm512_maskz_max_pd(__mmask8(0xFF), capped, _mm512_setzero_pd());
}

#undef ORVINT_WIDE

}  // namespace wide

// Whether a light of multipliers and spot factors 0 or more can take a level above 1. Where
// B = ((N + 1) |power| / 2)^2 K max(rm, gm, bm) (N the normal's length, K the spot's factor
// oms + spot spC, else 1) is at most 1 - 2^-40, every step's strength times its multiplier is
// below 1 - 2^-41 (|cosine| <= N, the scalings at most 1; some twenty roundings add under 2^-48),
// so fl(fl(fl(1 - v) st) mult) < fl(1 - v), and v + fl(1 - v) is at most 1 + 2^-54, which rounds to
// 1 (fl(1 - v) is exact from v = 1/2 up, else within 2^-54): the sum stays at most 1, and the cap
// would keep it.
bool capNeeded(const Draw& dr, const LightRec& l) {
    const double N = std::sqrt(dr.lnx * dr.lnx + dr.lny * dr.lny + dr.lnz * dr.lnz);
    const double K = l.spot > 0 ? l.oneMinusSpot + l.spot * l.spotC : 1.0;
    const double a = (N * (1 + 0x1p-40) + 1) * std::abs(l.power) * 0.5;
    const double B = a * a * K * std::max({l.rm, l.gm, l.bm});
    return !(B <= 1 - 0x1p-40);  // NaN: needed
}

// The figures of the light and face the wide loop takes (see above).
bool lightsInRange(const Draw& dr, const LightRec& l) {
    auto scale = [](double v) {
        const double a = std::abs(v);
        return v == 0 || (a >= 0x1p-60 && a <= 0x1p60);
    };
    auto atMost = [](double v, double top) { return std::abs(v) <= top; };  // NaN: false
    return scale(l.power) && scale(l.fRadius) && atMost(l.oneMinusSpot, 0x1p60) && atMost(l.spot, 0x1p60) &&
           atMost(l.spotC, 0x1p60) && atMost(dr.lnx, 0x1p10) && atMost(dr.lny, 0x1p10) && atMost(dr.lnz, 0x1p10);
}

// Pixel m of the run lit as light17Of lights it, dividing: a lane the wide loop could not prove.
[[gnu::noinline]] void light17Lane(const LightRec& l, double nx, double ny, double nz, Run& r, std::size_t m) {
    const double dx = l.x - r.px[m], dy = l.y - r.py[m], dz = l.z - r.pz[m];
    const double dist = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (!(dist > 0)) return;
    const double cosine = (dx * nx + dy * ny + dz * nz) / dist;
    double strength = (cosine + 1) * l.power * 0.5;
    if (dist > l.fRadius) strength = strength * l.fRadius / dist;
    if (dist > 64.0) strength = strength * 64.0 / dist;
    strength = strength * strength;
    if (l.spot > 0) strength = strength * l.oneMinusSpot + strength * l.spot * l.spotC;
    const double st = strength - strength == 0 ? strength : 0.0;
    auto level = [st](double v, double mult) {
        double x = v + (1 - v) * st * mult;
        x = x > 1 ? 1.0 : x;
        return x >= 0 ? x : 0.0;
    };
    r.R[m] = level(r.R[m], l.rm);
    r.G[m] = level(r.G[m], l.gm);
    r.B[m] = level(r.B[m], l.bm);
}

// One group of eight lanes from `m`, `k` the lanes within the run.
struct Light17Lanes {
    __m512d lx, ly, lz, halfPower, fR, oms, sp, spC, rm, gm, bm, nx, ny, nz;
};

// The spot's factor on the strength s: none (0), s oms + s spot spC (1), or the same with spC 0
// (2: s oms) or 1 (3: s oms + s spot); see lightColour.
template <int Spot, bool Floor, bool Cap>
[[gnu::target("avx512f,fma"), gnu::always_inline]] inline void light17Group(const LightRec& l, const Draw& dr,
                                                                          const Light17Lanes& c, Run& r,
                                                                          std::size_t m, __mmask8 k) {
    using namespace wide;
    // The reach bytes first (0 or 1; m + 8 never passes the run's end, the lanes past n are out
    // of k): a group the light reaches nowhere is left as it is.
    std::uint64_t reach8 = 0;
    static_assert(Run::SIZE % 8 == 0);
    std::memcpy(&reach8, r.state + m, 8);
    const __mmask8 reached = _mm512_test_epi64_mask(
        _mm512_maskz_cvtepu8_epi64(__mmask8(0xFF), _mm_cvtsi64_si128(std::int64_t(reach8))), _mm512_set1_epi64(0xFF));
    const __mmask8 live = __mmask8(reached & k);
    if (!live) return;
    const __m512d one = _mm512_set1_pd(1.0), d64 = _mm512_set1_pd(64.0);
    const __m512d px = _mm512_maskz_loadu_pd(k, r.px + m), py = _mm512_maskz_loadu_pd(k, r.py + m);
    const __m512d pz = _mm512_maskz_loadu_pd(k, r.pz + m);
    const __m512d dx = _mm512_sub_pd(c.lx, px), dy = _mm512_sub_pd(c.ly, py), dz = _mm512_sub_pd(c.lz, pz);
    const __m512d dist = _mm512_maskz_sqrt_pd(
        __mmask8(0xFF),
        _mm512_add_pd(_mm512_add_pd(_mm512_mul_pd(dx, dx), _mm512_mul_pd(dy, dy)), _mm512_mul_pd(dz, dz)));
    // Distances out of range (0, not finite) go to the lanes lit on their own.
    const __m512d dMag = magnitude(dist);
    const __mmask8 inRange = __mmask8(_mm512_cmp_pd_mask(dMag, _mm512_set1_pd(0x1p-60), _CMP_GE_OQ) &
                                      _mm512_cmp_pd_mask(dMag, _mm512_set1_pd(0x1p60), _CMP_LE_OQ));
    const __m512d y = reciprocal(dist);
    // y (1 + 2^-41 .. 2^-40) by 2^12 added to its bits, off the floating-point units (y > 0; a
    // NaN or infinity stays one, and its lanes unproven).
    const __m512d yUp = _mm512_castsi512_pd(_mm512_add_epi64(_mm512_castpd_si512(y), _mm512_set1_epi64(1 << 12)));
    const __m512d dot =
        _mm512_add_pd(_mm512_add_pd(_mm512_mul_pd(dx, c.nx), _mm512_mul_pd(dy, c.ny)), _mm512_mul_pd(dz, c.nz));
    __mmask8 proven = 0;
    const __m512d cosine = quotient(dot, dist, y, yUp, proven);
    // A cosine below 2^-61 (the exact one then below 2^-60) adds nothing to 1: cosine + 1 is 1
    // whichever it is.
    proven = __mmask8(proven | _mm512_cmp_pd_mask(magnitude(cosine), _mm512_set1_pd(0x1p-61), _CMP_LT_OQ));
    __mmask8 unproven = __mmask8(live & ~(proven & inRange));
    // (cosine + 1) power 0.5 as (cosine + 1) (power / 2): halving is exact and commutes with the
    // rounding where the product is a normal double or 0, as it is for a light in range.
    __m512d strength = _mm512_mul_pd(_mm512_add_pd(cosine, one), c.halfPower);
    const __mmask8 far = __mmask8(_mm512_cmp_pd_mask(dist, c.fR, _CMP_GT_OQ) & live);
    if (far) {
        __mmask8 p = 0;
        strength = _mm512_mask_mov_pd(strength, far, quotient(_mm512_mul_pd(strength, c.fR), dist, y, yUp, p));
        unproven = __mmask8(unproven | (far & ~p));
    }
    const __mmask8 beyond = __mmask8(_mm512_cmp_pd_mask(dist, d64, _CMP_GT_OQ) & live);
    if (beyond) {
        __mmask8 p = 0;
        strength = _mm512_mask_mov_pd(strength, beyond, quotient(_mm512_mul_pd(strength, d64), dist, y, yUp, p));
        unproven = __mmask8(unproven | (beyond & ~p));
    }
    strength = _mm512_mul_pd(strength, strength);
    if constexpr (Spot == 1) {
        strength = _mm512_add_pd(_mm512_mul_pd(strength, c.oms), _mm512_mul_pd(_mm512_mul_pd(strength, c.sp), c.spC));
    } else if constexpr (Spot == 2) {
        strength = _mm512_mul_pd(strength, c.oms);
    } else if constexpr (Spot == 3) {
        strength = _mm512_add_pd(_mm512_mul_pd(strength, c.oms), _mm512_mul_pd(strength, c.sp));
    }
    // Only the lanes the light reaches, proven, are written here.
    const __mmask8 ok = __mmask8(live & ~unproven);
    _mm512_mask_storeu_pd(r.R + m, ok, level<Floor, Cap>(_mm512_maskz_loadu_pd(ok, r.R + m), strength, c.rm));
    _mm512_mask_storeu_pd(r.G + m, ok, level<Floor, Cap>(_mm512_maskz_loadu_pd(ok, r.G + m), strength, c.gm));
    _mm512_mask_storeu_pd(r.B + m, ok, level<Floor, Cap>(_mm512_maskz_loadu_pd(ok, r.B + m), strength, c.bm));
    for (unsigned rest = unproven; rest != 0; rest &= rest - 1) {
        light17Lane(l, dr.lnx, dr.lny, dr.lnz, r, m + std::size_t(std::countr_zero(rest)));
    }
}

template <int Spot, bool Floor, bool Cap>
[[gnu::target("avx512f,fma")]] void light17Wide(const Draw& dr, const LightRec& l, Run& r) {
    const Light17Lanes c{_mm512_set1_pd(l.x),      _mm512_set1_pd(l.y),       _mm512_set1_pd(l.z),
                         _mm512_set1_pd(l.power * 0.5), _mm512_set1_pd(l.fRadius), _mm512_set1_pd(l.oneMinusSpot),
                         _mm512_set1_pd(l.spot),   _mm512_set1_pd(l.spotC),   _mm512_set1_pd(l.rm),
                         _mm512_set1_pd(l.gm),     _mm512_set1_pd(l.bm),      _mm512_set1_pd(dr.lnx),
                         _mm512_set1_pd(dr.lny),   _mm512_set1_pd(dr.lnz)};
    // Two groups a step: their chains of dependent operations overlap.
    std::size_t m = 0;
    for (; m + 16 <= r.n; m += 16) {
        light17Group<Spot, Floor, Cap>(l, dr, c, r, m, __mmask8(0xFF));
        light17Group<Spot, Floor, Cap>(l, dr, c, r, m + 8, __mmask8(0xFF));
    }
    for (; m < r.n; m += 8) {
        const std::size_t left = r.n - m;
        light17Group<Spot, Floor, Cap>(l, dr, c, r, m, left >= 8 ? __mmask8(0xFF) : __mmask8((1u << left) - 1));
    }
}
#endif

#ifdef ORVINT_WIDE_LANES
// light17Group four lanes an operation, for a processor with AVX2 and FMA but no 512-bit lanes:
// the same operations, quotient proofs and ranges (lightsInRange), but for the first guess of the
// reciprocal. Without rcp14 it is rcp's in single precision (the distance is within [2^-60, 2^60]
// wherever it is kept, inside the floats' range): with the rounding to float, within 2^-10.9 of
// 1 / d (the manuals bound rcp by 1.5·2^-12; this takes 2^-11). For y0 = (1 - e) / d, one step of
// the fourth order y0 (1 + e + e^2 + e^3) = (1 - e^4) / d leaves 2^-43.6 and some roundings of 2^-53:
// y lies within 2^-41.9 of 1 / d, as quotient() asks.
namespace four {

#define ORVINT_FOUR [[gnu::target("avx2,fma"), gnu::always_inline]] inline

ORVINT_FOUR __m256d reciprocal(__m256d d) {
    const __m256d y = _mm256_cvtps_pd(_mm_rcp_ps(_mm256_cvtpd_ps(d)));
    const __m256d e = _mm256_fnmadd_pd(d, y, _mm256_set1_pd(1.0));
    return _mm256_fmadd_pd(y, _mm256_fmadd_pd(_mm256_fmadd_pd(e, e, e), e, e), y);
}

ORVINT_FOUR __m256d magnitude(__m256d v) { return _mm256_andnot_pd(_mm256_set1_pd(-0.0), v); }

// wide::quotient's steps and proof; `proven` gets all-ones lanes where q is the correctly rounded
// a / d.
ORVINT_FOUR __m256d quotient(__m256d a, __m256d d, __m256d y, __m256d yUp, __m256d& proven) {
    const __m256d q0 = _mm256_mul_pd(a, y);
    const __m256d q = _mm256_fmadd_pd(_mm256_fnmadd_pd(q0, d, a), y, q0);
    const __m256d back = _mm256_fmadd_pd(_mm256_fnmadd_pd(q, d, a), yUp, q);
    proven = _mm256_cmp_pd(back, q, _CMP_EQ_OQ);
    return q;
}

// wide::level: min keeps a NaN sum (its second operand), max then takes 0 for it.
template <bool Floor, bool Cap>
ORVINT_FOUR __m256d level(__m256d v, __m256d st, __m256d mult) {
    const __m256d x = _mm256_add_pd(v, _mm256_mul_pd(_mm256_mul_pd(_mm256_sub_pd(_mm256_set1_pd(1.0), v), st), mult));
    if constexpr (!Cap) return x;
    const __m256d capped = _mm256_min_pd(_mm256_set1_pd(1.0), x);
    if constexpr (!Floor) return capped;
    return _mm256_max_pd(capped, _mm256_setzero_pd());
}

// v where `mask` is set, else what `at` holds, stored at `at`.
ORVINT_FOUR void storeWhere(double* at, __m256d v, __m256d mask) {
    _mm256_storeu_pd(at, _mm256_blendv_pd(_mm256_loadu_pd(at), v, mask));
}

struct Lanes {
    __m256d lx, ly, lz, halfPower, fR, oms, sp, spC, rm, gm, bm, nx, ny, nz;
};

// One group of four lanes from `m`, `k` the lanes within the run; as light17Group.
template <int Spot, bool Floor, bool Cap>
ORVINT_FOUR void group(const LightRec& l, const Draw& dr, const Lanes& c, Run& r, std::size_t m, unsigned k) {
    std::uint32_t reach4 = 0;
    std::memcpy(&reach4, r.state + m, 4);
    const unsigned reached =
        ~unsigned(_mm256_movemask_pd(_mm256_castsi256_pd(_mm256_cmpeq_epi64(
            _mm256_cvtepu8_epi64(_mm_cvtsi32_si128(int(reach4))), _mm256_setzero_si256())))) & 0xFu;
    const unsigned live = reached & k;
    if (!live) return;
    const __m256d one = _mm256_set1_pd(1.0), d64 = _mm256_set1_pd(64.0);
    const __m256d dx = _mm256_sub_pd(c.lx, _mm256_loadu_pd(r.px + m));
    const __m256d dy = _mm256_sub_pd(c.ly, _mm256_loadu_pd(r.py + m));
    const __m256d dz = _mm256_sub_pd(c.lz, _mm256_loadu_pd(r.pz + m));
    const __m256d dist =
        _mm256_sqrt_pd(_mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(dx, dx), _mm256_mul_pd(dy, dy)), _mm256_mul_pd(dz, dz)));
    const __m256d dMag = magnitude(dist);
    const __m256d inRange = _mm256_and_pd(_mm256_cmp_pd(dMag, _mm256_set1_pd(0x1p-60), _CMP_GE_OQ),
                                          _mm256_cmp_pd(dMag, _mm256_set1_pd(0x1p60), _CMP_LE_OQ));
    // Out of range the float guess is no reciprocal: its lanes are unproven anyway.
    const __m256d y = reciprocal(_mm256_blendv_pd(one, dist, inRange));
    const __m256d yUp = _mm256_castsi256_pd(_mm256_add_epi64(_mm256_castpd_si256(y), _mm256_set1_epi64x(1 << 12)));
    const __m256d dot =
        _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(dx, c.nx), _mm256_mul_pd(dy, c.ny)), _mm256_mul_pd(dz, c.nz));
    __m256d proven;
    const __m256d cosine = quotient(dot, dist, y, yUp, proven);
    proven = _mm256_or_pd(proven, _mm256_cmp_pd(magnitude(cosine), _mm256_set1_pd(0x1p-61), _CMP_LT_OQ));
    unsigned unproven = live & ~unsigned(_mm256_movemask_pd(_mm256_and_pd(proven, inRange)));
    __m256d strength = _mm256_mul_pd(_mm256_add_pd(cosine, one), c.halfPower);
    const unsigned far = unsigned(_mm256_movemask_pd(_mm256_cmp_pd(dist, c.fR, _CMP_GT_OQ))) & live;
    if (far) {
        __m256d p;
        const __m256d farMask = _mm256_cmp_pd(dist, c.fR, _CMP_GT_OQ);
        strength = _mm256_blendv_pd(strength, quotient(_mm256_mul_pd(strength, c.fR), dist, y, yUp, p), farMask);
        unproven |= far & ~unsigned(_mm256_movemask_pd(p));
    }
    const unsigned beyond = unsigned(_mm256_movemask_pd(_mm256_cmp_pd(dist, d64, _CMP_GT_OQ))) & live;
    if (beyond) {
        __m256d p;
        const __m256d beyondMask = _mm256_cmp_pd(dist, d64, _CMP_GT_OQ);
        strength = _mm256_blendv_pd(strength, quotient(_mm256_mul_pd(strength, d64), dist, y, yUp, p), beyondMask);
        unproven |= beyond & ~unsigned(_mm256_movemask_pd(p));
    }
    strength = _mm256_mul_pd(strength, strength);
    if constexpr (Spot == 1) {
        strength = _mm256_add_pd(_mm256_mul_pd(strength, c.oms), _mm256_mul_pd(_mm256_mul_pd(strength, c.sp), c.spC));
    } else if constexpr (Spot == 2) {
        strength = _mm256_mul_pd(strength, c.oms);
    } else if constexpr (Spot == 3) {
        strength = _mm256_add_pd(_mm256_mul_pd(strength, c.oms), _mm256_mul_pd(strength, c.sp));
    }
    // Only the lanes the light reaches, proven, are written here.
    const unsigned ok = live & ~unproven;
    const __m256i bit = _mm256_setr_epi64x(1, 2, 4, 8);
    const __m256d okMask = _mm256_castsi256_pd(
        _mm256_cmpeq_epi64(_mm256_and_si256(_mm256_set1_epi64x(ok), bit), bit));
    storeWhere(r.R + m, level<Floor, Cap>(_mm256_loadu_pd(r.R + m), strength, c.rm), okMask);
    storeWhere(r.G + m, level<Floor, Cap>(_mm256_loadu_pd(r.G + m), strength, c.gm), okMask);
    storeWhere(r.B + m, level<Floor, Cap>(_mm256_loadu_pd(r.B + m), strength, c.bm), okMask);
    for (unsigned rest = unproven; rest != 0; rest &= rest - 1) {
        light17Lane(l, dr.lnx, dr.lny, dr.lnz, r, m + std::size_t(std::countr_zero(rest)));
    }
}

#undef ORVINT_FOUR

}  // namespace four

template <int Spot, bool Floor, bool Cap>
[[gnu::target("avx2,fma")]] void light17Four(const Draw& dr, const LightRec& l, Run& r) {
    const four::Lanes c{_mm256_set1_pd(l.x),      _mm256_set1_pd(l.y),       _mm256_set1_pd(l.z),
                        _mm256_set1_pd(l.power * 0.5), _mm256_set1_pd(l.fRadius), _mm256_set1_pd(l.oneMinusSpot),
                        _mm256_set1_pd(l.spot),   _mm256_set1_pd(l.spotC),   _mm256_set1_pd(l.rm),
                        _mm256_set1_pd(l.gm),     _mm256_set1_pd(l.bm),      _mm256_set1_pd(dr.lnx),
                        _mm256_set1_pd(dr.lny),   _mm256_set1_pd(dr.lnz)};
    static_assert(Run::SIZE % 4 == 0);
    std::size_t m = 0;
    for (; m + 8 <= r.n; m += 8) {
        four::group<Spot, Floor, Cap>(l, dr, c, r, m, 0xFu);
        four::group<Spot, Floor, Cap>(l, dr, c, r, m + 4, 0xFu);
    }
    for (; m < r.n; m += 4) {
        const std::size_t left = r.n - m;
        four::group<Spot, Floor, Cap>(l, dr, c, r, m, left >= 4 ? 0xFu : (1u << left) - 1);
    }
}
#endif

#ifdef ORVINT_WIDE_LANES
template <int Spot, bool Wide>
void light17LanesFor(bool floor, bool cap, const Draw& dr, const LightRec& l, Run& r) {
    if constexpr (Wide) {
        if (floor) return light17Wide<Spot, true, true>(dr, l, r);
        return cap ? light17Wide<Spot, false, true>(dr, l, r) : light17Wide<Spot, false, false>(dr, l, r);
    } else {
        if (floor) return light17Four<Spot, true, true>(dr, l, r);
        return cap ? light17Four<Spot, false, true>(dr, l, r) : light17Four<Spot, false, false>(dr, l, r);
    }
}

// The light's spot form (see lightColour) on the packing's loop.
template <bool Wide>
void light17Lanes(int spot, bool floor, bool cap, const Draw& dr, const LightRec& l, Run& r) {
    switch (spot) {
        case 0: return light17LanesFor<0, Wide>(floor, cap, dr, l, r);
        case 1: return light17LanesFor<1, Wide>(floor, cap, dr, l, r);
        case 2: return light17LanesFor<2, Wide>(floor, cap, dr, l, r);
        default: return light17LanesFor<3, Wide>(floor, cap, dr, l, r);
    }
}
#endif

// The colour model for one light over the run, on the widest road the processor has.
void lightColour(const Draw& dr, const LightRec& l, Run& r) {
#ifdef ORVINT_WIDE_LANES
    const bool wide = wideLanes(r);
    if ((wide || lanes256(r)) && lightsInRange(dr, l)) {
        // A level can fall below 0 only through a light of negative spot factors or colour
        // multipliers (the levels before lie within [0, 1], the strength is finite): the others
        // need no floor.
        auto nonNegative = [](double v) { return v >= 0 && v <= 0x1p60; };
        const bool floor = !(nonNegative(l.rm) && nonNegative(l.gm) && nonNegative(l.bm) &&
                             (!(l.spot > 0) || (nonNegative(l.oneMinusSpot) && nonNegative(l.spotC))));
        const bool cap = floor || capNeeded(dr, l);
        // s spot (finite) times a zero is a zero, which adds nothing to s oms but, at most, the sign
        // of a zero sum, which no later step reads; times 1 it is itself.
        const int spot = !(l.spot > 0) ? 0 : (l.spotC == 0 ? 2 : (l.spotC == 1 ? 3 : 1));
        return wide ? light17Lanes<true>(spot, floor, cap, dr, l, r) : light17Lanes<false>(spot, floor, cap, dr, l, r);
    }
#endif
    light17(dr, l, r);
}

// Banded model: the same for the grey level, where pixels past the cap or blocked are left out.
template <bool Spot, bool Far>
ORVINT_INLINE void light11Of(const double* __restrict px, const double* __restrict py, const double* __restrict pz,
                             const double* __restrict dists, const std::uint8_t* __restrict blocked,
                             std::uint8_t* __restrict done, double* __restrict level, std::size_t n,
                             const LightRec& l, double nx, double ny, double nz) {
    const double lx = l.x, ly = l.y, lz = l.z, power = l.power, fR = l.fRadius;
    const double oms = l.oneMinusSpot, sp = l.spot, spC = l.spotC;
    for (std::size_t m = 0; m < n; ++m) {
        const double dx = lx - px[m], dy = ly - py[m], dz = lz - pz[m];
        const double dist = dists[m];
        double strength = ((dx * nx + dy * ny + dz * nz) / dist) * power;
        strength = strength < 0 ? 0.0 : strength;
        if constexpr (Far) {
            const double far = strength * fR / dist;
            strength = dist > fR ? far : strength;
        }
        if constexpr (Spot) strength = strength * oms + strength * sp * spC;
        const double st = strength - strength == 0 ? strength : 0.0;
        const bool ok = (done[m] == 0) & (blocked[m] == 0) & (dist > 0);
        double v = level[m] + (1 - level[m]) * st;
        v = v >= 0 ? v : 0.0;
        const bool over = v > 1;
        v = over ? 1.0 : v;
        level[m] = ok ? v : level[m];
        done[m] = (ok & (over | (v > 0.9375))) ? 1 : done[m];
    }
}

template <bool Spot>
ORVINT_INLINE void light11Spot(const Draw& dr, const LightRec& l, Run& r) {
    bool far = false, beyond = false;
    distancesOf(r.px, r.py, r.pz, r.dist, r.n, l, far, beyond);
    if (far) {
        light11Of<Spot, true>(r.px, r.py, r.pz, r.dist, r.state, r.done, r.R, r.n, l, dr.nx, dr.ny, dr.nz);
    } else {
        light11Of<Spot, false>(r.px, r.py, r.pz, r.dist, r.state, r.done, r.R, r.n, l, dr.nx, dr.ny, dr.nz);
    }
}

ORVINT_LIGHT_CLONES
void light11(const Draw& dr, const LightRec& l, Run& r) {
    if (l.spot > 0) {
        light11Spot<true>(dr, l, r);
    } else {
        light11Spot<false>(dr, l, r);
    }
}

// A channel value truncated toward zero and kept in 0..255 (NaN 0).
ORVINT_INLINE std::uint32_t channel(double v) {
    const double kept = !(v >= 0) ? 0.0 : (v >= 255 ? 255.0 : v);
    return std::uint32_t(std::int32_t(kept));
}

// The colour model's output pixel over its source 0 value `a`, from its levels.
ORVINT_INLINE std::uint32_t pixel17(std::uint32_t a, std::uint32_t b, double R, double G, double B) {
    const double mean = (R + G + B) / 3.0;
    // Bytes through signed integers: the same values, converted lane by lane.
    auto byte = [](std::uint32_t v, int shift) { return double(std::int32_t((v >> shift) & 255u)); };
    const std::uint32_t red = channel((byte(a, 16) * (1 - R) + byte(b, 16) * R) * R);
    const std::uint32_t green = channel((byte(a, 8) * (1 - G) + byte(b, 8) * G) * G);
    const std::uint32_t blue = channel((byte(a, 0) * (1 - B) + byte(b, 0) * B) * B);
    // Equal alphas mix to that alpha whatever the mean: the doubles' sum may land one below it.
    const std::uint32_t alpha =
        a >> 24 == b >> 24 ? a >> 24 : channel((1 - mean) * byte(a, 24) + mean * byte(b, 24));
    return alpha << 24 | red << 16 | green << 8 | blue;
}

// The colour model's output pixel of each pixel of the run, over its source 0 value in `a`.
ORVINT_LIGHT_CLONES void pack17(Run& r) {
    std::uint32_t* __restrict as = r.a;
    const std::uint32_t* __restrict bs = r.b;
    const double* __restrict Rs = r.R;
    const double* __restrict Gs = r.G;
    const double* __restrict Bs = r.B;
    for (std::size_t m = 0; m < r.n; ++m) as[m] = pixel17(as[m], bs[m], Rs[m], Gs[m], Bs[m]);
}

#ifdef ORVINT_WIDE_LANES
// premultiply of eight pixels on 256-bit lanes, as premultiply8 makes it: each pixel's bytes in
// 16-bit lanes, four pixels a register.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i premultiplyWords(__m256i w) {
    // Each pixel's alpha word into its four words (two pixels to a 128-bit lane).
    const __m256i spread = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15,  //
                                            6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
    const __m256i alpha = _mm256_shuffle_epi8(w, spread);
    const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(w, alpha), _mm256_set1_epi16(128));
    const __m256i m = _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
    return _mm256_blend_epi16(m, w, 0x88);  // word 3 of each pixel: its alpha, kept
}

[[gnu::target("avx2"), gnu::always_inline]] inline __m256i premultiplyAvx2(__m256i px) {
    const __m256i lo = premultiplyWords(_mm256_cvtepu8_epi16(_mm256_castsi256_si128(px)));       // pixels 0-3
    const __m256i hi = premultiplyWords(_mm256_cvtepu8_epi16(_mm256_extracti128_si256(px, 1)));  // pixels 4-7
    // Packed within 128-bit lanes: pixels 0 1 4 5 | 2 3 6 7, put back in order.
    return _mm256_permute4x64_epi64(_mm256_packus_epi16(lo, hi), 0xD8);
}

// Byte `Shift / 8` of four pixels as doubles.
template <int Shift>
[[gnu::target("avx2"), gnu::always_inline]] inline __m256d byte4(__m128i v) {
    return _mm256_cvtepi32_pd(_mm_and_si128(_mm_srli_epi32(v, Shift), _mm_set1_epi32(255)));
}

// channel() in four lanes: below 0 or not a number 0, from 255 up 255, else truncated (min takes
// 255 where the lane is not a number, and the mask then takes 0).
[[gnu::target("avx2"), gnu::always_inline]] inline __m128i channel4(__m256d v) {
    const __m256d atLeast0 = _mm256_cmp_pd(v, _mm256_setzero_pd(), _CMP_GE_OQ);
    return _mm256_cvttpd_epi32(_mm256_and_pd(atLeast0, _mm256_min_pd(v, _mm256_set1_pd(255.0))));
}

// A colour byte (a (1 - L) + b L) L of four pixels, each operation in pixel17's order.
template <int Shift>
[[gnu::target("avx2"), gnu::always_inline]] inline __m128i colour4(__m128i a, __m128i b, __m256d L) {
    const __m256d one = _mm256_set1_pd(1.0);
    return channel4(_mm256_mul_pd(
        _mm256_add_pd(_mm256_mul_pd(byte4<Shift>(a), _mm256_sub_pd(one, L)), _mm256_mul_pd(byte4<Shift>(b), L)), L));
}

// pixel17 of four pixels from m.
[[gnu::target("avx2"), gnu::always_inline]] inline __m128i pixel17x4(const Run& r, std::size_t m) {
    const __m256d one = _mm256_set1_pd(1.0);
    const __m256d R = _mm256_loadu_pd(r.R + m), G = _mm256_loadu_pd(r.G + m), B = _mm256_loadu_pd(r.B + m);
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r.a + m));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r.b + m));
    const __m256d mean = _mm256_div_pd(_mm256_add_pd(_mm256_add_pd(R, G), B), _mm256_set1_pd(3.0));
    const __m128i red = colour4<16>(a, b, R), green = colour4<8>(a, b, G), blue = colour4<0>(a, b, B);
    const __m128i mixed = channel4(
        _mm256_add_pd(_mm256_mul_pd(_mm256_sub_pd(one, mean), byte4<24>(a)), _mm256_mul_pd(mean, byte4<24>(b))));
    const __m128i aAlpha = _mm_srli_epi32(a, 24);
    const __m128i alpha = _mm_blendv_epi8(mixed, aAlpha, _mm_cmpeq_epi32(aAlpha, _mm_srli_epi32(b, 24)));
    return _mm_or_si128(_mm_or_si128(_mm_slli_epi32(alpha, 24), _mm_slli_epi32(red, 16)),
                        _mm_or_si128(_mm_slli_epi32(green, 8), blue));
}

// pack17 four lanes an operation, eight pixels a step (those past the run's end are made from
// what its arrays hold there and never stored out), premultiplied into `pm` where the draw
// rewrites the renderer's copy.
[[gnu::target("avx2")]] void pack17Avx2(Run& r, bool premultiplied) {
    static_assert(Run::SIZE % 8 == 0);
    for (std::size_t m = 0; m < r.n; m += 8) {
        const __m256i px = _mm256_set_m128i(pixel17x4(r, m + 4), pixel17x4(r, m));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(r.a + m), px);
        if (premultiplied) _mm256_storeu_si256(reinterpret_cast<__m256i*>(r.pm + m), premultiplyAvx2(px));
    }
}

// premultiply of eight pixels as premultiplyRow makes it (mul255 of each colour byte by the
// alpha, the alpha kept), in 16-bit lanes: x·a + 128 and its sum with its high byte fit in 16 bits.
[[gnu::target("avx512f,avx512bw,avx512vl"), gnu::always_inline]] inline __m256i premultiply8(__m256i px) {
    const __m512i w = _mm512_maskz_cvtepu8_epi16(__mmask32(0xFFFFFFFFu), px);  // b g r a of each pixel
    // Each pixel's alpha word into its four words (two pixels to a 128-bit lane).
    const __m128i twoPixels = _mm_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
    const __m512i spread = _mm512_maskz_broadcast_i32x4(__mmask16(0xFFFF), twoPixels);
    const __m512i alpha = _mm512_shuffle_epi8(w, spread);
    const __m512i t = _mm512_add_epi16(_mm512_mullo_epi16(w, alpha), _mm512_set1_epi16(128));
    const __mmask32 all = __mmask32(0xFFFFFFFFu);
    __m512i m = _mm512_maskz_srli_epi16(all, _mm512_add_epi16(t, _mm512_maskz_srli_epi16(all, t, 8)), 8);
    m = _mm512_mask_mov_epi16(m, __mmask32(0x88888888u), w);
    return _mm512_maskz_cvtepi16_epi8(all, m);
}

// Byte `k` of eight pixels as doubles.
[[gnu::target("avx512f,avx512vl,avx2"), gnu::always_inline]] inline __m512d byte8(__m256i v, int k) {
    const char z = char(0x80);
    const char a = char(k), b = char(4 + k), c = char(8 + k), d = char(12 + k);
    const __m256i pick = _mm256_setr_epi8(a, z, z, z, b, z, z, z, c, z, z, z, d, z, z, z,  //
                                          a, z, z, z, b, z, z, z, c, z, z, z, d, z, z, z);
    return _mm512_maskz_cvtepi32_pd(__mmask8(0xFF), _mm256_shuffle_epi8(v, pick));
}

// channel() in eight lanes: below 0 or not a number 0, from 255 up 255, else truncated. min
// takes 255 where the lane is not a number, and the mask then takes 0.
[[gnu::target("avx512f,avx512vl"), gnu::always_inline]] inline __m256i channel8(__m512d v) {
    const __mmask8 atLeast0 = _mm512_cmp_pd_mask(v, _mm512_setzero_pd(), _CMP_GE_OQ);
    const __m512d kept = _mm512_maskz_min_pd(atLeast0, v, _mm512_set1_pd(255.0));
    return _mm512_maskz_cvttpd_epi32(__mmask8(0xFF), kept);
}

// pack17 eight lanes at a time, each operation in its order (the mean by the divider), and the
// pixels premultiplied into `pm` where the draw rewrites the renderer's copy (premultiplyRow's
// lanes).
[[gnu::target("avx512f,avx512bw,avx512vl,avx2")]] void pack17Wide(Run& r, bool premultiplied) {
    const __m512d one = _mm512_set1_pd(1.0), three = _mm512_set1_pd(3.0);
    for (std::size_t m = 0; m < r.n; m += 8) {
        const std::size_t left = r.n - m;
        const __mmask8 k = left >= 8 ? __mmask8(0xFF) : __mmask8((1u << left) - 1);
        const __m512d R = _mm512_maskz_loadu_pd(k, r.R + m), G = _mm512_maskz_loadu_pd(k, r.G + m);
        const __m512d B = _mm512_maskz_loadu_pd(k, r.B + m);
        const __m256i a = _mm256_maskz_loadu_epi32(k, r.a + m), b = _mm256_maskz_loadu_epi32(k, r.b + m);
        const __m512d mean = _mm512_div_pd(_mm512_add_pd(_mm512_add_pd(R, G), B), three);
        const __m256i red = channel8(_mm512_mul_pd(
            _mm512_add_pd(_mm512_mul_pd(byte8(a, 2), _mm512_sub_pd(one, R)), _mm512_mul_pd(byte8(b, 2), R)), R));
        const __m256i green = channel8(_mm512_mul_pd(
            _mm512_add_pd(_mm512_mul_pd(byte8(a, 1), _mm512_sub_pd(one, G)), _mm512_mul_pd(byte8(b, 1), G)), G));
        const __m256i blue = channel8(_mm512_mul_pd(
            _mm512_add_pd(_mm512_mul_pd(byte8(a, 0), _mm512_sub_pd(one, B)), _mm512_mul_pd(byte8(b, 0), B)), B));
        const __m256i mixed = channel8(
            _mm512_add_pd(_mm512_mul_pd(_mm512_sub_pd(one, mean), byte8(a, 3)), _mm512_mul_pd(mean, byte8(b, 3))));
        const __m256i aAlpha = _mm256_srli_epi32(a, 24);
        const __m256i alpha =
            _mm256_mask_mov_epi32(mixed, _mm256_cmpeq_epi32_mask(aAlpha, _mm256_srli_epi32(b, 24)), aAlpha);
        const __m256i px =
            _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi32(alpha, 24), _mm256_slli_epi32(red, 16)),
                            _mm256_or_si256(_mm256_slli_epi32(green, 8), blue));
        _mm256_mask_storeu_epi32(r.a + m, k, px);
        if (premultiplied) _mm256_mask_storeu_epi32(r.pm + m, k, premultiply8(px));
    }
}
#endif

// The levels of the run's pixels from (`in`) or into the face's kept levels.
void keptLevels(const Draw& dr, Run& r, bool in) {
    const std::size_t W = std::size_t(dr.W);
    double* __restrict kept = dr.levels;
    for (std::size_t m = 0; m < r.n; ++m) {
        double* at = kept + 3 * (std::size_t(r.j[m]) * W + std::size_t(r.i[m]));
        if (in) {
            r.R[m] = at[0], r.G[m] = at[1], r.B[m] = at[2];
        } else {
            at[0] = r.R[m], at[1] = r.G[m], at[2] = r.B[m];
        }
    }
}

void store17(const Draw& dr, Run& r, bool premultiplied);

#ifdef ORVINT_WIDE_LANES
// The first pixels of the run stored sixteen at a time (their premultiplied forms with them
// where `premultiplied`, the alphas and-ed into `written`): a group of sixteen side by side in
// one row, as most are (a run gathers rows in column order), by two stores, any other one by
// one. Returns the first pixel left to the plain loop.
[[gnu::target("avx512f")]] std::size_t storeWide(const Draw& dr, Run& r, bool premultiplied) {
    const std::uint32_t stored = r.storedGroups;
    r.storedGroups = 0;
    if (dr.premultiplied && !premultiplied) return 0;
    const __m512i lanes = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m512i opaque = _mm512_set1_epi32(int(0xFF000000u));
    const std::size_t W = dr.outW, S = dr.premultipliedStride;
    std::size_t m = 0;
    for (; m + 16 <= r.n; m += 16) {
        if ((stored >> (m / 8)) & 1u) continue;  // colourGuarded16 stored it (both its groups of eight)
        const __m512i i = _mm512_loadu_si512(r.i + m), j = _mm512_loadu_si512(r.j + m);
        const __m512i a = _mm512_loadu_si512(r.a + m);
        const std::size_t i0 = std::size_t(r.i[m]), j0 = std::size_t(r.j[m]);
        const bool straight =
            (_mm512_cmpeq_epi32_mask(i, _mm512_add_epi32(lanes, _mm512_set1_epi32(r.i[m]))) &
             _mm512_cmpeq_epi32_mask(j, _mm512_set1_epi32(r.j[m]))) == 0xFFFF;
        if (straight) {
            _mm512_storeu_si512(dr.out + j0 * W + i0, a);
            if (dr.premultiplied) _mm512_storeu_si512(dr.premultiplied + j0 * S + i0, _mm512_loadu_si512(r.pm + m));
        } else {
            for (std::size_t k = m; k < m + 16; ++k) {
                dr.out[std::size_t(r.j[k]) * W + std::size_t(r.i[k])] = r.a[k];
                if (dr.premultiplied) dr.premultiplied[std::size_t(r.j[k]) * S + std::size_t(r.i[k])] = r.pm[k];
            }
        }
        // Only the alphas count: a translucent one leaves the and-ed alpha below 255.
        if (dr.premultiplied && _mm512_cmplt_epu32_mask(a, opaque)) r.written = 0;
    }
    return m;
}

// storeWide eight pixels a step, on 256-bit lanes.
[[gnu::target("avx2")]] std::size_t storeAvx2(const Draw& dr, Run& r, bool premultiplied) {
    const std::uint32_t stored = r.storedGroups;
    r.storedGroups = 0;
    if (dr.premultiplied && !premultiplied) return 0;
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i opaque = _mm256_set1_epi32(int(0xFF000000u));
    const std::size_t W = dr.outW, S = dr.premultipliedStride;
    std::size_t m = 0;
    for (; m + 8 <= r.n; m += 8) {
        if ((stored >> (m / 8)) & 1u) continue;
        const __m256i i = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r.i + m));
        const __m256i j = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r.j + m));
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r.a + m));
        const std::size_t i0 = std::size_t(r.i[m]), j0 = std::size_t(r.j[m]);
        const __m256i same = _mm256_and_si256(_mm256_cmpeq_epi32(i, _mm256_add_epi32(lanes, _mm256_set1_epi32(r.i[m]))),
                                              _mm256_cmpeq_epi32(j, _mm256_set1_epi32(r.j[m])));
        if (_mm256_movemask_ps(_mm256_castsi256_ps(same)) == 0xFF) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dr.out + j0 * W + i0), a);
            if (dr.premultiplied) {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(dr.premultiplied + j0 * S + i0),
                                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r.pm + m)));
            }
        } else {
            for (std::size_t k = m; k < m + 8; ++k) {
                dr.out[std::size_t(r.j[k]) * W + std::size_t(r.i[k])] = r.a[k];
                if (dr.premultiplied) dr.premultiplied[std::size_t(r.j[k]) * S + std::size_t(r.i[k])] = r.pm[k];
            }
        }
        // Only the alphas count: a translucent one leaves the and-ed alpha below 255.
        const __m256i full = _mm256_cmpeq_epi32(_mm256_and_si256(a, opaque), opaque);
        if (dr.premultiplied && _mm256_movemask_ps(_mm256_castsi256_ps(full)) != 0xFF) r.written = 0;
    }
    return m;
}
#endif

#ifdef ORVINT_WIDE_LANES
// The colour model in single precision, guarded: each pixel's levels beside a bound E on how far they may lie from the exact (real) value of the model's chain, so
// that a pixel whose bytes the bound cannot fix is lit again in doubles. The argument below is the
// base one, for a form on the levels themselves with rsqrt14's first guess; the loops the relight
// runs (colourGuarded8, colourGuarded16) change it as guarded8's comment says.
//
// Why the bytes are the doubles' where the guard holds. Take the exact real chain on the doubles'
// own inputs (the run's points, each light's figures, the levels the float lanes start from):
// both the doubles and the floats compute it with some error. Per light and pixel, with
// u = 2^-24 and N the length of the colour model's normal (in [2^-10, 2^10]):
// - dx, dy, dz: the doubles' differences rounded to float, 1.01u of themselves;
// - q = dx² + dy² + dz² within 5.1u, y = rsqrt14(q) after one Newton step (2^-14 squared, four
//   roundings) within 8u of 1 / dist in all;
// - the dot product within 5.1u N dist (Cauchy-Schwarz bounds its terms by N dist), so the cosine
//   dot·y is within 16u N of the exact cosine, A = (cosine + 1) P within P·16u N + 3.1u |A|;
// - F = min(1, fR y) min(1, 64 y) stands for both of the model's scalings (dist > fR: s fR / dist,
//   dist > 64: s 64 / dist, the same function, continuous where the branch flips): min(1, ·) keeps
//   a relative error, so F lies within 2·8u + 5u of itself;
// - so a = A F lies within Da = F·17u P N + 26u |a| of the exact value, and each channel's
//   c = a² M (M the spot factor times the channel's multiplier, at most Mmax) within
//   Mmax ((2|a| + Da) Da + 4u a²);
// - a level's step g(R, c) = min(1, R + (1 - R) c), R in [0, 1] and c >= 0 (multipliers and spot
//   factors of 0 or more), has partial derivatives 1 - c (or 0 where it is 1) and 1 - R, both in
//   [0, 1]: its error is at most the level's error plus c's, plus 2.01u for the float rounding
//   (the cap holds it where the sum passes 1). The floor at 0 is never reached.
// So E grows by Mmax ((2|a| + Da) Da + 4u a²) + 4u a light, and bounds every channel's level
// (underflow at the tiny end adds at most 2^-128, below the 4u). The doubles' own error is the same
// sum with 2^-53 in place of u: below 2^-28 of E. A byte is channel(v) for v = (a (1 - L) + b L) L
// (L a level, a and b source bytes: |dv/dL| <= 510) or for the alpha's mean (|dv/dmean| <= 255); the
// float v is within 1276u of v at the float levels (1913u for the alpha), and the doubles' v within
// 510.01 E of it; t ± (511 E + 2048u) in float still brackets the doubles' v. channel() only grows,
// so where it gives the same byte at both ends that is the doubles' byte. Two equal source alphas
// give that alpha whatever the levels: no bound is needed. Any other pixel (or one whose starting
// levels lie outside [0, 1], with a distance out of [2^-20, 2^20], a bound not finite or above 1/4)
// is lit again in doubles.
namespace guarded {

constexpr float U = 0x1p-24f;

// Whether the float lanes take lights [f0, lightCount) of the draw (each within the ranges the
// bound assumes), their figures into `out`; `cosineError` is the packing's bound on the cosine's
// error, in units of U times the normal's length (guarded8::COSINE_ERROR for both loops).
bool lightsOf(const Draw& dr, std::size_t f0, LightF* out, double cosineError) {
    if (f0 >= dr.lightCount || dr.lightCount - f0 > Run::FLOAT_LIGHTS) return false;
    const double N = std::sqrt(dr.lnx * dr.lnx + dr.lny * dr.lny + dr.lnz * dr.lnz);
    if (!(N >= 0x1p-10 && N <= 0x1p10)) return false;
    auto scale = [](double v, double top) { return v == 0 || (v >= 0x1p-20 && v <= top); };  // NaN, < 0: false
    auto factor = [](double v) { return v >= 0 && v <= 0x1p20; };
    for (std::size_t li = f0; li < dr.lightCount; ++li) {
        const LightRec& l = dr.lights[li];
        const double P = l.power * 0.5;
        if (!scale(P, 0x1p20) || !scale(l.fRadius, 0x1p60)) return false;
        double K = 1;
        if (l.spot > 0) {
            if (!factor(l.spot) || !factor(l.oneMinusSpot) || !factor(l.spotC)) return false;
            K = l.oneMinusSpot + l.spot * l.spotC;
        }
        const double Mr = K * l.rm, Mg = K * l.gm, Mb = K * l.bm;
        if (!factor(l.rm) || !factor(l.gm) || !factor(l.bm) || !factor(Mr) || !factor(Mg) || !factor(Mb)) return false;
        LightF& c = out[li - f0];
        c.lx = l.x, c.ly = l.y, c.lz = l.z;
        c.nx = float(dr.lnx), c.ny = float(dr.lny), c.nz = float(dr.lnz);
        c.P = float(P), c.fR = float(l.fRadius);
        c.Mr = float(Mr), c.Mg = float(Mg), c.Mb = float(Mb);
        c.Mmax = std::max({c.Mr, c.Mg, c.Mb});
        c.PFe = float(P * N * (cosineError * 0x1p-24));
        c.nPx = c.P * c.nx, c.nPy = c.P * c.ny, c.nPz = c.P * c.nz;
        // |a'| <= P' (N + 1) (1 + 31u) and a'² M' within 65u more: far below the margin.
        const double most = double(c.P) * (N + 1);
        c.uncapped = most * most * double(c.Mmax) <= 1 - 0x1p-10;
        c.aMost = float(most * (1 + 0x1p-16));
    }
    return true;
}


}  // namespace guarded

// The pixels `at[0 .. n)` of the run lit again in doubles, on the doubles' own road (lightColour,
// pack17Wide or pack17Avx2) over a run of their own, from the levels the float lanes started from and by the
// lights that reached each.
// `fromAmbient`: they started from the draw's ambient, which the run's levels do not hold.
void relightInDoubles(const Draw& dr, Run& r, std::size_t f0, const std::uint16_t* at, std::size_t n,
                      bool fromAmbient = false) {
    Run& t = scratchRuns().back;
    t.n = n;
    t.lanes = r.lanes;
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t m = at[k];
        t.px[k] = r.px[m], t.py[k] = r.py[m], t.pz[k] = r.pz[m];
        if (fromAmbient) {
            t.R[k] = t.G[k] = t.B[k] = dr.ambient;
        } else {
            t.R[k] = r.R[m], t.G[k] = r.G[m], t.B[k] = r.B[m];
        }
        t.a[k] = r.a[m], t.b[k] = r.b[m];
    }
    for (std::size_t li = f0; li < dr.lightCount; ++li) {
        const std::uint16_t* reached = r.reachedBy[li - f0];
        for (std::size_t k = 0; k < n; ++k) t.state[k] = std::uint8_t((reached[at[k] / 16] >> (at[k] % 16)) & 1u);
        lightColour(dr, dr.lights[li], t);
    }
    if (wideLanes(r)) {
        pack17Wide(t, dr.premultiplied != nullptr);
    } else {
        pack17Avx2(t, dr.premultiplied != nullptr);
    }
    for (std::size_t k = 0; k < n; ++k) {
        r.a[at[k]] = t.a[k];
        if (dr.premultiplied) r.pm[at[k]] = t.pm[k];
    }
    t.n = 0;
}

#endif

#ifdef ORVINT_WIDE_LANES
// The guarded colour model eight lanes an operation, for a processor with AVX2 and FMA but no
// 512-bit lanes: the base argument (above), with the reciprocal square root of AVX2, the power
// taken into the normal, and each level held as its complement S = 1 - L.
//
// Without rsqrt14 the first guess is rsqrt's, whose relative error the manuals bound by
// 1.5·2^-12; the argument takes e <= 2^-11 all the same. One Newton step leaves 1.5 e^2 + e^3 / 2
// (6u), its four roundings 4u, and the square root halves q's 5.1u: y lies within 12.6u of
// 1 / dist. The dot product is made with the normal's floats times P' (each product rounded
// once), so it is P' times a dot product within (1.01 + 1 + 1 + 3.01)u N dist of the exact one;
// A = dot·y + P' rounds once: A = P' (cosine' + 1) with the cosine within (6.1 + 12.6)u N, so A
// lies within P·18.7u N + 2.01u |A| (P' the power's float). F's factors: fR y within 14.6u (fR's
// rounding, the product's), 64 y within 12.6u (an exact scaling), their product 28.2u of F. So
// a = A F lies within F·18.7u P N + 31.2u |a|, and F·20u P N + 34u |a| bounds it with the
// second-order terms and the bound's own roundings.
//
// A level's step on the complement, S' = S - S c in one rounding, is the exact 1 - (L + (1 - L) c)
// within u S': its error is at most S's plus c's plus u, inside the base argument's 4u a light, so E
// grows by Mmax ((2|a| + Da) Da + 4u a²) + 4u a light as there (made from three figures a light:
// colour_bound). The cap at 1 is S' = min(S, S - S c):
// where S - S c falls below 0 it is kept, and no later step moves it (S < 0: S - S c lies above S
// for every c >= 0); the level the lanes hold is 1 - max(S, 0), and its error stays within E
// (the exact complement, capped at 0 there, only falls while the float one stays at 0). A light
// that cannot reach the cap (P'² (N + 1)² Mmax below 1 - 2^-10: every a'² M' below 1) takes no min.
//
// Held at 1: S <= -2E only where some light's float S - S c (S in [0, 1]) lay at most -2E, so its
// float c passed 1 + 1.99E and the exact c 1 + 4u (c's error lies within E's growth); the
// doubles' c then passes 1 too, their sum L + (1 - L) c is at least 1 whatever their L in [0, 1],
// and their level is 1 from that light on (1 + 0 c is 1): the byte is b itself, whatever the
// bound says.
//
// The bytes: L = 1 - max(S, 0) rounds once more (u, in the bound's floor: 511 E + 2559u), and
// v = (a + (b - a) L) L in two roundings lies within 510u of v at the float level, inside
// the base argument's 1276u; the alpha is as there. Fused forms round once where the argument
// counts two, so each bound holds with them. A lane past the run's end reads what the run holds
// there; its results are never kept.
namespace guarded8 {

using guarded::LightF;
constexpr float U = 0x1p-24f;
constexpr double COSINE_ERROR = 20;

#define ORVINT_LANES8 [[gnu::target("avx2,fma"), gnu::always_inline]] inline

// The lanes whose bit is set in `bits`, as a mask of all-ones lanes.
ORVINT_LANES8 __m256 maskOf(unsigned bits) {
    const __m256i bit = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);
    return _mm256_castsi256_ps(_mm256_cmpeq_epi32(_mm256_and_si256(_mm256_set1_epi32(int(bits)), bit), bit));
}

// The float differences l - p of eight lanes from p, made in doubles.
ORVINT_LANES8 __m256 differences(__m256d l, const double* p) {
    const __m128 lo = _mm256_cvtpd_ps(_mm256_sub_pd(l, _mm256_loadu_pd(p)));
    const __m128 hi = _mm256_cvtpd_ps(_mm256_sub_pd(l, _mm256_loadu_pd(p + 4)));
    return _mm256_insertf128_ps(_mm256_castps128_ps256(lo), hi, 1);
}

// A level's step on its complement: S - S c, or where `Capped` min(S, S - S c); min keeps a NaN.
template <bool Capped>
ORVINT_LANES8 __m256 stepF(__m256 S, __m256 c) {
    const __m256 next = _mm256_fnmadd_ps(S, c, S);
    if constexpr (Capped) {
        return _mm256_min_ps(S, next);
    } else {
        return next;
    }
}

// The complements 1 - v of eight doubles from `from` as floats (made in doubles, then rounded:
// within u + 2^-53); the bits of `inside` cleared where a v lies outside [0, 1].
ORVINT_LANES8 __m256 complementsOf(const double* from, unsigned& inside) {
    const __m256d zero = _mm256_setzero_pd(), one = _mm256_set1_pd(1.0);
    const __m256d lo = _mm256_loadu_pd(from), hi = _mm256_loadu_pd(from + 4);
    const unsigned inLo = unsigned(_mm256_movemask_pd(
        _mm256_and_pd(_mm256_cmp_pd(lo, zero, _CMP_GE_OQ), _mm256_cmp_pd(lo, one, _CMP_LE_OQ))));
    const unsigned inHi = unsigned(_mm256_movemask_pd(
        _mm256_and_pd(_mm256_cmp_pd(hi, zero, _CMP_GE_OQ), _mm256_cmp_pd(hi, one, _CMP_LE_OQ))));
    inside &= inLo | inHi << 4;
    return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm256_cvtpd_ps(_mm256_sub_pd(one, lo))),
                                _mm256_cvtpd_ps(_mm256_sub_pd(one, hi)), 1);
}

// A light's figures of LightF set across the eight lanes, once a run: read as the operands of the
// steps, where set at each step they took a quarter of its instructions (the sixteen registers
// cannot hold them beside the levels).
struct LightLanes {
    __m256d lx, ly, lz;
    __m256 nPx, nPy, nPz, P, fR, Mr, Mg, Mb;
    // The bound's growth as α F|a| + β a² + γ (colour_bound).
    __m256 alpha, beta, gamma;
};

ORVINT_LANES8 void setLanes(const LightF& c, LightLanes& out) {
    out.lx = _mm256_set1_pd(c.lx), out.ly = _mm256_set1_pd(c.ly), out.lz = _mm256_set1_pd(c.lz);
    out.nPx = _mm256_set1_ps(c.nPx), out.nPy = _mm256_set1_ps(c.nPy), out.nPz = _mm256_set1_ps(c.nPz);
    out.P = _mm256_set1_ps(c.P), out.fR = _mm256_set1_ps(c.fR);
    out.Mr = _mm256_set1_ps(c.Mr), out.Mg = _mm256_set1_ps(c.Mg), out.Mb = _mm256_set1_ps(c.Mb);
    const colour_bound::Figures f = colour_bound::figures(c.Mmax, c.PFe, c.aMost);
    out.alpha = _mm256_set1_ps(f.alpha), out.beta = _mm256_set1_ps(f.beta), out.gamma = _mm256_set1_ps(f.gamma);
}

// The constants of a light's step, read as its operands as the light's own figures are.
struct Eight {
    alignas(32) float v[8];
};
constexpr Eight eight(float x) { return {{x, x, x, x, x, x, x, x}}; }

struct StepConstants {
    Eight nearest, farthest, half, threeHalves, sixtyFour, sign, infinite;
};

constexpr StepConstants STEP = {eight(0x1p-40f), eight(0x1p40f), eight(0.5f),  eight(1.5f),
                                eight(64.0f),    eight(-0.0f),   eight(__builtin_inff())};

ORVINT_LANES8 __m256 lanes(const Eight& e) { return _mm256_load_ps(e.v); }

// The lanes of b where `mask` (all ones or all zeros a lane) is set, of a elsewhere: the float
// select's result, made in the integer lanes.
ORVINT_LANES8 __m256 select(__m256 a, __m256 b, __m256 mask) {
    return _mm256_castsi256_ps(
        _mm256_blendv_epi8(_mm256_castps_si256(a), _mm256_castps_si256(b), _mm256_castps_si256(mask)));
}

// min(1, v) for v +0 or more and not a number, on its bits.
ORVINT_LANES8 __m256 atMost1(__m256 v) {
    return _mm256_castsi256_ps(_mm256_min_epi32(_mm256_castps_si256(v), _mm256_set1_epi32(0x3F800000)));
}

// One light over eight lanes' float complements and bounds, where `live` says it reaches (`All`:
// every lane, and `live` is not read); `Capped`: the light may take a level to its cap.
template <bool All, bool Capped>
ORVINT_LANES8 void lightLanes(const LightLanes& c, const StepConstants& k, const double* px, const double* py,
                              const double* pz, __m256 live, __m256& R, __m256& G, __m256& B, __m256& E) {
    const __m256 dx = differences(c.lx, px);
    const __m256 dy = differences(c.ly, py);
    const __m256 dz = differences(c.lz, pz);
    const __m256 q = _mm256_fmadd_ps(dx, dx, _mm256_fmadd_ps(dy, dy, _mm256_mul_ps(dz, dz)));
    // The loop is bound by the floating-point pipes that multiply; compares, the clamps at 1 and
    // the selects are made on the bits in the integer lanes, with the same results. q lies within
    // [2^-40, 2^40] where its bits do as integers: a float's bits from +0 up order as integers,
    // and a negative one (-0 among them) or a NaN of either sign falls outside as in the float
    // compares.
    const __m256i qBits = _mm256_castps_si256(q);
    const __m256i outside = _mm256_or_si256(_mm256_cmpgt_epi32(_mm256_castps_si256(lanes(k.nearest)), qBits),
                                            _mm256_cmpgt_epi32(qBits, _mm256_castps_si256(lanes(k.farthest))));
    const __m256 y0 = _mm256_rsqrt_ps(q);
    const __m256 y =
        _mm256_mul_ps(y0, _mm256_fnmadd_ps(lanes(k.half), _mm256_mul_ps(_mm256_mul_ps(q, y0), y0), lanes(k.threeHalves)));
    const __m256 dot = _mm256_fmadd_ps(dx, c.nPx, _mm256_fmadd_ps(dy, c.nPy, _mm256_mul_ps(dz, c.nPz)));
    const __m256 A = _mm256_fmadd_ps(dot, y, c.P);
    // Where q is in range, y is positive and finite, so fR y and 64 y are +0 or more and not a
    // number: min(1, ·) of their bits is the float min. Elsewhere the bound is infinite and no
    // byte of the lane is taken.
    const __m256 F = _mm256_mul_ps(atMost1(_mm256_mul_ps(c.fR, y)), atMost1(_mm256_mul_ps(lanes(k.sixtyFour), y)));
    const __m256 a = _mm256_mul_ps(A, F);
    const __m256 a2 = _mm256_mul_ps(a, a);
    // The bound (see above): its growth as colour_bound::lane makes it.
    const __m256 Fa = _mm256_mul_ps(F, _mm256_andnot_ps(lanes(k.sign), a));
    const __m256 e = _mm256_add_ps(E, _mm256_fmadd_ps(Fa, c.alpha, _mm256_fmadd_ps(a2, c.beta, c.gamma)));
    const __m256 bounded = select(e, lanes(k.infinite), _mm256_castsi256_ps(outside));
    const __m256 r2 = stepF<Capped>(R, _mm256_mul_ps(a2, c.Mr));
    const __m256 g2 = stepF<Capped>(G, _mm256_mul_ps(a2, c.Mg));
    const __m256 b2 = stepF<Capped>(B, _mm256_mul_ps(a2, c.Mb));
    if constexpr (All) {
        E = bounded, R = r2, G = g2, B = b2;
    } else {
        E = select(E, bounded, live);
        R = select(R, r2, live);
        G = select(G, g2, live);
        B = select(B, b2, live);
    }
}

// Byte `Shift / 8` of eight pixels as floats (each byte moved to the foot of its lane in one
// shuffle, the top one by the shift alone).
template <int Shift>
ORVINT_LANES8 __m256 byteF(__m256i v) {
    if constexpr (Shift == 24) {
        return _mm256_cvtepi32_ps(_mm256_srli_epi32(v, 24));
    } else if constexpr (Shift == 0) {
        return _mm256_cvtepi32_ps(_mm256_and_si256(v, _mm256_set1_epi32(255)));
    } else {
        constexpr char b = Shift / 8, z = -128;
        const __m256i foot = _mm256_setr_epi8(b, z, z, z, char(b + 4), z, z, z, char(b + 8), z, z, z, char(b + 12), z, z,
                                              z, b, z, z, z, char(b + 4), z, z, z, char(b + 8), z, z, z, char(b + 12), z, z, z);
        return _mm256_cvtepi32_ps(_mm256_shuffle_epi8(v, foot));
    }
}

// A colour byte's value (a + (b - a) L) L of eight pixels at their float levels L.
template <int Shift>
ORVINT_LANES8 __m256 colourF(__m256i a, __m256i b, __m256 L) {
    const __m256 from = byteF<Shift>(a);
    return _mm256_mul_ps(_mm256_fmadd_ps(_mm256_sub_ps(byteF<Shift>(b), from), L, from), L);
}

// The level 1 - max(S, 0) of eight complements S.
ORVINT_LANES8 __m256 levelOf(__m256 S) {
    return _mm256_sub_ps(_mm256_set1_ps(1.0f), _mm256_max_ps(S, _mm256_setzero_ps()));
}

// One byte from v = its float value and B its bound: the byte at v + B, with the lanes of `sure`
// cleared where v - B gives another. Only a sure lane's byte is kept, and there truncation is
// channel(): its bound is below 1/4 and finite, so every light's a was finite and in range, its
// levels lie in [0, 1], and v (a sum of non-negative products of bytes by levels, at most 255 and
// a rounding) is finite and v ± B lies within (-1, 256), where truncation and channel() agree.
ORVINT_LANES8 __m256i sureByte(__m256 v, __m256 B, __m256& sure) {
    const __m256i hi = _mm256_cvttps_epi32(_mm256_add_ps(v, B));
    const __m256i lo = _mm256_cvttps_epi32(_mm256_sub_ps(v, B));
    sure = _mm256_and_ps(sure, _mm256_castsi256_ps(_mm256_cmpeq_epi32(hi, lo)));
    return hi;
}

// sureByte of a colour channel whose level may be held at 1 (`held`: the lanes where it is): there
// v is b exactly (L = 1) and the byte at v + B (B below 1/4) is b, sure.
ORVINT_LANES8 __m256i sureColour(__m256 v, __m256 B, __m256 held, __m256& sure) {
    const __m256i hi = _mm256_cvttps_epi32(_mm256_add_ps(v, B));
    const __m256i lo = _mm256_cvttps_epi32(_mm256_sub_ps(v, B));
    sure = _mm256_and_ps(sure, _mm256_or_ps(held, _mm256_castsi256_ps(_mm256_cmpeq_epi32(hi, lo))));
    return hi;
}

// v over the lanes of `sure` at `at`, the others as they were.
ORVINT_LANES8 void storeSure(std::uint32_t* at, __m256i v, __m256 sure) {
    const __m256 old = _mm256_loadu_ps(reinterpret_cast<const float*>(at));
    _mm256_storeu_ps(reinterpret_cast<float*>(at), select(old, _mm256_castsi256_ps(v), sure));
}

// A group's colour bytes from its float complements R, G, B and bound E (`k`: the lanes within
// the run), with the lanes whose every colour byte is sure, and the levels for the alpha.
struct GroupColours {
    __m256i red, green, blue;
    __m256 R, G, B, bound, sure;
};

ORVINT_LANES8 GroupColours coloursOf(__m256 R, __m256 G, __m256 B, __m256 E, __m256i a, __m256i b, unsigned k) {
    const __m256 slope = _mm256_set1_ps(511.0f), floorB = _mm256_set1_ps((2048 + 511) * U);
    // The levels from their complements; a channel held at 1 where S <= -2E.
    const __m256 held = _mm256_mul_ps(E, _mm256_set1_ps(-2.0f));
    const __m256 heldR = _mm256_cmp_ps(R, held, _CMP_LE_OQ), heldG = _mm256_cmp_ps(G, held, _CMP_LE_OQ);
    const __m256 heldB = _mm256_cmp_ps(B, held, _CMP_LE_OQ);
    GroupColours c;
    c.R = levelOf(R), c.G = levelOf(G), c.B = levelOf(B);
    c.bound = _mm256_fmadd_ps(E, slope, floorB);
    c.sure = _mm256_and_ps(maskOf(k), _mm256_cmp_ps(c.bound, _mm256_set1_ps(0.25f), _CMP_LT_OQ));
    c.red = sureColour(colourF<16>(a, b, c.R), c.bound, heldR, c.sure);
    c.green = sureColour(colourF<8>(a, b, c.G), c.bound, heldG, c.sure);
    c.blue = sureColour(colourF<0>(a, b, c.B), c.bound, heldB, c.sure);
    return c;
}

// The group's pixels from its colour bytes and its sources' alphas; the lanes of `sure` cleared
// where an unequal pair's mixed alpha is not sure. Equal alphas are the alpha itself; only
// unequal ones need the bound (and in most groups every alpha is equal: the walls are opaque).
ORVINT_LANES8 __m256i pixelsOf(const GroupColours& c, __m256i a, __m256i b, __m256& sure) {
    __m256i alpha = _mm256_srli_epi32(a, 24);
    const __m256 equal = _mm256_castsi256_ps(_mm256_cmpeq_epi32(alpha, _mm256_srli_epi32(b, 24)));
    if (_mm256_movemask_ps(equal) != 0xFF) {
        const __m256 one = _mm256_set1_ps(1.0f);
        __m256 sureAlpha = sure;
        const __m256 mean = _mm256_mul_ps(_mm256_add_ps(_mm256_add_ps(c.R, c.G), c.B), _mm256_set1_ps(1.0f / 3.0f));
        const __m256i mixed = sureByte(
            _mm256_fmadd_ps(mean, byteF<24>(b), _mm256_mul_ps(_mm256_sub_ps(one, mean), byteF<24>(a))), c.bound,
            sureAlpha);
        sure = _mm256_and_ps(sure, _mm256_or_ps(sureAlpha, equal));
        alpha = _mm256_castps_si256(_mm256_blendv_ps(_mm256_castsi256_ps(mixed), _mm256_castsi256_ps(alpha), equal));
    }
    return _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi32(alpha, 24), _mm256_slli_epi32(c.red, 16)),
                           _mm256_or_si256(_mm256_slli_epi32(c.green, 8), c.blue));
}

#undef ORVINT_LANES8

}  // namespace guarded8

// Which pixels of each group of sixteen light `slot` reaches, from the run's reach bytes.
void reachMasks16(Run& r, std::size_t slot) {
    const __m128i zero = _mm_setzero_si128();
    for (std::size_t m = 0; m < r.n; m += 16) {
        const std::size_t left = r.n - m;
        const unsigned k = left >= 16 ? 0xFFFFu : (1u << left) - 1;
        const __m128i state = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r.state + m));
        r.reachedBy[slot][m / 16] = std::uint16_t(~unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(state, zero))) & k);
    }
}

// The guarded colour model eight lanes an operation: the run's pixels from float levels, group by
// group in registers through every light, where their bytes are sure; the rest lit again in doubles.
// `fromAmbient`: every pixel starts from the draw's ambient (no light lit in doubles before; the
// run's levels are not set).
[[gnu::target("avx2,fma")]] void colourGuarded8(const Draw& dr, Run& r, std::size_t f0, const guarded::LightF* lf,
                                               bool fromAmbient) {
    using namespace guarded8;
    const __m256 infinite = _mm256_set1_ps(__builtin_inff()), least = _mm256_set1_ps(2 * U);
    const __m256 ambient = _mm256_set1_ps(float(1 - dr.ambient));
    const __m256 ambientBound = dr.ambient >= 0 && dr.ambient <= 1 ? least : infinite;
    const std::size_t lights = dr.lightCount - f0;
    std::uint16_t back[Run::SIZE];
    std::size_t relit = 0;
    LightLanes figures[Run::FLOAT_LIGHTS];
    for (std::size_t s = 0; s < lights; ++s) setLanes(lf[s], figures[s]);
    // Read through a pointer the compiler cannot follow: seen as constants, they would be set
    // again at every step as the figures were.
    const StepConstants* steps = &STEP;
    asm("" : "+r"(steps));
    static_assert(Run::SIZE % 8 == 0 && Run::SIZE / 8 <= 32);
    for (std::size_t m = 0; m < r.n; m += 8) {
        const std::size_t left = r.n - m;
        const unsigned k = left >= 8 ? 0xFFu : (1u << left) - 1;
        __m256 R = ambient, G = ambient, Bl = ambient, E = ambientBound;
        if (!fromAmbient) {
            unsigned inside = k;
            R = complementsOf(r.R + m, inside), G = complementsOf(r.G + m, inside), Bl = complementsOf(r.B + m, inside);
            // A level outside [0, 1] leaves the argument: its bound starts infinite.
            E = _mm256_blendv_ps(infinite, least, maskOf(inside | (~k & 0xFFu)));
        }
        for (std::size_t s = 0; s < lights; ++s) {
            const unsigned live = (unsigned(r.reachedBy[s][m / 16]) >> (m % 16)) & 0xFFu;
            if (live == 0xFFu) {
                if (lf[s].uncapped) {
                    lightLanes<true, false>(figures[s], *steps, r.px + m, r.py + m, r.pz + m, infinite, R, G, Bl, E);
                } else {
                    lightLanes<true, true>(figures[s], *steps, r.px + m, r.py + m, r.pz + m, infinite, R, G, Bl, E);
                }
            } else if (live) {
                if (lf[s].uncapped) {
                    lightLanes<false, false>(figures[s], *steps, r.px + m, r.py + m, r.pz + m, maskOf(live), R, G, Bl, E);
                } else {
                    lightLanes<false, true>(figures[s], *steps, r.px + m, r.py + m, r.pz + m, maskOf(live), R, G, Bl, E);
                }
            }
        }
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r.a + m));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r.b + m));
        const GroupColours c = coloursOf(R, G, Bl, E, a, b, k);
        __m256 sure = c.sure;
        // Eight sure pixels of one row whose sources are all opaque (most groups of the hall's
        // walls) go to the lit image and its copy at once: their alpha is 255 (equal alphas), and
        // the copy's rule keeps an opaque pixel as it is (premultiply). A run holds a
        // row's pixels in column order, each once, so eight of one row spanning seven columns
        // lie side by side.
        if (k == 0xFFu && _mm256_movemask_ps(sure) == 0xFF &&
            _mm256_testc_si256(_mm256_and_si256(a, b), _mm256_set1_epi32(int(0xFF000000u))) &&
            r.j[m + 7] == r.j[m] && r.i[m + 7] - r.i[m] == 7) {
            const __m256i px = _mm256_or_si256(
                _mm256_or_si256(_mm256_set1_epi32(int(0xFF000000u)), _mm256_slli_epi32(c.red, 16)),
                _mm256_or_si256(_mm256_slli_epi32(c.green, 8), c.blue));
            const std::size_t i0 = std::size_t(r.i[m]), j0 = std::size_t(r.j[m]);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dr.out + j0 * dr.outW + i0), px);
            if (dr.premultiplied) {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(dr.premultiplied + j0 * dr.premultipliedStride + i0), px);
            }
            r.storedGroups |= 1u << (m / 8);
            continue;
        }
        const __m256i px = pixelsOf(c, a, b, sure);
        // The sure lanes stored over the run's pixels; the others keep theirs for the doubles.
        storeSure(r.a + m, px, sure);
        if (dr.premultiplied) storeSure(r.pm + m, premultiplyAvx2(px), sure);
        for (unsigned rest = k & ~unsigned(_mm256_movemask_ps(sure)); rest != 0; rest &= rest - 1) {
            back[relit++] = std::uint16_t(m + std::size_t(std::countr_zero(rest)));
        }
    }
    if (relit != 0) relightInDoubles(dr, r, f0, back, relit, fromAmbient);
    r.floatLanes += std::int64_t(r.n);
    r.relitLanes += std::int64_t(relit);
}

// colourGuarded8 sixteen lanes an operation, for a processor with 512-bit lanes: the same steps
// on the complements, the same bound's growth and held levels, so guarded8's argument holds lane
// by lane. Its first guess is rsqrt14's (relative error within 2^-14), inside the 2^-11 that
// argument takes; its selects are masks.
namespace guarded16 {

using guarded::LightF;
using guarded8::U;

#define ORVINT_LANES16 [[gnu::target("avx512f,avx512bw,avx512vl,avx512dq,fma"), gnu::always_inline]] inline

constexpr __mmask16 ALL = 0xFFFF;

// The float differences l - p of sixteen lanes from p, made in doubles.
ORVINT_LANES16 __m512 differences(__m512d l, const double* p) {
    const __m256 lo = _mm512_maskz_cvtpd_ps(__mmask8(0xFF), _mm512_sub_pd(l, _mm512_loadu_pd(p)));
    const __m256 hi = _mm512_maskz_cvtpd_ps(__mmask8(0xFF), _mm512_sub_pd(l, _mm512_loadu_pd(p + 8)));
    return _mm512_maskz_insertf32x8(ALL, _mm512_castps256_ps512(lo), hi, 1);
}

template <bool Capped>
ORVINT_LANES16 __m512 stepF(__m512 S, __m512 c) {
    const __m512 next = _mm512_fnmadd_ps(S, c, S);
    if constexpr (Capped) {
        return _mm512_maskz_min_ps(ALL, S, next);  // min keeps a NaN (its second operand)
    } else {
        return next;
    }
}

// The complements 1 - v of sixteen doubles from `from` as floats; the bits of `inside` cleared
// where a v lies outside [0, 1].
ORVINT_LANES16 __m512 complementsOf(const double* from, __mmask16& inside) {
    const __m512d zero = _mm512_setzero_pd(), one = _mm512_set1_pd(1.0);
    const __m512d lo = _mm512_loadu_pd(from), hi = _mm512_loadu_pd(from + 8);
    const unsigned inLo = _mm512_cmp_pd_mask(lo, zero, _CMP_GE_OQ) & _mm512_cmp_pd_mask(lo, one, _CMP_LE_OQ);
    const unsigned inHi = _mm512_cmp_pd_mask(hi, zero, _CMP_GE_OQ) & _mm512_cmp_pd_mask(hi, one, _CMP_LE_OQ);
    inside = __mmask16(inside & (inLo | inHi << 8));
    return _mm512_maskz_insertf32x8(ALL, _mm512_castps256_ps512(_mm512_maskz_cvtpd_ps(__mmask8(0xFF), _mm512_sub_pd(one, lo))),
                              _mm512_maskz_cvtpd_ps(__mmask8(0xFF), _mm512_sub_pd(one, hi)), 1);
}

// A light's figures, each read as a broadcast operand of the steps.
struct LightLanes {
    double lx, ly, lz;
    float nPx, nPy, nPz, P, fR, Mr, Mg, Mb;
    float alpha, beta, gamma;  // the bound's growth (colour_bound)
};

inline void setLanes(const LightF& c, LightLanes& out) {
    out.lx = c.lx, out.ly = c.ly, out.lz = c.lz;
    out.nPx = c.nPx, out.nPy = c.nPy, out.nPz = c.nPz, out.P = c.P, out.fR = c.fR;
    out.Mr = c.Mr, out.Mg = c.Mg, out.Mb = c.Mb;
    const colour_bound::Figures f = colour_bound::figures(c.Mmax, c.PFe, c.aMost);
    out.alpha = f.alpha, out.beta = f.beta, out.gamma = f.gamma;
}

// min(1, v) for v +0 or more and not a number, on its bits.
ORVINT_LANES16 __m512 atMost1(__m512 v) {
    return _mm512_castsi512_ps(_mm512_maskz_min_epi32(ALL, _mm512_castps_si512(v), _mm512_set1_epi32(0x3F800000)));
}

// One light over sixteen lanes' float complements and bounds, where `live` says it reaches
// (`All`: every lane); `Capped`: the light may take a level to its cap. guarded8::lightLanes's
// operations.
template <bool All, bool Capped>
ORVINT_LANES16 void lightLanes(const LightLanes& c, const double* px, const double* py, const double* pz,
                               __mmask16 live, __m512& R, __m512& G, __m512& B, __m512& E) {
    const __m512 dx = differences(_mm512_set1_pd(c.lx), px);
    const __m512 dy = differences(_mm512_set1_pd(c.ly), py);
    const __m512 dz = differences(_mm512_set1_pd(c.lz), pz);
    const __m512 q = _mm512_fmadd_ps(dx, dx, _mm512_fmadd_ps(dy, dy, _mm512_mul_ps(dz, dz)));
    // q within [2^-40, 2^40] on its bits, as guarded8 tests it.
    const __m512i qBits = _mm512_castps_si512(q);
    const __mmask16 outside =
        __mmask16(_mm512_cmpgt_epi32_mask(_mm512_castps_si512(_mm512_set1_ps(0x1p-40f)), qBits) |
                  _mm512_cmpgt_epi32_mask(qBits, _mm512_castps_si512(_mm512_set1_ps(0x1p40f))));
    const __m512 y0 = _mm512_maskz_rsqrt14_ps(ALL, q);
    const __m512 y = _mm512_mul_ps(
        y0, _mm512_fnmadd_ps(_mm512_set1_ps(0.5f), _mm512_mul_ps(_mm512_mul_ps(q, y0), y0), _mm512_set1_ps(1.5f)));
    const __m512 dot = _mm512_fmadd_ps(dx, _mm512_set1_ps(c.nPx),
                                       _mm512_fmadd_ps(dy, _mm512_set1_ps(c.nPy), _mm512_mul_ps(dz, _mm512_set1_ps(c.nPz))));
    const __m512 A = _mm512_fmadd_ps(dot, y, _mm512_set1_ps(c.P));
    const __m512 F =
        _mm512_mul_ps(atMost1(_mm512_mul_ps(_mm512_set1_ps(c.fR), y)), atMost1(_mm512_mul_ps(_mm512_set1_ps(64.0f), y)));
    const __m512 a = _mm512_mul_ps(A, F);
    const __m512 a2 = _mm512_mul_ps(a, a);
    const __m512 absA = _mm512_castsi512_ps(_mm512_and_si512(_mm512_castps_si512(a), _mm512_set1_epi32(0x7FFFFFFF)));
    const __m512 Fa = _mm512_mul_ps(F, absA);
    const __m512 e = _mm512_add_ps(
        E, _mm512_fmadd_ps(Fa, _mm512_set1_ps(c.alpha), _mm512_fmadd_ps(a2, _mm512_set1_ps(c.beta), _mm512_set1_ps(c.gamma))));
    const __m512 bounded = _mm512_mask_mov_ps(e, outside, _mm512_set1_ps(__builtin_inff()));
    const __m512 r2 = stepF<Capped>(R, _mm512_mul_ps(a2, _mm512_set1_ps(c.Mr)));
    const __m512 g2 = stepF<Capped>(G, _mm512_mul_ps(a2, _mm512_set1_ps(c.Mg)));
    const __m512 b2 = stepF<Capped>(B, _mm512_mul_ps(a2, _mm512_set1_ps(c.Mb)));
    if constexpr (All) {
        E = bounded, R = r2, G = g2, B = b2;
    } else {
        E = _mm512_mask_mov_ps(E, live, bounded);
        R = _mm512_mask_mov_ps(R, live, r2);
        G = _mm512_mask_mov_ps(G, live, g2);
        B = _mm512_mask_mov_ps(B, live, b2);
    }
}

// Byte `Shift / 8` of sixteen pixels as floats.
template <int Shift>
ORVINT_LANES16 __m512 byteF(__m512i v) {
    if constexpr (Shift == 24) {
        return _mm512_maskz_cvtepi32_ps(ALL, _mm512_maskz_srli_epi32(ALL, v, 24));
    } else if constexpr (Shift == 0) {
        return _mm512_maskz_cvtepi32_ps(ALL, _mm512_and_si512(v, _mm512_set1_epi32(255)));
    } else {
        constexpr char b = Shift / 8, z = -128;
        const __m128i foot = _mm_setr_epi8(b, z, z, z, char(b + 4), z, z, z, char(b + 8), z, z, z, char(b + 12), z, z, z);
        return _mm512_maskz_cvtepi32_ps(ALL, _mm512_shuffle_epi8(v, _mm512_maskz_broadcast_i32x4(ALL, foot)));
    }
}

template <int Shift>
ORVINT_LANES16 __m512 colourF(__m512i a, __m512i b, __m512 L) {
    const __m512 from = byteF<Shift>(a);
    return _mm512_mul_ps(_mm512_fmadd_ps(_mm512_sub_ps(byteF<Shift>(b), from), L, from), L);
}

ORVINT_LANES16 __m512 levelOf(__m512 S) {
    return _mm512_sub_ps(_mm512_set1_ps(1.0f), _mm512_maskz_max_ps(ALL, S, _mm512_setzero_ps()));
}

// guarded8::sureByte and sureColour: the byte at v + B, `sure` cleared where v - B gives another
// (and the channel is not held at 1).
ORVINT_LANES16 __m512i sureByte(__m512 v, __m512 B, __mmask16 held, __mmask16& sure) {
    const __m512i hi = _mm512_maskz_cvttps_epi32(ALL, _mm512_add_ps(v, B));
    const __m512i lo = _mm512_maskz_cvttps_epi32(ALL, _mm512_sub_ps(v, B));
    sure = __mmask16(sure & (held | _mm512_cmpeq_epi32_mask(hi, lo)));
    return hi;
}

struct GroupColours {
    __m512i red, green, blue;
    __m512 R, G, B, bound;
    __mmask16 sure;
};

ORVINT_LANES16 GroupColours coloursOf(__m512 R, __m512 G, __m512 B, __m512 E, __m512i a, __m512i b, __mmask16 k) {
    const __m512 held = _mm512_mul_ps(E, _mm512_set1_ps(-2.0f));
    const __mmask16 heldR = _mm512_cmp_ps_mask(R, held, _CMP_LE_OQ), heldG = _mm512_cmp_ps_mask(G, held, _CMP_LE_OQ);
    const __mmask16 heldB = _mm512_cmp_ps_mask(B, held, _CMP_LE_OQ);
    GroupColours c;
    c.R = levelOf(R), c.G = levelOf(G), c.B = levelOf(B);
    c.bound = _mm512_fmadd_ps(E, _mm512_set1_ps(511.0f), _mm512_set1_ps((2048 + 511) * U));
    c.sure = __mmask16(k & _mm512_cmp_ps_mask(c.bound, _mm512_set1_ps(0.25f), _CMP_LT_OQ));
    c.red = sureByte(colourF<16>(a, b, c.R), c.bound, heldR, c.sure);
    c.green = sureByte(colourF<8>(a, b, c.G), c.bound, heldG, c.sure);
    c.blue = sureByte(colourF<0>(a, b, c.B), c.bound, heldB, c.sure);
    return c;
}

// guarded8::pixelsOf.
ORVINT_LANES16 __m512i pixelsOf(const GroupColours& c, __m512i a, __m512i b, __mmask16& sure) {
    __m512i alpha = _mm512_maskz_srli_epi32(ALL, a, 24);
    const __mmask16 equal = _mm512_cmpeq_epi32_mask(alpha, _mm512_maskz_srli_epi32(ALL, b, 24));
    if (equal != ALL) {
        const __m512 one = _mm512_set1_ps(1.0f);
        __mmask16 sureAlpha = sure;
        const __m512 mean = _mm512_mul_ps(_mm512_add_ps(_mm512_add_ps(c.R, c.G), c.B), _mm512_set1_ps(1.0f / 3.0f));
        const __m512i mixed = sureByte(
            _mm512_fmadd_ps(mean, byteF<24>(b), _mm512_mul_ps(_mm512_sub_ps(one, mean), byteF<24>(a))), c.bound, 0,
            sureAlpha);
        sure = __mmask16(sure & (sureAlpha | equal));
        alpha = _mm512_mask_mov_epi32(mixed, equal, alpha);
    }
    return _mm512_or_si512(_mm512_or_si512(_mm512_maskz_slli_epi32(ALL, alpha, 24), _mm512_maskz_slli_epi32(ALL, c.red, 16)),
                           _mm512_or_si512(_mm512_maskz_slli_epi32(ALL, c.green, 8), c.blue));
}

#undef ORVINT_LANES16

}  // namespace guarded16

// colourGuarded8 sixteen lanes an operation (`fromAmbient` as there).
[[gnu::target("avx512f,avx512bw,avx512vl,avx512dq,avx2,fma")]] void colourGuarded16(const Draw& dr, Run& r,
                                                                                    std::size_t f0,
                                                                                    const guarded::LightF* lf,
                                                                                    bool fromAmbient) {
    using namespace guarded16;
    const __m512 infinite = _mm512_set1_ps(__builtin_inff()), least = _mm512_set1_ps(2 * U);
    const __m512 ambient = _mm512_set1_ps(float(1 - dr.ambient));
    const __m512 ambientBound = dr.ambient >= 0 && dr.ambient <= 1 ? least : infinite;
    const std::size_t lights = dr.lightCount - f0;
    std::uint16_t back[Run::SIZE];
    std::size_t relit = 0;
    LightLanes figures[Run::FLOAT_LIGHTS];
    for (std::size_t s = 0; s < lights; ++s) setLanes(lf[s], figures[s]);
    static_assert(Run::SIZE % 16 == 0 && Run::SIZE / 8 <= 32);
    for (std::size_t m = 0; m < r.n; m += 16) {
        const std::size_t left = r.n - m;
        const __mmask16 k = left >= 16 ? ALL : __mmask16((1u << left) - 1);
        __m512 R = ambient, G = ambient, Bl = ambient, E = ambientBound;
        if (!fromAmbient) {
            __mmask16 inside = k;
            R = complementsOf(r.R + m, inside), G = complementsOf(r.G + m, inside), Bl = complementsOf(r.B + m, inside);
            E = _mm512_mask_mov_ps(infinite, __mmask16(inside | ~k), least);
        }
        for (std::size_t s = 0; s < lights; ++s) {
            const __mmask16 live = r.reachedBy[s][m / 16];
            if (live == ALL) {
                if (lf[s].uncapped) {
                    lightLanes<true, false>(figures[s], r.px + m, r.py + m, r.pz + m, live, R, G, Bl, E);
                } else {
                    lightLanes<true, true>(figures[s], r.px + m, r.py + m, r.pz + m, live, R, G, Bl, E);
                }
            } else if (live) {
                if (lf[s].uncapped) {
                    lightLanes<false, false>(figures[s], r.px + m, r.py + m, r.pz + m, live, R, G, Bl, E);
                } else {
                    lightLanes<false, true>(figures[s], r.px + m, r.py + m, r.pz + m, live, R, G, Bl, E);
                }
            }
        }
        const __m512i a = _mm512_loadu_si512(r.a + m), b = _mm512_loadu_si512(r.b + m);
        const GroupColours c = coloursOf(R, G, Bl, E, a, b, k);
        __mmask16 sure = c.sure;
        // Sixteen sure opaque pixels side by side in one row go to the lit image and its copy at
        // once, as colourGuarded8 stores eight.
        if (sure == ALL && _mm512_test_epi32_mask(_mm512_maskz_andnot_epi32(ALL, _mm512_and_si512(a, b), _mm512_set1_epi32(int(0xFF000000u))),
                                                  _mm512_set1_epi32(int(0xFF000000u))) == 0 &&
            r.j[m + 15] == r.j[m] && r.i[m + 15] - r.i[m] == 15) {
            const __m512i px =
                _mm512_or_si512(_mm512_or_si512(_mm512_set1_epi32(int(0xFF000000u)), _mm512_maskz_slli_epi32(ALL, c.red, 16)),
                                _mm512_or_si512(_mm512_maskz_slli_epi32(ALL, c.green, 8), c.blue));
            const std::size_t i0 = std::size_t(r.i[m]), j0 = std::size_t(r.j[m]);
            _mm512_storeu_si512(dr.out + j0 * dr.outW + i0, px);
            if (dr.premultiplied) _mm512_storeu_si512(dr.premultiplied + j0 * dr.premultipliedStride + i0, px);
            r.storedGroups |= 3u << (m / 8);
            continue;
        }
        const __m512i px = pixelsOf(c, a, b, sure);
        _mm512_mask_storeu_epi32(r.a + m, sure, px);
        if (dr.premultiplied) {
            const __m256i lo = premultiply8(_mm512_maskz_extracti64x4_epi64(__mmask8(0xFF), px, 0));
            const __m256i hi = premultiply8(_mm512_maskz_extracti64x4_epi64(__mmask8(0xFF), px, 1));
            _mm512_mask_storeu_epi32(r.pm + m, sure, _mm512_maskz_inserti64x4(__mmask8(0xFF), _mm512_castsi256_si512(lo), hi, 1));
        }
        for (unsigned rest = unsigned(k & ~sure); rest != 0; rest &= rest - 1) {
            back[relit++] = std::uint16_t(m + std::size_t(std::countr_zero(rest)));
        }
    }
    if (relit != 0) relightInDoubles(dr, r, f0, back, relit, fromAmbient);
    r.floatLanes += std::int64_t(r.n);
    r.relitLanes += std::int64_t(relit);
}

// The colour model's floor (WallFaceLighting::ColourFloor): the runs the eight-lane loop lit from
// the ambient while a capture was on, packed group by group as the loop reads them, and lit again
// by the loop's own steps and bytes into one stream.
namespace colour_floor {

// Eight pixels of one run: their points, their sources and the lights that reach any of them.
struct Group {
    double px[8], py[8], pz[8];
    std::uint32_t a[8], b[8];
    std::uint32_t firstStep = 0, run = 0;
    std::uint8_t steps = 0, lanes = 0;  // its count of steps; bit l: lane l lies within the run
};

// One light over a group: its figures (an index into Pack::lights), the lanes it reaches, and
// which of the run's float lights it is (for the pixels lit again in doubles).
struct Step {
    std::uint32_t light = 0;
    std::uint8_t live = 0, slot = 0;
    bool capped = false;
};

struct RunOf {
    std::uint32_t draw = 0;
    std::uint32_t f0 = 0;
    float ambient = 0, ambientBound = 0;  // the complement of the ambient and its bound
};

struct Pack {
    std::vector<Group> groups;
    std::vector<Step> steps;
    // The lights' figures as captured, and set across the lanes once the capture ends (in storage
    // of the lanes' alignment, which a vector's need not give).
    std::vector<guarded::LightF> figures;
    struct Free {
        void operator()(guarded8::LightLanes* l) const { std::free(l); }
    };
    std::unique_ptr<guarded8::LightLanes[], Free> lights;
    std::vector<RunOf> runs;
    // The captured draws' tables (the doubles' road reads them), and the draw each was copied from.
    std::vector<std::unique_ptr<Draw>> draws;
    std::vector<const Draw*> from;
    std::vector<std::uint32_t> firstLight;  // each draw's first entry in `lights`
    // Where the relight wrote each pixel of the stream (null past a run's end), and the stream.
    std::vector<const std::uint32_t*> targets;
    std::vector<std::uint32_t> out;
    std::int64_t lightPixels = 0;
    bool complete = true;
};

Pack* capturing = nullptr;

std::uint32_t drawIndex(Pack& p, const Draw& dr, const Run& r, std::size_t f0) {
    for (std::size_t d = 0; d < p.from.size(); ++d) {
        if (p.from[d] == &dr) return std::uint32_t(d);
    }
    auto copy = std::make_unique<Draw>(dr);
    copy->sources.clear(), copy->bitmaps.clear();
    copy->out = nullptr, copy->premultiplied = nullptr, copy->levels = nullptr;
    p.draws.push_back(std::move(copy));
    p.from.push_back(&dr);
    p.firstLight.push_back(std::uint32_t(p.figures.size()));
    for (std::size_t li = f0; li < dr.lightCount; ++li) p.figures.push_back(r.floatLights[li - f0]);
    return std::uint32_t(p.draws.size() - 1);
}

// The captured lights' figures across the lanes, and the stream.
[[gnu::target("avx2,fma")]] void finish(Pack& p) {
    const std::size_t bytes = (p.figures.size() * sizeof(guarded8::LightLanes) + 31) / 32 * 32;
    p.lights.reset(static_cast<guarded8::LightLanes*>(std::aligned_alloc(32, std::max<std::size_t>(bytes, 32))));
    for (std::size_t k = 0; k < p.figures.size(); ++k) guarded8::setLanes(p.figures[k], p.lights[k]);
    p.out.assign(p.groups.size() * 8, 0u);
}

// Run `r` as colourGuarded8 is about to light it from the ambient, its reach masks made.
void capture(Pack& p, const Draw& dr, const Run& r, std::size_t f0) {
    const std::uint32_t d = drawIndex(p, dr, r, f0);
    RunOf run;
    run.draw = d;
    run.f0 = std::uint32_t(f0);
    run.ambient = float(1 - dr.ambient);
    run.ambientBound = dr.ambient >= 0 && dr.ambient <= 1 ? 2 * guarded8::U : __builtin_inff();
    p.runs.push_back(run);
    for (std::size_t m = 0; m < r.n; m += 8) {
        Group g;
        const std::size_t n = std::min<std::size_t>(8, r.n - m);
        g.lanes = std::uint8_t(n == 8 ? 0xFFu : (1u << n) - 1);
        g.run = std::uint32_t(p.runs.size() - 1);
        g.firstStep = std::uint32_t(p.steps.size());
        for (std::size_t l = 0; l < 8; ++l) {
            const std::size_t k = m + std::min(l, n - 1);  // lanes past the end repeat the last pixel
            g.px[l] = r.px[k], g.py[l] = r.py[k], g.pz[l] = r.pz[k];
            g.a[l] = l < n ? r.a[k] : 0u, g.b[l] = l < n ? r.b[k] : 0u;
            p.targets.push_back(l < n ? dr.out + std::size_t(r.j[k]) * dr.outW + std::size_t(r.i[k]) : nullptr);
        }
        for (std::size_t s = 0; s + f0 < dr.lightCount; ++s) {
            const unsigned live = (unsigned(r.reachedBy[s][m / 16]) >> (m % 16)) & 0xFFu;
            if (live == 0) continue;
            p.steps.push_back({p.firstLight[d] + std::uint32_t(s), std::uint8_t(live), std::uint8_t(s),
                               !r.floatLights[s].uncapped});
            ++g.steps;
        }
        p.groups.push_back(g);
    }
    p.lightPixels += std::int64_t(r.n) * std::int64_t(dr.lightCount - f0);
}

// The stream's pixels `at[0 .. n)` of run `ri`, lit again in doubles as relightInDoubles does.
void inDoubles(Pack& p, std::size_t ri, const std::uint32_t* at, std::size_t n) {
    const RunOf& run = p.runs[ri];
    const Draw& dr = *p.draws[run.draw];
    Run& t = scratchRuns().back;
    t.n = n;
    t.lanes = WallFaceLighting::Lanes::AVX2;
    for (std::size_t k = 0; k < n; ++k) {
        const Group& g = p.groups[at[k] / 8];
        const std::size_t l = at[k] % 8;
        t.px[k] = g.px[l], t.py[k] = g.py[l], t.pz[k] = g.pz[l];
        t.R[k] = t.G[k] = t.B[k] = dr.ambient;
        t.a[k] = g.a[l], t.b[k] = g.b[l];
    }
    for (std::size_t li = run.f0; li < dr.lightCount; ++li) {
        for (std::size_t k = 0; k < n; ++k) {
            const Group& g = p.groups[at[k] / 8];
            t.state[k] = 0;
            for (std::size_t s = g.firstStep; s < g.firstStep + g.steps; ++s) {
                if (p.steps[s].slot == li - run.f0) t.state[k] = std::uint8_t((p.steps[s].live >> (at[k] % 8)) & 1u);
            }
        }
        lightColour(dr, dr.lights[li], t);
    }
    pack17Avx2(t, false);
    for (std::size_t k = 0; k < n; ++k) p.out[at[k]] = t.a[k];
    t.n = 0;
}

// Groups [g0, g1) into the stream: each light of a group by colourGuarded8's step, its bytes as
// colourGuarded8 makes them; the pixels whose bytes are not sure lit again in doubles, run by run.
[[gnu::target("avx2,fma")]] void light(Pack& p, std::size_t g0, std::size_t g1) {
    using namespace guarded8;
    const __m256 infinite = _mm256_set1_ps(__builtin_inff());
    const StepConstants* constants = &STEP;
    asm("" : "+r"(constants));
    std::uint32_t back[Run::SIZE];
    std::size_t relit = 0, backRun = 0;
    const Group* groups = p.groups.data();
    const Step* steps = p.steps.data();
    const LightLanes* lights = p.lights.get();
    std::uint32_t* out = p.out.data();
    for (std::size_t gi = g0; gi < g1; ++gi) {
        const Group& g = groups[gi];
        if (relit != 0 && g.run != backRun) inDoubles(p, backRun, back, relit), relit = 0;
        const RunOf& run = p.runs[g.run];
        __m256 R = _mm256_set1_ps(run.ambient), G = R, Bl = R, E = _mm256_set1_ps(run.ambientBound);
        for (const Step *s = steps + g.firstStep, *end = s + g.steps; s < end; ++s) {
            const LightLanes& c = lights[s->light];
            if (s->live == 0xFFu) {
                if (s->capped) {
                    lightLanes<true, true>(c, *constants, g.px, g.py, g.pz, infinite, R, G, Bl, E);
                } else {
                    lightLanes<true, false>(c, *constants, g.px, g.py, g.pz, infinite, R, G, Bl, E);
                }
            } else if (s->capped) {
                lightLanes<false, true>(c, *constants, g.px, g.py, g.pz, maskOf(s->live), R, G, Bl, E);
            } else {
                lightLanes<false, false>(c, *constants, g.px, g.py, g.pz, maskOf(s->live), R, G, Bl, E);
            }
        }
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(g.a));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(g.b));
        const GroupColours c = coloursOf(R, G, Bl, E, a, b, g.lanes);
        __m256 sure = c.sure;
        const __m256i px = pixelsOf(c, a, b, sure);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + gi * 8), px);
        for (unsigned rest = g.lanes & ~unsigned(_mm256_movemask_ps(sure)); rest != 0; rest &= rest - 1) {
            back[relit++] = std::uint32_t(gi * 8 + std::size_t(std::countr_zero(rest)));
        }
        backRun = g.run;
    }
    if (relit != 0) inDoubles(p, backRun, back, relit);
}

}  // namespace colour_floor
#endif

ORVINT_LIGHT_CLONES std::int64_t flush17(const Draw& dr, Run& r) {
    if (r.n == 0) return 0;
    points<true>(dr, r);
    const std::size_t first = dr.levelsIn ? dr.levelsAt : 0;
    // The lights after the kept levels go to the float lanes where they can: the kept levels
    // themselves are the doubles'.
    const std::size_t f0 = !dr.levelsIn && dr.levels ? std::max(first, dr.levelsAt) : first;
    bool single = false, fromAmbient = false;
#ifdef ORVINT_WIDE_LANES
    const bool wide = wideLanes(r), eight = !wide && lanes256(r);
    if (wide || eight) {
        if (r.floatDraw != &dr) {
            r.floatLanesTake = guarded::lightsOf(dr, f0, r.floatLights, guarded8::COSINE_ERROR);
            r.floatDraw = &dr;
        }
        single = r.floatLanesTake;
    }
    // The guarded loops take every light from the ambient themselves: the run's levels would be
    // written for nothing (some 2 % of a relight).
    fromAmbient = single && !dr.levelsIn && f0 == 0;
#endif
    if (dr.levelsIn) {
        keptLevels(dr, r, true);
    } else if (!fromAmbient) {
        std::fill(r.R, r.R + r.n, dr.ambient);
        std::fill(r.G, r.G + r.n, dr.ambient);
        std::fill(r.B, r.B + r.n, dr.ambient);
    }
    for (std::size_t li = first; li < (single ? f0 : dr.lightCount); ++li) {
        const LightRec& l = dr.lights[li];
        if (l.shadows.empty()) {
            std::fill(r.state, r.state + r.n, std::uint8_t(1));
            lightColour(dr, l, r);
        } else if (reachRun(l, r)) {
            lightColour(dr, l, r);
        }  // else shadowed all along the run: it changes no level
        if (!dr.levelsIn && dr.levels && li + 1 == dr.levelsAt) keptLevels(dr, r, false);
    }
    bool premultiplied = false;
#ifdef ORVINT_WIDE_LANES
    // Only the eight-lane loop's runs are packed for the floor (a run without lights has no
    // light-pixels).
    if (colour_floor::capturing && (wide || !single) && dr.lightCount > first) {
        colour_floor::capturing->complete = false;
    }
    if (single) {
        // Which pixels each light reaches first; then each group of sixteen through every light.
        for (std::size_t li = f0; li < dr.lightCount; ++li) {
            const LightRec& l = dr.lights[li];
            if (!l.shadows.empty()) {
                reachRun(l, r, r.reachedBy[li - f0]);
                continue;
            }
            std::fill(r.state, r.state + r.n, std::uint8_t(1));
            reachMasks16(r, li - f0);
        }
        if (wide) {
            colourGuarded16(dr, r, f0, r.floatLights, fromAmbient);
        } else {
            if (colour_floor::capturing) {
                if (fromAmbient) {
                    colour_floor::capture(*colour_floor::capturing, dr, r, f0);
                } else {
                    colour_floor::capturing->complete = false;
                }
            }
            colourGuarded8(dr, r, f0, r.floatLights, fromAmbient);
        }
        premultiplied = true;
    } else if (wide) {
        pack17Wide(r, dr.premultiplied != nullptr);
        premultiplied = true;
    } else if (lanes256(r)) {
        pack17Avx2(r, dr.premultiplied != nullptr);
        premultiplied = true;
    }
#endif
    if (!premultiplied) pack17(r);
    store17(dr, r, premultiplied);
    const auto evaluations = std::int64_t(r.n) * std::int64_t(dr.lightCount - first);
    r.n = 0;
    return evaluations;
}

// The run's pixels into the lit image, and into the renderer's copy where the draw rewrites it
// (`premultiplied`: the run holds them premultiplied already).
void store17(const Draw& dr, Run& r, bool premultiplied) {
    std::size_t m = 0;
#ifdef ORVINT_WIDE_LANES
    if (wideLanes(r)) {
        m = storeWide(dr, r, premultiplied);
    } else if (lanes256(r)) {
        m = storeAvx2(dr, r, premultiplied);
    }
#endif
    // Only pixels inside the lit image join a run.
    const std::size_t W = dr.outW;
    for (std::size_t k = m; k < r.n; ++k) dr.out[std::size_t(r.j[k]) * W + std::size_t(r.i[k])] = r.a[k];
    if (dr.premultiplied) {
        if (!premultiplied) platform::display::premultiplyRow(r.a + m, r.pm + m, int(r.n - m));
        const std::size_t S = dr.premultipliedStride;
        std::uint32_t all = r.written;
        for (std::size_t k = m; k < r.n; ++k) {
            dr.premultiplied[std::size_t(r.j[k]) * S + std::size_t(r.i[k])] = r.pm[k];
            all &= r.a[k];
        }
        r.written = all;
    }
}

// The soft shadow's blocking at one pixel inside it: by the step number n of the distance to the
// blur point, on every n-th diagonal for n of 2 to 4.
void markSoft(const ShadowRec& sh, Run& r) {
    if (coverOf(sh, r.all) == Cover::NONE) return;
    for (std::size_t m = 0; m < r.n; ++m) {
        if (m % Run::BLOCK == 0 && coverOf(sh, r.boxes[m / Run::BLOCK]) == Cover::NONE) {
            m += Run::BLOCK - 1;
            continue;
        }
        if (r.state[m]) continue;
        bool inside = true;
        for (int e = 0; e < sh.edges && inside; ++e) {
            inside = sh.dx[e] * (r.qy[m] - sh.ey[e]) - sh.dy[e] * (r.qx[m] - sh.ex[e]) > 0;
        }
        if (!inside) continue;
        const double bx = r.px[m] - sh.bx, by = r.py[m] - sh.by, bz = r.pz[m] - sh.bz;
        const std::int64_t step = truncTo<std::int64_t>(std::sqrt(bx * bx + by * by + bz * bz) * 5.0 / sh.blurLen);
        if (step > 4) continue;
        if (step <= 1 || (std::int64_t(r.i[m]) + r.j[m]) % step == 0) r.state[m] = 1;
    }
}

std::int64_t flush11(const Draw& dr, Run& r) {
    if (r.n == 0) return 0;
    std::int64_t evaluations = 0;
    points<false>(dr, r);
    std::fill(r.R, r.R + r.n, dr.ambient);
    std::fill(r.done, r.done + r.n, std::uint8_t(0));
    if (!dr.shadowBlocker) {
        for (std::size_t li = 0; li < dr.lightCount; ++li) {
            const LightRec& l = dr.lights[li];
            std::fill(r.state, r.state + r.n, std::uint8_t(0));
            for (std::size_t m = 0; m < r.n; ++m) evaluations += r.done[m] == 0;
            for (const auto* list : {&l.shadows, &l.temp}) {
                for (const auto& sh : *list) {
                    if (sh.solidBlur) {
                        markSoft(sh, r);
                    } else {
                        markShadow(sh, r, 1);
                    }
                }
            }
            light11(dr, l, r);
        }
    }
    for (std::size_t m = 0; m < r.n; ++m) {
        const double level = r.R[m];
        bool spot = false;
        for (const auto& [gx, gy] : dr.actors) {
            const double ex = r.px[m] - gx, ey = r.py[m] - gy;
            if (ex * ex + ey * ey < 5.0) {
                spot = true;
                break;
            }
        }
        std::int64_t step;
        if (spot) {
            const double above = (level - dr.ambient) / 3.0;
            step = above < 0 ? 0 : truncTo<std::int64_t>(std::floor(above * 8 + 0.5));
        } else {
            step = truncTo<std::int64_t>(std::floor(level * 8 + 0.5));
        }
        step = std::clamp<std::int64_t>(step, 0, 8);
        const int i = r.i[m], j = r.j[m];
        std::int64_t index;
        if (step % 2 == 0) {
            index = step / 2;
        } else {
            const bool across = ((i % 4) >= 2) != ((j % 4) >= 2);
            index = (step - 1) / 2 + (across ? 1 : 0);
        }
        putLit(dr, r, i, j, dr.src(std::size_t(index), i, j));
    }
    r.n = 0;
    return evaluations;
}

// The row's columns [i, end) sixteen at a time, where the processor has 512-bit lanes: source 0
// and 1 compared with 0 lane by lane, the pixels to write as they are written through a mask and
// the lit ones packed into the run in column order, as the plain loop appends them. The run is
// lit whenever sixteen more might not fit (any cut into runs gives the same bytes). Returns the
// first column left to the plain loop.
#ifdef ORVINT_WIDE_LANES
// x·y/255 rounded to nearest (mul255) in sixteen lanes.
[[gnu::target("avx512f"), gnu::always_inline]] inline __m512i mul255x16(__m512i x, __m512i y) {
    const __m512i t = _mm512_add_epi32(_mm512_mullo_epi32(x, y), _mm512_set1_epi32(128));
    return _mm512_maskz_srli_epi32(__mmask16(0xFFFF), _mm512_add_epi32(t, _mm512_maskz_srli_epi32(__mmask16(0xFFFF), t, 8)), 8);
}

// premultiply of sixteen pixels, lane by lane as premultiplyRow makes it (the masked shifts:
// the plain ones leave g++ 12 warning of an unset operand).
[[gnu::target("avx512f"), gnu::always_inline]] inline __m512i premultiply16(__m512i p) {
    const __m512i alpha = _mm512_maskz_srli_epi32(__mmask16(0xFFFF), p, 24), low = _mm512_set1_epi32(0xFF);
    const __m512i r = mul255x16(_mm512_and_si512(_mm512_maskz_srli_epi32(__mmask16(0xFFFF), p, 16), low), alpha);
    const __m512i g = mul255x16(_mm512_and_si512(_mm512_maskz_srli_epi32(__mmask16(0xFFFF), p, 8), low), alpha);
    const __m512i b = mul255x16(_mm512_and_si512(p, low), alpha);
    return _mm512_or_si512(_mm512_or_si512(_mm512_maskz_slli_epi32(__mmask16(0xFFFF), alpha, 24), _mm512_maskz_slli_epi32(__mmask16(0xFFFF), r, 16)),
                           _mm512_or_si512(_mm512_maskz_slli_epi32(__mmask16(0xFFFF), g, 8), b));
}

template <bool Colour>
[[gnu::target("avx512f")]] int gatherWide(const Draw& dr, Run& r, const std::uint32_t* p0, const std::uint32_t* p1,
                                          std::uint32_t* out, std::uint32_t* pm, int j, int i, int end,
                                          std::int64_t& evaluations) {
    const __m512i zero = _mm512_setzero_si512();
    const __m512i lanes = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m512i row = _mm512_set1_epi32(j);
    const double* kept = Colour && dr.levelsIn ? dr.levels : nullptr;
    const std::size_t W = std::size_t(dr.W);
    for (; i + 16 <= end; i += 16) {
        const __m512i a = _mm512_loadu_si512(p0 + i);
        __mmask16 lit = _mm512_cmpneq_epi32_mask(a, zero);
        if (lit == 0) continue;
        __m512i b = zero;
        if constexpr (Colour) {
            b = _mm512_loadu_si512(p1 + i);
            const __mmask16 withB = _mm512_cmpneq_epi32_mask(b, zero);
            const __mmask16 plain = __mmask16(lit & ~withB);
            _mm512_mask_storeu_epi32(out + i, plain, a);
            if (pm && plain) {
                _mm512_mask_storeu_epi32(pm + i, plain, premultiply16(a));
                // Only the alphas count: a translucent one leaves the and-ed alpha below 255.
                if (_mm512_mask_cmplt_epu32_mask(plain, a, _mm512_set1_epi32(int(0xFF000000u)))) r.written = 0;
            }
            lit = __mmask16(lit & withB);
            if (lit == 0) continue;
        }
        if (r.n + 16 > Run::SIZE) evaluations += Colour ? flush17(dr, r) : flush11(dr, r);
        if (kept) {
            // The group's kept levels (sixteen pixels' 384 bytes) asked of the memory while the
            // run fills, as the 256-bit gather asks for its eight.
            const char* at = reinterpret_cast<const char*>(kept + 3 * (std::size_t(j) * W + std::size_t(i)));
            for (std::size_t b = 0; b < 384; b += 64) _mm_prefetch(at + b, _MM_HINT_T0);
            _mm_prefetch(at + 383, _MM_HINT_T0);
        }
        const std::size_t n = r.n;
        // Packed in a register and stored whole (sixteen always fit past n, and the lanes past the
        // packed ones are not read): a packing store to memory is far slower.
        _mm512_storeu_si512(r.i + n, _mm512_maskz_compress_epi32(lit, _mm512_add_epi32(lanes, _mm512_set1_epi32(i))));
        _mm512_storeu_si512(r.j + n, row);
        _mm512_storeu_si512(r.a + n, _mm512_maskz_compress_epi32(lit, a));
        _mm512_storeu_si512(r.b + n, _mm512_maskz_compress_epi32(lit, b));
        r.n = n + std::size_t(__builtin_popcount(lit));
    }
    // The plain loops light a run as it fills: it must not be full when they take over.
    if (r.n == Run::SIZE) evaluations += Colour ? flush17(dr, r) : flush11(dr, r);
    return i;
}

// For each eight-bit mask, the lanes it holds in order, a nibble each from the lowest: the
// permutation that packs those lanes to the front.
constexpr auto LANES_OF_BITS = [] {
    std::array<std::uint32_t, 256> t{};
    for (unsigned m = 0; m < 256; ++m) {
        unsigned k = 0;
        for (unsigned b = 0; b < 8; ++b) {
            if ((m >> b) & 1u) t[m] |= b << (4 * k++);
        }
    }
    return t;
}();

// The eight-bit mask of the lanes of v that are not 0.
[[gnu::target("avx2"), gnu::always_inline]] inline unsigned nonZeroLanes(__m256i v) {
    return ~unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(v, _mm256_setzero_si256())))) & 0xFFu;
}

// The lanes of an eight-bit mask as a vector mask.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i laneMask(unsigned bits) {
    const __m256i each = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);
    return _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_set1_epi32(int(bits)), each), each);
}

// gatherWide eight columns a step, on 256-bit lanes: the pixels to write as they are written by a
// blend over the row's own pixels (the columns lie in this slice: no other thread writes them),
// the lit ones packed by a permutation from a table.
template <bool Colour>
[[gnu::target("avx2")]] int gatherAvx2(const Draw& dr, Run& r, const std::uint32_t* p0, const std::uint32_t* p1,
                                       std::uint32_t* out, std::uint32_t* pm, int j, int i, int end,
                                       std::int64_t& evaluations) {
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i shifts = _mm256_setr_epi32(0, 4, 8, 12, 16, 20, 24, 28);
    const __m256i opaque = _mm256_set1_epi32(int(0xFF000000u));
    const __m256i row = _mm256_set1_epi32(j);
    const double* kept = Colour && dr.levelsIn ? dr.levels : nullptr;
    const std::size_t W = std::size_t(dr.W);
    for (; i + 8 <= end; i += 8) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p0 + i));
        unsigned lit = nonZeroLanes(a);
        if (lit == 0) continue;
        __m256i b = _mm256_setzero_si256();
        if constexpr (Colour) {
            b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p1 + i));
            const unsigned withB = nonZeroLanes(b);
            const unsigned plain = lit & ~withB;
            if (plain) {
                const __m256i keep = laneMask(plain);
                auto* o = reinterpret_cast<__m256i*>(out + i);
                _mm256_storeu_si256(o, _mm256_blendv_epi8(_mm256_loadu_si256(o), a, keep));
                if (pm) {
                    auto* q = reinterpret_cast<__m256i*>(pm + i);
                    _mm256_storeu_si256(q, _mm256_blendv_epi8(_mm256_loadu_si256(q), premultiplyAvx2(a), keep));
                    // Only the alphas count: a translucent one leaves the and-ed alpha below 255.
                    const __m256i full = _mm256_cmpeq_epi32(_mm256_and_si256(a, opaque), opaque);
                    if (plain & ~unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(full)))) r.written = 0;
                }
            }
            lit &= withB;
            if (lit == 0) continue;
        }
        if (r.n + 8 > Run::SIZE) evaluations += Colour ? flush17(dr, r) : flush11(dr, r);
        // The lit image's and its copy's group, written when the run is stored.
        _mm_prefetch(reinterpret_cast<const char*>(out + i), _MM_HINT_T0);
        if (pm) _mm_prefetch(reinterpret_cast<const char*>(pm + i), _MM_HINT_T0);
        if (kept) {
            // The group's kept levels (eight pixels' 192 bytes) asked of the memory while the run
            // fills: a slice reads a short piece of each row, too short for the processor to see
            // the stream, and reading them at the flush waited on the memory.
            const char* at = reinterpret_cast<const char*>(kept + 3 * (std::size_t(j) * W + std::size_t(i)));
            _mm_prefetch(at, _MM_HINT_T0);
            _mm_prefetch(at + 64, _MM_HINT_T0);
            _mm_prefetch(at + 128, _MM_HINT_T0);
            _mm_prefetch(at + 191, _MM_HINT_T0);
        }
        const std::size_t n = r.n;
        // Stored whole (eight always fit past n, and the lanes past the packed ones are not read).
        const __m256i pack = _mm256_and_si256(
            _mm256_srlv_epi32(_mm256_set1_epi32(int(LANES_OF_BITS[lit])), shifts), _mm256_set1_epi32(15));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(r.i + n),
                            _mm256_permutevar8x32_epi32(_mm256_add_epi32(lanes, _mm256_set1_epi32(i)), pack));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(r.j + n), row);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(r.a + n), _mm256_permutevar8x32_epi32(a, pack));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(r.b + n), _mm256_permutevar8x32_epi32(b, pack));
        r.n = n + std::size_t(__builtin_popcount(lit));
    }
    // The plain loops light a run as it fills: it must not be full when they take over.
    if (r.n == Run::SIZE) evaluations += Colour ? flush17(dr, r) : flush11(dr, r);
    return i;
}

#endif

// How many rows ahead the gathers ask for the sources' rows: a column slice reads a short piece
// of each row, too short for the processor to find the stream, and the gather waited on every
// first load (two rows ahead took back some of it, four more).
constexpr std::size_t AHEAD_ROWS = 4;

// The columns [i0, i1) of the face, row by row (the bitmaps' own order; every pixel is lit on its
// own, so the order changes nothing but the cache's work). Lit pixels are those with a non-zero
// source 0 pixel and, for the colour model, a non-zero source 1 pixel (a pixel whose source 1 is
// 0 is written at once as source 0's); they gather into runs lit together.
template <bool Colour>
std::int64_t band(const Draw& dr, int i0, int i1) {
    std::int64_t evaluations = 0;
    Run& r = scratch();
    r.n = 0;
    r.written = 0xFFFFFFFFu;
    r.floatDraw = nullptr;
    r.lanes = lanesInUse();
    const Source s0 = dr.sources.empty() ? Source{} : dr.sources[0];
    const Source s1 = dr.sources.size() < 2 ? Source{} : dr.sources[1];
    const int outColumns = int(std::min(dr.outW, std::size_t(std::max(dr.W, 0))));
    for (int j = 0; j < dr.H; ++j) {
        if (!Colour && dr.window) {
            // Window cells take a fixed step (6): image 3.
            for (int i = i0; i < i1; ++i) {
                if (s0.at(std::size_t(i), std::size_t(j)) != 0) putLit(dr, r, i, j, dr.src(3, i, j));
            }
            continue;
        }
        // Within the row, the columns every buffer holds; beyond them the slow, checked road.
        const int held = std::size_t(j) < dr.outH ? outColumns : 0;
        const int fast =
            std::max(i0, std::min({i1, s0.columns(j, dr.W), Colour ? s1.columns(j, dr.W) : i1, held}));
        if (fast > i0) {
            const std::uint32_t* __restrict p0 = s0.p + std::size_t(j) * s0.w;
            const std::uint32_t* __restrict p1 = Colour ? s1.p + std::size_t(j) * s1.w : nullptr;
            std::uint32_t* __restrict out = dr.out + std::size_t(j) * dr.outW;
            std::uint32_t* __restrict pm =
                dr.premultiplied ? dr.premultiplied + std::size_t(j) * dr.premultipliedStride : nullptr;
            int from = i0;
#ifdef ORVINT_WIDE_LANES
            if (Colour && (lanes256(r) || wideLanes(r))) {
                // Both sources' piece of the row AHEAD_ROWS on, asked of the memory now.
                const std::size_t ahead = std::size_t(j) + AHEAD_ROWS;
                for (const Source* s : {&s0, &s1}) {
                    if (ahead >= s->h) continue;
                    const std::uint32_t* row = s->p + ahead * s->w;
                    const std::size_t end = std::min(s->w, std::size_t(fast));
                    for (std::size_t c = std::size_t(i0); c < end; c += 16) {
                        _mm_prefetch(reinterpret_cast<const char*>(row + c), _MM_HINT_T0);
                    }
                    if (end > std::size_t(i0)) _mm_prefetch(reinterpret_cast<const char*>(row + end - 1), _MM_HINT_T0);
                }
            }
            if (wideLanes(r)) {
                from = gatherWide<Colour>(dr, r, p0, p1, out, pm, j, i0, fast, evaluations);
            } else if (lanes256(r)) {
                from = gatherAvx2<Colour>(dr, r, p0, p1, out, pm, j, i0, fast, evaluations);
            }
#endif
            std::size_t n = r.n;
            for (int i = from; i < fast; ++i) {
                const std::uint32_t a = p0[i];
                if (a == 0) continue;
                std::uint32_t b = 0;
                if constexpr (Colour) {
                    b = p1[i];
                    if (b == 0) {
                        out[i] = a;
                        if (pm) {
                            pm[i] = platform::display::premultiply(a);
                            r.written &= a;
                        }
                        continue;
                    }
                }
                r.i[n] = i;
                r.j[n] = j;
                r.a[n] = a;
                r.b[n] = b;
                if (++n == Run::SIZE) {
                    r.n = n;
                    evaluations += Colour ? flush17(dr, r) : flush11(dr, r);
                    n = 0;
                }
            }
            r.n = n;
        }
        for (int i = fast; i < i1; ++i) {
            const std::uint32_t a = s0.at(std::size_t(i), std::size_t(j));
            if (a == 0) continue;
            std::uint32_t b = 0;
            if constexpr (Colour) {
                b = s1.at(std::size_t(i), std::size_t(j));
                if (b == 0) {
                    putLit(dr, r, i, j, a);
                    continue;
                }
            }
            if (!dr.writable(i, j)) continue;  // nowhere to write it
            const std::size_t m = r.n;
            r.i[m] = i;
            r.j[m] = j;
            r.a[m] = a;
            r.b[m] = b;
            if (++r.n == Run::SIZE) evaluations += Colour ? flush17(dr, r) : flush11(dr, r);
        }
    }
    evaluations += Colour ? flush17(dr, r) : flush11(dr, r);
    return evaluations;
}

// The calling thread's counts of pixels lit in single precision and lit again in doubles since
// they were last taken, added to `floats` and `relit`.
void takeLaneCounts(std::int64_t& floats, std::int64_t& relit) {
    Run& r = scratch();
    floats += r.floatLanes;
    relit += r.relitLanes;
    r.floatLanes = r.relitLanes = 0;
}

// One piece of a run: the columns [i0, i1) of one draw.
struct Slice {
    const Draw* dr = nullptr;
    bool banded = false;
    int i0 = 0, i1 = 0;
    // Set by the thread that lit it, where the draw's premultiplied copy is rewritten: its
    // columns were all opaque.
    bool opaque = false;
};

// A run's slices shared among its threads: each takes the next until none is left, so slices of
// unequal work even out.
struct Slices {
    Slice* list = nullptr;
    std::size_t count = 0;
    std::atomic<std::size_t> next{0};
    std::atomic<std::int64_t> evaluations{0}, floatLanes{0}, relitLanes{0};

    void work() {
        std::int64_t n = 0;
        for (std::size_t k = next.fetch_add(1); k < count; k = next.fetch_add(1)) {
            Slice& s = list[k];
            n += s.banded ? band<false>(*s.dr, s.i0, s.i1) : band<true>(*s.dr, s.i0, s.i1);
            if (s.dr->premultiplied) s.opaque = opaqueAfter(*s.dr, scratch().written, s.i0, s.i1);
        }
        evaluations += n;
        std::int64_t floats = 0, relit = 0;
        takeLaneCounts(floats, relit);
        floatLanes += floats;
        relitLanes += relit;
    }
};

// A draw ready to be lit, and the light-pixels it may take (its pixels times its lights, one at
// least).
struct Job {
    const Draw* dr = nullptr;
    bool banded = false;
    std::int64_t work = 0;
    // Where the draw's premultiplied copy was rewritten: every pixel of the lit image is opaque.
    bool opaque = false;
    // The face it lights, for the write-back after the run.
    WallFace* face = nullptr;
};

Job jobOf(const Draw& dr, bool banded, WallFace* face) {
    return {&dr, banded, std::int64_t(dr.W) * dr.H * std::max<std::int64_t>(1, std::int64_t(dr.lightCount)), false,
            face};
}

// A run's lists, kept from run to run (main thread only).
struct RunLists {
    std::vector<Job> jobs;
    std::vector<Slice> slices;
};

RunLists& runLists() {
    static RunLists r;
    return r;
}

// Lights the jobs, on the calling thread alone when their work is small, else cut into column
// slices (about SLICES_PER_THREAD per thread over the whole work, biggest faces first, none
// narrower than MIN_BAND_COLUMNS) that the pool's threads and the caller take in turn. Joined
// before it returns.
void runJobs(std::vector<Job>& jobs) {
    auto& st = WallFaceLighting::state();
    std::int64_t total = 0;
    for (const Job& j : jobs) total += j.work;
    std::int64_t evaluations = 0;
    auto alone = [&] {
        for (Job& j : jobs) {
            evaluations += j.banded ? band<false>(*j.dr, 0, j.dr->W) : band<true>(*j.dr, 0, j.dr->W);
            if (j.dr->premultiplied) j.opaque = opaqueAfter(*j.dr, scratch().written, 0, j.dr->W);
        }
        takeLaneCounts(st.floatLanes, st.relitLanes);
    };
    if (st.threads <= 1 || total < WallFaceLighting::BAND_WORK) {
        alone();
        st.lightPixelEvaluations += evaluations;
        return;
    }
    // Any order gives the same bytes; biggest first evens the threads out (a plain sort: a stable
    // one would allocate).
    std::sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) { return a.work > b.work; });
    const std::int64_t target =
        std::max<std::int64_t>(1, total / (std::int64_t(st.threads) * WallFaceLighting::SLICES_PER_THREAD));
    auto& slices = runLists().slices;
    slices.clear();
    for (const Job& j : jobs) {
        const std::int64_t most = std::max(1, j.dr->W / WallFaceLighting::MIN_BAND_COLUMNS);
        const auto k = int(std::clamp<std::int64_t>((j.work + target - 1) / target, 1, most));
        for (int b = 0; b < k; ++b) {
            slices.push_back({j.dr, j.banded, int(std::int64_t(j.dr->W) * b / k), int(std::int64_t(j.dr->W) * (b + 1) / k)});
        }
    }
    const int workers = int(std::min<std::size_t>(std::size_t(st.threads), slices.size()));
    if (workers <= 1) {
        alone();
        st.lightPixelEvaluations += evaluations;
        return;
    }
    Slices shared;
    shared.list = slices.data();
    shared.count = slices.size();
    Slices* run = &shared;
    // The caller's run made now even if the workers take every slice of this relight: else a later
    // frame in which the caller first gets one would allocate it.
    scratch();
    // The caller takes slices too, and never waits for a worker that comes too late to take one.
    WallFaceLighting::pool().runShared([run] { run->work(); }, workers - 1);
    st.lightPixelEvaluations += shared.evaluations.load();
    st.floatLanes += shared.floatLanes.load();
    st.relitLanes += shared.relitLanes.load();
    // A draw's slices follow one another in the list, in its job's order.
    std::size_t k = 0;
    for (Job& j : jobs) {
        j.opaque = true;
        for (; k < slices.size() && slices[k].dr == j.dr; ++k) j.opaque = j.opaque && slices[k].opaque;
    }
}

// The draws of a batch (main thread only): their tables kept from batch to batch, so a redraw
// allocates nothing once every face has been seen.
struct Batch {
    int depth = 0;
    std::size_t count = 0;
    std::vector<std::unique_ptr<Draw>> draws;
    std::vector<WallFace*> faces;
    // Held while queued, where the face is shared.
    std::vector<std::shared_ptr<platform::core::Object>> held;
    std::vector<bool> banded;
    // Drawn from what its last lit draw read: written back unchanged, not lit.
    std::vector<bool> kept;
};

Batch& batch() {
    static Batch b;
    return b;
}

void queue(WallFace& face, bool banded) {
    Batch& b = batch();
    // Drawn again before the batch is lit: the same inputs, the same bytes.
    for (std::size_t k = 0; k < b.count; ++k) {
        if (b.faces[k] == &face) return;
    }
    if (b.count == b.draws.size()) {
        b.draws.push_back(std::make_unique<Draw>());
        b.faces.push_back(nullptr);
        b.held.emplace_back();
        b.banded.push_back(false);
        b.kept.push_back(false);
    }
    Draw& dr = *b.draws[b.count];
    if (!prepare(face, dr, banded, true)) return;
    addLights(dr, face.wall.lock()->illuminatedBy, banded);
    b.faces[b.count] = &face;
    b.held[b.count] = face.weak_from_this().lock();
    b.banded[b.count] = banded;
    b.kept[b.count] = unchanged(face, dr, banded);
    if (!b.kept[b.count]) {
        planLevels(face, dr, banded);
        planCopy(face, dr);
    }
    ++b.count;
}

void runBatch() {
    Batch& b = batch();
    auto& jobs = runLists().jobs;
    jobs.clear();
    for (std::size_t k = 0; k < b.count; ++k) {
        if (!b.kept[k]) jobs.push_back(jobOf(*b.draws[k], b.banded[k], b.faces[k]));
    }
    runJobs(jobs);
    // In any order: each job's face is written back once.
    for (const Job& j : jobs) writeBackLit(*j.face, *j.dr, j.opaque);
    for (std::size_t k = 0; k < b.count; ++k) {
        if (b.kept[k]) {
            keepImage(*b.faces[k]);
        } else {
            remember(*b.faces[k], *b.draws[k], b.banded[k]);
        }
        b.faces[k] = nullptr;
        b.held[k] = nullptr;
    }
    b.count = 0;
}

}  // namespace wall_lighting

void WallFaceLighting::render(WallFace& face, bool banded) {
    using namespace wall_lighting;
    if (batch().depth > 0) {
        queue(face, banded);
        return;
    }
    Draw& dr = drawScratch();
    if (!prepare(face, dr, banded, true)) return;
    auto w = face.wall.lock();
    addLights(dr, w->illuminatedBy, banded);
    if (unchanged(face, dr, banded)) return keepImage(face);
    planLevels(face, dr, banded);
    planCopy(face, dr);
    auto& jobs = runLists().jobs;
    jobs.assign(1, jobOf(dr, banded, &face));
    runJobs(jobs);
    writeBackLit(face, dr, jobs.front().opaque);
    remember(face, dr, banded);
}

bool WallFaceLighting::hasLanes(Lanes lanes) {
    switch (lanes) {
        case Lanes::AVX512: return wall_lighting::has512();
        case Lanes::AVX2: return wall_lighting::has256();
        case Lanes::BEST:
        case Lanes::PLAIN: break;
    }
    return true;
}

void WallFaceLighting::beginBatch() { ++wall_lighting::batch().depth; }

void WallFaceLighting::endBatch() {
    auto& b = wall_lighting::batch();
    if (b.depth == 0 || --b.depth > 0) return;
    wall_lighting::runBatch();
}

void WallFaceLighting::updateLights(WallFace& face, const std::vector<std::shared_ptr<VLight>>& lights,
                                    std::vector<std::vector<std::shared_ptr<VLight>>>& pixelLists) {
    using namespace wall_lighting;
    Draw& dr = drawScratch();
    if (!prepare(face, dr, false, false)) return;
    // The records keep their lights' order; null lights were never in them.
    std::vector<std::shared_ptr<VLight>> kept;
    for (const auto& l : lights) {
        if (l) kept.push_back(l);
    }
    addLights(dr, kept, false);
    // Pixel by pixel up to the last list given: each pixel fills its own list only.
    const std::size_t n = std::min(pixelLists.size(), std::size_t(dr.W) * std::size_t(dr.H));
    for (std::size_t k = 0; k < n; ++k) {
        const int i = int(k % std::size_t(dr.W)), j = int(k / std::size_t(dr.W));
        const PixelPoint p = pointAt<true>(dr, i, j);
        for (std::size_t l = 0; l < dr.lightCount; ++l) {
            if (reaches(dr.lights[l], p.px, p.py, p.pz, p.qx, p.qy)) pixelLists[k].push_back(kept[l]);
        }
    }
}

#ifdef ORVINT_WIDE_LANES
struct WallFaceLighting::ColourFloor::Packed : wall_lighting::colour_floor::Pack {};
#else
struct WallFaceLighting::ColourFloor::Packed {};
#endif

WallFaceLighting::ColourFloor::ColourFloor() : p(std::make_unique<Packed>()) {}
WallFaceLighting::ColourFloor::~ColourFloor() { endCapture(); }

void WallFaceLighting::ColourFloor::beginCapture() {
#ifdef ORVINT_WIDE_LANES
    // Packed by the thread that lights each run: one thread, so the lists need no lock.
    threadsBefore = state().threads;
    setThreads(1);
    wall_lighting::colour_floor::capturing = p.get();
#endif
}

void WallFaceLighting::ColourFloor::endCapture() {
#ifdef ORVINT_WIDE_LANES
    if (wall_lighting::colour_floor::capturing != p.get()) return;
    wall_lighting::colour_floor::capturing = nullptr;
    setThreads(threadsBefore);
    wall_lighting::colour_floor::finish(*p);
#endif
}

bool WallFaceLighting::ColourFloor::complete() const {
#ifdef ORVINT_WIDE_LANES
    return p->complete && !p->groups.empty();
#else
    return false;
#endif
}

std::size_t WallFaceLighting::ColourFloor::groups() const {
#ifdef ORVINT_WIDE_LANES
    return p->groups.size();
#else
    return 0;
#endif
}

std::int64_t WallFaceLighting::ColourFloor::lightPixels() const {
#ifdef ORVINT_WIDE_LANES
    return p->lightPixels;
#else
    return 0;
#endif
}

void WallFaceLighting::ColourFloor::light(std::size_t g0, std::size_t g1) {
#ifdef ORVINT_WIDE_LANES
    wall_lighting::colour_floor::light(*p, g0, std::min(g1, p->groups.size()));
#else
    (void)g0, (void)g1;
#endif
}

std::size_t WallFaceLighting::ColourFloor::mismatches() const {
    std::size_t n = 0;
#ifdef ORVINT_WIDE_LANES
    for (std::size_t k = 0; k < p->out.size(); ++k) {
        if (p->targets[k] && *p->targets[k] != p->out[k]) ++n;
    }
#endif
    return n;
}

ORVINT_STATIC_STATE(WallFaceLighting, "WallFaceLighting");

ORVINT_REGISTER_STATICS(WallFaceLighting, "WallFaceLighting") {
    auto& s = WallFaceLighting::state();
    c.staticReadOnly("threads", &s.threads)
        .staticField("lightPixelEvaluations", &s.lightPixelEvaluations)
        .staticField("keepUnchanged", &s.keepUnchanged)
        .staticMethod("setThreads", &WallFaceLighting::setThreads);
}
