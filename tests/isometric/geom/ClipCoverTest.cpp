// The wall-and-shadow tests of the light casting and the cover graph that gives a subsector its
// layer: which quads overlap, how they chain, and what by name refuses.
#include "ClipTestSupport.h"
#include "isometric/geom/ClipManager.h"
#include "isometric/nav/GenConnection.h"
#include "isometric/nav/GenGraph.h"
#include "isometric/nav/GenNode.h"
#include "platform/core/ClassRegistry.h"
#include "../../support/TraceRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

using platform::core::Dynamic;
using platform::core::DynamicArray;

namespace {

using cliptest::callStatic;
using cliptest::poly;
using cliptest::Points;
using cliptest::toArray;
using cliptest::pointsOf;

// Checks the shadow tests and the cover graph of ClipManager against tables of small polygons with
// known answers. Each row is checked through the C++ calls and again by name through callStatic.
// For the cover graph, nodes and links are first flattened to plain column numbers, so a whole
// graph compares as two vectors, and the index is then asked for on the same polygons. The last
// test passes wrong arguments by name and reads the recorded trace.
Points square(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

TEST(ClipShadow, TheThreeTestsAgainstTheUnitWall) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        Points shadow;
        // The first answer looks at the shadow's vertices against the wall, the other two at the
        // wall's corners against the shadow. A shadow from (0.5,0.5) to (2,2) has a vertex in the
        // wall and holds only the wall corner (1,1), so all three are false.
        bool everyOutside, noCornerInside, wallContained;
    };
    const Case cases[] = {
        // Every corner passes against an empty polygon.
        {"empty shadow", {}, true, false, true},
        {"vertex on the wall's edge (bounds included)", {{1, 0.5}, {3, 0.5}, {3, 2}}, false, true, false},
        {"shadow covering the wall", square(-1, -1, 2, 2), true, false, true},
        {"shadow inside the wall", square(0.25, 0.25, 0.75, 0.75), false, true, false},
        {"shadow holding one corner", square(0.5, 0.5, 2, 2), false, false, false},
        {"shadow far away", square(5, 5, 6, 6), true, true, false},
        {"shadow edge through the corners (edges count as in)", square(0, 0, 1, 1), false, false, true},
        {"NaN vertex: never in, and no corner in it", {{nan, 0.5}, {2, 0}, {2, 2}}, true, true, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        const ClipPolygon s = poly(k.shadow);
        EXPECT_EQ(ClipManager::everyPointOutsideWall(s), k.everyOutside);
        EXPECT_EQ(ClipManager::noWallVerticesInsideShadow(s), k.noCornerInside);
        EXPECT_EQ(ClipManager::wallContainedInShadow(s), k.wallContained);
        EXPECT_EQ(callStatic("everyPointOutsideWall", {toArray(s)}).getBool(), k.everyOutside);
        EXPECT_EQ(callStatic("noWallVerticesInsideShadow", {toArray(s)}).getBool(), k.noCornerInside);
        EXPECT_EQ(callStatic("wallContainedInShadow", {toArray(s)}).getBool(), k.wallContained);
    }
}

TEST(ClipQuadrilateral, AsArrayGivesThePairsOfTheClip) {
    using Pairs = std::vector<std::vector<double>>;
    // Every corner lies on a window edge, so the corners come back as crossings and the ring
    // starts at the last pass's first contribution.
    EXPECT_EQ(ClipManager::clipQuadrilateralAsArray(0, 0, 1, 0, 1, 1, 0, 1, 0, 0, 1, 0, 1, 1, 0, 1),
              (Pairs{{0, 1}, {0, 0}, {1, 0}, {1, 1}}));
    // The window in the other winding: nothing is inside all its edges.
    EXPECT_EQ(ClipManager::clipQuadrilateralAsArray(0, 0, 1, 0, 1, 1, 0, 1, 0, 0, 0, 1, 1, 1, 1, 0), Pairs{});
    EXPECT_TRUE(ClipManager::clipQuadrilateral(0, 0, 2, 0, 2, 2, 0, 2, 1, 1, 1, 3, 3, 3, 3, 1).empty());
    DynamicArray args;
    // The same two squares as above, but with the window wound the way that clips: they share
    // (1,1) to (2,2), so four pairs come back and the third has x = 2.
    for (double v : {0.0, 0.0, 2.0, 0.0, 2.0, 2.0, 0.0, 2.0, 1.0, 1.0, 3.0, 1.0, 3.0, 3.0, 1.0, 3.0}) args.emplace_back(v);
    const Dynamic got = callStatic("clipQuadrilateralAsArray", args);
    ASSERT_TRUE(got.getArray());
    ASSERT_EQ(got.getArray()->size(), 4u);
    EXPECT_EQ((*got.getArray())[2].getArray()->at(0).asNumber(), 2);
}

struct CoverCase {
    const char* what;
    Points first;
    std::vector<Points> others;
    std::vector<int> columns;  // the nodes' columns, in order
    std::vector<std::pair<int, int>> links;
    // In each row this is the number of links on the longest path from column 0, as a link costs
    // 1: links 0-1, 0-2 and 1-2 give 2 by way of 1, while 0-1 and 0-2 alone give 1.
    double index;
};

std::vector<std::pair<int, int>> linksOf(const GenGraph& g) {
    std::vector<std::pair<int, int>> out;
    for (const auto& n : g.nodes)
        for (const auto& con : n->connections) {
            // The link to its target is weak; a target that is gone becomes -1, which no row
            // expects, so it shows as a mismatch instead of a crash.
            auto t = con->to.lock();
            EXPECT_DOUBLE_EQ(con->cost, 1.0);
            out.emplace_back(n->c, t ? t->c : -1);
        }
    return out;
}

TEST(ClipCover, GraphAndIndexByLayout) {
    const Points first = square(0, 0, 4, 4);
    // An overlap needs area: the square from x = 4 to 5 shares just an edge with first and gets no
    // node, while the one starting at 3.5 gets one for its half-unit corner.
    const CoverCase cases[] = {
        {"two overlapping each other and first; one far away",
         first,
         {square(1, 1, 3, 3), square(2, 2, 5, 5), square(10, 10, 11, 11)},
         {0, 1, 2},
         {{0, 1}, {0, 2}, {1, 2}},
         2},
        {"the second moved off the first polygon of others",
         first,
         {square(1, 1, 3, 3), square(3.5, 3.5, 5, 5), square(10, 10, 11, 11)},
         {0, 1, 2},
         {{0, 1}, {0, 2}},
         1},
        {"no others", first, {}, {0}, {}, 0},
        {"none overlapping", first, {square(10, 10, 11, 11)}, {0}, {}, 0},
        {"touching first along an edge only", first, {square(4, 0, 5, 4)}, {0}, {}, 0},
        {"two that only touch each other are not linked",
         first,
         {square(1, 1, 2, 3), square(2, 1, 3, 3)},
         {0, 1, 2},
         {{0, 1}, {0, 2}},
         1},
        {"wrong winding takes no part", first, {{{1, 1}, {1, 3}, {3, 3}, {3, 1}}}, {0}, {}, 0},
        {"a chain of three stacked", first, {square(1, 1, 3, 3), square(1.5, 1.5, 2.5, 2.5), square(1.8, 1.8, 2.2, 2.2)},
         {0, 1, 2, 3}, {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}}, 3},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        const ClipPolygon f = poly(k.first);
        std::vector<ClipPolygon> others;
        for (const auto& o : k.others) others.push_back(poly(o));
        // Taken before the graph is built; read afterwards, it would show a rewritten list on both
        // sides of the comparison.
        const auto before = pointsOf(others.empty() ? f : others[0]);
        auto g = ClipManager::quadCoverGraph(f, others);
        ASSERT_TRUE(g);
        std::vector<int> columns;
        for (const auto& n : g->nodes) {
            // Each node is in row 0, so the column alone names it and linksOf can leave the row
            // out.
            EXPECT_EQ(n->r, 0);
            columns.push_back(n->c);
        }
        EXPECT_EQ(columns, k.columns);
        EXPECT_EQ(linksOf(*g), k.links);
        EXPECT_DOUBLE_EQ(ClipManager::quadCoverIndex(f, others), k.index);
        // Only copies are rewritten: the polygons passed in keep their lists.
        EXPECT_EQ(pointsOf(others.empty() ? f : others[0]), before);
        EXPECT_EQ(f.size(), k.first.size());

        DynamicArray list;
        for (const auto& o : others) list.push_back(toArray(o));
        EXPECT_DOUBLE_EQ(callStatic("quadCoverIndex", {toArray(f), Dynamic::array(list)}).asNumber(), k.index);
    }
}

// A refusal gives null for a graph, 0 for an index and false for a test. The last two are also
// ordinary answers, so only the trace tells a refusal from a result.
TEST(ClipCoverByName, ArgumentsThatAreNotPolygonListsAreRefusedWithATrace) {
    testsupport::TraceRecorder trace;
    const Dynamic f = toArray(poly(square(0, 0, 4, 4)));
    EXPECT_TRUE(callStatic("quadCoverGraph", {f, Dynamic(3)}).isNull());
    // The outer list is fine and the wrong value is one level down, so the message names the
    // polygon, counted from 0, as well as the argument, counted from 1.
    EXPECT_TRUE(
        callStatic("quadCoverGraph", {f, Dynamic::array({Dynamic::array({Dynamic(1)})})}).isNull());
    EXPECT_EQ(callStatic("quadCoverIndex", {Dynamic(), Dynamic::array({})}).asNumber(), 0);
    EXPECT_FALSE(callStatic("wallContainedInShadow", {Dynamic("x")}).getBool());
    EXPECT_EQ(trace.lines, (std::vector<std::string>{
                               "quadCoverGraph: argument 2 is not a list of polygons; nothing done",
                               "quadCoverGraph: polygon 0 of argument 2 is not a list of ClipVertex; nothing done",
                               "quadCoverIndex: argument 1 is not a list of ClipVertex; nothing done",
                               "wallContainedInShadow: argument 1 is not a list of ClipVertex; nothing done",
                           }));
}

}  // namespace
