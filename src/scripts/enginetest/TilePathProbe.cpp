/*
 * Drives a small chase over a tile graph and traces what the graph tools return. init finds the
 * two actors, registers step and draw as listeners and builds the graph. From then on step counts
 * logic steps, takes its input from the fixed script or from the keys, runs a pending rebuild and
 * lets the chaser move. The graph itself lives in AITools under a name, so the methods look it up
 * again and must cope with its absence while a rebuild is pending. Methods that alter a graph set
 * graphChanged, which tells keepPicture to redraw what draw shows.
 */
#include "scripts/enginetest/TilePathProbe.h"
#include "scripts/enginetest/ProbeListeners.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/EngineRoot.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/graphics/G.h"
#include "com/quorbel/models/Actor.h"
#include "isometric/nav/AITools.h"
#include "isometric/nav/HashGraph.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"

#include <cmath>

namespace scripts::enginetest {

using com::quorbel::Engine;
using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;

namespace {

const std::string TILE_PATH_PROBE_PREFIX = "TilePathProbe: ";

std::string tileText(std::int64_t r, std::int64_t c) { return "(" + std::to_string(r) + "," + std::to_string(c) + ")"; }

// Null stands for both an unknown type name and a type with no actor in the scene, so init needs a
// single test for each actor.
com::quorbel::ActorPtr firstOf(const char* typeName) {
    auto type = Script::getActorTypeByName(typeName);
    auto list = type ? Script::getActorsOfType(type) : nullptr;
    return list && !list->items.empty() ? list->items.front() : nullptr;
}

// floor rather than a plain cast, because a cast rounds toward zero: y = -1 has to give row -1,
// not row 0. A y of 402 gives 402 / 16 = 25.125, so row 25.
int rowOf(const com::quorbel::ActorPtr& a) { return int(std::floor(a->getY(false) / TilePathProbe::TILE)); }
int colOf(const com::quorbel::ActorPtr& a) { return int(std::floor(a->getX(false) / TilePathProbe::TILE)); }

// The two pixels of inset put the actor inside the tile instead of on its border, so rowOf and
// colOf read the same tile back: row 25, column 28 becomes x 450, y 402.
void place(const com::quorbel::ActorPtr& a, int r, int c) {
    a->setXY(c * TilePathProbe::TILE + 2, r * TilePathProbe::TILE + 2, true, true);
}

// Nodes and connections of an exported graph.
std::pair<std::size_t, std::size_t> countOf(const Dynamic& exported) {
    // Entry 3 of a node's record is its list of connections. A connection listed by both of its
    // end nodes is counted twice here, and an export that is no array gives 0 and 0.
    std::size_t nodes = 0, links = 0;
    if (const auto list = exported.getArray()) {
        for (const auto& node : *list) {
            ++nodes;
            const auto record = node.getArray();
            if (record && record->size() > 3 && (*record)[3].getArray()) links += (*record)[3].getArray()->size();
        }
    }
    return {nodes, links};
}

// The fixed input of a headless run, by logic step.
struct TilePathCue {
    int step;
    enum What { Target, Diagonals, Tree, Rebuild, End } what;
    // Read for a Target cue; the other kinds ignore them.
    int r, c;
};
// Diagonals start on, so the cue at 300 turns them off. The delete at 430 is made good at 435,
// since 435 - 430 reaches REBUILD_AFTER; the chase at 432 finds no graph and the one at 436 uses
// the new one.
constexpr TilePathCue TILE_PATH_SCRIPT[] = {
    {150, TilePathCue::Target, 25, 28},  // to the far bottom corridor
    {300, TilePathCue::Diagonals, 0, 0}, {310, TilePathCue::Target, 1, 8}, {420, TilePathCue::Tree, 0, 0},
    {430, TilePathCue::Rebuild, 0, 0},   {520, TilePathCue::End, 0, 0},
};

}  // namespace

TilePathProbe::TilePathProbe(std::int32_t unused, Engine* engine) : SceneScript(unused, engine) {}

void TilePathProbe::init() {
    if (!Script::engine()) {
        TRACE(TILE_PATH_PROBE_PREFIX + "there is no engine; nothing to drive");
        return;
    }
    headless = Script::engine()->root->isHeadless();
    chaser = firstOf("Chaser");
    target = firstOf("Target");
    if (!chaser || !target) {
        TRACE(TILE_PATH_PROBE_PREFIX + "the scene places no " + (chaser ? "Target" : "Chaser") + "; nothing to chase");
        return;
    }
    // shared_from_this needs a driver already owned by a shared_ptr, which the factory at the end
    // provides. The listeners keep the weak pointer and do nothing once the driver is gone.
    const std::weak_ptr<TilePathProbe> weak = std::static_pointer_cast<TilePathProbe>(shared_from_this());
    addWhenUpdatedListener(nullptr, stepListener(weak, &TilePathProbe::step));
    addWhenDrawingListener(nullptr, Dynamic::function([weak](DynamicArray&) {
                               if (auto me = weak.lock()) me->draw();
                               return Dynamic();
                           }));
    build();
    TRACE(TILE_PATH_PROBE_PREFIX + "chaser at " + tileText(rowOf(chaser), colOf(chaser)) + ", target at " +
          tileText(rowOf(target), colOf(target)) + (headless ? " (input script)" : ""));
}

// Uses the current value of diagonal, so callers flip it first. graphChanged forces a new picture
// even if the graph object and the view are the same as before.
void TilePathProbe::build() {
    graphChanged = true;
    AITools::autoGraph(GRAPH, diagonal);
    const auto [nodes, links] = countOf(AITools::exportGraph(GRAPH));
    TRACE(TILE_PATH_PROBE_PREFIX + "step " + std::to_string(steps) + ": graph " + GRAPH + " of " +
          std::to_string(nodes) + " tiles and " + std::to_string(links) + " connections, diagonals " +
          (diagonal ? "on" : "off"));
}

void TilePathProbe::step() {
    ++steps;
    if (headless) {
        runScript();
    } else {
        readKeys();
    }
    // deletedAt is -1 while no rebuild is pending. It is reset before the build, or the graph
    // would be built again on each later step.
    if (deletedAt >= 0 && steps - deletedAt >= REBUILD_AFTER) {
        deletedAt = -1;
        build();
    }
    // Comes after the rebuild, so a chase that falls on the same step already finds the new graph.
    if (steps % CHASE_EVERY == 0) chase();
}

// Compares for equality with steps, which rises by one per call, so a cue runs once. The whole
// table is scanned, so cues sharing a step would run in table order.
void TilePathProbe::runScript() {
    for (const auto& cue : TILE_PATH_SCRIPT) {
        if (cue.step != steps) continue;
        switch (cue.what) {
            case TilePathCue::Target:
                place(target, cue.r, cue.c);
                // Lets chase report the next arrival; without it the catch at the new tile would
                // go untraced.
                caught = false;
                TRACE(TILE_PATH_PROBE_PREFIX + "step " + std::to_string(steps) + ": target to " +
                      tileText(cue.r, cue.c));
                break;
            case TilePathCue::Diagonals:
                diagonal = !diagonal;
                build();
                break;
            case TilePathCue::Tree:
                drawTree();
                break;
            case TilePathCue::Rebuild:
                rebuild();
                break;
            case TilePathCue::End:
                TRACE(TILE_PATH_PROBE_PREFIX + "step " + std::to_string(steps) + ": the script is done");
                Script::exitGame();
        }
    }
}

void TilePathProbe::readKeys() {
    if (Script::isKeyPressed("up")) moveTarget(-1, 0);
    if (Script::isKeyPressed("down")) moveTarget(1, 0);
    if (Script::isKeyPressed("left")) moveTarget(0, -1);
    if (Script::isKeyPressed("right")) moveTarget(0, 1);
    if (Script::isKeyPressed("diagonals")) {
        diagonal = !diagonal;
        build();
    }
    if (Script::isKeyPressed("tree")) drawTree();
    if (Script::isKeyPressed("rebuild")) rebuild();
    // A click puts the target on the tile under the mouse.
    if (Script::isMousePressed()) {
        // moveTarget takes an offset, so the target's own tile is subtracted here and added back
        // there: a click on (5,9) with the target at (3,4) passes (2,5). Going that way also
        // ignores clicks on places that are no tile of the graph.
        const int r = int(std::floor(Script::getMouseWorldY() / TILE)), c = int(std::floor(Script::getMouseWorldX() / TILE));
        moveTarget(r - rowOf(target), c - colOf(target));
    }
}

void TilePathProbe::moveTarget(int dr, int dc) {
    const int r = rowOf(target) + dr, c = colOf(target) + dc;
    // The order matters: getGraph is dereferenced only after graphDefined has said the graph
    // exists.
    if (!AITools::graphDefined(GRAPH) || !AITools::getGraph(GRAPH)->containsCoordinates(r, c)) return;
    place(target, r, c);
    caught = false;
    TRACE(TILE_PATH_PROBE_PREFIX + "step " + std::to_string(steps) + ": target to " + tileText(r, c));
}

// One tile along the path, as the enemy manager heads for the path's second entry.
void TilePathProbe::chase() {
    const int cr = rowOf(chaser), cc = colOf(chaser), tr = rowOf(target), tc = colOf(target);
    if (!AITools::graphDefined(GRAPH)) return;
    const Dynamic path = AITools::findPath(GRAPH, cr, cc, tr, tc, false);
    const auto list = path.getArray();
    if (!list) return;
    // The path begins with the chaser's own tile, so one entry means it has arrived and none means
    // there is no route.
    if (list->size() < 2) {
        if (!caught && !list->empty())
            TRACE(TILE_PATH_PROBE_PREFIX + "step " + std::to_string(steps) + ": the chaser is on the target at " +
                  tileText(cr, cc));
        if (list->empty())
            TRACE(TILE_PATH_PROBE_PREFIX + "step " + std::to_string(steps) + ": no path from " + tileText(cr, cc) +
                  " to " + tileText(tr, tc));
        caught = true;
        return;
    }
    const auto next = (*list)[1].getArray();
    const int nr = (*next)[0].asInt(), nc = (*next)[1].asInt();
    place(chaser, nr, nc);
    // The distance and cost belong to the path from the tile just left. A list of 5 entries holds
    // 4 moves, this one included.
    TRACE(TILE_PATH_PROBE_PREFIX + "step " + std::to_string(steps) + ": chaser " + tileText(cr, cc) + " -> " +
          tileText(nr, nc) + ", " + std::to_string(list->size() - 1) + " to go, cost " +
          Dynamic(AITools::pathCost(path)).toString() + ", " +
          std::to_string(AITools::mergePath(path).getArray()->size()) + " corners");
}

void TilePathProbe::drawTree() {
    graphChanged = true;
    if (AITools::graphDefined(TREE)) AITools::deleteGraph(TREE);
    AITools::primCopy(GRAPH, TREE);
    // If the copy produced no tree, drawing stays with the graph and the export below is skipped.
    showTree = AITools::graphDefined(TREE);
    if (!showTree) return;
    const Dynamic tree = AITools::exportGraph(TREE);
    const auto [nodes, links] = countOf(tree);
    // Both ends of an edge list it, hence the halving: a tree of 100 tiles has 99 edges and 198
    // listed connections.
    TRACE(TILE_PATH_PROBE_PREFIX + "step " + std::to_string(steps) + ": spanning tree " + TREE + " of " +
          std::to_string(nodes) + " tiles and " + std::to_string(links / 2) + " edges");
    // The first few edges, each once, in the tree's export order.
    int shown = 0;
    for (const auto& node : *tree.getArray()) {
        const auto& rec = *node.getArray();
        for (const auto& con : *rec[3].getArray()) {
            const auto& link = *con.getArray();
            const auto from = std::pair{rec[0].asInt(), rec[1].asInt()}, to = std::pair{link[0].asInt(), link[1].asInt()};
            // Pairs compare by row, then column, so an edge is kept from its smaller end: (1,2) -
            // (1,3) is traced at (1,2) and skipped at (1,3).
            if (to < from || shown >= 6) continue;
            ++shown;
            TRACE(TILE_PATH_PROBE_PREFIX + "tree edge " + tileText(from.first, from.second) + " - " +
                  tileText(to.first, to.second) + " cost " + link[2].toString());
        }
    }
}

// Deletes and notes the step; the build itself is left to step. A further call during the wait
// moves deletedAt forward, so the count starts over.
void TilePathProbe::rebuild() {
    graphChanged = true;
    AITools::deleteGraph(GRAPH);
    deletedAt = steps;
    showTree = false;
    TRACE(TILE_PATH_PROBE_PREFIX + "step " + std::to_string(steps) + ": graph " + GRAPH + " deleted; rebuilt in " +
          std::to_string(REBUILD_AFTER) + " steps");
}

void TilePathProbe::draw() {
    auto* engine = Engine::get();
    if (!engine || !engine->g) return;
    auto& g = *engine->g;
    g.strokeSize = 1;
    // The colours are set before keepPicture, which compares them with those of the kept picture;
    // switching between graph and tree therefore leads to a redraw.
    g.strokeColor = showTree ? 0x40e060 : 0x6080ff;
    g.fillColor = 0xffe040;
    const char* name = showTree ? TREE : GRAPH;
    const auto graph = AITools::getGraph(name);
    if (!graph) {
        // While "Maze" is deleted the draw traces its absence once.
        AITools::autoDrawGraph(name, true);
        return;
    }
    // Some four thousand strokes a frame cost far more than showing them drawn once.
    keepPicture(graph);
    if (!picture) return;
    // pictureX and pictureY are positions on the drawing, so they replace the context's offset for
    // this one image instead of adding to it. The old offset is put back for whatever draws next.
    const double x = g.x, y = g.y;
    g.x = pictureX;
    g.y = pictureY;
    g.drawImage(picture, 0, 0);
    g.x = x;
    g.y = y;
}

void TilePathProbe::keepPicture(const std::shared_ptr<HashGraph>& graph) {
    auto& g = *Engine::get()->g;
    viewScratch.assign({Script::getScreenX(), Script::getScreenY(), double(Script::getTileWidth()), double(Script::getTileHeight()),
                        g.x, g.y, g.scaleX, g.scaleY, g.alpha, double(g.strokeSize), double(g.strokeColor), double(g.fillColor)});
    // The picture is reused while no change is flagged, the graph is the same live object and the
    // view values are equal. A moved camera is enough to redraw.
    if (!graphChanged && pictureGraph.lock() == graph && viewScratch == pictureView) return;
    graphChanged = false;
    pictureGraph = graph;
    // Swapping hands the old buffer to viewScratch for the next frame, which spares a new
    // allocation.
    pictureView.swap(viewScratch);
    // The strokes the draw would make, recorded on a drawing of their own and drawn into the
    // picture at whole pixels, so that the picture shows through the renderer's plain copy.
    auto shape = std::make_shared<platform::display::Shape>();
    // The context must get its own graphics back before shape goes out of scope, as it would
    // otherwise point into a destroyed object.
    auto* const into = g.graphics;
    g.graphics = shape->getGraphics().get();
    AITools::autoDrawGraph(showTree ? TREE : GRAPH, true);
    g.graphics = into;
    const platform::geom::Rectangle bounds = shape->getGraphics()->getBounds();
    // Dropped before the empty check, so a graph with nothing to draw shows nothing instead of the
    // previous picture.
    picture = nullptr;
    if (bounds.isEmpty()) return;
    // One pixel more on each side for the smoothed edges.
    pictureX = std::floor(bounds.x) - 1;
    pictureY = std::floor(bounds.y) - 1;
    // Bounds from 10.4 to 50.2 give a left edge of 10 - 1 = 9 and a width of 51 - 9 + 1 = 43,
    // which reaches pixel edge 52, one past the rounded-up right side.
    const int w = int(std::ceil(bounds.right()) - pictureX) + 1, h = int(std::ceil(bounds.bottom()) - pictureY) + 1;
    picture = std::make_shared<platform::display::BitmapData>(w, h, true, 0);
    // Shifts the strokes so the picture's top-left becomes its origin: with that left edge of 9, a
    // stroke at 10.4 lands at 1.4.
    const platform::geom::Matrix at(1, 0, 0, 1, -pictureX, -pictureY);
    picture->draw(*shape, &at);
}

}  // namespace scripts::enginetest

using scripts::enginetest::TilePathProbe;

ORVINT_REGISTER_CLASS(TilePathProbe, "scripts.enginetest.TilePathProbe", com::quorbel::behavior::SceneScript) {
    c.factory([](platform::core::DynamicArray&) { return std::make_shared<TilePathProbe>(0, nullptr); });
}
