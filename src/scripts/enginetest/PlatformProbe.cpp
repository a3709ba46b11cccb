/*
 * Builds a platform graph from the scene's tiles for several jump reaches and traces how the
 * result changes with the reach. All of that happens inside init(): each pass rebuilds the graph
 * under the same name, counts its links and searches one fixed path. What remains afterwards is
 * the graph of the last reach, which the naming loop and the drawing listener use. An update
 * listener ends a headless run after a set number of steps.
 */
#include "scripts/enginetest/PlatformProbe.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/EngineRoot.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/graphics/G.h"
#include "isometric/nav/AITools.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"

#include <string>

namespace scripts::enginetest {

using com::quorbel::Engine;
using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;

namespace {

const std::string PLATFORM_PROBE_PREFIX = "PlatformProbe: ";
constexpr double REACHES[] = {1.9, 2, 2.5};

std::string tile(std::int64_t r, std::int64_t c) { return "(" + std::to_string(r) + "," + std::to_string(c) + ")"; }

}  // namespace

PlatformProbe::PlatformProbe(std::int32_t unused, Engine* engine) : SceneScript(unused, engine) {}

void PlatformProbe::init() {
    if (!Script::engine()) {
        TRACE(PLATFORM_PROBE_PREFIX + "there is no engine; nothing to drive");
        return;
    }
    headless = Script::engine()->root->isHeadless();
    for (const double reach : REACHES) {
        // The same name is used on each pass, so the export and the path search below must follow
        // this call before the next reach takes over.
        AITools::autoGraph2(GRAPH, reach);
        const Dynamic graph = AITools::exportGraph(GRAPH);
        int floors = 0, walks = 0, jumps = 0;
        std::string jumpText;
        for (const auto& node : *graph.getArray()) {
            // As read here, a node record holds its row and column at 0 and 1 and its links at 3.
            // A link holds the row and column it leads to at 0 and 1, and its kind at 3.
            const auto& rec = *node.getArray();
            ++floors;
            for (const auto& con : *rec[3].getArray()) {
                const auto& link = *con.getArray();
                if (link[3].toString() == "walk") {
                    ++walks;
                } else {
                    // Every kind other than "walk" counts as a jump. Links are counted per node,
                    // so a jump possible both ways appears twice, once from each end.
                    ++jumps;
                    jumpText += (jumpText.empty() ? "" : ", ") + tile(rec[0].asInt(), rec[1].asInt()) + "->" +
                                tile(link[0].asInt(), link[1].asInt()) + " " + link[2].toString();
                }
            }
        }
        const std::string r = Dynamic(reach).toString();
        TRACE(PLATFORM_PROBE_PREFIX + "reach " + r + ": " + std::to_string(floors) + " floor tiles, " +
              std::to_string(walks) + " walks, " + std::to_string(jumps) + " jumps" +
              (jumpText.empty() ? "" : ": " + jumpText));
        // From the left platform's left end to the middle platform's right end.
        const Dynamic path = AITools::findPath(GRAPH, 11, 2, 11, 12, false);
        // The path includes its starting tile, so it has one step fewer than entries: 11 entries
        // are 10 steps. The check for an empty list also keeps the subtraction from wrapping below
        // zero.
        TRACE(PLATFORM_PROBE_PREFIX + "reach " + r + ": (11,2) to (11,12) " +
              (path.getArray() && !path.getArray()->empty()
                   ? "in " + std::to_string(path.getArray()->size() - 1) + " steps, cost " +
                         Dynamic(AITools::pathCost(path)).toString()
                   : std::string("out of reach")));
    }
    // The names of the last graph's platform ends, row by row.
    for (int r = 0; r < 15; ++r) {
        for (int c = 0; c < 30; ++c) {
            // Tiles that are not in the graph are skipped before their name is asked for.
            if (!AITools::getGraph(GRAPH)->containsCoordinates(r, c)) continue;
            const std::string name = AITools::getNodeName(GRAPH, r, c);
            if (name != "floor") TRACE(PLATFORM_PROBE_PREFIX + "tile " + tile(r, c) + " \"" + name + "\"");
        }
    }
    const std::weak_ptr<PlatformProbe> weak = std::static_pointer_cast<PlatformProbe>(shared_from_this());
    addWhenUpdatedListener(nullptr, Dynamic::function([weak](DynamicArray&) {
                               auto me = weak.lock();
                               // The order of the tests matters: steps is raised only in a
                               // headless run, so a window stays open. Equality lets the exit fire
                               // once, on the step that reaches END_AFTER.
                               if (me && me->headless && ++me->steps == END_AFTER) {
                                   TRACE(PLATFORM_PROBE_PREFIX + "done");
                                   Script::exitGame();
                               }
                               return Dynamic();
                           }));
    // Nothing is captured, because the graph is found by its name; what is drawn is the one left
    // by the last reach, 2.5.
    addWhenDrawingListener(nullptr, Dynamic::function([](DynamicArray&) {
                               auto* engine = Engine::get();
                               if (!engine || !engine->g) return Dynamic();
                               engine->g->strokeSize = 1;
                               engine->g->strokeColor = 0x6080ff;
                               engine->g->fillColor = 0xffe040;
                               AITools::autoDrawGraph(GRAPH, true);
                               return Dynamic();
                           }));
}

}  // namespace scripts::enginetest

using scripts::enginetest::PlatformProbe;

ORVINT_REGISTER_CLASS(PlatformProbe, "scripts.enginetest.PlatformProbe", com::quorbel::behavior::SceneScript) {
    c.factory([](platform::core::DynamicArray&) { return std::make_shared<PlatformProbe>(0, nullptr); });
}
