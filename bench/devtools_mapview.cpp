// The map viewer's pass over the navigation test game's Maze64 (64 x 64 cells on 4 levels, its
// cell graph "VGMaze64") on a 480 x 432 screen: the behaviour's draw with the walk connections of
// the walkable nodes (node filter 2, connection filter 1) and in draw-stack mode (every node, each
// node's draw-stack links in their hue, half opaque), beside "baseline": the same G lines and
// discs from a flat array of the positions the pass draws (worked out once by the pass's own
// filters; one colour each). Counters: shapes per pass, and the share of a 15.4 ms frame.
#include "NavMaze64.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/graphics/G.h"
#include "isometric/OrvintEngine.h"
#include "platform/display/Graphics.h"
#include "scripts/viewers/Design_700_700_MapViewerBehavior.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using scripts::Design_700_700_MapViewerBehavior;
using platform::core::Dynamic;

constexpr double FRAME_MS = 15.4;
constexpr double W = 480, H = 432, BAND = Design_700_700_MapViewerBehavior::BAND;

struct Viewer {
    std::shared_ptr<com::quorbel::behavior::Behavior> wrapper;
    std::shared_ptr<Design_700_700_MapViewerBehavior> viewer;
    platform::display::Graphics surface;
    com::quorbel::graphics::G g;

    navbench::Maze64Game* game = new navbench::Maze64Game;  // never torn down, as the viewer

    Viewer() {
        auto& engine = com::quorbel::Engine::state();
        engine.screenWidth = W;
        engine.screenHeight = H;
        if (!OrvintEngine::graphDefined("VGMaze64")) navbench::stop("no graph VGMaze64");
        wrapper = std::make_shared<com::quorbel::behavior::Behavior>(
            Dynamic(game->engine), game->engine.get(), 700, Design_700_700_MapViewerBehavior::NAME,
            "scripts.Design_700_700_MapViewerBehavior", true, false, com::quorbel::behavior::Behavior::Attributes{},
            "scene", false);
        wrapper->initScript(true);
        viewer = std::dynamic_pointer_cast<Design_700_700_MapViewerBehavior>(wrapper->script);
        if (!viewer) navbench::stop("no map viewer");
        viewer->_VGraphData = OrvintEngine::exportGraph("VGMaze64");
        viewer->_width = 64;
        viewer->_height = 64;
        viewer->_depth = 4;
        viewer->_mode = 2;
        viewer->_Ready = true;
        viewer->_DataString = "Maze64";
        g.graphics = &surface;
    }
    void pass() {
        surface.clear();
        viewer->drawGraph(g);
    }
};

Viewer& viewer() {
    static Viewer* v = new Viewer;  // never torn down: the benchmarks end with the process
    return *v;
}

double num(const Dynamic& list, std::size_t i) {
    const auto a = list.getArray();
    return a && i < a->size() ? (*a)[i].asNumber() : 0;
}

// What the pass draws, worked out once: the lines (with their colour and alpha) and the discs.
struct Shapes {
    struct Line {
        double x1, y1, x2, y2;
        std::uint32_t colour;
        double alpha;
    };
    struct Disc {
        double x, y;
        std::uint32_t colour;
    };
    std::vector<Line> lines;
    std::vector<Disc> discs;
};

bool onScreen(double x, double y) { return x >= 0 && x < W && y >= BAND && y < H - BAND; }

Shapes shapesOf(const Design_700_700_MapViewerBehavior& v) {
    Shapes out;
    const bool drawStack = v._cmode == -1;
    const auto nodes = v._VGraphData.getArray();
    const auto passes = [&](const Dynamic& node) {
        const double type = num(node, 3);
        return drawStack || type == v._mode || (v._mode == 2 && type == 4);
    };
    for (const Dynamic& node : *nodes) {
        const double x = num(node, 1) * v._NodeSpacing - v._cx, y = num(node, 0) * v._NodeSpacing - v._cy + BAND;
        if (!drawStack && (!onScreen(x, y) || !passes(node))) continue;
        const auto cons = node.getArray() && node.getArray()->size() > (drawStack ? 6u : 5u)
                              ? (*node.getArray())[drawStack ? 6 : 5].getArray()
                              : nullptr;
        if (!cons) continue;
        for (const Dynamic& con : *cons) {
            if (!drawStack && num(con, 4) != v._cmode) continue;
            out.lines.push_back({x, y, num(con, 1) * v._NodeSpacing - v._cx, num(con, 0) * v._NodeSpacing - v._cy + BAND,
                                 drawStack ? 0xff0000u : 0x727272u, drawStack ? 0.5 : 1});
        }
    }
    for (const Dynamic& node : *nodes) {
        const double x = num(node, 1) * v._NodeSpacing - v._cx, y = num(node, 0) * v._NodeSpacing - v._cy + BAND;
        if (onScreen(x, y) && passes(node)) out.discs.push_back({x, y, 0x3080c0});
    }
    return out;
}

void report(benchmark::State& state, double seconds, std::size_t shapes) {
    state.counters["shapes"] = double(shapes);
    if (state.iterations() > 0) state.counters["frame_%"] = 100 * seconds / double(state.iterations()) / (FRAME_MS / 1000);
}

void setMode(benchmark::State& state) { viewer().viewer->_cmode = state.range(0) ? -1 : 1; }

void BM_MapViewerPass(benchmark::State& state) {
    auto& v = viewer();
    setMode(state);
    const Shapes shapes = shapesOf(*v.viewer);
    if (shapes.discs.empty() || shapes.lines.empty()) {
        state.SkipWithError("the pass would draw no node or no line");
        return;
    }
    const auto from = std::chrono::steady_clock::now();
    for (auto _ : state) {
        v.pass();
        benchmark::ClobberMemory();
    }
    report(state, std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count(),
           shapes.lines.size() + shapes.discs.size());
}
BENCHMARK(BM_MapViewerPass)->ArgName("drawstack")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_FlatArrayBaseline(benchmark::State& state) {
    auto& v = viewer();
    setMode(state);
    const Shapes shapes = shapesOf(*v.viewer);
    auto& g = v.g;
    const auto from = std::chrono::steady_clock::now();
    for (auto _ : state) {
        v.surface.clear();
        g.strokeSize = 1;
        for (const auto& l : shapes.lines) {
            g.strokeColor = l.colour;
            g.alpha = l.alpha;
            g.drawLine(l.x1, l.y1, l.x2, l.y2);
        }
        g.alpha = 1;
        g.strokeSize = 0;
        for (const auto& d : shapes.discs) {
            g.fillColor = d.colour;
            g.fillCircle(d.x, d.y, v.viewer->_NodeRadius);
        }
        benchmark::ClobberMemory();
    }
    report(state, std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count(),
           shapes.lines.size() + shapes.discs.size());
}
BENCHMARK(BM_FlatArrayBaseline)->ArgName("drawstack")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
