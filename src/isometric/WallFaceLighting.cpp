// WallFace: the per-pixel light models. A draw first gathers everything the pixel walk reads into
// flat tables (source buffers, face constants, each light copy with its shadows, the casters'
// sprite images, the actors' spots), so the walk touches no shared object and may run on worker
// threads: a big face is cut into column bands on the lighting's own pool, joined before the draw
// returns. Arithmetic is in doubles, in the order the light models define it, so every band and
// every build gives the same bytes.
#include "isometric/WallFaceLighting.h"

#include "isometric/SectorRenderer.h"
#include "isometric/Sector.h"
#include "isometric/Shadow.h"
#include "isometric/SpritePlaneInstance.h"
#include "isometric/VActor.h"
#include "isometric/VGraphNode.h"
#include "isometric/VLight.h"
#include "isometric/VThreadPool.h"
#include "isometric/Wall.h"
#include "isometric/WallFace.h"
#include "isometric/WallPlane.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/StaticState.h"
#include "platform/display/BitmapData.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

using platform::core::truncTo;

WallFaceLighting::State& WallFaceLighting::state() {
    static State s;
    return s;
}

void WallFaceLighting::resetStatics() { state() = State{}; }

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

// A pixel buffer read by index; beyond its end it reads 0.
struct Source {
    const std::uint32_t* p = nullptr;
    std::size_t n = 0;
    std::uint32_t at(std::size_t k) const { return k < n ? p[k] : 0u; }
};

Source sourceOf(const WallFace::BitmapPtr& b) {
    if (!b) return {};
    return {b->getPixelBuffer(), std::size_t(b->getWidth()) * std::size_t(b->getHeight())};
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
};

void cross(const double a[3], const double b[3], double out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

double dot3(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

ShadowRec shadowRec(const Shadow& sh) {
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
        r.dark = sourceOf(sp.dark_pixels ? sp.dark_pixels : sp.dark);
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
    const std::size_t k = std::size_t(truncTo<std::int64_t>(V)) * std::size_t(r.darkW) + std::size_t(truncTo<std::int64_t>(U));
    return (r.dark.at(k) >> 24) > 31;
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
    double v0x = 0, v0y = 0, v0z = 0;
    double g1x = 0, g1y = 0, g1z = 0, g2x = 0, g2y = 0, g2z = 0;
    double px0 = 0, py0 = 0, pb1x = 0, pb1y = 0, pb2x = 0, pb2y = 0;
    double ds = 0, dt = 0;
    double ambient = 0;
    double nx = 0, ny = 0, nz = 0;     // the wall's own normal
    double lnx = 0, lny = 0, lnz = 0;  // the colour model's normal (a statue's floor)
    std::vector<Source> sources;
    std::uint32_t* out = nullptr;
    std::size_t outN = 0;
    std::vector<LightRec> lights;
    // Banded model.
    bool window = false;
    bool shadowBlocker = false;
    bool spots = false;
    std::vector<std::pair<double, double>> actors;

    std::uint32_t src(std::size_t index, std::size_t k) const {
        return index < sources.size() ? sources[index].at(k) : 0u;
    }
    void put(std::size_t k, std::uint32_t v) const {
        if (k < outN) out[k] = v;
    }
};

bool prepare(WallFace& f, Draw& dr, bool banded, bool needOutput) {
    auto wall = f.wall.lock();
    if (!wall) return false;
    // Edge-on (d 0: s and t unbounded) or without area: nothing to light.
    if (!(f.d != 0 && std::isfinite(f.d)) || f.width < 1 || f.height < 1) return false;
    // Beyond the size a face may have no pixel walk runs, whatever buffers it already holds.
    if (!f.sizeAllowed()) return false;
    if (needOutput) {
        if (!f.image_light) {
            f.image_light = std::make_shared<platform::display::BitmapData>(f.width, f.height, true, 0);
            f.image_light_pixels = f.image_light;
        }
        if (!f.image_light_pixels) f.image_light_pixels = f.image_light;
        dr.out = f.image_light_pixels->getPixelBuffer();
        dr.outN = std::size_t(f.image_light_pixels->getWidth()) * std::size_t(f.image_light_pixels->getHeight());
    }
    dr.W = f.width, dr.H = f.height;
    dr.fx = f.x, dr.fy = f.y;
    dr.b0x = f.b0_x, dr.b0y = f.b0_y, dr.b1x = f.b1_x, dr.b1y = f.b1_y;
    dr.q1 = f.q1, dr.q2 = f.q2, dr.d = f.d;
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
    for (const auto& b : f.image_source_pixels) dr.sources.push_back(sourceOf(b));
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

void addLights(const Draw& dr, const std::vector<std::shared_ptr<VLight>>& lights, bool withTemp,
               std::vector<LightRec>& out) {
    out.clear();
    out.reserve(lights.size());
    for (const auto& l : lights) {
        if (!l) continue;
        LightRec r;
        r.x = l->x, r.y = l->y, r.z = l->z;
        r.fRadius = l->fRadius;
        r.power = l->power;
        r.rm = l->redMultiplier, r.gm = l->greenMultiplier, r.bm = l->blueMultiplier;
        r.spot = l->spot;
        r.oneMinusSpot = 1 - l->spot;
        // One spot factor per wall, from the wall's own normal.
        const double c = -(l->dirx * dr.nx + l->diry * dr.ny + l->dirz * dr.nz);
        r.spotC = c < 0 ? 0.0 : (c > 1 ? 1.0 : c);
        for (const auto& sh : l->shadows) {
            if (sh) r.shadows.push_back(shadowRec(*sh));
        }
        if (withTemp) {
            for (const auto& sh : l->temp_shadows) {
                if (sh) r.temp.push_back(shadowRec(*sh));
            }
        }
        out.push_back(std::move(r));
    }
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


// One band's scratch: the lit pixels of one row of the band as structure-of-arrays, so the per-light
// arithmetic runs over them in straight loops the compiler can vectorise (the same IEEE operations
// lane by lane, so the bytes are those of the pixel-by-pixel order). Reused: a draw allocates
// nothing once the columns have been seen.
struct Column {
    std::vector<int> j;  // the pixels' columns
    std::vector<std::uint32_t> a, b;
    std::vector<double> px, py, pz, qx, qy, R, G, B, st;
    std::vector<std::uint8_t> state, done, ok;
    void size(std::size_t n) {
        j.resize(n);
        for (auto* v : {&a, &b}) v->resize(n);
        for (auto* v : {&px, &py, &pz, &qx, &qy, &R, &G, &B, &st}) v->resize(n);
        for (auto* v : {&state, &done, &ok}) v->resize(n);
    }
};

thread_local Column scratch;

// The lit pixels of column i, gathered with their grid and shadow-lookup points: those with a
// non-zero source 0 pixel and, for the colour model, a non-zero source 1 pixel (a pixel whose
// source 1 is 0 is written at once as source 0's).
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define ORVINT_LIGHT_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define ORVINT_LIGHT_CLONES
#endif
#define ORVINT_INLINE [[gnu::always_inline]] inline

// The lit pixels of row j within the band's columns [i0, i1): those with a non-zero source 0 pixel
// and, for the colour model, a non-zero source 1 pixel (a pixel whose source 1 is 0 is written at
// once as source 0's), with the integer products of their screen columns (exact in 64 bits, then
// made doubles). The walk goes along rows, the bitmaps' own order; every pixel is lit on its own,
// so the order changes nothing but the cache's work.
template <bool Colour>
std::size_t gather(const Draw& dr, int j, int i0, int i1, Column& c) {
    const std::size_t row = std::size_t(j) * std::size_t(dr.W);
    int* __restrict is = c.j.data();
    std::uint32_t* __restrict as = c.a.data();
    std::uint32_t* __restrict bs = c.b.data();
    double* __restrict colS = c.st.data();
    double* __restrict colT = c.R.data();
    std::size_t n = 0;
    for (int i = i0; i < i1; ++i) {
        const std::size_t k = row + std::size_t(i);
        const std::uint32_t a = dr.src(0, k);
        if (a == 0) continue;
        std::uint32_t b = 0;
        if constexpr (Colour) {
            b = dr.src(1, k);
            if (b == 0) {
                dr.put(k, a);
                continue;
            }
        }
        const std::int64_t X = std::int64_t(i) + dr.fx;
        is[n] = i;
        as[n] = a;
        bs[n] = b;
        colS[n] = double(dr.b1y * X);
        colT[n] = double(dr.b0y * X);
        ++n;
    }
    return n;
}

// The gathered pixels' face parameters, grid points and shadow lookup points: the colour models
// clamp up (1 - ds above it, else the larger of ds and s), the banded one down (ds below it, else
// the smaller of 1 - ds and s).
template <bool Colour>
ORVINT_INLINE void pointsOf(const Draw& dr, std::int64_t Y, double* __restrict colS, double* __restrict colT,
                            double* __restrict px, double* __restrict py, double* __restrict pz,
                            double* __restrict qx, double* __restrict qy, std::size_t n) {
    const double rowS = double(dr.b1x * Y);
    const double rowT = double(dr.b0x * Y);
    const double q1 = dr.q1, q2 = dr.q2;
    const double d = dr.d, ds = dr.ds, dt = dr.dt, ds1 = 1 - dr.ds, dt1 = 1 - dr.dt;
    for (std::size_t m = 0; m < n; ++m) {
        const double s = ((q1 - colS[m]) + rowS) / d;
        const double t = ((colT[m] + q2) - rowT) / d;
        px[m] = dr.v0x + s * dr.g1x + t * dr.g2x;
        py[m] = dr.v0y + s * dr.g1y + t * dr.g2y;
        pz[m] = dr.v0z + s * dr.g1z + t * dr.g2z;
        double sc, tc;
        if constexpr (Colour) {
            sc = s > ds1 ? ds1 : (s > ds ? s : ds);
            tc = t > dt1 ? dt1 : (t > dt ? t : dt);
        } else {
            sc = s < ds ? ds : (s < ds1 ? s : ds1);
            tc = t < dt ? dt : (t < dt1 ? t : dt1);
        }
        qx[m] = dr.px0 + sc * dr.pb1x + tc * dr.pb2x;
        qy[m] = dr.py0 + sc * dr.pb1y + tc * dr.pb2y;
    }
}

template <bool Colour>
ORVINT_LIGHT_CLONES void points(const Draw& dr, int j, Column& c, std::size_t n) {
    pointsOf<Colour>(dr, std::int64_t(j) + dr.fy, c.st.data(), c.R.data(), c.px.data(), c.py.data(), c.pz.data(),
                     c.qx.data(), c.qy.data(), n);
}

// Pixels of state 0 inside the shadow take `mark`; flagged edges only, NaN outside.
ORVINT_LIGHT_CLONES void markInside(const ShadowRec& sh, Column& c, std::size_t n, std::uint8_t mark,
                                    std::uint8_t* state) {
    double ex[4] = {0, 0, 0, 0}, ey[4] = {0, 0, 0, 0}, dx[4] = {0, 0, 0, 0}, dy[4] = {0, 0, 0, 0};
    bool used[4] = {false, false, false, false};
    for (int e = 0; e < sh.edges; ++e) {
        ex[e] = sh.ex[e], ey[e] = sh.ey[e], dx[e] = sh.dx[e], dy[e] = sh.dy[e];
        used[e] = true;
    }
    const double* __restrict qx = c.qx.data();
    const double* __restrict qy = c.qy.data();
    std::uint8_t* __restrict out = state;
    for (std::size_t m = 0; m < n; ++m) {
        bool in = true;
        for (int e = 0; e < 4; ++e) {
            const bool pass = dx[e] * (qy[m] - ey[e]) - dy[e] * (qx[m] - ex[e]) > 0;
            in = in && (!used[e] || pass);
        }
        out[m] = ((out[m] == 0) & in) ? mark : out[m];
    }
}

// The colour models' reach test for every gathered pixel: 1 where the light reaches.
void reachColumn(const LightRec& l, Column& c, std::size_t n) {
    std::uint8_t* state = c.state.data();
    std::fill(state, state + n, std::uint8_t(0));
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
        markInside(sh, c, n, mark, state);
        if (mark == 3) {
            for (std::size_t m = 0; m < n; ++m) {
                if (state[m] == 3) state[m] = spriteBlocks(sh, c.px[m], c.py[m], c.pz[m]) ? 2 : 0;
            }
        }
    }
    for (std::size_t m = 0; m < n; ++m) state[m] = state[m] != 2;
}

// The per-light loops run every operation for every lane and select the results, in straight
// loops over restrict pointers that the compiler vectorises: the same IEEE operations lane by lane,
// so the bytes are those of the pixel-by-pixel order.

// Colour model: the strength of one light at each gathered pixel, and whether it counts there (it
// reaches and lies at a distance above 0).
template <bool Spot>
ORVINT_INLINE void strength17(const double* __restrict px, const double* __restrict py, const double* __restrict pz,
                              const std::uint8_t* __restrict reach, double* __restrict st,
                              std::uint8_t* __restrict ok, std::size_t n, const LightRec& l, double nx, double ny,
                              double nz) {
    const double lx = l.x, ly = l.y, lz = l.z, power = l.power, fR = l.fRadius;
    const double oms = l.oneMinusSpot, sp = l.spot, spC = l.spotC;
    for (std::size_t m = 0; m < n; ++m) {
        const double dx = lx - px[m], dy = ly - py[m], dz = lz - pz[m];
        const double dist = std::sqrt(dx * dx + dy * dy + dz * dz);
        const double cosine = (dx * nx + dy * ny + dz * nz) / dist;
        double strength = (cosine + 1) * power * 0.5;
        const double far = strength * fR / dist;
        strength = dist > fR ? far : strength;
        const double beyond = strength * 64.0 / dist;
        strength = dist > 64.0 ? beyond : strength;
        strength = strength * strength;
        if constexpr (Spot) strength = strength * oms + strength * sp * spC;
        st[m] = strength - strength == 0 ? strength : 0.0;  // not finite: 0
        ok[m] = (reach[m] != 0) & (dist > 0);
    }
}

// One colour channel's level after the light.
ORVINT_INLINE void level17(double* __restrict level, const double* __restrict st, const std::uint8_t* __restrict ok,
                           std::size_t n, double multiplier) {
    for (std::size_t m = 0; m < n; ++m) {
        double v = level[m] + (1 - level[m]) * st[m] * multiplier;
        v = v > 1 ? 1.0 : v;
        v = v >= 0 ? v : 0.0;
        level[m] = ok[m] ? v : level[m];
    }
}

ORVINT_LIGHT_CLONES
void light17(const Draw& dr, const LightRec& l, Column& c, std::size_t n) {
    if (l.spot > 0) {
        strength17<true>(c.px.data(), c.py.data(), c.pz.data(), c.state.data(), c.st.data(), c.ok.data(), n, l, dr.lnx,
                         dr.lny, dr.lnz);
    } else {
        strength17<false>(c.px.data(), c.py.data(), c.pz.data(), c.state.data(), c.st.data(), c.ok.data(), n, l,
                          dr.lnx, dr.lny, dr.lnz);
    }
    level17(c.R.data(), c.st.data(), c.ok.data(), n, l.rm);
    level17(c.G.data(), c.st.data(), c.ok.data(), n, l.gm);
    level17(c.B.data(), c.st.data(), c.ok.data(), n, l.bm);
}

// Banded model: the same for the grey level, where pixels past the cap or blocked are left out.
template <bool Spot>
ORVINT_INLINE void strength11(const double* __restrict px, const double* __restrict py, const double* __restrict pz,
                              const std::uint8_t* __restrict blocked, const std::uint8_t* __restrict done,
                              double* __restrict st, std::uint8_t* __restrict ok, std::size_t n, const LightRec& l,
                              double nx, double ny, double nz) {
    const double lx = l.x, ly = l.y, lz = l.z, power = l.power, fR = l.fRadius;
    const double oms = l.oneMinusSpot, sp = l.spot, spC = l.spotC;
    for (std::size_t m = 0; m < n; ++m) {
        const double dx = lx - px[m], dy = ly - py[m], dz = lz - pz[m];
        const double dist = std::sqrt(dx * dx + dy * dy + dz * dz);
        double strength = ((dx * nx + dy * ny + dz * nz) / dist) * power;
        strength = strength < 0 ? 0.0 : strength;
        const double far = strength * fR / dist;
        strength = dist > fR ? far : strength;
        if constexpr (Spot) strength = strength * oms + strength * sp * spC;
        st[m] = strength - strength == 0 ? strength : 0.0;
        ok[m] = (done[m] == 0) & (blocked[m] == 0) & (dist > 0);
    }
}

ORVINT_INLINE void level11(double* __restrict level, std::uint8_t* __restrict done, const double* __restrict st,
                           const std::uint8_t* __restrict ok, std::size_t n) {
    for (std::size_t m = 0; m < n; ++m) {
        double v = level[m] + (1 - level[m]) * st[m];
        v = v >= 0 ? v : 0.0;
        const bool over = v > 1;
        v = over ? 1.0 : v;
        level[m] = ok[m] ? v : level[m];
        done[m] = (ok[m] & (over | (v > 0.9375))) ? 1 : done[m];
    }
}

ORVINT_LIGHT_CLONES
void light11(const Draw& dr, const LightRec& l, Column& c, std::size_t n) {
    if (l.spot > 0) {
        strength11<true>(c.px.data(), c.py.data(), c.pz.data(), c.state.data(), c.done.data(), c.st.data(),
                         c.ok.data(), n, l, dr.nx, dr.ny, dr.nz);
    } else {
        strength11<false>(c.px.data(), c.py.data(), c.pz.data(), c.state.data(), c.done.data(), c.st.data(),
                          c.ok.data(), n, l, dr.nx, dr.ny, dr.nz);
    }
    level11(c.R.data(), c.done.data(), c.st.data(), c.ok.data(), n);
}

// A channel value truncated toward zero and kept in 0..255 (NaN 0).
ORVINT_INLINE std::uint32_t channel(double v) {
    const double kept = !(v >= 0) ? 0.0 : (v >= 255 ? 255.0 : v);
    return std::uint32_t(std::int32_t(kept));
}

// The colour model's output pixel of each gathered pixel, over its source 0 value in `a`.
ORVINT_LIGHT_CLONES void pack17(Column& c, std::size_t n) {
    std::uint32_t* __restrict as = c.a.data();
    const std::uint32_t* __restrict bs = c.b.data();
    const double* __restrict Rs = c.R.data();
    const double* __restrict Gs = c.G.data();
    const double* __restrict Bs = c.B.data();
    for (std::size_t m = 0; m < n; ++m) {
        const std::uint32_t a = as[m], b = bs[m];
        const double R = Rs[m], G = Gs[m], B = Bs[m];
        const double mean = (R + G + B) / 3.0;
        const std::uint32_t red = channel((double((a >> 16) & 255) * (1 - R) + double((b >> 16) & 255) * R) * R);
        const std::uint32_t green = channel((double((a >> 8) & 255) * (1 - G) + double((b >> 8) & 255) * G) * G);
        const std::uint32_t blue = channel((double(a & 255) * (1 - B) + double(b & 255) * B) * B);
        const std::uint32_t alpha = channel((1 - mean) * double(a >> 24) + mean * double(b >> 24));
        as[m] = alpha << 24 | red << 16 | green << 8 | blue;
    }
}

std::int64_t band17(const Draw& dr, int i0, int i1) {
    std::int64_t evaluations = 0;
    Column& c = scratch;
    c.size(std::size_t(i1 - i0));
    for (int j = 0; j < dr.H; ++j) {
        const std::size_t n = gather<true>(dr, j, i0, i1, c);
        if (n == 0) continue;
        points<true>(dr, j, c, n);
        std::fill(c.R.begin(), c.R.begin() + std::ptrdiff_t(n), dr.ambient);
        std::fill(c.G.begin(), c.G.begin() + std::ptrdiff_t(n), dr.ambient);
        std::fill(c.B.begin(), c.B.begin() + std::ptrdiff_t(n), dr.ambient);
        for (const auto& l : dr.lights) {
            evaluations += std::int64_t(n);
            if (l.shadows.empty()) {
                std::fill(c.state.begin(), c.state.begin() + std::ptrdiff_t(n), std::uint8_t(1));
            } else {
                reachColumn(l, c, n);
            }
            light17(dr, l, c, n);
        }
        pack17(c, n);
        const std::size_t row = std::size_t(j) * std::size_t(dr.W);
        for (std::size_t m = 0; m < n; ++m) dr.put(row + std::size_t(c.j[m]), c.a[m]);
    }
    return evaluations;
}

std::int64_t band11(const Draw& dr, int i0, int i1) {
    std::int64_t evaluations = 0;
    Column& c = scratch;
    c.size(std::size_t(i1 - i0));
    const auto W = std::size_t(dr.W);
    for (int j = 0; j < dr.H; ++j) {
        if (dr.window) {
            // Window cells take a fixed step (6): image 3.
            for (int i = i0; i < i1; ++i) {
                const std::size_t k = std::size_t(j) * W + std::size_t(i);
                if (dr.src(0, k) != 0) dr.put(k, dr.src(3, k));
            }
            continue;
        }
        const std::size_t n = gather<false>(dr, j, i0, i1, c);
        if (n == 0) continue;
        points<false>(dr, j, c, n);
        std::fill(c.R.begin(), c.R.begin() + std::ptrdiff_t(n), dr.ambient);
        std::fill(c.done.begin(), c.done.begin() + std::ptrdiff_t(n), std::uint8_t(0));
        if (!dr.shadowBlocker) {
            for (const auto& l : dr.lights) {
                std::uint8_t* blocked = c.state.data();
                std::fill(blocked, blocked + n, std::uint8_t(0));
                for (std::size_t m = 0; m < n; ++m) evaluations += c.done[m] == 0;
                for (const auto* list : {&l.shadows, &l.temp}) {
                    for (const auto& sh : *list) {
                        if (!sh.solidBlur) {
                            markInside(sh, c, n, 1, blocked);
                            continue;
                        }
                        // Soft shadows: blocked by the step number n of the distance to the blur
                        // point, on every n-th diagonal for n of 2 to 4.
                        for (std::size_t m = 0; m < n; ++m) {
                            if (blocked[m]) continue;
                            double vx = 0;
                            bool inside = true;
                            for (int e = 0; e < sh.edges && inside; ++e) {
                                vx = sh.dx[e] * (c.qy[m] - sh.ey[e]) - sh.dy[e] * (c.qx[m] - sh.ex[e]);
                                inside = vx > 0;
                            }
                            if (!inside) continue;
                            const double bx = c.px[m] - sh.bx, by = c.py[m] - sh.by, bz = c.pz[m] - sh.bz;
                            const std::int64_t step =
                                truncTo<std::int64_t>(std::sqrt(bx * bx + by * by + bz * bz) * 5.0 / sh.blurLen);
                            if (step > 4) continue;
                            if (step <= 1 || (std::int64_t(c.j[m]) + j) % step == 0) blocked[m] = 1;
                        }
                    }
                }
                light11(dr, l, c, n);
            }
        }
        for (std::size_t m = 0; m < n; ++m) {
            const double level = c.R[m];
            bool spot = false;
            for (const auto& [gx, gy] : dr.actors) {
                const double ex = c.px[m] - gx, ey = c.py[m] - gy;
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
            const int i = c.j[m];
            std::int64_t index;
            if (step % 2 == 0) {
                index = step / 2;
            } else {
                const bool across = ((i % 4) >= 2) != ((j % 4) >= 2);
                index = (step - 1) / 2 + (across ? 1 : 0);
            }
            const std::size_t k = std::size_t(j) * W + std::size_t(i);
            dr.put(k, dr.src(std::size_t(index), k));
        }
    }
    return evaluations;
}

void runBands(Draw& dr, bool banded) {
    auto& st = WallFaceLighting::state();
    const std::int64_t work = std::int64_t(dr.W) * dr.H * std::max<std::int64_t>(1, std::int64_t(dr.lights.size()));
    int bands = 1;
    if (st.threads > 1 && work >= WallFaceLighting::BAND_WORK && dr.W >= 2 * WallFaceLighting::MIN_BAND_COLUMNS) {
        bands = std::min<int>(st.threads, dr.W / WallFaceLighting::MIN_BAND_COLUMNS);
    }
    std::int64_t evaluations = 0;
    if (bands <= 1) {
        evaluations = banded ? band11(dr, 0, dr.W) : band17(dr, 0, dr.W);
    } else {
        if (!st.pool || st.pool->maxThreads != st.threads) st.pool = std::make_shared<VThreadPool>(st.threads);
        std::vector<std::int64_t> counts(std::size_t(bands), 0);
        for (int b = 0; b < bands; ++b) {
            const int i0 = int(std::int64_t(dr.W) * b / bands);
            const int i1 = int(std::int64_t(dr.W) * (b + 1) / bands);
            std::int64_t* count = &counts[std::size_t(b)];
            const Draw* d = &dr;
            st.pool->addTask([d, i0, i1, count, banded] { *count = banded ? band11(*d, i0, i1) : band17(*d, i0, i1); });
        }
        st.pool->runAllTasks();
        for (auto c : counts) evaluations += c;
    }
    st.lightPixelEvaluations += evaluations;
}

}  // namespace wall_lighting

void WallFaceLighting::render(WallFace& face, bool banded) {
    using namespace wall_lighting;
    Draw dr;
    if (!prepare(face, dr, banded, true)) return;
    auto w = face.wall.lock();
    addLights(dr, w->illuminatedBy, banded, dr.lights);
    runBands(dr, banded);
    face.image_light_pixels->writeBack();
}

void WallFaceLighting::updateLights(WallFace& face, const std::vector<std::shared_ptr<VLight>>& lights,
                                    std::vector<std::vector<std::shared_ptr<VLight>>>& pixelLists) {
    using namespace wall_lighting;
    Draw dr;
    if (!prepare(face, dr, false, false)) return;
    // The records keep their lights' order; null lights were never in them.
    std::vector<std::shared_ptr<VLight>> kept;
    for (const auto& l : lights) {
        if (l) kept.push_back(l);
    }
    addLights(dr, kept, false, dr.lights);
    // Pixel by pixel up to the last list given: each pixel fills its own list only.
    const std::size_t n = std::min(pixelLists.size(), std::size_t(dr.W) * std::size_t(dr.H));
    for (std::size_t k = 0; k < n; ++k) {
        const int i = int(k % std::size_t(dr.W)), j = int(k / std::size_t(dr.W));
        const PixelPoint p = pointAt<true>(dr, i, j);
        for (std::size_t l = 0; l < dr.lights.size(); ++l) {
            if (reaches(dr.lights[l], p.px, p.py, p.pz, p.qx, p.qy)) pixelLists[k].push_back(kept[l]);
        }
    }
}

void WallFace::render17() { WallFaceLighting::render(*this, false); }
void WallFace::render11() { WallFaceLighting::render(*this, true); }
void WallFace::updateLights(const std::vector<std::shared_ptr<VLight>>& lights,
                            std::vector<std::vector<std::shared_ptr<VLight>>>& pixelLists) {
    WallFaceLighting::updateLights(*this, lights, pixelLists);
}

ORVINT_STATIC_STATE(WallFaceLighting, "WallFaceLighting");

ORVINT_REGISTER_STATICS(WallFaceLighting, "WallFaceLighting") {
    auto& s = WallFaceLighting::state();
    c.staticReadOnly("threads", &s.threads)
        .staticField("lightPixelEvaluations", &s.lightPixelEvaluations)
        .staticMethod("setThreads", &WallFaceLighting::setThreads);
}
