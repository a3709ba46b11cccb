// The colour classes as scripts reach them: every member called by name with nothing, nulls and
// wrong kinds (no crash), the null and default rules of the matrix's methods, and what the
// engine's own users of the matrix show on screen.
#include "../fonts/FontsFixture.h"

#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/graphics/fonts/Label.h"
#include "com/quorbel/utils/ARGB.h"
#include "com/quorbel/utils/ColorMatrix.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/ScriptError.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/ColorMatrixFilter.h"
#include "platform/display/Stage.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using com::quorbel::utils::ARGB;
using com::quorbel::utils::ColorMatrix;
using platform::core::Dynamic;
using platform::core::DynamicArray;

namespace {

// Calls the colour classes through the registry with lists of Dynamic values and reads the outcome
// from the C++ objects behind them. The tests by name find a class, pass an argument list through
// call() or the class info, then look at the matrix entries or the returned Dynamic. The two
// screen tests leave the registry out: they draw a filtered sprite and a tinted label and compare
// single pixels.
const platform::core::ClassInfo& matrixClass() { return *platform::core::ClassRegistry::find("com.quorbel.utils.ColorMatrix"); }

// The list is taken by value, but arrays inside it are still shared with the caller, which is how
// the transformVector and toArray checks see the change.
Dynamic call(ColorMatrix& m, const char* name, DynamicArray args) { return matrixClass().callMethod(m, name, args); }

// Each call builds the arrays and objects anew, so what one class's methods do to them does not
// reach the next class.
std::vector<DynamicArray> oddArgumentLists() {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    return {
        {},
        {Dynamic(), Dynamic(), Dynamic(), Dynamic()},
        {Dynamic("x"), Dynamic("y"), Dynamic("z"), Dynamic("w")},
        {Dynamic(nan), Dynamic(nan), Dynamic(nan), Dynamic(nan)},
        {Dynamic(-1e300), Dynamic(1e300), Dynamic(-7), Dynamic(true)},
        {Dynamic::array(), Dynamic::map(), Dynamic(std::make_shared<ColorMatrix>()), Dynamic(std::make_shared<ARGB>())},
    };
}

}  // namespace

// Results are not looked at. A ScriptError passes when it carries text, while another kind of
// exception from a method call leaves the test body and fails it.
TEST(ColourByName, EveryMemberTakesOddArguments) {
    for (const char* name : {"com.quorbel.utils.ColorMatrix", "com.quorbel.utils.RGB", "com.quorbel.utils.ARGB",
                             "com.quorbel.utils.ColorDeficiencyTypes"}) {
        const auto* info = platform::core::ClassRegistry::find(name);
        ASSERT_NE(info, nullptr) << name;
        for (auto args : oddArgumentLists()) {
            platform::core::ObjectPtr self = info->canCreate() ? info->create(args) : nullptr;
            if (!self) self = com::quorbel::utils::ColorDeficiencyTypes::Protanopia();
            for (const auto& method : info->methodNames()) {
                auto copy = args;
                try {
                    info->callMethod(*self, method, copy);
                } catch (const platform::core::ScriptError& e) {
                    EXPECT_TRUE(e.isText()) << name << "." << method;
                }
            }
            for (const auto& field : info->fieldNames()) {
                (void)info->getMember(*self, field);
                // These fields are read but not written. The others get the first odd argument, or
                // null for the empty list, where args[0] would be out of range.
                if (field == "matrix" || field == "index" || field == "name") continue;
                info->setField(*self, field, args.empty() ? Dynamic() : args[0]);
            }
            for (const auto& member : info->staticNames()) {
                auto copy = args;
                try {
                    if (!info->getStatic(member).isNull()) continue;  // a constant or a variable
                } catch (const std::exception&) {
                }
                try {
                    info->callStatic(member, copy);
                } catch (const platform::core::ScriptError& e) {
                    EXPECT_TRUE(e.isText()) << name << "." << member;
                }
            }
        }
    }
}

// Entries run row by row, five to a row: entry 4 is the offset of the red row and 18 the alpha
// factor of the alpha row. A name such as m45 means row 4, column 5, so entry 3 x 5 + 4 = 19.
TEST(ColourByName, MatrixNullsAndDefaults) {
    auto m = std::make_shared<ColorMatrix>();
    // set and mul: a list of up to twenty, missing or null as 0; also one array.
    call(*m, "set", {Dynamic(2), Dynamic(), Dynamic(3)});
    EXPECT_EQ(m->values()[0], 2);
    EXPECT_EQ(m->values()[2], 3);
    EXPECT_EQ(m->values()[18], 0);
    call(*m, "set", {Dynamic::array({Dynamic(1), Dynamic(0), Dynamic(0), Dynamic(0), Dynamic(7)})});
    EXPECT_EQ(m->values()[4], 7);

    struct Case {
        const char* method;
        DynamicArray args;
        std::size_t entry;
        double want;
    };
    // Worked out: threshold(128) with the default factor gives the offset -128 x 256 = -32768.
    // setChannels(3) has bits 1 and 2 set, so red becomes the mean of red and green, 0.5 each.
    const Case cases[] = {
        {"threshold", {Dynamic()}, 0, 256 * 0.212671},        // null threshold is 0, factor 256
        {"threshold", {Dynamic(128), Dynamic()}, 4, -32768},  // null factor takes the default
        {"setAlpha", {Dynamic()}, 18, 0},
        {"setAlpha", {}, 18, 0},
        {"colorize", {Dynamic(0xFF0000), Dynamic()}, 0, 0.212671},
        {"setChannels", {Dynamic(), Dynamic(), Dynamic(), Dynamic()}, 0, 1},
        {"setChannels", {Dynamic(3.9)}, 1, 0.5},  // a fractional mask is cut to 3
        {"setMultiplicators", {Dynamic(), Dynamic(2)}, 6, 2},
        {"clearChannels", {Dynamic(0.5)}, 0, 0},  // non-zero is set
        {"clearChannels", {Dynamic()}, 0, 1},
        {"average", {Dynamic(), Dynamic(0.5)}, 1, 0.5},
        {"average", {Dynamic()}, 0, 0.33333333},
        {"thresholdAlpha", {Dynamic(1)}, 19, -256},
    };
    for (const auto& c : cases) {
        auto fresh = std::make_shared<ColorMatrix>();
        auto back = call(*fresh, c.method, c.args);
        // These methods return the matrix they were called on, not a copy, so scripts can chain
        // calls.
        EXPECT_EQ(back.getObjectAs<ColorMatrix>(), fresh) << c.method;
        // The tolerance of 1e-9 is smaller than the gap between 0.33333333 and 1/3, about 3.3e-9,
        // so the default of average must be the eight-digit number and not INV3.
        EXPECT_NEAR(fresh->values()[c.entry], c.want, 1e-9) << c.method;
    }

    // Arrays of the script are changed in place; null arrays give null.
    auto id = std::make_shared<ColorMatrix>();
    id->adjustBrightness(1);
    // One number and one text for a vector of four: the text counts as 0 and the two absent
    // components are added, so the array grows to four.
    auto vec = Dynamic::array({Dynamic(1), Dynamic("x")});
    EXPECT_EQ(call(*id, "transformVector", {vec}).getArray(), vec.getArray());
    ASSERT_EQ(vec.getArray()->size(), 4u);
    // 1 + 255 = 256: the result is not held to 255.
    EXPECT_EQ((*vec.getArray())[0].numberOrZero(), 256);
    EXPECT_EQ((*vec.getArray())[1].numberOrZero(), 255);
    auto target = Dynamic::array();
    call(*id, "toArray", {target});
    ASSERT_EQ(target.getArray()->size(), 20u);
    EXPECT_EQ((*target.getArray())[4].numberOrZero(), 255);
    EXPECT_TRUE(call(*id, "toArray", {Dynamic()}).isNull());

    // The class-wide weights are variables.
    matrixClass().setStatic("LUMA_G", Dynamic(0.5));
    auto s = std::make_shared<ColorMatrix>();
    // Reads the weights when called, so the new green weight lands in entry 1, the green factor of
    // the red row.
    s->desaturate();
    EXPECT_EQ(s->values()[1], 0.5);
    EXPECT_EQ(matrixClass().getStatic("INV3").numberOrZero(), 1.0 / 3);
    EXPECT_EQ(matrixClass().getMember(*s, "m12").numberOrZero(), 0.5);
    matrixClass().setField(*s, "m45", Dynamic(9));
    EXPECT_EQ(s->values()[19], 9);
}

TEST(ColourOnScreen, SpriteUnderSaturationZeroIsGrey) {
    auto stage = std::make_shared<platform::display::Stage>(2, 1, 0);
    auto sheet = std::make_shared<platform::display::BitmapData>(2, 1, true, 0xFFFF0000u);
    sheet->setPixel32(1, 0, 0xFF00FF00u);
    auto sprite = std::make_shared<platform::display::Bitmap>(sheet);
    // With saturation 0 each colour channel gets the same weighted sum of red, green and blue, so
    // 54 gives 0x36 three times and 182 gives 0xB6.
    sprite->setFilters({com::quorbel::behavior::Script::createSaturationFilter(0)});
    stage->addChild(sprite);
    stage->render();
    auto shot = stage->toBitmapData();
    // Red: 255 x 0.212671 = 54.23; green: 255 x 0.71516 = 182.37.
    EXPECT_EQ(shot->getPixel32(0, 0), 0xFF363636u);
    EXPECT_EQ(shot->getPixel32(1, 0), 0xFFB6B6B6u);
}

TEST(ColourOnScreen, TintedLabelShowsItsColour) {
    using com::quorbel::graphics::fonts::Label;
    for (std::uint32_t colour : {0x3366CCu, 0xFF8000u}) {
        auto l = std::make_shared<Label>(fontsfixture::letters());
        l->setWidth(5);
        l->setText("a");
        l->setColor(static_cast<std::int32_t>(colour));
        platform::display::BitmapData target(5, 4, true, 0);
        target.draw(*l);
        EXPECT_EQ(target.getPixel32(0, 0), 0xFF000000u | colour) << std::hex << colour;
        // Outside the drawn letter: the tint must not fill the label's width of 5.
        EXPECT_EQ(target.getPixel32(3, 0), 0u);
    }
}
