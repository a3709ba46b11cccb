// Text drawing through the process-wide cache of rendered strings: what a frame renders, how
// entries age and are dropped, what makes a new entry, and what a reload keeps.
#include "DrawingFixture.h"

#include "com/quorbel/models/Actor.h"

#include <limits>

namespace {

using com::quorbel::Engine;
using com::quorbel::graphics::G;

class StringCache : public drawtest::DrawingFixture {
protected:
    void SetUp() override {
        DrawingFixture::SetUp();
        font = gameFont();
        g->setFont(font);
    }
    static std::size_t entries() { return G::state().drawnStringCache.size(); }
    static std::shared_ptr<platform::display::BitmapData> imageOf(const std::string& key) {
        auto it = G::state().drawnStringCache.find(key);
        return it == G::state().drawnStringCache.end() ? nullptr : it->second->img;
    }
    com::quorbel::models::FontPtr font;
};

TEST_F(StringCache, TextIsRenderedIntoTheCacheAndDrawnFromIt) {
    g->drawString("AB", 3, 4);
    ASSERT_EQ(entries(), 1u);
    const auto key = g->drawnStringKey("AB");
    auto img = imageOf(key);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->getWidth(), 7) << "4 + 3 advances";
    EXPECT_EQ(img->getHeight(), 4);
    EXPECT_EQ(G::state().drawnStringCacheKeys, std::vector<std::string>{key});
    // The glyphs keep their own colour; the bitmap sits at the origin + (3, 4).
    EXPECT_EQ(pixel(3, 4), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(7, 7), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(6, 4), 0xFF000000u) << "the gap after A";
    EXPECT_EQ(drawn(), 12 + 8);
}

TEST_F(StringCache, AgingAcrossFrames) {
    // Drawn every frame: rendered once.
    g->drawString("A", 0, 0);
    const auto key = g->drawnStringKey("A");
    const auto first = imageOf(key);
    for (int frame = 0; frame < 12; ++frame) {
        G::visitStringCache();
        g->drawString("A", 0, 0);
        EXPECT_EQ(imageOf(key), first) << frame;
    }

    // Drawn in frame N only: the visit at the end of N + 4 drops it and frees its bitmap.
    shape->getGraphics()->clear();
    g->drawString("B", 0, 0);
    shape->getGraphics()->clear();  // as the engine clears its surfaces every frame
    const auto bKey = g->drawnStringKey("B");
    const std::weak_ptr<platform::display::BitmapData> b = imageOf(bKey);
    for (int visit = 1; visit <= 4; ++visit) {
        G::visitStringCache();
        EXPECT_TRUE(imageOf(bKey)) << visit;
    }
    G::visitStringCache();
    EXPECT_FALSE(imageOf(bKey));
    EXPECT_TRUE(b.expired()) << "freed";
    EXPECT_EQ(G::state().drawnStringCacheKeys.size(), G::state().drawnStringCache.size());

    // Drawn again in frame N + 4 at the latest: kept.
    g->drawString("B", 0, 0);
    const auto again = imageOf(bKey);
    EXPECT_TRUE(again) << "rendered anew after the drop";
    for (int visit = 1; visit <= 4; ++visit) G::visitStringCache();
    g->drawString("B", 0, 0);
    G::visitStringCache();
    EXPECT_EQ(imageOf(bKey), again);
}

TEST_F(StringCache, ASurfaceThatKeepsItsTextKeepsItsPixelsAfterTheDrop) {
    g->drawString("AB", 0, 0);
    for (int visit = 1; visit <= 5; ++visit) G::visitStringCache();
    EXPECT_EQ(entries(), 0u);
    const auto& fills = shape->getGraphics()->getBitmapFills();
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].bitmap->getWidth(), 7);
    EXPECT_EQ(pixel(0, 0), 0xFFFFFFFFu);
}

TEST_F(StringCache, KeysAndWhatMakesNoEntry) {
    g->drawString("A", 0, 0);
    g->alpha = 0.5;
    g->drawString("A", 0, 0);
    EXPECT_EQ(entries(), 2u) << "alpha 1 and 0.5";
    const std::uint32_t a = imageOf(g->drawnStringKey("A"))->getPixel32(0, 0) >> 24;
    EXPECT_TRUE(a == 127u || a == 128u) << a << ": the opacity is in the pixels";

    g->drawString("", 0, 0);
    g->drawString("zz", 0, 0);  // no glyphs, no width
    EXPECT_EQ(entries(), 2u);
    // Opacities a script set outside 0..1 render as the nearest one, NaN as 0.
    g->alpha = 7;
    g->drawString("A", 0, 0);
    EXPECT_EQ(entries(), 2u) << "the same as alpha 1";
    g->alpha = std::numeric_limits<double>::quiet_NaN();
    g->drawString("A", 0, 0);
    EXPECT_EQ(imageOf(g->drawnStringKey("A"))->getPixel32(0, 0), 0u);
    EXPECT_EQ(entries(), 3u);
    g->alpha = 0.5;

    // The engine scale, the letter spacing and the font's scale each make another entry.
    Engine::state().SCALE = 2;
    g->drawString("A", 0, 0);
    font->letterSpacing = 1;
    g->drawString("A", 0, 0);
    font->fontScale = 2;
    g->drawString("A", 0, 0);
    EXPECT_EQ(entries(), 6u);
    EXPECT_EQ(imageOf(g->drawnStringKey("A"))->getHeight(), 8);
}

TEST_F(StringCache, NewGlyphsOfAFontAreRenderedAnew) {
    g->drawString("A", 0, 0);
    const auto before = imageOf(g->drawnStringKey("A"));
    // Unloading swaps the font's glyph set; its ID, spacing and scale stay.
    auto wide = std::make_shared<com::quorbel::graphics::fonts::BitmapFont>();
    pugi::xml_document doc;
    doc.load_string(R"(<font><chars><char id="65" x="0" y="0" width="5" height="2" xadvance="5"/></chars></font>)");
    wide->loadAngelCode(std::make_shared<platform::display::BitmapData>(5, 2, true, 0xFFFF0000), doc);
    font->font = wide;
    g->drawString("A", 0, 0);
    const auto after = imageOf(g->drawnStringKey("A"));
    ASSERT_TRUE(after);
    EXPECT_NE(after, before);
    EXPECT_EQ(after->getWidth(), 5);
    EXPECT_EQ(after->getPixel32(0, 0), 0xFFFF0000u);
}

TEST_F(StringCache, FontsWithoutGlyphsAndTheDefaultFont) {
    // A font that holds no glyph set draws nothing.
    font->font = nullptr;
    g->drawString("A", 0, 0);
    EXPECT_EQ(entries(), 0u);
    EXPECT_TRUE(shape->getGraphics()->isEmpty());

    // No font: the default one, which holds no glyphs until atlas 0 is loaded.
    g->font = nullptr;
    g->drawString("A", 0, 0);
    EXPECT_EQ(g->font, g->defaultFont);
    EXPECT_EQ(entries(), 0u);
    g->defaultFont->font = drawtest::tinyFont();
    g->drawString("A", 0, 0);
    EXPECT_EQ(entries(), 1u);
}

TEST_F(StringCache, ActorModeAndCamera) {
    Engine::state().cameraX = 100;
    Engine::state().cameraY = 50;
    auto a = std::make_shared<com::quorbel::models::Actor>();
    a->colX = 110, a->colY = 55;
    g->translateToActor(a);
    g->drawString("A", 1, 1);
    EXPECT_EQ(pixel(11, 6), 0xFFFFFFFFu);
    EXPECT_EQ(drawn(), 12);
}

TEST_F(StringCache, AReloadKeepsTheCacheAndClearsTheFontCache) {
    g->drawString("A", 0, 0);
    G::state().fontCache = std::make_shared<platform::core::IntMap>();
    G::resetStatics();
    EXPECT_EQ(entries(), 1u);
    EXPECT_EQ(G::state().drawnStringCacheKeys.size(), 1u);
    EXPECT_FALSE(G::state().fontCache);
}

TEST_F(StringCache, AnOversizedTextIsTracedAndNotDrawn) {
    font->fontScale = 5000;
    g->drawString("A", 0, 0);
    EXPECT_EQ(entries(), 0u);
    EXPECT_TRUE(shape->getGraphics()->isEmpty());
}

}  // namespace
