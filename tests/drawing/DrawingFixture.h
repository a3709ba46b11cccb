// A drawing context on a shape of a small headless stage, read back pixel by pixel, and a tiny
// bitmap font: "A" is a 3 x 4 white block advancing 4, "B" a 2 x 4 block advancing 3.
#pragma once

#include "com/quorbel/Engine.h"
#include "com/quorbel/graphics/G.h"
#include "com/quorbel/models/Font.h"
#include "com/quorbel/models/GameModel.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdint>
#include <memory>

namespace drawtest {

inline std::shared_ptr<com::quorbel::graphics::fonts::BitmapFont> tinyFont() {
    pugi::xml_document doc;
    doc.load_string(R"(<font><common lineHeight="4"/><chars count="2">
        <char id="65" x="0" y="0" width="3" height="4" xoffset="0" yoffset="0" xadvance="4"/>
        <char id="66" x="4" y="0" width="2" height="4" xoffset="0" yoffset="0" xadvance="3"/>
        </chars></font>)");
    auto page = std::make_shared<platform::display::BitmapData>(8, 4, true, 0xFFFFFFFF);
    auto font = std::make_shared<com::quorbel::graphics::fonts::BitmapFont>();
    font->loadAngelCode(page, doc);
    return font;
}

class DrawingFixture : public ::testing::Test {
protected:
    static constexpr int W = 40, H = 40;

    void SetUp() override {
        com::quorbel::models::GameModel::makeEmpty();
        stage = std::make_shared<platform::display::Stage>(W, H, 0x000000);
        shape = std::make_shared<platform::display::Shape>();
        stage->addChild(shape);
        g = std::make_shared<com::quorbel::graphics::G>();
        g->graphics = shape->getGraphics().get();
    }

    // A game font (not the default one) holding the tiny glyphs at scale 1.
    com::quorbel::models::FontPtr gameFont(int id = 7) {
        auto f = std::make_shared<com::quorbel::models::Font>(id, 1, "tiny", false);
        f->font = tinyFont();
        f->fontScale = 1;
        return f;
    }

    std::shared_ptr<platform::display::BitmapData> shot() {
        stage->render();
        return stage->toBitmapData();
    }
    std::uint32_t pixel(int x, int y) { return shot()->getPixel32(x, y); }
    // Pixels of the shot that are exactly `argb`.
    int count(std::uint32_t argb) {
        auto s = shot();
        int n = 0;
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) n += s->getPixel32(x, y) == argb;
        }
        return n;
    }
    // Pixels that are not the black background.
    int drawn() { return W * H - count(0xFF000000u); }

    std::shared_ptr<platform::display::Stage> stage;
    std::shared_ptr<platform::display::Shape> shape;
    std::shared_ptr<com::quorbel::graphics::G> g;
};

}  // namespace drawtest
