// The cell-graph search: its estimates (64-bit differences), the lowest-f pick, the path arrays
// and step lists on small graphs that show each rule (ties, strict improvements, the connection
// of each entry, NaN costs, unreached goals), and the heap search checked against a plain
// transcription of the list search on seeded graphs full of ties, parallel, one-way, negative and
// dead links, duplicate cells and cells outside the graph.
#include "isometric/render/DrawStack.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/VGraph.h"
#include "isometric/map/VGraphConnection.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/map/VGraphStep.h"
#include "isometric/map/VGraphTools.h"
#include "isometric/map/VAStar.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Trace.h"
#include "platform/core/TracePosition.h"
#include "scripts/enginetest/IsoTestMap.h"
#include "../../support/DynamicText.h"
#include "../../support/TraceRecorder.h"
#include "../../support/VAStarOracle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <queue>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

using platform::core::Dynamic;
using platform::core::DynamicArray;
using testsupport::text;

namespace {

using Cell = std::shared_ptr<VGraphNode>;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

std::vector<std::string> reports() { return IsoErrors::state().errorStrings; }

std::string stepsText(const std::vector<std::shared_ptr<VGraphStep>>& steps) {
    std::string out;
    for (const auto& s : steps) {
        char cost[40];
        std::snprintf(cost, sizeof cost, "%.15g", s->cost);
        out += "(" + std::to_string(s->node->r) + "," + std::to_string(s->node->c) + " " + s->name + " " + cost + ")";
    }
    return out;
}

TEST(VAStarEstimate, NormsAndTheUnsupportedOne) {
    struct Case {
        int r1, c1, r2, c2, norm;
        double expected;
        const char* report;  // "" for none
    };
    constexpr int MAX = std::numeric_limits<int>::max(), MIN = std::numeric_limits<int>::min();
    const Case cases[] = {
        {0, 0, 3, 4, 2, 5, ""},
        {0, 0, 3, 4, 1, 7, ""},
        {0, 0, 3, 4, 0, 0, ""},
        {0, 0, 3, 4, -1, 4, ""},
        {0, 0, 3, 4, 3, 0, "VG37: unsupported heuristic: 3."},
        {0, 0, 3, 4, -7, 0, "VG37: unsupported heuristic: -7."},
        // 50000 squared overflows 32 bits; in 64 bits the estimate is exact.
        {0, 0, 50000, 0, 2, 50000, ""},
        {50000, 0, 0, 50000, 2, 50000 * std::sqrt(2.0), ""},
        {MIN, 0, MAX, 0, 1, 4294967295.0, ""},
        {MIN, MIN, MAX, MAX, -1, 4294967295.0, ""},
        {MIN, MIN, MAX, MAX, 2, 4294967295.0 * std::sqrt(2.0), ""},
    };
    for (const auto& k : cases) {
        DrawStack::resetErrors();
        EXPECT_DOUBLE_EQ(VAStar::costEstimate(k.r1, k.c1, k.r2, k.c2, k.norm), k.expected)
            << k.r1 << "," << k.c1 << " to " << k.r2 << "," << k.c2 << " norm " << k.norm;
        EXPECT_EQ(reports(), std::string(k.report).empty() ? std::vector<std::string>{}
                                                            : std::vector<std::string>{k.report});
    }
}

TEST(VAStarLowestF, TheFirstOfTheSmallestWins) {
    EXPECT_EQ(VAStar::getLowestF({}), nullptr);
    std::vector<Cell> list;
    for (double f : {5.0, 3.0, 3.0}) {
        list.push_back(std::make_shared<VGraphNode>(0, int(list.size())));
        list.back()->f = f;
    }
    EXPECT_EQ(VAStar::getLowestF(list), list[1]);
    list.insert(list.begin(), nullptr);  // passed over, traced
    EXPECT_EQ(VAStar::getLowestF(list), list[2]);
}

// A small graph: cells by coordinates, links by coordinates (first cell found), named.
struct Net {
    std::shared_ptr<VGraph> g = std::make_shared<VGraph>();
    Net() { DrawStack::resetErrors(); }
    Cell cell(int r, int c) {
        auto n = std::make_shared<VGraphNode>(r, c);
        g->add(n);
        return n;
    }
    void link(int r1, int c1, int r2, int c2, double cost, const std::string& name = "") {
        g->connect(r1, c1, r2, c2, cost, VGraphConnection::CON_TYPE_WALK);
        g->nodeAt(r1, c1)->connections.back()->name = name;
    }
};

TEST(VAStarPath, EachRuleOnTheGraphThatShowsIt) {
    struct Case {
        const char* name;
        void (*build)(Net&);
        int r1, c1, r2, c2;
        const char* absolute;
        const char* relative;
        const char* steps;
    };
    const Case cases[] = {
        {"start = goal",
         [](Net& n) {
             n.cell(2, 3)->name = "S";
         },
         2, 3, 2, 3, R"([[2, 3, "S", "start"]])", "[]", "(2,3 start 0)"},
        {"a detour of 2 beats a direct link of 3",
         [](Net& n) {
             n.cell(0, 0), n.cell(0, 1), n.cell(1, 0);
             n.link(0, 0, 0, 1, 3, "direct");
             n.link(0, 0, 1, 0, 1, "down");
             n.link(1, 0, 0, 1, 1, "across");
         },
         0, 0, 0, 1, R"([[0, 0, "", "start"], [1, 0, "", "down", 1.0], [0, 1, "", "across", 1.0]])",
         R"([[1, 0, "", "down", 1.0], [-1, 1, "", "across", 1.0]])", "(0,0 start 0)(1,0 down 1)(0,1 across 1)"},
        {"parallel links 2 then 1: improved to 1",
         [](Net& n) {
             n.cell(0, 0), n.cell(0, 1);
             n.link(0, 0, 0, 1, 2, "two");
             n.link(0, 0, 0, 1, 1, "one");
         },
         0, 0, 0, 1, R"([[0, 0, "", "start"], [0, 1, "", "one", 1.0]])", R"([[0, 1, "", "one", 1.0]])",
         "(0,0 start 0)(0,1 one 1)"},
        {"parallel links of equal cost: the first stays",
         [](Net& n) {
             n.cell(0, 0), n.cell(0, 1);
             n.link(0, 0, 0, 1, 1, "first");
             n.link(0, 0, 0, 1, 1, "second");
         },
         0, 0, 0, 1, R"([[0, 0, "", "start"], [0, 1, "", "first", 1.0]])", R"([[0, 1, "", "first", 1.0]])",
         "(0,0 start 0)(0,1 first 1)"},
        {"each entry carries the link into its own cell: the 1.5 step",
         [](Net& n) {
             n.cell(1, 0), n.cell(1, 1), n.cell(0, 0), n.cell(1, 2);
             n.link(1, 0, 1, 1, 1.5, "east");
             n.link(1, 0, 0, 0, 1, "up");
             n.link(1, 1, 1, 2, 1, "on");
         },
         1, 0, 1, 2, R"([[1, 0, "", "start"], [1, 1, "", "east", 1.5], [1, 2, "", "on", 1.0]])",
         R"([[0, 1, "", "east", 1.5], [0, 1, "", "on", 1.0]])", "(1,0 start 0)(1,1 east 1.5)(1,2 on 1)"},
        {"a straight route of three steps",
         [](Net& n) {
             for (int c = 0; c < 4; ++c) n.cell(0, c);
             for (int c = 0; c < 3; ++c) n.link(0, c, 0, c + 1, 1);
         },
         0, 0, 0, 3, R"([[0, 0, "", "start"], [0, 1, "", "", 1.0], [0, 2, "", "", 1.0], [0, 3, "", "", 1.0]])",
         R"([[0, 1, "", "", 1.0], [0, 1, "", "", 1.0], [0, 1, "", "", 1.0]])",
         "(0,0 start 0)(0,1  1)(0,2  1)(0,3  1)"},
        {"a goal no link reaches",
         [](Net& n) {
             n.cell(0, 0), n.cell(0, 1), n.cell(5, 5);
             n.link(0, 0, 0, 1, 1);
         },
         0, 0, 5, 5, "[]", "[]", ""},
        {"a goal without a cell", [](Net& n) { n.cell(0, 0); }, 0, 0, 4, 4, "[]", "[]", ""},
        {"no start cell: no path and no report", [](Net& n) { n.cell(0, 0); }, 9, 9, 0, 0, "[]", "[]", ""},
        {"a NaN cost leads nowhere",
         [](Net& n) {
             n.cell(0, 0), n.cell(0, 1), n.cell(1, 0);
             n.link(0, 0, 0, 1, NaN, "nan");
             n.link(0, 0, 1, 0, 4, "down");
             n.link(1, 0, 0, 1, 4, "across");
         },
         0, 0, 0, 1, R"([[0, 0, "", "start"], [1, 0, "", "down", 4.0], [0, 1, "", "across", 4.0]])",
         R"([[1, 0, "", "down", 4.0], [-1, 1, "", "across", 4.0]])", "(0,0 start 0)(1,0 down 4)(0,1 across 4)"},
        {"only a NaN cost: no path",
         [](Net& n) {
             n.cell(0, 0), n.cell(0, 1);
             n.link(0, 0, 0, 1, NaN);
         },
         0, 0, 0, 1, "[]", "[]", ""},
        {"links to a dropped cell and back to a closed one are passed over",
         [](Net& n) {
             n.cell(0, 0), n.cell(0, 1);
             auto gone = n.cell(3, 3);
             n.link(0, 0, 3, 3, 0);
             n.g->remove(gone);  // the cell is freed; its link's target reads null
             n.link(0, 0, 0, 1, 1);
             n.link(0, 1, 0, 0, 0);
         },
         0, 0, 0, 1, R"([[0, 0, "", "start"], [0, 1, "", "", 1.0]])", R"([[0, 1, "", "", 1.0]])",
         "(0,0 start 0)(0,1  1)"},
        {"an estimate above the true cost is kept: the path found is not the cheapest",
         [](Net& n) {
             n.g->norm = 1;
             n.cell(0, 0), n.cell(0, -100), n.cell(0, 5), n.cell(0, 10);
             n.link(0, 0, 0, -100, 1, "far");
             n.link(0, -100, 0, 10, 1, "jump");
             n.link(0, 0, 0, 5, 5, "near");
             n.link(0, 5, 0, 10, 5, "on");
         },
         0, 0, 0, 10, R"([[0, 0, "", "start"], [0, 5, "", "near", 5.0], [0, 10, "", "on", 5.0]])",
         R"([[0, 5, "", "near", 5.0], [0, 5, "", "on", 5.0]])", "(0,0 start 0)(0,5 near 5)(0,10 on 5)"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Net n;
        k.build(n);
        const Dynamic path = VAStar::bestPath(n.g, k.r1, k.c1, k.r2, k.c2, false);
        EXPECT_EQ(text(path), k.absolute);
        EXPECT_EQ(text(VAStar::bestPath(n.g, k.r1, k.c1, k.r2, k.c2, true)), k.relative);
        EXPECT_EQ(stepsText(VAStar::bestPathSteps(n.g, k.r1, k.c1, k.r2, k.c2)), k.steps);
        EXPECT_EQ(reports(), std::vector<std::string>{});
        if (auto goal = n.g->nodeAt(k.r2, k.c2); goal && path.size() > 0) {
            EXPECT_DOUBLE_EQ(VGraphTools::pathCost(path), goal->g);  // the costs add up to g
        }
    }
}

TEST(VAStarPath, AnUnsupportedNormReportsAtEveryEstimate) {
    Net n;
    n.cell(0, 0), n.cell(0, 1), n.cell(0, 2);
    n.link(0, 0, 0, 1, 2);
    n.link(0, 0, 0, 1, 1);  // an improvement: a third estimate
    n.link(0, 1, 0, 2, 1);
    n.g->norm = 3;
    EXPECT_EQ(text(VAStar::bestPath(n.g, 0, 0, 0, 2, true)), R"([[0, 1, "", "", 1.0], [0, 1, "", "", 1.0]])");
    EXPECT_EQ(reports(), std::vector<std::string>(4, "VG37: unsupported heuristic: 3."));
}

TEST(VAStarPath, CellsTheNextSearchDoesNotReachReadAsReset) {
    Net n;
    auto a = n.cell(0, 0), b = n.cell(0, 1), island = n.cell(5, 5), shore = n.cell(5, 6);
    n.link(0, 0, 0, 1, 2);
    n.link(5, 5, 5, 6, 1);
    ASSERT_EQ(VAStar::bestPath(n.g, 0, 0, 0, 1).size(), 2u);
    EXPECT_EQ(b->g, 2);
    EXPECT_EQ(b->parent.lock(), a);
    EXPECT_EQ(b->activeConnection, a->connections[0]);
    ASSERT_EQ(VAStar::bestPath(n.g, 5, 5, 5, 6).size(), 2u);
    for (const auto& c : {a, b}) {
        EXPECT_EQ(c->g, 0);
        EXPECT_EQ(c->f, 0);
        EXPECT_EQ(c->parent.lock(), nullptr);
        EXPECT_EQ(c->activeConnection, nullptr);
    }
    EXPECT_EQ(shore->parent.lock(), island);
    // A search without a start cell still leaves the graph as its reset does.
    EXPECT_EQ(VAStar::bestPath(n.g, 9, 9, 5, 6).size(), 0u);
    EXPECT_EQ(shore->g, 0);
    EXPECT_EQ(shore->parent.lock(), nullptr);
}

TEST(VAStarPath, FieldsWrittenOutsideASearchAreClearedOnUnreachedCells) {
    // The search starts from the graph's full reset: fields written by name, or left by a search
    // of another graph holding the cell, never survive on a cell the search does not reach.
    const struct {
        const char* name;
        bool byName;  // written through the class registry, else left by another graph's search
    } cases[] = {{"g and f written by name", true}, {"left by another graph's search", false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Net n, other;
        auto a = n.cell(0, 0), b = n.cell(0, 1), idle = n.cell(4, 4);
        n.link(0, 0, 0, 1, 1);
        if (k.byName) {
            const auto* info = platform::core::ClassRegistry::find("VGraphNode");
            ASSERT_NE(info, nullptr);
            info->setField(*idle, "g", Dynamic(7.0));
            info->setField(*idle, "f", Dynamic(9.0));
        } else {
            auto s = other.cell(3, 3);
            other.g->add(idle);
            VGraphNode::metaConnectTo(s->connections, idle, 5, 1);
            ASSERT_EQ(VAStar::bestPath(other.g, 3, 3, 4, 4).size(), 2u);
            ASSERT_EQ(idle->g, 5);
            ASSERT_EQ(VAStar::bestPath(n.g, 0, 0, 0, 1).size(), 2u);  // idle is listed by the other graph
            other.g->remove(idle);
            ASSERT_EQ(VAStar::bestPath(other.g, 3, 3, 3, 3).size(), 1u);
            idle->g = 7, idle->f = 9;
        }
        ASSERT_EQ(VAStar::bestPath(n.g, 0, 0, 0, 1).size(), 2u);
        EXPECT_EQ(idle->g, 0);
        EXPECT_EQ(idle->f, 0);
        EXPECT_EQ(b->parent.lock(), a);
    }
}

TEST(VAStarPath, ACellOfAnotherGraphIsClearedByItsOwnGraphsSearchOnly) {
    // x belongs to graph b only; a's search reaches it through a link out of a.
    Net a, b;
    auto s = a.cell(0, 0), x = b.cell(0, 1), y = b.cell(7, 7), z = b.cell(7, 8);
    VGraphNode::metaConnectTo(s->connections, x, 3, 1);
    b.link(7, 7, 7, 8, 1);
    ASSERT_EQ(VAStar::bestPath(a.g, 0, 0, 0, 1).size(), 2u);
    EXPECT_EQ(x->g, 3);
    ASSERT_EQ(VAStar::bestPath(a.g, 0, 0, 5, 5).size(), 0u);  // a's reset never held x
    EXPECT_EQ(x->g, 3);
    EXPECT_EQ(x->parent.lock(), s);
    ASSERT_EQ(VAStar::bestPath(b.g, 7, 7, 7, 8).size(), 2u);  // b's would have
    EXPECT_EQ(x->g, 0);
    EXPECT_EQ(x->parent.lock(), nullptr);
    EXPECT_EQ(x->activeConnection, nullptr);

    // w is held by both graphs: a search of either clears it.
    auto w = a.cell(0, 2);
    b.g->add(w);
    a.link(0, 0, 0, 2, 2);
    ASSERT_EQ(VAStar::bestPath(a.g, 0, 0, 0, 2).size(), 2u);
    EXPECT_EQ(w->g, 2);
    ASSERT_EQ(VAStar::bestPath(b.g, 7, 7, 7, 8).size(), 2u);
    EXPECT_EQ(w->g, 0);
    EXPECT_EQ(w->parent.lock(), nullptr);
    ASSERT_EQ(VAStar::bestPath(a.g, 0, 0, 0, 2).size(), 2u);
    b.g->remove(w);
    a.g->remove(w);
    w.reset();  // freed while listed: later searches must not touch it
    ASSERT_EQ(VAStar::bestPath(b.g, 7, 7, 7, 8).size(), 2u);
    ASSERT_EQ(VAStar::bestPath(a.g, 0, 0, 0, 1).size(), 2u);
    (void)y, (void)z;
}

TEST(VAStarPath, WhatASearchLeftStaysWithTheCellWhateverChangesAfter) {
    // The fields of a cell the search reached keep its values until the graph's next search or a
    // write, whatever happens to the cell, its links or the graph in between.
    const struct {
        const char* name;
        void (*change)(Net& n, const Cell& a, const Cell& b);
        double f;
    } cases[] = {
        {"nothing", [](Net&, const Cell&, const Cell&) {}, 2},
        {"the cell taken out of the graph", [](Net& n, const Cell&, const Cell& b) { n.g->remove(b); }, 2},
        {"the cell added to a second graph",
         [](Net&, const Cell&, const Cell& b) {
             static Net other;
             other.g->add(b);
         },
         2},
        {"the graph freed", [](Net& n, const Cell&, const Cell&) { n.g.reset(); }, 2},
        {"the step's connection deleted", [](Net&, const Cell& a, const Cell&) { a->deleteConnectionTo(0, 1); }, 2},
        {"another cell added and linked",
         [](Net& n, const Cell&, const Cell&) {
             n.cell(3, 3);
             n.link(0, 0, 3, 3, 1);
         },
         2},
        {"f written alone", [](Net&, const Cell&, const Cell& b) { b->f = 9; }, 9},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Net n;
        auto a = n.cell(0, 0), b = n.cell(0, 1);
        n.link(0, 0, 0, 1, 2, "ab");
        ASSERT_EQ(VAStar::bestPath(n.g, 0, 0, 0, 1).size(), 2u);
        k.change(n, a, b);
        EXPECT_EQ(b->g, 2);
        EXPECT_EQ(b->f, k.f);
        EXPECT_EQ(b->parent.lock(), a);
        ASSERT_NE(b->activeConnection.get(), nullptr);
        EXPECT_EQ(b->activeConnection->name, "ab");
        EXPECT_EQ(a->parent.lock(), nullptr);
        EXPECT_EQ(a->activeConnection, nullptr);
    }

    // A cell that joins after a search keeps what it held until the graph's next search.
    Net n;
    n.cell(0, 0);
    ASSERT_EQ(VAStar::bestPath(n.g, 0, 0, 0, 0).size(), 1u);
    auto late = std::make_shared<VGraphNode>(2, 2);
    late->g = 4;
    n.g->add(late);
    EXPECT_EQ(late->g, 4);
    ASSERT_EQ(VAStar::bestPath(n.g, 0, 0, 0, 0).size(), 1u);
    EXPECT_EQ(late->g, 0);
}

TEST(VAStarPath, ACellFreedWhileTheSearchRunsIsPassedOverAndTheOthersGetTheirValues) {
    // A norm the estimate does not know reports at every estimate; the report's trace line runs
    // the handler, which frees a cell the search goes on to reach (no graph holds it) and writes
    // a field of another: the search's values are then written into every live reached cell.
    Net n;
    auto a = n.cell(0, 0), b = n.cell(0, 1);
    auto loose = std::make_shared<VGraphNode>(0, 2);
    n.link(0, 0, 0, 1, 1);
    VGraphNode::metaConnectTo(a->connections, loose, 1, 1);
    n.g->norm = 3;
    bool done = false;
    platform::core::Trace::setHandler([&](const Dynamic&, const platform::core::TracePosition&) {
        if (done) return;
        done = true;
        loose.reset();
        b->f = 5;
    });
    const Dynamic path = VAStar::bestPath(n.g, 0, 0, 0, 1);
    platform::core::Trace::restoreDefault();
    ASSERT_TRUE(done);
    EXPECT_EQ(path.size(), 2u);
    EXPECT_EQ(b->g, 1);
    EXPECT_EQ(b->f, 1);  // the estimate of an unknown norm is 0
    EXPECT_EQ(b->parent.lock(), a);
    EXPECT_EQ(b->activeConnection, a->connections[0]);
}

TEST(VAStarPath, APathWalkStopsAtAParentLoopAndBadInputGivesNoPath) {
    testsupport::TraceRecorder trace;
    auto a = std::make_shared<VGraphNode>(1, 2), b = std::make_shared<VGraphNode>(1, 3);
    VGraphNode::metaConnectTo(a->connections, b, 1, 1);
    VGraphNode::metaConnectTo(b->connections, a, 1, 1);
    a->parent = b;
    b->parent = a;
    a->activeConnection = b->connections[0];
    b->activeConnection = a->connections[0];
    EXPECT_EQ(text(VAStar::pathToArray(a, false)), "[]");
    EXPECT_TRUE(VAStar::pathToStepArray(a).empty());
    EXPECT_TRUE(trace.has("VAStar.pathToArray: the parent links from 1,2 run in a loop; empty path"));
    EXPECT_TRUE(trace.has("VAStar.pathToStepArray: the parent links from 1,2 run in a loop; empty path"));
    a->parent.reset();
    b->parent = a;
    b->activeConnection = nullptr;  // a parent without a step connection
    EXPECT_EQ(text(VAStar::pathToArray(b, false)), "[]");
    EXPECT_EQ(text(VAStar::pathToArray(nullptr, false)), "[]");
    EXPECT_EQ(text(VAStar::bestPath(nullptr, 0, 0, 0, 0)), "[]");
    EXPECT_TRUE(VAStar::bestPathSteps(nullptr, 0, 0, 0, 0).empty());
    EXPECT_TRUE(trace.has("VAStar.bestPath: no graph given; empty path"));
    a->parent.reset();
    b->parent.reset();
}

TEST(VAStarPath, ByNameBestPathTakesFiveOrSixArguments) {
    Net n;
    n.cell(0, 0), n.cell(0, 1);
    n.link(0, 0, 0, 1, 1);
    auto* info = platform::core::ClassRegistry::find("VAStar");
    ASSERT_TRUE(info);
    DynamicArray five{Dynamic(n.g), 0, 0, 0, 1};
    EXPECT_EQ(text(info->callStatic("bestPath", five)), R"([[0, 0, "", "start"], [0, 1, "", "", 1.0]])");
    DynamicArray six{Dynamic(n.g), 0, 0, 0, 1, true};
    EXPECT_EQ(text(info->callStatic("bestPath", six)), R"([[0, 1, "", "", 1.0]])");
    DynamicArray wrong{Dynamic("no graph"), 0, 0, 0, 1};
    EXPECT_EQ(text(info->callStatic("bestPath", wrong)), "[]");
    // Coordinates from a script saturate; NaN reads 0.
    DynamicArray nan{Dynamic(n.g), NaN, 0.0, 0, 1e300};
    EXPECT_EQ(text(info->callStatic("bestPath", nan)), "[]");
}

using testsupport::VAStarListSearch;

// A seeded graph: cells on a 5 x 5 patch (so coordinates repeat), some added twice, some never
// added; links of costs rich in ties, negative, zero, infinite and NaN ones, parallel and
// self-links, links whose target was destroyed.
struct World {
    std::shared_ptr<VGraph> g = std::make_shared<VGraph>();
    std::vector<Cell> cells;  // every cell, in or out of the graph, kept alive here
    explicit World(std::uint32_t seed) {
        std::mt19937 rng(seed);
        auto pick = [&rng](std::uint32_t n) { return static_cast<int>(rng() % n); };
        const int count = 10 + pick(25);
        for (int i = 0; i < count; ++i) {
            cells.push_back(std::make_shared<VGraphNode>(pick(5), pick(5)));
            const int where = pick(20);
            if (where < 17) g->add(cells.back());
            if (where == 17) g->add(cells.back()), g->add(cells.back());
        }
        const double costs[] = {1, 1, 1, 2, 2, 3, 0, 1.5, 0.5, -1, 4, 1};
        const int links = count * 3;
        for (int i = 0; i < links; ++i) {
            auto& from = cells[static_cast<std::size_t>(pick(count))];
            auto& to = cells[static_cast<std::size_t>(pick(count))];
            double cost = costs[pick(12)];
            const int odd = pick(60);
            if (odd == 0) cost = NaN;
            if (odd == 1) cost = std::numeric_limits<double>::infinity();
            VGraphNode::metaConnectTo(from->connections, to, cost, 1);
            from->connections.back()->name = "k" + std::to_string(i);
            if (pick(6) == 0) VGraphNode::metaConnectTo(from->connections, to, cost, 1);  // parallel
            if (pick(25) == 0) from->connections.back()->destroy();                        // dead
        }
    }
    int index(const VGraphNode* n) const {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (cells[i].get() == n) return int(i);
        }
        return -1;
    }
    // Every cell's search fields, with links named by cell index and list position.
    std::string fields() const {
        std::string out;
        for (const auto& c : cells) {
            char buf[80];
            std::snprintf(buf, sizeof buf, "%.17g/%.17g", double(c->g), double(c->f));
            out += buf;
            out += " p" + std::to_string(index(c->parent.lock().get()));
            std::string link = "-";
            if (const std::shared_ptr<VGraphConnection> k = c->activeConnection) {
                for (const auto& owner : cells) {
                    const auto at = std::find(owner->connections.begin(), owner->connections.end(), k);
                    if (at != owner->connections.end())
                        link = std::to_string(index(owner.get())) + ":" + std::to_string(at - owner->connections.begin());
                }
            }
            out += " a" + link + "\n";
        }
        return out;
    }
};

TEST(VAStarOracle, TheHeapSearchMatchesTheListSearchOnSeededGraphs) {
    for (const int norm : {2, 1, 0, -1, 5}) {
        for (std::uint32_t seed = 1; seed <= 60; ++seed) {
            World fast(seed), slow(seed);
            fast.g->norm = slow.g->norm = norm;
            std::mt19937 rng(seed * 7919u);
            for (int run = 0; run < 6; ++run) {
                const int r1 = int(rng() % 7) - 1, c1 = int(rng() % 7) - 1, r2 = int(rng() % 7) - 1,
                          c2 = int(rng() % 7) - 1;
                const bool relative = run % 2 == 1;
                SCOPED_TRACE("norm " + std::to_string(norm) + " seed " + std::to_string(seed) + " run " +
                             std::to_string(run));
                DrawStack::resetErrors();
                VGraphNode* goal = VAStarListSearch::run(*slow.g, r1, c1, r2, c2);
                const std::string expected =
                    goal ? text(VAStar::pathToArray(std::static_pointer_cast<VGraphNode>(goal->shared_from_this()),
                                                    relative))
                         : "[]";
                const auto expectedReports = reports();
                DrawStack::resetErrors();
                const std::string got = run == 4 ? "" : text(VAStar::bestPath(fast.g, r1, c1, r2, c2, relative));
                if (run == 4) {
                    // The step form runs the same search.
                    const auto steps = VAStar::bestPathSteps(fast.g, r1, c1, r2, c2);
                    const auto slowSteps =
                        goal ? VAStar::pathToStepArray(std::static_pointer_cast<VGraphNode>(goal->shared_from_this()))
                             : std::vector<std::shared_ptr<VGraphStep>>{};
                    ASSERT_EQ(steps.size(), slowSteps.size());
                    for (std::size_t i = 0; i < steps.size(); ++i) {
                        EXPECT_EQ(fast.index(steps[i]->node.get()), slow.index(slowSteps[i]->node.get()));
                        EXPECT_EQ(steps[i]->name, slowSteps[i]->name);
                        EXPECT_EQ(std::isnan(steps[i]->cost) ? 0 : steps[i]->cost,
                                  std::isnan(slowSteps[i]->cost) ? 0 : slowSteps[i]->cost);
                    }
                } else {
                    ASSERT_EQ(got, expected);
                }
                EXPECT_EQ(reports(), expectedReports);
                ASSERT_EQ(fast.fields(), slow.fields());
            }
        }
    }
}

// ---- against an exact search on a map of several levels ----

// Exact costs from one cell to every cell it reaches over the same connections (Dijkstra).
std::unordered_map<const VGraphNode*, double> exactCosts(const VGraphNode* start) {
    std::unordered_map<const VGraphNode*, double> cost{{start, 0}};
    using Entry = std::pair<double, const VGraphNode*>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    open.push({0, start});
    while (!open.empty()) {
        const auto [d, n] = open.top();
        open.pop();
        if (d > cost[n]) continue;
        for (const auto& k : n->connections) {
            const VGraphNode* to = k ? VGraph::targetOf(*k) : nullptr;
            if (!to) continue;
            const auto at = cost.find(to);
            if (at != cost.end() && at->second <= d + k->cost) continue;
            cost[to] = d + k->cost;
            open.push({d + k->cost, to});
        }
    }
    return cost;
}

double costOf(const std::vector<std::shared_ptr<VGraphStep>>& steps) {
    double sum = 0;
    for (const auto& s : steps) sum += s->cost;
    return sum;
}

// The map's cell graph files a cell of level l at its column plus l map widths, so one level step
// of cost 1 moves the estimate's column by the map's width: the default estimate overestimates
// across levels, and its search, which never reopens a closed cell, then misses cheaper paths.
// Without an estimate the same search is exact; with one it is never cheaper than exact and finds
// every reachable goal.
TEST(VAStarExact, OnAMapOfThreeLevelsTheSearchIsExactWithoutAnEstimateAndNeverBeatsIt) {
    const auto map = scripts::enginetest::IsoTestMap::build(
        "Levels", {{".0 .0 .0 #0 .0 .0 .0 .0", ".0 #0 .0 #0 .0 #0 #0 .0", ".0 #0 .0 .0 >0 .0 #0 .0",
                    ".0 #0 #0 #0 #0 .0 #0 .0", ".0 .0 .0 .0 .0 .0 .0 .0"},
                   {"_0 _0 _0 #0 _0 _0 _0 _0", "_0 #0 _0 _0 _0 _0 _0 _0", "_0 _0 _0 _0 _0 .0 _0 _0",
                    "_0 #0 #0 _0 _0 _0 _0 _0", "_0 _0 _0 _0 _0 _0 _0 _0"},
                   {"_0 _0 _0 _0 _0 _0 _0 _0", "_0 _0 _0 _0 _0 _0 _0 _0", "_0 _0 _0 _0 _0 _0 _0 _0",
                    "_0 _0 _0 _0 _0 _0 _0 _0", "_0 _0 _0 _0 _0 _0 _0 _0"}});
    const auto graph = map->mapGraph;
    ASSERT_NE(graph, nullptr);
    std::vector<const VGraphNode*> cells;
    for (const auto& n : graph->nodes)
        if (n && !n->connections.empty()) cells.push_back(n.get());
    ASSERT_GT(cells.size(), 80u);
    int dearer = 0;
    // Every second cell as a start, every cell as a goal.
    for (std::size_t i = 0; i < cells.size(); i += 2) {
        const auto* from = cells[i];
        const auto exact = exactCosts(from);
        for (const auto* to : cells) {
            SCOPED_TRACE("(" + std::to_string(from->gridr) + "," + std::to_string(from->gridc) + "," +
                         std::to_string(from->gridl) + ") -> (" + std::to_string(to->gridr) + "," +
                         std::to_string(to->gridc) + "," + std::to_string(to->gridl) + ")");
            const auto want = exact.find(to);
            graph->norm = 0;
            const auto plain = VAStar::bestPathSteps(graph, from->r, from->c, to->r, to->c);
            graph->norm = 2;
            const auto guided = VAStar::bestPathSteps(graph, from->r, from->c, to->r, to->c);
            if (want == exact.end()) {
                EXPECT_TRUE(plain.empty() && guided.empty());
                continue;
            }
            ASSERT_FALSE(plain.empty());
            ASSERT_FALSE(guided.empty());
            EXPECT_NEAR(costOf(plain), want->second, 1e-9);
            EXPECT_GE(costOf(guided), want->second - 1e-9);
            dearer += costOf(guided) > want->second + 1e-9;
        }
    }
    EXPECT_GT(dearer, 0) << "the default estimate is exact here: the comment above no longer holds";
    // Along the south row on level 1: the air's steps cost the square root of 2 each, the floor's 1,
    // so the cheapest way drops to the floor and climbs back (9); the estimate keeps the search in
    // the air.
    const auto air = VAStar::bestPathSteps(graph, 4, 0 + 8, 4, 7 + 8);
    EXPECT_NEAR(costOf(air), 7 * std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(exactCosts(graph->cellAt(4, 8)).at(graph->cellAt(4, 15)), 9, 1e-9);
}

}  // namespace
