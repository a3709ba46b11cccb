// Element properties by name: what each setter stores, what each getter gives and its fallback
// for a missing name, setParameter's codes with truncation and the border switch, and that no
// setter touches the screen.
#include "UiFixture.h"

#include "com/quorbel/graphics/BitmapWrapper.h"
#include "platform/display/Bitmap.h"

#include <functional>

using namespace uitest;
using platform::core::Dynamic;

namespace {

// gtest builds the fixture anew for each test, so e starts at (30, 40) every time. The tests
// change it by its name through M and read the fields through this pointer.
class InterfacePropertiesTest : public UiTest {
protected:
    InterfacePropertiesTest() { e = top("e", 30, 40); }
    InterfaceElementPtr e;
};

TEST_F(InterfacePropertiesTest, SettersStoreTheirField) {
    // Held here so that the picture row can compare pointers: the element must keep this very
    // bitmap.
    auto picture = std::make_shared<platform::display::BitmapData>(2, 2);
    // set makes the call by name and stored looks at the field it should have changed. Percentages
    // are kept as negative sizes, so 50 becomes -50. Alphas are stored as given, even 2.0 and -1,
    // which lie outside 0 to 1.
    struct Case {
        const char* what;
        std::function<void()> set;
        std::function<bool(const InterfaceElement&)> stored;
    } cases[] = {
        {"title font", [&] { M::setTitleFont("e", font); }, [&](auto& x) { return x.title_font == font; }},
        {"body font", [&] { M::setBodyFont("e", font); }, [&](auto& x) { return x.body_font == font; }},
        {"title", [] { M::setTitleText("e", "T"); }, [](auto& x) { return x.title == "T"; }},
        {"body", [] { M::setBodyText("e", "B"); }, [](auto& x) { return x.body == "B"; }},
        {"title h", [] { M::setTitleJustifyH("e", 2); }, [](auto& x) { return x.title_justify == 2; }},
        {"title v", [] { M::setTitleJustifyV("e", 2); }, [](auto& x) { return x.title_vjustify == 2; }},
        {"body h", [] { M::setBodyJustifyH("e", 3); }, [](auto& x) { return x.body_justify == 3; }},
        {"body v", [] { M::setBodyJustifyV("e", 1); }, [](auto& x) { return x.body_vjustify == 1; }},
        {"width", [] { M::setSizeWidth("e", 70); }, [](auto& x) { return x.width == 70; }},
        {"width %", [] { M::setSizeWidthP("e", 50); }, [](auto& x) { return x.width == -50; }},
        {"height", [] { M::setSizeHeight("e", 9); }, [](auto& x) { return x.height == 9; }},
        {"height %", [] { M::setSizeHeightP("e", 25); }, [](auto& x) { return x.height == -25; }},
        // −(−2^31) does not fit: it saturates.
        {"width % of the lowest", [] { M::setSizeWidthP("e", INT32_MIN); }, [](auto& x) { return x.width == INT32_MAX; }},
        {"width % again", [] { M::setSizeWidthP("e", 50); }, [](auto& x) { return x.width == -50; }},
        {"bdata", [] { M::setbdata("e", Dynamic("d")); }, [](auto& x) { return x.bdata.toString() == "d"; }},
        {"picture", [&] { M::setBackgroundImage("e", picture); }, [&](auto& x) { return x.background_image == picture; }},
        {"background", [] { M::setColorBackground("e", 1); }, [](auto& x) { return x.background_color == 1; }},
        {"border", [] { M::setColorBorder("e", 2); }, [](auto& x) { return x.border_color == 2; }},
        {"mouseover", [] { M::setColorMouseover("e", 3); }, [](auto& x) { return x.mouseover_color == 3; }},
        {"mousedown", [] { M::setColorMousedown("e", 4); }, [](auto& x) { return x.mousedown_color == 4; }},
        {"input active", [] { M::setColorInputActive("e", 0x1000000); },
         [](auto& x) { return x.inputactive_color == 0x1000000; }},
        {"background alpha", [] { M::setAlphaBackground("e", 0.5); }, [](auto& x) { return x.background_alpha == 0.5; }},
        {"border alpha", [] { M::setAlphaBorder("e", 2.0); }, [](auto& x) { return x.border_alpha == 2.0; }},
        {"mouseover alpha", [] { M::setAlphaMouseover("e", 0.25); }, [](auto& x) { return x.mouseover_alpha == 0.25; }},
        {"mousedown alpha", [] { M::setAlphaMousedown("e", 0); }, [](auto& x) { return x.mousedown_alpha == 0; }},
        {"input alpha", [] { M::setAlphaInputActive("e", -1); }, [](auto& x) { return x.inputactive_alpha == -1; }},
    };
    // All rows act on the same element in turn, so the order matters for the checks after the
    // loop.
    for (const auto& c : cases) {
        c.set();
        EXPECT_TRUE(c.stored(*e)) << c.what;
    }
    // The last width row set 50 percent again after the saturated one, which leaves -50. The
    // getter returns the stored negative number, not a size in pixels.
    EXPECT_EQ(M::getSizeWidth("e"), -50);
    EXPECT_EQ(M::getSizeHeight("e"), -25);
    EXPECT_EQ(M::getbdata("e").toString(), "d");
    // Nothing clears the trace before this, so a message from any of the setters above would show
    // here.
    EXPECT_TRUE(trace.lines.empty());
}

TEST_F(InterfacePropertiesTest, PositionsByName) {
    M::setPositionX("e", 10);
    // Setting one coordinate must leave the other: y is still the 40 given by the fixture.
    EXPECT_EQ(e->lx, 10);
    EXPECT_EQ(e->ly, 40);
    M::setPositionY("e", 5);
    M::setPosition("e", 12, 6);
    // The child is placed relative to its parent at (12, 6), so its screen x is 12 + 3 = 15.
    auto c = child("c", "e", 3, 4);
    EXPECT_EQ(M::getAbsoluteX("e"), 12);
    EXPECT_EQ(M::getAbsoluteY("e"), 6);
    EXPECT_EQ(M::getLocalX("c"), 3);
    EXPECT_EQ(M::getLocalY("c"), 4);
    EXPECT_EQ(c->screenX(), 15);
    EXPECT_EQ(M::getAbsoluteX("c"), 3);  // the field itself, not the screen position
}

TEST_F(InterfacePropertiesTest, MissingNamesWarnAndGiveTheFallback) {
    // Numbers and bdata fall back to -1, objects and values to null. The two setter rows return
    // null only to fit the type; their real check is the warning. The row with code 9 expects the
    // message about the name alone, so the name is looked up before the code.
    struct Case {
        const char* what;
        std::function<Dynamic()> get;
        Dynamic fallback;
    } cases[] = {
        {"width", [] { return Dynamic(M::getSizeWidth("x")); }, Dynamic(-1)},
        {"height", [] { return Dynamic(M::getSizeHeight("x")); }, Dynamic(-1)},
        {"abs x", [] { return Dynamic(M::getAbsoluteX("x")); }, Dynamic(-1)},
        {"abs y", [] { return Dynamic(M::getAbsoluteY("x")); }, Dynamic(-1)},
        {"local x", [] { return Dynamic(M::getLocalX("x")); }, Dynamic(-1)},
        {"local y", [] { return Dynamic(M::getLocalY("x")); }, Dynamic(-1)},
        {"bdata", [] { return M::getbdata("x"); }, Dynamic(-1)},
        {"wrapper", [] { return M::getBitmapWrapper("x"); }, Dynamic()},
        {"value", [] { return M::getValue("x"); }, Dynamic()},
        {"setter", [] { M::setColorBorder("x", 1); return Dynamic(); }, Dynamic()},
        {"parameter with a bad code", [] { M::setParameter(9, "x", 1); return Dynamic(); }, Dynamic()},
    };
    for (const auto& c : cases) {
        // Cleared for each case, since the comparison below demands exactly one line.
        trace.lines.clear();
        const Dynamic got = c.get();
        // The second half accepts two nulls without depending on what == makes of them.
        EXPECT_TRUE(got == c.fallback || (got.isNull() && c.fallback.isNull())) << c.what;
        EXPECT_EQ(trace.lines, std::vector<std::string>{"WARNING: No InterfaceElement by name \"x\"."}) << c.what;
    }
}

TEST_F(InterfacePropertiesTest, ParametersByCode) {
    // The value arrives as a double and is cut toward zero: 7.9 becomes 7 and -1.5 becomes -1,
    // where rounding down would give -2. NaN becomes 0.
    struct Case {
        std::int32_t code;
        double value;
        std::function<std::int32_t(const InterfaceElement&)> field;
        std::int32_t stored;
    } cases[] = {
        {0, 7.9, [](auto& x) { return x.margin_left; }, 7},
        {1, 8, [](auto& x) { return x.margin_right; }, 8},
        {2, 9, [](auto& x) { return x.margin_top; }, 9},
        {3, 10, [](auto& x) { return x.margin_bottom; }, 10},
        {4, 11, [](auto& x) { return x.margin_title; }, 11},
        {5, -1.5, [](auto& x) { return x.line_spacing; }, -1},
        {5, std::nan(""), [](auto& x) { return x.line_spacing; }, 0},
        {6, 2, [](auto& x) { return x.border_stroke; }, 2},
    };
    for (const auto& c : cases) {
        M::setParameter(c.code, "e", c.value);
        EXPECT_EQ(c.field(*e), c.stored) << c.code << " " << c.value;
    }
    // The last row stored a stroke of 2 through code 6, and a stroke above zero also switches the
    // border on.
    EXPECT_TRUE(e->draw_border);
    // 0.9 is cut to 0 first and the switch follows the stored number. Testing the raw value would
    // leave the border on with no width.
    M::setParameter(6, "e", 0.9);
    EXPECT_EQ(e->border_stroke, 0);
    EXPECT_FALSE(e->draw_border);
    M::setParameter(6, "e", 2);
    EXPECT_TRUE(e->draw_border);
    // The nearest codes on either side of the valid 0 to 6. The element exists here, so the single
    // warning is about the code.
    for (std::int32_t code : {7, -1}) {
        trace.lines.clear();
        M::setParameter(code, "e", 3);
        EXPECT_EQ(trace.lines, std::vector<std::string>{"WARNING: No pcode \"" + std::to_string(code) + "\"."});
    }
    // Still 7 from the first row, so the refused codes didn't write their value 3 into it.
    EXPECT_EQ(e->margin_left, 7);
}

TEST_F(InterfacePropertiesTest, SettersLeaveTheScreenAlone) {
    M::renderElement("e");
    EXPECT_TRUE(M::getBitmapWrapper("e").isNull());  // rendered, never shown
    M::showElement("e", false);
    // Kept so the next check can compare pointers: after the colour setter the screen must hold
    // the same bitmap, with the old colour in its pixels.
    const auto shown = e->imageInstance->img->getBitmapData();
    M::setColorBackground("e", 0xFF0000);
    EXPECT_EQ(e->imageInstance->img->getBitmapData(), shown);
    EXPECT_EQ(shown->getPixel32(5, 5), 0xFF263248u);
    // A changed colour becomes visible only after rendering and then showing the element again.
    M::renderElement("e");
    M::showElement("e", false);
    EXPECT_EQ(e->imageInstance->img->getBitmapData()->getPixel32(5, 5), 0xFFFF0000u);
    EXPECT_EQ(M::getBitmapWrapper("e").getObjectAs<com::quorbel::graphics::BitmapWrapper>(), e->imageInstance);
}

TEST_F(InterfacePropertiesTest, NullFontsAndValuesOfFieldlessElements) {
    trace.lines.clear();
    // A null font is accepted without a crash, and each of the two calls leaves one line in the
    // trace.
    M::setTitleFont("e", nullptr);
    M::setBodyFont("e", nullptr);
    EXPECT_EQ(trace.lines.size(), 2u);
    // An element without a text field has no value, which is null and not an empty string. Once
    // field(e) has run, the same call returns the field's text.
    EXPECT_TRUE(M::getValue("e").isNull());
    field(e);
    EXPECT_EQ(M::getValue("e").toString(), "typed");
}

}  // namespace
