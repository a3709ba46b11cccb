// The drawing context's text: drawString of a 40-character line through the drawn-string cache,
// once found there (what a text drawn every frame costs) and once rendered anew (the first frame,
// or a text that changes every frame; the cache is emptied after each draw), beside a bitmap fill
// of a bitmap of the same size (what a hit does on the surface, without the key and the look-up).
#include "com/quorbel/graphics/G.h"
#include "com/quorbel/models/Font.h"
#include "com/quorbel/models/GameModel.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <memory>
#include <string>

namespace {

using com::quorbel::graphics::G;

constexpr const char* LINE = "the quick brown fox jumps over a lazy do";  // 40 characters

// Glyphs for a..z and space, 5 x 7 cells of one 189 x 7 page.
std::shared_ptr<com::quorbel::graphics::fonts::BitmapFont> font() {
    std::string xml = "<font><common lineHeight=\"8\"/><chars>";
    const std::string letters = " abcdefghijklmnopqrstuvwxyz";
    for (std::size_t i = 0; i < letters.size(); ++i) {
        xml += "<char id=\"" + std::to_string(static_cast<int>(letters[i])) + "\" x=\"" + std::to_string(i * 7) +
               "\" y=\"0\" width=\"5\" height=\"7\" xoffset=\"0\" yoffset=\"0\" xadvance=\"6\"/>";
    }
    xml += "</chars></font>";
    pugi::xml_document doc;
    doc.load_string(xml.c_str());
    auto page = std::make_shared<platform::display::BitmapData>(static_cast<int>(letters.size()) * 7, 7, true, 0xFFFFFFFF);
    auto f = std::make_shared<com::quorbel::graphics::fonts::BitmapFont>();
    f->loadAngelCode(page, doc);
    return f;
}

struct Context {
    Context() {
        com::quorbel::models::GameModel::makeEmpty();
        g = std::make_shared<G>();
        g->graphics = &surface;
        auto f = std::make_shared<com::quorbel::models::Font>(3, 1, "bench", false);
        f->font = font();
        f->fontScale = 1;
        g->setFont(f);
        G::resetAllStatics();
    }
    ~Context() { G::resetAllStatics(); }
    platform::display::Graphics surface;
    std::shared_ptr<G> g;
};

void BM_DrawStringCacheHit(benchmark::State& state) {
    Context c;
    c.g->drawString(LINE, 10, 10);
    for (auto _ : state) {
        c.surface.clear();
        c.g->drawString(LINE, 10, 10);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawStringCacheHit);

void BM_DrawStringCacheMiss(benchmark::State& state) {
    Context c;
    for (auto _ : state) {
        c.surface.clear();
        c.g->drawString(LINE, 10, 10);
        G::resetAllStatics();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawStringCacheMiss);

void BM_BitmapFillOfTheSameSize(benchmark::State& state) {
    Context c;
    c.g->drawString(LINE, 10, 10);
    const auto& cache = G::state().drawnStringCache;
    const int w = cache.empty() ? 240 : cache.begin()->second->img->getWidth();
    const int h = cache.empty() ? 7 : cache.begin()->second->img->getHeight();
    auto bmp = std::make_shared<platform::display::BitmapData>(w, h, true, 0xFFFFFFFF);
    platform::geom::Matrix m;
    m.translate(10, 10);
    for (auto _ : state) {
        c.surface.clear();
        c.surface.beginBitmapFill(bmp, &m, false, false);
        c.surface.drawRect(10, 10, w, h);
        c.surface.endFill();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BitmapFillOfTheSameSize);

}  // namespace
