// Bitmap fonts on bad input: malformed numbers, glyph rectangles outside their page, strips with
// cells at the edges, texts with broken escapes and bytes that are no UTF-8; and every font and
// label class called by name with nulls and missing arguments.
#include "FontsFixture.h"

#include "com/quorbel/graphics/fonts/BitmapFont.h"
#include "com/quorbel/graphics/fonts/Label.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/ScriptError.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Tilemap.h"
#include "platform/io/Xml.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using com::quorbel::graphics::fonts::BitmapFont;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using platform::display::BitmapData;
using platform::display::Tilemap;

namespace {

// Wraps the given char elements in the smallest font document the loader is handed here, without
// common or kerning elements, so a test sees only what the characters and the page contribute.
std::shared_ptr<BitmapFont> fromXml(const std::string& chars, std::shared_ptr<BitmapData> page) {
    auto doc = platform::io::Xml::parse("<font><chars>" + chars + "</chars></font>");
    auto font = std::make_shared<BitmapFont>();
    font->loadAngelCode(std::move(page), *doc);
    return font;
}

// Counts pixels with any alpha above zero, so a half-transparent pixel counts like a solid one.
int opaque(const BitmapData& b) {
    int n = 0;
    for (int y = 0; y < b.getHeight(); ++y) {
        for (int x = 0; x < b.getWidth(); ++x) n += (b.getPixel32(x, y) >> 24) != 0;
    }
    return n;
}

}  // namespace

TEST(BitmapFontBadInput, MalformedNumbersReadZero) {
    // Each attribute of the first character is malformed in its own way: no digits, empty,
    // trailing letters, a fraction, a bare sign. The second has an id without digits and leaves
    // out x and y.
    auto font = fromXml("<char id=\"65\" x=\"abc\" y=\"\" width=\"4px\" height=\"3.9\" xoffset=\"zz\" yoffset=\"-\" "
                        "xadvance=\"0x\"/><char id=\"x\" width=\"2\" height=\"2\" xadvance=\"9\"/>",
                        std::make_shared<BitmapData>(8, 8, true, 0xFFFFFFFF));
    const auto* a = font->glyph(65);
    ASSERT_NE(a, nullptr);
    const auto* rect = font->getTileset()->getRect(a->tileID);
    EXPECT_EQ(rect->x, 0);
    EXPECT_EQ(rect->y, 0);
    EXPECT_EQ(rect->width, 4) << "leading digits count";
    // The fraction is cut, not rounded: 3.9 gives 3.
    EXPECT_EQ(rect->height, 3);
    // "0x" reads as 0, and a zero advance is replaced by the width just read, 4.
    EXPECT_EQ(a->xadvance, 4) << "an advance of 0 becomes the width";
    EXPECT_EQ(a->yoffset, 0);
    ASSERT_NE(font->glyph(0), nullptr) << "an id without digits is code 0";
    // An advance that is not zero stays as given: 9, although the glyph is only 2 wide.
    EXPECT_EQ(font->glyph(0)->xadvance, 9);
}

// The page is 4 by 4 and fully white, so the number of pixels drawn equals the area that the glyph
// rectangle shares with the page.
TEST(BitmapFontBadInput, GlyphsOutsideThePageDrawOnlyWhatLiesInside) {
    struct Case {
        const char* name;
        const char* rect;
        int pixels;
    };
    // For x=2, y=3 and a size of 10 by 10, only columns 2 and 3 of row 3 lie on the page, which
    // makes 2 pixels. For -3, -3 and 4 by 4, only the pixel at 0, 0 does. The huge size covers the
    // whole page, 16 pixels, so it must not wrap to something small or negative.
    for (const Case& c : {Case{"inside", "x=\"0\" y=\"0\" width=\"2\" height=\"2\"", 4},
                          Case{"over the right and bottom edge", "x=\"2\" y=\"3\" width=\"10\" height=\"10\"", 2},
                          Case{"over the left and top edge", "x=\"-3\" y=\"-3\" width=\"4\" height=\"4\"", 1},
                          Case{"wholly outside", "x=\"100\" y=\"0\" width=\"4\" height=\"4\"", 0},
                          Case{"negative width", "x=\"2\" y=\"0\" width=\"-3\" height=\"2\"", 0},
                          Case{"negative height", "x=\"0\" y=\"2\" width=\"2\" height=\"-9\"", 0},
                          Case{"huge", "x=\"0\" y=\"0\" width=\"99999999999\" height=\"99999999999\"", 16}}) {
        SCOPED_TRACE(c.name);
        auto font = fromXml(std::string("<char id=\"65\" ") + c.rect + " xadvance=\"1\"/>",
                            std::make_shared<BitmapData>(4, 4, true, 0xFFFFFFFF));
        // Drawing at 8, 8 in a 24 by 24 target leaves room on every side, so a pixel drawn too far
        // left or up would still be counted.
        BitmapData target(24, 24, true, 0);
        font->renderToImg(target, "A", 0xFFFFFF, 1, 8, 8, 0, 1, 0, false);
        EXPECT_EQ(opaque(target), c.pixels);
    }
}

TEST(BitmapFontBadInput, StripCellsAtTheEdges) {
    // Cells on the right edge and in column 0 of a lower band; a one-pixel strip has no cell.
    const uint32_t grey = 0xFF888888;
    // The strip starts out all grey, and grey at the top left corner acts as the background that
    // separates cells.
    auto strip = std::make_shared<BitmapData>(6, 6, true, grey);
    // Columns 4 and 5, rows 0 to 2: the cell ends with the strip, so no grey column closes it on
    // the right.
    strip->fillRect({4, 0, 2, 3}, 0xFFFFFFFF);
    // Row 3 stays grey across the whole strip and parts this cell from the band above. The cell
    // starts in column 0 and ends on the last row.
    strip->fillRect({0, 4, 2, 2}, 0xFFFF0000);
    std::vector<platform::geom::Rectangle> rects;
    BitmapFont f;
    auto copy = f.prepareBitmapData(strip, rects);
    ASSERT_EQ(rects.size(), 2u);
    // Cells come out band by band from the top, so the white one is first although it lies further
    // right. This order matters because characters are matched to cells by position.
    EXPECT_EQ(rects[0], platform::geom::Rectangle(4, 0, 2, 3));
    EXPECT_EQ(rects[1], platform::geom::Rectangle(0, 4, 2, 2));
    // In the returned bitmap the cell keeps its colour while the grey background turns fully
    // transparent.
    EXPECT_EQ(copy->getPixel32(0, 4), 0xFFFF0000u);
    EXPECT_EQ(copy->getPixel32(3, 3), 0u);

    auto font = std::make_shared<BitmapFont>();
    // The only pixel is background, so none of the three characters finds a cell.
    font->loadPixelizer(std::make_shared<BitmapData>(1, 1, true, grey), "abc");
    EXPECT_EQ(font->numLetters(), 0);
    EXPECT_EQ(font->_glyphString, "abc") << "characters without cells stay in the string";
    EXPECT_EQ(font->getTextWidth("abc"), 0);
}

TEST(BitmapFontBadInput, Texts) {
    auto font = fontsfixture::letters();
    struct Case {
        const char* name;
        // Literals are split after \xFF and \xA9 where a hexadecimal letter follows, because a C++
        // hex escape takes in every hex digit after it: "\xFFb" would be one escape, not two
        // characters.
        std::string text;
        // Spacing goes between characters, not after the last. The first case has three characters
        // and so two gaps: 3 + 3 + 2 = 8. The lone continuation byte has no gap and gives 0.
        int spacing, width, tiles;
    };
    // Letters advance 3; a character without a glyph adds nothing but counts for the spacing.
    for (const Case& c : {Case{"a byte that is no UTF-8", "a\xFF" "b", 1, 3 + 3 + 2, 2},
                          Case{"a lone continuation byte", "\x80", 1, 0, 0},
                          Case{"a cut two-byte letter at the end", "ab\xC3", 0, 6, 2},
                          Case{"a letter without a glyph", "a\xC3\xA9", 1, 3 + 1, 1},
                          Case{"~x at the very end", "a~x", 1, 3 + 2, 1},
                          Case{"~x and one digit at the end", "b~x4", 0, 3, 1},
                          Case{"~x with digits that are not hexadecimal", "~xzz41b", 0, 3, 1},
                          Case{"~x before a two-byte letter", "~x\xC3\xA9" "a", 0, 0, 0},
                          Case{"~x0041 is A", "~x0041", 0, 3, 1},
                          Case{"a tilde alone", "~a", 0, 3, 1}}) {
        SCOPED_TRACE(c.name);
        // Up to four characters after ~x belong to the escape, whether or not they are digits. In
        // "~xzz41b" they are zz41, so only b is left to draw; in the two-byte letter case the
        // final a is swallowed too. The width of "ab" is 6, so the fixture's kerning of -1 for
        // that pair does not show in it.
        EXPECT_EQ(font->getTextWidth(c.text, c.spacing), c.width);
        // A new map for each case, so the tile count belongs to this text alone.
        Tilemap map(100, 10, font->getTileset());
        font->render(map, c.text, 1, 0, 0, 0, 1);
        EXPECT_EQ(map.getNumTiles(), c.tiles);
    }
}

// Widths are computed in floating point and brought into the int32 range at the end; NaN becomes
// 0.
TEST(BitmapFontBadInput, HugeArgumentsSaturate) {
    auto font = fontsfixture::letters();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(font->getTextWidth("ab", 0, 1e300), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(font->getTextWidth("ab", 0, std::nan("")), 0);
    // Two letters are needed here, since spacing only takes effect between characters.
    EXPECT_EQ(font->getTextWidth("ab", -inf, 1), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(font->getTextWidth("ab", 1e300, 1), std::numeric_limits<int32_t>::max());
}

// Every method and static of the font classes, called with nothing, with nulls and with wrong
// kinds: no crash; a call may raise only a script error.
TEST(FontsByName, NullsAndMissingArguments) {
    const std::vector<std::string> classes = {"com.quorbel.graphics.fonts.BitmapFont", "com.quorbel.graphics.fonts.FontSymbol",
                                              "com.quorbel.graphics.fonts.Label", "com.quorbel.graphics.fonts.TextAlign",
                                              "com.quorbel.graphics.fonts.DefaultFontGenerator"};
    // Ten values match the ten arguments renderToImg is called with above, so even that call gets
    // a full list of nulls or of wrong kinds.
    const std::vector<DynamicArray> argLists = {
        {},
        {Dynamic(), Dynamic(), Dynamic(), Dynamic(), Dynamic(), Dynamic(), Dynamic(), Dynamic(), Dynamic(), Dynamic()},
        {Dynamic("~x"), Dynamic(std::nan("")), Dynamic(1e300), Dynamic(-1e300), Dynamic(true), Dynamic("x"),
         Dynamic(std::nan("")), Dynamic(1e300), Dynamic(), Dynamic(false)},
    };
    for (const auto& name : classes) {
        SCOPED_TRACE(name);
        const auto* cls = platform::core::ClassRegistry::find(name);
        ASSERT_NE(cls, nullptr);
        for (const auto& member : cls->staticNames()) {
            for (DynamicArray args : argLists) {
                SCOPED_TRACE(member);
                try {
                    // Only ScriptError is caught; an exception of another type leaves the loop and
                    // fails the test.
                    cls->callStatic(member, args);
                } catch (const platform::core::ScriptError&) {
                }
            }
        }
        // A class that cannot be created is tested through its statics alone.
        if (!cls->canCreate()) continue;
        for (DynamicArray ctorArgs : argLists) {
            const Dynamic obj(cls->create(ctorArgs));
            ASSERT_FALSE(obj.isNull());
            for (const auto& field : cls->fieldNames()) {
                // Reading stands outside the try block: a getter may not raise even a script
                // error, also after earlier fields were given bad values.
                platform::core::getMember(obj, field);
                // Accepted values stay in the object, so the methods below run on whatever state
                // these writes leave behind.
                for (const Dynamic& v : {Dynamic(), Dynamic(std::nan("")), Dynamic(-1e300), Dynamic("~x")}) {
                    try {
                        platform::core::setMember(obj, field, v);
                    } catch (const platform::core::ScriptError&) {
                    }
                }
            }
            for (const auto& method : cls->methodNames()) {
                // Held back until the end, so that the other methods meet an object that has not
                // been destroyed.
                if (method == "destroy") continue;
                for (DynamicArray args : argLists) {
                    SCOPED_TRACE(method);
                    try {
                        platform::core::callMember(obj, method, args);
                    } catch (const platform::core::ScriptError&) {
                    }
                }
            }
            DynamicArray none;
            // Outside any try block, so tearing down must work without an error after all the bad
            // calls.
            if (cls->hasMethod("destroy")) platform::core::callMember(obj, "destroy", none);
        }
    }
    EXPECT_TRUE(platform::core::ClassRegistry::global().problems().empty());
}

TEST(FontsByName, LabelLaysOutByName) {
    DynamicArray args{Dynamic(fontsfixture::letters())};
    const Dynamic label(platform::core::ClassRegistry::create("com.quorbel.graphics.fonts.Label", args));
    DynamicArray width{Dynamic(12.9)};
    // The call returns the stored width, with the fraction cut off: 12.9 gives 12.
    EXPECT_EQ(platform::core::callMember(label, "setWidth", width), Dynamic(12));
    platform::core::setMember(label, "multiLine", Dynamic(true));
    platform::core::setMember(label, "text", Dynamic("ab cd ef"));
    EXPECT_EQ(platform::core::getMember(label, "text"), Dynamic("ab cd ef"));
    auto l = label.getObjectAs<com::quorbel::graphics::fonts::Label>();
    ASSERT_NE(l, nullptr);
    // Each word is 6 wide and a space 2, so two words need 14, or 13 with the kerning of "ab".
    // Neither fits into 12, and every word gets its own row.
    EXPECT_EQ(l->rows().size(), 3u);
    const auto* align = platform::core::ClassRegistry::find("com.quorbel.graphics.fonts.TextAlign");
    ASSERT_NE(align, nullptr);
    EXPECT_EQ(align->getStatic("CENTER"), Dynamic(3));
}
