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

std::uint32_t channel(double v) {
    const std::int64_t c = truncTo<std::int64_t>(v);
    return std::uint32_t(c < 0 ? 0 : (c > 255 ? 255 : c));
}

std::int64_t band17(const Draw& dr, int i0, int i1) {
    std::int64_t evaluations = 0;
    const auto W = std::size_t(dr.W);
    for (int i = i0; i < i1; ++i) {
        for (int j = 0; j < dr.H; ++j) {
            const std::size_t k = std::size_t(j) * W + std::size_t(i);
            const std::uint32_t a = dr.src(0, k);
            if (a == 0) continue;
            const std::uint32_t b = dr.src(1, k);
            if (b == 0) {
                dr.put(k, a);
                continue;
            }
            const PixelPoint p = pointAt<true>(dr, i, j);
            double R = dr.ambient, G = dr.ambient, B = dr.ambient;
            for (const auto& l : dr.lights) {
                ++evaluations;
                if (!reaches(l, p.px, p.py, p.pz, p.qx, p.qy)) continue;
                const double dx = l.x - p.px, dy = l.y - p.py, dz = l.z - p.pz;
                const double dist = std::sqrt(dx * dx + dy * dy + dz * dz);
                if (!(dist > 0)) continue;
                const double cosine = (dx * dr.lnx + dy * dr.lny + dz * dr.lnz) / dist;
                double strength = (cosine + 1) * l.power * 0.5;
                if (dist > l.fRadius) strength = strength * l.fRadius / dist;
                if (dist > 64.0) strength = strength * 64.0 / dist;
                strength = strength * strength;
                if (l.spot > 0) strength = strength * l.oneMinusSpot + strength * l.spot * l.spotC;
                strength = finiteOr0(strength);
                R = R + (1 - R) * strength * l.rm;
                if (R > 1) R = 1;
                if (!(R >= 0)) R = 0;
                G = G + (1 - G) * strength * l.gm;
                if (G > 1) G = 1;
                if (!(G >= 0)) G = 0;
                B = B + (1 - B) * strength * l.bm;
                if (B > 1) B = 1;
                if (!(B >= 0)) B = 0;
            }
            const double m = (R + G + B) / 3.0;
            const std::uint32_t red = channel((((a >> 16) & 255) * (1 - R) + ((b >> 16) & 255) * R) * R);
            const std::uint32_t green = channel((((a >> 8) & 255) * (1 - G) + ((b >> 8) & 255) * G) * G);
            const std::uint32_t blue = channel(((a & 255) * (1 - B) + (b & 255) * B) * B);
            const std::uint32_t alpha = channel((1 - m) * (a >> 24) + m * (b >> 24));
            dr.put(k, alpha << 24 | red << 16 | green << 8 | blue);
        }
    }
    return evaluations;
}

std::int64_t band11(const Draw& dr, int i0, int i1) {
    std::int64_t evaluations = 0;
    const auto W = std::size_t(dr.W);
    for (int i = i0; i < i1; ++i) {
        for (int j = 0; j < dr.H; ++j) {
            const std::size_t k = std::size_t(j) * W + std::size_t(i);
            if (dr.src(0, k) == 0) continue;
            std::int64_t step = 6;
            if (!dr.window) {
                const PixelPoint p = pointAt<false>(dr, i, j);
                double L = dr.ambient;
                if (!dr.shadowBlocker) {
                    for (const auto& l : dr.lights) {
                        ++evaluations;
                        bool blocked = false;
                        for (const auto* list : {&l.shadows, &l.temp}) {
                            for (const auto& sh : *list) {
                                if (!sh.contains(p.qx, p.qy)) continue;
                                if (!sh.solidBlur) {
                                    blocked = true;
                                    break;
                                }
                                const double bx = p.px - sh.bx, by = p.py - sh.by, bz = p.pz - sh.bz;
                                const std::int64_t n =
                                    truncTo<std::int64_t>(std::sqrt(bx * bx + by * by + bz * bz) * 5.0 / sh.blurLen);
                                if (n > 4) continue;
                                if (n <= 1 || (std::int64_t(i) + j) % n == 0) {
                                    blocked = true;
                                    break;
                                }
                            }
                            if (blocked) break;
                        }
                        if (blocked) continue;
                        const double dx = l.x - p.px, dy = l.y - p.py, dz = l.z - p.pz;
                        const double dist = std::sqrt(dx * dx + dy * dy + dz * dz);
                        if (!(dist > 0)) continue;
                        double strength = ((dx * dr.nx + dy * dr.ny + dz * dr.nz) / dist) * l.power;
                        if (strength < 0) strength = 0;
                        if (dist > l.fRadius) strength = strength * l.fRadius / dist;
                        if (l.spot > 0) strength = strength * l.oneMinusSpot + strength * l.spot * l.spotC;
                        strength = finiteOr0(strength);
                        L = L + (1 - L) * strength;
                        if (!(L >= 0)) L = 0;
                        if (L > 1) {
                            L = 1;
                            break;
                        }
                        if (L > 0.9375) break;
                    }
                }
                bool spot = false;
                for (const auto& [gx, gy] : dr.actors) {
                    const double ex = p.px - gx, ey = p.py - gy;
                    if (ex * ex + ey * ey < 5.0) {
                        spot = true;
                        break;
                    }
                }
                if (spot) {
                    const double above = (L - dr.ambient) / 3.0;
                    step = above < 0 ? 0 : truncTo<std::int64_t>(std::floor(above * 8 + 0.5));
                } else {
                    step = truncTo<std::int64_t>(std::floor(L * 8 + 0.5));
                }
                step = std::clamp<std::int64_t>(step, 0, 8);
            }
            std::int64_t index;
            if (step % 2 == 0) {
                index = step / 2;
            } else {
                const bool across = ((i % 4) >= 2) != ((j % 4) >= 2);
                index = (step - 1) / 2 + (across ? 1 : 0);
            }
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
