// The sound editor's plot: InterfaceMGraph.render (renderMGraph by name) at the editor's settings
// (256 x 84, x from -0.1 to 3.1 and y from -0.1 to 1.1 in steps of 0.1, a two-piece curve and the
// marker bar at 1.5: about 290 lines and the border, each its own shape drawn into the bitmap),
// beside "baseline": the same background fill and the same segments as one Graphics path of one
// shape, drawn once. Set-up checks the segment count. Counters: shapes per plot, and µs and the
// share of a 15.4 ms frame per plot.
//
// The engine is started headless on the drawing test game, as the editors run inside a game.
#include "HeadlessGame.h"

#include "com/quorbel/behavior/Script.h"
#include "isometric/ui/InterfaceMGraph.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/display/Shape.h"
#include "../tests/support/TreePaths.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr double FRAME_MS = 15.4;
constexpr int WIDTH = 256, HEIGHT = 84;

struct Game : benchgame::HeadlessGame {
    Game() : HeadlessGame(std::string(ORVINT_TESTGAMES_DIR) + "/drawing", "ui_plot") {}
    ~Game() {
        if (engine) engine->cleanup();
        engine.reset();
        if (stage) stage->removeChildren();
        com::quorbel::Engine::state().stage = nullptr;
        app.reset();
        platform::time::Timer::setClock(nullptr);
    }
};

Game& game() {
    static Game g;
    return g;
}

// What the sound editor sets before each track's plot, with a curve and the marker in range.
void editorSettings() {
    auto& p = InterfaceMGraph::state();
    p.img_width = WIDTH, p.img_height = HEIGHT;
    p.x_min = -0.1, p.x_max = 3.1, p.y_min = -0.1, p.y_max = 1.1;
    p.x_spacing = 0.1, p.y_spacing = 0.1;
    p.a = 0.1, p.b = 0.8, p.c = 0;
    p.d = 1.2, p.e = -0.4, p.f = 0;
    p.obar = 1.5;
}

std::vector<InterfaceMGraph::Segment> segments() {
    std::vector<InterfaceMGraph::Segment> out;
    InterfaceMGraph::plan(out, WIDTH, HEIGHT);
    if (out.size() < 280 || out.size() > 300) {
        std::fprintf(stderr, "ui_plot: the editor's plot has %zu shapes, not about 290\n", out.size());
        std::exit(1);
    }
    return out;
}

void report(benchmark::State& state, double seconds, std::size_t shapes) {
    const double us = seconds * 1e6 / double(state.iterations());
    state.counters["us"] = us;
    state.counters["frame_%"] = 100 * us / 1000 / FRAME_MS;
    state.counters["shapes"] = double(shapes);
}

void BM_RenderMGraph(benchmark::State& state) {
    game();
    editorSettings();
    const std::size_t shapes = segments().size();
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        auto bitmap = InterfaceMGraph::render();
        benchmark::DoNotOptimize(bitmap.get());
        const auto t1 = std::chrono::steady_clock::now();
        total += std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    report(state, total, shapes);
}

// One shape for the whole plot: a line style per segment (colours and strokes change along it),
// one draw. The border is its rectangle's outline.
void BM_OnePathBaseline(benchmark::State& state) {
    game();
    editorSettings();
    const auto plan = segments();
    const auto& p = InterfaceMGraph::state();
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        auto bitmap = std::make_shared<platform::display::BitmapData>(WIDTH, HEIGHT, true, 0x00000000u);
        com::quorbel::behavior::Script::fillImage(bitmap, p.back_color);
        platform::display::Shape shape;
        platform::display::Graphics& g = *shape.getGraphics();
        for (const auto& s : plan) {
            g.lineStyle(s.stroke, static_cast<std::uint32_t>(s.colour) & 0xFFFFFFu, 1);
            if (s.rectangle) {
                g.drawRect(s.x1, s.y1, s.x2, s.y2);
            } else {
                g.moveTo(s.x1, s.y1);
                g.lineTo(s.x2, s.y2);
            }
        }
        bitmap->draw(shape, nullptr, nullptr, std::nullopt, nullptr, false);
        benchmark::DoNotOptimize(bitmap.get());
        const auto t1 = std::chrono::steady_clock::now();
        total += std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    report(state, total, plan.size());
}

BENCHMARK(BM_RenderMGraph)->Name("InterfaceMGraph.render")->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OnePathBaseline)->Name("baseline")->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
