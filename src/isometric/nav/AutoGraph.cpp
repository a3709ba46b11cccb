// `AutoGraph`: tile graphs built from the scene's tile collisions, a graph's drawing, and their
// registration.
#include "isometric/nav/AutoGraph.h"

#include "isometric/nav/AITools.h"
#include "isometric/nav/GraphConnection.h"
#include "isometric/nav/GraphNode.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/graphics/G.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using Script = com::quorbel::behavior::Script;

namespace {

// Rows and columns of whole tiles in the scene; false for a tile side below 1.
bool sceneGrid(std::int32_t& rows, std::int32_t& columns, std::int32_t& tw, std::int32_t& th) {
    tw = Script::getTileWidth();
    th = Script::getTileHeight();
    // This test precedes the divisions, so a zero tile side never divides. On false, rows and
    // columns keep the caller's values.
    if (tw < 1 || th < 1) return false;
    // The division is done in double and then truncated, so a partial row at the far edge is
    // dropped: a height of 100 with tiles of 32 gives 3.125, hence 3 rows.
    rows = platform::core::truncTo<std::int32_t>(double(Script::getSceneHeight()) / th);
    columns = platform::core::truncTo<std::int32_t>(double(Script::getSceneWidth()) / tw);
    return true;
}

// The collision of every tile, asked once per tile.
std::vector<std::uint8_t> collisions(std::int32_t rows, std::int32_t columns) {
    std::vector<std::uint8_t> solid;
    if (rows <= 0 || columns <= 0) return solid;
    solid.resize(std::size_t(rows) * std::size_t(columns));
    for (std::int32_t r = 0; r < rows; ++r) {
        // Stored row by row: with 10 columns, tile (2,3) lies at 2 * 10 + 3 = 23. Readers must
        // index with the same column count.
        for (std::int32_t c = 0; c < columns; ++c) solid[std::size_t(r) * columns + c] = AutoGraph::isCollisionAt(r, c);
    }
    return solid;
}

// A substring test, because names collect tags: "floor,leftedge" matches both "floor" and
// "leftedge".
bool has(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

}  // namespace

// The layer is looked up again on each call, and without an engine a null layer is passed on.
bool AutoGraph::isCollisionAt(std::int32_t row, std::int32_t column) {
    auto* engine = com::quorbel::Engine::get();
    const auto layer = engine ? engine->getLayerById(-1, true) : nullptr;
    return Script::tileCollisionAt(row, column, layer);
}

// Adds a node for each open tile, then connects the nodes in a second pass, so both ends have been
// added before they are linked. Each tile links outwards only; the way back is added when the
// neighbour has its turn.
void AutoGraph::generateGraph(const std::string& name, bool diagonal) {
    std::int32_t rows = 0, columns = 0, tw = 0, th = 0;
    const bool sized = sceneGrid(rows, columns, tw, th);
    // Runs before the size check, so a bad tile size still goes through graph creation and then
    // returns with no nodes added.
    AITools::createGraph(name, true);
    if (!sized) {
        TRACE_CLASS("AutoGraph",
                    "AutoGraph.generateGraph: bad tile size " + std::to_string(tw) + "x" + std::to_string(th) + ".");
        return;
    }
    const auto solid = collisions(rows, columns);
    // The bounds are tested before the lookup, so a neighbour off the grid, such as row -1, counts
    // as blocked and never indexes the vector.
    auto blocked = [&](std::int64_t r, std::int64_t c) {
        return r < 0 || c < 0 || r >= rows || c >= columns || solid[std::size_t(r) * columns + std::size_t(c)];
    };
    for (std::int32_t r = 0; r < rows; ++r) {
        for (std::int32_t c = 0; c < columns; ++c) {
            if (!blocked(r, c)) AITools::addNode(name, r, c, "");
        }
    }
    struct Step {
        int dr, dc;
        double cost;
    };
    // The straight steps must stay in front: without diagonals the loop below takes just the first
    // four.
    static constexpr Step steps[] = {{-1, 0, 1}, {1, 0, 1}, {0, -1, 1}, {0, 1, 1},
                                     {-1, -1, DIAGONAL_COST}, {1, -1, DIAGONAL_COST},
                                     {1, 1, DIAGONAL_COST}, {-1, 1, DIAGONAL_COST}};
    const int count = diagonal ? 8 : 4;
    for (std::int32_t r = 0; r < rows; ++r) {
        for (std::int32_t c = 0; c < columns; ++c) {
            if (blocked(r, c)) continue;
            for (int i = 0; i < count; ++i) {
                const std::int64_t nr = std::int64_t(r) + steps[i].dr, nc = std::int64_t(c) + steps[i].dc;
                // Only the target tile is tested: (0,0) links to (1,1) even when (0,1) and (1,0)
                // are both solid.
                if (!blocked(nr, nc)) {
                    AITools::connectNode(name, r, c, std::int32_t(nr), std::int32_t(nc), steps[i].cost, "");
                }
            }
        }
    }
}

// Works in stages that depend on each other: floor nodes first, then walks and edge tags, which
// need the floor complete, then jumps, which need the tags complete.
void AutoGraph::generateGraph2(const std::string& name, double reach) {
    std::int32_t rows = 0, columns = 0, tw = 0, th = 0;
    const bool sized = sceneGrid(rows, columns, tw, th);
    AITools::createGraph(name, true);
    if (!sized) {
        TRACE_CLASS("AutoGraph",
                    "AutoGraph.generateGraph2: bad tile size " + std::to_string(tw) + "x" + std::to_string(th) + ".");
        return;
    }
    const auto graph = AITools::getGraph(name);
    if (!graph) return;
    const auto solid = collisions(rows, columns);
    auto at = [&](std::int32_t r, std::int32_t c) { return solid[std::size_t(r) * columns + std::size_t(c)] != 0; };
    // Starts at row 1 because the node goes into the open tile above a solid one: solid (5,3)
    // under open (4,3) gives a node at (4,3).
    for (std::int32_t r = 1; r < rows; ++r) {
        for (std::int32_t c = 0; c < columns; ++c) {
            if (at(r, c) && !at(r - 1, c)) AITools::addNode(name, r - 1, c, "floor");
        }
    }
    auto floorAt = [&](std::int32_t r, std::int32_t c) {
        const GraphNode* n = graph->rawNodeAt(r, c);
        return n && has(n->name, "floor");
    };
    for (std::int32_t r = 0; r < rows; ++r) {
        for (std::int32_t c = 0; c < columns; ++c) {
            GraphNode* node = graph->rawNodeAt(r, c);
            if (!node || !has(node->name, "floor")) continue;
            if (c > 0) {
                if (floorAt(r, c - 1)) {
                    AITools::connectNode(name, r, c, r, c - 1, 1, "walk");
                } else {
                    // The tag is appended, so the name still contains "floor" and later neighbour
                    // tests hold. A lone floor tile away from the side borders ends as
                    // "floor,leftedge,rightedge". Column 0 gets no left tag, and the last column
                    // no right one.
                    node->name += ",leftedge";
                }
            }
            if (c < columns - 1) {
                if (floorAt(r, c + 1)) {
                    AITools::connectNode(name, r, c, r, c + 1, 1, "walk");
                } else {
                    node->name += ",rightedge";
                }
            }
        }
    }
    // NaN must leave here: it would pass the comparison with 0 below and reach the integer
    // conversion, which is undefined for it.
    if (std::isnan(reach)) return;
    const double ceiling = std::ceil(reach);
    if (ceiling < 0) return;
    // The window cut to the grid holds the same tiles that can hold nodes.
    const std::int64_t R =
        ceiling > double(rows) + double(columns) ? std::int64_t(rows) + columns : std::int64_t(ceiling);
    // The window uses the rounded-up reach, the distance test the exact one. With a reach of 2.5
    // the window spans 3 tiles each way and the limit is 6.25: an offset of (2,1), squared 5,
    // passes at cost 2.236, while (3,0), squared 9, does not.
    const double reach2 = reach * reach;
    auto jumps = [&](std::int32_t r, std::int32_t c, const char* other) {
        const std::int64_t r0 = std::max<std::int64_t>(0, r - R), r1 = std::min<std::int64_t>(rows - 1, r + R);
        const std::int64_t c0 = std::max<std::int64_t>(0, c - R), c1 = std::min<std::int64_t>(columns - 1, c + R);
        for (std::int64_t rr = r0; rr <= r1; ++rr) {
            for (std::int64_t cc = c0; cc <= c1; ++cc) {
                const std::int64_t d2 = (rr - r) * (rr - r) + (cc - c) * (cc - c);
                if (!(reach2 >= double(d2))) continue;
                const GraphNode* n = graph->rawNodeAt(std::int32_t(rr), std::int32_t(cc));
                if (n && has(n->name, other)) {
                    AITools::connectNode(name, r, c, std::int32_t(rr), std::int32_t(cc), std::sqrt(double(d2)), "jump");
                }
            }
        }
    };
    for (std::int32_t r = 0; r < rows; ++r) {
        for (std::int32_t c = 0; c < columns; ++c) {
            const GraphNode* node = graph->rawNodeAt(r, c);
            if (!node) continue;
            // Two separate tests, so a tile with both tags looks for partners of both kinds. The
            // distance is symmetric, so the return jump is added on the partner's turn.
            if (has(node->name, "leftedge")) jumps(r, c, "rightedge");
            if (has(node->name, "rightedge")) jumps(r, c, "leftedge");
        }
    }
}

void AutoGraph::drawGraph(const std::shared_ptr<HashGraph>& graph, bool screenRelative) {
    if (!graph) {
        TRACE_CLASS("AutoGraph", "AutoGraph.drawGraph: graph is null.");
        return;
    }
    auto* engine = com::quorbel::Engine::get();
    auto g = engine ? engine->g : nullptr;
    if (!g) {
        TRACE_CLASS("AutoGraph", "AutoGraph.drawGraph: the engine has no drawing context.");
        return;
    }
    const std::int64_t tw = Script::getTileWidth(), th = Script::getTileHeight();
    const double sx = screenRelative ? Script::getScreenX() : 0;
    const double sy = screenRelative ? Script::getScreenY() : 0;
    const double radius = 2.0 * g->strokeSize;
    for (const auto& list : graph->bucket) {
        for (const auto& node : list) {
            // Centre of the tile in pixels, less the scroll offset: column 3 at width 32 gives 96
            // + 16 = 112. The 64-bit tile width keeps the product from overflowing 32 bits.
            const double x1 = double(tw * node->c) - sx + double(tw) * 0.5;
            const double y1 = double(th * node->r) - sy + double(th) * 0.5;
            for (const auto& con : node->connections) {
                const GraphNode* to = con ? con->to.get() : nullptr;
                if (!to) continue;
                const double x2 = double(tw * to->c) - sx + double(tw) * 0.5;
                const double y2 = double(th * to->r) - sy + double(th) * 0.5;
                g->drawLine(x1, y1, x2, y2);
                // Drawn after the line, so it covers the line's start, and once per connection: a
                // node with no connection target gets no circle.
                g->fillCircle(x1, y1, radius);
            }
        }
    }
}

ORVINT_REGISTER_STATICS(AutoGraph, "AutoGraph") {
    c.staticMethod("isCollisionAt", &AutoGraph::isCollisionAt)
        .staticMethod("generateGraph", &AutoGraph::generateGraph)
        .staticMethod("generateGraph2", &AutoGraph::generateGraph2)
        .staticMethod("drawGraph", &AutoGraph::drawGraph);
}
