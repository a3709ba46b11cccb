// A text label laid out and rebuilt from a 2,000-character text of many lines (what a changed
// label costs in the frame it changes), beside one getTextWidth of the same text, the floor any
// layout pays at least once; and the layout into rows alone.
#include "com/quorbel/graphics/fonts/BitmapFont.h"
#include "com/quorbel/graphics/fonts/DefaultFontGenerator.h"
#include "com/quorbel/graphics/fonts/Label.h"

#include <benchmark/benchmark.h>

#include <string>

using com::quorbel::graphics::fonts::BitmapFont;
using com::quorbel::graphics::fonts::DefaultFontGenerator;
using com::quorbel::graphics::fonts::Label;

namespace {

constexpr std::size_t LENGTH = 2000;
constexpr int FIELD = 240;

// Words of 1 to 9 letters, a line break every 160 characters or so, an escape now and then.
std::string text() {
    std::string s;
    for (std::size_t i = 0; s.size() < LENGTH; ++i) {
        s.append(1 + i % 9, static_cast<char>('a' + i % 26));
        s += i % 23 == 22 ? "\n" : i % 17 == 16 ? " ~x0041 " : " ";
    }
    s.resize(LENGTH);
    return s;
}

std::shared_ptr<BitmapFont> font() {
    DefaultFontGenerator::generateAndStoreDefaultFont();
    return BitmapFont::fetch("default");
}

void BM_LabelRebuild(benchmark::State& state) {
    // Two texts in turn, so every iteration is a change.
    const std::string texts[2] = {text(), text() + "!"};
    Label label(font());
    label.setWidth(FIELD);
    label.setMultiLine(true);
    std::size_t i = 0;
    for (auto _ : state) {
        label.setText(texts[i++ % 2]);
        benchmark::DoNotOptimize(label.pictureHeight());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(LENGTH));
}
BENCHMARK(BM_LabelRebuild)->Unit(benchmark::kMicrosecond);

void BM_LayoutRows(benchmark::State& state) {
    const std::string t = text();
    auto f = font();
    for (auto _ : state) {
        auto laid = Label::layout(*f, t, FIELD, true, true, true, 0, 1);
        benchmark::DoNotOptimize(laid.rows.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(LENGTH));
}
BENCHMARK(BM_LayoutRows)->Unit(benchmark::kMicrosecond);

void BM_TextWidthOnce(benchmark::State& state) {
    const std::string t = text();
    auto f = font();
    for (auto _ : state) benchmark::DoNotOptimize(f->getTextWidth(t, 0, 1));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(LENGTH));
}
BENCHMARK(BM_TextWidthOnce)->Unit(benchmark::kMicrosecond);

}  // namespace
