// The clipper and its vertex pool: clipping results and the rewritten subject, vertices on a
// window edge, windings, the pool's order and links, duplicates, text form and bad input by name.
#include "isometric/geom/ClipManager.h"
#include "platform/core/ClassRegistry.h"
#include "../../support/TraceRecorder.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <utility>
#include <vector>

using platform::core::Dynamic;
using platform::core::DynamicArray;

namespace {

// Checks ClipManager's clipper, vertex pool, inside tests and text form, by direct calls and by
// name through the class registry. Polygons are lists of shared vertices, so results are compared
// in two ways: by coordinates where the shape matters, and by pointer where it matters which
// vertex object comes back, is shared or is reused. A clip rewrites its subject, so a further clip
// of the same shape is given a new one. The pool is state of the class, not of a test, and the
// pool tests look just at the vertices they gave back last.
ClipPolygon poly(std::vector<std::pair<double, double>> pts) {
    ClipPolygon p;
    for (auto [x, y] : pts) p.push_back(std::make_shared<ClipVertex>(x, y));
    return p;
}

std::vector<std::pair<double, double>> coords(const ClipPolygon& p) {
    std::vector<std::pair<double, double>> out;
    for (const auto& v : p) out.emplace_back(v->x, v->y);
    return out;
}

// Signed area by the shoelace sum, positive for the winding (0,0), (2,0), (2,2), (0,2): the terms
// 0, 4, 4, 0 halve to 4. The reverse winding gives -4, so comparing areas also checks the winding.
// An empty polygon gives 0, as the loop with its modulo by the size is not entered.
double area(const ClipPolygon& p) {
    double a = 0;
    for (std::size_t k = 0; k < p.size(); ++k) {
        const auto& u = *p[k];
        const auto& w = *p[(k + 1) % p.size()];
        a += u.x * w.y - w.x * u.y;
    }
    return 0.5 * a;
}

Dynamic callStatic(const std::string& name, DynamicArray args) {
    return platform::core::ClassRegistry::find("ClipManager")->callStatic(name, args);
}

Dynamic toArray(const ClipPolygon& p) {
    DynamicArray items;
    for (const auto& v : p) items.emplace_back(v);
    return Dynamic::array(std::move(items));
}

TEST(ClipManagerClip, OverlappingSquaresGiveTheirIntersectionAndRewriteTheSubject) {
    auto subject = poly({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
    const auto window = poly({{1, 1}, {3, 1}, {3, 3}, {1, 3}});
    const ClipPolygon out = ClipManager::clipPolygon(subject, window);
    using P = std::vector<std::pair<double, double>>;
    EXPECT_EQ(coords(out), (P{{1, 1}, {2, 1}, {2, 2}, {1, 2}}));
    EXPECT_DOUBLE_EQ(area(out), 1.0);
    ASSERT_EQ(subject.size(), 4u);
    // Pointers, not coordinates: the rewritten subject and the result hold the same four vertices,
    // so moving one afterwards moves it in both.
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(subject[i], out[i]) << i;
}

// The vertex (2,0) on the bottom edge counts as outside. The side from (1,2) therefore leaves the
// window at (2,0) and the side to (3,2) enters it there, each adding its own crossing.
// antiClipPolygon keeps both, giving four vertices; clipPolygon merges them and gives three.
TEST(ClipManagerClip, VertexOnAWindowEdgeGivesTwoCrossingsThatTheCleanUpMerges) {
    const auto window = poly({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    auto subject = poly({{1, 2}, {2, 0}, {3, 2}});
    const auto onEdge = subject[1];
    ClipManager::antiClipPolygon(subject, window);
    using P = std::vector<std::pair<double, double>>;
    EXPECT_EQ(coords(subject), (P{{1, 2}, {2, 0}, {2, 0}, {3, 2}}));
    // The coordinates match the old vertex, so only the pointers show that it was replaced by two
    // separate crossings.
    EXPECT_NE(subject[1], onEdge);
    EXPECT_NE(subject[2], onEdge);
    EXPECT_NE(subject[1], subject[2]);

    auto again = poly({{1, 2}, {2, 0}, {3, 2}});
    EXPECT_EQ(coords(ClipManager::clipPolygon(again, window)), (P{{1, 2}, {2, 0}, {3, 2}}));
}

TEST(ClipManagerClip, WindowsByShapeAndWinding) {
    struct Case {
        const char* what;
        std::vector<std::pair<double, double>> window;
        std::size_t vertices;
        double area;
    };
    // The winding of the window decides which side is inside. The row with the other winding
    // covers the same ground as (1,1), (3,1), (3,3), (1,3), which would share an area of 1 with
    // the subject, yet nothing is left.
    const Case cases[] = {
        {"equal square", {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, 4, 4.0},
        {"other winding", {{1, 1}, {1, 3}, {3, 3}, {3, 1}}, 0, 0.0},
        {"disjoint", {{5, 5}, {6, 5}, {6, 6}, {5, 6}}, 0, 0.0},
        {"subject inside", {{-1, -1}, {3, -1}, {3, 3}, {-1, 3}}, 4, 4.0},
    };
    for (const auto& c : cases) {
        auto subject = poly({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
        const auto out = ClipManager::clipPolygon(subject, poly(c.window));
        EXPECT_EQ(out.size(), c.vertices) << c.what;
        EXPECT_DOUBLE_EQ(area(out), c.area) << c.what;
    }
    const auto q = ClipManager::clipQuadrilateral(0, 0, 2, 0, 2, 2, 0, 2, 1, 1, 1, 3, 3, 3, 3, 1);
    EXPECT_TRUE(q.empty());
}

// The clip by value must give clipQuadrilateral's points bit for bit, in order: the shadow
// casting decides by them. Named shapes (edges touched, a bow tie, far corners, NaN) and seeded
// quadrilaterals whose corners often sit on the window's lines.
TEST(ClipManagerClip, ByValueGivesThePooledClipsPointsBitForBit) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    using Quad = std::array<std::array<double, 2>, 4>;
    const Quad unit = {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
    struct Case {
        const char* what;
        Quad a, b;
    };
    std::vector<Case> cases = {
        {"overlap", {{{0.5, -0.5}, {1.5, 0.5}, {0.5, 1.5}, {-0.5, 0.5}}}, unit},
        {"corner on an edge", {{{0.5, 0}, {0.8, 0.5}, {0.5, 0.9}, {0.2, 0.5}}}, unit},
        {"bow tie", {{{-0.5, -0.5}, {1.5, 1.5}, {1.5, -0.5}, {-0.5, 1.5}}}, unit},
        {"far corners", {{{-3e7, 0.2}, {3e7, 0.3}, {2e7, 0.9}, {-1e7, 7e6}}}, unit},
        {"NaN corner", {{{0.2, 0.2}, {nan, 0.5}, {0.8, 0.8}, {0.2, 0.8}}}, unit},
        {"one point", {{{0.5, 0.5}, {0.5, 0.5}, {0.5, 0.5}, {0.5, 0.5}}}, unit},
        {"on a window line", {{{0, 0.2}, {0, 0.4}, {0, 0.6}, {0, 0.8}}}, unit},
        {"outside", {{{2, 2}, {3, 2}, {3, 3}, {2, 3}}}, unit},
        {"other window", {{{0, 0}, {2, 0}, {2, 2}, {0, 2}}}, {{{1, 1}, {3, 1}, {3, 3}, {1, 3}}}},
    };
    // The fixed seed repeats the same quadrilaterals on each run, so a failing case number can be
    // looked up again.
    std::mt19937 rng(17);
    std::uniform_real_distribution<double> any(-1.5, 2.5);
    std::uniform_int_distribution<int> pick(0, 5);
    for (int n = 0; n < 3000; ++n) {
        Case c{"seeded", {}, unit};
        for (auto& p : c.a) {
            for (double& v : p) {
                const int k = pick(rng);
                // Two of the six picks put the coordinate exactly on 0 or 1, the lines of the unit
                // window, so about a third of them test the edge rule. The rest fall up to 1.5
                // outside the window on either side.
                v = k == 0 ? 0.0 : (k == 1 ? 1.0 : any(rng));
            }
        }
        cases.push_back(c);
    }
    // Comparing doubles would take -0.0 for 0.0 and would fail a NaN against the same NaN;
    // comparing the bits does neither.
    auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const auto& c = cases[k];
        const ClipPolygon pooled = ClipManager::clipQuadrilateral(
            c.a[0][0], c.a[0][1], c.a[1][0], c.a[1][1], c.a[2][0], c.a[2][1], c.a[3][0], c.a[3][1], c.b[0][0],
            c.b[0][1], c.b[1][0], c.b[1][1], c.b[2][0], c.b[2][1], c.b[3][0], c.b[3][1]);
        const double a[4][2] = {{c.a[0][0], c.a[0][1]}, {c.a[1][0], c.a[1][1]}, {c.a[2][0], c.a[2][1]},
                                {c.a[3][0], c.a[3][1]}};
        const double b[4][2] = {{c.b[0][0], c.b[0][1]}, {c.b[1][0], c.b[1][1]}, {c.b[2][0], c.b[2][1]},
                                {c.b[3][0], c.b[3][1]}};
        ClipManager::ClipPoints points;
        ClipManager::clipQuadrilateralPoints(a, b, points);
        // Stops before the loop could index past the end of pooled. The seeded cases share one
        // name, so k tells them apart: 0 to 8 are the named shapes, 9 and up the seeded ones.
        ASSERT_EQ(points.n, pooled.size()) << c.what << " " << k;
        for (std::size_t i = 0; i < points.n; ++i) {
            EXPECT_EQ(bits(points.x[i]), bits(pooled[i]->x)) << c.what << " " << k << " vertex " << i;
            EXPECT_EQ(bits(points.y[i]), bits(pooled[i]->y)) << c.what << " " << k << " vertex " << i;
        }
    }
}

TEST(ClipManagerClip, EmptyOrNullWindowGivesTheSubjectListItself) {
    // The repeated (0,0) shows that the list comes back without the clean-up, which would have
    // left two vertices.
    auto subject = poly({{0, 0}, {0, 0}, {1, 0}});
    const auto out = ClipManager::clipPolygon(subject, {});
    EXPECT_EQ(out, subject);

    const Dynamic list = toArray(subject);
    for (const Dynamic& window : {Dynamic(), Dynamic::array({})}) {
        const Dynamic r = callStatic("clipPolygon", {list, window});
        EXPECT_EQ(r.getArray(), list.getArray());
        EXPECT_EQ(r.getArray()->size(), 3u);
    }
    EXPECT_TRUE(callStatic("clipPolygon", {Dynamic(), list}).isNull());
}

TEST(ClipManagerClip, ByNameTheSubjectListIsRewrittenInPlace) {
    const Dynamic subject = toArray(poly({{0, 0}, {2, 0}, {2, 2}, {0, 2}}));
    const Dynamic window = toArray(poly({{1, 1}, {3, 1}, {3, 3}, {1, 3}}));
    const Dynamic out = callStatic("clipPolygon", {subject, window});
    ASSERT_EQ(out.getArray()->size(), 4u);
    // The result is a new array although the caller's array was rewritten too; with an empty
    // window the two are the same array.
    EXPECT_NE(out.getArray(), subject.getArray());
    ASSERT_EQ(subject.getArray()->size(), 4u);
    EXPECT_DOUBLE_EQ((*subject.getArray())[0].getObjectAs<ClipVertex>()->x, 1.0);
}

TEST(ClipManagerIntersection, CrossingFromThePoolAndParallelLinesGiveTheFirstArgument) {
    auto a = std::make_shared<ClipVertex>(0, 0);
    auto b = std::make_shared<ClipVertex>(2, 2);
    const ClipVertex c(0, 2), d(2, 0);
    const auto x = ClipManager::intersection(a, b, c, d);
    EXPECT_DOUBLE_EQ(x->x, 1);
    EXPECT_DOUBLE_EQ(x->y, 1);
    const ClipVertex e(0, 1), f(2, 3);
    // Both lines run in direction (2,2), so there is no crossing and a itself comes back. A caller
    // can't take the result for a new vertex: giving it back to the pool would give back a vertex
    // of its own polygon.
    EXPECT_EQ(ClipManager::intersection(a, b, e, f), a);
}

TEST(ClipManagerPool, LastGivenBackIsFirstHandedOutAndKeepsItsLinks) {
    auto a = std::make_shared<ClipVertex>(1, 1);
    auto b = std::make_shared<ClipVertex>(2, 2);
    ClipManager::recycleClipVertex(a);
    ClipManager::recycleClipVertex(b);
    EXPECT_EQ(ClipManager::getRecycledClipVertex(5, 6), b);
    EXPECT_EQ(ClipManager::getRecycledClipVertex(0, 0), a);
    const auto fresh = ClipManager::getRecycledClipVertex(7, 8);
    EXPECT_NE(fresh, a);
    EXPECT_NE(fresh, b);
    EXPECT_DOUBLE_EQ(b->x, 5);
    EXPECT_DOUBLE_EQ(b->y, 6);

    ClipPolygon list = poly({{0, 0}, {1, 0}, {2, 0}});
    const ClipPolygon kept = list;
    ClipManager::recycleClipVertices(list);
    EXPECT_TRUE(list.empty());
    // The pool hands out the last one in first, so getting the list back from its front means its
    // vertices went in from back to front.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(ClipManager::getRecycledClipVertex(0, 0), kept[i]) << i;
}

TEST(ClipManagerPool, StowClearsTheNeighboursLinksOnlyAndThePoolKeepsOwnLinks) {
    const auto ring = poly({{0, 0}, {1, 0}, {1, 1}});
    ClipManager::chainPolygon(ring);
    ClipManager::recycleClipVertex(ring[1]);
    // The ring still owns its middle vertex, so this weak link can be expired only because it was
    // cleared, not because the vertex died.
    EXPECT_TRUE(ring[0]->vout.expired());
    EXPECT_TRUE(ring[2]->vin.expired());
    EXPECT_EQ(ring[1]->vin.lock(), ring[0]);
    EXPECT_EQ(ring[1]->vout.lock(), ring[2]);
    const auto back = ClipManager::getRecycledClipVertex(9, 9);
    EXPECT_EQ(back, ring[1]);
    // A vertex from the pool can still point at its old neighbour, so its links mean nothing until
    // it is chained again.
    EXPECT_EQ(back->vin.lock(), ring[0]);

    const auto single = poly({{3, 3}});
    ClipManager::chainPolygon(single);
    EXPECT_EQ(single[0]->vin.lock(), single[0]);
    EXPECT_EQ(single[0]->vout.lock(), single[0]);
}

// The tests differ on the edge itself: pointInClipPolygon and insideEdge2 count (0.5,0) as inside,
// insideEdge and insideEdge3 do not. Inside is the left of the edge from (0,0) to (1,0), so
// (0.5,0.5) passes.
TEST(ClipManagerTests, InsideTestsOnAnEdgeAndEmptyPolygons) {
    const auto square = poly({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    const ClipVertex onEdge(0.5, 0);
    EXPECT_TRUE(ClipManager::pointInClipPolygon(0.5, 0, square));
    EXPECT_TRUE(ClipManager::insideEdge2(0.5, 0, *square[0], *square[1]));
    EXPECT_FALSE(ClipManager::insideEdge(onEdge, *square[0], *square[1]));
    EXPECT_FALSE(ClipManager::insideEdge3(0.5, 0, 0, 0, 1, 0));
    EXPECT_TRUE(ClipManager::insideEdge3(0.5, 0.5, 0, 0, 1, 0));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(ClipManager::pointInClipPolygon(nan, 0.5, square));

    // An empty polygon has no edge to fail, so it holds any point. vertexTest still says false for
    // two empty lists, as there is no vertex to try.
    EXPECT_TRUE(ClipManager::pointInClipPolygon(7, 7, {}));
    EXPECT_TRUE(ClipManager::vertexTest(square, {}));
    EXPECT_FALSE(ClipManager::vertexTest({}, {}));
    EXPECT_FALSE(ClipManager::vertexTest(square, poly({{5, 5}, {6, 5}, {6, 6}, {5, 6}})));
}

TEST(ClipManagerDuplicates, EqualityToleranceCleanUpAndText) {
    struct Case {
        double ax, ay, bx, by;
        bool equal;
    };
    // The tolerance is below 0.00001 on each axis by itself: a difference of exactly 0.00001 is
    // too much, while 0.000009 on both axes passes although the distance is about 0.0000127.
    const Case cases[] = {{0, 0, 0.00001, 0, false}, {0, 0, 0.000009, 0.000009, true}, {1, 2, 1, 2, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(ClipManager::verticesEqual(ClipVertex(c.ax, c.ay), ClipVertex(c.bx, c.by)), c.equal) << c.bx;
    }
    const auto p = poly({{0, 0}, {1, 0}, {0, 0}, {0, 1}});
    // Duplicates need not be neighbours: the third vertex repeats the first with (1,0) between
    // them. The earlier one is kept, so p[3] moves up to index 2.
    const auto clean = ClipManager::cleanPolygon(p);
    ASSERT_EQ(clean.size(), 3u);
    EXPECT_EQ(clean[0], p[0]);
    EXPECT_EQ(clean[2], p[3]);
    EXPECT_TRUE(ClipManager::polygonContainsVertex(p, ClipVertex(0, 1)));
    EXPECT_FALSE(ClipManager::polygonContainsVertex(p, ClipVertex(2, 1)));

    EXPECT_EQ(ClipManager::polygonString(poly({{0, 0}, {0.5, 2}})), "(0,0); (0.5,2)");
    EXPECT_EQ(ClipManager::polygonString(poly({{0.00001, 1}})), "(1e-05,1)");
    EXPECT_EQ(ClipManager::polygonString({}), "");
}

TEST(ClipManagerByName, ArgumentsThatAreNotVertexListsAreRefusedWithATrace) {
    testsupport::TraceRecorder trace;
    const Dynamic good = toArray(poly({{0, 0}, {1, 0}, {1, 1}}));
    const Dynamic mixed = Dynamic::array({Dynamic(std::make_shared<ClipVertex>(0, 0)), Dynamic(3)});
    EXPECT_TRUE(callStatic("clipPolygon", {mixed, good}).isNull());
    EXPECT_TRUE(callStatic("clipPolygon", {good, Dynamic(5)}).isNull());
    EXPECT_FALSE(callStatic("pointInClipPolygon", {0.5, 0.5, Dynamic("x")}).getBool());
    EXPECT_TRUE(callStatic("intersection", {Dynamic(), Dynamic(), Dynamic(), Dynamic()}).isNull());
    EXPECT_EQ(callStatic("polygonString", {Dynamic(1)}).toString(), "");
    callStatic("recycleClipVertex", {Dynamic(2)});
    // The number was not stored as a vertex. This looks at the whole pool, so a vertex left in it
    // from before would fail here too.
    EXPECT_TRUE(ClipManager::state().clipVertexCache.empty());
    // Six refused calls, one line each; intersection has four wrong arguments and still reports
    // once.
    EXPECT_EQ(trace.lines.size(), 6u);
    for (const auto& l : trace.lines) EXPECT_NE(l.find("nothing done"), std::string::npos) << l;
}

}  // namespace
