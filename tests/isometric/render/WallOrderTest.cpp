// The sector renderer's two roads to a depth order: the dependency graph over the canvases (with
// the pair test replaced by a table of answers, so that each graph is the one the case names) and
// the stored wall records with their checks, each refusal falling back to the graph.
#include "../light/IsoWallFixture.h"

#include "isometric/nav/GenConnection.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/nav/GenGraph.h"
#include "isometric/nav/GenNode.h"
#include "isometric/render/SortableCanvas.h"
#include "isometric/map/Subsector.h"
#include "isometric/map/WallIndexData.h"
#include "platform/core/ClassRegistry.h"
#include "../../support/TraceRecorder.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using isotest::WallWorld;
using WallPtr = std::shared_ptr<Wall>;

// The answers of the replaced pair test, by the canvases' places in the renderer's list; a pair
// not listed answers 0. Calls are counted.
struct Answers {
    std::vector<std::shared_ptr<SortableCanvas>> canvases;
    std::map<std::pair<int, int>, int> table;
    int calls = 0;
};
Answers& answers() {
    static Answers a;
    return a;
}
int indexOf(const std::shared_ptr<SortableCanvas>& c) {
    const auto& list = answers().canvases;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] == c) return int(i);
    }
    return -1;
}
std::int32_t fromTable(const std::shared_ptr<SortableCanvas>& a, const std::shared_ptr<SortableCanvas>& b) {
    ++answers().calls;
    const auto it = answers().table.find({indexOf(a), indexOf(b)});
    return it == answers().table.end() ? 0 : it->second;
}

// A sector of `walls` visible walls (ids 0..) without geometry, and a subsector on each wall of
// `floors`; the renderer's canvases made, the pair test answering from `table`.
struct Ordered {
    Ordered(int walls, std::vector<int> floors = {}, std::map<std::pair<int, int>, int> table = {}) {
        for (int i = 0; i < walls; ++i) {
            auto wl = w.wall({}, {0, 0, 1});
            wl->visible = true;
        }
        for (int f : floors) w.sector->subsectors.push_back(Subsector::make(w.sector, w.sector->walls[std::size_t(f)]));
        r().makeVisibleWalls();
        r().makeCanvas();
        answers() = Answers{r().canvases, std::move(table), 0};
        SectorRenderer::state().pairTest = &fromTable;
    }
    SectorRenderer& r() { return *w.sector->renderer; }
    WallPtr wall(int i) { return w.sector->walls[std::size_t(i)]; }
    std::vector<WallPtr> walls(std::vector<int> ids) {
        std::vector<WallPtr> out;
        for (int i : ids) out.push_back(wall(i));
        return out;
    }
    // The canvas places of the sorted nodes.
    std::vector<int> sortedColumns() {
        std::vector<int> out;
        for (const auto& n : r().wallGraphNodes) out.push_back(n->c);
        return out;
    }
    bool edge(int from, int to) {
        const auto& nodes = r().wallsGraph->nodes;
        return nodes[std::size_t(from)]->isConnectedTo(nodes[std::size_t(to)]);
    }
    WallWorld w;
};

// Answers that order the canvases as listed: every pair consistent.
std::map<std::pair<int, int>, int> chain(const std::vector<int>& order) {
    std::map<std::pair<int, int>, int> t;
    for (std::size_t i = 0; i < order.size(); ++i) {
        for (std::size_t j = 0; j < order.size(); ++j) {
            if (i != j) t[{order[i], order[j]}] = i < j ? 1 : -1;
        }
    }
    return t;
}

std::vector<std::string> lines(const testsupport::TraceRecorder& trace, const std::string& part) {
    std::vector<std::string> out;
    for (const auto& l : trace.lines) {
        if (l.find(part) != std::string::npos) out.push_back(l);
    }
    return out;
}

TEST(WallOrderCanvases, WallsInVisibleOrderThenSubsectorsEachLinkedBothWays) {
    Ordered o(3, {2, 0});
    std::swap(o.r().visibleWalls[0], o.r().visibleWalls[2]);  // a list order other than the sector's
    o.r().makeCanvas();
    const auto& cs = o.r().canvases;
    ASSERT_EQ(cs.size(), 5u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(cs[std::size_t(i)]->isWall());
        EXPECT_EQ(cs[std::size_t(i)]->wall.lock(), o.r().visibleWalls[std::size_t(i)]);
        EXPECT_EQ(o.r().visibleWalls[std::size_t(i)]->sc, cs[std::size_t(i)]);
    }
    EXPECT_TRUE(cs[3]->isSubs());
    EXPECT_EQ(cs[3]->subs.lock(), o.w.sector->subsectors[0]);
    EXPECT_EQ(o.w.sector->subsectors[1]->sc, cs[4]);
    EXPECT_EQ(cs[4]->string_id(), "Subs 0");
    o.r().buildDependencyGraph();
    for (std::size_t i = 0; i < 5; ++i) {
        const auto& n = o.r().wallGraphNodes[i];
        EXPECT_EQ((std::pair{n->r, n->c}), (std::pair{0, int(i)}));
        EXPECT_EQ(n->sc, cs[i]);
        EXPECT_EQ(cs[i]->wallGraphNode.lock(), n);
        EXPECT_EQ(n->owner.lock(), o.r().wallsGraph);
    }
}

TEST(WallOrderGraph, SortsLayersAndDepthByTheEdgesTheTestsGive) {
    struct Case {
        const char* name;
        int walls;
        std::vector<int> floors;  // a subsector on each
        std::map<std::pair<int, int>, int> table;
        std::vector<int> sorted;                 // canvas places, drawing order
        std::vector<std::pair<int, int>> edges;  // expected among others
        std::vector<int> wallLayers;             // by wall id
        std::vector<int> subsectorLayers;
    };
    const Case cases[] = {
        {"nothing: an empty graph, depth 0", 0, {}, {}, {}, {}, {}, {}},
        {"two walls apart: no edge, the later canvas first", 2, {}, {}, {1, 0}, {}, {1, 0}, {}},
        {"A (canvas 1) behind B (canvas 0)", 2, {}, {{{1, 0}, 1}, {{0, 1}, -1}}, {1, 0}, {{1, 0}}, {1, 0}, {}},
        {"a cycle of three consistent pairs is broken at the edge back to the start",
         3,
         {},
         {{{0, 1}, 1}, {{1, 0}, -1}, {{1, 2}, 1}, {{2, 1}, -1}, {{2, 0}, 1}, {{0, 2}, -1}},
         {0, 1, 2},
         {{0, 1}, {1, 2}, {2, 0}},
         {0, 1, 2},
         {}},
        // canvases: walls 0..4, the subsector of wall 4 at 5; order A B S C D F with F = wall 4.
        {"a subsector at place 2 is lifted to its floor wall's layer 5",
         5,
         {4},
         chain({0, 1, 5, 2, 3, 4}),
         {0, 1, 5, 2, 3, 4},
         {{0, 5}, {5, 4}},
         {0, 1, 3, 4, 5},
         {5}},
        {"a floor wall that sorts earlier does not lower its subsector",
         2,
         {0},
         chain({0, 1, 2}),
         {0, 1, 2},
         {},
         {0, 1},
         {2}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Ordered o(k.walls, k.floors, k.table);
        testsupport::TraceRecorder trace;
        o.r().sortWallsByDependencyGraph();
        o.r().setLayers();
        EXPECT_EQ(o.sortedColumns(), k.sorted);
        for (auto [a, b] : k.edges) EXPECT_TRUE(o.edge(a, b)) << a << "->" << b;
        const int n = int(o.r().canvases.size());
        EXPECT_EQ(answers().calls, n * (n - 1));
        EXPECT_EQ(o.r().sectorDepth, n);
        // visibleWalls in drawing order, each at its rank.
        std::vector<WallPtr> drawn;
        for (int c : k.sorted) {
            if (c < k.walls) drawn.push_back(o.r().canvases[std::size_t(c)]->wall.lock());
        }
        EXPECT_EQ(o.r().visibleWalls, drawn);
        for (std::size_t i = 0; i < drawn.size(); ++i) EXPECT_EQ(drawn[i]->drawStackPosition, int(i));
        for (int i = 0; i < k.walls; ++i) EXPECT_EQ(o.wall(i)->layerIndex, k.wallLayers[std::size_t(i)]) << "wall " << i;
        for (std::size_t i = 0; i < k.subsectorLayers.size(); ++i)
            EXPECT_EQ(o.w.sector->subsectors[i]->layerIndex, k.subsectorLayers[i]);
        for (std::size_t i = 0; i < o.r().wallGraphNodes.size(); ++i) EXPECT_EQ(o.r().wallGraphNodes[i]->depth, double(i));
        EXPECT_TRUE(trace.lines.empty());
        EXPECT_TRUE(IsoErrors::state().errorCodes.empty());
    }
}

// Contradicting pairs (each order says its first canvas is behind, or each in front) keep the
// edge of their first test and refuse the second, tracing a line each; every other pair is still
// connected; SR01 comes once, after the loops.
TEST(WallOrderGraph, OnlyContradictingPairsAreLeftAsTheyStandAndSR01IsReportedOnce) {
    struct Case {
        const char* name;
        std::map<std::pair<int, int>, int> table;
        std::vector<std::string> traced;
        std::vector<std::pair<int, int>> edges;   // present
        std::vector<std::pair<int, int>> absent;  // not present
        std::vector<int> sorted;
    };
    const Case cases[] = {
        {"walls 0 and 1 both say they are behind; 1 before 2, tested after them, still holds",
         {{{0, 1}, 1}, {{1, 0}, 1}, {{1, 2}, 1}, {{2, 1}, -1}},
         {"W.0:Wall 1 <===> Wall 0   0,0"},
         {{0, 1}, {1, 2}},
         {{1, 0}},
         {0, 1, 2}},
        {"both say they are in front (-1, -1)",
         {{{0, 1}, -1}, {{1, 0}, -1}, {{2, 1}, -1}, {{1, 2}, 1}},
         {"W.0:Wall 1 <===> Wall 0   0,0"},
         {{1, 0}, {1, 2}},
         {{0, 1}},
         {1, 2, 0}},
        {"two contradicting pairs: two lines, one report",
         {{{0, 1}, 1}, {{1, 0}, 1}, {{1, 2}, 1}, {{2, 1}, 1}, {{0, 2}, 1}, {{2, 0}, -1}},
         {"W.0:Wall 1 <===> Wall 0   0,0", "W.0:Wall 2 <===> Wall 1   0,0"},
         {{0, 1}, {0, 2}, {1, 2}},
         {{1, 0}, {2, 1}, {2, 0}},
         {0, 1, 2}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        DrawStack::resetErrors();
        Ordered o(3, {}, k.table);
        testsupport::TraceRecorder trace;
        o.r().sortWallsByDependencyGraph();
        EXPECT_EQ(lines(trace, " <===> "), k.traced);
        EXPECT_EQ(IsoErrors::state().errorCodes, std::vector<std::string>{"SR01"});
        EXPECT_EQ(IsoErrors::state().errorStrings,
                  std::vector<std::string>{"SR01: Cyclic Wall Dependency Graph or Eschering of Walls"});
        for (auto [a, b] : k.edges) EXPECT_TRUE(o.edge(a, b)) << a << "->" << b;
        for (auto [a, b] : k.absent) EXPECT_FALSE(o.edge(a, b)) << a << "->" << b;
        EXPECT_EQ(o.sortedColumns(), k.sorted);
        EXPECT_EQ(o.r().sectorDepth, 3);
        EXPECT_EQ(answers().calls, 6);  // every ordered pair tested
    }
}

TEST(WallOrderGraph, AVisitMarksFinishedNodesAndRefusesOneInProgress) {
    Ordered o(3, {}, chain({2, 0, 1}));
    o.r().buildDependencyGraph();
    auto& nodes = o.r().wallGraphNodes;
    EXPECT_EQ(o.r().getZeroMarkLevel(), nodes[0]);
    std::vector<std::shared_ptr<GenNode>> sorted;
    EXPECT_TRUE(o.r().markVisit(sorted, nodes[0]));
    EXPECT_EQ(sorted, (std::vector<std::shared_ptr<GenNode>>{nodes[0], nodes[1]}));
    EXPECT_EQ(o.r().getZeroMarkLevel(), nodes[2]);
    EXPECT_TRUE(o.r().markVisit(sorted, nodes[0]));  // finished: nothing added
    EXPECT_EQ(sorted.size(), 2u);
    nodes[2]->markLevel = 1;
    EXPECT_FALSE(o.r().markVisit(sorted, nodes[2]));
    nodes[2]->markLevel = 0;
    EXPECT_TRUE(o.r().markVisit(sorted, nodes[2]));
    EXPECT_EQ(sorted, (std::vector<std::shared_ptr<GenNode>>{nodes[2], nodes[0], nodes[1]}));
    EXPECT_EQ(o.r().getZeroMarkLevel(), nullptr);

    // By name, the caller's list gets the nodes.
    auto list = platform::core::Dynamic::array({});
    nodes[1]->markLevel = 0;
    platform::core::DynamicArray args{list, platform::core::Dynamic(nodes[1])};
    const auto* info = platform::core::ClassRegistry::find("SectorRenderer");
    EXPECT_TRUE(info->callMethod(*o.w.sector->renderer, "markVisit", args).getBool());
    ASSERT_EQ(list.getArray()->size(), 1u);
    EXPECT_EQ((*list.getArray())[0].getObjectAs<GenNode>(), nodes[1]);
}

// A chain longer than any recursion could take is visited without one.
TEST(WallOrderGraph, ALongChainSortsWithoutRecursion) {
    WallWorld w;
    auto& r = *w.sector->renderer;
    const int n = 200000;
    for (int i = 0; i < n; ++i) r.wallGraphNodes.push_back(std::make_shared<GenNode>(0, i));
    for (int i = 0; i + 1 < n; ++i) r.wallGraphNodes[std::size_t(i + 1)]->connectTo(r.wallGraphNodes[std::size_t(i)], 1);
    r.sortDependencyGraph();
    ASSERT_EQ(r.wallGraphNodes.size(), std::size_t(n));
    EXPECT_EQ(r.wallGraphNodes.front()->c, n - 1);
    EXPECT_EQ(r.wallGraphNodes.back()->c, 0);
}

// ---- the stored road ----

// Four visible-or-hidden walls with a record each (file order = wall order), and an optional
// subsector on a wall; the records as the case gives them.
struct Stored {
    struct Record {
        int vw, ds, li;
        int sv = -2;  // -2: no "su"
    };
    Stored(const std::vector<bool>& visible, const std::vector<Record>& records, int layers, int subsectorOn = -1) {
        for (std::size_t i = 0; i < visible.size(); ++i) {
            auto wl = w.wall({}, {0, 0, 1});
            wl->visible = visible[i];
        }
        if (subsectorOn >= 0)
            w.sector->subsectors.push_back(Subsector::make(w.sector, w.sector->walls[std::size_t(subsectorOn)]));
        w.sector->wids.emplace();
        for (std::size_t i = 0; i < records.size(); ++i) {
            auto d = std::make_shared<WallIndexData>(w.sector);
            d->visibleWallPosition = records[i].vw;
            d->drawStackPosition = records[i].ds;
            d->layerIndex = records[i].li;
            if (records[i].sv != -2) d->hasSubs = true, d->subsLayerIndex = records[i].sv;
            if (i < w.sector->walls.size()) {
                d->wall = w.sector->walls[i];
                w.sector->walls[i]->index = d;
            }
            w.sector->wids->push_back(d);
        }
        w.sector->widLayers = layers;
        r().makeVisibleWalls();
        r().makeCanvas();
    }
    SectorRenderer& r() { return *w.sector->renderer; }
    WallPtr wall(int i) { return w.sector->walls[std::size_t(i)]; }
    void run() {
        r().sortWallsByWIDs();
        r().setLayersByWIDs();
    }
    WallWorld w;
};

// vw 2, -1, 0, 1 and ds 2, -1, 0, 1: the walls of records 3, 4, 1 at 0, 1, 2; depth from the file.
const std::vector<Stored::Record> GOOD = {{2, 2, 2}, {-1, -1, -1}, {0, 0, 0}, {1, 1, 1}};
const std::vector<bool> THREE_SEEN = {true, false, true, true};

TEST(WallOrderStored, TheRecordsGiveOrderRanksLayersAndDepth) {
    struct Case {
        const char* name;
        std::vector<bool> visible;
        std::vector<Stored::Record> records;
        int layers;
        int subsectorOn;
        std::vector<int> drawn;  // wall ids in order
        std::vector<int> wallLayers;
        int subsectorLayer;
    };
    const Case cases[] = {
        {"positions 2, -1, 0, 1", THREE_SEEN, GOOD, 4, -1, {2, 3, 0}, {2, -1, 0, 1}, 0},
        {"equal positions keep their file order",
         {true, true, false},
         {{0, 0, 0}, {0, 1, 1}, {-1, -1, -1}},
         2,
         -1,
         {0, 1},
         {0, 1, -1},
         0},
        {"a hidden wall may be in a layer; a subsector takes its record's",
         {true, false},
         {{0, 0, 1, 2}, {-1, -1, 2}},
         3,
         0,
         {0},
         {1, 2},
         2},
        {"the layer count may reach records plus subsectors", {true}, {{0, 0, 2, 2}}, 2, 0, {0}, {2}, 2},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Stored s(k.visible, k.records, k.layers, k.subsectorOn);
        s.run();
        EXPECT_TRUE(IsoErrors::state().errorCodes.empty()) << IsoErrors::state().errorStrings.front();
        EXPECT_FALSE(s.r().storedOrderRefused);
        std::vector<int> ids;
        for (const auto& wl : s.r().visibleWalls) ids.push_back(wl->id);
        EXPECT_EQ(ids, k.drawn);
        for (std::size_t i = 0; i < k.drawn.size(); ++i) EXPECT_EQ(s.wall(k.drawn[i])->drawStackPosition, int(i));
        for (std::size_t i = 0; i < k.wallLayers.size(); ++i) EXPECT_EQ(s.wall(int(i))->layerIndex, k.wallLayers[i]);
        if (k.subsectorOn >= 0) {
            EXPECT_EQ(s.w.sector->subsectors[0]->layerIndex, k.subsectorLayer);
        }
        EXPECT_EQ(s.r().sectorDepth, k.layers);
        EXPECT_FALSE(s.r().wallsGraph);
    }
}

// Records that cannot give a whole order are reported and the sector takes the full road: the
// same order, ranks, layers and depth as a sector without records gets (here, with no pair
// ordered, the visible walls in reverse), and the report stays.
TEST(WallOrderStored, RefusedRecordsAreReportedAndTheFullRoadOrdersTheSector) {
    struct Case {
        const char* name;
        std::vector<bool> visible;
        std::vector<Stored::Record> records;
        int layers;
        int subsectorOn;
        bool dropFirstWall;
        const char* code;
        const char* message;
    };
    const Case cases[] = {
        {"a record without its wall (the first)", THREE_SEEN, GOOD, 4, -1, true, "SR02", "WID no Wall W.0"},
        {"a position that is not the rank (last ds 5)",
         THREE_SEEN,
         {{2, 2, 2}, {-1, -1, -1}, {0, 0, 0}, {1, 5, 1}},
         4,
         -1,
         false,
         "SR03",
         "WID Wall drawStackPosition integrity check fail W.0"},
        {"equal positions whose ranks are the other way round",
         {true, true},
         {{0, 1, 0}, {0, 0, 1}},
         2,
         -1,
         false,
         "SR03",
         "WID Wall drawStackPosition integrity check fail W.0"},
        {"a drawn position for a wall the sector does not see",
         {true, false},
         {{0, 0, 0}, {1, 1, 1}},
         2,
         -1,
         false,
         "SR03",
         "WID Wall drawStackPosition integrity check fail W.0"},
        {"a wall the sector sees without a drawn position",
         {true, true},
         {{0, 0, 0}, {-1, -1, -1}},
         2,
         -1,
         false,
         "SR03",
         "WID Wall drawStackPosition integrity check fail W.0"},
        {"a layer count of -1 (no wsd)", THREE_SEEN, GOOD, -1, -1, false, "SR04", "WID layer count out of range W.0"},
        {"a layer count beyond records and subsectors", THREE_SEEN, GOOD, 5, -1, false, "SR04",
         "WID layer count out of range W.0"},
        {"a drawn wall's layer beyond the count", THREE_SEEN, {{2, 2, 2}, {-1, -1, -1}, {0, 0, 0}, {1, 1, 5}}, 4, -1,
         false, "SR05", "WID layer index out of range W.0"},
        {"a drawn wall's layer -1", THREE_SEEN, {{2, 2, 2}, {-1, -1, -1}, {0, 0, -1}, {1, 1, 1}}, 4, -1, false, "SR05",
         "WID layer index out of range W.0"},
        {"a subsector layer beyond the count", {true}, {{0, 0, 0, 3}}, 2, 0, false, "SR05",
         "WID layer index out of range W.0"},
        {"a subsector no record gives a layer", {true}, {{0, 0, 0}}, 2, 0, false, "SR05",
         "WID layer index out of range W.0"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        DrawStack::resetErrors();
        Stored s(k.visible, k.records, k.layers, k.subsectorOn);
        if (k.dropFirstWall) (*s.w.sector->wids)[0]->wall.reset();
        s.run();
        EXPECT_EQ(IsoErrors::state().errorCodes, std::vector<std::string>{k.code});
        EXPECT_EQ(IsoErrors::state().errorStrings, std::vector<std::string>{std::string(k.code) + ": " + k.message});
        EXPECT_TRUE(s.r().storedOrderRefused);
        ASSERT_TRUE(s.r().wallsGraph);
        // The full road with nothing ordered: the canvases in reverse.
        std::vector<WallPtr> seen, drawn;
        for (const auto& wl : s.w.sector->walls) {
            if (wl->visible) seen.push_back(wl);
        }
        const int subsectors = int(s.w.sector->subsectors.size());
        drawn.assign(seen.rbegin(), seen.rend());
        EXPECT_EQ(s.r().visibleWalls, drawn);
        EXPECT_EQ(s.r().sectorDepth, int(seen.size()) + subsectors);
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            EXPECT_EQ(drawn[i]->drawStackPosition, int(i));
            EXPECT_EQ(drawn[i]->layerIndex, subsectors + int(i));  // the subsector's canvas, last, sorts first
        }
        for (const auto& wl : s.w.sector->walls) {
            if (!wl->visible) {
                EXPECT_EQ((std::pair{wl->drawStackPosition, wl->layerIndex}), (std::pair{-1, -1}));
            }
        }
        // Lifted to its floor wall's layer, wall 0 sorting last.
        if (subsectors) {
            EXPECT_EQ(s.w.sector->subsectors[0]->layerIndex, s.wall(0)->layerIndex);
        }
    }
}

// The layer step run by name on its own checks the stored layers against the depth it has.
TEST(WallOrderStored, TheLayerStepAloneRefusesALayerOutOfRange) {
    Stored s({true}, {{0, 0, 3}}, 1);
    s.r().sectorDepth = 1;
    s.r().setLayersByWIDs();
    EXPECT_EQ(IsoErrors::state().errorCodes, std::vector<std::string>{"SR05"});
    EXPECT_EQ(s.wall(0)->layerIndex, 0);
    EXPECT_EQ(s.r().sectorDepth, 1);
}

TEST(WallOrderStored, ARecordlessSectorByNameIsRefusedNotCrashed) {
    WallWorld w;
    auto wl = w.wall({}, {0, 0, 1});
    wl->visible = true;
    auto& r = *w.sector->renderer;
    r.makeVisibleWalls();
    r.makeCanvas();
    r.sortWallsByWIDs();  // no records: a wall seen has no drawn position
    EXPECT_EQ(IsoErrors::state().errorCodes, std::vector<std::string>{"SR03"});
    EXPECT_EQ(r.visibleWalls, std::vector<WallPtr>{wl});
    EXPECT_EQ(r.sectorDepth, 1);
}

}  // namespace
