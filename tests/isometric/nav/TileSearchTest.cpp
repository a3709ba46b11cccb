// The tile graph's A* search and its minimum-spanning copy: the paths and fields they leave, their
// traces, and both held against plain-list transcriptions on seeded awkward graphs.
#include "../../support/TileGraphOracle.h"
#include "../../support/TraceRecorder.h"

#include "isometric/nav/AITools.h"
#include "isometric/nav/AStar.h"
#include "isometric/nav/GraphConnection.h"
#include "isometric/nav/GraphNode.h"
#include "isometric/nav/HashGraph.h"
#include "isometric/nav/PrimCopy.h"
#include "isometric/nav/SearchOpenSet.h"
#include "platform/core/ClassRegistry.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <utility>

namespace {

using platform::core::Dynamic;
using Node = std::shared_ptr<GraphNode>;

// Builds small graphs by hand and turns a search result into text. Paths are compared as strings,
// so names, costs and order are all checked at once.
struct Tiles {
    std::shared_ptr<HashGraph> g = std::make_shared<HashGraph>();
    Node add(int r, int c, const std::string& name = "") {
        auto n = std::make_shared<GraphNode>(r, c, name);
        g->add(n);
        return n;
    }
    // Two separate one-way connections, the forward one first. The order of these calls decides
    // the order within each tile's list, and so which way a tie goes.
    void both(int r1, int c1, int r2, int c2, double cost, const std::string& name = "w") {
        g->connect(r1, c1, r2, c2, cost, name);
        g->connect(r2, c2, r1, c1, cost, name);
    }
    std::string path(int sr, int sc, int gr, int gc, bool relative = false) {
        return AStar::bestPath(g, sr, sc, gr, gc, relative).toString();
    }
};

// ---- estimates and the lowest f ----

TEST(AStar, EstimatesByNorm) {
    struct Case {
        int r1, c1, r2, c2, norm;
        double expected;
    };
    const Case cases[] = {
        {0, 0, 3, 4, 2, 5}, {0, 0, 3, 4, 1, 7}, {0, 0, 3, 4, 0, 0}, {0, 0, 3, 4, -1, 4},
        // Past a difference of 46340 the 32-bit square overflowed; the 64-bit one does not.
        {0, 0, 46341, 0, 2, 46341}, {INT_MIN, INT_MIN, INT_MAX, INT_MAX, 2, std::sqrt(2.0) * 4294967295.0},
        {INT_MIN, 0, INT_MAX, 0, 1, 4294967295.0}, {0, INT_MIN, 0, INT_MAX, -1, 4294967295.0},
    };
    for (const auto& k : cases) {
        EXPECT_DOUBLE_EQ(AStar::costEstimate(k.r1, k.c1, k.r2, k.c2, k.norm), k.expected) << k.norm << " " << k.r2;
    }
    testsupport::TraceRecorder trace;
    // An unknown norm counts as 0 and is traced, so a search with one still runs, just without
    // guidance.
    EXPECT_EQ(AStar::costEstimate(0, 0, 3, 4, 5), 0);
    EXPECT_EQ(trace.lines, std::vector<std::string>{"AStar.costEstimate: unsupported heuristic: 5."});
}

// A later node replaces the one held only if its f is strictly lower, so of 3, 1, 1 the second is
// returned.
TEST(AStar, LowestFKeepsTheFirstOfEqualOnes) {
    EXPECT_EQ(AStar::getLowestF({}), nullptr);
    std::vector<Node> list;
    for (double f : {3.0, 1.0, 1.0}) {
        list.push_back(std::make_shared<GraphNode>());
        list.back()->f = f;
    }
    EXPECT_EQ(AStar::getLowestF(list), list[1]);
}

// ---- paths ----

TEST(AStar, PathsInBothForms) {
    Tiles t;
    t.add(0, 0, "a");
    t.add(0, 1, "b");
    t.add(0, 2, "c");
    t.both(0, 0, 0, 1, 1);
    t.both(0, 1, 0, 2, 1);
    struct Case {
        int sr, sc, gr, gc;
        bool relative;
        const char* path;
    };
    // In the absolute form the first entry is the start tile, marked "start" in place of a
    // connection, and each later one adds the name and cost of the step into it. The relative form
    // leaves the start out and gives the offset from the tile before: going from (0,2) to (0,0)
    // makes two steps of 0,-1. With start and goal the same tile, that leaves one entry or none.
    const Case cases[] = {
        {0, 0, 0, 2, false, "[[0,0,a,start],[0,1,b,w,1],[0,2,c,w,1]]"},
        {0, 0, 0, 2, true, "[[0,1,b,w,1],[0,1,c,w,1]]"},
        {0, 2, 0, 0, true, "[[0,-1,b,w,1],[0,-1,a,w,1]]"},
        {0, 1, 0, 1, false, "[[0,1,b,start]]"},
        {0, 1, 0, 1, true, "[]"},
    };
    for (const auto& k : cases) EXPECT_EQ(t.path(k.sr, k.sc, k.gr, k.gc, k.relative), k.path);
    // The cost is a float even when whole.
    const auto step = (*AStar::bestPath(t.g, 0, 0, 0, 1, false).getArray())[1];
    // The text shows 1 for a whole float as for an integer, so the strings above cannot tell the
    // two apart.
    EXPECT_TRUE((*step.getArray())[4].isFloat());
}

TEST(AStar, MissingTilesAreTracedAndUnreachableGoalsAreNot) {
    struct Case {
        int sr, sc, gr, gc;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {2, 7, 0, 0, {"Warning: There is no node at (2,7). Returning empty array."}},
        {2, 7, 9, 9, {"Warning: There is no node at (2,7). Returning empty array."}},  // the start first
        {0, 0, 9, 9, {"Warning: There is no node at (9,9). Returning empty array."}},  // a missing goal too
        {0, 0, 5, 5, {}},  // there, but unreachable
        {0, 1, 0, 0, {}},  // one-way: not back
    };
    for (const auto& k : cases) {
        Tiles t;
        t.add(0, 0);
        t.add(0, 1);
        t.add(5, 5);
        t.g->connect(0, 0, 0, 1, 1, "w");
        testsupport::TraceRecorder trace;
        EXPECT_EQ(t.path(k.sr, k.sc, k.gr, k.gc), "[]");
        EXPECT_EQ(trace.lines, k.lines) << k.sr << "," << k.sc;
    }
    Tiles t;
    t.add(0, 0);
    t.add(0, 1);
    t.g->connect(0, 0, 0, 1, 1, "w");
    EXPECT_EQ(t.path(0, 0, 0, 1), "[[0,0,,start],[0,1,,w,1]]");
}

TEST(AStar, TiesGoToTheEarlierConnectionAndEqualCostsKeepTheFirstParent) {
    Tiles t;
    // With norm 0 the estimate is 0 and f is just g. Both neighbours enter with f 1, and the right
    // one is taken first because it was linked first. It sets the goal to 2; the route through
    // "down" also costs 2, which is not lower, so the goal keeps its parent.
    t.g->norm = 0;
    t.add(0, 0, "s");
    t.add(0, 1, "right");
    t.add(1, 0, "down");
    t.add(1, 1, "goal");
    t.both(0, 0, 0, 1, 1);
    t.both(0, 0, 1, 0, 1);
    t.both(0, 1, 1, 1, 1);
    t.both(1, 0, 1, 1, 1);
    EXPECT_EQ(t.path(0, 0, 1, 1), "[[0,0,s,start],[0,1,right,w,1],[1,1,goal,w,1]]");
}

TEST(AStar, EachStepCarriesTheConnectionIntoItsOwnNode) {
    Tiles t;
    auto s = t.add(0, 0, "s");
    t.add(0, 1, "m");
    t.add(0, 2, "g");
    t.add(1, 1, "x");
    // x costs 1 and m costs 2, so x is taken before m. If a step were named after the connection
    // the search handled last, and not after the one into its own node, m could show the wrong
    // name here.
    t.g->connect(0, 0, 1, 1, 1, "toX");
    t.g->connect(0, 0, 0, 1, 2, "toM");
    t.g->connect(0, 1, 0, 2, 3, "toG");
    t.g->norm = 0;
    EXPECT_EQ(t.path(0, 0, 0, 2), "[[0,0,s,start],[0,1,m,toM,2],[0,2,g,toG,3]]");
    // The fields stay until the next search, which starts from cleared ones.
    auto m = t.g->nodeAt(0, 1);
    EXPECT_EQ(m->parent.get(), s.get());
    EXPECT_EQ(m->g, 2);
    EXPECT_EQ(m->activeConnection->name, "toM");
    EXPECT_FALSE(s->parent);
    EXPECT_EQ(t.path(0, 0, 1, 1), "[[0,0,s,start],[1,1,x,toX,1]]");
    EXPECT_EQ(m->parent.get(), s.get());  // reached from s again before the goal was taken
    auto far = t.g->nodeAt(0, 2);
    EXPECT_FALSE(far->parent);  // not reached this time: as the reset left it
    EXPECT_EQ(far->g, 0);
}

TEST(AStar, NaNStepsLeadNowhereAndTheOddNormTracesEachEstimate) {
    Tiles t;
    t.add(0, 0);
    t.add(0, 1);
    t.add(0, 2);
    // A sum with NaN in it does not compare as lower than anything, so this link does not get its
    // target into the open set.
    t.g->connect(0, 0, 0, 1, std::nan(""), "nan");
    t.g->connect(0, 1, 0, 2, 1, "w");
    EXPECT_EQ(t.path(0, 0, 0, 2), "[]");
    t.g->connect(0, 0, 0, 1, 4, "four");
    t.g->norm = 9;
    testsupport::TraceRecorder trace;
    EXPECT_EQ(t.path(0, 0, 0, 2), "[[0,0,,start],[0,1,,four,4],[0,2,,w,1]]");
    // The NaN link is still first in the list but asks for no estimate, or there would be a fourth
    // line.
    EXPECT_EQ(trace.count("AStar.costEstimate: unsupported heuristic: 9."), 3);  // start, then two updates
}

TEST(AStar, AParentLoopWrittenByNameGivesNoPath) {
    testsupport::TraceRecorder trace;
    auto a = std::make_shared<GraphNode>(0, 0, "a"), b = std::make_shared<GraphNode>(0, 1, "b");
    a->parent = b;
    b->parent = a;
    EXPECT_EQ(AStar::pathToArray(a, false).toString(), "[]");
    EXPECT_EQ(trace.lines,
              std::vector<std::string>{"AStar.pathToArray: the parent links of (0,0) run in a loop. Returning empty array."});
    EXPECT_EQ(AStar::pathToArray(nullptr, false).toString(), "[]");
    a->parent = nullptr;
    b->parent = nullptr;
}

TEST(AStar, ByNameANullGraphGivesAnEmptyPath) {
    testsupport::TraceRecorder trace;
    platform::core::DynamicArray args{Dynamic(), Dynamic(0), Dynamic(0), Dynamic(1), Dynamic(1), Dynamic(false)};
    EXPECT_EQ(platform::core::ClassRegistry::find("AStar")->callStatic("bestPath", args).toString(), "[]");
    EXPECT_EQ(trace.lines, std::vector<std::string>{"AStar.bestPath: graph is null. Returning empty array."});
}

// ---- the heap against the plain lists ----

struct Fields {
    double g, f;
    GraphNode* parent;
    GraphConnection* active;
    bool operator==(const Fields& o) const {
        // A NaN differs from itself under ==, so without this two searches that both leave NaN
        // would count as different.
        auto same = [](double x, double y) { return x == y || (std::isnan(x) && std::isnan(y)); };
        return same(g, o.g) && same(f, o.f) && parent == o.parent && active == o.active;
    }
};

std::vector<Fields> fieldsOf(const std::vector<Node>& nodes) {
    std::vector<Fields> out;
    for (const auto& n : nodes) out.push_back({n->g, n->f, n->parent.get(), n->activeConnection.get()});
    return out;
}

// Fills the fields with a value that stands out before each run. If one of the two searches left a
// node uncleared that the other clears, the -99 would show up as a difference, where a plain 0
// could pass unseen.
void scribble(const std::vector<Node>& nodes) {
    for (const auto& n : nodes) {
        n->g = n->f = -99;
        n->parent = nullptr;
        n->activeConnection = nullptr;
    }
}

// Runs the search and the oracle in turn on the same graph and compares the path, the trace lines
// and the fields left on each node: 60 seeds x 5 norms x 6 pairs x 2 forms, or 3600 comparisons.
// Fields are compared as well as paths because they stay readable after a search, and a heap that
// broke ties differently could give the same path yet other parents.
TEST(AStar, TheHeapLeavesWhatThePlainListsLeave) {
    for (unsigned seed = 1; seed <= 60; ++seed) {
        testsupport::SeededTileGraph s(seed);
        // 4 is not a supported norm, so these runs also compare the lines traced for the
        // estimates, in number and order.
        for (int norm : {2, 1, 0, -1, 4}) {
            s.graph->norm = norm;
            for (int pair = 0; pair < 6; ++pair) {
                const int sr = int((seed * 7 + pair * 3) % 8), sc = int((seed + pair * 5) % 8);
                const int gr = int((seed * 3 + pair) % 8), gc = int((seed * 11 + pair * 2) % 8);
                for (bool relative : {false, true}) {
                    scribble(s.all);
                    testsupport::TraceRecorder fastTrace;
                    const Dynamic fast = AStar::bestPath(s.graph, sr, sc, gr, gc, relative);
                    const auto fastLines = fastTrace.lines;
                    // Must be read before the second `scribble`, which overwrites these nodes.
                    const auto fastFields = fieldsOf(s.all);
                    scribble(s.all);
                    fastTrace.lines.clear();
                    const Dynamic slow = testsupport::oracleBestPath(s.graph, sr, sc, gr, gc, relative);
                    ASSERT_TRUE(testsupport::sameValue(fast, slow))
                        << "seed " << seed << " norm " << norm << ": " << fast.toString() << " vs " << slow.toString();
                    ASSERT_EQ(fastLines, fastTrace.lines) << "seed " << seed << " norm " << norm;
                    ASSERT_TRUE(fastFields == fieldsOf(s.all)) << "seed " << seed << " norm " << norm;
                }
            }
        }
    }
}

// ---- the open set ----

TEST(SearchHeap, RanksKeepTheOrderOfTheDoublesAndTieTheZeros) {
    // `rank` turns a double into a whole number with the same order, which serves as the heap's
    // 64-bit key. The list runs from minus to plus infinity and has a subnormal value, 1e-310, on
    // each side of zero. Checking neighbours is enough, since less-than carries over from pair to
    // pair.
    const double order[] = {-HUGE_VAL, -1e300, -2.5, -1.0, -1e-310, 0.0, 1e-310, 1e-300, 1.0, 2.5, 1e300, HUGE_VAL};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        EXPECT_LT(SearchHeap::rank(order[i]), SearchHeap::rank(order[i + 1])) << order[i] << " < " << order[i + 1];
    // As doubles the two zeros are equal although their bits differ. Were their ranks to differ,
    // two nodes with equal f would be split by sign and not by the order they were pushed in.
    EXPECT_EQ(SearchHeap::rank(-0.0), SearchHeap::rank(0.0));
}

TEST(SearchOpenSet, TakesEntriesOutInTheOrderOfFThenOrder) {
    // Pushes and pops mixed as a search mixes them, many f equal and some below the last taken,
    // against an ordered set of (rank, order).
    struct Entry {
        std::uint64_t key;
        std::uint32_t order;
        std::int32_t node;
    };
    for (unsigned seed = 1; seed <= 20; ++seed) {
        std::mt19937 rng(seed);
        std::vector<Entry> storage{{1, 2, 3}};  // a set clears the heap it is given
        SearchOpenSet<Entry> open(storage);
        // A pair sorts by rank and then by order, the sequence the heap must follow. As `order` is
        // different for each push, no entry is swallowed as a duplicate.
        std::set<std::pair<std::uint64_t, std::uint32_t>> expected;
        std::uint32_t order = 0;
        for (int step = 0; step < 2000; ++step) {
            if (expected.empty() || rng() % 3 != 0) {
                // f falls between -5 and 34.5 in halves, at most 80 different values, so with at
                // least 1000 pushes in a run ties are certain.
                const double f = double(rng() % 40) - 5 + (rng() % 4 == 0 ? 0.5 : 0.0);
                const Entry e{SearchHeap::rank(f), order++, std::int32_t(step)};
                open.push(e);
                expected.emplace(e.key, e.order);
            } else {
                ASSERT_FALSE(open.empty());
                const auto want = *expected.begin();
                expected.erase(expected.begin());
                EXPECT_EQ(open.top().order, want.second) << "seed " << seed << " step " << step;
                const Entry got = open.pop();
                ASSERT_EQ(std::make_pair(got.key, got.order), want) << "seed " << seed << " step " << step;
            }
        }
        // Empties what is left, so that entries deep in the heap are checked too.
        while (!expected.empty()) {
            ASSERT_FALSE(open.empty());
            EXPECT_EQ(open.pop().order, expected.begin()->second) << "seed " << seed;
            expected.erase(expected.begin());
        }
        EXPECT_TRUE(open.empty());
    }
}

// An open set clears the storage it is given. If the inner search were handed the heap the outer
// one is still using, the outer search would lose its open tiles half-way and its path would come
// out wrong or empty.
TEST(AStar, ASearchInsideAnotherTakesItsOwnHeap) {
    // The odd norm's trace line runs a second search on another graph mid-search.
    Tiles outer, inner;
    outer.add(0, 0);
    outer.add(0, 1);
    outer.add(0, 2);
    outer.both(0, 0, 0, 1, 1);
    outer.both(0, 1, 0, 2, 1);
    outer.g->norm = 3;
    inner.add(0, 0);
    inner.add(1, 0);
    inner.both(0, 0, 1, 0, 1);
    std::vector<std::string> innerPaths;
    // The inner graph keeps its default norm 2, which traces nothing; with an unsupported one this
    // handler would call itself without end.
    platform::core::Trace::setHandler([&](const Dynamic&, const platform::core::TracePosition&) {
        innerPaths.push_back(AStar::bestPath(inner.g, 0, 0, 1, 0, false).toString());
    });
    const auto path = outer.path(0, 0, 0, 2);
    // The handler refers to locals of this test, so it has to be gone before they are, and before
    // an ASSERT can leave the test early.
    platform::core::Trace::restoreDefault();
    EXPECT_EQ(path, "[[0,0,,start],[0,1,,w,1],[0,2,,w,1]]");
    ASSERT_FALSE(innerPaths.empty());
    for (const auto& p : innerPaths) EXPECT_EQ(p, "[[0,0,,start],[1,0,,w,1]]");
}

TEST(AStar, WhatASearchLeftStaysWithTheTileUntilItsGraphSearchesAgain) {
    // The fields of a tile the search reached keep its values until a write, the graph's next
    // search or reset, or a search of another graph that lists the tile, whatever else happens
    // to the tile, its links or the graph in between.
    struct Change {
        const char* name;
        void (*change)(Tiles& t, const Node& a, const Node& b);
        double g, f;
        bool kept;  // the parent and step connection of the search
    };
    // With norm 0 and one step of cost 2, the search leaves g and f at 2 on b. The fields are a
    // result and not a view: setting the step's cost to 7 or deleting the connection leaves g at
    // 2, and activeConnection still leads to the removed connection.
    const Change cases[] = {
        {"nothing", [](Tiles&, const Node&, const Node&) {}, 2, 2, true},
        {"the tile taken out of the graph", [](Tiles& t, const Node&, const Node& b) { t.g->remove(b); }, 2, 2, true},
        {"the tile added to a second graph",
         [](Tiles&, const Node&, const Node& b) {
             // Static so that the second graph still holds the tile when the checks run after this
             // function returns.
             static Tiles other;
             other.g->add(b);
         },
         2, 2, true},
        {"the graph freed", [](Tiles& t, const Node&, const Node&) { t.g.reset(); }, 2, 2, true},
        {"the step's connection deleted", [](Tiles& t, const Node&, const Node&) { t.g->disconnect(0, 0, 0, 1); }, 2,
         2, true},
        {"the step's cost set", [](Tiles& t, const Node&, const Node&) { t.g->nodeAt(0, 0)->connections[0]->cost = 7; },
         2, 2, true},
        {"another tile added and linked",
         [](Tiles& t, const Node&, const Node&) {
             t.add(3, 3);
             t.g->connect(0, 0, 3, 3, 1, "far");
         },
         2, 2, true},
        {"f written alone", [](Tiles&, const Node&, const Node& b) { b->f = 9; }, 2, 9, true},
        {"the graph reset", [](Tiles& t, const Node&, const Node&) { t.g->resetAStar(); }, 0, 0, false},
        {"a search of a second graph whose buckets hold the tile",
         [](Tiles&, const Node&, const Node& b) {
             Tiles other;
             other.add(5, 5);
             other.g->add(b);
             // Starts and ends on (5,5), so it does not reach b; b is cleared just for being in
             // the buckets of the graph searched.
             AStar::bestPath(other.g, 5, 5, 5, 5, false);
         },
         0, 0, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Tiles t;
        // These handles keep both tiles alive for the checks when a change frees the graph or
        // takes a tile out.
        auto a = t.add(0, 0, "a"), b = t.add(0, 1, "b");
        t.g->norm = 0;
        t.g->connect(0, 0, 0, 1, 2, "ab");
        ASSERT_EQ(t.path(0, 0, 0, 1), "[[0,0,a,start],[0,1,b,ab,2]]");
        k.change(t, a, b);
        EXPECT_EQ(b->g, k.g);
        EXPECT_EQ(b->f, k.f);
        EXPECT_EQ(b->parent.get(), k.kept ? a.get() : nullptr);
        EXPECT_EQ(b->activeConnection == nullptr, !k.kept);
        // A failed EXPECT above does not stop the test, so the pointer is tested again before its
        // name is read.
        if (k.kept && b->activeConnection) {
            EXPECT_EQ(b->activeConnection->name, "ab");
        }
        EXPECT_FALSE(a->parent);
        EXPECT_EQ(a->activeConnection, nullptr);
    }
}

TEST(AStar, TheSearchAfterAChangeSeesIt) {
    // a -1- b -1- c, and a -5- c: each change after a first search reaches the second one, in C++
    // or by name.
    auto byName = [](platform::core::Object& o, const char* cls, const char* field, const Dynamic& v) {
        platform::core::ClassRegistry::global().find(cls)->setField(o, field, v);
    };
    struct Change {
        const char* name;
        // Not a plain function pointer, because some of these changes capture `byName`. They do so
        // by reference, which holds as `cases` and `byName` live in the same scope.
        std::function<void(Tiles&, const Node& a, const Node& b, const Node& c)> change;
        const char* path;  // of the second search, a to c
    };
    // The route by b costs 2 and the direct one 5, so the first search goes by b. A change shows
    // when it turns that round: a new direct link at 0.5 beats 2, and without b's link only the 5
    // is left.
    const Change cases[] = {
        {"nothing", [](Tiles&, const Node&, const Node&, const Node&) {}, "[[0,0,a,start],[0,1,b,w,1],[0,2,c,w,1]]"},
        {"a link added", [](Tiles& t, const Node&, const Node&, const Node&) { t.g->connect(0, 0, 0, 2, 0.5, "x"); },
         "[[0,0,a,start],[0,2,c,x,0.5]]"},
        {"a link deleted", [](Tiles& t, const Node&, const Node&, const Node&) { t.g->disconnect(0, 1, 0, 2); },
         "[[0,0,a,start],[0,2,c,ac,5]]"},
        {"a connection destroyed",
         [](Tiles&, const Node&, const Node& b, const Node&) { b->connections[0]->destroy(); },
         "[[0,0,a,start],[0,2,c,ac,5]]"},
        {"a cost written by name",
         [&](Tiles&, const Node&, const Node& b, const Node&) {
             // a to b to c is now 1 + 9 = 10, so the direct 5 wins.
             byName(*b->connections[0], "GraphConnection", "cost", Dynamic(9.0));
         },
         "[[0,0,a,start],[0,2,c,ac,5]]"},
        {"a target written by name",
         [&](Tiles&, const Node& a, const Node&, const Node& c) {
             // a's first link, of cost 1, now leads straight to c and beats the one of 5.
             byName(*a->connections[0], "GraphConnection", "to", Dynamic(c));
         },
         "[[0,0,a,start],[0,2,c,w,1]]"},
        {"the links written by name",
         [&](Tiles&, const Node& a, const Node&, const Node&) {
             byName(*a, "GraphNode", "connections", Dynamic::array());
         },
         "[]"},
        {"the middle tile taken out", [](Tiles& t, const Node&, const Node& b, const Node&) { t.g->remove(b); },
         "[[0,0,a,start],[0,1,b,w,1],[0,2,c,w,1]]"},  // still linked: the search steps through it
        {"the middle tile destroyed", [](Tiles&, const Node&, const Node& b, const Node&) { b->destroy(); },
         "[[0,0,a,start],[0,2,c,ac,5]]"},
        {"the graph destroyed", [](Tiles& t, const Node&, const Node&, const Node&) { t.g->destroy(); }, "[]"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Tiles t;
        auto a = t.add(0, 0, "a"), b = t.add(0, 1, "b"), c = t.add(0, 2, "c");
        t.g->norm = 0;
        t.g->connect(0, 0, 0, 1, 1, "w");
        t.g->connect(0, 1, 0, 2, 1, "w");
        t.g->connect(0, 0, 0, 2, 5, "ac");
        // The first search has to come before the change: it leaves its results on the nodes for
        // the second one to cope with.
        ASSERT_EQ(t.path(0, 0, 0, 2), "[[0,0,a,start],[0,1,b,w,1],[0,2,c,w,1]]");
        k.change(t, a, b, c);
        EXPECT_EQ(t.path(0, 0, 0, 2), k.path);
    }
}

// Clearing goes by the buckets and reaching goes by the links, and a tile can be in one set and
// not in the other. The three parts take a tile that is linked but not filed, one filed late, and
// one filed in two graphs.
TEST(AStar, TilesOutsideTheBucketsKeepWhatTheyHoldAndTilesOfAnotherGraphAreCleared) {
    Tiles t, other;
    auto a = t.add(0, 0, "a"), c = t.add(0, 2, "c");
    auto loose = std::make_shared<GraphNode>(0, 1, "loose");  // linked, in no bucket
    // Put into the list by hand, since `connect` finds both ends by coordinates and would not find
    // a tile that is in no bucket.
    a->connections.push_back(std::make_shared<GraphConnection>(loose, 1, "in"));
    t.g->connect(0, 0, 0, 2, 5, "ac");
    t.g->norm = 0;
    // A tile outside the buckets is written when a search reaches it, and keeps it through a
    // search that does not, which clears the graph's own.
    t.path(0, 0, 0, 2);
    EXPECT_EQ(loose->g, 1);
    EXPECT_EQ(loose->parent.get(), a.get());
    EXPECT_EQ(c->g, 5);
    // Start and goal are the same tile, so the search clears its graph and ends without stepping
    // to loose or c.
    t.path(0, 0, 0, 0);
    EXPECT_EQ(loose->g, 1);
    EXPECT_EQ(loose->parent.get(), a.get());
    EXPECT_EQ(c->g, 0);

    // A tile that joins after a search keeps what it held until the graph's next search.
    auto late = std::make_shared<GraphNode>(2, 2, "late");
    late->g = 4;
    t.g->add(late);
    EXPECT_EQ(late->g, 4);
    t.path(0, 0, 0, 0);
    EXPECT_EQ(late->g, 0);

    // A tile in the buckets of two graphs is cleared by the searches of either.
    auto shared = other.add(9, 9, "shared");
    other.path(9, 9, 9, 9);
    t.g->add(shared);
    shared->g = 6;
    t.path(0, 0, 0, 0);
    EXPECT_EQ(shared->g, 0);
    // Set anew, so that the 0 below is the work of the other graph's search.
    shared->g = 6;
    other.path(9, 9, 9, 9);
    EXPECT_EQ(shared->g, 0);
}

// ---- the spanning copy ----

std::string copyOf(const std::shared_ptr<HashGraph>& source) {
    auto d = std::make_shared<HashGraph>();
    PrimCopy::doPrimCopy(source, d);
    return d->toArray().toString();
}

// Runs the search and the copy, resets the statics of both and runs them again on the same nodes.
// Equal texts show that no node was passed over as already handled.
TEST(AStar, AStaticsResetKeepsTheSearchCountSoOldStampsNeverMatch) {
    Tiles t;
    t.add(0, 0, "a");
    t.add(0, 1, "b");
    t.add(0, 2, "c");
    t.both(0, 0, 0, 1, 1);
    t.both(0, 1, 0, 2, 1);
    // A reload resets the statics between two searches; the nodes still carry the first one's
    // marks, which a restarted count would take for the second's.
    const auto first = t.path(0, 0, 0, 2);
    const auto firstCopy = copyOf(t.g);
    AStar::resetStatics();
    PrimCopy::resetStatics();
    EXPECT_EQ(t.path(0, 0, 0, 2), first);
    EXPECT_EQ(first, "[[0,0,a,start],[0,1,b,w,1],[0,2,c,w,1]]");
    EXPECT_EQ(copyOf(t.g), firstCopy);
}

TEST(PrimCopy, TreesForestsAndOneWayLinks) {
    struct Case {
        const char* what;
        void (*build)(Tiles&);
        const char* copy;
    };
    // Of the triangle the two cheapest links, 1 and 2, stay and the 9 goes; each kept link appears
    // in both directions. Two parts with no link between them give two trees in one copy. A link
    // with no way back does not join its ends: A in the one-way case has a link out and is copied
    // without it, while the sink, which has no link of its own, is left out altogether.
    const Case cases[] = {
        {"two",
         [](Tiles& t) {
             t.add(0, 0, "A");
             t.add(0, 1, "B");
             t.both(0, 0, 0, 1, 2);
         },
         "[[0,0,A,[[0,1,2,w]]],[0,1,B,[[0,0,2,w]]]]"},
        {"triangle",
         [](Tiles& t) {
             t.add(0, 0, "A");
             t.add(0, 1, "B");
             t.add(0, 2, "C");
             t.both(0, 0, 0, 1, 1, "ab");
             t.both(0, 1, 0, 2, 2, "bc");
             t.both(0, 0, 0, 2, 9, "ac");
         },
         "[[0,0,A,[[0,1,1,ab]]],[0,1,B,[[0,0,1,ab],[0,2,2,bc]]],[0,2,C,[[0,1,2,bc]]]]"},
        {"forest",
         [](Tiles& t) {
             t.add(0, 0, "A");
             t.add(0, 1, "B");
             t.add(4, 0, "C");
             t.add(4, 1, "D");
             t.both(0, 0, 0, 1, 1);
             t.both(4, 0, 4, 1, 3);
         },
         "[[0,0,A,[[0,1,1,w]]],[0,1,B,[[0,0,1,w]]],[4,0,C,[[4,1,3,w]]],[4,1,D,[[4,0,3,w]]]]"},
        {"sink left out",
         [](Tiles& t) {
             t.add(0, 0, "A");
             t.add(0, 1, "B");
             t.add(0, 2, "sink");
             t.both(0, 0, 0, 1, 1);
             t.g->connect(0, 1, 0, 2, 1, "in");
         },
         "[[0,0,A,[[0,1,1,w]]],[0,1,B,[[0,0,1,w]]]]"},
        {"one-way",
         [](Tiles& t) {
             t.add(0, 0, "A");
             t.add(0, 1, "B");
             t.add(0, 2, "C");
             t.g->connect(0, 0, 0, 1, 1, "ab");
             t.both(0, 1, 0, 2, 2, "bc");
         },
         "[[0,0,A,[]],[0,1,B,[[0,2,2,bc]]],[0,2,C,[[0,1,2,bc]]]]"},
        {"empty", [](Tiles&) {}, "[]"},
    };
    for (const auto& k : cases) {
        Tiles t;
        k.build(t);
        EXPECT_EQ(copyOf(t.g), k.copy) << k.what;
        // The first copy leaves pcost and pedge on the source nodes; a second one must not be
        // swayed by them.
        EXPECT_EQ(copyOf(t.g), k.copy) << k.what << ", second copy";
    }
}

TEST(PrimCopy, TheFirstTakenNodeIsTheFirstInBucketOrderAndLinksAreRecorded) {
    Tiles t;
    auto a = t.add(0, 0, "A"), b = t.add(0, 1, "B");
    t.both(0, 0, 0, 1, 2);
    auto d = std::make_shared<HashGraph>();
    PrimCopy::doPrimCopy(t.g, d);
    // The first node taken joins the tree through no link, so its cost stays infinite and its edge
    // null.
    EXPECT_TRUE(std::isinf(a->pcost));
    EXPECT_EQ(a->pedge, nullptr);
    EXPECT_EQ(b->pcost, 2);
    // The link recorded is b's own, leading back to a, and not a's link to b.
    EXPECT_EQ(b->pedge, b->connections[0]);
    EXPECT_NE(d->nodeAt(0, 0), a);  // new objects
}

TEST(PrimCopy, HelpersPickTheFirstOfEqualOnes) {
    auto n = std::make_shared<GraphNode>();
    EXPECT_EQ(PrimCopy::minCostEdge(n), nullptr);
    for (double cost : {4.0, 2.0, 2.0, std::numeric_limits<double>::infinity()}) {
        n->connections.push_back(std::make_shared<GraphConnection>(nullptr, cost, ""));
    }
    EXPECT_EQ(PrimCopy::minCostEdge(n), n->connections[1]);
    auto inf = std::make_shared<GraphNode>();
    inf->connections.push_back(std::make_shared<GraphConnection>(nullptr, std::numeric_limits<double>::infinity(), ""));
    // An infinite cost is taken as no edge at all, even when it is the only one.
    EXPECT_EQ(PrimCopy::minCostEdge(inf), nullptr);

    std::vector<Node> list;
    for (double p : {5.0, 1.0, 1.0}) {
        list.push_back(std::make_shared<GraphNode>());
        list.back()->pcost = p;
    }
    EXPECT_EQ(PrimCopy::minpCost(list), list[1]);
    testsupport::TraceRecorder trace;
    EXPECT_EQ(PrimCopy::minpCost({}), nullptr);
    EXPECT_EQ(trace.lines, std::vector<std::string>{"PrimCopy.minpCost: the list holds no node."});

    Tiles five;
    // Added out of order, with keys 9, 3, 0, 522 and 1. The copy lists them by key, so (2,0) with
    // 9 comes before (1,1) with 522.
    for (auto [r, c] : {std::pair{2, 0}, {0, 3}, {0, 0}, {1, 1}, {0, 1}}) five.add(r, c, std::to_string(r * 10 + c));
    auto d = std::make_shared<HashGraph>();
    PrimCopy::nodesCopy(five.g, d);
    EXPECT_EQ(d->toArray().toString(), "[[0,0,0,[]],[0,1,1,[]],[0,3,3,[]],[2,0,20,[]],[1,1,11,[]]]");
}

// The copy and the oracle run on the same source graph, each into a target of its own, and the
// text, the traces and the fields left on the source nodes must agree.
TEST(PrimCopy, TheHeapCopiesWhatThePlainListCopies) {
    for (unsigned seed = 1; seed <= 80; ++seed) {
        testsupport::SeededTileGraph s(seed);
        auto fast = std::make_shared<HashGraph>(), slow = std::make_shared<HashGraph>();
        testsupport::TraceRecorder trace;
        PrimCopy::doPrimCopy(s.graph, fast);
        std::vector<std::pair<double, GraphConnection*>> fastLinks;
        // Saved now, as the oracle writes pcost and pedge of the same nodes.
        for (const auto& n : s.all) fastLinks.push_back({n->pcost, n->pedge.get()});
        const auto fastLines = trace.lines;
        trace.lines.clear();
        testsupport::oraclePrimCopy(s.graph, slow);
        ASSERT_EQ(fast->toArray().toString(), slow->toArray().toString()) << "seed " << seed;
        ASSERT_EQ(fastLines, trace.lines) << "seed " << seed;
        for (std::size_t i = 0; i < s.all.size(); ++i) {
            const auto& n = s.all[i];
            const bool same = fastLinks[i].first == n->pcost || (std::isnan(fastLinks[i].first) && std::isnan(n->pcost));
            // Both runs use one set of connections, so the chosen edge must be the same object and
            // not just one of equal cost.
            ASSERT_TRUE(same && fastLinks[i].second == n->pedge.get()) << "seed " << seed << " node " << i;
        }
    }
}

}  // namespace
