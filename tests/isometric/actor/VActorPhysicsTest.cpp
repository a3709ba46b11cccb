// VPhysics: the segment and circle push-outs, their null arguments, and the list of registered
// actors.
#include "isometric/render/DrawStack.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/actor/VActor.h"
#include "isometric/geom/VCircle.h"
#include "isometric/actor/VPhysics.h"
#include "isometric/geom/VPoint2D.h"
#include "../map/IsoMapFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using P = std::shared_ptr<VPoint2D>;
using C = std::shared_ptr<VCircle>;

P pt(double x, double y) { return std::make_shared<VPoint2D>(x, y); }
C circle(double x, double y, double r) { return std::make_shared<VCircle>(x, y, r); }

// Distance is taken from the centre to the nearest point of the segment, and exactly one radius
// still touches. On the segment itself, as at (5, 0), the answer is false. (12, 0) is on the same
// line but 2 beyond the end, within the radius of 3, so it touches.
TEST(VPhysics, SegmentCircleCollideCountsACentreOnTheSegmentAsNoContact) {
    struct Case {
        double x, y, r;
        bool touches;
    };
    const Case cases[] = {{5, 3, 3, true}, {5, 3.5, 3, false}, {5, 0, 3, false}, {12, 0, 3, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(VPhysics::segmentCircleCollide(pt(0, 0), pt(10, 0), circle(c.x, c.y, c.r)), c.touches) << c.x << "," << c.y;
    }
}

TEST(VPhysics, SegmentPushOutsLeaveTheCentreOneRadiusFromTheSegment) {
    struct Case {
        double x, y, dx, dy;
        bool some;
        double ox, oy;
    };
    // For the centre (12, 1) the nearest point is the end (10, 0), at distance sqrt(5). The push
    // of 3 - sqrt(5) goes along (2, 1) / sqrt(5), which gives (2k, k) with k about 0.342.
    const double k = (3 - std::sqrt(5.0)) / std::sqrt(5.0);
    const Case cases[] = {
        {5, 5, 0, -3, true, 0, 1},      // moved to 2 from the wall: pushed back by 1
        {5, 3, 0, 0, true, 0, 0},       // exactly at its radius: zero, not null
        {5, 4, 0, 0, false, 0, 0},      // clear of it
        {12, 1, 0, 0, true, 2 * k, k},  // beyond the end: away from b
        {5, 2, 0, -2, true, 0, 3},      // moved onto the segment: back to the side it came from
        {5, -2, 0, 2, true, 0, -3},
    };
    for (const auto& c : cases) {
        // The circle is passed where it stood before the move (dx, dy). A centre at (5, 2) moved
        // by -2 ends on the segment, where the distance shows no side, so the side comes from the
        // start and y must get back to 3.
        auto off = VPhysics::collisionOffsetSC(pt(0, 0), pt(10, 0), circle(c.x, c.y, 3), c.dx, c.dy);
        // Null means no contact, while a zero push is still a contact; callers can tell the two
        // apart.
        ASSERT_EQ(off != nullptr, c.some) << c.x << "," << c.y;
        if (!off) continue;
        EXPECT_NEAR(off->x, c.ox, 1e-12);
        EXPECT_NEAR(off->y, c.oy, 1e-12);
        EXPECT_FALSE(off->endpoint_collider);
    }
}

// A centre that starts on a wall's face and moves along it (a player arriving at the wall beside
// a doorway gap) is pushed out of the wall, whichever way the face's segment runs.
TEST(VPhysics, ACentreMovingAlongTheLineIsPushedAwayFromTheSolidSide) {
    struct Case {
        double ax, ay, bx, by, solidX, solidY;
        double ox, oy;
    };
    const Case cases[] = {
        {0, 0, 10, 0, 5, -5, 0, 3},
        {0, 0, 10, 0, 5, 5, 0, -3},
        {10, 0, 0, 0, 5, -5, 0, 3},
        {10, 0, 0, 0, 5, 5, 0, -3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.ax) + " solid " + std::to_string(c.solidY));
        const VPoint2D solid(c.solidX, c.solidY);
        // The centre (5, 0) moves by (1, 0), so it lies on the line before and after and neither
        // position shows a side. The point `solid` decides: at y = -5 it gives a push of +3, one
        // radius the other way.
        const auto off = VPhysics::offsetSegment(VPoint2D(c.ax, c.ay), VPoint2D(c.bx, c.by), 5, 0, 3, 1, 0, &solid);
        ASSERT_TRUE(off);
        EXPECT_NEAR(off->x, c.ox, 1e-12);
        EXPECT_NEAR(off->y, c.oy, 1e-12);
    }
}

TEST(VPhysics, CirclePushOutsFollowTheUnmovedCentres) {
    struct Case {
        double x2, dx, frac;
        bool some;
        double ox;
    };
    // The reach is the sum of the radii times frac. A move of 3 leaves a gap of 12 and an overlap
    // of 8, and the expected -10 equals 8 * 15 / 12, with the unmoved gap on top. A move of -6
    // widens the gap to 21, past the reach of 20.
    const Case cases[] = {{15, 0, 1, true, -5}, {15, 3, 1, true, -10}, {15, -6, 1, false, 0}, {10, 0, 0.6, true, -2},
                          {0, 0, 1, false, 0}};  // coincident centres: no direction, no push
    for (const auto& c : cases) {
        auto off = VPhysics::collisionOffsetCCFrac(circle(0, 0, 10), circle(c.x2, 0, 10), c.dx, 0, c.frac);
        ASSERT_EQ(off != nullptr, c.some) << c.x2 << " " << c.dx;
        if (off) {
            EXPECT_DOUBLE_EQ(off->x, c.ox);
            EXPECT_EQ(off->y, 0);
        }
    }
    EXPECT_EQ(VPhysics::collisionOffsetCC(circle(0, 0, 10), circle(15, 0, 10), 0, 0)->x, -5);
    // The reach is 0.6 * 20 = 12 and contact must be strictly nearer, unlike the segment test,
    // where equality touches.
    EXPECT_FALSE(VPhysics::collisionOffsetCCFracTest(circle(0, 0, 10), circle(12, 0, 10), 0, 0, 0.6));
    EXPECT_TRUE(VPhysics::collisionOffsetCCFracTest(circle(0, 0, 10), circle(11.9, 0, 10), 0, 0, 0.6));
}

TEST(VPhysics, NullArgumentsAreReportedAndGiveNothing) {
    DrawStack::resetErrors();
    EXPECT_FALSE(VPhysics::segmentCircleCollide(nullptr, pt(1, 0), circle(0, 0, 1)));
    EXPECT_FALSE(VPhysics::segmentCircleCollide(pt(0, 0), pt(1, 0), nullptr));
    EXPECT_EQ(VPhysics::collisionOffsetSC(pt(0, 0), nullptr, circle(0, 0, 1), 0, 0), nullptr);
    EXPECT_EQ(VPhysics::collisionOffsetSC(pt(0, 0), pt(1, 0), nullptr, 0, 0), nullptr);
    EXPECT_EQ(VPhysics::collisionOffsetCC(nullptr, circle(0, 0, 1), 0, 0), nullptr);
    const auto& codes = IsoErrors::state().errorCodes;
    // Five calls leave four entries, so the list is not one entry per call.
    ASSERT_EQ(codes.size(), 4u);
    EXPECT_EQ(codes[0], "VP00");
    EXPECT_EQ(codes[1], "VP01");
    EXPECT_EQ(codes[2], "VP02");
    EXPECT_EQ(codes[3], "VP03");
    EXPECT_EQ(IsoErrors::state().errorStrings[3], "VP03: Null body");
}

TEST(VPhysics, RemovingTakesTheFirstEntryAndDetachesTheActor) {
    isotest::IsoMapFixture f;
    auto va = f.spawn(40, 40, 0);
    auto physics = std::make_shared<VPhysics>();
    physics->addVActor(va);
    physics->addVActor(va);
    EXPECT_EQ(physics->vactors.size(), 2u);
    physics->removeVActor(va);
    EXPECT_EQ(physics->vactors.size(), 1u);
    EXPECT_EQ(va->physics, nullptr);
    // The first removal cleared `physics`, and the second entry stays in the list: removing a
    // detached actor changes nothing.
    physics->removeVActor(va);
    EXPECT_EQ(physics->vactors.size(), 1u);
}

}  // namespace
