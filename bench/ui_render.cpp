// Drawing an interface element into its own bitmap: InterfaceElement.render (renderElement by
// name) of a 288 x 81 dialog with a centred title and a 60-word justified body, and of a 32 x 14
// button with a centred caption, each beside "baseline": a fill of a bitmap of the same size plus
// the same glyph draws (the body's lines wrapped by the same rule, every justified line a draw per
// character as the element spreads it, the last line and the titles one draw each). Counters: the
// baseline's draws, and µs and the share of a 15.4 ms frame per element.
//
// The engine is started headless on the drawing test game, whose fonts the elements use.
#include "HeadlessGame.h"

#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Font.h"
#include "isometric/ui/InterfaceElement.h"
#include "isometric/ui/InterfaceManager.h"
#include "platform/core/Utf8.h"
#include "platform/display/BitmapData.h"
#include "../tests/support/TreePaths.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using com::quorbel::behavior::Script;
using M = InterfaceManager;

constexpr double FRAME_MS = 15.4;
constexpr int PLAIN = 4201, LARGE = 4202;
constexpr auto US = benchmark::kMicrosecond;

const char* const BODY =
    "The map editor keeps every change you make in this session until you save the map or close it. "
    "Saving writes the sectors the walls the lights and the actors you placed to the file you opened. "
    "Closing without saving drops them all and cannot be undone. Choose OK to save the map now or "
    "Cancel to go back there";

struct Game : benchgame::HeadlessGame {
    com::quorbel::models::FontPtr plain, large;

    Game() : HeadlessGame(std::string(ORVINT_TESTGAMES_DIR) + "/drawing", "ui_render") {
        // The interface manager's state is made on first use: made here, it outlives this game,
        // whose end still clears its elements.
        M::clearElements();
        plain = Script::getFont(PLAIN);
        large = Script::getFont(LARGE);
        if (!plain || !plain->font || !large || !large->font) {
            benchgame::stop("ui_render", "the drawing game's fonts are missing");
        }
        std::istringstream words(BODY);
        int n = 0;
        for (std::string w; words >> w;) ++n;
        if (n != 60) benchgame::stop("ui_render", "the body has " + std::to_string(n) + " words, not 60");
    }
    ~Game() {
        M::clearElements();
        plain.reset();
        large.reset();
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

InterfaceElementPtr dialog() {
    auto& g = game();
    auto e = M::getInterfaceByName("dialog");
    if (e) return e;
    e = M::createInterfaceElementWithName(96, 120, "dialog", -1, M::TYPEID_NORMAL);
    e->width = 288;
    e->height = 81;
    e->title = "Save the map";
    e->title_font = g.large;
    e->title_justify = InterfaceElement::JUSTIFY_CENTER;
    e->body = BODY;
    e->body_font = g.plain;
    e->body_justify = InterfaceElement::JUSTIFY_FULL;
    return e;
}

InterfaceElementPtr button() {
    auto e = M::getInterfaceByName("button");
    if (e) return e;
    e = M::createInterfaceElementWithName(140, 180, "button", -1, M::TYPEID_NORMAL);
    e->width = 32;
    e->height = 14;
    e->title = "OK";
    e->title_font = game().plain;
    e->title_justify = InterfaceElement::JUSTIFY_CENTER;
    e->margin_top = 2;
    return e;
}

// One text draw of the baseline: a glyph or a run of them at a place.
struct Draw {
    std::string text;
    std::int32_t x, y;
    com::quorbel::models::FontPtr font;
};

int width(const com::quorbel::models::FontPtr& font, const std::string& text) {
    return static_cast<int>(InterfaceElement::textWidth(font, text));
}

// The draws the element's layout makes, laid out once: the title centred, the body wrapped to the
// room left, each justified line a character at a time, the last line whole.
std::vector<Draw> drawsOf(const InterfaceElement& e) {
    std::vector<Draw> draws;
    const int w = e.width, h = e.height;
    if (e.title) draws.push_back({*e.title, (w - width(e.title_font, *e.title)) / 2, e.margin_top, e.title_font});
    if (!e.body) return draws;
    const int available = w - e.margin_left - e.margin_right;
    const int space = width(e.body_font, " ");
    const int titleHeight = e.title ? e.title_font->getHeight() + e.margin_title : 0;
    const int room = h - e.margin_top - e.margin_bottom - titleHeight;
    const int lineHeight = e.body_font->getHeight() + e.line_spacing;
    std::vector<std::string> lines;
    std::string current;
    bool stopped = false;
    std::istringstream words(*e.body);
    for (std::string word; words >> word;) {
        const int a = width(e.body_font, word), b = width(e.body_font, current);
        if (current.empty() ? a + b <= available : a + b + space <= available) {
            current = current.empty() ? word : current + " " + word;
            continue;
        }
        lines.push_back(current);
        if (int(lines.size() + 1) * lineHeight > room) {
            stopped = true;
            break;
        }
        current = word;
    }
    if (!stopped && !current.empty()) lines.push_back(current);
    int y = titleHeight + e.margin_top;
    for (std::size_t i = 0; i < lines.size(); ++i, y += lineHeight) {
        if (i + 1 == lines.size()) {
            draws.push_back({lines[i], e.margin_left, y, e.body_font});
            break;
        }
        const auto chars = platform::core::Utf8::characters(lines[i]);
        const double gap = double(available - width(e.body_font, lines[i])) / double(chars.size());
        double x = e.margin_left, spread = 0;
        for (const auto& ch : chars) {
            draws.push_back({std::string(ch), static_cast<std::int32_t>(x + spread), y, e.body_font});
            x += width(e.body_font, std::string(ch));
            spread += gap;
        }
    }
    return draws;
}

void report(benchmark::State& state, double seconds) {
    const double us = seconds * 1e6 / double(state.iterations());
    state.counters["us"] = us;
    state.counters["frame_%"] = 100 * us / 1000 / FRAME_MS;
}

template <class Timed>
void timeEach(benchmark::State& state, Timed timed) {
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        timed();
        const auto t1 = std::chrono::steady_clock::now();
        const double s = std::chrono::duration<double>(t1 - t0).count();
        total += s;
        state.SetIterationTime(s);
    }
    report(state, total);
}

void BM_Render(benchmark::State& state, InterfaceElementPtr (*make)()) {
    const auto e = make();
    timeEach(state, [&] {
        M::renderElement(e->id);
        benchmark::DoNotOptimize(e->image.get());
    });
}

void BM_FillAndGlyphsBaseline(benchmark::State& state, InterfaceElementPtr (*make)()) {
    const auto e = make();
    const auto draws = drawsOf(*e);
    timeEach(state, [&] {
        auto image = std::make_shared<platform::display::BitmapData>(e->width, e->height, true, 0);
        Script::fillImage(image, 0x263248);
        for (const auto& d : draws) Script::drawTextOnImage(image, d.text, d.x, d.y, d.font);
        benchmark::DoNotOptimize(image.get());
    });
    state.counters["draws"] = double(draws.size());
}

BENCHMARK_CAPTURE(BM_Render, dialog, dialog)->Name("InterfaceElement.render/dialog")->UseManualTime()->Unit(US);
BENCHMARK_CAPTURE(BM_FillAndGlyphsBaseline, dialog, dialog)->Name("baseline/dialog")->UseManualTime()->Unit(US);
BENCHMARK_CAPTURE(BM_Render, button, button)->Name("InterfaceElement.render/button")->UseManualTime()->Unit(US);
BENCHMARK_CAPTURE(BM_FillAndGlyphsBaseline, button, button)->Name("baseline/button")->UseManualTime()->Unit(US);

}  // namespace
