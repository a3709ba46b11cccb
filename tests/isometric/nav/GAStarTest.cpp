// The generic A* search: its answers, ties and reports on small graphs, its iteration cap, the six
// cost functions, what by name refuses, and the heap search checked against a plain transcription
// of the open-list search on seeded graphs.
#include "../map/IsoCellMapFixture.h"
#include "GenGraphBuilder.h"

#include "isometric/render/DrawStack.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/nav/GAStar.h"
#include "isometric/nav/GAStep.h"
#include "isometric/nav/GenConnection.h"
#include "isometric/nav/GenGraph.h"
#include "isometric/nav/GenNode.h"
#include "isometric/map/MapNode.h"
#include "isometric/core/OrvintIsometric.h"
#include "isometric/map/Sector.h"
#include "isometric/map/VGraphNode.h"
#include "platform/core/ClassRegistry.h"
#include "../../support/GAStarOracle.h"
#include "../../support/TraceRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

using platform::core::Dynamic;
using platform::core::DynamicArray;

namespace {

using navtest::Graph;
using navtest::Node;
using navtest::nodesOf;
using Codes = std::vector<std::string>;

// Both helpers return copies, so a list taken here stays as it was when the errors are reset or a
// later search reports.
Codes errors() { return IsoErrors::state().errorCodes; }
Codes messages() { return IsoErrors::state().errorStrings; }

namespace oracle = testsupport::gastar_oracle;

// What a search leaves: its result, every node's fields, the counter and the reports.
struct Outcome {
    // Null and empty are different answers: a null path means that the search was refused or hit
    // its cap, an empty one that it ended without a way to the goal. The flag keeps the two from
    // comparing equal.
    bool null = true;
    std::vector<std::tuple<GenNode*, std::string, double>> steps;
    // In order: g, f, parent and step connection. The pointers are compared by identity, so
    // outcomes are comparable only between searches that ran on the same node objects.
    std::vector<std::tuple<double, double, GenNode*, GenConnection*>> fields;
    int safety = 0;
    Codes codes;
    bool operator==(const Outcome&) const = default;
};

// Call it directly after the search: the counter and the error list are shared state that the next
// search changes, and the node fields show the last search only.
Outcome outcome(const GAStep::Path& p, const std::vector<Node>& all) {
    Outcome o;
    o.null = !p;
    if (p)
        for (const auto& s : *p) o.steps.emplace_back(s->node.get(), s->name, s->cost);
    for (const auto& n : all) o.fields.emplace_back(n->g, n->f, n->parent.lock().get(), n->activeConnection.get());
    o.safety = GAStar::state().safety;
    o.codes = errors();
    return o;
}

// A seeded graph rich in what orders a search: equal costs, parallel and one-way links, negative
// and NaN costs, links without target, nodes added twice, nodes of another graph; map cells and
// sectors for the map estimates.
struct Seeded {
    Graph x{"seeded"}, other{"other"};
    std::vector<Node> all;  // graph nodes, then strangers
    std::vector<std::shared_ptr<VGraphNode>> cells;
    std::vector<std::shared_ptr<Sector>> sectors;
    explicit Seeded(unsigned seed, bool strangers) {
        std::mt19937 rng(seed);
        // Gives 0 to n - 1 and needs n above 0. The draws come from one generator in sequence, so
        // adding, removing or moving a draw changes everything after it for that seed.
        auto pick = [&rng](int n) { return int(rng() % unsigned(n)); };
        const int n = 8 + pick(40);
        for (int i = 0; i < n; ++i) {
            // There are 8 to 47 nodes on 36 positions, so nodes may share a row and column. The
            // estimate between two such nodes is 0, which helps to bring about ties.
            auto node = x.node(pick(6), pick(6));
            auto cell = std::make_shared<VGraphNode>();
            cell->gridr = pick(5), cell->gridc = pick(5), cell->gridl = pick(3);
            cells.push_back(cell);
            node->vgNode = cell;
            auto s = std::make_shared<Sector>(i);
            s->min_row = pick(4), s->max_row = s->min_row + pick(4);
            s->min_column = pick(4), s->max_column = s->min_column + pick(4);
            sectors.push_back(s);
            node->sector = s;
            all.push_back(node);
        }
        if (pick(3) == 0) x.g->add(all[std::size_t(pick(n))]);
        // The stranger goes in last, after n was fixed. Links start from the first n nodes and end
        // at any node of the list, so they may lead into the other graph but none leads out of it.
        if (strangers) all.push_back(other.node(0, 0));
        const double costs[] = {0, 1, 1, 1, 2, 2, 3, 0.5, -1, std::nan("")};
        const int links = n * (1 + pick(4));
        for (int i = 0; i < links; ++i) {
            const auto& a = all[std::size_t(pick(n))];
            const auto& b = all[std::size_t(pick(int(all.size())))];
            // One link in four draws from all ten costs, the others from the first eight. This
            // leaves out -1 and NaN, which must therefore stay last in the list; each turns up in
            // about one link in forty.
            double cost = costs[pick(int(std::size(costs)) - (pick(4) == 0 ? 0 : 2))];
            auto con = a->connectTo(b, cost);
            con->name = "c" + std::to_string(i);
            if (pick(25) == 0) con->destroy();
        }
        DrawStack::resetErrors();
    }
};

// 150 seeds, six cost functions and four pairs make 3600 comparisons. Both searches run on the
// same nodes, the list search first, so the heap search starts from fields already filled and has
// to clear them itself to match.
TEST(GAStarOracle, TheHeapSearchLeavesWhatTheListSearchLeaves) {
    const struct {
        const char* name;
        GAStar::CostFunction fn;
    } costs[] = {{"cfDijkstra", &GAStar::cfDijkstra},   {"cfEuclidean2D", &GAStar::cfEuclidean2D},
                 {"cfTaxicab2D", &GAStar::cfTaxicab2D}, {"cfInfinity2D", &GAStar::cfInfinity2D},
                 {"cfMap", &GAStar::cfMap},             {"cfSector", &GAStar::cfSector}};
    int compared = 0, paths = 0;
    for (unsigned seed = 1; seed <= 150; ++seed) {
        Seeded s(seed, seed % 3 == 0);
        // One generator runs on through all the cost functions, so each draws its own pairs.
        std::mt19937 rng(seed * 7919u);
        for (const auto& cost : costs) {
            for (int pair = 0; pair < 4; ++pair) {
                SCOPED_TRACE("seed " + std::to_string(seed) + ", " + cost.name + ", pair " + std::to_string(pair));
                // Every third seed has a stranger as its last node. It is left out as a start,
                // since such a search is refused at once, but it may be the goal, so that refusal
                // is compared too.
                const auto& start = s.all[rng() % (s.all.size() - (seed % 3 == 0 ? 1 : 0))];
                const auto& goal = s.all[rng() % s.all.size()];
                DrawStack::resetErrors();
                // The search is an argument of outcome, so it has finished before the counter and
                // the errors are read, and its results are copied out before the second search
                // overwrites the fields.
                const Outcome want = outcome(oracle::search(s.x.g, start, goal, cost.fn), s.all);
                DrawStack::resetErrors();
                const Outcome got = outcome(GAStar::bestPathSteps(s.x.g, start, goal, cost.fn), s.all);
                EXPECT_TRUE(got == want);
                if (!(got == want)) {
                    // Each pair reads got/want. A node listed with equal numbers differs in its
                    // parent, its connection or digits past the six that to_string prints.
                    // Differing error codes are not shown.
                    std::string d = "null " + std::to_string(got.null) + "/" + std::to_string(want.null) + " steps " +
                                    std::to_string(got.steps.size()) + "/" + std::to_string(want.steps.size()) +
                                    " safety " + std::to_string(got.safety) + "/" + std::to_string(want.safety);
                    for (std::size_t i = 0; i < got.fields.size(); ++i)
                        if (got.fields[i] != want.fields[i])
                            d += " | node " + std::to_string(i) + " g " + std::to_string(std::get<0>(got.fields[i])) +
                                 "/" + std::to_string(std::get<0>(want.fields[i])) + " f " +
                                 std::to_string(std::get<1>(got.fields[i])) + "/" +
                                 std::to_string(std::get<1>(want.fields[i]));
                    ADD_FAILURE() << d;
                }
                ++compared;
                // A path of one step only says that start and goal are the same node, so longer
                // ones alone count as real. Of the 3600 comparisons, more than 900 must give one.
                paths += !got.null && got.steps.size() > 1;
            }
        }
    }
    // The seeds must reach real paths, not only the early answers.
    EXPECT_GT(paths, compared / 4);
}

// Once a is expanded, b and c both stand at f 1, and b entered first. b then gives the goal a g of
// 2; c later offers 2 as well, which is no improvement, so the goal stays with b.
TEST(GAStar, TiesGoToTheNodeThatEnteredTheOpenSetFirst) {
    Graph k;
    auto a = k.node(0, 0), b = k.node(0, 1), c = k.node(0, 2), goal = k.node(0, 3);
    // c enters after b with the same f; c also leads to the goal as cheaply.
    a->connectTo(b, 1)->name = "ab";
    a->connectTo(c, 1)->name = "ac";
    // c's link to the goal is made before b's, so the order in which the links were made cannot
    // explain the answer.
    c->connectTo(goal, 1)->name = "cg";
    b->connectTo(goal, 1)->name = "bg";
    auto path = GAStar::findPath(k.g, a, goal, &GAStar::cfDijkstra);
    EXPECT_EQ(nodesOf(path), (std::vector<Node>{a, b, goal}));
    EXPECT_EQ((*path)[2]->name, "bg");
    // An equally cheap second route keeps the parent and connection of the first.
    EXPECT_EQ(goal->activeConnection->name, "bg");
    // This is the count of the walk back along the parents, one each for goal, b and a. The search
    // itself also expands c, but its own count is gone once a path has been walked.
    EXPECT_EQ(GAStar::state().safety, 3);
}

TEST(GAStar, SkippedConnectionsAndTheClosedSet) {
    Graph k;
    auto a = k.node(0, 0), b = k.node(0, 1), c = k.node(0, 2);
    auto dead = a->connectTo(b, 1);
    dead->destroy();                                     // no target: passed over
    a->connectTo(b, std::nan(""));                       // NaN cost: passed over
    a->connectTo(c, 1);
    c->connectTo(a, -10);                                // back to the expanded start: passed over
    c->connectTo(b, 2)->name = "cb";
    auto path = GAStar::findPath(k.g, a, b, &GAStar::cfDijkstra);
    EXPECT_EQ(nodesOf(path), (std::vector<Node>{a, c, b}));
    // Had the link of -10 been taken, a would have c as its parent while c has a, and the walk
    // back from b would run in a circle.
    EXPECT_EQ(a->parent.lock(), nullptr);
    EXPECT_EQ(b->g, 3);
    // The step costs add up to the goal's g: 1 from a to c and 2 from c to b.
    EXPECT_DOUBLE_EQ(GAStep::arrayCost(path), b->g);
    EXPECT_TRUE(errors().empty());
}

TEST(GAStar, ALinkIntoAnotherGraphIsReportedOnlyWhenItsNodeIsExpandedFirst) {
    struct Case {
        const char* what;
        // These costs decide the order. With 5 and 1, via is expanded while the goal still waits
        // at 5, so its link to the stranger is looked at. With 1 and 5 the goal is taken first and
        // via's links are not followed.
        double toGoal, toStranger;
        bool empty;
        Codes codes;
    };
    const Case cases[] = {
        {"stranger's node expanded before the goal", 5, 1, true, {"PF05"}},
        {"goal taken first", 1, 5, false, {}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Graph x, other("O");
        auto a = x.node(0, 0), via = x.node(0, 1), goal = x.node(0, 2), stranger = other.node(0, 0);
        a->connectTo(goal, k.toGoal);
        a->connectTo(via, k.toStranger);
        via->connectTo(stranger, 1);
        DrawStack::resetErrors();
        auto path = GAStar::findPath(x.g, a, goal, &GAStar::cfDijkstra);
        // A mismatch met during the search gives an empty path, not null, even though the goal was
        // already waiting at cost 5. A mismatch in the arguments gives null, as the next test
        // shows.
        ASSERT_TRUE(path);
        EXPECT_EQ(path->empty(), k.empty);
        EXPECT_EQ(errors(), k.codes);
        if (k.empty) {
            EXPECT_EQ(messages(), Codes{"PF05: Connection graph mismatch."});
        }
    }
}

TEST(GAStar, MismatchedAndMissingArguments) {
    testsupport::TraceRecorder trace;
    Graph k("main"), other("second");
    auto a = k.node(0, 0), b = k.node(0, 1), stranger = other.node(0, 0);
    // This node belongs to no graph, so the messages about it have nothing after the comma.
    auto loose = std::make_shared<GenNode>();
    struct Case {
        const char* what;
        // The call is wrapped so that it runs after the resets in the loop; calls made while the
        // table is built would mix the reports of all cases.
        std::function<GAStep::Path()> call;
        // The code tells the entry point and the argument: findPath gives PF02 for the start and
        // PF06 for the goal, bestPathSteps PF03 and PF07. A missing argument is only traced and
        // leaves this list empty.
        Codes messages;
        Codes traces;
    };
    const auto dj = &GAStar::cfDijkstra;
    const Case cases[] = {
        {"findPath, start of another graph", [&] { return GAStar::findPath(k.g, stranger, b, dj); },
         {"PF02: PF Graph Mismatch. main,second"}, {}},
        {"findPath, goal of another graph", [&] { return GAStar::findPath(k.g, a, stranger, dj); },
         {"PF06: PF Graph Mismatch. main,second"}, {}},
        {"bestPathSteps, start of another graph", [&] { return GAStar::bestPathSteps(k.g, stranger, b, dj); },
         {"PF03: PF Graph Mismatch. main,second"}, {}},
        {"bestPathSteps, goal without graph", [&] { return GAStar::bestPathSteps(k.g, a, loose, dj); },
         {"PF07: PF Graph Mismatch. main,"}, {}},
        {"findPath, start without graph", [&] { return GAStar::findPath(k.g, loose, b, dj); },
         {"PF02: PF Graph Mismatch. main,"}, {}},
        {"no graph", [&] { return GAStar::findPath(nullptr, a, b, dj); }, {}, {"findPath: no graph; no path"}},
        {"no start", [&] { return GAStar::findPath(k.g, nullptr, b, dj); }, {}, {"findPath: no start node; no path"}},
        {"no goal", [&] { return GAStar::bestPathSteps(k.g, a, nullptr, dj); }, {},
         {"bestPathSteps: no goal node; no path"}},
        {"no cost function", [&] { return GAStar::findPath(k.g, a, b, nullptr); }, {},
         {"findPath: no cost function; no path"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DrawStack::resetErrors();
        trace.lines.clear();
        EXPECT_FALSE(c.call());
        EXPECT_EQ(messages(), c.messages);
        Codes lines;
        // A reported error also reaches the trace behind a fixed prefix, so the expected lines are
        // built from the messages, followed by the case's plain trace lines.
        for (const auto& m : c.messages) lines.push_back("OrvintEngine Error " + m);
        lines.insert(lines.end(), c.traces.begin(), c.traces.end());
        EXPECT_EQ(trace.lines, lines);
    }
}

// A grid of rows x columns, each cell linked to its four neighbours both ways at cost 1, with the
// goal walled off: the search runs until the open set is empty or the cap stops it.
struct SealedGrid {
    Graph x;
    Node start, goal;
    SealedGrid(int rows, int columns) {
        std::vector<Node> cells;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) cells.push_back(x.node(r, c));
        // The cells were added row by row, so (r, c) lies at r * columns + c. There is no range
        // check: callers must stay inside the grid.
        auto at = [&](int r, int c) { return cells[std::size_t(r * columns + c)]; };
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                // Each cell is linked only with the one to its right and the one below, so a
                // neighbouring pair is handled once. Without the bounds check the last column
                // would join the next row: with 3 columns, (0, 3) is index 3, the cell (1, 0).
                if (c + 1 < columns) at(r, c)->connectTo(at(r, c + 1), 1), at(r, c + 1)->connectTo(at(r, c), 1);
                if (r + 1 < rows) at(r, c)->connectTo(at(r + 1, c), 1), at(r + 1, c)->connectTo(at(r, c), 1);
            }
        start = at(0, 0);
        goal = x.node(-1, -1);  // in the graph, linked to nothing
    }
};

// The 40000 cells of the first grid exceed the cap, so its search ends with null and PF00. 181 x
// 181 is 32761, seven below the cap, while 182 x 182 would be 33124, so the last grid is the
// largest square that can be searched to its end.
TEST(GAStar, TheIterationCapCountsSelections) {
    struct Case {
        int rows, columns;
        bool null;
        int safety;
        Codes codes;
    };
    const Case cases[] = {
        {200, 200, true, 32768, {"PF00"}},
        {100, 100, false, 10000, {}},  // every reachable node selected once
        {181, 181, false, 32761, {}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.rows) + " x " + std::to_string(k.columns));
        SealedGrid grid(k.rows, k.columns);
        auto path = GAStar::findPath(grid.x.g, grid.start, grid.goal, &GAStar::cfEuclidean2D);
        EXPECT_EQ(!path, k.null);
        if (path) {
            EXPECT_TRUE(path->empty());
        }
        // No path was found, so no walk along the parents follows, and the counter still holds the
        // search's own count.
        EXPECT_EQ(GAStar::state().safety, k.safety);
        EXPECT_EQ(errors(), k.codes);
    }
    EXPECT_EQ(messages(), Codes{});
}

TEST(GAStar, PathWalksStopAtAParentLoopOrTheCap) {
    testsupport::TraceRecorder trace;
    DrawStack::resetErrors();
    auto a = std::make_shared<GenNode>(1, 2), b = std::make_shared<GenNode>(3, 4);
    auto ab = a->connectTo(b, 1), ba = b->connectTo(a, 1);
    // The parents are set by hand to point at each other. The walk has to notice this by itself;
    // it answers with an empty path and a trace line but no report, which is why PF01 stands alone
    // in the messages further down.
    a->parent = b, a->activeConnection = ba;
    b->parent = a, b->activeConnection = ab;
    auto loop = GAStar::pathToStepArray(a);
    ASSERT_TRUE(loop);
    EXPECT_TRUE(loop->empty());
    EXPECT_EQ(trace.lines, Codes{"pathToStepArray: the parents of 1,2 form a loop; no path"});
    EXPECT_TRUE(GAStar::pathToStepArray(nullptr)->empty());
    // A chain longer than the cap: PF01 and null.
    std::vector<Node> chain{std::make_shared<GenNode>()};
    // The chain already holds one node, so it ends up with MAX_SAFETY + 1 of them, one more than
    // the walk accepts.
    for (int i = 0; i < GAStar::MAX_SAFETY; ++i) {
        auto n = std::make_shared<GenNode>(i, 0);
        // A parent is held weakly, so the vector has to keep the whole chain alive during the
        // walk.
        n->parent = chain.back();
        n->activeConnection = std::make_shared<GenConnection>(n, 1);
        chain.push_back(n);
    }
    EXPECT_FALSE(GAStar::pathToStepArray(chain.back()));
    EXPECT_EQ(messages(), Codes{"PF01: Max PF cycles exceeded."});
    chain.erase(chain.begin());
    // Erasing the first node leaves MAX_SAFETY nodes, and the new front must have no parent for
    // the walk to end there. A path of exactly the cap's length is still allowed.
    chain.front()->parent.reset();
    auto longest = GAStar::pathToStepArray(chain.back());
    ASSERT_TRUE(longest);
    EXPECT_EQ(longest->size(), std::size_t(GAStar::MAX_SAFETY));
    EXPECT_EQ(GAStar::state().safety, GAStar::MAX_SAFETY);
}

TEST(GAStarCost, TheSixEstimates) {
    auto cell = [](int r, int c, int l) {
        auto v = std::make_shared<VGraphNode>();
        v->gridr = r, v->gridc = c, v->gridl = l;
        return v;
    };
    auto sector = [](int r0, int r1, int c0, int c1) {
        auto s = std::make_shared<Sector>(0);
        s->min_row = r0, s->max_row = r1, s->min_column = c0, s->max_column = c1;
        return s;
    };
    struct Case {
        const char* what;
        int ar, ac, br, bc;
        GAStar::CostFunction fn;
        double value;
    };
    const Case cases[] = {
        {"Euclidean 3, 4", 0, 0, 3, 4, &GAStar::cfEuclidean2D, 5},
        {"taxicab 3, 4", 0, 0, 3, 4, &GAStar::cfTaxicab2D, 7},
        {"infinity 3, 4", 0, 0, 3, 4, &GAStar::cfInfinity2D, 4},
        {"Dijkstra", 0, 0, 3, 4, &GAStar::cfDijkstra, 0},
        // 32-bit squares would overflow past a difference of 46340.
        {"Euclidean beyond 46340", 0, 0, 50000, 0, &GAStar::cfEuclidean2D, 50000},
        {"Euclidean across the whole range", INT32_MIN, 0, INT32_MAX, 0, &GAStar::cfEuclidean2D, 4294967295.0},
        {"taxicab across the whole range", INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, &GAStar::cfTaxicab2D,
         2 * 4294967295.0},
        {"infinity across the whole range", INT32_MIN, 0, INT32_MAX, 5, &GAStar::cfInfinity2D, 4294967295.0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        // The values are compared exactly. INT32_MAX - INT32_MIN is 4294967295, which does not fit
        // in 32 bits but is exact in a double, so the estimates have to widen the positions before
        // they subtract.
        EXPECT_EQ(k.fn(GenNode(k.ar, k.ac), GenNode(k.br, k.bc)), k.value);
    }
    GenNode a, b;
    EXPECT_EQ(GAStar::cfMap(a, b), 0);  // no cells
    EXPECT_EQ(GAStar::cfSector(a, b), 0);
    // p and q lie 3 rows, 4 columns and 12 levels apart, and the root of 9 + 16 + 144 is 13, so
    // the level counts too. far and near differ by 60000, whose square is past 32 bits.
    auto p = cell(1, 2, 0), q = cell(4, 6, 12), far = cell(60000, 0, 0), near = cell(0, 0, 0);
    a.vgNode = p;
    EXPECT_EQ(GAStar::cfMap(a, b), 0);  // one without
    b.vgNode = q;
    EXPECT_EQ(GAStar::cfMap(a, b), 13);
    a.vgNode = far, b.vgNode = near;
    EXPECT_EQ(GAStar::cfMap(a, b), 60000);
    // The estimate goes from centre to centre. In rows s has 1.5 and t 5.5, so they are 4 apart;
    // the third sector has other bounds than s but the same centre, (1.5, 0).
    auto s = sector(0, 3, 0, 0), t = sector(4, 7, 0, 0), same = sector(1, 2, -1, 1);
    a.sector = s, b.sector = t;
    EXPECT_EQ(GAStar::cfSector(a, b), 4);
    b.sector = same;  // the same centre
    EXPECT_EQ(GAStar::cfSector(a, b), 0);
    // Here min_row + max_row is 4294967294, past 32 bits, so the centre has to be worked out in a
    // wider type. The 1.5 taken off is the centre of s, so halves must not be lost either.
    auto huge = sector(INT32_MAX, INT32_MAX, 0, 0);
    b.sector = huge;
    EXPECT_EQ(GAStar::cfSector(a, b), double(INT32_MAX) - 1.5);
}

TEST(GAStarCost, WithoutAnEstimateEveryFIsTheCost) {
    Graph k;
    auto a = k.node(0, 0), b = k.node(5, 5), c = k.node(9, 9);
    a->connectTo(b, 2);
    b->connectTo(c, 3);
    GAStar::findPath(k.g, a, c, &GAStar::cfDijkstra);
    for (const auto& n : {a, b, c}) EXPECT_EQ(n->f, n->g);
    GAStar::findPath(k.g, a, c, &GAStar::cfMap);  // no cells: every estimate 0
    for (const auto& n : {a, b, c}) EXPECT_EQ(n->f, n->g);
    GAStar::findPath(k.g, a, c, &GAStar::cfEuclidean2D);
    // b at (5, 5) is 4 rows and 4 columns from the goal, which gives the root of 32 on top of its
    // g of 2. All three searches use one graph, so each must replace the f left by the one before.
    EXPECT_DOUBLE_EQ(b->f, 2 + std::sqrt(32.0));
}

TEST(GAStarByName, CostFunctionsByNameOrAsFunctions) {
    testsupport::TraceRecorder trace;
    Graph k, inner("inner");
    auto a = k.node(0, 0), b = k.node(0, 3), c = k.node(0, 6);
    a->connectTo(b, 3);
    b->connectTo(c, 3);
    auto i0 = inner.node(0, 0), i1 = inner.node(0, 1);
    i0->connectTo(i1, 1);
    auto cls = platform::core::ClassRegistry::find("GAStar");
    ASSERT_TRUE(cls);
    auto call = [&](const std::string& name, DynamicArray args) { return cls->callStatic(name, args); };

    auto byName = call("findPath", {Dynamic(k.g), Dynamic(a), Dynamic(c), Dynamic("cfTaxicab2D")});
    ASSERT_TRUE(byName.getArray());
    EXPECT_EQ(byName.getArray()->size(), 3u);
    // b has cost 3 behind it and lies 3 columns from the goal.
    EXPECT_EQ(b->f, 3 + 3);

    // A function estimate that runs a search of another graph: the outer search takes its own heap
    // back unharmed.
    int calls = 0;
    auto estimate = Dynamic::function([&](DynamicArray&) {
        ++calls;
        auto p = GAStar::findPath(inner.g, i0, i1, &GAStar::cfDijkstra);
        // 0.5 says that the inner search found its two-node path. A disturbed inner search would
        // return 100 and show in the f of c below.
        return Dynamic(p && p->size() == 2 ? 0.5 : 100.0);
    });
    auto withFunction = call("bestPathSteps", {Dynamic(k.g), Dynamic(a), Dynamic(c), estimate});
    ASSERT_TRUE(withFunction.getArray());
    EXPECT_EQ(withFunction.getArray()->size(), 3u);
    // The estimate is asked for once each for a, b and c, the goal included, so the f of c is its
    // g of 6 plus 0.5.
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(c->f, 6.5);

    // An unknown function name and a number in place of a node are treated like missing arguments:
    // null and a trace line, but no reported error.
    EXPECT_TRUE(call("findPath", {Dynamic(k.g), Dynamic(a), Dynamic(c), Dynamic("cfNone")}).isNull());
    EXPECT_TRUE(call("findPath", {Dynamic(k.g), Dynamic(3), Dynamic(c), Dynamic("cfMap")}).isNull());
    EXPECT_EQ(call("cfEuclidean2D", {Dynamic(a), Dynamic()}).asNumber(), 0);
    EXPECT_EQ(call("cfEuclidean2D", {Dynamic(a), Dynamic(b)}).asNumber(), 3);
    EXPECT_EQ(trace.lines, (Codes{"findPath: no cost function; no path", "findPath: no start node; no path",
                                  "cfEuclidean2D: needs two GenNodes; 0"}));
    EXPECT_TRUE(errors().empty());
}

TEST(GAStarCostMatrix, ASealedSectorCountsMinusOneBothWays) {
    // Sector 2 lies behind a row of wall cells: no doorway reaches it.
    isotest::CellMap m({{"..", "..", "##", ".."}}, {{"00", "11", "11", "22"}});
    // Keep the order: each sector finds its neighbours before it makes its doorways, the sector
    // graph follows when all sectors have theirs, and the cost matrix comes last.
    for (int id : {0, 1, 2}) {
        m.sector(id)->findNeighbors();
        m.sector(id)->makeDoorways();
    }
    m.map->buildSectorGraph();
    m.map->makeAIGraphCostMatrix();
    const auto& cm = m.map->costMatrix;
    ASSERT_EQ(cm.size(), 3u);
    EXPECT_EQ(cm[0][0], 0);
    EXPECT_GT(cm[0][1], 0);
    EXPECT_EQ(cm[0][1], cm[1][0]);
    // A pair without a path needs a mark of its own, because the cost of an empty path adds up to
    // 0, the same as the diagonal.
    EXPECT_EQ(cm[0][2], -1);
    EXPECT_EQ(cm[2][0], -1);
    EXPECT_EQ(cm[1][2], -1);
    EXPECT_EQ(cm[2][1], -1);
    // The search itself gives an empty path there, costing 0.
    auto path = GAStar::findPath(m.map->sectorGraph, m.sector(0)->sectorGraphNode, m.sector(2)->sectorGraphNode,
                                 &GAStar::cfSector);
    ASSERT_TRUE(path);
    EXPECT_TRUE(path->empty());
    EXPECT_EQ(GAStep::arrayCost(path), 0);
}

TEST(GAStarFields, WhatASearchLeftStaysWithTheNodeUntilItsGraphSearchesAgain) {
    // The fields of a node the search reached keep its values until a write, the graph's next
    // search or reset, or a search of another graph that lists the node, whatever else happens
    // to the node, its links or the graph in between.
    struct Change {
        const char* name;
        // A plain function pointer takes only lambdas without captures, so a change works on its
        // arguments and on what it creates itself.
        void (*change)(Graph& k, const Node& a, const Node& b);
        double g, f;
        bool kept;  // the parent and step connection of the search
    };
    const Change cases[] = {
        {"nothing", [](Graph&, const Node&, const Node&) {}, 2, 2, true},
        {"the node taken out of the graph", [](Graph& k, const Node&, const Node& b) { k.g->remove(b); }, 2, 2, true},
        {"the node added to a second graph",
         [](Graph&, const Node&, const Node& b) {
             // The graph is static so that b's new owner still exists when the fields are read
             // after the change.
             static Graph other("O");
             other.g->add(b);
         },
         2, 2, true},
        {"the graph freed", [](Graph& k, const Node&, const Node&) { k.g.reset(); }, 2, 2, true},
        {"the step's connection deleted", [](Graph&, const Node& a, const Node&) { a->deleteConnectionTo(0, 1); }, 2,
         2, true},
        {"another node added and linked",
         [](Graph& k, const Node& a, const Node&) { a->connectTo(k.node(3, 3), 1); }, 2, 2, true},
        {"the link's cost written", [](Graph&, const Node& a, const Node&) { a->connections[0]->cost = 7; }, 2, 2,
         true},
        {"f written alone", [](Graph&, const Node&, const Node& b) { b->f = 9; }, 2, 9, true},
        {"the graph reset", [](Graph& k, const Node&, const Node&) { k.g->resetVAStar(); }, 0, 0, false},
        {"a search of a second graph whose list holds the node",
         [](Graph& k, const Node&, const Node& b) {
             Graph other("O");
             auto start = other.node(5, 5);
             other.g->add(b);
             k.g->add(b);  // the graph owns it again; both lists hold it
             // Start and goal are the same node, so no link leads the search to b; b is cleared
             // only because this graph's list holds it.
             GAStar::findPath(other.g, start, start, &GAStar::cfDijkstra);
         },
         0, 0, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Graph x;
        auto a = x.node(0, 0), b = x.node(0, 1);
        a->connectTo(b, 2)->name = "ab";
        // Only the path is looked at here. The fields of b are first read after the change, so
        // values that are worked out as late as the first read are tested as well.
        ASSERT_EQ(GAStar::findPath(x.g, a, b, &GAStar::cfDijkstra)->size(), 2u);
        k.change(x, a, b);
        EXPECT_EQ(b->g, k.g);
        EXPECT_EQ(b->f, k.f);
        EXPECT_EQ(b->parent.lock(), k.kept ? a : nullptr);
        EXPECT_EQ(b->activeConnection == nullptr, !k.kept);
        // EXPECT goes on after a failure, so the null check keeps the next line from reading
        // through an empty pointer. The name must be right even after the link was deleted from a,
        // so the node has to keep the connection alive.
        if (k.kept && b->activeConnection) {
            EXPECT_EQ(b->activeConnection->name, "ab");
        }
        EXPECT_EQ(a->parent.lock(), nullptr);
        EXPECT_EQ(a->activeConnection, nullptr);
    }
}

TEST(GAStarFields, TheSearchAfterAChangeSeesIt) {
    // a -1- b -1- c, and a -5- c: each change after a first search reaches the second one, in C++
    // or by name.
    auto byName = [](platform::core::Object& o, const char* cls, const char* field, const Dynamic& v) {
        platform::core::ClassRegistry::global().find(cls)->setField(o, field, v);
    };
    struct Change {
        const char* name;
        std::function<void(Graph&, const Node& a, const Node& b, const Node& c)> change;
        // An empty path needs -1 here because arrayCost gives 0 for it, which could also be the
        // cost of a real path.
        double cost;  // of the second search, a to c; -1: an empty path
        double cg;    // c's g after it
        Codes codes;
    };
    const Change cases[] = {
        {"nothing", [](Graph&, const Node&, const Node&, const Node&) {}, 2, 2, {}},
        {"a link added", [](Graph&, const Node& a, const Node&, const Node& c) { a->connectTo(c, 0.5); }, 0.5, 0.5, {}},
        {"a link deleted", [](Graph&, const Node&, const Node& b, const Node&) { b->deleteConnectionTo(0, 2); }, 5, 5,
         {}},
        {"a connection destroyed",
         [](Graph&, const Node&, const Node& b, const Node&) { b->connections[0]->destroy(); }, 5, 5, {}},
        {"a cost written by name",
         [&](Graph&, const Node&, const Node& b, const Node&) {
             // The way through b now costs 1 + 9 = 10, so the direct link at 5 wins.
             byName(*b->connections[0], "GenConnection", "cost", Dynamic(9.0));
         },
         5, 5, {}},
        {"a target written by name",
         [&](Graph&, const Node& a, const Node&, const Node& c) {
             // The first link of a, which led to b at cost 1, now goes straight to c.
             byName(*a->connections[0], "GenConnection", "to", Dynamic(c));
         },
         1, 1, {}},
        {"the links written by name",
         [&](Graph&, const Node& a, const Node&, const Node&) {
             byName(*a, "GenNode", "connections", Dynamic::array());
         },
         -1, 0, {}},
        {"the middle node given to another graph",
         [](Graph&, const Node&, const Node& b, const Node&) {
             // The link to b comes first in a's list, so the search stops with PF05 before it
             // looks at the direct link; c therefore stays at the cleared 0 and does not get 5.
             static Graph other("O");
             other.g->add(b);
         },
         -1, 0, {"PF05"}},
        // The nodes keep their owner and g: c, neither listed nor reached, keeps the first's.
        {"the graph destroyed", [](Graph& k, const Node&, const Node&, const Node&) { k.g->destroy(); }, -1, 2, {}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Graph x;
        auto a = x.node(0, 0), b = x.node(0, 1), c = x.node(0, 2);
        a->connectTo(b, 1);
        b->connectTo(c, 1);
        a->connectTo(c, 5);
        // This search must come before the change: whatever the graph keeps from its links is in
        // place by then, and the second search must not answer from it.
        ASSERT_EQ(GAStep::arrayCost(GAStar::findPath(x.g, a, c, &GAStar::cfDijkstra)), 2);
        k.change(x, a, b, c);
        // Resetting after the change leaves only the reports of the second search to be compared.
        DrawStack::resetErrors();
        const auto path = GAStar::findPath(x.g, a, c, &GAStar::cfDijkstra);
        ASSERT_TRUE(path);
        EXPECT_EQ(path->empty(), k.cost == -1);
        if (k.cost != -1) {
            EXPECT_EQ(GAStep::arrayCost(path), k.cost);
        }
        EXPECT_EQ(c->g, k.cg);
        EXPECT_EQ(errors(), k.codes);
    }

    // The map estimate reads the cells' grid positions: moving a cell by name moves the estimate.
    Graph x;
    auto a = x.node(0, 0), b = x.node(0, 1);
    auto ca = std::make_shared<VGraphNode>(), cb = std::make_shared<VGraphNode>();
    cb->gridc = 3;
    a->vgNode = ca;
    b->vgNode = cb;
    a->connectTo(b, 1);
    GAStar::findPath(x.g, a, b, &GAStar::cfMap);
    EXPECT_EQ(a->f, 3);
    byName(*cb, "VGraphNode", "gridc", Dynamic(4));
    GAStar::findPath(x.g, a, b, &GAStar::cfMap);
    EXPECT_EQ(a->f, 4);
    auto cc = std::make_shared<VGraphNode>();
    // From the cell of a at (0, 0) this is the root of 36 + 64, so 10. Here b gets another cell,
    // while the write before moved the cell it had; the search has to notice both.
    cc->gridr = 6, cc->gridc = 8;
    byName(*b, "GenNode", "vgNode", Dynamic(cc));
    GAStar::findPath(x.g, a, b, &GAStar::cfMap);
    EXPECT_EQ(a->f, 10);
}

TEST(GAStarFields, NodesOutsideTheListKeepWhatTheyHoldAndOtherGraphsNodesAreCleared) {
    Graph x, other("O");
    auto a = x.node(0, 0), b = x.node(0, 1), c = x.node(0, 2);
    a->connectTo(b, 2);
    // A node that joins after a search keeps what it held until the graph's next search.
    ASSERT_EQ(GAStar::findPath(x.g, a, a, &GAStar::cfDijkstra)->size(), 1u);
    auto late = std::make_shared<GenNode>(2, 2);
    late->g = 4;
    x.g->add(late);
    EXPECT_EQ(late->g, 4);
    ASSERT_EQ(GAStar::findPath(x.g, a, a, &GAStar::cfDijkstra)->size(), 1u);
    EXPECT_EQ(late->g, 0);

    // Taken out of the list, b is still the graph's: a search reaches it and writes it, and a
    // later search that does not reach it leaves it, where it clears c, which the list holds.
    x.g->remove(b);
    c->g = 5;
    ASSERT_EQ(GAStar::findPath(x.g, a, b, &GAStar::cfDijkstra)->size(), 2u);
    EXPECT_EQ(b->g, 2);
    EXPECT_EQ(b->parent.lock(), a);
    EXPECT_EQ(c->g, 0);
    c->g = 5;
    ASSERT_EQ(GAStar::findPath(x.g, a, a, &GAStar::cfDijkstra)->size(), 1u);
    EXPECT_EQ(b->g, 2);
    EXPECT_EQ(b->parent.lock(), a);
    EXPECT_EQ(c->g, 0);

    // Listed by the graph but owned by another, a node is cleared by each search of the graph.
    auto stranger = std::make_shared<GenNode>(7, 7);
    x.g->add(stranger);
    // The second add makes the other graph the owner while the list of x still holds the node.
    // Clearing goes by the list, not by the owner.
    other.g->add(stranger);
    stranger->g = 6;
    stranger->parent = a;
    ASSERT_EQ(GAStar::findPath(x.g, a, a, &GAStar::cfDijkstra)->size(), 1u);
    EXPECT_EQ(stranger->g, 0);
    EXPECT_EQ(stranger->parent.lock(), nullptr);
}


// Two rooms of three nodes in a row, linked both ways at cost 1 inside each, and a node linked to
// nothing: nodes 0-2 (room A, row 0), 3-5 (room B, row 1), 6 (alone, row 2).
struct Rooms {
    Graph x;
    std::vector<Node> all;
    Rooms() {
        // The position follows from the number: node 5 is at (1, 2) and node 6 at (2, 0). The
        // cases below delete links by these positions.
        for (int i = 0; i < 7; ++i) all.push_back(x.node(i / 3, i % 3));
        // The order of linking matters to cases that pick links by index: node 1 gets its link
        // back to 0 first, so its connections[1] is the one to 2.
        for (int room : {0, 3})
            for (int i = room; i < room + 2; ++i) link(i, i + 1, 1), link(i + 1, i, 1);
    }
    std::shared_ptr<GenConnection> link(int a, int b, double cost) {
        auto con = all[std::size_t(a)]->connectTo(all[std::size_t(b)], cost);
        // A name such as "0>1" means the same link in two separately built Rooms, where pointers
        // would differ.
        con->name = std::to_string(a) + ">" + std::to_string(b);
        return con;
    }
};

// What a search left on a Rooms, by node number and connection name, so that two Rooms compare.
struct Left {
    bool null = true;
    std::vector<std::tuple<int, std::string, double>> steps;
    std::vector<std::tuple<double, double, int, std::string>> fields;
    int safety = 0;
    Codes codes;
    bool operator==(const Left&) const = default;
};

Left leftOn(const GAStep::Path& p, const std::vector<Node>& all) {
    auto number = [&all](const GenNode* n) {
        // -1 stands both for no node and for a node outside the list.
        for (std::size_t i = 0; i < all.size(); ++i)
            if (all[i].get() == n) return int(i);
        return -1;
    };
    Left o;
    o.null = !p;
    if (p)
        for (const auto& s : *p) o.steps.emplace_back(number(s->node.get()), s->name, s->cost);
    // The counter is taken before the fields, as reading a field may run an expansion that the
    // search put off.
    o.safety = GAStar::state().safety;
    for (const auto& n : all) {
        const auto con = n->activeConnection.value();
        o.fields.emplace_back(n->g, n->f, number(n->parent.lock().get()), con ? con->name : "-");
    }
    o.codes = errors();
    return o;
}

TEST(GAStarSealed, AGoalOutsideTheStartsPartLeavesWhatTheFullSearchLeaves) {
    // A search that cannot reach its goal expands everything it reaches: the copy's parts answer
    // it at once and leave the expansion to the first read of a field. Each case against the
    // list search on a second Rooms built alike, the fields read after `between`, done to the
    // searched Rooms only.
    using Step = std::function<void(Rooms&)>;
    auto byName = [](platform::core::Object& o, const char* cls, const char* field, const Dynamic& v) {
        platform::core::ClassRegistry::global().find(cls)->setField(o, field, v);
    };
    auto bridge = [](Rooms& r) { r.link(2, 3, 1), r.link(3, 2, 1); };
    auto firstSearch = [](Rooms& r) { GAStar::findPath(r.x.g, r.all[0], r.all[4], &GAStar::cfDijkstra); };
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        Step prepare;  // on both, before the compared search
        int start, goal;
        // Runs on the searched Rooms alone, after its search and before its fields are read, so
        // expected values never include its effect.
        Step between;
        bool found;
    };
    const Case cases[] = {
        {"sealed by a wall", {}, 0, 4, {}, false},
        {"a goal linked to nothing", {}, 0, 6, {}, false},
        {"sealed one way: a link from the goal's room in", [](Rooms& r) { r.link(3, 0, 1); }, 0, 4, {}, false},
        {"a one-way link out of the start's room to the goal's", [](Rooms& r) { r.link(2, 3, 1); }, 0, 4, {}, true},
        {"a one-way link out of the start's room, the goal sealed", [](Rooms& r) { r.link(2, 3, 1); }, 0, 6, {},
         false},
        {"a bridge built after a first search made the parts",
         [&](Rooms& r) { firstSearch(r), bridge(r); }, 0, 4, {}, true},
        {"the bridge taken down after a first search",
         [&](Rooms& r) {
             // Node 3 lies at (1, 0) and node 2 at (0, 2), so these two calls remove both
             // directions of the bridge.
             bridge(r), firstSearch(r);
             r.all[2]->deleteConnectionTo(1, 0), r.all[3]->deleteConnectionTo(0, 2);
         },
         0, 4, {}, false},
        {"the bridge's costs made NaN by name after a first search",
         [&](Rooms& r) {
             bridge(r), firstSearch(r);
             // The bridge was linked last, so back() is its link on either node. A NaN cost is
             // passed over, which parts the rooms again although the links still exist.
             byName(*r.all[2]->connections.back(), "GenConnection", "cost", Dynamic(std::nan("")));
             byName(*r.all[3]->connections.back(), "GenConnection", "cost", Dynamic(std::nan("")));
         },
         0, 4, {}, false},
        {"a node of the start's room given to another graph",
         [](Rooms& r) {
             static Graph other("O");
             // The first link from node 0 leads to node 1, so the search ends there with PF05. The
             // report has to match too, not only the empty path.
             other.g->add(r.all[1]);
         },
         0, 4, {}, false},
        // 0 -(-1e308)-> 1 -(-1e308)-> 2 reaches 2 at -inf, and the infinite link on to 6 gives NaN:
        // 6 is never entered although its links join it to the room.
        {"costs whose sums meet in NaN",
         [&](Rooms& r) {
             r.all[0]->connections[0]->cost = -1e308, r.all[1]->connections[1]->cost = -1e308;
             r.link(2, 6, inf), r.link(6, 2, 1);
         },
         0, 4, {}, false},
        {"the fields read after a bridge was built", {}, 0, 4, bridge, false},
        {"the fields read after the graph was freed", {}, 0, 4, [](Rooms& r) { r.x.g.reset(); }, false},
        {"the fields read after another graph's search",
         {}, 0, 4,
         [](Rooms&) {
             Rooms other;
             GAStar::findPath(other.x.g, other.all[0], other.all[6], &GAStar::cfDijkstra);
         },
         false},
    };
    // Without an estimate f equals g; the second function makes them differ, so both fields are
    // really tested.
    for (auto cost : {&GAStar::cfDijkstra, &GAStar::cfEuclidean2D}) {
        for (const auto& k : cases) {
            SCOPED_TRACE(std::string(k.name) + (cost == &GAStar::cfDijkstra ? ", cfDijkstra" : ", cfEuclidean2D"));
            Rooms want, got;
            if (k.prepare) k.prepare(want), k.prepare(got);
            DrawStack::resetErrors();
            const auto wantPath = oracle::search(want.x.g, want.all[std::size_t(k.start)], want.all[std::size_t(k.goal)], cost);
            // Taken before the other search runs, because that one overwrites the shared counter.
            const Left expected = leftOn(wantPath, want.all);
            DrawStack::resetErrors();
            const auto path = GAStar::findPath(got.x.g, got.all[std::size_t(k.start)], got.all[std::size_t(k.goal)], cost);
            const int safety = GAStar::state().safety;
            if (k.between) k.between(got);
            // The step in between may search and move the shared counter, so the count of the
            // tested search is put back. The error list is not, so such a step must not report
            // anything.
            GAStar::state().safety = safety;
            const Left left = leftOn(path, got.all);
            EXPECT_EQ(left.null, expected.null);
            EXPECT_EQ(left.steps, expected.steps);
            EXPECT_EQ(left.safety, expected.safety);
            EXPECT_EQ(left.codes, expected.codes);
            for (std::size_t i = 0; i < left.fields.size(); ++i) {
                EXPECT_EQ(left.fields[i], expected.fields[i]) << "node " << i;
            }
            ASSERT_TRUE(path);
            EXPECT_EQ(!path->empty(), k.found);
        }
    }
}

TEST(GAStarSealed, TheExpansionLeftForLaterMovesNoCounter) {
    Rooms r, other;
    ASSERT_TRUE(GAStar::findPath(r.x.g, r.all[0], r.all[4], &GAStar::cfDijkstra)->empty());
    // The three nodes of the start's room are counted at once, although none of their fields has
    // been read yet.
    EXPECT_EQ(GAStar::state().safety, 3);
    ASSERT_EQ(GAStar::findPath(other.x.g, other.all[0], other.all[1], &GAStar::cfDijkstra)->size(), 2u);
    EXPECT_EQ(GAStar::state().safety, 2);
    // This first read comes after a search of another graph. It must still give this search's
    // values, and working them out must leave the counter at the 2 of that later search.
    EXPECT_EQ(r.all[2]->g, 2);
    EXPECT_EQ(r.all[2]->parent.lock(), r.all[1]);
    EXPECT_EQ(GAStar::state().safety, 2);
    // A field written before the others are read is the node's own; the rest still read the search.
    Rooms w;
    GAStar::findPath(w.x.g, w.all[0], w.all[4], &GAStar::cfDijkstra);
    // The write replaces the g of this node only. Its f is still the 1 of the search, node 2 gets
    // 2 from the search's own g of 1 and not 10, and node 4 in the other room stays at 0.
    w.all[1]->g = 9;
    EXPECT_EQ(w.all[1]->g, 9);
    EXPECT_EQ(w.all[1]->f, 1);
    EXPECT_EQ(w.all[2]->g, 2);
    EXPECT_EQ(w.all[4]->g, 0);
}

}  // namespace
