// libFuzzer target for bitmap-font descriptions (".fnt", AngelCode XML) as a font resource reads
// them: parsed as Font::loadGraphics parses them, glyphs cut from a 64 x 64 page by
// BitmapFont::loadAngelCode, then a line measured, laid into a tile map and drawn into a bitmap.
// A refusal of the XML (core::Error) is the expected end for bad text; a crash, a hang or a
// sanitizer report is a fault, and so is a glyph cut from outside the page. Kept inputs live in
// tests/data/fuzz/font_fnt/.
#include "com/quorbel/graphics/fonts/BitmapFont.h"
#include "platform/core/Error.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Tilemap.h"
#include "platform/io/Xml.h"

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using com::quorbel::graphics::fonts::BitmapFont;

const std::shared_ptr<platform::display::BitmapData>& page() {
    static const auto p = std::make_shared<platform::display::BitmapData>(64, 64, true, 0xFFFFFFFFu);
    return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<pugi::xml_document> xml;
    try {
        xml = platform::io::Xml::parse(text, "assets/graphics/1x/font-1.fnt");
    } catch (const platform::core::Error&) {
        return 0;  // the font falls back to the default glyphs
    }
    auto font = std::make_shared<BitmapFont>();
    font->loadAngelCode(page(), *xml);
    const std::string line = "Hello, ~x00E9 world! 0123";
    font->getTextWidth(line, 1, 1.5);
    if (font->getTileset()) {
        platform::display::Tilemap map(256, 16, font->getTileset());
        font->render(map, line, 1, 0, 0, 1, 1);
        if (map.getNumTiles() > static_cast<int>(line.size())) std::abort();
    }
    platform::display::BitmapData target(32, 8, true, 0);
    font->renderToImg(target, line, 0xFF00FF, 1, 1, 1, 0, 1);
    return 0;
}
