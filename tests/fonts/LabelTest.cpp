// Text labels: the layout into rows in every mode, the picture size and where each row is drawn,
// the setters that rebuild (and those that must not), tints, and a seeded sweep of layouts.
#include "FontsFixture.h"

#include "com/quorbel/graphics/fonts/Label.h"
#include "com/quorbel/graphics/fonts/TextAlign.h"
#include "com/quorbel/models/Font.h"
#include "com/quorbel/models/GameModel.h"
#include "platform/core/Random.h"
#include "platform/display/BitmapData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using com::quorbel::graphics::fonts::BitmapFont;
using com::quorbel::graphics::fonts::Label;
using com::quorbel::graphics::fonts::TextAlign;
using platform::display::BitmapData;
using Rows = std::vector<std::string>;

namespace {

// The table below fills this struct by position, so the field order is part of each case. The
// three neighbouring bools would swap without a compile error if one were moved.
struct LayoutCase {
    const char* name;
    std::string text;
    // The room for text in pixels, without padding. In wrap mode a word is fitted together with a
    // space after it: "ab " is 3 + 3 + 2 = 8 wide, so "ab cd" needs 16 although its letters and
    // inner space take only 14. At 12 the second word therefore starts a new row.
    int fieldWidth;
    // Cut mode (wordWrap false) fits character by character instead and needs no space at the end:
    // "abc" takes 9 and fills a field of 9, where wrap mode would want 11.
    bool fixedWidth, wordWrap, multiLine;
    int letterSpacing;
    // An empty list and a list of one empty row are different results. Empty text in wrap mode is
    // one empty word plus its space, 2 wide: a field of 2 gives one empty row, a field of 1 gives
    // no row.
    Rows rows;
    // With a fixed width this equals the field. With a free width it is the larger of the field
    // and the widest row: "ab" and "abcd" in a field of 1 give 12, and empty text gives 1.
    int contentWidth;
};

// Letters advance 3, a space 2.
const std::vector<LayoutCase> layoutCases = {
    {"field 1 shows nothing", "ab cd", 1, true, true, false, 0, {}, 1},
    {"wrap, one line only", "ab cd ef", 16, true, true, false, 0, {"ab cd"}, 16},
    {"wrap, many lines", "ab cd ef", 16, true, true, true, 0, {"ab cd", "ef"}, 16},
    {"wrap at every word", "ab cd ef", 12, true, true, true, 0, {"ab", "cd", "ef"}, 12},
    {"letter spacing counts", "ab cd", 12, true, true, true, 1, {"ab", "cd"}, 12},
    {"a word too wide vanishes", "ab abcdefgh cd", 12, true, true, true, 0, {"ab", "cd"}, 12},
    {"single line: a too wide first word ends it", "abcdefgh ab", 12, true, true, false, 0, {}, 12},
    {"empty text, field fits a space", "", 2, true, true, false, 0, {""}, 2},
    {"empty text, field narrower than a space", "", 1, true, true, false, 0, {}, 1},
    {"free width: one row per line", "abcdef", 1, false, true, false, 0, {"abcdef"}, 18},
    {"free width: empty text", "", 1, false, true, false, 0, {""}, 1},
    {"free width, many lines", "ab\nabcd", 1, false, false, true, 0, {"ab", "abcd"}, 12},
    {"first line only", "ab\ncd", 100, true, true, false, 0, {"ab"}, 100},
    {"every line", "ab\ncd", 100, true, true, true, 0, {"ab", "cd"}, 100},
    {"cut where it overflows", "abcdef gh", 10, true, false, false, 0, {"abc"}, 10},
    {"cut, next line goes on", "abcdef\ngh", 10, true, false, true, 0, {"abc", "gh"}, 10},
    {"cut after whole words", "ab cdef", 14, true, false, false, 0, {"ab cd"}, 14},
    {"cut: two spaces end the row", "ab  cd", 9, true, false, true, 0, {"ab"}, 9},
    {"cut: a word that fits only without its space", "abc", 9, true, false, true, 0, {"abc"}, 9},
    {"cut: a leading space in a field of 1", " ab", 1, true, false, true, 0, {""}, 1},
    {"cut: a leading space", " ab", 5, true, false, true, 0, {" a"}, 5},
    {"cut: escapes stay whole", "~x0041~x0041~x0041", 7, true, false, false, 0, {"~x0041~x0041"}, 7},
};

// Prints rows for a failure message. The quotes keep an empty row visible: no rows print as {} and
// one empty row as {"" }.
std::string name(const Rows& rows) {
    std::string s = "{";
    for (const auto& r : rows) s += "\"" + r + "\" ";
    return s + "}";
}

// Sets the width before the text because a new label has a field of 1, in which no word fits. The
// default of 100 holds the short texts used here on one row; the other modes keep the label's own
// defaults.
std::shared_ptr<Label> label(const std::string& text, int width = 100) {
    auto l = std::make_shared<Label>(fontsfixture::letters());
    l->setWidth(width);
    l->setText(text);
    return l;
}

// The x of each tile of a tile map.
std::vector<double> xs(const platform::display::TilemapPtr& map) {
    // A null map gives an empty list, so a comparison with expected positions fails with a
    // readable message and does not dereference null.
    std::vector<double> out;
    if (map) {
        for (const auto& t : map->getTiles()) out.push_back(t.x);
    }
    return out;
}

}  // namespace

// Calls the static layout directly, so wrapping and cutting are checked without a label's padding,
// alignment or drawing. The scale is 1 throughout; other scales come in the sweep and in the
// picture sizes.
TEST(LabelLayout, Rows) {
    auto font = fontsfixture::letters();
    for (const LayoutCase& c : layoutCases) {
        SCOPED_TRACE(c.name);
        const auto laid =
            Label::layout(*font, c.text, c.fieldWidth, c.fixedWidth, c.wordWrap, c.multiLine, c.letterSpacing, 1);
        EXPECT_EQ(laid.rows, c.rows) << name(laid.rows);
        EXPECT_EQ(laid.contentWidth, c.contentWidth);
    }
}

// Texts of letters, spaces, breaks, escapes, a two-byte letter without a glyph and a byte that is
// no UTF-8, over field widths and every mode: the layout ends, fixed-width rows fit, and each row
// is drawn from one line, in order (a subsequence of it).
TEST(LabelLayout, SeededSweep) {
    // The fixed seed makes the 400 rounds repeatable. They share one random sequence, so adding,
    // removing or reordering a pick call changes the inputs drawn after it.
    platform::core::Random::seed(1404);
    auto font = fontsfixture::letters();
    // The blank is listed twice, so it is drawn 2 times in 11 and texts break into words more
    // often. "~x" is the start of an escape without its digits; depending on the piece that
    // follows it may or may not become a whole one.
    const std::vector<std::string> pieces = {"a", "b", "c", "ab", " ", " ", "\n", "~x0041", "\xC3\xA9", "\xFF", "~x"};
    auto pick = [](std::size_t n) {
        // Scales a random number to an index from 0 to n - 1: 0.7 with n = 4 gives 2.8, cut to 2.
        // The min keeps the index in range should the product reach n. n must be at least 1, since
        // n - 1 would wrap for 0.
        return std::min(n - 1, static_cast<std::size_t>(platform::core::Random::next() * static_cast<double>(n)));
    };
    // Greedy match, byte by byte: j moves on when the wanted byte turns up and the row passes if j
    // reaches its end. Contiguity would be too strict, because layout may drop a word that is too
    // wide: "ab cd" is accepted for the line "ab abcdefgh cd". An empty row matches any line.
    auto subsequence = [](const std::string& row, const std::string& line) {
        std::size_t j = 0;
        for (char c : line) {
            if (j < row.size() && row[j] == c) ++j;
        }
        return j == row.size();
    };
    for (int round = 0; round < 400; ++round) {
        std::string text;
        // Counts pieces, not bytes: 0 to 19 of them, so the empty text is among the possible
        // inputs.
        const std::size_t length = pick(20);
        for (std::size_t i = 0; i < length; ++i) text += pieces[pick(pieces.size())];
        // The + 1 gives fields from 1 to 40; a field of 0 is not tried.
        const int fieldWidth = static_cast<int>(pick(40)) + 1;
        // Fixed width is chosen three times in four, because the check that rows fit their field
        // applies only to that mode.
        const bool fixedWidth = pick(4) != 0, wordWrap = pick(2) != 0, multiLine = pick(2) != 0;
        const int spacing = static_cast<int>(pick(3));
        const double scale = pick(2) ? 1.5 : 1.0;
        SCOPED_TRACE("\"" + text + "\" field " + std::to_string(fieldWidth) + (fixedWidth ? " fixed" : "") +
                     (wordWrap ? " wrap" : " cut") + (multiLine ? " multi" : "") + " spacing " +
                     std::to_string(spacing) + " scale " + std::to_string(scale));
        const auto laid = Label::layout(*font, text, fieldWidth, fixedWidth, wordWrap, multiLine, spacing, scale);
        std::vector<std::string> lines;
        std::size_t start = 0;
        // Splits at line breaks independently of the layout under test. The text after the last
        // break is added below the loop, so "a\n" gives "a" and an empty line, and a text without
        // breaks still gives one line.
        for (std::size_t at; (at = text.find('\n', start)) != std::string::npos; start = at + 1) {
            lines.push_back(text.substr(start, at - start));
        }
        lines.push_back(text.substr(start));
        // Shared by the rows of one layout and only moved forward, so a row may not come from a
        // line before the previous row's. It stays put after a match because one line can wrap
        // into several rows, and it skips lines that gave no row.
        std::size_t line = 0;
        for (const auto& row : laid.rows) {
            if (fixedWidth) {
                // Measured with the same spacing and scale as the layout; other values would
                // compare widths of different texts.
                EXPECT_LE(font->getTextWidth(row, spacing, scale), fieldWidth) << '"' << row << '"';
            }
            while (line < lines.size() && !subsequence(row, lines[line])) ++line;
            // Once the index has run off the end, later rows would fail for the same reason, so
            // the test stops at the first.
            ASSERT_LT(line, lines.size()) << "row \"" << row << "\" is no subsequence of a line at or after the last";
            if (!multiLine) {
                // Without multi-line mode nothing after the first break may show, even if the
                // first line gave no row.
                EXPECT_EQ(line, 0u);
            }
        }
        // Holds in both width modes: a fixed width equals the field, a free one can only grow
        // beyond it.
        EXPECT_GE(laid.contentWidth, fieldWidth);
    }
}

// Also shows that setText builds the picture at once: the rows are read without a call to update,
// and a character map exists even though there is nothing to draw in it.
TEST(Label, NewLabelWithDefaultsShowsOnePixel) {
    Label l(fontsfixture::letters());
    EXPECT_FALSE(l.pendingTextChange());
    l.setText("ab cd");
    EXPECT_TRUE(l.rows().empty()) << "every word with its space is wider than the field of 1";
    EXPECT_EQ(l.pictureWidth(), 1);
    EXPECT_EQ(l.pictureHeight(), 1);
    EXPECT_TRUE(l.getCacheAsBitmap());
    ASSERT_NE(l.characterTilemap(), nullptr);
    EXPECT_EQ(l.getNumChildren(), 1);
}

TEST(Label, WithoutAFontTakesTheBuiltInDefault) {
    // Must come before the first label without a font, since creating that label is what registers
    // a font under this name. A label made so earlier in the same process would break this check.
    EXPECT_EQ(BitmapFont::fetch("default"), nullptr);
    Label l(nullptr);
    ASSERT_NE(l.getFont(), nullptr);
    EXPECT_EQ(l.getFont(), BitmapFont::fetch("default"));
    EXPECT_EQ(l.getFont()->getFontHeight(), 7);
    Label again(nullptr);
    EXPECT_EQ(again.getFont(), l.getFont()) << "generated once, then fetched";
}

// The width is field + 2 * padding, plus 2 for an outline. The height is rows * 4 * scale + (rows
// - 1) * line spacing + 2 * padding, plus 2 for an outline or 1 for a shadow. Three rows with
// spacing 2 give 12 + 4 = 16. With no rows the spacing term must drop out, or it would count as -5
// in the last case.
TEST(Label, PictureSize) {
    struct Case {
        const char* name;
        std::string text;
        int width, padding, lineSpacing;
        bool outline, shadow, multiLine;
        double scale;
        int pictureWidth, pictureHeight;
    };
    // "ab" is 6 wide; the font is 4 high.
    for (const Case& c : {
             Case{"plain", "ab", 20, 0, 0, false, false, false, 1, 20, 4},
             Case{"padding", "ab", 20, 2, 0, false, false, false, 1, 24, 8},
             Case{"outline", "ab", 20, 2, 0, true, false, false, 1, 26, 10},
             Case{"shadow: one higher, no wider", "ab", 20, 2, 0, false, true, false, 1, 24, 9},
             Case{"three rows, spacing 2", "ab\ncd\nef", 20, 0, 2, false, false, true, 1, 20, 16},
             Case{"scale 1.5", "ab", 20, 0, 0, false, false, false, 1.5, 20, 6},
             Case{"no rows: at least 1 high, no spacing term", "", 1, 0, 5, false, false, false, 1, 1, 1},
         }) {
        SCOPED_TRACE(c.name);
        auto l = std::make_shared<Label>(fontsfixture::letters());
        l->setMultiLine(c.multiLine);
        l->setWidth(c.width);
        l->setPadding(c.padding);
        l->setLineSpacing(c.lineSpacing);
        // Outline before shadow matters. Turning the shadow on switches the outline off, but
        // setShadow(false) must leave it alone: the outline case, 26 by 10, relies on that.
        l->setOutline(c.outline);
        l->setShadow(c.shadow);
        l->setFontScale(c.scale);
        // The text comes last, so the picture measured below is built with the settings above
        // already in place.
        l->setText(c.text);
        EXPECT_EQ(l->pictureWidth(), c.pictureWidth);
        EXPECT_EQ(l->pictureHeight(), c.pictureHeight);
    }
}

// Eight letters are 24 wide in a field of 10. Going free and back must restore the 10, so the
// field width has to be kept apart from the width the text grew to.
TEST(Label, FreeWidthGrowsFixedWidthDoesNot) {
    auto l = label("abcdefgh", 10);
    l->setFixedWidth(false);
    l->setPadding(1);
    EXPECT_EQ(l->pictureWidth(), 24 + 2);
    l->setFixedWidth(true);
    EXPECT_EQ(l->pictureWidth(), 10 + 2);
}

// Right alignment puts a row at picture width - padding - row width: 22 - 1 - 6 = 15 for the field
// of 20 with padding 1. Centring halves what is left of the whole picture: (24 - 6) / 2 = 9 for
// the free width with padding 2.
TEST(Label, RowPlacement) {
    struct Case {
        const char* name;
        // A plain int, so a value outside the named alignments can reach the label; it must be
        // placed as left.
        int alignment;
        bool fixedWidth;
        int width, padding;
        std::vector<double> x;
    };
    // "ab" is 6 wide; tiles at the row start and 3 further.
    for (const Case& c : {
             Case{"left", TextAlign::LEFT, true, 20, 0, {0, 3}},
             Case{"unknown is left", 7, true, 20, 0, {0, 3}},
             Case{"centre in the field", TextAlign::CENTER, true, 20, 0, {7, 10}},
             Case{"right in the field", TextAlign::RIGHT, true, 20, 1, {15, 18}},
             // Without a fixed width the picture is the text plus paddings: the row ends p before the edge.
             Case{"right, free width", TextAlign::RIGHT, false, 1, 2, {2, 5}},
             Case{"right, free width wider than the text", TextAlign::RIGHT, false, 20, 2, {16, 19}},
             Case{"centre, free width", TextAlign::CENTER, false, 20, 2, {9, 12}},
         }) {
        SCOPED_TRACE(c.name);
        auto l = label("ab", c.width);
        l->setFixedWidth(c.fixedWidth);
        l->setPadding(c.padding);
        l->setAlignment(c.alignment);
        // Asks for the map after the last setter, because a rebuild replaces the map. The
        // positions are whole numbers, so comparing doubles exactly works.
        EXPECT_EQ(xs(l->characterTilemap()), c.x);
    }
    // "ab " and "cd " need 16 in a field of 10, so the text wraps into two rows of two tiles; tile
    // 2 is then the first letter of the second row.
    auto l = label("ab cd", 10);
    l->setMultiLine(true);
    l->setLineSpacing(3);
    // A reference into the current map, taken after the last setter. Another setter could replace
    // the map and leave it dangling.
    const auto& tiles = l->characterTilemap()->getTiles();
    ASSERT_EQ(tiles.size(), 4u);
    EXPECT_EQ(tiles[2].y, 4 + 3) << "row 1 below a font height and the spacing";
}

TEST(Label, OutlineAndShadowMaps) {
    auto l = label("a", 20);
    l->setPadding(1);
    l->setOutline(true);
    ASSERT_NE(l->outlineTilemap(), nullptr);
    EXPECT_EQ(l->shadowTilemap(), nullptr);
    EXPECT_EQ(l->getNumChildren(), 2);
    EXPECT_EQ(l->getChildAt(1), l->characterTilemap()) << "the characters lie on top";
    const auto& outline = l->outlineTilemap()->getTiles();
    // One letter gives nine outline tiles, reaching from the padding of 1 to 3. The character sits
    // at 2, in the middle, so the outline shows on each side. This reference is used up before
    // setShadow replaces the map.
    ASSERT_EQ(outline.size(), 9u);
    EXPECT_EQ(outline.front().x, 1);
    EXPECT_EQ(outline.back().x, 3);
    EXPECT_EQ(outline.back().y, 3);
    EXPECT_EQ(l->characterTilemap()->getTiles()[0].x, 2) << "one right and down of the outline's origin";
    EXPECT_EQ(l->characterTilemap()->getTiles()[0].y, 2);

    l->setShadow(true);
    EXPECT_FALSE(l->getOutline()) << "shadow switches outline off";
    ASSERT_NE(l->shadowTilemap(), nullptr);
    EXPECT_EQ(l->outlineTilemap(), nullptr);
    // The shadow is drawn one pixel right of and below the character, which itself stays at the
    // padding of 1. That is why a shadow needs no shift of the text, as an outline does.
    EXPECT_EQ(l->shadowTilemap()->getTiles()[0].x, 2);
    EXPECT_EQ(l->shadowTilemap()->getTiles()[0].y, 2);
    EXPECT_EQ(l->characterTilemap()->getTiles()[0].x, 1);
    l->setOutline(true);
    EXPECT_FALSE(l->getShadow()) << "and the reverse";
}

TEST(Label, SettersThatMustNotRebuild) {
    // The C++ literal holds a backslash and the letter n, two characters; the label turns them
    // into one line break when the text is stored.
    auto l = label("a\\nb", 20);
    EXPECT_EQ(l->getText(), "a\nb") << "backslash n is a line break";
    EXPECT_EQ(l->rows(), Rows{"a"}) << "the second line shows only in multi-line mode";
    l->setMultiLine(true);
    EXPECT_EQ(l->rows(), (Rows{"a", "b"}));

    // Rebuilds are detected by identity: the same map after a setter means the picture was left
    // alone, another map means it was drawn again.
    const auto picture = l->characterTilemap();
    l->setText("a\nb");
    l->setWidth(20);
    l->setAlpha(1);
    // The sign of a scale is dropped, so -1 is the current scale of 1 and no change.
    l->setFontScale(-1);
    // The colour does not show while the background is off, so it is only stored; switching the
    // background on below has to pick it up.
    l->setBackgroundColor(0x00FF00);
    l->update();
    EXPECT_EQ(l->characterTilemap(), picture) << "nothing changed the picture";
    l->setBackground(true);
    EXPECT_NE(l->characterTilemap(), picture);

    // The size of the picture: field 20 by two rows of 4. The pixel at (19, 7) is the far corner,
    // right of the one-letter row, so it shows background alone.
    BitmapData target(20, 8, true, 0);
    target.draw(*l);
    EXPECT_EQ(target.getPixel32(19, 7), 0xFF00FF00u) << "the colour set while the background was off";
}

TEST(Label, StoredValues) {
    auto l = label("abc");
    l->setAutoUpperCase(true);
    EXPECT_EQ(l->getText(), "ABC");
    l->setAutoUpperCase(false);
    EXPECT_EQ(l->getText(), "ABC") << "switching off keeps the upper case";
    l->setAutoUpperCase(true);
    // While the mode is on, new text is converted as it is stored, two-byte letters included: C3
    // A9 becomes C3 89.
    l->setText("d\xC3\xA9");
    EXPECT_EQ(l->getText(), "D\xC3\x89");

    // This setter returns its argument, while the getter gives the absolute value that was stored.
    EXPECT_EQ(l->setLineSpacing(-3), -3);
    EXPECT_EQ(l->getLineSpacing(), 3);
    // The smallest int has no positive counterpart in an int, so it is stored as the largest one.
    l->setLineSpacing(std::numeric_limits<int>::min());
    EXPECT_EQ(l->getLineSpacing(), std::numeric_limits<int>::max());
    // Here the setter returns the stored value, not the argument: anything below 1 becomes 1.
    for (int width : {0, -5, std::numeric_limits<int>::min()}) EXPECT_EQ(l->setWidth(width), 1) << width;
    l->setFontScale(-2);
    EXPECT_EQ(l->getFontScale(), 2);
    for (double bad : {std::nan(""), std::numeric_limits<double>::infinity()}) {
        // The earlier 2 must survive both values, so the setter has to test for finite numbers
        // before it stores.
        l->setFontScale(bad);
        EXPECT_EQ(l->getFontScale(), 2) << "a scale that is not finite is ignored";
    }
}

TEST(Label, HugeValuesStayInRange) {
    // A huge scale fits no word; a huge negative spacing fits every row and draws it far away.
    for (double scale : {1e300, 1.0}) {
        SCOPED_TRACE(scale);
        // The text is set first, so each setter below lays out again with the extreme values set
        // so far; intermediate combinations are exercised too.
        auto l = label("ab cd\nef", 1000);
        l->setMultiLine(true);
        l->setAlignment(TextAlign::RIGHT);
        l->setPadding(std::numeric_limits<int>::max());
        l->setLineSpacing(std::numeric_limits<int>::max());
        l->setFontScale(scale);
        l->setLetterSpacing(std::numeric_limits<int>::min());
        l->setOutline(true);
        EXPECT_EQ(l->rows().size(), scale == 1 ? 2u : 0u);
        // The sum is 1000 + 2 * 2147483647 + 2 = 4294968296, beyond an int, so it must be computed
        // wider and clamped. The paddings alone are enough for the height, even with no rows.
        EXPECT_EQ(l->pictureWidth(), std::numeric_limits<int>::max());
        EXPECT_EQ(l->pictureHeight(), std::numeric_limits<int>::max());
    }
}

TEST(Label, TintsTheText) {
    struct Case {
        bool useColor;
        uint32_t pixel;
    };
    for (const Case& c : {Case{true, 0xFFFF0000}, Case{false, 0xFFFFFFFF}}) {
        auto l = label("a", 5);
        l->setColor(0xFF0000);
        // With the flag off the stored red must be ignored and the glyph keep its own white.
        l->setUseColor(c.useColor);
        BitmapData target(5, 4, true, 0);
        target.draw(*l);
        EXPECT_EQ(target.getPixel32(0, 0), c.pixel) << "use colour " << c.useColor;
        // The letter advances 3, so column 3 lies just past it. It must stay fully transparent:
        // the tint may colour ink but not the empty field.
        EXPECT_EQ(target.getPixel32(3, 0), 0u);
    }
}

TEST(Label, NoFontKeepsThePictureUntilOneIsSet) {
    auto l = label("ab");
    // Kept here because the label is about to give up its font and the same one is set again
    // later.
    const auto font = l->getFont();
    const auto picture = l->characterTilemap();
    l->setFont(nullptr);
    // Without a font the new text can only be noted as pending; the old rows and the old map stay
    // until setFont runs the delayed rebuild.
    l->setText("cd");
    EXPECT_TRUE(l->pendingTextChange());
    EXPECT_EQ(l->characterTilemap(), picture);
    EXPECT_EQ(l->rows(), Rows{"ab"});
    l->setQuorbelFont(nullptr);
    EXPECT_EQ(l->getFont(), nullptr) << "a null resource keeps the bitmap font as it is";
    l->setFont(font);
    EXPECT_FALSE(l->pendingTextChange());
    EXPECT_EQ(l->rows(), Rows{"cd"});

    l->destroy();
    EXPECT_EQ(l->getFont(), nullptr);
    EXPECT_EQ(l->getNumChildren(), 0);
    EXPECT_EQ(l->characterTilemap(), nullptr);
    l->setText("ef");
    EXPECT_EQ(l->getNumChildren(), 0) << "shows nothing after destroy";
}

TEST(Label, PositionFollowsScaleAndAnchor) {
    auto l = label("ab");
    l->setLabelX(10);
    l->setLabelY(-4);
    EXPECT_EQ(l->getX(), 10);
    const platform::geom::Point anchor(3, 5);
    // The label is given only the address, so the point must stay alive while the label may read
    // it. The anchor is subtracted: 10 - 3 = 7 and -4 - 5 = -9.
    l->cacheParentAnchor = &anchor;
    l->updatePosition();
    EXPECT_EQ(l->getX(), 7);
    EXPECT_EQ(l->getY(), -9);
    // The position is worked out afresh from the label's own coordinates. Subtracting the anchor
    // from the current x again would give 4.
    l->updateScale();
    EXPECT_EQ(l->getX(), 7);
}

TEST(Label, QuorbelFontIsFollowedOnScaleUpdates) {
    com::quorbel::models::GameModel::makeEmpty();
    auto resource = std::make_shared<com::quorbel::models::Font>(5, 99, "Menu", false);
    resource->font = fontsfixture::letters();
    auto l = label("ab");
    l->setQuorbelFont(resource);
    EXPECT_EQ(l->getFont(), resource->font);
    // A screen reload at another scale gives the resource new glyphs; the label takes them.
    resource->font = fontsfixture::letters();
    // The resource already holds the new font here, but the label still shows the old picture: it
    // looks at the resource again only in updateScale.
    const auto picture = l->characterTilemap();
    l->updateScale();
    EXPECT_EQ(l->getFont(), resource->font);
    EXPECT_NE(l->characterTilemap(), picture);
}
