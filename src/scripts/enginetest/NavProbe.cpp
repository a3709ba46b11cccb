// Sections: helpers · set-up · the input · the searches · the view
#include "scripts/enginetest/NavProbe.h"

#include "scripts/enginetest/ProbeMapLoad.h"
#include "scripts/enginetest/ProbeListeners.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/EngineRoot.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/graphics/G.h"
#include "isometric/map/Doorway.h"
#include "isometric/nav/GAStar.h"
#include "isometric/nav/GAStep.h"
#include "isometric/nav/GenGraph.h"
#include "isometric/nav/GenNode.h"
#include "isometric/geom/IsometricUtils.h"
#include "isometric/render/MapDrawStack.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/Sector.h"
#include "isometric/render/VCamera.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/map/VGraphTools.h"
#include "isometric/map/WallPlane.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"

#include <cmath>
#include <map>
#include <set>

namespace scripts::enginetest {

using com::quorbel::Engine;
using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using N = VGraphNode;

// --- helpers ---

namespace {

const std::string NAV_PROBE_PREFIX = "NavProbe: ";

// The two forms print different columns for a cell above the ground: this one prints whatever
// column it is given, so a cell-graph cell shows its filed column, while the node form prints the
// map's own column and the level. On a map 20 wide, (2,26) here is (2,6,1) there.
std::string cell(std::int64_t r, std::int64_t c) { return "(" + std::to_string(r) + "," + std::to_string(c) + ")"; }
std::string cell(const VGraphNode& n) {
    return "(" + std::to_string(n.gridr) + "," + std::to_string(n.gridc) + "," + std::to_string(n.gridl) + ")";
}

const char* typeName(std::int32_t type) {
    switch (type) {
        case N::NODE_TYPE_NONE: return "none";
        case N::NODE_TYPE_WALL: return "wall";
        case N::NODE_TYPE_FLOOR: return "floor";
        case N::NODE_TYPE_AIR: return "air";
        case N::NODE_TYPE_STAIRS: return "stairs";
        case N::NODE_TYPE_WINDOWXZ: return "windowXZ";
        case N::NODE_TYPE_WINDOWYZ: return "windowYZ";
        case N::NODE_TYPE_PILLAR: return "pillar";
        case N::NODE_TYPE_STATUE: return "statue";
        case N::NODE_TYPE_DOORXZ: return "doorXZ";
        case N::NODE_TYPE_DOORYZ: return "doorYZ";
        case N::NODE_TYPE_FPILLAR: return "fraction pillar";
        case N::NODE_TYPE_WATER: return "water";
        default: return "unknown";
    }
}

// The row and column of a path entry, as the search writes them.
std::pair<std::int64_t, std::int64_t> rowColumnOf(const Dynamic& entry) {
    // An entry that is no list, or has fewer than two elements, reads as (0,0), so the callers
    // need no check of their own. Elements after the second are ignored.
    const auto list = entry.getArray();
    if (!list || list->size() < 2) return {0, 0};
    return {(*list)[0].asInt(), (*list)[1].asInt()};
}

// The fixed input of a headless run, by logic step after the hall is ready.
struct NavCue {
    int step;
    enum What { Target, Partition, End } what;
    std::int32_t r, c, l;
    const char* why;
};
// Cues are matched by equality with the step, so their order in the table does not matter to the
// loop. End must carry the highest step, because it takes the probe out of Play and a later cue
// would not be reached.
constexpr NavCue NAV_SCRIPT[] = {
    {20, NavCue::Target, 9, 1, 0, "the west room's south-west corner, past the fraction pillars"},
    {40, NavCue::Target, 2, 6, 1, "the balcony, up the stairs"},
    {60, NavCue::Target, 3, 13, 0, "the east room, through the doorway"},
    {80, NavCue::Target, 12, 12, 0, "the sealed room"},
    {100, NavCue::Partition, 0, 0, 0, "the floor's rectangles"},
    {120, NavCue::Target, 9, 10, 0, "beside the statue"},
    {140, NavCue::End, 0, 0, 0, ""},
};

}  // namespace

NavProbe::NavProbe(std::int32_t unused, Engine* engine) : SceneScript(unused, engine) {}

// Defaulted here and not in the header, where ProbeMapLoad is only declared: the unique_ptr member
// needs the complete type to delete it.
NavProbe::~NavProbe() = default;

// --- set-up ---

void NavProbe::init() {
    // Leaving here keeps load null, but no listener has been added yet that would use it.
    if (!Script::engine()) {
        TRACE(NAV_PROBE_PREFIX + "there is no engine; nothing to drive");
        return;
    }
    headless = Script::engine()->root->isHeadless();
    // The listeners hold the probe weakly, so they do not keep it alive. shared_from_this() needs
    // a shared_ptr that already owns the probe, so this cannot move into the constructor.
    const std::weak_ptr<NavProbe> weak = std::static_pointer_cast<NavProbe>(shared_from_this());
    addWhenUpdatedListener(nullptr, stepListener(weak, &NavProbe::step));
    addWhenDrawingListener(nullptr, Dynamic::function([weak](DynamicArray&) {
                               if (auto me = weak.lock()) {
                                   // Drawing only marks a frame as due and the next logic step
                                   // does its work, so loading and the draw stack advance at most
                                   // once per drawn frame, however many steps run between two
                                   // drawings.
                                   me->frameDue = true;
                                   me->draw();
                               }
                               return Dynamic();
                           }));
    // Nothing is read before the first step: a test that only starts the scene finds no map loaded.
    load = std::make_unique<ProbeMapLoad>(NAV_PROBE_PREFIX, MAP, RENDERING_LAYER);
}

// A due frame comes before the input. On the step that finishes the load, frame() has already
// switched to Play, so the same call goes on to the input with a step count of 0.
void NavProbe::step() {
    ++steps;
    // frameDue starts out true, so the first step begins the load without waiting for a drawing.
    if (frameDue) {
        frameDue = false;
        frame();
    }
    if (stage != Stage::Play) return;
    if (headless) {
        runScript();
    } else {
        readKeys();
    }
}

void NavProbe::frame() {
    if (stage == Stage::Load) {
        // One call advances the load by one piece. False means either not finished or failed, and
        // failed() tells the two apart; when it is merely unfinished, the next due frame tries
        // again.
        if (load->step()) {
            map = load->map();
            ready();
        } else if (load->failed()) {
            stage = Stage::Done;
        }
        return;
    }
    if (stage == Stage::Play) MapDrawStack::update();
}

// Called once, when the load completes. The in-sector graphs are built before the stage becomes
// Play, since walkIn() searches them as soon as a target arrives.
void NavProbe::ready() {
    if (!map || !VGraphTools::graphDefined(GRAPH)) {
        TRACE(NAV_PROBE_PREFIX + "no cell graph " + GRAPH + "; nothing to search");
        stage = Stage::Done;
        return;
    }
    traceStructures();
    map->buildInSectorGraph();
    for (const auto& s : map->sectors) {
        if (!s) continue;
        const auto& g = s->inSectorGraph;
        // Connections are summed over each node's own list, so a link held at both of its ends
        // counts as two.
        std::size_t links = 0;
        if (g)
            for (const auto& n : g->nodes) links += n ? n->connections.size() : 0;
        TRACE(NAV_PROBE_PREFIX + "sector " + std::to_string(s->id) + ": in-sector graph of " +
              std::to_string(g ? g->nodes.size() : 0) + " cells and " + std::to_string(links) + " connections, " +
              std::to_string(s->doorways.size()) + " doorways");
    }
    if (auto from = map->nodeAtGrid(FROM_ROW, FROM_COLUMN, 0); from && from->sector.lock())
        VCamera::setCameraToSector(from->sector.lock(), true);
    stage = Stage::Play;
    // Cues and SETTLED_STEPS are measured from this value, so the time the map took to load does
    // not shift them.
    readyAt = steps;
    TRACE(NAV_PROBE_PREFIX + "ready; the walker stands at " + cell(FROM_ROW, FROM_COLUMN) +
          (headless ? " (input script)" : ""));
}

// Per structure type: how many cells, and their faces and collision planes.
void NavProbe::traceStructures() const {
    struct Count {
        std::size_t cells = 0, faces = 0, colliding = 0;
    };
    // The ordered map gives the trace lines a fixed order by type number. A type without cells
    // gets no line.
    std::map<std::int32_t, Count> byType;
    for (int l = 0; l < map->depth; ++l)
        for (int r = 0; r < map->height; ++r)
            for (int c = 0; c < map->width; ++c) {
                const auto n = map->nodeAtGrid(r, c, l);
                if (!n) continue;
                auto& k = byType[n->nodeType];
                ++k.cells;
                for (const auto& p : n->wallPlanes) {
                    // Both conditions add 0 or 1, and an empty slot adds nothing. A cell with one
                    // colliding plane, one empty slot and one plane without collision gives 1
                    // cell, 2 faces and 1 collision plane.
                    k.faces += p != nullptr;
                    k.colliding += p && p->collisionPlane;
                }
            }
    for (const auto& [type, k] : byType)
        TRACE(NAV_PROBE_PREFIX + typeName(type) + ": " + std::to_string(k.cells) + " cells, " +
              std::to_string(k.faces) + " faces, " + std::to_string(k.colliding) + " collision planes");
}

// --- the input ---

void NavProbe::runScript() {
    // steps grows by one per call of step(), so no value is skipped and each cue fires on exactly
    // one step.
    const int at = steps - readyAt;
    for (const auto& cue : NAV_SCRIPT) {
        if (cue.step != at) continue;
        switch (cue.what) {
            case NavCue::Target:
                TRACE(NAV_PROBE_PREFIX + "step " + std::to_string(at) + ": target (" + std::to_string(cue.r) + "," +
                      std::to_string(cue.c) + "," + std::to_string(cue.l) + "), " + cue.why);
                target(cue.r, cue.c, cue.l);
                break;
            case NavCue::Partition:
                partition();
                break;
            case NavCue::End:
                // The stage changes before the exit is asked for, so a step or drawing that still
                // arrives does nothing more.
                stage = Stage::Done;
                TRACE(NAV_PROBE_PREFIX + "step " + std::to_string(at) + ": the script is done");
                Script::exitGame();
        }
    }
}

void NavProbe::readKeys() {
    // Where a click finds cells of the west room, for whoever drives the window, once the camera
    // has settled on the sector.
    if (steps - readyAt == SETTLED_STEPS)
        for (const auto& [row, column] : CLICK_CELLS) {
            const auto [x, y] = stageOf(row, column, 0);
            TRACE(NAV_PROBE_PREFIX + "cell " + cell(row, column) + " is at stage " +
                  std::to_string(int(std::lround(x))) + "," + std::to_string(int(std::lround(y))));
        }
    if (Script::isKeyPressed("partition")) partition();
    if (!Script::isMousePressed()) return;
    // The level-0 cell under the click, in the shown scene's terms.
    const double sx = Script::getMouseWorldX(), sy = Script::getMouseWorldY();
    const auto r = IsometricUtils::rowAtSceneXY(sx, sy, 0), c = IsometricUtils::columnAtSceneXY(sx, sy, 0);
    TRACE(NAV_PROBE_PREFIX + "step " + std::to_string(steps - readyAt) + ": a click at " + cell(r, c) + " (scene " +
          std::to_string(int(std::lround(sx))) + "," + std::to_string(int(std::lround(sy))) + ")");
    // A click outside the hall is traced but goes no further: target() needs a row in 0..height-1
    // and a column in 0..width-1.
    if (r < 0 || c < 0 || r >= map->height || c >= map->width) return;
    target(r, c, 0);
    // Traced after target() has run, so the dot count and the "no path" text are those of this
    // click.
    const auto [x, y] = stageOf(r, c, 0);
    TRACE(NAV_PROBE_PREFIX + "step " + std::to_string(steps - readyAt) + ": " + std::to_string(dots.size()) +
          " dots drawn, " + (noPath.empty() ? "the goal's corner" : noPath) + " at stage " +
          std::to_string(int(std::lround(x))) + "," + std::to_string(int(std::lround(y))));
}

// --- the searches ---

void NavProbe::target(std::int32_t row, std::int32_t column, std::int32_t level) {
    // Both searches append to dots and either may set noPath, so the two are cleared only here,
    // before the first. floorDots is left alone: the rectangles of an earlier partition stay
    // visible under each new target.
    dots.clear();
    noPath.clear();
    cellPath(row, column, level);
    route(row, column, level);
}

// The cell graph's path with its corners and cost.
// The cell graph files a cell of level l at its column plus l map widths.
void NavProbe::cellPath(std::int32_t row, std::int32_t column, std::int32_t level) {
    const std::int32_t width = map->width;
    // On a map 20 columns wide, column 6 of level 1 becomes 6 + 1 * 20 = 26. The sum is made in 64
    // bits and narrowed afterwards.
    column = std::int32_t(std::int64_t(column) + std::int64_t(level) * width);
    const Dynamic path = VGraphTools::findPath2(GRAPH, FROM_ROW, FROM_COLUMN, row, column, false);
    auto dot = [&](std::int64_t r, std::int64_t c, std::uint32_t colour) {
        // The reverse of the filing above: with width 20, column 26 gives level 26 / 20 = 1 and
        // column 26 - 20 = 6. A width of zero gives level 0 in place of a division by zero.
        const auto l = width > 0 ? c / width : 0;
        dots.push_back({std::int32_t(r), std::int32_t(c - l * width), std::int32_t(l), colour});
    };
    const auto list = path.getArray();
    // Returning here means that mergePath() and pathCost() see only a path with at least one
    // entry. target() still goes on to route(), which searches on its own.
    if (!list || list->empty()) {
        noPath = "no path";
        TRACE(NAV_PROBE_PREFIX + "cell path " + cell(FROM_ROW, FROM_COLUMN) + " -> " + cell(row, column) + ": no path");
        return;
    }
    for (const auto& e : *list) {
        const auto [r, c] = rowColumnOf(e);
        dot(r, c, PATH_COLOUR);
    }
    const Dynamic corners = VGraphTools::mergePath(path);
    std::string shown;
    for (const auto& e : *corners.getArray()) {
        const auto [r, c] = rowColumnOf(e);
        shown += (shown.empty() ? "" : " ") + cell(r, c);
        // Corners are added as further dots and not by recolouring the path's, so the dot count
        // traced for a click includes them on top of the path's cells.
        dot(r, c, CORNER_COLOUR);
    }
    TRACE(NAV_PROBE_PREFIX + "cell path " + cell(FROM_ROW, FROM_COLUMN) + " -> " + cell(row, column) + ": " +
          std::to_string(list->size()) + " cells, cost " + Dynamic(VGraphTools::pathCost(path)).toString() +
          ", corners " + shown);
}

// The non-player character's route: sectors by cfSector, the doorway out of the first, and the
// cfMap walk inside it to the target or to the doorway's first walking cell.
void NavProbe::route(std::int32_t row, std::int32_t column, std::int32_t level) {
    // Unlike the cell graph, the map takes the plain column with the level beside it, so the
    // column must not be shifted by map widths here.
    const auto from = map->nodeAtGrid(FROM_ROW, FROM_COLUMN, 0), to = map->nodeAtGrid(row, column, level);
    const auto fromSector = from ? from->sector.lock() : nullptr, toSector = to ? to->sector.lock() : nullptr;
    if (!fromSector || !toSector || !map->sectorGraph) {
        TRACE(NAV_PROBE_PREFIX + "route: no sector for " + cell(row, column) + "; no route");
        return;
    }
    const auto sectors = GAStar::findPath(map->sectorGraph, fromSector->sectorGraphNode, toSector->sectorGraphNode,
                                          &GAStar::cfSector);
    std::string shown;
    if (sectors)
        for (const auto& s : *sectors) {
            const auto sector = s && s->node ? s->node->sector.lock() : nullptr;
            // An entry whose sector is gone is shown as -1, which keeps the traced route at its
            // full length.
            shown += (shown.empty() ? "" : " ") + std::to_string(sector ? sector->id : -1);
        }
    TRACE(NAV_PROBE_PREFIX + "route sectors " + (shown.empty() ? std::string("none") : shown) + ", arrayCost " +
          Dynamic(GAStep::arrayCost(sectors)).toString() + ", safety " + std::to_string(GAStar::state().safety));
    // Within the first sector the walk ends on the doorway's first walking cell on this side; the
    // walk inside the target's sector starts on its first one on the far side.
    std::shared_ptr<VGraphNode> goal = to, entry;
    if (toSector != fromSector) {
        // Element 0 is the sector the walker starts in, so element 1 is the one to enter next: for
        // a route 1 2 3 the doorway wanted leads to 2. When the route has no such entry, the
        // target's own sector is tried.
        const auto next = sectors && sectors->size() > 1 && (*sectors)[1] && (*sectors)[1]->node
                              ? (*sectors)[1]->node->sector.lock()
                              : toSector;
        std::shared_ptr<Doorway> door;
        // The test on door makes the first matching doorway win, although the loop runs on over
        // the rest.
        for (const auto& d : fromSector->doorways)
            if (!door && d && d->to.lock() == next) door = d;
        if (!door || !next) {
            noPath = "no path";
            TRACE(NAV_PROBE_PREFIX + "route: no doorway out of sector " + std::to_string(fromSector->id));
            return;
        }
        std::string walk, fly;
        // goal began as the target, which holds only when both cells share a sector. From here it
        // must be a doorway cell; if none lies on the walker's side it stays null, and walkIn()
        // reports that there is no walk.
        goal = nullptr;
        for (const auto& n : door->walkNodes) {
            walk += (walk.empty() ? "" : " ") + cell(*n);
            dots.push_back({n->gridr, n->gridc, n->gridl, WALK_COLOUR});
            const auto side = n->sector.lock();
            // A cell's own sector tells which side of the doorway it is on. With walking cells in
            // sectors 1, 1, 2, 2 and a way from 1 to 2, goal is the first cell and entry the
            // third.
            if (!goal && side == fromSector) goal = n;
            if (!entry && side == next) entry = n;
        }
        // The flying cells are only drawn and traced; neither end of a walk is taken from them.
        for (const auto& n : door->flyNodes) {
            fly += (fly.empty() ? "" : " ") + cell(*n);
            dots.push_back({n->gridr, n->gridc, n->gridl, FLY_COLOUR});
        }
        TRACE(NAV_PROBE_PREFIX + "doorway " + std::to_string(fromSector->id) + " -> " + std::to_string(next->id) +
              ": walk " + (walk.empty() ? "none" : walk) + "; fly " + (fly.empty() ? "none" : fly) + "; aicost " +
              Dynamic(door->aicost).toString());
    }
    // When start and target share a sector, goal is still the target, so this one walk covers the
    // whole way and entry is not used.
    walkIn(fromSector, from, goal);
    if (toSector != fromSector) walkIn(toSector, entry, to);
}

// The cfMap walk between two cells of one sector's in-sector graph, drawn step by step.
void NavProbe::walkIn(const std::shared_ptr<Sector>& sector, const std::shared_ptr<VGraphNode>& from,
                      const std::shared_ptr<VGraphNode>& to) {
    // Null ends are expected: route() passes them on when the doorway has no walking cell on one
    // side. The sector must not be null, which route() has checked before calling.
    if (!from || !to || !from->inSectorGraphNode || !to->inSectorGraphNode) {
        noPath = "no path";
        TRACE(NAV_PROBE_PREFIX + "walk in sector " + std::to_string(sector->id) +
              ": no in-sector node at one end; no walk");
        return;
    }
    const auto walk = GAStar::findPath(sector->inSectorGraph, from->inSectorGraphNode, to->inSectorGraphNode, &GAStar::cfMap);
    const bool none = !walk || walk->empty();
    // noPath is set here but not cleared on success, so when the first of two walks fails, the
    // message survives a second one that succeeds.
    if (none) noPath = "no path";
    std::string stairs;
    // A step whose cell can no longer be locked gets no dot, yet the step count in the trace
    // includes it.
    if (!none)
        for (const auto& s : *walk)
            if (const auto n = s && s->node ? s->node->vgNode.lock() : nullptr) {
                dots.push_back({n->gridr, n->gridc, n->gridl, WALKER_COLOUR});
                if (n->nodeType == N::NODE_TYPE_STAIRS) stairs += " " + cell(*n);
            }
    TRACE(NAV_PROBE_PREFIX + "walk in sector " + std::to_string(sector->id) + " " + cell(*from) + " -> " + cell(*to) +
          ": " + (none ? std::string("no path") : std::to_string(walk->size()) + " steps") +
          (stairs.empty() ? std::string() : ", by the stairs" + stairs) + ", arrayCost " +
          Dynamic(GAStep::arrayCost(walk)).toString() + ", safety " + std::to_string(GAStar::state().safety));
}

// The floor cells of level 0 in a graph of their own, partitioned into rectangles.
void NavProbe::partition() {
    // The rectangles are worked out on a graph with its own name, apart from GRAPH, which
    // cellPath() searches.
    VGraphTools::createGraph(FLOOR, true);
    for (int r = 0; r < map->height; ++r)
        for (int c = 0; c < map->width; ++c)
            if (const auto n = map->nodeAtGrid(r, c, 0); n && n->nodeType == N::NODE_TYPE_FLOOR)
                VGraphTools::addNode(FLOOR, r, c);
    // The last row and column are passed as size minus one, the highest indexes filled in above.
    VGraphTools::growingSquarePartitionTest(FLOOR, 0, 0, map->height - 1, map->width - 1);
    std::set<std::int32_t> colours;
    floorDots.clear();
    for (int r = 0; r < map->height; ++r)
        for (int c = 0; c < map->width; ++c) {
            if (!VGraphTools::isNodeAt(FLOOR, r, c)) continue;
            const auto k = VGraphTools::getNodeColor(FLOOR, r, c);
            // Cells with the same number belong to one rectangle, so the size of the set is the
            // number of rectangles: cells numbered 1, 1, 2, 2, 2 are five cells in two rectangles.
            colours.insert(k);
            // A colour per rectangle, spread over the hues.
            const std::uint32_t hue = std::uint32_t(k) * 0x9E3779B9u;
            // The product wraps at 32 bits and its upper 24 become the colour; the OR keeps each
            // channel at 0x40 or more, so no rectangle is nearly black. Number 1 gives 0x9E3779B9,
            // then 0x9E3779, then 0xDE7779.
            floorDots.push_back({r, c, 0, (hue >> 8 & 0xFFFFFF) | 0x404040});
        }
    TRACE(NAV_PROBE_PREFIX + "step " + std::to_string(steps - readyAt) + ": partition of " +
          std::to_string(floorDots.size()) + " floor cells into " + std::to_string(colours.size()) + " rectangles");
}

// The map's own projection, as its actors are placed on the rendering layer, less the camera.
std::pair<double, double> NavProbe::stageOf(std::int32_t row, std::int32_t column, std::int32_t level) const {
    const double ts = map->tileSize, td = map->tileDepth;
    // The half tile moves from the cell's corner to its centre. With a tile size of 32, cell
    // (9,1,0) has gx = 48 and gy = 304, which lands 48 - 304 = -256 across and 24 + 152 = 176 down
    // from the map's origin. A higher level moves the point up by one tile depth.
    const double gx = (column + 0.5) * ts, gy = (row + 0.5) * ts, gz = double(level) * td;
    return {map->origin_x() + gx - gy - Script::getScreenX(), map->origin_y() + 0.5 * gx + 0.5 * gy - gz - Script::getScreenY()};
}

// --- the view ---

void NavProbe::draw() {
    if (stage != Stage::Play) return;
    auto* engine = Engine::get();
    if (!engine || !engine->g) return;
    auto& g = *engine->g;
    // Dots store cells and not stage points, so each drawing projects them afresh and they follow
    // the camera.
    auto put = [&](const Dot& d, double radius) {
        const auto [x, y] = stageOf(d.row, d.column, d.level);
        g.fillColor = d.colour;
        g.fillCircle(x, y, radius);
    };
    g.strokeSize = 0;
    // Later circles cover earlier ones, so the floor goes first; its radius of 4 still shows
    // around a path dot of 2 or a corner of 3.
    for (const auto& d : floorDots) put(d, 4);
    // The corners over the path and the route's dots.
    for (const auto& d : dots)
        if (d.colour != CORNER_COLOUR) put(d, 2);
    for (const auto& d : dots)
        if (d.colour == CORNER_COLOUR) put(d, 3);
    // The message is placed in fixed stage coordinates without stageOf(), so it stays put when the
    // camera moves, and it comes last to lie over the dots.
    if (!noPath.empty()) {
        g.fillColor = 0xE04040;
        g.fillRect(8, 8, 64, 12);
        g.drawString(noPath, 12, 10);
    }
}

}  // namespace scripts::enginetest

using scripts::enginetest::NavProbe;

// The factory ignores its arguments and hands over a null engine; init() asks Script::engine() for
// the running one.
ORVINT_REGISTER_CLASS(NavProbe, "scripts.enginetest.NavProbe", com::quorbel::behavior::SceneScript) {
    c.factory([](platform::core::DynamicArray&) { return std::make_shared<NavProbe>(0, nullptr); });
}
