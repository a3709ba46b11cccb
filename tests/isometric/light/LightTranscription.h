// A direct transcription of the wall faces' light models, pixel by pixel through the bitmaps'
// getPixel32 and the shadow records themselves, in the order the models define their arithmetic.
// The tests compare the production light models with it byte for byte.
#pragma once

#include "isometric/map/Sector.h"
#include "isometric/render/SectorRenderer.h"
#include "isometric/light/Shadow.h"
#include "isometric/render/SpritePlaneInstance.h"
#include "isometric/actor/VActor.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/light/VLight.h"
#include "isometric/light/Wall.h"
#include "isometric/light/WallFace.h"
#include "isometric/map/WallPlane.h"
#include "platform/display/BitmapData.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

namespace isotest::transcription {

// Reads the face's source image by index. An index past the list, or an empty slot, gives 0, the
// same value a fully clear pixel has, so both light models handle a missing image and a
// transparent pixel alike.
inline std::uint32_t pixelOf(const WallFace& f, std::size_t image, int i, int j) {
    if (image >= f.image_source_pixels.size() || !f.image_source_pixels[image]) return 0;
    return f.image_source_pixels[image]->getPixel32(i, j);
}

// The place of one pixel on the face: s and t are fractions along the face's two base vectors, px,
// py and pz the resulting position in space that light distances are measured from.
struct Point {
    double s, t, px, py, pz;
};

// Solves the pixel's offset for s and t by Cramer's rule, with d as the determinant, then walks
// from corner v0 along gb1 and gb2. The brackets and casts fix the rounding: regrouping them can
// move the last bit of a coordinate and so change an output byte.
inline Point facePoint(const WallFace& f, int i, int j) {
    const int X = i + f.x, Y = j + f.y;
    Point p;
    p.s = ((f.q1 - double(f.b1_y * X)) + double(f.b1_x * Y)) / f.d;
    p.t = ((double(f.b0_y * X) + f.q2) - double(f.b0_x * Y)) / f.d;
    p.px = f.v0_x + p.s * f.gb1_x + p.t * f.gb2_x;
    p.py = f.v0_y + p.s * f.gb1_y + p.t * f.gb2_y;
    p.pz = f.v0_z + p.s * f.gb1_z + p.t * f.gb2_z;
    return p;
}

// Keeps s within ds and 1 - ds, and t likewise, then maps them to the plane coordinates in which
// shadow corners are given. The order of the two bound tests matters when the bounds cross or the
// value is NaN. With ds = 0.6 and s = 0.5, `up` gives 0.4 and the other branch 0.6; NaN becomes ds
// with `up` and 1 - ds without.
inline void lookup(const WallFace& f, const Point& p, bool up, double& qx, double& qy) {
    double s = p.s, t = p.t;
    if (up) {
        s = s > 1 - f.ds ? 1 - f.ds : std::max(f.ds, s);
        t = t > 1 - f.dt ? 1 - f.dt : std::max(f.dt, t);
    } else {
        s = s < f.ds ? f.ds : std::min(1 - f.ds, s);
        t = t < f.dt ? f.dt : std::min(1 - f.dt, t);
    }
    qx = f.px0 + s * f.pb1_x + t * f.pb2_x;
    qy = f.py0 + s * f.pb1_y + t * f.pb2_y;
}

// Follows the line from the face point to the light, finds where it meets the caster's plane and
// reads the sprite's alpha there; true means the sprite blocks the light. The light must still be
// alive, and spritePlane and its dark image must be present, which reachTest checks for the latter
// two before calling.
inline bool spriteTest(const Shadow& sh, const Wall& caster, const Point& p) {
    auto light = sh.castingLight.lock();
    const auto& sp = *caster.spritePlane;
    const double L[3] = {light->x, light->y, light->z};
    const double n[3] = {caster.nx, caster.ny, caster.nz};
    const double c0[3] = {caster.v0_x, caster.v0_y, caster.v0_z};
    const double c1[3] = {caster.v1_x, caster.v1_y, caster.v1_z};
    const double c3[3] = {caster.v3_x, caster.v3_y, caster.v3_z};
    const double P[3] = {p.px, p.py, p.pz};
    // u is the position of the plane along the line, 0 at the face point and 1 at the light.
    // Outside that range the caster does not stand between them.
    const double u = ((n[0] * c0[0] + n[1] * c0[1] + n[2] * c0[2]) - (n[0] * P[0] + n[1] * P[1] + n[2] * P[2])) /
                     (n[0] * (L[0] - P[0]) + n[1] * (L[1] - P[1]) + n[2] * (L[2] - P[2]));
    if (u < 0 || u > 1) return false;
    double I[3], a0[3], a1[3], a3[3];
    for (int k = 0; k < 3; ++k) {
        I[k] = P[k] + u * (L[k] - P[k]);
        // If all three corners have the same zero coordinate, their vectors lie in one plane
        // through the origin and D below would be 0. Moving corners and hit point together by 0.1
        // avoids this and leaves the fractions a and b unchanged.
        const double shift = (c0[k] == 0 && c1[k] == 0 && c3[k] == 0) ? 0.1 : 0;
        a0[k] = c0[k] + shift, a1[k] = c1[k] + shift, a3[k] = c3[k] + shift, I[k] += shift;
    }
    auto crossv = [](const double x[3], const double y[3], double o[3]) {
        o[0] = x[1] * y[2] - x[2] * y[1];
        o[1] = x[2] * y[0] - x[0] * y[2];
        o[2] = x[0] * y[1] - x[1] * y[0];
    };
    double c03[3], c10[3];
    crossv(a0, a3, c03);
    crossv(a1, a0, c10);
    const double D = a1[0] * c03[0] + a1[1] * c03[1] + a1[2] * c03[2];
    // a is the fraction from corner 0 towards corner 1, b from corner 0 towards corner 3. With
    // corners (0,0,0), (64,0,0), (0,0,64) and hit (32,0,16), y is shifted to 0.1, D is 409.6, and
    // a = 0.5, b = 0.25.
    const double a = (I[0] * c03[0] + I[1] * c03[1] + I[2] * c03[2]) / D;
    const double b = (I[0] * c10[0] + I[1] * c10[1] + I[2] * c10[2]) / D;
    const double U = a * sp.dark->getWidth(), V = b * sp.dark->getHeight();
    // This must come before truncation: -0.5 would truncate to column 0 and count as a hit.
    if (U < 0 || U >= sp.dark->getWidth() || V < 0 || V >= sp.dark->getHeight()) return false;
    // Only alpha above 31 blocks; fainter sprite pixels let the light through.
    return (sp.dark_pixels->getPixel32(int(std::trunc(U)), int(std::trunc(V))) >> 24) > 31;
}

// Decides whether light l reaches the point in the colour model. The clamped lookup position is
// used against the shadow outlines, but the sprite ray starts from the unclamped point. Only
// `shadows` is read here, while render11 also reads `temp_shadows`.
inline bool reachTest(const WallFace& f, const VLight& l, const Point& p) {
    double qx, qy;
    lookup(f, p, true, qx, qy);
    for (const auto& sh : l.shadows) {
        if (!Shadow::interiorPoint3(*sh, qx, qy)) continue;
        if (sh->solid) return false;
        // List order counts from here on: an expired caster, or a sprite plane with no dark image,
        // ends the search as lit, even if a later shadow would have blocked the light. Only a ray
        // through a clear part of a sprite moves on to the next shadow.
        auto caster = sh->caster.lock();
        if (!caster) return true;
        if (!caster->isSPWall) return false;
        if (!caster->spritePlane) return false;
        if (!caster->spritePlane->dark) return true;
        if (spriteTest(*sh, *caster, p)) return false;
    }
    return true;
}

// Colour model into `out` (a copy of the face's light image before the draw).
inline void render17(const WallFace& f, platform::display::BitmapData& out) {
    // The wall, its renderer and at least one wall plane must exist. The owner cell may be
    // missing, in which case the wall's own normal stays in use.
    auto wall = f.wall.lock();
    const double A = f.renderer.lock()->ambient;
    double N[3] = {wall->nx, wall->ny, wall->nz};
    auto cell = wall->wallPlanes.front()->owner.lock();
    if (cell && cell->nodeType == VGraphNode::NODE_TYPE_STATUE) {
        // A statue's faces all take the normal of its fifth wall plane for the cosine. The spot
        // term below still uses the wall's own normal.
        N[0] = cell->wallPlanes[4]->nx, N[1] = cell->wallPlanes[4]->ny, N[2] = cell->wallPlanes[4]->nz;
    }
    for (int i = 0; i < f.width; ++i) {
        for (int j = 0; j < f.height; ++j) {
            const std::uint32_t a = pixelOf(f, 0, i, j);
            // Skipped pixels keep whatever `out` already held.
            if (a == 0) continue;
            const std::uint32_t b = pixelOf(f, 1, i, j);
            if (b == 0) {
                out.setPixel32(i, j, a);
                continue;
            }
            const Point p = facePoint(f, i, j);
            double R = A, G = A, B = A;
            for (const auto& l : wall->illuminatedBy) {
                if (!reachTest(f, *l, p)) continue;
                const double dx = l->x - p.px, dy = l->y - p.py, dz = l->z - p.pz;
                const double dist = std::sqrt(dx * dx + dy * dy + dz * dz);
                // A light at the point itself adds nothing (the rule's 0 / 0 decided so).
                if (dist == 0) continue;
                const double cosine = (dx * N[0] + dy * N[1] + dz * N[2]) / dist;
                // Maps the cosine from -1..1 to 0..1, so a light level with the surface still
                // gives half its power, and one directly behind gives none.
                double strength = (cosine + 1) * l->power * 0.5;
                if (dist > l->fRadius) strength = strength * l->fRadius / dist;
                // Both falloffs can apply, and the square comes after them. With power 1, cosine
                // 1, fRadius 64 and distance 128, strength goes 1, 0.5, 0.25 and is then squared
                // to 0.0625.
                if (dist > 64) strength = strength * 64 / dist;
                strength = strength * strength;
                if (l->spot > 0) {
                    // c is 1 when the light shines straight against the wall. The spot value
                    // blends between the plain strength at 0 and the strength scaled by c at 1.
                    const double c = -(l->dirx * wall->nx + l->diry * wall->ny + l->dirz * wall->nz);
                    strength = strength * (1 - l->spot) + strength * l->spot * std::clamp(c, 0.0, 1.0);
                }
                // Each light fills part of the gap left to 1. The cap is needed because a gap
                // below zero would make the next light darken the channel.
                R = R + (1 - R) * strength * l->redMultiplier;
                if (R > 1) R = 1;
                G = G + (1 - G) * strength * l->greenMultiplier;
                if (G > 1) G = 1;
                B = B + (1 - B) * strength * l->blueMultiplier;
                if (B > 1) B = 1;
            }
            auto ch = [](std::uint32_t v, int shift) { return double((v >> shift) & 255); };
            // The level is applied twice, as the mix between the two images and as a brightness.
            // For channel values 100 and 200 at R = 0.5 the mix is 150 and the result 75.
            const auto red = std::uint32_t(std::trunc((ch(a, 16) * (1 - R) + ch(b, 16) * R) * R));
            const auto green = std::uint32_t(std::trunc((ch(a, 8) * (1 - G) + ch(b, 8) * G) * G));
            const auto blue = std::uint32_t(std::trunc((ch(a, 0) * (1 - B) + ch(b, 0) * B) * B));
            const double m = (R + G + B) / 3;
            // Equal alphas mix to that alpha, not to what the rounded sum gives.
            const auto alpha = ch(a, 24) == ch(b, 24) ? a >> 24
                                                      : std::uint32_t(std::trunc((1 - m) * ch(a, 24) + m * ch(b, 24)));
            out.setPixel32(i, j, alpha * 16777216u + red * 65536u + green * 256u + blue);
        }
    }
}

// Banded model into `out`.
inline void render11(const WallFace& f, platform::display::BitmapData& out) {
    auto wall = f.wall.lock();
    auto renderer = f.renderer.lock();
    const double A = renderer->ambient;
    auto cell = wall->wallPlanes.front()->owner.lock();
    for (int i = 0; i < f.width; ++i) {
        for (int j = 0; j < f.height; ++j) {
            if (pixelOf(f, 0, i, j) == 0) continue;
            // The step runs from 0 to 8 for light levels between 0 and 1, and is set on each path
            // below: windows, floor near an actor, or the plain level.
            int step;
            if (cell && (cell->nodeType == VGraphNode::NODE_TYPE_WINDOWXZ ||
                         cell->nodeType == VGraphNode::NODE_TYPE_WINDOWYZ)) {
                step = 6;
            } else {
                const Point p = facePoint(f, i, j);
                double qx, qy;
                lookup(f, p, false, qx, qy);
                double L = A;
                for (const auto& l : wall->illuminatedBy) {
                    // A face with shadow_blocker takes no light at all and stays at the ambient
                    // level.
                    if (f.shadow_blocker) continue;
                    bool blocked = false;
                    for (const auto* list : {&l->shadows, &l->temp_shadows}) {
                        for (const auto& sh : *list) {
                            if (blocked) break;
                            if (!Shadow::interiorPoint3(*sh, qx, qy)) continue;
                            if (!sh->solidBlur) {
                                blocked = true;
                                continue;
                            }
                            const double bx = p.px - sh->blur_gx, by = p.py - sh->blur_gy, bz = p.pz - sh->blur_gz;
                            // Divides the blur length into five bands by distance from the blur
                            // origin. Bands 0 and 1 are fully dark, 2 to 4 darken one diagonal in
                            // n, and beyond that the shadow is gone. With blur_len 50, distance 25
                            // gives n = 2 and distance 45 gives n = 4.
                            const int n = int(std::trunc(std::sqrt(bx * bx + by * by + bz * bz) * 5 / sh->blur_len));
                            if (n > 4) continue;
                            if (n <= 1) blocked = true;
                            else if ((i + j) % n == 0) blocked = true;
                        }
                    }
                    if (blocked) continue;
                    const double dx = l->x - p.px, dy = l->y - p.py, dz = l->z - p.pz;
                    const double dist = std::sqrt(dx * dx + dy * dy + dz * dz);
                    // Unlike the colour model, this uses the plain cosine, so lights behind the
                    // wall add nothing, and it has neither the 64 falloff nor the squaring.
                    double strength = ((dx * wall->nx + dy * wall->ny + dz * wall->nz) / dist) * l->power;
                    if (strength < 0) strength = 0;
                    if (dist > l->fRadius) strength = strength * l->fRadius / dist;
                    if (l->spot > 0) {
                        const double c = -(l->dirx * wall->nx + l->diry * wall->ny + l->dirz * wall->nz);
                        strength = strength * (1 - l->spot) + strength * l->spot * std::clamp(c, 0.0, 1.0);
                    }
                    L = L + (1 - L) * strength;
                    if (L > 1) {
                        L = 1;
                        break;
                    }
                    // Above 0.9375 the step already rounds to 8. The exit still affects results
                    // near actors, where L itself is scaled below.
                    if (L > 0.9375) break;
                }
                bool spotted = false;
                if (wall->visible && VGraphNode::isFloorType(wall->nodeType)) {
                    for (const auto& a : renderer->sector.lock()->population) {
                        if (!(a->isPlayer || a->isNPC || a->isProjectile)) continue;
                        // The distance ignores height and reaches about 2.24 units. The first
                        // matching actor settles the pixel.
                        if ((p.px - a->gx) * (p.px - a->gx) + (p.py - a->gy) * (p.py - a->gy) < 5) {
                            spotted = true;
                            // Only a third of the light above ambient remains. With A = 0.2 and L
                            // = 0.8 the step is 2 instead of 6.
                            step = (L - A) / 3 < 0 ? 0 : int(std::floor((L - A) / 3 * 8 + 0.5));
                            break;
                        }
                    }
                }
                if (!spotted) step = int(std::floor(L * 8 + 0.5));
            }
            int index;
            if (step % 2 == 0) {
                index = step / 2;
            } else {
                const int k = (step - 1) / 2;
                // Odd steps lie between two images and are dithered in a checkerboard of 2 by 2
                // blocks. Step 5 has k = 2, so pixel (0, 0) takes image 2 and pixel (0, 2) takes
                // image 3.
                index = ((i % 4 >= 2) != (j % 4 >= 2)) ? k + 1 : k;
            }
            out.setPixel32(i, j, pixelOf(f, std::size_t(index), i, j));
        }
    }
}

}  // namespace isotest::transcription
