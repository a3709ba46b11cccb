// `OrvintEngine`: its diagnostics: the memory figures, numbers with thousands separators, trace
// dumps of the current map, of the current sector's draw stack and of a sector's depth-order
// graph, and the small tests of pixels, walls, polygons, quad cover, graphs, composite sounds and
// a brain's task queue. Each skips what is missing (no map, sector, renderer, image or world).
#include "isometric/OrvintEngine.h"

#include "com/quorbel/models/Actor.h"
#include "isometric/actor/VActor.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/character/AIHandler.h"
#include "isometric/character/Mobile.h"
#include "isometric/character/Player.h"
#include "isometric/geom/ClipManager.h"
#include "isometric/light/Wall.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/Sector.h"
#include "isometric/nav/GenGraph.h"
#include "isometric/nav/GenNode.h"
#include "isometric/render/MapDrawStack.h"
#include "isometric/render/SectorDrawStack.h"
#include "isometric/render/SectorRenderer.h"
#include "isometric/render/SortableCanvas.h"
#include "isometric/resource/VSound.h"
#include "isometric/sound/VJukebox.h"
#include "isometric/ui/VStringUtils.h"
#include "isometric/world/VObject.h"
#include "isometric/world/World.h"
#include "platform/core/Dynamic.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Process.h"
#include "platform/core/Trace.h"
#include "platform/display/BitmapData.h"

#include <cmath>

namespace {

// Returns void so that a void method can report and leave in one statement, as traceSectorGraph
// and drawtest do with "return diagnosticsTrace(...)".
void diagnosticsTrace(const std::string& line) { TRACE_CLASS("OrvintEngine", line); }

// "{1,0,1}" and the like: the text form the graph dumps share.
std::string diagnosticsRow(const std::vector<std::int32_t>& row, char open, char close) {
    std::string out(1, open);
    for (std::size_t i = 0; i < row.size(); ++i) {
        // The comma goes before every element except the first, so no trailing comma has to be
        // removed and an empty row comes out as just the two brackets.
        if (i) out += ',';
        out += std::to_string(row[i]);
    }
    return out + close;
}

// "(M) " + owner + " " + gx,gy,gz; an actor whose owner is gone shows as "null".
void traceActorLine(const char* tag, const VActor& va) {
    // The owner is held weakly, so it is locked once and the result kept for the whole line; the
    // owner cannot vanish between the test and toString.
    const auto owner = va.owner.lock();
    diagnosticsTrace(std::string(tag) + (owner ? owner->toString() : std::string("null")) + " " +
                     platform::core::numberToString(va.gx) + "," + platform::core::numberToString(va.gy) + "," +
                     platform::core::numberToString(va.gz));
}

// The map by name, then its sector by number; null when either is missing.
std::shared_ptr<Sector> diagnosticsSector(const std::string& mapName, std::int32_t sectorNumber) {
    const auto map = ResourceHandler::getMapData(mapName);
    // The map pointer is local, but the sector is returned as a shared pointer of its own, so the
    // caller keeps the sector alive while using it.
    return map ? map->getSector(sectorNumber) : nullptr;
}

}  // namespace

// ---- memory figures ----

double OrvintEngine::wholeMegabytes(std::uint32_t bytes) { return double(bytes / 1024 / 1024); }

// Takes a fresh reading and stores it; ramusage then returns that stored figure without measuring
// again. Until this has been called, ramusage shows whatever the state already held.
void OrvintEngine::updateramusage() { state().memused = wholeMegabytes(platform::core::Process::memoryFigure()); }

double OrvintEngine::ramusage() { return state().memused; }

// Measures at each call and leaves the stored figure alone. Both divisions are on integers, so
// part megabytes are dropped: 3,000,000 bytes give 2929 and then 2.
double OrvintEngine::rammb() { return wholeMegabytes(platform::core::Process::memoryFigure()); }

std::string OrvintEngine::ncomma(std::int32_t n) { return VStringUtils::numberComma(n); }

// ---- trace dumps ----

void OrvintEngine::printStuff() {
    // This is MapNode's current map, not the one in DrawStack's state that the light-data calls
    // read. Without a map the two lists are skipped, but the player's line below is still traced.
    const auto& map = MapNode::state().currentMap;
    if (map) {
        for (const auto& m : map->mobiles) {
            if (m && m->vactor) traceActorLine("(M) ", *m->vactor);
        }
        for (const auto& o : map->objects) {
            if (o && o->vactor) traceActorLine("(O) ", *o->vactor);
        }
    }
    const auto& player = Player::state().vactor;
    if (!player) return;
    traceActorLine("(P) ", *player);
    // Each link is tested before the next is followed, as a player may be in no sector and a
    // sector may have no renderer or draw stack. This step calls into the draw stack, so the dump
    // does more than print.
    if (player->sector && player->sector->renderer && player->sector->renderer->myDrawStack) {
        player->sector->renderer->myDrawStack->sortActorsFlag();
    }
}

void OrvintEngine::traceSDW() {
    const auto& stack = MapDrawStack::state().currentSectorStack;
    if (!stack) return;
    for (const auto& line : stack->stackToStringArray()) diagnosticsTrace(line);
}

void OrvintEngine::traceSectorGraph(const std::string& mapName, std::int32_t sectorNumber) {
    const auto map = ResourceHandler::getMapData(mapName);
    // The checks go from the map inwards and stop at the first thing missing, so the one line
    // traced tells how far the lookup got.
    if (!map) return diagnosticsTrace("No MapNode");
    const auto sector = map->getSector(sectorNumber);
    if (!sector) return diagnosticsTrace("No Sector");
    if (!sector->renderer) return diagnosticsTrace("No SectorRenderer");
    const auto& graph = sector->renderer->wallsGraph;
    if (!graph) return diagnosticsTrace("No SectorRenderer.wallsGraph");
    diagnosticsTrace("Graph Nodes");
    // Numbers start at 1 and advance for an invalid node as well, so a number always gives the
    // node's place in graph->nodes.
    std::int32_t k = 1;
    for (const auto& node : graph->nodes) {
        diagnosticsTrace("Node " + std::to_string(k++) +
                         ": ID=" + (node && node->sc ? node->sc->string_id() : std::string("INVALID!")));
    }
    diagnosticsTrace("Adjacency Matrix");
    std::string matrix = "{";
    const auto rows = graph->adjacencyMatrix();
    // Rows are joined inside one outer pair of braces, so two rows of 0,1 and 1,0 are traced as
    // the single line {{0,1},{1,0}}.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i) matrix += ',';
        matrix += diagnosticsRow(rows[i], '{', '}');
    }
    diagnosticsTrace(matrix + "}");
}

// ---- drawing tests ----

void OrvintEngine::settempimage(const BitmapPtr& image) { state().DLit = image; }

void OrvintEngine::drawtest() {
    constexpr int COLUMNS = 384, ROWS = 320;
    const auto& image = state().DLit;
    // The transpose writes rows up to 383 as well, so both sides must reach 384.
    if (!image || image->getWidth() < COLUMNS || image->getHeight() < COLUMNS) {
        return diagnosticsTrace("drawtest: DLit is " +
                                (image ? std::to_string(image->getWidth()) + " x " + std::to_string(image->getHeight())
                                       : std::string("not set")) +
                                ", needs 384 x 384 or more; nothing drawn");
    }
    const int width = image->getWidth();
    std::uint32_t* pixels = image->getPixelBuffer();
    for (int i = 0; i < COLUMNS; ++i) {
        for (int j = 0; j < ROWS; ++j) {
            // A pixel lies at row times width plus column, using the image's real width. That
            // keeps the addressing right for images wider than 384, whose extra columns are passed
            // over.
            const std::uint32_t from = pixels[std::size_t(j) * std::size_t(width) + std::size_t(i)];
            std::uint32_t& to = pixels[std::size_t(i) * std::size_t(width) + std::size_t(j)];
            // Keeps the target's own top byte and takes only the lower three from the source: a
            // target of 0x80112233 with a source of 0xFF445566 becomes 0x80445566.
            to = (to & 0xFF000000u) | (from & 0x00FFFFFFu);
        }
    }
    // The loops changed only the memory behind getPixelBuffer, so the write back comes once, after
    // the last pixel, rather than inside them.
    image->writeBack();
}

// The call counter is zeroed before the lookup, so it is reset even when the map, sector or
// renderer is missing and nothing gets drawn. The sector's composed images are dropped before the
// first wall is drawn, so the walls are drawn after the old results have gone.
void OrvintEngine::drawtest2(const std::string& mapName, std::int32_t sectorNumber) {
    state().r17calls = 0;
    const auto sector = diagnosticsSector(mapName, sectorNumber);
    if (!sector || !sector->renderer) return;
    sector->dropComposedImages();
    // A copy: drawing a wall must not be able to change the list being walked.
    const auto walls = sector->walls;
    for (const auto& wall : walls) {
        if (wall && wall->wallFaces) wall->drawWall();
    }
}

// A true result means drawWall was called, not that it painted something; false is returned only
// for a null wall.
bool OrvintEngine::draw_wall(const std::shared_ptr<Wall>& wall) {
    if (!wall) {
        diagnosticsTrace("draw_wall: the wall is null or of another class; nothing drawn");
        return false;
    }
    wall->drawWall();
    return true;
}

// ---- polygon, cover and graph tests ----

void OrvintEngine::polygonFunctionsTest() { SectorRenderer::polygonFunctionsTest(); }

std::int32_t OrvintEngine::quadCoverTest(const std::vector<double>& numbers) {
    constexpr std::size_t QUAD = 8;
    // Needs the sub quadrilateral plus at least one other, at eight numbers each, and no leftover
    // numbers. So 16 or 24 are accepted, while 8 or 20 give -1 before a single vertex is made.
    if (numbers.size() < 2 * QUAD || numbers.size() % QUAD != 0) return -1;
    auto quad = [&](std::size_t at) {
        ClipPolygon p;
        // Steps by two because the numbers are x, y pairs, giving four vertices for each
        // quadrilateral. The length check above is what keeps i + 1 inside the list.
        for (std::size_t i = at; i < at + QUAD; i += 2) {
            p.push_back(ClipManager::getRecycledClipVertex(numbers[i], numbers[i + 1]));
        }
        return p;
    };
    ClipPolygon sub = quad(0);
    std::vector<ClipPolygon> quads;
    // Starts past the first eight numbers, which are the sub quadrilateral. With 24 numbers, at
    // takes the values 8 and 16 and two quadrilaterals are collected, in the order given.
    for (std::size_t at = QUAD; at < numbers.size(); at += QUAD) quads.push_back(quad(at));
    diagnosticsTrace("Vertices of the sub poly " + std::to_string(sub.size()));
    diagnosticsTrace("Number of the poly poly " + std::to_string(quads.size()));
    return platform::core::truncTo<std::int32_t>(ClipManager::quadCoverIndex(sub, quads));
}

void OrvintEngine::graphTest() {
    // Shared: a node keeps a weak reference to its graph.
    const auto graph = std::make_shared<GenGraph>();
    constexpr std::int32_t NODES = 6;
    // All six nodes are on row 0 and differ only by column, so the column is what the pairs below
    // use to name a node.
    for (std::int32_t column = 0; column < NODES; ++column) graph->add(std::make_shared<GenNode>(0, column));
    constexpr std::int32_t PAIRS[][2] = {{0, 1}, {1, 3}, {3, 5}, {5, 0}, {2, 5}, {2, 4}, {4, 5}};
    // Each pair is connected in both directions by two separate calls, so the seven pairs make
    // fourteen calls. Leaving out the second call would request links one way only.
    for (const auto& pair : PAIRS) {
        graph->connect(0, pair[0], 0, pair[1], 1);
        graph->connect(0, pair[1], 0, pair[0], 1);
    }
    const auto list = graph->adjacencyList();
    for (std::size_t k = 0; k < list.size(); ++k) diagnosticsTrace(std::to_string(k) + ". " + diagnosticsRow(list[k], '[', ']'));
}

// ---- sound and brain tests ----

bool OrvintEngine::soundTest(const std::string& soundName, const std::string& volumesText) {
    const auto sound = ResourceHandler::getSound(soundName);
    if (!sound) return false;
    std::vector<double> volumes;
    if (!volumesText.empty()) {
        // The loop has no end test of its own, because the piece after the last comma must also be
        // stored before it stops. So "100,50" gives 1 and 0.5, and "100," still counts as two
        // pieces.
        for (std::size_t from = 0;;) {
            const auto comma = volumesText.find(',', from);
            // When no comma is left, comma is npos and the length comes out huge; substr cuts it
            // at the end of the text, so the last piece needs no special case.
            const double v = platform::core::parseNumberPrefix(volumesText.substr(from, comma - from)) / 100;
            // A piece that is no number is silent rather than NaN on a channel.
            volumes.push_back(std::isnan(v) ? 0 : v);
            if (comma == std::string::npos) break;
            from = comma + 1;
        }
    }
    // There must be exactly one volume for each track. Empty text leaves the list empty and is
    // refused here, so there is no default volume to fall back on.
    if (volumes.empty() || volumes.size() != sound->tracks.size()) return false;
    return VJukebox::multiPlaySFX(sound->tracks, volumes, 3, 1);
}

void OrvintEngine::testAITarget() {
    const auto world = World::currentWorld();
    if (!world) return;
    const auto& map = MapNode::state().currentMap;
    // A copy: a brain's new task may register mobiles.
    const auto mobiles = world->mob_registry;
    for (const auto& m : mobiles) {
        // Only mobiles with a brain that are on the current map get the task. The map is a
        // reference into MapNode's state, so if a task changes the current map, the mobiles after
        // it are compared with the new one; with no map at all, each is skipped.
        if (!m || !m->brain || !map || m->map.lock() != map) continue;
        diagnosticsTrace("1-11");
        m->brain->goToOneEleven();
    }
}

void OrvintEngine::gcmemtest() {}

void OrvintEngine::onFinish(const platform::core::Dynamic&) {}
