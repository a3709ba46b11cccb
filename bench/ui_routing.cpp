// The interface toolkit's mouse routing over a busy editor screen: 500 shown elements, a menu bar
// of six lists and a dialog three levels deep (30 labels on each level) holding a 20 x 20 palette
// of click-enabled swatches. Each figure is per event:
//   motion           processMouseMotion onto the next swatch: one hover change (the mark leaves
//                    one swatch and takes the next, both drawn again);
//   motion, still    processMouseMotion inside the same swatch: the walk alone, nothing redrawn;
//   the re-render    what one hover change draws: both swatches rendered and shown again;
//   press, release   processMousePress and processMouseRelease on a hovered swatch (its pressed
//                    look drawn and cleared, its click callable run);
// beside "baseline": a plain loop hit-testing the same 500 boxes, in the same order, kept in a flat
// array, at the same points. Counters: µs per event and its share of a 15.4 ms frame.
//
// The engine is started headless on the drawing test game, whose font the menu bar uses.
#include "HeadlessGame.h"

#include "com/quorbel/Input.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Font.h"
#include "isometric/ui/InterfaceElement.h"
#include "isometric/ui/InterfaceManager.h"
#include "../tests/support/TreePaths.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using M = InterfaceManager;

constexpr double FRAME_MS = 15.4;
constexpr int SHOWN = 500;
constexpr int SIDE = 20;  // swatches a row and a column
constexpr int CELL = 16;  // a swatch's pitch; each is 14 pixels wide

struct Box {
    std::int64_t x, y, w, h;
};

struct Screen : benchgame::HeadlessGame {
    std::vector<InterfaceElementPtr> swatches;
    std::vector<Box> boxes;  // the active list's hit boxes, in its order
    std::int32_t picked = 0;

    Screen() : HeadlessGame(std::string(ORVINT_TESTGAMES_DIR) + "/drawing", "ui_routing") {
        auto& engine = com::quorbel::Engine::state();
        engine.screenWidth = 480;
        engine.screenHeight = 432;
        M::state().mouseEnabled = true;
        const auto font = com::quorbel::behavior::Script::getFont(4201);
        if (!font || !font->font) benchgame::stop("ui_routing", "the drawing game's font 4201 is missing");
        menuBar(font);
        const int labels = SHOWN - int(M::state().activeInterfaceElements.size()) - 3 - SIDE * SIDE;
        if (labels < 3) benchgame::stop("ui_routing", "the menu bar alone shows too many elements");
        dialog(labels);
        if (M::state().activeInterfaceElements.size() != std::size_t(SHOWN)) {
            benchgame::stop("ui_routing", std::to_string(M::state().activeInterfaceElements.size()) +
                                              " elements shown, not " + std::to_string(SHOWN));
        }
        for (const auto& e : M::state().activeInterfaceElements) {
            boxes.push_back({e->screenX(), e->screenY(), e->hitWidth(), e->hitHeight()});
        }
    }
    ~Screen() {
        M::clearElements();
        swatches.clear();
        if (engine) engine->cleanup();
        engine.reset();
        if (stage) stage->removeChildren();
        com::quorbel::Engine::state().stage = nullptr;
        app.reset();
        platform::time::Timer::setClock(nullptr);
    }

    void menuBar(const com::quorbel::models::FontPtr& font) {
        auto bar = M::createInterfaceElementWithName(0, 0, "bar", -1, M::TYPEID_NORMAL);
        bar->width = 480;
        bar->height = 12;
        bar->title_font = font;
        M::makeMenu("bar");
        for (const char* list : {"File", "Edit", "View", "Tools", "Window", "Help"}) {
            M::addSubmenuToMenu("bar", list, list);
            M::addItemToMenu2("bar", std::string(list) + ".first", "First");
            M::addItemToMenu2("bar", std::string(list) + ".second", "Second");
        }
        M::renderElement("bar");
        M::showElement("bar", true);
    }

    // Three nested panes, each with a strip of labels along its top; the swatches in the deepest.
    void dialog(int labels) {
        const char* panes[] = {"d1", "d2", "d3"};
        for (int level = 0; level < 3; ++level) {
            auto pane = level == 0 ? M::createInterfaceElementWithName(20, 16, panes[0], -1, M::TYPEID_NORMAL)
                                   : M::createChildInterfaceElementWithName(8, 14, panes[level], panes[level - 1],
                                                                            M::TYPEID_NORMAL);
            pane->width = 440 - 16 * level;
            pane->height = 410 - 20 * level;
            M::renderElement(pane->id);
            const int here = labels / 3 + (level < labels % 3 ? 1 : 0);
            for (int k = 0; k < here; ++k) {
                const std::string id = std::string(panes[level]) + "-label" + std::to_string(k);
                auto label = M::createChildInterfaceElementWithName(4 + 13 * k, 2, id, panes[level], M::TYPEID_NORMAL);
                label->width = 11;
                label->height = 8;
                M::renderElement(id);
            }
        }
        for (int r = 0; r < SIDE; ++r) {
            for (int c = 0; c < SIDE; ++c) {
                const std::string id = "swatch" + std::to_string(r * SIDE + c);
                auto s = M::createChildInterfaceElementWithName(8 + CELL * c, 14 + CELL * r, id, "d3",
                                                                M::TYPEID_NORMAL);
                s->width = s->height = CELL - 2;
                s->background_color = (r * 12) << 16 | (c * 12) << 8 | 0x80;
                s->mouseover_color = 0xFFFFFF;
                M::setClick(id, true);
                const std::int32_t colour = s->background_color;
                const auto pick = [this, colour](platform::core::DynamicArray&) {
                    picked = colour;
                    return platform::core::Dynamic();
                };
                M::setMouseFunction(id, platform::core::Dynamic::function(pick));
                M::renderElement(id);
                swatches.push_back(s);
            }
        }
        M::showElement("d1", true);
    }

    // The middle of swatch k, and a point in it one pixel off the middle.
    double midX(std::size_t k) const { return double(swatches[k]->screenX() + (CELL - 2) / 2); }
    double midY(std::size_t k) const { return double(swatches[k]->screenY() + (CELL - 2) / 2); }
};

Screen& screen() {
    static Screen s;
    return s;
}

void mouseAt(double x, double y) {
    com::quorbel::Input::state().mouseX = x;
    com::quorbel::Input::state().mouseY = y;
}

void report(benchmark::State& state, double seconds) {
    const double us = seconds * 1e6 / double(state.iterations());
    state.counters["us"] = us;
    state.counters["frame_%"] = 100 * us / 1000 / FRAME_MS;
}

// Times `timed` alone each iteration; `between` readies it untimed.
template <class Between, class Timed>
void timeEach(benchmark::State& state, Between between, Timed timed) {
    double total = 0;
    for (auto _ : state) {
        between();
        const auto t0 = std::chrono::steady_clock::now();
        timed();
        const auto t1 = std::chrono::steady_clock::now();
        const double s = std::chrono::duration<double>(t1 - t0).count();
        total += s;
        state.SetIterationTime(s);
    }
    report(state, total);
}

void BM_Motion(benchmark::State& state) {
    auto& s = screen();
    std::size_t k = 0;
    timeEach(
        state,
        [&] {
            k = (k + 1) % s.swatches.size();
            mouseAt(s.midX(k), s.midY(k));
        },
        [] { M::processMouseMotion(); });
}

void BM_MotionStill(benchmark::State& state) {
    auto& s = screen();
    mouseAt(s.midX(0), s.midY(0));
    M::processMouseMotion();
    bool off = false;
    timeEach(
        state,
        [&] {
            off = !off;
            mouseAt(s.midX(0) + (off ? 1 : 0), s.midY(0));
        },
        [] { M::processMouseMotion(); });
}

// The two redraws of a hover change, without the walk that finds them.
void BM_HoverReRender(benchmark::State& state) {
    auto& s = screen();
    std::size_t k = 0;
    timeEach(
        state, [&] { k = (k + 1) % s.swatches.size(); },
        [&] {
            const auto& from = s.swatches[(k + s.swatches.size() - 1) % s.swatches.size()];
            const auto& to = s.swatches[k];
            from->mouse_is_over = false;
            from->render();
            from->show();
            to->mouse_is_over = true;
            to->render();
            to->show();
        });
    for (const auto& w : s.swatches) w->mouse_is_over = false;
}

void BM_Press(benchmark::State& state) {
    auto& s = screen();
    std::size_t k = 0;
    timeEach(
        state,
        [&] {
            M::processMouseRelease();
            k = (k + 1) % s.swatches.size();
            mouseAt(s.midX(k), s.midY(k));
            M::processMouseMotion();
        },
        [] { M::processMousePress(); });
    M::processMouseRelease();
}

void BM_Release(benchmark::State& state) {
    auto& s = screen();
    std::size_t k = 0;
    timeEach(
        state,
        [&] {
            k = (k + 1) % s.swatches.size();
            mouseAt(s.midX(k), s.midY(k));
            M::processMouseMotion();
            M::processMousePress();
        },
        [] { M::processMouseRelease(); });
    if (s.picked != s.swatches[k]->background_color) benchgame::stop("ui_routing", "the last release picked no colour");
}

// The floor: the last of the same boxes holding each point, from a flat array.
void BM_FlatHitTestBaseline(benchmark::State& state) {
    auto& s = screen();
    std::size_t k = 0;
    std::int64_t mx = 0, my = 0;
    std::ptrdiff_t hit = -1;
    timeEach(
        state,
        [&] {
            k = (k + 1) % s.swatches.size();
            mx = std::int64_t(s.midX(k));
            my = std::int64_t(s.midY(k));
        },
        [&] {
            hit = -1;
            for (std::size_t i = 0; i < s.boxes.size(); ++i) {
                const Box& b = s.boxes[i];
                if (b.x <= mx && mx <= b.x + b.w && b.y <= my && my <= b.y + b.h) hit = std::ptrdiff_t(i);
            }
            benchmark::DoNotOptimize(hit);
        });
}

BENCHMARK(BM_Motion)->Name("InterfaceManager.processMouseMotion")->UseManualTime();
BENCHMARK(BM_MotionStill)->Name("InterfaceManager.processMouseMotion/still")->UseManualTime();
BENCHMARK(BM_HoverReRender)->Name("InterfaceElement.render/hover change")->UseManualTime();
BENCHMARK(BM_Press)->Name("InterfaceManager.processMousePress")->UseManualTime();
BENCHMARK(BM_Release)->Name("InterfaceManager.processMouseRelease")->UseManualTime();
BENCHMARK(BM_FlatHitTestBaseline)->Name("baseline")->UseManualTime();

}  // namespace
