/*
 * Turns text pictures, one per level, into complete isometric maps. make() checks the whole
 * picture, then creates the map, a tile per kind, the sectors and finally the cells, which need
 * both tiles and sectors. From there the two variants part: a map with a Look gets textured tiles,
 * lamps and the sector build in light(), while one without gets flat sub-floors and collision
 * planes along its blocking cells. Physics is attached last in both. Exits are added to a finished
 * map and then linked one direction at a time.
 */
#include "scripts/enginetest/IsoTestMap.h"

#include "com/quorbel/models/Actor.h"
#include "isometric/map/CollisionPlane.h"
#include "isometric/map/FaceData.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/map/SpritePlane.h"
#include "isometric/render/SpritePlaneInstance.h"
#include "isometric/map/TilePlane.h"
#include "isometric/map/TilePlaneInstance.h"
#include "isometric/light/VLight.h"
#include "isometric/render/LayerDrawStack.h"
#include "isometric/map/MapExit.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/Sector.h"
#include "isometric/render/SectorDrawStack.h"
#include "isometric/render/SectorRenderer.h"
#include "isometric/map/Subsector.h"
#include "isometric/map/Tile.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/actor/VPhysics.h"
#include "isometric/light/Wall.h"

#include <algorithm>
#include <array>
#include <climits>
#include <map>
#include <stdexcept>

namespace scripts::enginetest {

namespace {

// What a picture's symbol stands for. Slope and intercept describe a line across the cell along
// one axis: slope 1 with intercept 0 runs from 0 to 1, slope -1 with intercept 1 runs from 1 to 0,
// which is how the two stairs of an axis mirror each other.
struct Kind {
    char symbol;
    const char* name;
    std::int32_t nodeType;
    std::int32_t structureType;
    double slopeX, interceptX, slopeY, interceptY;
    bool noEnter;
};

// The symbol doubles as the tile's id, so litTile, light and kindAt can tell kinds apart later.
// Some kinds share node and structure types and differ elsewhere: a crate is a wall with other
// images, a lamp is air that light() hangs a light in, a no-enter cell is a floor with a flag. A
// new kind also needs the array's count raised, and a place in litTile's switch and in
// blocksWalking if it has faces or blocks.
constexpr std::array<Kind, 13> KINDS{{
    {'.', "floor", VGraphNode::NODE_TYPE_FLOOR, Tile::STRUCTURE_TYPE_FLOOR, 0, 0, 0, 0, false},
    {'_', "air", VGraphNode::NODE_TYPE_AIR, Tile::STRUCTURE_TYPE_AIR, 0, 0, 0, 0, false},
    {'#', "wall", VGraphNode::NODE_TYPE_WALL, Tile::STRUCTURE_TYPE_PILLAR, 0, 0, 0, 0, false},
    {'x', "no-enter", VGraphNode::NODE_TYPE_FLOOR, Tile::STRUCTURE_TYPE_FLOOR, 0, 0, 0, 0, true},
    {'>', "stairs+x", VGraphNode::NODE_TYPE_STAIRS, Tile::STRUCTURE_TYPE_STAIRS, 1, 0, 0, 0, false},
    {'<', "stairs-x", VGraphNode::NODE_TYPE_STAIRS, Tile::STRUCTURE_TYPE_STAIRS, -1, 1, 0, 0, false},
    {'v', "stairs+y", VGraphNode::NODE_TYPE_STAIRS, Tile::STRUCTURE_TYPE_STAIRS, 0, 0, 1, 0, false},
    {'^', "stairs-y", VGraphNode::NODE_TYPE_STAIRS, Tile::STRUCTURE_TYPE_STAIRS, 0, 0, -1, 1, false},
    {'c', "crate", VGraphNode::NODE_TYPE_WALL, Tile::STRUCTURE_TYPE_PILLAR, 0, 0, 0, 0, false},
    {'g', "grille", VGraphNode::NODE_TYPE_STATUE, Tile::STRUCTURE_TYPE_STATUE, 0, 0, 0, 0, false},
    {'w', "window-xz", VGraphNode::NODE_TYPE_WINDOWXZ, Tile::STRUCTURE_TYPE_WINDOWXZ, 0, 0, 0, 0, false},
    {'y', "window-yz", VGraphNode::NODE_TYPE_WINDOWYZ, Tile::STRUCTURE_TYPE_WINDOWYZ, 0, 0, 0, 0, false},
    {'L', "lamp", VGraphNode::NODE_TYPE_AIR, Tile::STRUCTURE_TYPE_AIR, 0, 0, 0, 0, false},
}};

// Kinds whose cells the unlit build walls in with collision planes of its own.
bool blocksWalking(char kind) { return kind == '#' || kind == 'c' || kind == 'w' || kind == 'y'; }

// An array entry left without an initialiser has a null name and is skipped. The null result for
// an unknown symbol is what make() checks while reading; its later calls dereference the result
// directly, relying on that check.
const Kind* kindOf(char c) {
    for (const auto& k : KINDS) {
        if (k.symbol == c && k.name) return &k;
    }
    return nullptr;
}

// Level and row are counted from 0, as in the picture's vectors.
[[noreturn]] void bad(const std::string& map, std::size_t level, std::size_t row, const std::string& what) {
    throw std::invalid_argument("IsoTestMap " + map + ": level " + std::to_string(level) + ", row " +
                                std::to_string(row) + ": " + what);
}

// The row's cells, each two characters.
std::vector<std::string> cellsOf(const std::string& map, std::size_t level, std::size_t r, const std::string& row) {
    std::vector<std::string> cells;
    std::size_t at = 0;
    while (at < row.size()) {
        // find() returns npos for the last cell, and min() turns that into the row's end. For ".1
        // #1" the cells are taken at 0 and 3, then `at` becomes 6 and the loop ends.
        const std::size_t end = std::min(row.find(' ', at), row.size());
        const std::string cell = row.substr(at, end - at);
        // Two spaces in a row, or one at the start, yield an empty cell and are refused here; a
        // single space at the end of the row is not seen as a cell.
        if (cell.size() != 2)
            bad(map, level, r, "cell " + std::to_string(cells.size()) + " is \"" + cell +
                                   "\"; a cell is a kind and a sector, e.g. \".1\"");
        cells.push_back(cell);
        at = end + 1;
    }
    return cells;
}

// Inclusive bounds of the cells added so far. The reversed starting values let the first add() set
// both ends, and they make a box without cells recognisable; testing the rows suffices because
// add() updates rows and columns together. Being inclusive, a size is max - min + 1.
struct Box {
    std::int32_t minRow = INT_MAX, minCol = INT_MAX, maxRow = INT_MIN, maxCol = INT_MIN;
    void add(std::int32_t r, std::int32_t c) {
        minRow = std::min(minRow, r);
        minCol = std::min(minCol, c);
        maxRow = std::max(maxRow, r);
        maxCol = std::max(maxCol, c);
    }
    bool empty() const { return minRow > maxRow; }
};

// One wall plane along a side of a wall cell, from (x0, y0) to (x1, y1), over the cell's level.
void addPlane(const std::shared_ptr<VGraphNode>& cell, double x0, double y0, double x1, double y1, double z0,
              double z1) {
    // The corners go round the rectangle: along the bottom from the first point to the second,
    // then back along the top. Swapping the two points reverses that winding, so callers must
    // choose their order with care.
    auto p = std::make_shared<CollisionPlane>(cell);
    p->addVertex(x0, y0, z0);
    p->addVertex(x1, y1, z0);
    p->addVertex(x1, y1, z1);
    p->addVertex(x0, y0, z1);
    p->makeWall();
    cell->collisionPlanes.push_back(p);
}

using TilePtr = std::shared_ptr<Tile>;
using SectorPtr = std::shared_ptr<Sector>;

// The image files of a tile plane or sprite plane, in the order of its light model's roles.
std::vector<std::string> imageFiles(const std::string& plane, std::int32_t model) {
    // The number and order of files depend on the model: one plain image, five bands from "-L0" to
    // "-L4", or diffuse, ambient and dark for the remaining models. Callers add the images to
    // their plane in this order, so it must not change. The plane "crate-xz" under the last form
    // starts with "iso/crate-xz-diffuse.png".
    const std::string stem = "iso/" + plane;
    if (model == TilePlane::MODEL_0) return {stem + ".png"};
    if (model == TilePlane::MODEL_11) {
        std::vector<std::string> bands;
        for (int k = 0; k < 5; ++k) bands.push_back(stem + "-L" + std::to_string(k) + ".png");
        return bands;
    }
    return {stem + "-diffuse.png", stem + "-ambient.png", stem + "-dark.png"};
}

// Registered under its file name when it is not yet (a missing file then registers a resource
// without a bitmap, reported by the resource itself).
void registerImages(const std::vector<std::string>& files) {
    for (const auto& f : files) {
        if (!ResourceHandler::getImageResource(f)) ResourceHandler::readImageData(f);
    }
}

std::shared_ptr<TilePlane> tilePlane(const std::string& name, std::int32_t model, const std::shared_ptr<FaceData>& face) {
    // The name alone decides whether a plane is reused, and then the model and face passed in are
    // ignored. A texture set must therefore keep one light model across the sectors and maps that
    // use it.
    if (auto tp = ResourceHandler::getTilePlane(name)) return tp;
    auto tp = std::make_shared<TilePlane>(name, face->id, model);
    tp->normal = face;
    tp->normalXOffset = face->normalXOffset;
    tp->normalYOffset = face->normalYOffset;
    const auto files = imageFiles(name, model);
    registerImages(files);
    for (const auto& f : files) tp->addImage(f);
    ResourceHandler::state().tileplanes.push_back(tp);
    return tp;
}

std::shared_ptr<SpritePlane> grillePlane() {
    // Made anew on each call, unlike the tile planes; make() calls it once per lit map and the
    // grille tiles of that map share the result.
    auto sp = std::make_shared<SpritePlane>("grille");
    sp->lightModel = TilePlane::MODEL_VG;
    sp->gridLength = 1;
    sp->gridHeight = 2;
    sp->casts_shadow = true;
    const auto files = imageFiles("grille", TilePlane::MODEL_VG);
    registerImages(files);
    for (const auto& f : files) sp->addImage(f);
    return sp;
}

// A lit map's tile of a kind in a sector: the tile planes of that sector's set on the faces its
// builder shows (one tile per kind and sector, as a tileset would hold them).
TilePtr litTile(const TilePtr& base, const IsoTestMap::SectorLook* sl) {
    // Works on a copy, so the base tile stays free of textures and can serve the next sector,
    // while id, slopes and the grille's sprite plane carry over.
    auto t = std::make_shared<Tile>(*base);
    const auto& fx = IsoTestMap::faceX();
    const auto& fy = IsoTestMap::faceY();
    const auto& fz = IsoTestMap::faceZ();
    auto own = [&](const char* face, const std::shared_ptr<FaceData>& fd) {
        // A cell outside the sectors has no look, so its sector faces stay null; the planes shared
        // by all sectors, such as the crate's, are still set.
        return sl ? tilePlane(sl->set + "-" + face, sl->lightModel, fd) : nullptr;
    };
    switch (static_cast<char>(base->id)) {
        case '.':
        case 'x':
        case '>':
        case '<':
        case 'v':
        case '^': t->xyPlane = own("floor", fz); break;
        case '#':
            // The planes are named by the axes they span and the faces by their normal, hence xz
            // goes with +y and yz with +x.
            t->xzPlane = own("xz", fy);
            t->yzPlane = own("yz", fx);
            t->xyPlane = tilePlane("top", TilePlane::MODEL_0, fz);
            break;
        case 'c':
            t->xzPlane = tilePlane("crate-xz", TilePlane::MODEL_VG, fy);
            t->yzPlane = tilePlane("crate-yz", TilePlane::MODEL_VG, fx);
            t->xyPlane = tilePlane("top", TilePlane::MODEL_0, fz);
            break;
        // A window's sill and the floor a grille stands on are the sector's floor.
        case 'w':
            t->xzPlane = tilePlane("window-xz", TilePlane::MODEL_VG, fy);
            t->xyPlane = own("floor", fz);
            break;
        case 'y':
            t->yzPlane = tilePlane("window-yz", TilePlane::MODEL_VG, fx);
            t->xyPlane = own("floor", fz);
            break;
        case 'g': t->xyPlane = own("floor", fz); break;
        // Air and lamps show no faces and keep their planes as copied.
        default: break;
    }
    return t;
}

// Hangs the lamps, then runs each sector's build in the order a map's loader does.
void light(const std::shared_ptr<MapNode>& map, const IsoTestMap::Look& look, std::map<int, SectorPtr>& sectors) {
    // The cells must already know their sectors, since a lamp is filed under its cell's sector.
    for (std::int32_t l = 0; l < map->depth; ++l) {
        for (std::int32_t r = 0; r < map->height; ++r) {
            for (std::int32_t c = 0; c < map->width; ++c) {
                auto n = map->nodeAtGrid(r, c, l);
                if (!n || !n->tile || static_cast<char>(n->tile->id) != 'L') continue;
                const auto sector = n->sector.lock();
                const auto& p = look.lamp;
                const double ts = map->tileSize, td = map->tileDepth;
                // The lamp hangs in the middle of its cell: row 2, column 3, level 0 with tiles of
                // 16 and a depth of 16 gives (56, 40, 8).
                auto lamp = VLight::create((c + 0.5) * ts, (r + 0.5) * ts, (l + 0.5) * td);
                lamp->setSpot(p.spot, p.dirX, p.dirY, p.dirZ);
                lamp->redMultiplier = p.red, lamp->greenMultiplier = p.green, lamp->blueMultiplier = p.blue;
                lamp->power = p.power, lamp->radius = p.radius, lamp->fRadius = p.fRadius;
                lamp->sectorAmbient = p.sectorAmbient;
                n->light = lamp;
                map->myLights.push_back(lamp);
                // A lamp in a cell without a sector is known to its cell and the map, but to no
                // sector.
                if (sector) {
                    lamp->sector = sector;
                    sector->myLights.push_back(lamp);
                }
            }
        }
    }
    // Sectors are built one after another in ascending id, each finished before the next starts.
    // Within a sector the order matters: walls exist before the renderer lists the visible ones,
    // subsectors before they get layers, and faces and shadows before the walls are drawn.
    for (auto& [id, s] : sectors) {
        s->wpOptimize();
        s->makeAutoLights();
        s->connectAllWallPlanes();
        s->makeWalls();
        // The statues' sprite planes, hung on their floor walls, get sprite walls of their own.
        for (const auto& n : s->myNodes) {
            for (const auto& sp : n->spritePlanes) {
                // Sprite planes whose wall is not set, or has gone, are passed over.
                if (sp && sp->wall.lock()) sp->makeWall(s);
            }
        }
        auto& renderer = *s->renderer;
        renderer.makeVisibleWalls();
        // Draw order until the depth sort comes: the sector's wall order.
        for (std::size_t i = 0; i < renderer.visibleWalls.size(); ++i)
            renderer.visibleWalls[i]->drawStackPosition = std::int32_t(i);
        renderer.computeAmbient();
        s->makeSubsectors();
        for (const auto& sub : s->subsectors) {
            // A subsector's layer is the level of its first node, which relies on its nodes
            // sharing one level. One without nodes goes to layer 0, and its floor, if it has one,
            // follows.
            sub->layerIndex = sub->nodes.empty() ? 0 : sub->nodes.front()->gridl;
            if (sub->floor) sub->floor->layerIndex = sub->layerIndex;
        }
        renderer.constructWallFaces();
        s->castShadows();
        // Drawing comes last, once the wall faces are constructed and the shadows cast.
        for (const auto& w : renderer.visibleWalls) w->drawWall();
    }
}

std::shared_ptr<FaceData> face(std::int32_t id, const char* name, double nx, double ny, double nz, double dx,
                               double dy) {
    // The normal goes through the constructor; the offsets are set afterwards and tilePlane copies
    // them into each plane it makes.
    auto f = std::make_shared<FaceData>(id, name, nx, ny, nz);
    f->normalXOffset = dx;
    f->normalYOffset = dy;
    return f;
}

}  // namespace

// Offsets in two tile sizes and in tile depths. An east face's first corner is its box's top
// right less a level, a south face's its top left less a level, a top's the diamond's top corner.
const std::shared_ptr<FaceData>& IsoTestMap::faceX() {
    // Created on the first call and shared from then on, so planes hold the same object and must
    // not alter it. With tiles of 16 and a depth of 16, the offsets -0.5 and -1 come to -0.5 * 32
    // = -16 and -16 pixels.
    static const auto f = face(1, "+x", 1, 0, 0, -0.5, -1);
    return f;
}
const std::shared_ptr<FaceData>& IsoTestMap::faceY() {
    static const auto f = face(2, "+y", 0, 1, 0, 0, -1);
    return f;
}
const std::shared_ptr<FaceData>& IsoTestMap::faceZ() {
    static const auto f = face(3, "+z", 0, 0, 1, -0.5, 0);
    return f;
}

std::vector<std::string> IsoTestMap::imageFiles(const Look& look) {
    std::vector<std::string> files;
    auto add = [&files](const std::string& plane, std::int32_t model) {
        // The qualified name is needed because this member hides the free function of the same
        // name. Files already listed are skipped, since several sectors may use one set.
        for (auto& f : scripts::enginetest::imageFiles(plane, model)) {
            if (std::find(files.begin(), files.end(), f) == files.end()) files.push_back(std::move(f));
        }
    };
    for (const auto& [id, sl] : look.sectors) {
        for (const char* face : {"-floor", "-xz", "-yz"}) add(sl.set + face, sl.lightModel);
    }
    add("top", TilePlane::MODEL_0);
    for (const char* plane : {"crate-xz", "crate-yz", "window-xz", "window-yz", "grille"}) add(plane, TilePlane::MODEL_VG);
    return files;
}

std::shared_ptr<MapNode> IsoTestMap::buildLit(const std::string& name, const std::vector<Picture>& levels,
                                              const Look& look, std::int32_t tileSize, std::int32_t tileDepth) {
    // The look is read during the call only; its address is not kept by make().
    return make(name, levels, tileSize, tileDepth, &look);
}

std::shared_ptr<MapNode> IsoTestMap::build(const std::string& name, const std::vector<Picture>& levels,
                                           std::int32_t tileSize, std::int32_t tileDepth) {
    // A null look selects the unlit variant.
    return make(name, levels, tileSize, tileDepth, nullptr);
}

std::shared_ptr<MapNode> IsoTestMap::make(const std::string& name, const std::vector<Picture>& levels,
                                          std::int32_t tileSize, std::int32_t tileDepth, const Look* look) {
    // The first level fixes the number of rows and its first row the number of columns, so both
    // must exist before anything is measured.
    if (levels.empty() || levels[0].empty()) throw std::invalid_argument("IsoTestMap " + name + ": no level or no row");
    if (tileSize <= 0 || tileDepth <= 0) throw std::invalid_argument("IsoTestMap " + name + ": cell sizes must be above 0");
    const std::int32_t depth = static_cast<std::int32_t>(levels.size());
    const std::int32_t height = static_cast<std::int32_t>(levels[0].size());
    const std::int32_t width = static_cast<std::int32_t>(cellsOf(name, 0, 0, levels[0][0]).size());

    // Read every cell first: a bad picture throws before anything is made.
    std::vector<std::vector<std::vector<std::string>>> cells(levels.size());
    for (std::size_t l = 0; l < levels.size(); ++l) {
        if (static_cast<std::int32_t>(levels[l].size()) != height)
            bad(name, l, 0, std::to_string(levels[l].size()) + " rows; level 0 has " + std::to_string(height));
        for (std::size_t r = 0; r < levels[l].size(); ++r) {
            auto row = cellsOf(name, l, r, levels[l][r]);
            // Later loops index `cells` by the map's size without further checks, so a row of
            // another length has to stop here.
            if (static_cast<std::int32_t>(row.size()) != width)
                bad(name, l, r, std::to_string(row.size()) + " cells; row 0 has " + std::to_string(width));
            for (std::size_t c = 0; c < row.size(); ++c) {
                if (!kindOf(row[c][0]))
                    bad(name, l, r, "cell " + std::to_string(c) + " has the kind '" + row[c][0] + "'; kinds are . _ # x > < v ^ c g w y L");
                const char s = row[c][1];
                // A sector is a single digit, which is why `cell[1] - '0'` can serve as its id
                // below; '-' marks a cell that belongs to none.
                if (s != '-' && (s < '0' || s > '9'))
                    bad(name, l, r, "cell " + std::to_string(c) + " has the sector '" + s + "'; sectors are 0-9 or -");
            }
            cells[l].push_back(std::move(row));
        }
    }

    auto map = std::make_shared<MapNode>(name);
    map->width = width;
    map->height = height;
    map->depth = depth;
    map->tileSize = tileSize;
    map->tileDepth = tileDepth;
    // The sizes are set before initialize(), and cells are added after it.
    map->initialize();

    // In an unlit map the cells of one kind share a single tile, so changing a tile changes them
    // all.
    std::map<char, std::shared_ptr<Tile>> tiles;
    for (const auto& k : KINDS) {
        if (!k.name) continue;
        auto t = std::make_shared<Tile>(k.symbol);
        t->name = k.name;
        t->noEnterFlag = k.noEnter;
        t->slopeX = k.slopeX;
        t->interceptX = k.interceptX;
        t->slopeY = k.slopeY;
        t->interceptY = k.interceptY;
        t->structureType = k.structureType;
        tiles[k.symbol] = t;
    }
    // Has to happen before litTile copies the tile, or the lit grilles would have no sprite plane.
    if (look) tiles['g']->spritePlane = grillePlane();
    std::map<std::pair<char, int>, std::shared_ptr<Tile>> litTiles;

    // Sectors in the order of their ids; each gets its boxes per level.
    std::map<int, std::shared_ptr<Sector>> sectors;
    std::map<int, std::vector<Box>> floorBoxes;
    std::map<int, Box> boxes;
    std::map<int, std::pair<std::int32_t, std::int32_t>> levelRange;
    for (std::int32_t l = 0; l < depth; ++l) {
        for (std::int32_t r = 0; r < height; ++r) {
            for (std::int32_t c = 0; c < width; ++c) {
                const std::string& cell = cells[std::size_t(l)][std::size_t(r)][std::size_t(c)];
                if (cell[1] == '-') continue;
                const int id = cell[1] - '0';
                // The first cell met creates the sector and its per-level boxes. A sector may span
                // several levels, and its cells need not touch.
                if (!sectors.count(id)) {
                    sectors[id] = std::make_shared<Sector>(id);
                    floorBoxes[id].assign(std::size_t(depth), Box{});
                    levelRange[id] = {l, l};
                }
                boxes[id].add(r, c);
                levelRange[id].first = std::min(levelRange[id].first, l);
                levelRange[id].second = std::max(levelRange[id].second, l);
                // Two extents are kept: `boxes` takes in any cell of the sector, `floorBoxes` just
                // the floor types, level by level, for the sub-floors.
                if (VGraphNode::isFloorType(kindOf(cell[0])->nodeType)) floorBoxes[id][std::size_t(l)].add(r, c);
            }
        }
    }
    // The map is ordered by key, so sectors join the MapNode in ascending id wherever the picture
    // shows them first. A sector in columns 2 to 5 gets the width 5 - 2 + 1 = 4.
    for (auto& [id, s] : sectors) {
        map->addSector(s);
        const Box& b = boxes[id];
        s->min_row = b.minRow;
        s->max_row = b.maxRow;
        s->min_column = b.minCol;
        s->max_column = b.maxCol;
        s->min_level = levelRange[id].first;
        s->max_level = levelRange[id].second;
        s->width = b.maxCol - b.minCol + 1;
        s->height = b.maxRow - b.minRow + 1;
        s->depth = s->max_level - s->min_level + 1;
        s->renderer = std::make_shared<SectorRenderer>(s);
        // One draw layer per level; the stack links itself as the renderer's.
        s->renderer->sectorDepth = depth - 1;
        // The renderer must exist before the stack, which links itself to it. Its sectorDepth is
        // the top layer index of the whole map, not of the sector, because layers are numbered by
        // map level.
        SectorDrawStack::make(nullptr, s);
        if (look) {
            const auto it = look->sectors.find(id);
            // A lit map needs a look for each sector in its picture. The look->sectors.at(id) call
            // further down relies on this check.
            if (it == look->sectors.end())
                throw std::invalid_argument("IsoTestMap " + name + ": sector " + std::to_string(id) + " has no look");
            const SectorLook& sl = it->second;
            s->baseAmbient = sl.baseAmbient;
            s->cameraX = sl.cameraX, s->cameraY = sl.cameraY, s->cameraZ = sl.cameraZ;
            // The camera is given in cells and v0 in pixels: cameraX 3 with tiles of 16 gives 48.
            s->v0_x = double(sl.cameraX) * tileSize;
            s->v0_y = double(sl.cameraY) * tileSize;
            s->v0_z = double(sl.cameraZ) * tileDepth;
            continue;  // the sector build makes the lit map's subsectors
        }
        // One sub-floor per level with floors, over their box, drawn in that level's layer.
        for (std::int32_t l = 0; l < depth; ++l) {
            const Box& f = floorBoxes[id][std::size_t(l)];
            // A level on which the sector has no floor gets no subsector, so an index into
            // `subsectors` is not a level; layerIndex is.
            if (f.empty()) continue;
            auto sub = std::make_shared<Subsector>();
            sub->owner = s;
            sub->layerIndex = l;
            auto floor = std::make_shared<Wall>();
            floor->v0_x = double(f.minCol) * tileSize;
            floor->v0_y = double(f.minRow) * tileSize;
            floor->v0_z = double(l) * tileDepth;
            // The far corner lies past the last cell, hence the + 1: columns 2 to 5 with tiles of
            // 16 span 32 to 96. The rectangle is the bounding box, so it also covers gaps between
            // the floor cells.
            floor->v2_x = double(f.maxCol + 1) * tileSize;
            floor->v2_y = double(f.maxRow + 1) * tileSize;
            floor->v2_z = double(l) * tileDepth;
            floor->nz = 1;
            floor->drawStackPosition = l;
            floor->subsector = sub;
            sub->floor = floor;
            // Both lists grow together, so a floor and its subsector have the same index.
            s->subsectors.push_back(sub);
            s->subFloors.push_back(floor);
        }
    }

    for (std::int32_t l = 0; l < depth; ++l) {
        for (std::int32_t r = 0; r < height; ++r) {
            for (std::int32_t c = 0; c < width; ++c) {
                const std::string& cell = cells[std::size_t(l)][std::size_t(r)][std::size_t(c)];
                const Kind& k = *kindOf(cell[0]);
                const int id = cell[1] == '-' ? -1 : cell[1] - '0';
                TilePtr tile = tiles[k.symbol];
                if (look) {
                    // The sector's textures are the tile's: one tile per kind and sector.
                    auto& lit = litTiles[{k.symbol, id}];
                    // Made on first use and then reused. Cells without a sector share the key -1,
                    // apart from the ids 0 to 9.
                    if (!lit) lit = litTile(tile, id < 0 ? nullptr : &look->sectors.at(id));
                    tile = lit;
                }
                auto n = map->addVGraphNode(tile, r, c, l);
                if (!look) {
                    // The unlit map walls its cells in with planes of its own (below), not faces.
                    n->wallPlanes.clear();
                    n->spritePlanes.clear();
                }
                if (id >= 0) {
                    // Membership is recorded in the node, in the map's own table and in the
                    // sector's node list, and the three must agree. A '-' cell skips this and
                    // belongs to no sector.
                    n->sector = sectors[id];
                    n->sectorNum = id;
                    map->setSectorAt(r, c, l, id);
                    sectors[id]->myNodes.push_back(n);
                }
            }
        }
    }

    // Runs after the last cell is placed, because the sector build works on complete node lists.
    // Lit maps return here and never reach the plane building below.
    if (look) {
        light(map, *look, sectors);
        map->physics = std::make_shared<VPhysics>(map);
        return map;
    }

    // Wall blocks get a plane on each side that faces a cell of another kind on their level.
    auto isWallAt = [&](std::int32_t l, std::int32_t r, std::int32_t c) {
        // Anything beyond the grid counts as wall, so no planes are made along the map's outer
        // border. Two blocking cells side by side get none between them either, even if one is a
        // crate and the other a window.
        return r < 0 || c < 0 || r >= height || c >= width ||
               blocksWalking(cells[std::size_t(l)][std::size_t(r)][std::size_t(c)][0]);
    };
    for (std::int32_t l = 0; l < depth; ++l) {
        const double z0 = double(l) * tileDepth, z1 = double(l + 1) * tileDepth;
        for (std::int32_t r = 0; r < height; ++r) {
            for (std::int32_t c = 0; c < width; ++c) {
                if (!isWallAt(l, r, c)) continue;
                auto n = map->nodeAtGrid(r, c, l);
                const double x0 = double(c) * tileSize, x1 = double(c + 1) * tileSize;
                const double y0 = double(r) * tileSize, y1 = double(r + 1) * tileSize;
                // Taken as (x1, y0), (x0, y0), (x0, y1), (x1, y1), the four sides run round the
                // cell in one direction, which gives the planes a consistent winding. For a lone
                // wall at row 1, column 2 with tiles of 16, this side runs from (48, 16) to (32,
                // 16). Keep the point order when editing.
                if (!isWallAt(l, r - 1, c)) addPlane(n, x1, y0, x0, y0, z0, z1);
                if (!isWallAt(l, r, c + 1)) addPlane(n, x1, y1, x1, y0, z0, z1);
                if (!isWallAt(l, r + 1, c)) addPlane(n, x0, y1, x1, y1, z0, z1);
                if (!isWallAt(l, r, c - 1)) addPlane(n, x0, y0, x0, y1, z0, z1);
            }
        }
    }

    // Created once the cells have their collision planes.
    map->physics = std::make_shared<VPhysics>(map);
    return map;
}

std::shared_ptr<MapExit> IsoTestMap::addExit(const std::shared_ptr<MapNode>& map, const std::string& name,
                                             std::int32_t minRow, std::int32_t minCol, std::int32_t minLvl,
                                             std::int32_t maxRow, std::int32_t maxCol, std::int32_t maxLvl) {
    if (!map) throw std::invalid_argument("IsoTestMap.addExit " + name + ": no map");
    // The box is inclusive, so a single cell has equal corners. With both corners inside the grid
    // and in order, the cells between them are inside too.
    if (map->cellIndex(minRow, minCol, minLvl) < 0 || map->cellIndex(maxRow, maxCol, maxLvl) < 0 || minRow > maxRow ||
        minCol > maxCol || minLvl > maxLvl)
        throw std::invalid_argument("IsoTestMap.addExit " + name + ": the box leaves map " + map->name);
    // The first corner alone decides which sector owns the exit; the rest of the box may reach
    // into others.
    auto cell = map->nodeAtGrid(minRow, minCol, minLvl);
    auto sector = cell ? cell->sector.lock() : nullptr;
    if (!sector) throw std::invalid_argument("IsoTestMap.addExit " + name + ": its first cell lies in no sector");
    auto e = std::make_shared<MapExit>(minRow, minCol, minLvl, maxRow, maxCol, maxLvl);
    e->map = map;
    e->sector = sector;
    e->referenceName = name;
    e->mapName = map->name;
    // Filed with both the map and the sector. Names are not checked for duplicates, and exitNamed
    // returns the one added first.
    map->mapExits.push_back(e);
    sector->mapExits.push_back(e);
    return e;
}

// Links one direction; a way back needs a second call with the arguments swapped. Map and name are
// copied from `to`, so it must already have been filled in, as addExit does.
void IsoTestMap::link(const std::shared_ptr<MapExit>& from, const std::shared_ptr<MapExit>& to) {
    if (!from || !to) throw std::invalid_argument("IsoTestMap.link: a null exit");
    from->targetExit = to;
    from->targetMap = to->map;
    from->targetName = to->referenceName;
}

std::shared_ptr<MapExit> IsoTestMap::exitNamed(const std::shared_ptr<MapNode>& map, const std::string& name) {
    if (!map) return nullptr;
    for (const auto& e : map->mapExits) {
        if (e && e->referenceName == name) return e;
    }
    return nullptr;
}

char IsoTestMap::kindAt(const MapNode& map, std::int32_t row, std::int32_t column, std::int32_t level) {
    auto n = map.nodeAtGrid(row, column, level);
    // The blank is no kind's symbol, so it cannot be confused with a real cell.
    return n && n->tile ? static_cast<char>(n->tile->id) : ' ';
}

void IsoTestMap::release(const std::shared_ptr<MapNode>& map) {
    if (map) map->releasePopulation();
}

}  // namespace scripts::enginetest
