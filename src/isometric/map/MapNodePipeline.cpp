// MapNode: its pipeline. The map's cells by structure type and its post-load pipeline: cells placed
// and connected for the path search, every cell handed to its sector and buckets, the sector build
// steps with their memory figures, the sector graph and the cost matrix between sectors.
#include "isometric/map/MapNode.h"

#include "isometric/nav/GAStar.h"
#include "isometric/nav/GenGraph.h"
#include "isometric/nav/GenNode.h"
#include "isometric/map/Doorway.h"
#include "isometric/core/IsoFields.h"
#include "isometric/render/MapDrawStack.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/core/LoadArena.h"
#include "isometric/map/Sector.h"
#include "isometric/render/SectorRenderer.h"
#include "isometric/map/Tile.h"
#include "isometric/map/Tileset.h"
#include "isometric/map/TilePlane.h"
#include "isometric/map/TilePlaneInstance.h"
#include "isometric/map/VGraph.h"
#include "isometric/map/VGraphConnection.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/actor/VPhysics.h"
#include "isometric/core/DeferredReports.h"
#include "isometric/core/VThreadPool.h"
#include "isometric/light/WallFaceLighting.h"
#include "isometric/light/WallFaceSharing.h"
#include "isometric/map/WallPlane.h"
#include "isometric/render/SpritePlaneInstance.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Process.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using NodePtr = std::shared_ptr<VGraphNode>;
using G = VGraphNode;
using C = VGraphConnection;
constexpr double SQRT2 = 1.4142135623730951;

std::string at(std::int32_t row, std::int32_t column, std::int32_t level) {
    return "(" + std::to_string(row) + "," + std::to_string(column) + "," + std::to_string(level) + ")";
}

// The cell at an offset, or null: the grid's own entry, not a counted copy (the read asks a dozen
// times a cell). Sums in 64 bits; a neighbour past the grid is absent.
const NodePtr& near(const MapNode& m, std::int32_t row, std::int32_t column, std::int32_t level, std::int32_t dr,
                    std::int32_t dc, std::int32_t dl) {
    static const NodePtr none;
    const std::int64_t r = std::int64_t(row) + dr, c = std::int64_t(column) + dc, l = std::int64_t(level) + dl;
    if (r < 0 || c < 0 || l < 0 || r >= m.height || c >= m.width || l >= m.depth) return none;
    if (std::size_t(r) >= m.mapNodes.size()) return none;
    const auto& cells = m.mapNodes[std::size_t(r)];
    const std::int64_t index = c + l * std::int64_t(m.width);
    return std::size_t(index) < cells.size() ? cells[std::size_t(index)] : none;
}

// A floor or air cell among others gets a walk and a fly link to each side and more up and down:
// its list starts with room for eight rather than growing from one.
void link(std::vector<std::shared_ptr<VGraphConnection>>& list, const NodePtr& to, double cost, std::int32_t kind) {
    if (list.capacity() == 0) list.reserve(8);
    VGraphNode::metaConnectTo(list, to, cost, kind);
}

// The graph links by place: when the cells it finds at the two places are these very two (the
// usual case; a graph may hold another cell at a place), they are linked without being found and
// counted again, else by place as the graph would, with its reports. `aIsFound` is whether the graph
// finds `a` at its own place; linking adds no cell, so a caller asks that once for all of a's links.
void connectBothWays(VGraph& g, const NodePtr& a, bool aIsFound, const NodePtr& b, double cost, std::int32_t kind) {
    if (aIsFound && g.cellAt(b->r, b->c) == b.get()) {
        link(a->connections, b, cost, kind);
        link(b->connections, a, cost, kind);
        return;
    }
    g.connect(a->r, a->c, b->r, b->c, cost, kind);
    g.connect(b->r, b->c, a->r, a->c, cost, kind);
}

// Floor and stairs: walk and fly links on the level, fly links to the cells above.
void connectFloor(MapNode& m, VGraph& g, const NodePtr& cell) {
    const bool found = g.cellAt(cell->r, cell->c) == cell.get();
    for (std::int32_t i = -1; i <= 1; ++i) {
        for (std::int32_t j = -1; j <= 1; ++j) {
            if (i != 0 && j != 0) continue;
            if (i != 0 || j != 0) {
                if (const auto& n = near(m, cell->gridr, cell->gridc, cell->gridl, i, j, 0)) {
                    if (n->nodeIsWalkable()) connectBothWays(g, cell, found, n, 1, C::CON_TYPE_WALK);
                    if (n->nodeIsFlyable()) connectBothWays(g, cell, found, n, 1, C::CON_TYPE_FLY);
                }
            }
            if (const auto& n = near(m, cell->gridr, cell->gridc, cell->gridl, i, j, 1); n && n->nodeIsFlyable())
                connectBothWays(g, cell, found, n, std::sqrt(double(i * i + j * j + 1)), C::CON_TYPE_FLY);
        }
    }
}

// Air: fly links to any side neighbour and the cell below, and up to a walkable cell.
void connectAir(MapNode& m, VGraph& g, const NodePtr& cell) {
    const bool found = g.cellAt(cell->r, cell->c) == cell.get();
    static constexpr std::int32_t SIDES[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const auto& s : SIDES) {
        if (const auto& n = near(m, cell->gridr, cell->gridc, cell->gridl, s[0], s[1], 0))
            connectBothWays(g, cell, found, n, SQRT2, C::CON_TYPE_FLY);
    }
    if (const auto& n = near(m, cell->gridr, cell->gridc, cell->gridl, 0, 0, -1))
        connectBothWays(g, cell, found, n, 1, C::CON_TYPE_FLY);
    if (const auto& n = near(m, cell->gridr, cell->gridc, cell->gridl, 0, 0, 1); n && n->nodeIsWalkable())
        connectBothWays(g, cell, found, n, 1, C::CON_TYPE_FLY);
}

enum class Links { NONE, FLOOR, AIR };

struct Place {
    const char* code;
    bool allSix;      // keeps the three back planes too
    bool halfpillar;  // takes the tile's halfpillar (and then counts as partial)
    Links links;
};

// The common course of the place operations; `make` builds the cell's own geometry.
NodePtr place(MapNode& m, std::int32_t row, std::int32_t column, std::int32_t level, const MapNode::PlaneInstance* p[6],
              const std::shared_ptr<Tile>& tile, const Place& how, const std::function<void(VGraphNode&)>& make) {
    if (auto there = m.nodeAtGrid(row, column, level)) {
        IsoErrors::report(how.code, "Map \"" + m.name + "\" already has node at " + at(row, column, level) + ".");
        return there;
    }
    // A cell outside the map has no row to live in; refusing it keeps the graph and table alike.
    if (m.cellIndex(row, column, level) < 0) {
        TRACE("MapNode " + m.name + ": no cell placed at " + at(row, column, level) + ", outside the map of " +
              std::to_string(m.width) + " x " + std::to_string(m.height) + " x " + std::to_string(m.depth));
        return nullptr;
    }
    auto self = std::static_pointer_cast<MapNode>(m.shared_from_this());
    auto cell = LoadArena::make<VGraphNode>(row, std::int32_t(std::int64_t(column) + std::int64_t(level) * m.width), self);
    cell->gridr = row, cell->gridc = column, cell->gridl = level;
    cell->xyPlane = *p[0], cell->xzPlane = *p[1], cell->yzPlane = *p[2];
    if (how.allSix) cell->xy2Plane = *p[3], cell->xz2Plane = *p[4], cell->yz2Plane = *p[5];
    if (tile) {
        cell->noCastXY = tile->noCastXY, cell->noCastXZ = tile->noCastXZ, cell->noCastYZ = tile->noCastYZ;
        cell->noCastXY2 = tile->noCastXY2, cell->noCastXZ2 = tile->noCastXZ2, cell->noCastYZ2 = tile->noCastYZ2;
    }
    if (!m.mapGraph) m.mapGraph = std::make_shared<VGraph>();
    m.mapGraph->add(cell);
    m.setNodeAtGrid(row, column, level, cell);
    if (how.links == Links::FLOOR) connectFloor(m, *m.mapGraph, cell);
    if (how.links == Links::AIR) connectAir(m, *m.mapGraph, cell);
    cell->tile = tile;
    if (tile) {
        cell->invisible = tile->invisible, cell->partial = tile->partial;
        if (how.halfpillar) {
            cell->halfpillar = tile->halfpillar;
            if (cell->halfpillar) cell->partial = true;
        }
    }
    make(*cell);
    return cell;
}

}  // namespace

#define ORVINT_PLACE_ARGS                                                                                     \
    std::int32_t row, std::int32_t column, std::int32_t level, const PlaneInstance &xy, const PlaneInstance &xz, \
        const PlaneInstance &yz, const PlaneInstance &xy2, const PlaneInstance &xz2, const PlaneInstance &yz2,  \
        const std::shared_ptr<Tile>&tile
#define ORVINT_PLANES const PlaneInstance* planes[6] = {&xy, &xz, &yz, &xy2, &xz2, &yz2}

std::shared_ptr<VGraphNode> MapNode::placeAirNode(ORVINT_PLACE_ARGS) {
    ORVINT_PLANES;
    return place(*this, row, column, level, planes, tile, {"MN13", false, false, Links::AIR}, [](G& n) { n.makeAir(); });
}

std::shared_ptr<VGraphNode> MapNode::placeFloorNode(ORVINT_PLACE_ARGS) {
    ORVINT_PLANES;
    return place(*this, row, column, level, planes, tile, {"MN14", false, false, Links::FLOOR},
                 [](G& n) { n.makeFloor(); });
}

std::shared_ptr<VGraphNode> MapNode::placePillarNode(ORVINT_PLACE_ARGS) {
    ORVINT_PLANES;
    return place(*this, row, column, level, planes, tile, {"MN16", true, true, Links::NONE}, [&tile](G& n) {
        if (tile) n.shadow_blocker = tile->shadow_blocker;
        n.makePillar();
    });
}

std::shared_ptr<VGraphNode> MapNode::placeStairsNode(ORVINT_PLACE_ARGS) {
    ORVINT_PLANES;
    return place(*this, row, column, level, planes, tile, {"MN17", false, false, Links::FLOOR}, [&tile](G& n) {
        if (tile) n.makeStairs(tile->interceptX, tile->interceptY, tile->slopeX, tile->slopeY);
        else n.makeStairs(0, 0, 0, 0);
    });
}

std::shared_ptr<VGraphNode> MapNode::placeWindowXZNode(ORVINT_PLACE_ARGS) {
    ORVINT_PLANES;
    return place(*this, row, column, level, planes, tile, {"MN18", false, true, Links::NONE},
                 [](G& n) { n.makeWindowXZ(); });
}

std::shared_ptr<VGraphNode> MapNode::placeWindowYZNode(ORVINT_PLACE_ARGS) {
    ORVINT_PLANES;
    return place(*this, row, column, level, planes, tile, {"MN19", false, true, Links::NONE},
                 [](G& n) { n.makeWindowYZ(); });
}

std::shared_ptr<VGraphNode> MapNode::placeStatueNode(ORVINT_PLACE_ARGS) {
    ORVINT_PLANES;
    return place(*this, row, column, level, planes, tile, {"MN30", false, false, Links::NONE},
                 [](G& n) { n.makeStatue(); });
}

std::shared_ptr<VGraphNode> MapNode::placeDoorXZNode(ORVINT_PLACE_ARGS) {
    ORVINT_PLANES;
    return place(*this, row, column, level, planes, tile, {"MN21", false, true, Links::NONE},
                 [](G& n) { n.makeDoorXZ(); });
}

std::shared_ptr<VGraphNode> MapNode::placeDoorYZNode(ORVINT_PLACE_ARGS) {
    ORVINT_PLANES;
    return place(*this, row, column, level, planes, tile, {"MN22", false, true, Links::NONE},
                 [](G& n) { n.makeDoorYZ(); });
}

std::shared_ptr<VGraphNode> MapNode::placeFractionPillarNode(ORVINT_PLACE_ARGS, std::int32_t fractions) {
    ORVINT_PLANES;
    // Solid unless the tile is water: a water tile placed here still gets planes nothing hits.
    const bool solid = !tile || tile->structureType != Tile::STRUCTURE_TYPE_WATER;
    return place(*this, row, column, level, planes, tile, {"MN31", true, true, Links::NONE},
                 [=](G& n) { n.makeFractionPillar(fractions * 0.25, solid); });
}

std::shared_ptr<VGraphNode> MapNode::placeWaterNode(ORVINT_PLACE_ARGS, std::int32_t fractions) {
    ORVINT_PLANES;
    const bool solid = !tile || tile->structureType != Tile::STRUCTURE_TYPE_WATER;
    return place(*this, row, column, level, planes, tile, {"MN32", true, true, Links::NONE},
                 [=](G& n) { n.makeWater2(fractions * 0.25, solid); });
}

#undef ORVINT_PLACE_ARGS
#undef ORVINT_PLANES

std::shared_ptr<VGraphNode> MapNode::addVGraphNode(const std::shared_ptr<Tile>& tile, std::int32_t row,
                                                   std::int32_t column, std::int32_t level) {
    if (!tile) {
        IsoErrors::report("MN20", "Null tile: " + at(row, column, level));
        return nullptr;
    }
    const std::shared_ptr<TilePlane>* sources[6] = {&tile->xyPlane,  &tile->xzPlane,  &tile->yzPlane,
                                                     &tile->xy2Plane, &tile->xz2Plane, &tile->yz2Plane};
    PlaneInstance p[6];
    for (int i = 0; i < 6; ++i) {
        if (*sources[i]) p[i] = LoadArena::make<TilePlaneInstance>(*sources[i]);
    }
    NodePtr cell;
    switch (tile->structureType) {
        case Tile::STRUCTURE_TYPE_AIR: cell = placeAirNode(row, column, level, p[0], p[1], p[2], p[3], p[4], p[5], tile); break;
        case Tile::STRUCTURE_TYPE_FLOOR: cell = placeFloorNode(row, column, level, p[0], p[1], p[2], p[3], p[4], p[5], tile); break;
        case Tile::STRUCTURE_TYPE_PILLAR: cell = placePillarNode(row, column, level, p[0], p[1], p[2], p[3], p[4], p[5], tile); break;
        case Tile::STRUCTURE_TYPE_STAIRS: cell = placeStairsNode(row, column, level, p[0], p[1], p[2], p[3], p[4], p[5], tile); break;
        case Tile::STRUCTURE_TYPE_WINDOWXZ: cell = placeWindowXZNode(row, column, level, p[0], p[1], p[2], p[3], p[4], p[5], tile); break;
        case Tile::STRUCTURE_TYPE_WINDOWYZ: cell = placeWindowYZNode(row, column, level, p[0], p[1], p[2], p[3], p[4], p[5], tile); break;
        case Tile::STRUCTURE_TYPE_STATUE: cell = placeStatueNode(row, column, level, p[0], p[1], p[2], p[3], p[4], p[5], tile); break;
        case Tile::STRUCTURE_TYPE_DOORXZ: cell = placeDoorXZNode(row, column, level, p[0], p[1], p[2], p[3], p[4], p[5], tile); break;
        case Tile::STRUCTURE_TYPE_DOORYZ: cell = placeDoorYZNode(row, column, level, p[0], p[1], p[2], p[3], p[4], p[5], tile); break;
        case Tile::STRUCTURE_TYPE_PILLAR1Q:
        case Tile::STRUCTURE_TYPE_PILLAR2Q:
        case Tile::STRUCTURE_TYPE_PILLAR3Q:
            cell = placeFractionPillarNode(row, column, level, p[0], p[1], p[2], p[3], p[4], p[5], tile,
                                           tile->structureType - Tile::STRUCTURE_TYPE_PILLAR1Q + 1);
            break;
        case Tile::STRUCTURE_TYPE_WATER: cell = placeWaterNode(row, column, level, p[0], p[1], p[2], p[3], p[4], p[5], tile, 3); break;
        default:
            IsoErrors::report("MN12", "Map \"" + name + "\" does not support structure type \"" +
                                                     std::to_string(tile->structureType) + "\" at " +
                                                     at(row, column, level) + ".");
            return nullptr;
    }
    if (!cell) return nullptr;
    for (const auto& i : p) {
        if (i) i->setOwner(cell);
    }
    cell->map = std::static_pointer_cast<MapNode>(shared_from_this());
    cell->invisible = tile->invisible;
    cell->partial = tile->partial;
    cell->halfpillar = tile->halfpillar;
    if (cell->halfpillar) cell->partial = true;
    if (tile->illuminates) TRACE("OI-WARN: tile.illuminates deprecated...");
    return cell;
}

void MapNode::deleteVGraphNode(std::int32_t row, std::int32_t column, std::int32_t level) {
    auto cell = nodeAtGrid(row, column, level);
    if (!cell) return;
    if (mapGraph) mapGraph->remove(cell);
    setNodeAtGrid(row, column, level, nullptr);
    // Cells link only to their neighbours within one row, column and level, so those are all
    // that can hold a connection to it; a path through a removed cell would walk a hole.
    for (std::int32_t dl = -1; dl <= 1; ++dl) {
        for (std::int32_t dr = -1; dr <= 1; ++dr) {
            for (std::int32_t dc = -1; dc <= 1; ++dc) {
                auto n = near(*this, row, column, level, dr, dc, dl);
                if (!n) continue;
                auto& list = n->connections;
                list.erase(std::remove_if(list.begin(), list.end(),
                                          [&cell](const auto& con) {
                                              if (!con || con->to.lock() != cell) return false;
                                              con->destroy();
                                              return true;
                                          }),
                           list.end());
            }
        }
    }
    for (const auto& con : cell->connections) {
        if (con) con->destroy();
    }
    cell->connections.clear();
    VGraph::linksChanged();
}

void MapNode::setTileset(const std::string& tilesetName) {
    // The asset registry is reached by name: the map asks it, never links against its reader.
    tileset = nullptr;
    if (const auto* rh = platform::core::ClassRegistry::find("ResourceHandler"); rh && rh->hasStatic("getTileset")) {
        platform::core::DynamicArray args{platform::core::Dynamic(tilesetName)};
        tileset = rh->callStatic("getTileset", args).getObjectAs<Tileset>();
    }
    if (!tileset) IsoErrors::report("MN01", "No tileset with name \"" + tilesetName + "\".");
}

// ==== post-load pipeline ====

namespace {

double rammb() { return double(platform::core::Process::memoryFigure() / 1024 / 1024); }


// Whether a sector's first steps (its buckets and cells sorted, its faces flagged, linked, grouped
// and cut into walls) touch nothing but its own cells, faces and sprite planes: a sector of this
// map whose cells all carry its number, each holding only faces and sprite planes it owns, every
// face with its four corners (a wall's outline traces for one without). Those steps then never
// meet another sector's, and the sectors may take them side by side. Reads only.
bool keepsToItself(const MapNode& m, const Sector& s) {
    if (s.owner.lock().get() != &m) return false;
    const auto mine = [](const auto& link, const std::shared_ptr<VGraphNode>& n) {
        return !link.owner_before(n) && !n.owner_before(link);
    };
    for (const auto& n : s.myNodes) {
        if (!n) continue;
        if (n->sectorNum != s.id) return false;
        for (const auto& p : n->wallPlanes) {
            if (p && (!mine(p->owner, n) || p->vertices.size() < 4)) return false;
        }
        for (const auto& sp : n->spritePlanes) {
            if (sp && !mine(sp->node, n)) return false;
        }
    }
    return true;
}

// Runs `step(k)` for k in 0 .. count - 1 over the lighting's pool, the calling thread taking its
// share; each k is run by one thread.
void sideBySide(std::size_t count, const std::function<void(std::size_t)>& step) {
    auto& lighting = WallFaceLighting::state();
    const auto helpers = std::int32_t(std::min<std::size_t>(std::size_t(std::max(lighting.threads, 1)), count)) - 1;
    if (helpers <= 0) {
        for (std::size_t k = 0; k < count; ++k) step(k);
        return;
    }
    std::atomic<std::size_t> next{0};
    WallFaceLighting::pool().runShared(
        [&] {
            for (std::size_t k; (k = next.fetch_add(1)) < count;) step(k);
        },
        helpers);
}

// The map's draw stack, listed once: a stack that registered itself is not added again.
std::shared_ptr<MapDrawStack> newDrawStack(const std::string& mapName) {
    auto stack = MapDrawStack::make(mapName);
    if (MapDrawStack::getMapDrawStack(mapName) != stack) MapDrawStack::addMapDrawStack(stack);
    return stack;
}

}  // namespace

const std::vector<std::string>& MapNode::stepLabels() {
    static const std::vector<std::string> labels{
        "Sort Buckets ............... ", "Sort Nodes ................. ", "wpOptimize ................. ",
        "Make Auto Lights ........... ", "Make Doorways .............. ", "Connect Wall Planes ........ ",
        "Make Walls ................. ", "Make Statues ............... ", "Connect Buckets ............ ",
        "Construct Wall Faces ....... ", "Make Visible Walls ......... ", "Make Subsectors ............ ",
        "Make Canvas ................ ", "Sort By Dependency Graph ... ", "Set Layers ................. ",
        "Make Visible Wall Faces .... ", "Compute Ambient ............ "};
    return labels;
}

void MapNode::makeDrawData() {
    const double start = rammb();
    aspectRatio = tileSize != 0 ? tileDepth / tileSize : 0;
    if (tileSize <= 0 || tileDepth % tileSize != 0) {
        IsoErrors::report("MN16", "aspect ratio not an integer.");
        return;
    }
    // Phase 1: renderers and buckets of every sector before any sector is built. The cells are
    // parted by sector number in one pass, each part in grid order, so a sector takes its own
    // cells without a walk over the whole map.
    std::unordered_map<std::int32_t, std::vector<NodePtr>> cellsOf;
    for (const auto& row : mapNodes) {
        for (const auto& cell : row) {
            if (cell) cellsOf[cell->sectorNum].push_back(cell);
        }
    }
    for (const auto& s : sectors) {
        if (!s) continue;
        s->makeRenderer(viewboxWidth, viewboxHeight, viewboxDepth);
        s->renderer->setDrawCoordinates();
        s->newBucketArray();
        const auto own = cellsOf.find(s->id);
        if (own == cellsOf.end()) continue;
        for (const auto& cell : own->second) {
            s->addNode(cell);
            s->addToBucket(cell, cell->r - s->cameraY, cell->c % width - s->cameraX, cell->c / width - s->cameraZ);
        }
    }
    // Phase 2: the seventeen steps of each sector, each between two memory readings. Faces alike
    // anywhere on the map share their composed images; the wall build's small objects lie
    // together.
    const WallFaceSharing sharing;
    const LoadArena arena;
    // The sectors' own first steps side by side, when each sector keeps to itself: sorting the
    // buckets and cells, flagging the faces, linking them into groups, cutting the groups into
    // walls, making the walls' faces and subsectors and taking the depth order's pair tests (a
    // sector with stored walls links, cuts and makes none of these: it makes its walls from them
    // in the pass). No later step of one sector reads what they make in another, and the steps
    // the pass takes between them (lights, doorways, statues, buckets) neither read nor change
    // what they make: statues add walls that are not visible, whose faces the pass makes. They
    // run as one stage, each sector all of its steps on one thread: every stage waits for its
    // slowest thread. A sector's reports from the cut, its faces and subsectors are kept and made
    // where the pass would have made them. The stage's memory is read once, each sector taking an
    // equal share of it on its last step of the stage.
    std::vector<Sector*> own;
    for (const auto& s : sectors) {
        if (s) own.push_back(s.get());
    }
    // On one thread they keep the pass's order.
    bool apart = own.size() > 1 && WallFaceLighting::state().threads > 1;
    {
        std::vector<std::int32_t> ids;
        for (const auto* s : own) ids.push_back(s->id);
        std::sort(ids.begin(), ids.end());
        apart = apart && std::adjacent_find(ids.begin(), ids.end()) == ids.end();
    }
    double shareOfStage = 0;
    std::vector<DeferredReports> cutReports(own.size());
    std::vector<SectorRenderer::PreparedFaces> faces(own.size());
    std::vector<DeferredReports> subsectorReports(own.size());
    std::vector<char> subsectorsMade(own.size(), 0);
    if (apart) {
        std::vector<char> alone(own.size(), 0);
        sideBySide(own.size(), [&](std::size_t k) { alone[k] = keepsToItself(*this, *own[k]); });
        apart = std::all_of(alone.begin(), alone.end(), [](char a) { return a != 0; });
    }
    if (apart) {
        const double before = rammb();
        sideBySide(own.size(), [&](std::size_t k) {
            Sector& s = *own[k];
            s.sortBuckets();
            s.sortNodes();
            s.wpOptimize();
            if (s.wids) return;
            s.connectAllWallPlanes();
            {
                const DeferredReports::Open kept(cutReports[k]);
                s.makeWalls();
            }
            if (!s.renderer) return;
            // The walls' faces, subsectors and depth tests while the walls are in this thread's
            // cache; the faces' images, shared across the map, are made in the pass, and the
            // depth order is built there from the tests taken here.
            s.renderer->prepareWallFaces(faces[k]);
            s.renderer->makeVisibleWalls();
            {
                const DeferredReports::Open kept(subsectorReports[k]);
                s.makeSubsectors();
            }
            subsectorsMade[k] = 1;
            s.renderer->makeCanvas();
            s.renderer->preparePairs();
        });
        shareOfStage = (rammb() - before) / double(own.size());
    }
    std::int32_t stored = 0;
    std::size_t at = 0;
    for (const auto& s : sectors) {
        if (!s) continue;
        const std::size_t mine = at++;
        const bool wids = s->wids.has_value();
        if (wids) ++stored;
        auto& r = *s->renderer;
        const std::function<void()> steps[17] = {
            [&] { s->sortBuckets(); },
            [&] { s->sortNodes(); },
            [&] { s->wpOptimize(); },
            [&] { s->makeAutoLights(); },
            [&] { s->linkDoorways(); },
            [&] { s->connectAllWallPlanes(); },
            [&] { wids ? s->makeWallsFromWIDs() : s->makeWalls(); },
            [&] { s->makeStatues(); },
            [&] { s->connectBuckets(); },
            [&] { r.finishWallFaces(faces[mine]); },
            [&] { r.makeVisibleWalls(); },
            [&] { s->makeSubsectors(); },
            [&] { r.makeCanvas(); },
            [&] { wids ? r.sortWallsByWIDs() : r.sortWallsByDependencyGraph(); },
            [&] { wids ? r.setLayersByWIDs() : r.setLayers(); },
            [&] { r.makeVisibleWallFaces(); },
            [&] { r.computeAmbient(); },
        };
        // One reading between two steps ends the one and starts the next.
        double before = rammb();
        for (std::size_t k = 0; k < 17; ++k) {
            if (k == 5 && wids) {
                s->ram.push_back(0);
                continue;
            }
            if (apart && (k <= 2 || k == 5 || (k == 6 && !wids))) {
                s->ram.push_back(k == (wids ? 2 : 6) ? shareOfStage : 0);
                if (k == 6) cutReports[mine].replay();
                continue;
            }
            if (k == 11 && subsectorsMade[mine]) {
                s->ram.push_back(0);
                subsectorReports[mine].replay();
                continue;
            }
            steps[k]();
            const double after = rammb();
            s->ram.push_back(after - before);
            before = after;
        }
    }
    std::vector<double> sums(17, 0.0);
    for (const auto& s : sectors) {
        if (!s) continue;
        for (std::size_t k = 0; k < 17 && k < s->ram.size(); ++k) sums[k] += s->ram[k];
    }
    std::string head = "RAM of MAP: " + name;
    if (stored > 0) head += " (WIDS SECTORS " + std::to_string(stored) + "/" + std::to_string(sectors.size()) + ")";
    TRACE(head);
    for (std::size_t k = 0; k < 17; ++k) {
        const double sum = std::trunc(sums[k]);
        if (sum > 1) TRACE(stepLabels()[k] + std::to_string(std::int64_t(sum)));
    }
    TRACE("RAM MB: " + std::to_string(std::int64_t(std::trunc(rammb() - start))));
    makeAIGraphCostMatrix();
    myDrawStack = newDrawStack(name);
    physics = std::make_shared<VPhysics>(std::static_pointer_cast<MapNode>(shared_from_this()));
}

void MapNode::buildWalls() {
    for (const auto& s : sectors) {
        if (s) s->buildWIDs();
    }
}

void MapNode::autoSector() {
    for (const auto& s : sectors) {
        if (!s || (s->width >= 1 && s->height >= 1 && s->depth >= 1)) continue;
        std::int32_t minR = 999999999, minC = 999999999, minL = 999999999;
        std::int32_t maxR = -999999999, maxC = -999999999, maxL = -999999999;
        for (std::int32_t r = 0; r < height; ++r) {
            for (std::int32_t c = 0; c < width; ++c) {
                for (std::int32_t l = 0; l < depth; ++l) {
                    if (sectorAt(r, c, l) != s->id) continue;
                    minR = std::min(minR, r), maxR = std::max(maxR, r);
                    minC = std::min(minC, c), maxC = std::max(maxC, c);
                    minL = std::min(minL, l), maxL = std::max(maxL, l);
                }
            }
        }
        s->setX(minC);
        s->setY(minR);
        s->setZ(minL);
        s->min_row = minR, s->min_column = minC, s->min_level = minL;
        s->max_row = maxR, s->max_column = maxC, s->max_level = maxL;
        s->width = maxC - minC + 1;
        s->height = maxR - minR + 1;
        s->depth = maxL - minL + 1;
        s->setScreenOffset();
    }
}

void MapNode::buildSectorGraph() {
    sectorGraph = std::make_shared<GenGraph>();
    for (const auto& s : sectors) {
        if (!s) continue;
        auto n = std::make_shared<GenNode>(0, s->id);
        n->sector = s;
        sectorGraph->add(n);
        s->sectorGraphNode = n;
    }
    for (const auto& s : sectors) {
        if (!s) continue;
        for (const auto& d : s->doorways) {
            auto t = d ? d->to.lock() : nullptr;
            if (!t || t == s) continue;
            const double w = GAStar::cfSector(t->sectorGraphNode, s->sectorGraphNode);
            sectorGraph->connectNode(s->sectorGraphNode, t->sectorGraphNode, w);
            sectorGraph->connectNode(t->sectorGraphNode, s->sectorGraphNode, w);
        }
    }
}

void MapNode::buildInSectorGraph() {
    TRACE("Building in-sector AI graph...");
    for (const auto& s : sectors) {
        if (!s) continue;
        TRACE("Nodes for sector=" + std::to_string(s->id));
        s->buildInSectorGraphNodes();
    }
    for (const auto& s : sectors) {
        if (!s) continue;
        TRACE("Connections for sector=" + std::to_string(s->id));
        s->buildInSectorGraphConnections();
    }
}

bool MapNode::sectorsConnected(const std::shared_ptr<Sector>& a, const std::shared_ptr<Sector>& b) const {
    return sectorGraph && a && b && sectorGraph->isConnectedNode(a->sectorGraphNode, b->sectorGraphNode);
}

void MapNode::makeAIGraphCostMatrix() {
    if (!sectorGraph) return;
    costMatrix.clear();
    for (const auto& a : sectors) {
        auto& row = costMatrix.emplace_back();
        for (const auto& b : sectors) {
            if (a == b) {
                row.push_back(0);
                continue;
            }
            auto path = a && b ? GAStar::findPath(sectorGraph, a->sectorGraphNode, b->sectorGraphNode, &GAStar::cfSector)
                               : GAStep::Path();
            // An unreachable sector gives an empty path: no steps, no cost, so -1 as for none.
            row.push_back(path && !path->empty() ? GAStep::arrayCost(path) : -1);
        }
    }
}

double MapNode::costMatrixLookup(const std::shared_ptr<Sector>& a, const std::shared_ptr<Sector>& b) const {
    const auto i = std::find(sectors.begin(), sectors.end(), a);
    const auto j = std::find(sectors.begin(), sectors.end(), b);
    if (sectors.empty() || !a || !b || i == sectors.end() || j == sectors.end()) return -1;
    const auto ri = std::size_t(i - sectors.begin()), cj = std::size_t(j - sectors.begin());
    // A matrix never made (no sector graph, or MN16) or shorter than the sectors has no entry.
    if (ri >= costMatrix.size()) return -1;
    return cj < costMatrix[ri].size() ? costMatrix[ri][cj] : 0;
}
