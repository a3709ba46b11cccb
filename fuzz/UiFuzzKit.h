// What the interface toolkit's fuzz targets share: a bitmap font made in code, so texts are laid
// out, measured and drawn without game data, and the bound on element sides that keeps an input
// from asking for gigabytes.
#pragma once

#include "com/quorbel/graphics/fonts/BitmapFont.h"
#include "com/quorbel/models/Font.h"
#include "isometric/ui/InterfaceElement.h"
#include "platform/display/BitmapData.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

namespace uifuzz {

// Glyphs for the blank, digits, letters and "é", each a 6 x 8 block advancing 6 pixels.
inline com::quorbel::models::FontPtr blockFont(int id = 1304) {
    std::string xml = "<font><common lineHeight=\"8\"/><chars>";
    int x = 0;
    auto glyph = [&](int code) {
        xml += "<char id=\"" + std::to_string(code) + "\" x=\"" + std::to_string(x) +
               "\" y=\"0\" width=\"6\" height=\"8\" xoffset=\"0\" yoffset=\"0\" xadvance=\"6\"/>";
        x += 6;
    };
    glyph(32);
    for (int c = '0'; c <= '9'; ++c) glyph(c);
    for (int c = 'A'; c <= 'Z'; ++c) glyph(c);
    for (int c = 'a'; c <= 'z'; ++c) glyph(c);
    glyph(0xE9);
    xml += "</chars></font>";
    pugi::xml_document doc;
    doc.load_string(xml.c_str());
    auto bitmapFont = std::make_shared<com::quorbel::graphics::fonts::BitmapFont>();
    bitmapFont->loadAngelCode(std::make_shared<platform::display::BitmapData>(x, 8, true, 0xFFFFFFFF), doc);
    auto font = std::make_shared<com::quorbel::models::Font>(id, 1, "block", false);
    font->font = bitmapFont;
    font->fontScale = 1;
    return font;
}

// Sides beyond a few hundred pixels only cost memory here: the renderer cuts them at 16384, and
// a 16384-pixel square is a gigabyte. Percentages stay percentages, at most the whole screen.
constexpr std::int32_t SIDE_MIN = -100;
constexpr std::int32_t SIDE_MAX = 300;
inline std::int32_t boundSide(std::int32_t side) { return std::clamp(side, SIDE_MIN, SIDE_MAX); }
inline void boundSides(InterfaceElement& e) {
    e.width = boundSide(e.width);
    e.height = boundSide(e.height);
}

}  // namespace uifuzz
