// The shadow one wall (the caster) throws from one light onto another wall (the owner): a
// quadrilateral in the owner's parameter plane (s, t), where the owner is the unit square, with
// flags naming the edges that can cut the owner and take part in the point test. Made by
// Wall.castLightAgainstWall and read by the wall faces' light models, on the main thread.
#pragma once

#include "platform/core/Object.h"

#include <memory>

class Wall;
class VLight;

class Shadow : public platform::core::Object {
public:
    Shadow() = default;
    Shadow(const std::shared_ptr<Wall>& owner, const std::shared_ptr<VLight>& castingLight, double p0_x, double p0_y,
           double p1_x, double p1_y, double p2_x, double p2_y, double p3_x, double p3_y);

    // All three held weakly: the owner keeps its light copies, each copy keeps its shadows, and
    // the caster is another wall of the same sector.
    std::weak_ptr<Wall> owner;
    std::weak_ptr<Wall> caster;
    std::weak_ptr<VLight> castingLight;
    bool solid = true;
    bool solidBlur = false;
    double blur_gx = 0;
    double blur_gy = 0;
    double blur_gz = 0;
    double blur_len = 0;
    double p0_x = 0;
    double p0_y = 0;
    double p1_x = 0;
    double p1_y = 0;
    double p2_x = 0;
    double p2_y = 0;
    double p3_x = 0;
    double p3_y = 0;
    // Edge k runs from corner k to corner k + 1 (e3 from corner 3 back to corner 0).
    bool e0 = false;
    bool e1 = false;
    bool e2 = false;
    bool e3 = false;

    // Flags every edge with an end inside the unit square or crossing one of its sides; flags are
    // only ever set. The wall argument is not consulted: the owner is always the unit square.
    void optimize(const std::shared_ptr<Wall>& wall = nullptr);

    // (x, y) strictly on the inner side of all four edges, flags or not: a quadrilateral whose
    // corners run clockwise (s right, t up) contains no point.
    bool interiorPoint(double x, double y) const;
    // (x, y) strictly on the inner side of every flagged edge; with no flag set, every point is.
    static bool interiorPoint3(const Shadow& shadow, double x, double y);
    // 0 <= s, t <= 1, bounds included; NaN is outside.
    static bool shPointInsideWall(double s, double t) { return s >= 0 && s <= 1 && t >= 0 && t <= 1; }
    // The edge value of edge k at (x, y); inside when it is > 0.
    double edgeCross(int k, double x, double y) const;
};
