// The bitmap fonts under the font resources: AngelCode and strip loading, glyph registration,
// layout of one line (render and getTextWidth with spacing, scale and escapes), drawing into a
// bitmap, the integer parse and the store.
#include "com/quorbel/graphics/fonts/BitmapFont.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Tilemap.h"
#include "platform/io/Xml.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using com::quorbel::graphics::fonts::BitmapFont;
using platform::display::BitmapData;
using platform::display::Tilemap;
using platform::geom::Rectangle;

namespace {

// Pixels are ARGB. The default fill is opaque white, which suits a font page; passing 0 gives a
// fully transparent bitmap, so any pixel drawn into it shows up as non-zero.
std::shared_ptr<BitmapData> image(int w, int h, uint32_t fill = 0xFFFFFFFF) {
    return std::make_shared<BitmapData>(w, h, true, fill);
}

// The tests fill this by position, so the order of the fields is part of every table below: {87,
// 4, 0, 7, 6, 2, 3, 5} is code 87 at (4, 0), 7 × 6 in size, offset (2, 3), advance 5.
struct Char {
    int id, x, y, width, height, xoffset, yoffset, xadvance;
};

// With `withChars` false the given characters are dropped and the whole chars element is left out,
// which differs from an element with count 0. The line height of 40 is far above the glyph bottoms
// used here, so a font height wrongly taken from it would be noticed.
std::string angelCode(const std::vector<Char>& chars, bool withChars = true) {
    std::string s = "<?xml version=\"1.0\"?><font><info face=\"t\"/><common lineHeight=\"40\" base=\"8\"/>";
    if (withChars) {
        s += "<chars count=\"" + std::to_string(chars.size()) + "\">";
        for (const Char& c : chars) {
            s += "<char id=\"" + std::to_string(c.id) + "\" x=\"" + std::to_string(c.x) + "\" y=\"" + std::to_string(c.y) +
                 "\" width=\"" + std::to_string(c.width) + "\" height=\"" + std::to_string(c.height) + "\" xoffset=\"" +
                 std::to_string(c.xoffset) + "\" yoffset=\"" + std::to_string(c.yoffset) + "\" xadvance=\"" +
                 std::to_string(c.xadvance) + "\" page=\"0\" chnl=\"15\"/>";
        }
        s += "</chars>";
    }
    return s + "<kernings count=\"0\"/></font>";
}

// The parsed document dies when this returns, so the tests also rely on the font having taken over
// all it needs from the XML. The default page is built anew on each call and is not shared between
// fonts.
std::shared_ptr<BitmapFont> load(const std::vector<Char>& chars, std::shared_ptr<BitmapData> page = image(32, 16)) {
    auto doc = platform::io::Xml::parse(angelCode(chars));
    auto font = std::make_shared<BitmapFont>();
    font->loadAngelCode(page, *doc);
    return font;
}

// A: 4 wide advancing 5; space advancing 3; B: 4 wide advancing 6, hanging 1 lower.
std::shared_ptr<BitmapFont> abc() {
    return load({{65, 0, 0, 4, 6, 0, 1, 5}, {32, 0, 0, 0, 0, 0, 0, 3}, {66, 5, 0, 4, 6, 1, 2, 6}});
}

}  // namespace

TEST(FontGlyphs, AngelCodeGlyphsOffsetsAndHeight) {
    // The bottoms are 1 + 6 = 7 for A and 3 + 6 = 9 for W, so the height is 9. A's advance of 5
    // covers its width of 4 and is kept with its offset; W's advance of 5 is less than its width
    // of 7, which triggers the correction checked below.
    auto f = load({{65, 0, 0, 4, 6, 1, 1, 5}, {87, 4, 0, 7, 6, 2, 3, 5}});
    EXPECT_EQ(f->numLetters(), 2);
    EXPECT_EQ(f->_glyphString, "AW");
    EXPECT_EQ(f->lineSpacing, 40);
    EXPECT_EQ(f->getFontHeight(), 9) << "the lowest glyph bottom (3 + 6), not the line height";
    const auto* a = f->glyph(65);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->tileID, 0);
    EXPECT_EQ(a->xoffset, 1);
    EXPECT_EQ(a->xadvance, 5);
    const auto* w = f->glyph(87);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->tileID, 1);
    EXPECT_EQ(w->xadvance, 7) << "an advance below the width becomes the width";
    EXPECT_EQ(w->xoffset, 0) << "and the offset 0";
    ASSERT_NE(f->getTileset(), nullptr);
    EXPECT_EQ(f->getTileset()->getNumRects(), 2);
    EXPECT_EQ(f->getTileset()->getRect(1)->x, 4);
    EXPECT_TRUE(f->containsCharacter("W"));
    EXPECT_FALSE(f->containsCharacter("B"));
}

TEST(FontGlyphs, EmptyFonts) {
    struct Case {
        const char* name;
        std::string xml;
        bool page;
    };
    // Each row lacks one thing a load needs. The first two are still handed glyph 65, so a width
    // of 0 for "AA" shows that nothing was registered, not that the text was unknown to the
    // description.
    for (const Case& c : {Case{"no chars element", angelCode({{65, 0, 0, 4, 6, 0, 0, 5}}, false), true},
                          Case{"no page", angelCode({{65, 0, 0, 4, 6, 0, 0, 5}}), false},
                          Case{"no font element", "<other/>", true}}) {
        SCOPED_TRACE(c.name);
        auto doc = platform::io::Xml::parse(c.xml);
        auto f = std::make_shared<BitmapFont>();
        f->loadAngelCode(c.page ? image(8, 8) : nullptr, *doc);
        EXPECT_EQ(f->getFontHeight(), 0);
        EXPECT_EQ(f->numLetters(), 0);
        EXPECT_EQ(f->getTextWidth("AA"), 0);
        auto target = image(8, 8, 0);
        EXPECT_NO_THROW(f->renderToImg(*target, "A", 0xFFFFFF, 1, 0, 0, 0, 1));
        EXPECT_EQ(target->getPixel32(0, 0), 0u) << "draws nothing";
    }
}

TEST(FontGlyphs, SpaceAndNoCharacterCodesHangOnePixel) {
    // Space and a code that names no character get y offset 1 whatever the file says.
    auto f = load({{32, 0, 0, 2, 2, 0, 9, 3}, {-5, 0, 0, 2, 2, 0, 9, 3}, {65, 0, 0, 2, 2, 0, 9, 3}});
    EXPECT_EQ(f->glyph(32)->yoffset, 1);
    EXPECT_EQ(f->glyph(-5)->yoffset, 1);
    // All three records give 9 in the file; an ordinary character keeps it, which shows that the 1
    // above is an override for the two special codes.
    EXPECT_EQ(f->glyph(65)->yoffset, 9);
    EXPECT_EQ(f->_glyphString, " A") << "no character for -5";
}

TEST(FontGlyphs, SetGlyphWidensEmptyRectanglesAndLaterGlyphsWin) {
    BitmapFont f;
    // Not const, because setGlyph takes the rectangle by reference and writes the widened size
    // back into it.
    Rectangle r(2, 3, 0, 0);
    f.setGlyph(65, r, 0, 0, 2, 4);
    EXPECT_EQ(r.width, 1) << "the caller's rectangle";
    EXPECT_EQ(r.height, 1);
    // The y offset 2 plus the widened height 1.
    EXPECT_EQ(f.getFontHeight(), 3);
    Rectangle again(0, 0, 5, 5);
    f.setGlyph(65, again, 1, 0, 0, 6);
    EXPECT_EQ(f.numLetters(), 2) << "both registrations count";
    EXPECT_EQ(f.glyph(65)->tileID, 1);
    EXPECT_EQ(f.glyph(65)->xadvance, 6);
    // The later glyph's bottom is 0 + 5, which is above the 3 reached so far and so becomes the
    // height.
    EXPECT_EQ(f.getFontHeight(), 5);
}

TEST(FontGlyphs, RenderPlacesOneTilePerVisibleGlyph) {
    auto f = abc();
    Tilemap map(100, 20, f->getTileset());
    // The arguments after the text are alpha, x, y, letter spacing and scale. The pen starts at x
    // = 10, and a glyph's own offsets shift its tile without moving the pen.
    f->render(map, "A B", 0.5, 10, 20, 2, 1);
    ASSERT_EQ(map.getNumTiles(), 2) << "no tile for the space";
    EXPECT_EQ(map.getTiles()[0].id, 0);
    EXPECT_EQ(map.getTiles()[0].x, 10);
    EXPECT_EQ(map.getTiles()[0].y, 21) << "y offset 1";
    EXPECT_EQ(map.getTiles()[0].alpha, 0.5);
    // A (5) + 2, space (3) + 2, then B at its x offset 1.
    EXPECT_EQ(map.getTiles()[1].x, 10 + 7 + 5 + 1);
    EXPECT_EQ(map.getTiles()[1].y, 22);
    EXPECT_EQ(f->_point.x, 10 + 5 + 3 + 6 + 3 * 2) << "the pen moves after the last glyph too";
    // Three characters have two gaps, so 14 + 2 × 2 = 18, while the pen above travelled 14 + 3 × 2
    // = 20. Code that continues a line from the pen and code that centres by the width must allow
    // for this difference.
    EXPECT_EQ(f->getTextWidth("A B", 2), 5 + 3 + 6 + 2 * 2) << "the width adds one spacing less";

    // Emptied first so that the count and the indexes below refer to the next render alone.
    map.removeTiles();
    f->render(map, "AB", 1, 0, 0, 0, 2);
    ASSERT_EQ(map.getNumTiles(), 2);
    // The scale applies to the advance of A and to the x offset of B alike: 10 + 2 = 12.
    EXPECT_EQ(map.getTiles()[1].x, 5 * 2 + 1 * 2);
    EXPECT_EQ(map.getTiles()[1].scaleX, 2);
    map.removeTiles();
    f->render(map, "A?A", 1, 0, 0, 0, 1);
    EXPECT_EQ(map.getTiles()[1].x, 5) << "a character without a glyph does not move the pen";
}

TEST(FontGlyphs, TextWidths) {
    auto f = abc();
    struct Case {
        std::string text;
        double spacing, scale;
        int width;
    };
    // Spacing is added once per gap, and none for empty text. The fraction of the total is dropped
    // there: 11 + 1.5 gives 12. An escape counts as six positions, so "~x0041" with spacing 1 is 5
    // + 5 = 10. A character without a glyph adds no advance but still makes a gap: "A?" is 5 + 2 =
    // 7. The two bytes of the accented letter count as one character, so the last row is 5 + 1 =
    // 6, not 7.
    for (const Case& c : {Case{"", 3, 1, 0}, Case{"A", 3, 1, 5}, Case{"AB", 0, 1, 11}, Case{"AB", 1.5, 1, 12},
                          Case{"A ", 0, 1.5, 12}, Case{"~x0041", 0, 1, 5}, Case{"~x0041", 1, 1, 10},
                          Case{"A?", 2, 1, 7}, Case{"\xC3\xA9" "A", 1, 1, 6}}) {
        EXPECT_EQ(f->getTextWidth(c.text, c.spacing, c.scale), c.width)
            << '"' << c.text << "\" spacing " << c.spacing << " scale " << c.scale;
    }
    // Advances summing to 5 at scale 1.5: 7.5 rounds up.
    EXPECT_EQ(f->getTextWidth("A", 0, 1.5), 8);
}

TEST(FontGlyphs, EscapesNameOneCharacterAndAlwaysTakeSixPositions) {
    BitmapFont f;
    // Code 4 gets the advance 7 and the others 1, so a width tells whether a short escape was read
    // as code 4 or as something else.
    for (int code : {4, 0x41, 0xE9, 0x263A}) {
        Rectangle r(0, 0, 2, 2);
        f.setGlyph(code, r, 0, 0, 0, code == 4 ? 7 : 1);
    }
    Tilemap map(100, 10);
    struct Case {
        std::string text;
        int width;
    };
    // The hex digits may be in either case, and an escape cut off by the end of the text uses the
    // digits it has: "A~x4" is 1 + 7 = 8. In "~x00410" the escape ends after four digits and the
    // last 0 is a separate character without a glyph. "~y0041" is no escape, and none of its
    // characters has a glyph.
    for (const Case& c : {Case{"~x0041", 1}, Case{"~x00e9", 1}, Case{"~x263A", 1}, Case{"~x4", 7},
                          Case{"A~x4", 8}, Case{"~x00410", 1}, Case{"~y0041", 0}}) {
        EXPECT_EQ(f.getTextWidth(c.text), c.width) << c.text;
    }
    f.render(map, "~x004", 1, 0, 0, 0, 1);
    EXPECT_EQ(map.getNumTiles(), 1) << "code 4 drawn, nothing after it";
}

TEST(FontGlyphs, RenderToImgColoursWhiteGlyphs) {
    auto page = image(4, 2, 0);
    // The left half of the page is white and the right half green, so A and B show how the same
    // text colour acts on different glyph pixels.
    page->fillRect({0, 0, 2, 2}, 0xFFFFFFFF);
    page->fillRect({2, 0, 2, 2}, 0xFF00FF00);
    auto f = load({{65, 0, 0, 2, 2, 0, 0, 2}, {66, 2, 0, 2, 2, 0, 0, 2}}, page);
    struct Case {
        bool colouring;
        uint32_t white, green;
    };
    // Colouring gives what a multiply per channel gives: white by red is red, green by red is
    // black, and the alpha stays 0xFF. Without it the page's own pixels arrive unchanged and the
    // colour argument has no effect.
    for (const Case& c : {Case{true, 0xFFFF0000, 0xFF000000}, Case{false, 0xFFFFFFFF, 0xFF00FF00}}) {
        auto target = image(6, 3, 0);
        // The text starts at (1, 1), so A covers columns 1 and 2 and B columns 3 and 4, in rows 1
        // and 2. Column 0 and column 5 must stay transparent.
        f->renderToImg(*target, "AB", 0xFF0000, 1, 1, 1, 0, 1, 0, c.colouring);
        EXPECT_EQ(target->getPixel32(0, 0), 0u) << "outside the text";
        EXPECT_EQ(target->getPixel32(1, 1), c.white);
        EXPECT_EQ(target->getPixel32(3, 1), c.green);
        EXPECT_EQ(target->getPixel32(5, 2), 0u) << "clipped at the target's edge, beside it nothing";
    }
}

TEST(FontGlyphs, StripCellsAndTheirCharacters) {
    // Grey background; cells 2 × 3, 3 × 3 and 1 × 2 in one band, one separator column each.
    const uint32_t grey = 0xFF888888;
    auto strip = image(10, 5, grey);
    strip->fillRect({1, 1, 2, 3}, 0xFFFFFFFF);
    // Transparent pixels differ from the grey background and so belong to the cell; only the white
    // pixel in the middle is visible. A scan that took transparency for background would find a 1
    // × 1 cell here.
    strip->fillRect({4, 1, 3, 3}, 0x00000000);
    strip->setPixel32(5, 2, 0xFFFFFFFF);
    strip->fillRect({8, 1, 1, 2}, 0xFFFFFFFF);
    auto f = std::make_shared<BitmapFont>();
    f->loadPixelizer(strip, "ab");
    EXPECT_EQ(f->numLetters(), 3);
    EXPECT_EQ(f->getFontHeight(), 3);
    // A strip carries no metrics, so the advance is the width of the cell.
    EXPECT_EQ(f->glyph('a')->xadvance, 2);
    EXPECT_EQ(f->glyph('b')->xadvance, 3);
    ASSERT_NE(f->glyph(0), nullptr) << "the cell past the string is filed under code 0";
    // Three cells meet a string of two characters. The third still gets its own tile, so the tile
    // numbers follow the cells and not the string.
    EXPECT_EQ(f->glyph(0)->tileID, 2);
    const auto& ts = *f->getTileset();
    ASSERT_EQ(ts.getNumRects(), 3);
    EXPECT_EQ(ts.getRect(1)->x, 4);
    EXPECT_EQ(ts.getRect(2)->height, 2);
    const auto& copy = *ts.getBitmapData();
    EXPECT_EQ(copy.getPixel32(0, 0), 0u) << "the background is transparent in the copy";
    EXPECT_EQ(copy.getPixel32(1, 1), 0xFFFFFFFFu);
    // Clearing the background happens in a copy, so the caller can load the same strip again and
    // still find its separators.
    EXPECT_EQ(strip->getPixel32(0, 0), grey) << "the strip itself is left alone";
    EXPECT_EQ(f->_glyphString, "ab");
}

TEST(FontGlyphs, StripBandsFollowTheTallestCell) {
    const uint32_t grey = 0xFF888888;
    auto strip = image(6, 9, grey);
    strip->fillRect({1, 1, 2, 4}, 0xFFFFFFFF);  // band 1: rows 1..4
    // This cell ends at row 2 while its neighbour runs to row 4. The next band has to be sought
    // below the neighbour: going on right below this cell would meet the rest of the first one and
    // report it as a further cell.
    strip->fillRect({4, 1, 1, 2}, 0xFFFFFFFF);
    strip->fillRect({1, 6, 3, 3}, 0xFFFFFFFF);  // band 2 reaches the bottom edge
    std::vector<Rectangle> rects;
    BitmapFont f;
    f.prepareBitmapData(strip, rects);
    ASSERT_EQ(rects.size(), 3u);
    // Rectangles come band by band and from left to right, so index 2 is the only cell of the
    // second band, which starts at row 6.
    EXPECT_EQ(rects[2].y, 6);
    EXPECT_EQ(rects[2].width, 3);
    EXPECT_EQ(rects[2].height, 3) << "the edge ends a cell";
}

TEST(FontGlyphs, DisposeKeepsTheCharactersResetDropsThem) {
    auto f = abc();
    f->dispose();
    EXPECT_EQ(f->numLetters(), 0);
    EXPECT_EQ(f->getTextWidth("AB"), 0);
    EXPECT_EQ(f->getTextWidth("AB", 2), 2) << "only the spacing term is left";
    // After dispose a character can be reported as contained although it has no glyph left to
    // draw, so this answer alone does not show that a font is usable. Only reset clears it.
    EXPECT_TRUE(f->containsCharacter("A"));
    f->reset();
    EXPECT_FALSE(f->containsCharacter("A"));
    EXPECT_EQ(f->getFontHeight(), 0);
}

TEST(FontGlyphs, IntegerParse) {
    struct Case {
        const char* text;
        int32_t value;
    };
    // Parsing takes a sign, an optional hex prefix and then digits up to the first character that
    // does not fit; with no digit the result is 0, and leading blanks are not skipped. Values out
    // of range stop at the nearest limit. The lowest int is written as -2147483647 - 1 because
    // 2147483648 does not fit an int literal.
    for (const Case& c : {Case{"12", 12}, Case{"-3", -3}, Case{"+7", 7}, Case{"0x1F", 31}, Case{"0X0a", 10},
                          Case{"12px", 12}, Case{"", 0}, Case{"abc", 0}, Case{"0x", 0}, Case{"-", 0},
                          Case{"99999999999", 2147483647}, Case{"-99999999999", -2147483647 - 1}, Case{" 5", 0}}) {
        EXPECT_EQ(BitmapFont::parseInt(c.text), c.value) << '"' << c.text << '"';
    }
}

TEST(FontGlyphs, ToARGBDoesNotMask) {
    // With alpha 0xFF the top bit is set, so the result is a negative int32_t; the cast brings the
    // expected value to the same type.
    EXPECT_EQ(BitmapFont::toARGB(0x123456, 0xFF), static_cast<int32_t>(0xFF123456u));
    EXPECT_EQ(BitmapFont::toARGB(0x1000000, 0), 0x1000000) << "a colour above 0xFFFFFF carries into alpha";
    EXPECT_EQ(BitmapFont::toARGB(0, 0x100), 0) << "alpha 256 wraps out of 32 bits";
}

TEST(FontGlyphs, StoreAndFetchByName) {
    auto f = std::make_shared<BitmapFont>();
    // The store belongs to the class and outlives single fonts, so this holds only while nothing
    // earlier in the process has stored a font as "menu".
    EXPECT_EQ(BitmapFont::fetch("menu"), nullptr);
    BitmapFont::store("menu", f);
    EXPECT_EQ(BitmapFont::fetch("menu"), f);
    auto g = std::make_shared<BitmapFont>();
    // Storing under a name in use replaces the font; it neither fails nor keeps the first one.
    BitmapFont::store("menu", g);
    EXPECT_EQ(BitmapFont::fetch("menu"), g);
}
