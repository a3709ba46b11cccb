// An element's picture: the resolved size (percentages of the screen in 64 bits, sides cut at
// 16384), the base colour, the fill chosen by state, the border, the primitives, and the title and
// body placement and wrapping, read back as exact pixels. The block font's glyphs are solid white
// 6 x 8 blocks with a 6-pixel advance; the blank draws nothing, and the font reports a height of 9
// (its line step L below).
#include "UiFixture.h"

#include "com/quorbel/graphics/BitmapWrapper.h"
#include "platform/display/Bitmap.h"

#include <cmath>

#include <cstdint>

using namespace uitest;

namespace {

constexpr std::uint32_t WHITE = 0xFFFFFFFFu;
constexpr std::uint32_t BASE = 0xFF070D19u;
constexpr std::uint32_t FILL = 0xFF263248u;

class InterfaceElementRenderTest : public UiTest {
protected:
    // A borderless element of that size with a body in the block font, left and top justified.
    InterfaceElementPtr textBox(int w, int h, const std::string& body) {
        auto e = InterfaceElement::make("box", 0, 0, nullptr);
        e->width = w;
        e->height = h;
        e->draw_border = false;
        e->body = body;
        e->body_font = font;
        e->body_justify = InterfaceElement::JUSTIFY_LEFT;
        return e;
    }
    static std::uint32_t at(const InterfaceElementPtr& e, int x, int y) { return e->image->getPixel32(x, y); }
    // The white columns of row y, as [first, last] runs.
    static std::vector<std::pair<int, int>> runs(const InterfaceElementPtr& e, int y) {
        std::vector<std::pair<int, int>> out;
        for (int x = 0; x < e->rwidth; ++x) {
            if (at(e, x, y) != WHITE) continue;
            if (!out.empty() && out.back().second == x - 1) out.back().second = x;
            else out.emplace_back(x, x);
        }
        return out;
    }
    using Runs = std::vector<std::pair<int, int>>;
};

TEST_F(InterfaceElementRenderTest, SizesResolveFromTheScreen) {
    struct Case {
        std::int32_t width, height;
        std::int32_t rwidth, rheight;
        bool cut;
    } cases[] = {
        {-50, 2, 240, 2, false},   // 480 × 50 %
        {-33, 2, 158, 2, false},   // 158.4 truncated
        {3, -1, 3, 4, false},      // 4.32 truncated
        {0, 0, 0, 0, false},
        // 480 × −2^31 needs 64 bits; the side is then cut.
        {INT32_MIN, 1, InterfaceElement::MAX_SIDE, 1, true},
        {70000, 1, InterfaceElement::MAX_SIDE, 1, true},
    };
    for (const auto& c : cases) {
        trace.lines.clear();
        auto e = InterfaceElement::make("s", 0, 0, nullptr);
        e->width = c.width;
        e->height = c.height;
        e->render();
        EXPECT_EQ(e->rwidth, c.rwidth) << c.width;
        EXPECT_EQ(e->rheight, c.rheight) << c.height;
        EXPECT_EQ(e->image->getWidth(), c.rwidth) << c.width;
        EXPECT_EQ(trace.lines.size(), c.cut ? 1u : 0u) << c.width;
    }
    EXPECT_EQ(trace.lines, std::vector<std::string>{"WARNING: Cannot render InterfaceElement \"s\" at 70000 x 1 pixels. "
                                                    "Each side is cut to 16384."});
}

TEST_F(InterfaceElementRenderTest, TheFillFollowsTheState) {
    auto picture = std::make_shared<platform::display::BitmapData>(4, 4, true, 0xFF112233u);
    struct Case {
        const char* what;
        bool drawBackground, canClick, over, down, fieldActive, withPicture;
        std::uint32_t expected;
    } cases[] = {
        {"normal", true, false, false, false, false, false, FILL},
        {"no fill, no picture: the base", false, true, true, true, false, false, BASE},
        {"hovered", true, true, true, false, false, false, 0xFF070D19u},
        {"pressed beats hovered", true, true, true, true, false, false, 0xFFFFE0E0u},
        {"marks without click", true, false, true, true, false, false, FILL},
        {"field active beats pressed", true, true, true, true, true, false, 0xFF00FF00u},
        {"picture in the normal state", true, false, false, false, false, true, 0xFF112233u},
        {"hover over the picture", true, true, true, false, false, true, 0xFF070D19u},
    };
    for (const auto& c : cases) {
        auto e = InterfaceElement::make("f", 0, 0, nullptr);
        e->width = e->height = 4;
        e->draw_border = false;
        e->draw_background = c.drawBackground;
        e->can_click = c.canClick;
        e->mouse_is_over = c.over;
        e->mouse_is_down = c.down;
        e->inputactive_color = 0x00FF00;
        if (c.fieldActive) field(e)->tifActive = true;
        if (c.withPicture) e->background_image = picture;
        e->render();
        EXPECT_EQ(at(e, 2, 2), c.expected) << c.what;
    }
}

TEST_F(InterfaceElementRenderTest, TheBorderRunsAlongTheLastPixels) {
    auto e = InterfaceElement::make("b", 0, 0, nullptr);
    e->width = 100;
    e->height = 40;
    e->background_color = 0x000000;
    e->border_color = 0xFFFFFF;
    e->render();
    for (auto [x, y] : {std::pair{50, 0}, {0, 20}, {99, 20}, {50, 39}}) {
        EXPECT_NE(at(e, x, y), 0xFF000000u) << x << "," << y;
    }
    EXPECT_EQ(at(e, 50, 20), 0xFF000000u);
    EXPECT_EQ(at(e, 50, 2), 0xFF000000u);
}

TEST_F(InterfaceElementRenderTest, PrimitivesNeedAPictureAndAWholePixel) {
    auto e = InterfaceElement::make("p", 0, 0, nullptr);
    e->fillRectangle(0, 0, 4, 4, 0xFF0000, 1);  // no image yet: nothing, no crash
    e->width = e->height = 4;
    e->draw_border = false;
    e->render();
    e->fillRectangle(0, 0, 0.5, 4, 0xFF0000, 1);
    e->fillRectangle(0, 0, 4, 0.5, 0xFF0000, 1);
    EXPECT_EQ(at(e, 0, 0), FILL);
    // Colours are drawn from their low 24 bits, opacities clamped.
    e->fillRectangle(0, 0, 1, 1, 0x1FF0000, 7.0);
    EXPECT_EQ(at(e, 0, 0), 0xFFFF0000u);
    e->fillRectangle(1, 0, 1, 1, 0xFF0000, std::nan(""));
    EXPECT_EQ(at(e, 1, 0), FILL);
}

TEST_F(InterfaceElementRenderTest, TitlesArePlacedByTheirCodes) {
    struct Case {
        const char* title;
        std::int32_t justify, vjustify;
        Runs row;     // runs of the row below
        int rowY;
    } cases[] = {
        {"AB", 0, 0, {{4, 15}}, 4},
        {"AB", 1, 0, {{14, 25}}, 4},     // (40 − 12) / 2
        {"AB", 2, 0, {{24, 35}}, 4},     // 40 − 4 − 12
        {"A", 3, 0, {{4, 9}}, 4},        // one character: at the left margin
        {"AB", 3, 0, {{4, 9}, {30, 35}}, 4},  // one gap of 40 − 8 − 12
        {"AB", 0, 1, {{4, 15}}, 15},     // (40 − 9) / 2
        {"AB", 0, 3, {{4, 15}}, 15},
        {"AB", 0, 2, {{4, 15}}, 27},     // 40 − 4 − 9
    };
    for (const auto& c : cases) {
        auto e = InterfaceElement::make("t", 0, 0, nullptr);
        e->width = e->height = 40;
        e->draw_border = false;
        e->title = c.title;
        e->title_font = font;
        e->title_justify = c.justify;
        e->title_vjustify = c.vjustify;
        e->render();
        EXPECT_EQ(runs(e, c.rowY), c.row) << c.title << " " << c.justify << " " << c.vjustify;
        EXPECT_TRUE(runs(e, c.rowY - 1).empty()) << c.title << " " << c.justify << " " << c.vjustify;
    }
}

TEST_F(InterfaceElementRenderTest, BodiesWrapWithinTheAvailableSpace) {
    struct Case {
        const char* what;
        int width, height;
        const char* body;
        std::vector<Runs> rows;  // runs at y = 4, 13, 22 (each line's first row)
    } cases[] = {
        // A = 40: 12 + 12 + 6 fits, 12 + 30 + 6 does not.
        {"two lines", 48, 60, "AA AA AA", {{{4, 15}, {22, 33}}, {{4, 15}}, {}}},
        // The empty line first, then the word past the right margin (cut at the picture's edge).
        {"an overlong first word", 48, 60, "AAAAAAAA", {{}, {{4, 47}}, {}}},
        // V = 26 − 8 = 2L.
        {"V = 2L keeps two of five lines", 48, 26, "AAAAA AAAAA AAAAA AAAAA AAAAA", {{{4, 33}}, {{4, 33}}, {}}},
        {"V < L still draws the first", 48, 12, "AAAAA AAAAA", {{{4, 33}}}},
        {"two blanks give an empty word", 48, 60, "A  A", {{{4, 9}, {22, 27}}, {}, {}}},
    };
    for (const auto& c : cases) {
        auto e = textBox(c.width, c.height, c.body);
        e->render();
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            const int y = 4 + 9 * int(i);
            if (y >= e->rheight) break;
            EXPECT_EQ(runs(e, y), c.rows[i]) << c.what << " line " << i;
        }
    }
}

TEST_F(InterfaceElementRenderTest, BodyPlacementAndSpreading) {
    // Full justification spreads every line but the last: "AA AA" over A = 40 has gaps of 2.
    auto full = textBox(48, 60, "AA AA AA");
    full->body_justify = InterfaceElement::JUSTIFY_FULL;
    full->render();
    ASSERT_EQ(font->getHeight(), 9);
    EXPECT_EQ(runs(full, 4), (Runs{{4, 9}, {12, 17}, {28, 33}, {36, 41}}));
    EXPECT_EQ(runs(full, 13), (Runs{{4, 15}}));

    // The middle code starts at the middle of the available height: 4 + 32 / 2.
    auto middle = textBox(48, 40, "AA");
    middle->body_vjustify = InterfaceElement::JUSTIFY_MIDDLE;
    middle->render();
    EXPECT_TRUE(runs(middle, 19).empty());
    EXPECT_EQ(runs(middle, 20), (Runs{{4, 15}}));

    // The bottom code: 40 − (9 + 4); a title moves the body down by its height and gap.
    auto bottom = textBox(48, 40, "AA");
    bottom->body_vjustify = InterfaceElement::JUSTIFY_BOTTOM;
    bottom->render();
    EXPECT_EQ(runs(bottom, 27), (Runs{{4, 15}}));
    EXPECT_TRUE(runs(bottom, 26).empty());
    auto titled = textBox(48, 40, "AA");
    titled->title = "B";
    titled->title_font = font;
    titled->title_justify = InterfaceElement::JUSTIFY_RIGHT;
    titled->render();
    EXPECT_EQ(runs(titled, 4), (Runs{{38, 43}}));
    EXPECT_TRUE(runs(titled, 16).empty());
    EXPECT_EQ(runs(titled, 17), (Runs{{4, 15}}));  // 9 + 4 + 4
}

TEST_F(InterfaceElementRenderTest, MissingFontsAndUnsupportedTitlesWarn) {
    struct Case {
        const char* what;
        bool titleFont, bodyFont;
        std::int32_t vjustify;
        std::vector<std::string> lines;
    } cases[] = {
        {"no title font", false, true, 0, {"WARNING: Cannot render InterfaceElement \"w\" null title font."}},
        {"no body font", true, false, 0, {"WARNING: Cannot render InterfaceElement \"w\" null body font."}},
        {"middle", true, true, 1,
         {"WARNING: Cannot render InterfaceElement \"w\" no body text support if title is vertical justify middle."}},
        {"fill", true, true, 3,
         {"WARNING: Cannot render InterfaceElement \"w\" no body text support if title is vertical justify fill."}},
    };
    for (const auto& c : cases) {
        trace.lines.clear();
        auto e = InterfaceElement::make("w", 0, 0, nullptr);
        e->width = e->height = 40;
        e->title = "A";
        e->body = "B";
        e->title_font = c.titleFont ? font : nullptr;
        e->body_font = c.bodyFont ? font : nullptr;
        e->title_vjustify = c.vjustify;
        e->render();
        EXPECT_EQ(trace.lines, c.lines) << c.what;
    }
    // Without a title the middle code still stops the body.
    trace.lines.clear();
    auto bare = textBox(40, 40, "A");
    bare->title_vjustify = 1;
    bare->render();
    EXPECT_EQ(trace.lines.size(), 1u);
    EXPECT_TRUE(runs(bare, 4).empty());
}

TEST_F(InterfaceElementRenderTest, RenderingByNameAndAnUnrenderedShow) {
    top("r");
    M::renderElement("r");
    auto e = M::getInterfaceByName("r");
    ASSERT_TRUE(e->image);
    EXPECT_EQ(e->rwidth, 32);
    EXPECT_FALSE(e->imageInstance);  // rendering shows nothing
    auto never = top("never");
    never->show();
    ASSERT_TRUE(never->imageInstance);
    EXPECT_FALSE(never->imageInstance->img->getBitmapData());
}

}  // namespace
