// SectorRenderer: its ordering. The depth order of a sector's visible walls and subsectors and
// their draw layers, by one of two roads: the full road tests every ordered pair of canvases
// (SortableCanvas), connects the pairs in a dependency graph and sorts it topologically, each node
// its own layer; the stored road reads the order a full build wrote into the sector's wall records.
// Run once per sector while its map's draw data are built (MapNode.makeDrawData).
//
// Sections: canvases | full road | stored road | self-test.
#include "isometric/render/SectorRenderer.h"

#include "isometric/geom/ClipManager.h"
#include "isometric/nav/GenConnection.h"
#include "isometric/nav/GenGraph.h"
#include "isometric/nav/GenNode.h"
#include "isometric/map/MapNode.h"
#include "isometric/core/DeferredReports.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/map/Sector.h"
#include "isometric/render/SortableCanvas.h"
#include "isometric/map/Subsector.h"
#include "isometric/light/Wall.h"
#include "isometric/map/WallIndexData.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <string>
#include <utility>

SectorRenderer::State& SectorRenderer::state() {
    static State s;
    return s;
}

void SectorRenderer::resetStatics() { state() = State{}; }

ORVINT_STATIC_STATE_PROCESS(SectorRenderer, "SectorRenderer");

namespace {

// "map.sector" as the reports and traces name a sector.
std::string where(const Sector* s) {
    auto m = s ? s->owner.lock() : nullptr;
    return (m ? m->name : std::string()) + "." + (s ? std::to_string(s->id) : std::string());
}

// One depth-first visit from `start` over nodes not yet visited, without recursion (a sector's
// chain of canvases can be long), appending each node when its visit finishes. False, and nothing
// done, when `start` is in progress.
bool visitInto(const std::shared_ptr<GenNode>& start, std::vector<std::shared_ptr<GenNode>>& finished) {
    if (!start || start->markLevel == 2) return true;
    if (start->markLevel == 1) return false;
    struct Step {
        std::shared_ptr<GenNode> node;
        std::size_t next;
    };
    std::vector<Step> path;
    start->markLevel = 1;
    path.push_back({start, 0});
    while (!path.empty()) {
        GenNode& n = *path.back().node;
        const std::size_t k = path.back().next;
        if (k < n.connections.size()) {
            ++path.back().next;
            const auto& con = n.connections[k];
            auto t = con ? con->to.lock() : nullptr;
            // A node in progress or finished is passed over: a cycle is broken at its back edge.
            if (t && t->markLevel != 1 && t->markLevel != 2) {
                t->markLevel = 1;
                path.push_back({std::move(t), 0});
            }
        } else {
            n.markLevel = 2;
            finished.push_back(std::move(path.back().node));
            path.pop_back();
        }
    }
    return true;
}

// What a canvas shows, for telling that two lists of canvases show the same.
const void* shownBy(const std::shared_ptr<SortableCanvas>& c) {
    if (!c) return nullptr;
    if (c->isWall()) return c->wall.lock().get();
    if (c->isSubs()) return c->subs.lock().get();
    return c.get();
}

}  // namespace

// ---- canvases ----

void SectorRenderer::makeCanvas() {
    canvases.clear();
    for (const auto& w : visibleWalls) {
        if (!w) continue;
        auto c = std::make_shared<SortableCanvas>();
        canvases.push_back(c);
        c->makeWall(w);
    }
    auto s = sector.lock();
    if (!s) return;
    for (const auto& sub : s->subsectors) {
        if (!sub) continue;
        auto c = std::make_shared<SortableCanvas>();
        canvases.push_back(c);
        c->makeSubs(sub);
    }
}

void SectorRenderer::preparePairs() {
    preparedPairs = nullptr;
    if (state().pairTest != &SortableCanvas::proximityTest) return;
    auto prepared = std::make_shared<PreparedPairs>();
    const std::size_t n = canvases.size();
    if (n > std::size_t(UINT32_MAX)) return;
    prepared->shows.reserve(n);
    for (const auto& c : canvases) prepared->shows.push_back(shownBy(c));
    DeferredReports reports;
    {
        const DeferredReports::Open kept(reports);
        for (std::size_t i = 0; i < n; ++i) {
            for (std::size_t j = 0; j < n; ++j) {
                if (j == i) continue;
                if (const std::int32_t r = SortableCanvas::proximityTest(canvases[i], canvases[j])) {
                    prepared->pairs.push_back({std::uint32_t(i), std::uint32_t(j), r});
                }
            }
        }
    }
    // A pair that reports is tested again where the build stands, so its report comes there.
    if (reports.reports.empty()) preparedPairs = std::move(prepared);
}

// ---- full road ----

void SectorRenderer::sortWallsByDependencyGraph() {
    buildDependencyGraph();
    sortDependencyGraph();
    sortByDependencyGraph();
    computeLengths2();
}

void SectorRenderer::buildDependencyGraph() {
    wallsGraph = std::make_shared<GenGraph>();
    wallGraphNodes.clear();
    wallGraphNodes.reserve(canvases.size());
    for (std::size_t i = 0; i < canvases.size(); ++i) {
        auto node = std::make_shared<GenNode>(0, std::int32_t(i));
        wallsGraph->add(node);
        if (canvases[i]) canvases[i]->wallGraphNode = node;
        node->sc = canvases[i];
        wallGraphNodes.push_back(std::move(node));
    }
    const PairTest test = state().pairTest ? state().pairTest : &SortableCanvas::proximityTest;
    auto s = sector.lock();
    bool cyclic = false;
    const auto connect = [&](std::size_t i, std::size_t j, std::int32_t r) {
        bool contradicts = false;
        if (r == 1) contradicts = wallGraphNodes[i]->uniqueConnectTo(wallGraphNodes[j], 1);
        if (r == -1) contradicts = wallGraphNodes[j]->uniqueConnectTo(wallGraphNodes[i], 1);
        if (!contradicts) return;
        // Only this pair stays unordered; the rest of the sector is still connected.
        cyclic = true;
        const double ij = SortableCanvas::proximityOverlap(canvases[i], canvases[j]);
        const double ji = SortableCanvas::proximityOverlap(canvases[j], canvases[i]);
        const auto name = [](const std::shared_ptr<SortableCanvas>& c) {
            return c ? c->string_id() : std::string("INVALID!");
        };
        TRACE(where(s.get()) + ":" + name(canvases[i]) + " <===> " + name(canvases[j]) + "   " +
              platform::core::numberToString(ij) + "," + platform::core::numberToString(ji));
    };
    const std::size_t n = wallGraphNodes.size();
    // Pairs taken ahead stand for these canvases only when they show the same things.
    const auto prepared = std::move(preparedPairs);
    preparedPairs = nullptr;
    bool same = prepared && test == &SortableCanvas::proximityTest && prepared->shows.size() == n;
    for (std::size_t k = 0; same && k < n; ++k) same = prepared->shows[k] == shownBy(canvases[k]);
    if (same) {
        // The pairs not kept answered 0, which connects nothing.
        for (const auto& p : prepared->pairs) connect(p.i, p.j, p.answer);
    } else {
        for (std::size_t i = 0; i < n; ++i) {
            for (std::size_t j = 0; j < n; ++j) {
                if (j != i) connect(i, j, test(canvases[i], canvases[j]));
            }
        }
    }
    if (cyclic) IsoErrors::report("SR01", "Cyclic Wall Dependency Graph or Eschering of Walls");
}

std::shared_ptr<GenNode> SectorRenderer::getZeroMarkLevel() const {
    for (const auto& n : wallGraphNodes) {
        if (n && n->markLevel == 0) return n;
    }
    return nullptr;
}

bool SectorRenderer::markVisit(std::vector<std::shared_ptr<GenNode>>& sorted, const std::shared_ptr<GenNode>& node) {
    std::vector<std::shared_ptr<GenNode>> finished;
    const bool ok = visitInto(node, finished);
    sorted.insert(sorted.begin(), finished.rbegin(), finished.rend());
    return ok;
}

void SectorRenderer::sortDependencyGraph() {
    for (const auto& n : wallGraphNodes) {
        if (n) n->markLevel = 0;
    }
    std::vector<std::shared_ptr<GenNode>> finished;
    finished.reserve(wallGraphNodes.size());
    // Marks never return to 0 during the sort, so the next unvisited start lies at or after the
    // last one: the same starts as getZeroMarkLevel gives, in one pass.
    for (const auto& start : wallGraphNodes) {
        if (start && start->markLevel == 0) visitInto(start, finished);
    }
    wallGraphNodes.assign(finished.rbegin(), finished.rend());
}

void SectorRenderer::sortByDependencyGraph() {
    visibleWalls.clear();
    for (const auto& n : wallGraphNodes) {
        const auto& c = n ? n->sc : nullptr;
        if (!c || !c->isWall()) continue;
        if (auto w = c->wall.lock()) visibleWalls.push_back(std::move(w));
    }
    for (std::size_t i = 0; i < visibleWalls.size(); ++i) visibleWalls[i]->drawStackPosition = std::int32_t(i);
}

void SectorRenderer::computeLengths2() {
    for (std::size_t i = 0; i < wallGraphNodes.size(); ++i) {
        if (wallGraphNodes[i]) wallGraphNodes[i]->depth = double(i);
    }
    sectorDepth = std::int32_t(wallGraphNodes.size());
}

void SectorRenderer::setLayers() {
    for (const auto& n : wallGraphNodes) {
        const auto& c = n ? n->sc : nullptr;
        if (!c || !c->isWall()) continue;
        if (auto w = c->wall.lock()) w->layerIndex = platform::core::truncTo<std::int32_t>(n->depth);
    }
    // Subsectors after every wall: a subsector is lifted to its floor wall's layer when the floor
    // sorts later.
    for (const auto& n : wallGraphNodes) {
        const auto& c = n ? n->sc : nullptr;
        if (!c || !c->isSubs()) continue;
        auto sub = c->subs.lock();
        if (!sub) continue;
        const double floorLayer = sub->floor ? double(sub->floor->layerIndex) : -1.0;
        sub->layerIndex = platform::core::truncTo<std::int32_t>(n->depth < floorLayer ? floorLayer : n->depth);
    }
}

// ---- stored road ----

namespace {

// Every stored layer lies within the sector draw stack's layers 0 .. depth, and every subsector
// gets one; a wall the records leave out of the drawing may keep -1.
bool storedLayersValid(const Sector& s, std::int32_t depth) {
    const auto inRange = [depth](std::int32_t v) { return v >= 0 && v <= depth; };
    if (s.wids) {
        for (const auto& d : *s.wids) {
            if (!d || !d->wall.lock()) continue;
            if (!inRange(d->layerIndex) && !(d->visibleWallPosition < 0 && d->layerIndex == -1)) return false;
            if (d->hasSubs && !inRange(d->subsLayerIndex)) return false;
        }
    }
    for (const auto& sub : s.subsectors) {
        if (!sub) continue;
        auto d = sub->floor ? sub->floor->index.lock() : nullptr;
        if (!d || !d->hasSubs || d->wall.lock() != sub->floor) return false;
    }
    return true;
}

}  // namespace

void SectorRenderer::refuseStoredOrder() {
    storedOrderRefused = true;
    auto s = sector.lock();
    if (!s) return;
    for (const auto& w : s->walls) {
        if (w) w->drawStackPosition = -1, w->layerIndex = -1;
    }
    for (const auto& sub : s->subsectors) {
        if (sub) sub->layerIndex = -1;
    }
    // The canvases anew from the visible walls in wall order, as the pipeline made them.
    makeVisibleWalls();
    makeCanvas();
    sortWallsByDependencyGraph();
}

void SectorRenderer::sortWallsByWIDs() {
    storedOrderRefused = false;
    visibleWalls.clear();
    auto s = sector.lock();
    if (!s) return;
    static const std::vector<std::shared_ptr<WallIndexData>> none;
    const auto& records = s->wids ? *s->wids : none;
    const std::string at = where(s.get());

    // The drawn walls with their records, in file order; a record without its wall would leave
    // the walls after it undrawn.
    std::vector<std::pair<const WallIndexData*, std::shared_ptr<Wall>>> drawn;
    for (const auto& d : records) {
        auto w = d ? d->wall.lock() : nullptr;
        if (!w) {
            IsoErrors::report("SR02", "WID no Wall " + at);
            refuseStoredOrder();
            return;
        }
        if (d->visibleWallPosition >= 0) drawn.emplace_back(d.get(), std::move(w));
    }
    // Stable: records of equal position keep their file order.
    std::stable_sort(drawn.begin(), drawn.end(), [](const auto& a, const auto& b) {
        return a.first->visibleWallPosition < b.first->visibleWallPosition;
    });
    for (const auto& [d, w] : drawn) visibleWalls.push_back(w);

    // Each wall at the place its record names, each once, and exactly the walls the sector now
    // sees: anything else would draw a wall twice, draw a hidden one or leave a visible one out.
    bool whole = true;
    for (std::size_t i = 0; i < drawn.size() && whole; ++i) {
        whole = drawn[i].first->drawStackPosition == std::int32_t(i) && drawn[i].second->visible;
        drawn[i].second->drawStackPosition = std::int32_t(i);
    }
    for (std::size_t i = 0; i < visibleWalls.size() && whole; ++i) whole = visibleWalls[i]->drawStackPosition == std::int32_t(i);
    if (whole) {
        std::size_t seen = 0;
        for (const auto& w : s->walls) seen += w && w->visible;
        whole = seen == visibleWalls.size();
    }
    if (!whole) {
        IsoErrors::report("SR03", "WID Wall drawStackPosition integrity check fail " + at);
        refuseStoredOrder();
        return;
    }

    // The draw stack makes widLayers + 1 layers: a count beyond the records and subsectors is no
    // count a build could have written.
    const std::int64_t most = std::int64_t(records.size()) + std::int64_t(s->subsectors.size());
    if (s->widLayers < 0 || s->widLayers > most) {
        IsoErrors::report("SR04", "WID layer count out of range " + at);
        refuseStoredOrder();
        return;
    }
    if (!storedLayersValid(*s, s->widLayers)) {
        IsoErrors::report("SR05", "WID layer index out of range " + at);
        refuseStoredOrder();
        return;
    }
    sectorDepth = s->widLayers;
}

void SectorRenderer::setLayersByWIDs() {
    if (storedOrderRefused) {
        setLayers();
        return;
    }
    auto s = sector.lock();
    if (!s || !s->wids) return;
    // Also checked here: the step can be run by name without the sort before it.
    if (!storedLayersValid(*s, sectorDepth)) {
        IsoErrors::report("SR05", "WID layer index out of range " + where(s.get()));
        refuseStoredOrder();
        setLayers();
        return;
    }
    for (const auto& d : *s->wids) {
        auto w = d ? d->wall.lock() : nullptr;
        if (!w) continue;
        w->layerIndex = d->layerIndex;
        if (!d->hasSubs) continue;
        if (auto sub = w->subsector.lock()) sub->layerIndex = d->subsLayerIndex;
    }
}

// ---- self-test ----

void SectorRenderer::polygonFunctionsTest() {
    const ClipPolygon square{ClipManager::getRecycledClipVertex(0, 0), ClipManager::getRecycledClipVertex(1, 0),
                             ClipManager::getRecycledClipVertex(1, 1), ClipManager::getRecycledClipVertex(0, 1)};
    using platform::core::numberToString;
    TRACE("Area of The Polygon is " + numberToString(ClipManager::polygonArea(square)) + "  should be 1");
    TRACE("Cx of The Polygon is " + numberToString(ClipManager::polygonCentroidX(square)) + "  should be 0.5");
    TRACE("Cy of The Polygon is " + numberToString(ClipManager::polygonCentroidY(square)) + "  should be 0.5");
}
