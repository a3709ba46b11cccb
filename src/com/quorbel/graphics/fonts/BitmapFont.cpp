/*
 * Builds bitmap fonts from an image and draws text with them. A loader first resets the font,
 * takes the cell rectangles from an XML description or from the image's own pixels, and passes
 * each to setGlyph, which adds the rectangle to the tile set and files the offsets and advance
 * under the character code. Drawing and measuring decode a text through the same walk, so both see
 * the same codes. renderToImg lays the glyphs out as tiles in a reused tilemap, then draws that
 * into the bitmap. Finished fonts can be shared by name through a process-wide store.
 */
#include "com/quorbel/graphics/fonts/BitmapFont.h"

#include "com/quorbel/utils/Utils.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/StaticState.h"
#include "platform/core/Utf8.h"
#include "platform/display/Tile.h"
#include "platform/geom/ColorTransform.h"
#include "platform/io/Xml.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace com::quorbel::graphics::fonts {

using platform::display::BitmapData;
using platform::geom::Rectangle;

namespace {

constexpr std::int32_t SPACE = 32;

// The code point at pos, advancing past it; a byte that starts no valid UTF-8 stands for itself.
char32_t nextCodePoint(std::string_view text, std::size_t& pos) {
    // Callers must ensure pos < text.size(). The fallback always moves one byte on, so loops end
    // even on malformed text, and the unsigned cast keeps high bytes positive: 0xE9 gives 233, not
    // -23.
    if (auto cp = platform::core::Utf8::decodeAt(text, pos)) return *cp;
    return static_cast<unsigned char>(text[pos++]);
}

// Walks the characters of a text, escapes resolved: fn(code) for each.
template <class F>
void walk(std::string_view text, F&& fn) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (text[pos] == '~' && pos + 1 < text.size() && text[pos + 1] == 'x') {
            pos += 2;
            // Up to four characters read as "0x" + them; six positions are consumed either way.
            char digits[7] = {'0', 'x', 0, 0, 0, 0, 0};
            // Digits start behind the "0x" prefix: "~x0041" becomes "0x0041", code 65. At the end
            // of a text fewer digits will do, so a final "~x41" also gives 65.
            std::size_t n = 2;
            for (int i = 0; i < 4 && pos < text.size(); ++i) {
                const char32_t c = nextCodePoint(text, pos);
                // A character outside ASCII becomes '?', which takes one place in the buffer and
                // ends the number in parseInt.
                digits[n++] = c < 0x80 ? static_cast<char>(c) : '?';
            }
            fn(BitmapFont::parseInt(std::string_view(digits, n)));
            continue;
        }
        fn(static_cast<std::int32_t>(nextCodePoint(text, pos)));
    }
}

std::size_t characterCount(std::string_view text) {
    std::size_t n = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        nextCodePoint(text, pos);
        ++n;
    }
    return n;
}

// A missing attribute has an empty value in pugixml, which parseInt turns into 0.
std::int32_t attr(const pugi::xml_node& node, const char* name) { return BitmapFont::parseInt(node.attribute(name).value()); }

}  // namespace

// The function-local static is built on first use, so fonts can be stored during static
// initialisation whatever its order.
BitmapFont::State& BitmapFont::state() {
    static State s;
    return s;
}

void BitmapFont::resetStatics() { state() = State{}; }

// Reads the leading number and ignores what follows: "12px" gives 12, "-0x1F" gives -31, and "" or
// "abc" gives 0. Leading blanks are not skipped, so " 5" gives 0.
std::int32_t BitmapFont::parseInt(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int base = 10;
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // 64 bits leave headroom: the last growing step takes a value of at most 2^40 to at most 2^40
    // × 16 + 15.
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        int d;
        if (c >= '0' && c <= '9') {
            d = c - '0';
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            d = c - 'a' + 10;
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            d = c - 'A' + 10;
        } else {
            break;
        }
        // Past the int range the value only saturates; stop growing so it cannot overflow.
        if (value <= (std::int64_t{1} << 40)) value = value * base + d;
    }
    return utils::Utils::saturate(negative ? -value : value);
}

// Gives the byte position just past the character at pos, counting an escape as one character: in
// "~x0041b", 0 gives 6. It has to consume exactly what walk does, or a text split here could be
// cut inside an escape.
std::size_t BitmapFont::characterEnd(std::string_view text, std::size_t pos) {
    if (pos >= text.size()) return text.size();
    if (text[pos] == '~' && pos + 1 < text.size() && text[pos + 1] == 'x') {
        pos += 2;
        for (int i = 0; i < 4 && pos < text.size(); ++i) nextCodePoint(text, pos);
        return pos;
    }
    nextCodePoint(text, pos);
    return pos;
}

// Leaves _glyphString and _maxHeight in place; reset clears those as well. Afterwards renderToImg
// returns at once and glyph finds nothing until glyphs are set again.
void BitmapFont::dispose() {
    _tileset = nullptr;
    _glyphs.clear();
    _num_letters = 0;
}

void BitmapFont::reset() {
    dispose();
    _maxHeight = 0;
    _glyphs = {};
    _glyphString.clear();
}

// glyphNumber becomes the tile ID, so it must be the rectangle's place in the tile set; the
// loaders pass a count from 0 in step with the addRect calls. A repeated code replaces the earlier
// glyph, but the old rectangle stays, so later numbers still fit.
void BitmapFont::setGlyph(std::int32_t code, Rectangle& rect, std::int32_t glyphNumber, std::int32_t xoffset,
                          std::int32_t yoffset, std::int32_t xadvance) {
    // Zero sides are raised to 1 in the caller's own rectangle.
    if (rect.width == 0) rect.width = 1;
    if (rect.height == 0) rect.height = 1;
    // Without a loaded image the tile set is made with none, so glyph metrics can still be set and
    // measured.
    if (!_tileset) _tileset = std::make_shared<platform::display::Tileset>(nullptr);
    _tileset->addRect(rect);
    auto symbol = std::make_shared<FontSymbol>();
    symbol->tileID = glyphNumber;
    symbol->xoffset = xoffset;
    symbol->yoffset = yoffset;
    symbol->xadvance = xadvance;
    _glyphs[code] = std::move(symbol);
    ++_num_letters;
    // The lowest pixel row the glyph reaches: yoffset 3 and height 10 give 13. _maxHeight only
    // grows here, and the cap at 4e9 keeps the cast to 64 bits in range before saturating.
    const double bottom = static_cast<double>(yoffset) + std::floor(rect.height);
    if (bottom > _maxHeight) _maxHeight = utils::Utils::saturate(static_cast<std::int64_t>(std::min(bottom, 4e9)));
}

std::shared_ptr<BitmapFont> BitmapFont::loadAngelCode(const BitmapDataPtr& image, const pugi::xml_node& xml) {
    // The font must already be owned by a shared_ptr for shared_from_this to work. Since reset
    // comes before the image check, a call with a null image leaves an empty font rather than the
    // previous one.
    auto self = std::static_pointer_cast<BitmapFont>(shared_from_this());
    reset();
    if (!image) return self;
    _glyphString.clear();
    _tileset = std::make_shared<platform::display::Tileset>(image);
    pugi::xml_node chars;
    for (const auto& font : xml.children("font")) {
        for (const auto& child : font.children()) {
            if (child.type() != pugi::node_element) continue;
            const std::string_view name = child.name();
            if (name == "common") {
                lineSpacing = attr(child, "lineHeight");
            } else if (name == "chars") {
                chars = child;
            }
        }
    }
    // Without a "chars" element the font keeps its tile set and any line height read, but has no
    // glyphs.
    if (!chars) return self;
    // Counts each "char" element, including one whose code names no character, because each adds a
    // rectangle to the tile set.
    std::int32_t counter = 0;
    for (const auto& c : chars.children("char")) {
        Rectangle rect(attr(c, "x"), attr(c, "y"), attr(c, "width"), attr(c, "height"));
        std::int32_t xoffset = attr(c, "xoffset");
        const std::int32_t yoffset = attr(c, "yoffset");
        const std::int32_t code = attr(c, "id");
        std::int32_t xadvance = attr(c, "xadvance");
        // A code that names no character (negative, a surrogate, past U+10FFFF) adds nothing.
        const bool character = code >= 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
        // Only the character list leaves such a code out; its glyph is still filed below, under
        // the raw number.
        if (character) platform::core::Utf8::append(_glyphString, static_cast<char32_t>(code));
        // An advance narrower than the cell would let the next glyph overlap it. With width 8,
        // xadvance 6 and xoffset 1, the glyph gets advance 8 and offset 0.
        if (xadvance < rect.width) {
            xadvance = static_cast<std::int32_t>(rect.width);
            xoffset = 0;
        }
        // render draws no tile for a space, so its vertical offset matters only to _maxHeight; the
        // fixed 1 keeps the description's value out of that.
        setGlyph(code, rect, counter, xoffset, (code == SPACE || !character) ? 1 : yoffset, xadvance);
        ++counter;
    }
    return self;
}

// Finds glyph cells by treating the top-left pixel's colour as the background. Cells are appended
// to rects in reading order, left to right and then down. The source is left unchanged; the
// returned copy has its background pixels cleared.
BitmapFont::BitmapDataPtr BitmapFont::prepareBitmapData(const BitmapDataPtr& image, std::vector<Rectangle>& rects) {
    if (!image) return nullptr;
    const int w = image->getWidth();
    const int h = image->getHeight();
    auto copy = image->clone();
    // An empty image has no first pixel, so this must precede the read of px[0].
    if (w <= 0 || h <= 0) return copy;
    const std::uint32_t* px = image->getPixelBuffer();
    const std::uint32_t background = px[0];
    auto isBackground = [&](int x, int y) {
        // Opacity is masked out when looking for cells, whereas the clearing pass below compares
        // the full pixel, opacity included.
        return (px[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] & 0xFFFFFF) ==
               (background & 0xFFFFFF);
    };
    int y = 0;
    while (y < h) {
        int tallest = 0;
        int x = 0;
        while (x < w) {
            if (isBackground(x, y)) {
                ++x;
                continue;
            }
            // A cell is measured along its top row and left column only, so both must be free of
            // background. With filled pixels at x = 1 to 7, right stops at 8, the width is 7 and
            // the scan resumes at 9.
            int right = x;
            while (right < w && !isBackground(right, y)) ++right;
            int bottom = y;
            while (bottom < h && !isBackground(x, bottom)) ++bottom;
            const int cw = right - x;
            const int ch = bottom - y;
            rects.emplace_back(x, y, cw, ch);
            if (ch > _maxHeight) _maxHeight = ch;
            tallest = std::max(tallest, ch);
            // The separator column after the cell is skipped.
            x = right + 1;
        }
        // Moves past the whole band and its separator row: cells at y = 1 with a tallest height of
        // 10 continue at 12. Cells of one band must therefore share a top row. A row of pure
        // background advances by one.
        y += tallest > 0 ? tallest + 1 : 1;
    }
    std::uint32_t* out = copy->getPixelBuffer();
    const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    for (std::size_t i = 0; i < n; ++i) {
        if (out[i] == background) out[i] = 0;
    }
    copy->writeBack();
    return copy;
}

std::shared_ptr<BitmapFont> BitmapFont::loadPixelizer(const BitmapDataPtr& image, const std::string& chars) {
    auto self = std::static_pointer_cast<BitmapFont>(shared_from_this());
    reset();
    _glyphString = chars;
    if (!image) return self;
    std::vector<Rectangle> rects;
    _tileset = std::make_shared<platform::display::Tileset>(prepareBitmapData(image, rects));
    // Escapes have no meaning in the character list: one code point per cell.
    std::size_t pos = 0;
    for (std::size_t i = 0; i < rects.size(); ++i) {
        // Cells beyond the end of the list share code 0, each replacing the one before; characters
        // beyond the last cell get no glyph.
        const std::int32_t code = pos < chars.size() ? static_cast<std::int32_t>(nextCodePoint(chars, pos)) : 0;
        setGlyph(code, rects[i], static_cast<std::int32_t>(i), 0, 0, static_cast<std::int32_t>(std::floor(rects[i].width)));
    }
    return self;
}

// Null when the font lacks the character. The pointer is not an owner, so don't keep it across
// setGlyph, dispose or a reload.
const FontSymbol* BitmapFont::glyph(std::int32_t code) const {
    auto it = _glyphs.find(code);
    return it == _glyphs.end() ? nullptr : it->second.get();
}

// Appends tiles without clearing the tilemap, and leaves the pen in _point after the last glyph. A
// character without a glyph takes no room at all, not even letter spacing.
void BitmapFont::render(platform::display::Tilemap& tilemap, std::string_view text, double alpha, std::int32_t x,
                        std::int32_t y, std::int32_t letterSpacing, double scale, double /*unused*/) {
    _point.setTo(x, y);
    walk(text, [&](std::int32_t code) {
        const FontSymbol* g = glyph(code);
        if (!g) return;
        if (code != SPACE) {
            tilemap.addTile(platform::display::Tile(g->tileID, g->xoffset * scale + _point.x, g->yoffset * scale + _point.y,
                                                    scale, scale, alpha));
        }
        // Letter spacing is in target pixels and is not scaled: advance 10 at scale 2 with spacing
        // 1 moves the pen by 21. A space gets here too, so it advances without a tile.
        _point.x += g->xadvance * scale + letterSpacing;
    });
}

void BitmapFont::renderToImg(BitmapData& target, std::string_view text, std::uint32_t colour, double alpha,
                             std::int32_t x, std::int32_t y, std::int32_t letterSpacing, double scale, double extra,
                             bool colouring) {
    if (!_tileset) return;
    if (!scratch) scratch = std::make_shared<platform::display::Tilemap>(0, 0);
    scratch->setTileset(_tileset);
    scratch->setWidth(target.getWidth());
    scratch->setHeight(target.getHeight());
    render(*scratch, text, alpha, x, y, letterSpacing, scale, extra);
    if (colouring) {
        // Turns the colour into channel multipliers: 0xFF8000 gives 1, about 0.502 and 0. The
        // colour's top byte is ignored, as opacity is already set on the tiles.
        const platform::geom::ColorTransform tint(((colour >> 16) & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0,
                                                  (colour & 0xFF) / 255.0, 1);
        target.draw(*scratch, nullptr, &tint);
    } else {
        target.draw(*scratch);
    }
    // The tilemap is reused, so tiles left here would show up in the next text drawn.
    scratch->removeTiles();
}

std::int32_t BitmapFont::getTextWidth(std::string_view text, double letterSpacing, double scale) const {
    if (text.empty()) return 0;
    double sum = 0;
    walk(text, [&](std::int32_t code) {
        if (const FontSymbol* g = glyph(code)) sum += g->xadvance;
    });
    // Rounds the scaled advances to whole pixels before spacing is added: a sum of 15 at scale 1.5
    // is 22.5 and becomes 23.
    double width = std::floor(scale * sum + 0.5);
    const std::size_t length = characterCount(text);
    // Spacing counts only between characters, so three plain letters with spacing 2 add 4.
    if (length > 1) width += letterSpacing * static_cast<double>(length - 1);
    // Converting NaN or an oversized double to an integer is undefined, so NaN becomes 0 and the
    // rest is clamped within 64 bits before saturating. Negative spacing can make the result
    // negative.
    if (std::isnan(width)) return 0;
    return utils::Utils::saturate(static_cast<std::int64_t>(std::clamp(std::trunc(width), -4e18, 4e18)));
}

// Searches the character list, not the glyph map, for the whole string as one run of bytes; an
// empty string is found in any font.
bool BitmapFont::containsCharacter(std::string_view character) const {
    return _glyphString.find(character) != std::string::npos;
}

// Adds rather than masks, so colour bits above the low 24 spill into the alpha byte. Alpha 255
// with 0xFF0000 gives 0xFFFF0000, which is -65536 as an int.
std::int32_t BitmapFont::toARGB(std::int64_t colour, std::int64_t alpha) {
    // Two's complement wrap, as a 32-bit int sum does.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(alpha * 0x1000000 + colour)));
}

// An existing font of that name is replaced in the store, but other holders keep theirs alive.
void BitmapFont::store(const std::string& name, const std::shared_ptr<BitmapFont>& font) {
    state()._storedFonts[name] = font;
}

std::shared_ptr<BitmapFont> BitmapFont::fetch(const std::string& name) {
    auto& fonts = state()._storedFonts;
    // Uses find because operator[] would add an empty entry for each unknown name.
    auto it = fonts.find(name);
    return it == fonts.end() ? nullptr : it->second;
}

}  // namespace com::quorbel::graphics::fonts

using com::quorbel::graphics::fonts::BitmapFont;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using platform::core::fromDynamic;

// The store outlives game reloads: fonts are process-wide.
ORVINT_STATIC_STATE_PROCESS(BitmapFont, "BitmapFont");

namespace {

// A missing argument reads as null, which spares the wrappers a length check of their own.
Dynamic arg(const DynamicArray& args, std::size_t i) { return i < args.size() ? args[i] : Dynamic(); }

Dynamic rectMap(const platform::geom::Rectangle& r) {
    return Dynamic::map({{"x", Dynamic(r.x)}, {"y", Dynamic(r.y)}, {"width", Dynamic(r.width)}, {"height", Dynamic(r.height)}});
}

}  // namespace

// By name: rectangles and the pen are maps {x, y, width, height} / {x, y}; a description is its
// XML text (text that is not well formed loads as an empty description); the tile set is not a
// scripting object and reads as null.
ORVINT_REGISTER_CLASS(BitmapFont, "com.quorbel.graphics.fonts.BitmapFont", platform::core::Object) {
    using platform::display::BitmapData;
    c.constructor<>()
        .property(
            "_glyphs",
            [](BitmapFont& self) {
                // Scripts get a new map on each read, so adding or removing keys does not change
                // the font.
                Dynamic m = Dynamic::intMap();
                for (const auto& [code, g] : self._glyphs) m.setKey(code, Dynamic(g));
                return m;
            },
            nullptr)
        .readOnly("_num_letters", &BitmapFont::_num_letters)
        .property("_tileset", [](BitmapFont&) { return Dynamic(); }, nullptr)
        .field("_glyphString", &BitmapFont::_glyphString)
        .field("_maxHeight", &BitmapFont::_maxHeight)
        .property(
            "_point", [](BitmapFont& self) { return Dynamic::map({{"x", Dynamic(self._point.x)}, {"y", Dynamic(self._point.y)}}); },
            nullptr)
        .field("isDefault", &BitmapFont::isDefault)
        .field("lineSpacing", &BitmapFont::lineSpacing)
        .property("numLetters", &BitmapFont::numLetters, nullptr)
        .method("get_numLetters", &BitmapFont::numLetters)
        .rawMethod("loadAngelCode",
                   [](BitmapFont& self, DynamicArray& args) {
                       pugi::xml_document doc;
                       const Dynamic text = arg(args, 1);
                       // Anything but a string leaves doc empty; the load still runs, so the font
                       // is reset and keeps no old glyphs.
                       if (text.isString()) {
                           try {
                               auto parsed = platform::io::Xml::parse(text.toString(), "BitmapFont.loadAngelCode");
                               doc.reset(*parsed);
                           } catch (const platform::core::Error&) {
                           }
                       }
                       return Dynamic(self.loadAngelCode(arg(args, 0).getObjectAs<BitmapData>(), doc));
                   })
        .rawMethod("loadPixelizer",
                   [](BitmapFont& self, DynamicArray& args) {
                       return Dynamic(self.loadPixelizer(arg(args, 0).getObjectAs<BitmapData>(),
                                                         fromDynamic<std::string>(arg(args, 1))));
                   })
        .rawMethod("setGlyph",
                   [](BitmapFont& self, DynamicArray& args) {
                       const Dynamic r = arg(args, 1);
                       platform::geom::Rectangle rect(r.get("x").numberOrZero(), r.get("y").numberOrZero(),
                                                      r.get("width").numberOrZero(), r.get("height").numberOrZero());
                       self.setGlyph(fromDynamic<std::int32_t>(arg(args, 0)), rect, fromDynamic<std::int32_t>(arg(args, 2)),
                                     fromDynamic<std::int32_t>(arg(args, 3)), fromDynamic<std::int32_t>(arg(args, 4)),
                                     fromDynamic<std::int32_t>(arg(args, 5)));
                       // Hands back the sides setGlyph may have raised from 0 to 1, as a C++
                       // caller sees through the reference.
                       if (r.isMap()) {
                           r.set("width", Dynamic(rect.width));
                           r.set("height", Dynamic(rect.height));
                       }
                       return Dynamic();
                   })
        .rawMethod("prepareBitmapData",
                   [](BitmapFont& self, DynamicArray& args) {
                       std::vector<platform::geom::Rectangle> rects;
                       auto copy = self.prepareBitmapData(arg(args, 0).getObjectAs<BitmapData>(), rects);
                       // The cells are added after whatever the script's array already holds;
                       // without an array they are dropped and only the copy is returned.
                       if (auto list = arg(args, 1).getArray()) {
                           for (const auto& r : rects) list->push_back(rectMap(r));
                       }
                       return Dynamic(copy);
                   })
        .method("reset", &BitmapFont::reset)
        .method("dispose", &BitmapFont::dispose)
        .rawMethod("render",
                   [](BitmapFont& self, DynamicArray& args) {
                       auto map = arg(args, 0).getObjectAs<platform::display::Tilemap>();
                       if (!map) return Dynamic();
                       self.render(*map, fromDynamic<std::string>(arg(args, 1)), fromDynamic<double>(arg(args, 2)),
                                   fromDynamic<std::int32_t>(arg(args, 3)), fromDynamic<std::int32_t>(arg(args, 4)),
                                   fromDynamic<std::int32_t>(arg(args, 5)), fromDynamic<double>(arg(args, 6)));
                       return Dynamic();
                   })
        .rawMethod("renderToImg",
                   [](BitmapFont& self, DynamicArray& args) {
                       auto target = arg(args, 0).getObjectAs<BitmapData>();
                       if (!target) return Dynamic();
                       // Tinting is on unless a tenth argument turns it off.
                       self.renderToImg(*target, fromDynamic<std::string>(arg(args, 1)), fromDynamic<std::uint32_t>(arg(args, 2)),
                                        fromDynamic<double>(arg(args, 3)), fromDynamic<std::int32_t>(arg(args, 4)),
                                        fromDynamic<std::int32_t>(arg(args, 5)), fromDynamic<std::int32_t>(arg(args, 6)),
                                        fromDynamic<double>(arg(args, 7)), fromDynamic<double>(arg(args, 8)),
                                        args.size() > 9 ? fromDynamic<bool>(args[9]) : true);
                       return Dynamic();
                   })
        .rawMethod("getTextWidth",
                   [](BitmapFont& self, DynamicArray& args) {
                       // A missing scale means 1; read as a number it would be 0 and cancel out
                       // the advances.
                       const Dynamic scale = arg(args, 2);
                       return Dynamic(self.getTextWidth(fromDynamic<std::string>(arg(args, 0)), fromDynamic<double>(arg(args, 1)),
                                                        scale.isNull() ? 1.0 : scale.numberOrZero()));
                   })
        .method("getFontHeight", &BitmapFont::getFontHeight)
        .method("containsCharacter", &BitmapFont::containsCharacter)
        .rawMethod("getTileset", [](BitmapFont&, DynamicArray&) { return Dynamic(); })
        .staticMethod("toARGB", &BitmapFont::toARGB)
        .staticMethod("store", &BitmapFont::store)
        .staticMethod("fetch", &BitmapFont::fetch);
}
