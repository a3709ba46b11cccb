// The game's flow on the built game (build/game), started headless by HeadlessGame.h.
//
// --- room ---
// BM_RoomLoad: scene 30 entered afresh over the Foyer, then the frames of its chunked load (the
// loading scene takes one step in each drawn frame); the time is the longest of those frames, the
// step a frame must hold. BM_RoomLoadBaseline: one
// Stage::render of the same room, the frame's own drawing. Both read against 15.4 ms (a frame at
// 60 Hz less the engine's share).
//
// --- screens ---
// BM_PatternFrame: one frame of the press-to-start pattern, the screen (480 x 432) tiled with "@"
// in font 1304 (small cells, many of them) or 1336 (large ones), through the drawing context and
// its string cache. BM_PatternFrameBaseline: the glyph's cached image filled into the same cells,
// one bitmap fill each: what the frame costs without the key, the look-up and the behaviour.
#include "HeadlessGame.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/graphics/G.h"
#include "isometric/OrvintEngine.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/display/Stage.h"
#include "platform/events/Event.h"
#include "platform/geom/Matrix.h"
#include "scripts/flow/Design_720_720_PreloadingSceneBehavior.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace {

using com::quorbel::behavior::Script;

constexpr double FRAME_BUDGET_MS = 15.4;

[[noreturn]] void stop(const std::string& why) { benchgame::stop("flow", why); }

// The game's libraries read and its maps prepared once, the game begun: what the boot console
// leaves behind before "launch" and New Game.
benchgame::HeadlessGame& game() {
    static benchgame::HeadlessGame g(ORVINT_GAME_DIR, "flow");
    static const bool ready = [] {
        const auto libraries = OrvintEngine::readIndex("orvint.xml");
        if (libraries.empty()) stop("orvint.xml lists no library");
        for (const auto& library : libraries) OrvintEngine::readAssets(library);
        OrvintEngine::startMapProcessing();
        for (int i = 0; i < 100 && !OrvintEngine::processNextMap(); ++i) {
        }
        if (!OrvintEngine::beginGame("BEX")) stop("the game BEX did not begin");
        return true;
    }();
    (void)ready;
    return g;
}

// One drawn frame of the engine: the logic steps of 1/60 s, then the drawing listeners (where the
// loading scene takes its one step).
void frame(benchgame::HeadlessGame& g) {
    static platform::events::Event enterFrame{platform::events::Event::ENTER_FRAME};
    g.app->pumpEvents();
    g.clock.advance(1000.0 / 60.0);
    g.engine->onUpdate(enterFrame);
}

bool loadingDone() { return Script::getValueForScene("Load Meta Scene", "_LoadingComplete").asBoolean(); }

// Scene 30 anew, until its loading scene has started the load (chunks counted, none done).
void enterRoomScene(benchgame::HeadlessGame& g) {
    g.engine->switchScene(30);
    for (int i = 0; i < 100; ++i) {
        frame(g);
        if (g.engine->scene && g.engine->scene->ID == 30 && OrvintEngine::chunksToLoad() > 0 && !loadingDone() &&
            Script::getValueForScene("Load Meta Scene", "_ChunkSize").asNumber() > 0)
            return;
    }
    stop("scene 30 did not start its load");
}

void BM_RoomLoad(benchmark::State& state) {
    auto& g = game();
    double longest = 0;
    int steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        enterRoomScene(g);
        state.ResumeTiming();
        double worst = 0;
        steps = 0;
        while (!loadingDone() && steps < 10000) {
            const auto t0 = std::chrono::steady_clock::now();
            frame(g);
            const auto t1 = std::chrono::steady_clock::now();
            worst = std::max(worst, std::chrono::duration<double>(t1 - t0).count());
            ++steps;
        }
        if (!loadingDone()) stop("the Foyer's load did not end");
        state.SetIterationTime(worst);
        longest = std::max(longest, worst);
    }
    state.counters["frames"] = steps;
    state.counters["longest_ms"] = longest * 1000;
    state.counters["share_of_15.4ms"] = longest * 1000 / FRAME_BUDGET_MS;
}
BENCHMARK(BM_RoomLoad)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20);

void BM_RoomLoadBaseline(benchmark::State& state) {
    auto& g = game();
    enterRoomScene(g);
    for (int i = 0; i < 10000 && !loadingDone(); ++i) frame(g);
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) g.stage->render();
    const double each = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() /
                        double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["share_of_15.4ms"] = each * 1000 / FRAME_BUDGET_MS;
}
BENCHMARK(BM_RoomLoadBaseline)->Unit(benchmark::kMicrosecond);

// --- screens ---

// A press-to-start behaviour on the game's fonts, showing the frame of `fontId`, drawing into a
// surface of its own.
struct PatternFrame {
    std::shared_ptr<com::quorbel::behavior::Behavior> wrapper;
    std::shared_ptr<scripts::Design_720_720_PreloadingSceneBehavior> pattern;
    platform::display::Graphics surface;
    com::quorbel::graphics::G g;

    explicit PatternFrame(int fontId) {
        auto& gm = game();
        com::quorbel::Engine::state().screenWidth = 480;
        com::quorbel::Engine::state().screenHeight = 432;
        if (!Script::getFont(fontId)) stop("the game has no font " + std::to_string(fontId));
        wrapper = std::make_shared<com::quorbel::behavior::Behavior>(
            platform::core::Dynamic(gm.engine), gm.engine.get(), 720, "Press Start",
            "scripts.Design_720_720_PreloadingSceneBehavior", true, false,
            com::quorbel::behavior::Behavior::Attributes{}, "scene", false);
        wrapper->initScript(true);
        pattern = std::dynamic_pointer_cast<scripts::Design_720_720_PreloadingSceneBehavior>(wrapper->script);
        if (!pattern) stop("no press-to-start behaviour");
        pattern->_F = fontId == 1304 ? 1 : 3;
        g.graphics = &surface;
        draw();  // the glyph into the string cache
        if (pattern->_CVar < 1) stop("the pattern drew no columns");
    }
    void draw() {
        surface.clear();
        g.resetFont();
        pattern->draw(g);
    }
    int columns() const { return static_cast<int>(pattern->_CVar) + 1; }
    int rows() const { return static_cast<int>(pattern->_R) + 1; }
};

void BM_PatternFrame(benchmark::State& state) {
    PatternFrame f(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        f.draw();
        benchmark::ClobberMemory();
    }
    state.counters["cells"] = f.columns() * f.rows();
    state.counters["share_of_15.4ms"] = benchmark::Counter(
        FRAME_BUDGET_MS / 1000, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PatternFrame)->Arg(1304)->Arg(1336)->Unit(benchmark::kMicrosecond);

void BM_PatternFrameBaseline(benchmark::State& state) {
    PatternFrame f(static_cast<int>(state.range(0)));
    std::shared_ptr<platform::display::BitmapData> glyph;
    for (const auto& [key, entry] : com::quorbel::graphics::G::state().drawnStringCache)
        if (entry && entry->img) glyph = entry->img;
    if (!glyph) stop("the pattern cached no glyph");
    const int w = glyph->getWidth(), h = glyph->getHeight();
    const int columns = f.columns(), rows = f.rows();
    platform::geom::Matrix m;
    for (auto _ : state) {
        f.surface.clear();
        for (int c = 0; c < columns; ++c) {
            for (int r = 0; r < rows; ++r) {
                m.identity();
                m.translate(c * w, r * h);
                f.surface.beginBitmapFill(glyph, &m, false, false);
                f.surface.drawRect(c * w, r * h, w, h);
                f.surface.endFill();
            }
        }
        benchmark::ClobberMemory();
    }
    state.counters["cells"] = columns * rows;
    state.counters["share_of_15.4ms"] = benchmark::Counter(
        FRAME_BUDGET_MS / 1000, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PatternFrameBaseline)->Arg(1304)->Arg(1336)->Unit(benchmark::kMicrosecond);

}  // namespace
