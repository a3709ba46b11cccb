// A bitmap font: character code -> glyph, the glyph images as one tile set over one image, and
// the font height. Filled from an AngelCode XML description and its page (loadAngelCode, what
// every font resource uses) or from a strip of glyph cells (loadPixelizer, the built-in pixel
// font). Draws one line into a tile map (render) or a bitmap (renderToImg) and measures it.
// Labels, the drawing context and the scripts' text on images call it; a process-wide store
// keeps fonts by name ("default": the built-in pixel font). No operation traces or throws.
//
// Texts are UTF-8, walked one code point at a time; "~x" and the four characters after it stand
// for the one character of that hexadecimal code (six positions, also when fewer remain).
#pragma once

#include "com/quorbel/graphics/fonts/FontSymbol.h"
#include "platform/core/Object.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Tilemap.h"
#include "platform/display/Tileset.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

#include <pugixml.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace com::quorbel::graphics::fonts {

class BitmapFont : public platform::core::Object {
public:
    using BitmapDataPtr = std::shared_ptr<platform::display::BitmapData>;

    BitmapFont() = default;

    // Resets, then fills the font from the description's "font"/"chars"/"char" elements, all cut
    // from `image` (one page; kerning and the other elements are ignored). A null image leaves
    // the font empty. Returns this font.
    std::shared_ptr<BitmapFont> loadAngelCode(const BitmapDataPtr& image, const pugi::xml_node& xml);
    // Resets, then registers each cell of the strip (prepareBitmapData) under the character at
    // the same place of `chars`, code 0 for cells past its end. Returns this font.
    std::shared_ptr<BitmapFont> loadPixelizer(const BitmapDataPtr& image, const std::string& chars);
    // A rectangle 0 wide or high is made 1 (in the caller's rectangle), appended to the tile set,
    // and the glyph filed under `code`, replacing one registered before.
    void setGlyph(std::int32_t code, platform::geom::Rectangle& rect, std::int32_t glyphNumber, std::int32_t xoffset = 0,
                  std::int32_t yoffset = 0, std::int32_t xadvance = 0);
    // The glyph cells of a strip into `rects`, in reading order: solid blocks of pixels whose RGB
    // differs from pixel (0, 0), each followed by a background pixel to the right and below; a
    // band of cells shares its top row. Returns a copy with the background (pixel (0, 0)'s exact
    // ARGB) made transparent; `image` is left alone.
    BitmapDataPtr prepareBitmapData(const BitmapDataPtr& image, std::vector<platform::geom::Rectangle>& rects);

    // dispose, then height 0, no glyphs and no characters.
    void reset();
    // Drops the tile set and the glyphs; the character string stays.
    void dispose();

    // Adds one tile per drawn glyph (not for spaces) at the pen, which starts at (x, y) and moves
    // by xadvance × scale + letterSpacing after each glyph, the last one too. Tiles already in
    // the map stay. The last argument is accepted and ignored.
    void render(platform::display::Tilemap& tilemap, std::string_view text, double alpha, std::int32_t x,
                std::int32_t y, std::int32_t letterSpacing, double scale, double unused = 0);
    // The same into `target`, over its pixels; with `colouring` white glyphs take `colour`.
    void renderToImg(platform::display::BitmapData& target, std::string_view text, std::uint32_t colour, double alpha,
                     std::int32_t x, std::int32_t y, std::int32_t letterSpacing, double scale, double extra = 0,
                     bool colouring = true);
    // floor(scale × (sum of advances) + 0.5), plus letterSpacing × (characters − 1) for more than
    // one character (an escape counts six, a character without a glyph one), truncated.
    std::int32_t getTextWidth(std::string_view text, double letterSpacing = 0, double scale = 1.0) const;
    std::int32_t getFontHeight() const { return _maxHeight; }
    std::int32_t numLetters() const { return _num_letters; }
    bool containsCharacter(std::string_view character) const;
    const std::shared_ptr<platform::display::Tileset>& getTileset() const { return _tileset; }
    // alpha × 0x1000000 + colour, neither masked: what overflows carries into the other bits.
    static std::int32_t toARGB(std::int64_t colour, std::int64_t alpha);

    static void store(const std::string& name, const std::shared_ptr<BitmapFont>& font);
    // Null when nothing is stored under the name.
    static std::shared_ptr<BitmapFont> fetch(const std::string& name);

    // The glyph of a code; null when it has none.
    const FontSymbol* glyph(std::int32_t code) const;

    // "0x"/"0X" and hexadecimal digits, else an optional sign and decimal digits; the rest is
    // ignored; no digits give 0. Saturates at the int range.
    static std::int32_t parseInt(std::string_view text);
    // The end of the character that starts at byte `pos`: an escape with its digits, one code
    // point, or one byte that starts no valid UTF-8. The text's size at or past its end.
    static std::size_t characterEnd(std::string_view text, std::size_t pos);

    std::map<std::int32_t, FontSymbolPtr> _glyphs;
    std::int32_t _num_letters = 0;
    std::shared_ptr<platform::display::Tileset> _tileset;
    std::string _glyphString;
    std::int32_t _maxHeight = 0;
    platform::geom::Point _point;
    bool isDefault = false;       // marks the engine's default font resource; read by no one here
    std::int32_t lineSpacing = 0; // the description's lineHeight, kept as information

    struct State {
        std::map<std::string, std::shared_ptr<BitmapFont>> _storedFonts;
    };
    static State& state();
    static void resetStatics();

private:
    // renderToImg's map, kept between calls so drawing text allocates nothing once it has grown.
    std::shared_ptr<platform::display::Tilemap> scratch;
};

using BitmapFontPtr = std::shared_ptr<BitmapFont>;

}  // namespace com::quorbel::graphics::fonts
