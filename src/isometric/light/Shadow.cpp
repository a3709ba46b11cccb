/*
 * Answers whether a point of the owner wall lies inside a shadow quadrilateral, using the sign of
 * one cross product per edge. Both point tests share that edge value: one checks all four edges,
 * the other only the flagged ones. The flags start false and are raised from the corners by the
 * optimize step, so that step has to run before the flagged test can reject a point.
 */
#include "isometric/light/Shadow.h"

#include "isometric/core/IsoFields.h"
#include "isometric/geom/IsometricUtils.h"
#include "isometric/light/VLight.h"
#include "isometric/light/Wall.h"
#include "platform/core/ClassBuilder.h"

// The caster is not a parameter: it stays empty until it is assigned separately, and the edge
// flags stay false until optimize runs.
Shadow::Shadow(const std::shared_ptr<Wall>& owner, const std::shared_ptr<VLight>& castingLight, double p0_x,
               double p0_y, double p1_x, double p1_y, double p2_x, double p2_y, double p3_x, double p3_y)
    : owner(owner),
      castingLight(castingLight),
      p0_x(p0_x),
      p0_y(p0_y),
      p1_x(p1_x),
      p1_y(p1_y),
      p2_x(p2_x),
      p2_y(p2_y),
      p3_x(p3_x),
      p3_y(p3_y) {}

// Cross product of edge k with the vector from its first corner to the point. For the edge from
// (0, 0) to (1, 0), the point (0.5, 0.5) gives 0.5 and (0.5, -0.5) gives -0.5. The size grows with
// the edge length, so only the sign is comparable between edges.
double Shadow::edgeCross(int k, double x, double y) const {
    const double xs[4] = {p0_x, p1_x, p2_x, p3_x};
    const double ys[4] = {p0_y, p1_y, p2_y, p3_y};
    // The mask wraps the corner index, so edge 3 ends at corner 0.
    const int i = k & 3;
    const int j = (i + 1) & 3;
    return (xs[j] - xs[i]) * (y - ys[i]) - (ys[j] - ys[i]) * (x - xs[i]);
}

void Shadow::optimize(const std::shared_ptr<Wall>&) {
    const double xs[4] = {p0_x, p1_x, p2_x, p3_x};
    const double ys[4] = {p0_y, p1_y, p2_y, p3_y};
    bool inside[4];
    for (int i = 0; i < 4; ++i) inside[i] = shPointInsideWall(xs[i], ys[i]);
    static const double sides[4][4] = {{0, 0, 1, 0}, {1, 0, 1, 1}, {1, 1, 0, 1}, {0, 1, 0, 0}};
    bool* flags[4] = {&e0, &e1, &e2, &e3};
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) & 3;
        // An end inside settles it. The side tests are for edges that pass right through, such as
        // (-1, 0.5) to (2, 0.5), whose ends are both outside.
        bool cut = inside[i] || inside[j];
        for (int k = 0; k < 4 && !cut; ++k) {
            cut = IsometricUtils::linesIntersect(xs[i], ys[i], xs[j], ys[j], sides[k][0], sides[k][1], sides[k][2],
                                                 sides[k][3]);
        }
        if (cut) *flags[i] = true;
    }
}

bool Shadow::interiorPoint(double x, double y) const {
    for (int k = 0; k < 4; ++k) {
        // The negated comparison rejects a point exactly on an edge, and NaN as well.
        if (!(edgeCross(k, x, y) > 0)) return false;
    }
    return true;
}

bool Shadow::interiorPoint3(const Shadow& shadow, double x, double y) {
    const bool flags[4] = {shadow.e0, shadow.e1, shadow.e2, shadow.e3};
    for (int k = 0; k < 4; ++k) {
        // Written so that NaN counts as outside.
        if (flags[k] && !(shadow.edgeCross(k, x, y) > 0)) return false;
    }
    return true;
}

ORVINT_REGISTER_CLASS(Shadow, "Shadow", platform::core::Object) {
    c.constructor<std::shared_ptr<Wall>, std::shared_ptr<VLight>, double, double, double, double, double, double,
                  double, double>();
    isometric_fields::weakField(c, "owner", &Shadow::owner);
    isometric_fields::weakField(c, "caster", &Shadow::caster);
    isometric_fields::weakField(c, "castingLight", &Shadow::castingLight);
    c.field("solid", &Shadow::solid)
        .field("solidBlur", &Shadow::solidBlur)
        .field("blur_gx", &Shadow::blur_gx)
        .field("blur_gy", &Shadow::blur_gy)
        .field("blur_gz", &Shadow::blur_gz)
        .field("blur_len", &Shadow::blur_len)
        .field("p0_x", &Shadow::p0_x)
        .field("p0_y", &Shadow::p0_y)
        .field("p1_x", &Shadow::p1_x)
        .field("p1_y", &Shadow::p1_y)
        .field("p2_x", &Shadow::p2_x)
        .field("p2_y", &Shadow::p2_y)
        .field("p3_x", &Shadow::p3_x)
        .field("p3_y", &Shadow::p3_y)
        .field("e0", &Shadow::e0)
        .field("e1", &Shadow::e1)
        .field("e2", &Shadow::e2)
        .field("e3", &Shadow::e3)
        .method("optimize", &Shadow::optimize, {platform::core::Dynamic()})
        .method("interiorPoint", &Shadow::interiorPoint);
    // Raw, because the first argument must be checked to be a Shadow before it can be bound to a
    // reference.
    c.rawStaticMethod("interiorPoint3", [](platform::core::DynamicArray& args) {
        auto* s = isometric_fields::objectArg<Shadow>(args, 0);
        if (!s) {
            TRACE_CLASS("Shadow", "interiorPoint3: argument 1 is not a Shadow; false");
            return platform::core::Dynamic(false);
        }
        return platform::core::Dynamic(
            Shadow::interiorPoint3(*s, isometric_fields::numberArg(args, 1), isometric_fields::numberArg(args, 2)));
    });
    c.staticMethod("shPointInsideWall", &Shadow::shPointInsideWall);
}
