// The built-in pixel font: its table, the strip it is drawn into and the font it stores.
#include "com/quorbel/graphics/fonts/BitmapFont.h"
#include "com/quorbel/graphics/fonts/DefaultFontGenerator.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Tilemap.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using com::quorbel::graphics::fonts::BitmapFont;
using com::quorbel::graphics::fonts::DefaultFontGenerator;
using platform::display::BitmapData;

namespace {

// Stores a new font under the name "default" and fetches it back, so each call replaces the entry
// that an earlier test left there.
std::shared_ptr<BitmapFont> generated() {
    DefaultFontGenerator::generateAndStoreDefaultFont();
    return BitmapFont::fetch("default");
}

// The pixels of a drawn text, '#' where a glyph pixel is opaque, row by row.
std::string drawn(BitmapFont& font, const std::string& text, int w, int h) {
    BitmapData target(w, h, true, 0);
    font.renderToImg(target, text, 0xFFFFFF, 1, 0, 0, 0, 1, 0, false);
    std::string out;
    for (int y = 0; y < h; ++y) {
        // Only full alpha gives '#'; a partly transparent pixel shows as '.' and would fail the
        // comparison.
        for (int x = 0; x < w; ++x) out += (target.getPixel32(x, y) >> 24) == 0xFF ? '#' : '.';
        out += '\n';
    }
    return out;
}

}  // namespace

// A record is one character, one digit for the width, one for the height, then width × height bits
// row by row. "A56" is followed by 30 bits, so the next record starts 33 characters later.
TEST(DefaultFont, TableRecordsAreWhatTheirHeadersSay) {
    const std::string_view data = DefaultFontGenerator::fontData;
    EXPECT_EQ(data.size(), 2867u);
    std::string characters;
    std::size_t pos = 0;
    // A header needs three characters; a shorter rest ends the loop and is caught by the check
    // that pos reached the end.
    while (pos + 3 <= data.size()) {
        const char c = data[pos];
        const int w = data[pos + 1] - '0';
        const int h = data[pos + 2] - '0';
        // This has to stop the test, because a wrong size would shift every later record and a
        // negative product would become a huge length.
        ASSERT_TRUE(w >= 1 && w <= 6 && h >= 1 && h <= 7) << "record " << characters.size() << " '" << c << "'";
        const std::string_view bits = data.substr(pos + 3, static_cast<std::size_t>(w * h));
        ASSERT_EQ(bits.find_first_not_of("01"), std::string_view::npos) << c;
        // The underscore fills its last column, so several in a row join into one line.
        if (c != '_') {
            // The advance equals the cell width, so this blank column is the gap between letters.
            // In a cell 5 wide, row 1 has its last bit at index 9.
            for (int r = 0; r < h; ++r) EXPECT_EQ(bits[static_cast<std::size_t>(r * w + w - 1)], '0') << "empty last column of '" << c << "'";
        }
        characters += c;
        pos += 3 + bits.size();
    }
    EXPECT_EQ(pos, data.size()) << "records fill the table exactly";
    std::string expected;
    // Records follow the codes 32 to 126, except that a second brace stands in the place of the
    // backslash and a second apostrophe in that of the backtick. The backslash comes last, which
    // makes 96 records.
    for (int code = 32; code <= 126; ++code) expected += code == 92 ? '}' : code == 96 ? '\'' : static_cast<char>(code);
    expected += '\\';
    EXPECT_EQ(characters, expected);

    for (const char* record : {"A56011001001010010111101001000000", "g5700000011001001010010011100001001100",
                               "_46000000000000000011110000", " 36000000000000000000"}) {
        EXPECT_NE(data.find(record), std::string_view::npos) << record;
    }
}

TEST(DefaultFont, GeneratedFontMeasures) {
    auto font = generated();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->getFontHeight(), 7);
    EXPECT_EQ(font->numLetters(), 96);
    // 96 records less the two repeated characters leave 94 glyphs, while numLetters still counts
    // 96.
    EXPECT_EQ(font->_glyphs.size(), 94u) << "the second brace and apostrophe records replace the first";
    struct Case {
        const char* text;
        int width;
    };
    // Widths include the blank column: A is 5, so "Ag" is 5 + 5. The backtick has no record of its
    // own and measures 0.
    for (const Case& c : {Case{"A", 5}, Case{"Ag", 10}, Case{" ", 3}, Case{"`", 0}, Case{"_", 4}, Case{"W", 6},
                          Case{"!", 2}}) {
        EXPECT_EQ(font->getTextWidth(c.text), c.width) << c.text;
    }
    platform::display::Tilemap map(50, 10, font->getTileset());
    font->render(map, "`A", 1, 0, 0, 0, 1);
    ASSERT_EQ(map.getNumTiles(), 1) << "the backtick draws nothing";
    EXPECT_EQ(map.getTiles()[0].x, 0) << "and does not move the pen";
}

TEST(DefaultFont, GlyphPixels) {
    auto font = generated();
    // The record of A has 6 rows, the last one blank; the seventh row drawn lies below the cell.
    EXPECT_EQ(drawn(*font, "A", 5, 7),
              ".##..\n"
              "#..#.\n"
              "#..#.\n"
              "####.\n"
              "#..#.\n"
              ".....\n"
              ".....\n");
    EXPECT_EQ(drawn(*font, "\\", 4, 6),
              "###.\n"
              "#.#.\n"
              "#.#.\n"
              "#.#.\n"
              "###.\n"
              "....\n")
        << "the backslash is a hollow box";
    const std::string_view data = DefaultFontGenerator::fontData;
    // Both records of the brace and of the apostrophe hold the same pixels, so either can win.
    for (const char* c : {"}", "'"}) {
        // Bits and sizes are digits, so a search for either character can only hit the start of a
        // record.
        const std::size_t first = data.find(c);
        const std::size_t second = data.find(c, first + 1);
        ASSERT_NE(second, std::string_view::npos) << c;
        const int size = (data[first + 1] - '0') * (data[first + 2] - '0');
        // The compared length takes in the three header characters, so the sizes must agree as
        // well as the bits.
        EXPECT_EQ(data.substr(first, 3 + size), data.substr(second, 3 + size)) << c;
    }
}

TEST(DefaultFont, ClearBitsAndTheBackgroundAreTransparent) {
    auto font = generated();
    const auto& sheet = *font->getTileset()->getBitmapData();
    EXPECT_EQ(sheet.getPixel32(0, 0), 0u) << "grey background";
    // A's cell at (7 × 33 + 1, 1): its first pixel is clear, the second set.
    const int ax = 7 * 33 + 1;
    // A is record 65 - 32 = 33 and records start 7 columns apart, which puts its cell at column
    // 232. Its top row is 01100.
    EXPECT_EQ(sheet.getPixel32(ax, 1), 0u);
    EXPECT_EQ(sheet.getPixel32(ax + 1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(sheet.getPixel32(ax - 1, 1), 0u) << "the separator column";
    const auto* a = font->getTileset()->getRect(font->glyph('A')->tileID);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->x, ax);
    EXPECT_EQ(a->width, 5);
    // The cell keeps the 6 rows of its own record and is not padded to the font height of 7.
    EXPECT_EQ(a->height, 6);
}

TEST(DefaultFont, EachCallStoresANewFont) {
    // Holding the first font keeps it alive, so the second cannot reuse its address and the
    // pointers can be compared.
    auto first = generated();
    auto second = generated();
    EXPECT_NE(first, second);
    EXPECT_EQ(BitmapFont::fetch("default"), second);
}
