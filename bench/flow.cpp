// The game's flow on the built game (build/game), started headless by HeadlessGame.h on the boot
// console, whose start-up reads the libraries and prepares the maps for every benchmark here.
//
// --- console ---
// BM_ConsoleFrame: the engine's draw pass over a console frame (banner and 20 message rows),
// beside blitting the same cached text images at the same rows; the time's share of a 15.4 ms
// frame. BM_Boot: the console's start-up queue, every step from Initialize to LoadComplete, beside
// reading the bytes of the files it reads; the longest step beside 15.4 ms (one step per frame).
// They run first: the benchmarks after them leave scene 6.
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
#include "com/quorbel/behavior/BehaviorManager.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/graphics/G.h"
#include "com/quorbel/models/Scene.h"
#include "isometric/OrvintEngine.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/display/Stage.h"
#include "platform/events/Event.h"
#include "platform/geom/Matrix.h"
#include "platform/io/Files.h"
#include "scripts/boot/Design_202_202_LoadGameBehavior.h"
#include "scripts/flow/Design_720_720_PreloadingSceneBehavior.h"
#include "../tests/support/TreePaths.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using scripts::Design_202_202_LoadGameBehavior;

constexpr double FRAME_BUDGET_MS = 15.4;

[[noreturn]] void stop(const std::string& why) { benchgame::stop("flow", why); }

// --- console ---

struct ConsoleGame : benchgame::HeadlessGame {
    platform::events::Event enterFrame{platform::events::Event::ENTER_FRAME};

    ConsoleGame() : HeadlessGame(ORVINT_GAME_DIR, "flow") {
        if (!engine->scene || engine->scene->ID != 6) stop("the game does not start on scene 6");
        for (int i = 0; i < 200 && !booted(); ++i) frame();
        if (!booted()) stop("the console shows no prompt after 200 frames");
    }
    void frame() {
        app->pumpEvents();
        clock.advance(1000.0 / 60.0);
        engine->onUpdate(enterFrame);
    }
    std::shared_ptr<Design_202_202_LoadGameBehavior> console() const {
        const auto it = engine->behaviors->cache.find(Design_202_202_LoadGameBehavior::NAME);
        if (it == engine->behaviors->cache.end() || !it->second) stop("no console");
        return std::dynamic_pointer_cast<Design_202_202_LoadGameBehavior>(it->second->script);
    }
    bool booted() const {
        const auto list = console()->_MessagesList.getArray();
        return console()->_Ready && list && !list->empty() && list->back().toString() == ">> ";
    }
};

ConsoleGame& consoleGame() {
    static auto* g = new ConsoleGame();  // the engine's statics point into it to the end
    return *g;
}

// Twenty rows of text of a command's length, so every row is drawn.
void fillRows(Design_202_202_LoadGameBehavior& c) {
    for (int i = 0; i < 20; ++i) c._customBlock_lgb_append("  line " + std::to_string(i) + " of the console's list");
}

void BM_ConsoleFrame(benchmark::State& state) {
    auto& g = consoleGame();
    fillRows(*g.console());
    for (int i = 0; i < 10; ++i) g.engine->draw();  // warm: every text rendered and cached
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) g.engine->draw();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    state.counters["share_of_15.4ms"] = ms / static_cast<double>(state.iterations()) / FRAME_BUDGET_MS;
}
BENCHMARK(BM_ConsoleFrame)->Unit(benchmark::kMicrosecond);

void BM_ConsoleFrameBaseline(benchmark::State& state) {
    auto& g = consoleGame();
    fillRows(*g.console());
    for (int i = 0; i < 10; ++i) g.engine->draw();
    std::vector<std::shared_ptr<platform::display::BitmapData>> images;
    for (const auto& [key, image] : com::quorbel::graphics::G::state().drawnStringCache)
        if (image && image->img) images.push_back(image->img);
    if (images.empty()) stop("no cached text image to blit");
    auto& pen = *g.engine->g;
    for (auto _ : state) {
        pen.graphics->clear();
        double y = 3;
        for (const auto& img : images) {
            pen.drawImage(img, 8, y);
            y += 8;
        }
    }
    state.counters["images"] = static_cast<double>(images.size());
}
BENCHMARK(BM_ConsoleFrameBaseline)->Unit(benchmark::kMicrosecond);

// The start-up anew: the registries emptied and the console's queue back at Initialize.
void rewind(Design_202_202_LoadGameBehavior& c) {
    OrvintEngine::restart();
    OrvintEngine::resetErrors();
    Script::setGameAttribute("Game Initialized", Dynamic(false));
    c._MessagesList = Dynamic::array();
    c._EventsList = Dynamic::array({Dynamic("Initialize")});
    c._Ready = false;
}

void BM_Boot(benchmark::State& state) {
    auto& g = consoleGame();
    const auto c = g.console();
    double longest = 0;
    int steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        rewind(*c);
        state.ResumeTiming();
        steps = 0;
        while (!c->_Ready) {
            const auto t0 = std::chrono::steady_clock::now();
            c->startupStep();
            const auto t1 = std::chrono::steady_clock::now();
            longest = std::max(longest, std::chrono::duration<double, std::milli>(t1 - t0).count());
            ++steps;
        }
    }
    state.counters["steps"] = steps;
    state.counters["longest_step_ms"] = longest;
    state.counters["longest_share_of_15.4ms"] = longest / FRAME_BUDGET_MS;
}
BENCHMARK(BM_Boot)->Unit(benchmark::kMillisecond);

std::vector<std::string> bootFiles() {
    std::vector<std::string> files = {"assets/data/interface.xml", "assets/data/orvint.xml"};
    for (const auto& l : OrvintEngine::readIndex("orvint.xml")) files.push_back("assets/data/" + l);
    return files;
}

void BM_BootBaseline(benchmark::State& state) {
    consoleGame();
    const auto files = bootFiles();
    const auto root = platform::io::Files::gameDirectory();
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (const auto& f : files) {
            std::ifstream in(root / f, std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            bytes += text.size();
            benchmark::DoNotOptimize(text.data());
        }
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_BootBaseline)->Unit(benchmark::kMillisecond);

// --- room ---

// The console's start-up done and the game begun: what the boot console leaves behind at
// "launch" and New Game.
benchgame::HeadlessGame& game() {
    auto& g = consoleGame();
    static const bool ready = [] {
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
