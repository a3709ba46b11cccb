// Small fonts for the font and label tests: glyph widths chosen so that every layout width can
// be worked out by hand.
#pragma once

#include "com/quorbel/graphics/fonts/BitmapFont.h"
#include "platform/display/BitmapData.h"
#include "platform/io/Xml.h"

#include <memory>
#include <string>

namespace fontsfixture {

using com::quorbel::graphics::fonts::BitmapFont;

// Letters a-z and A-Z: a 2 × 4 white cell advancing 3; space advancing 2; height 4. All glyphs
// share the one white cell of a 4 × 4 page (the rest of the page is transparent).
inline std::shared_ptr<BitmapFont> letters() {
    std::string xml = "<font><common lineHeight=\"9\"/><chars>";
    auto add = [&](int id, int width, int advance, int height = 4) {
        xml += "<char id=\"" + std::to_string(id) + "\" x=\"0\" y=\"0\" width=\"" + std::to_string(width) +
               "\" height=\"" + std::to_string(height) + "\" xoffset=\"0\" yoffset=\"0\" xadvance=\"" + std::to_string(advance) + "\"/>";
    };
    for (int c = 'a'; c <= 'z'; ++c) add(c, 2, 3);
    for (int c = 'A'; c <= 'Z'; ++c) add(c, 2, 3);
    add(' ', 1, 2, 3);  // a space hangs one pixel lower: 1 + 3 keeps the height 4
    xml += "</chars><kernings><kerning first=\"97\" second=\"98\" amount=\"-1\"/></kernings></font>";
    auto page = std::make_shared<platform::display::BitmapData>(4, 4, true, 0);
    page->fillRect({0, 0, 2, 4}, 0xFFFFFFFF);
    auto doc = platform::io::Xml::parse(xml);
    auto font = std::make_shared<BitmapFont>();
    font->loadAngelCode(page, *doc);
    return font;
}

}  // namespace fontsfixture
