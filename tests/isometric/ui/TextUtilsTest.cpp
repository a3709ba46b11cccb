// Number text grouped by a chosen separator (whole values, fractions, the plain forms) and a
// text's width in scene units, without the font's own spacing and scale.
#include "isometric/ui/TextUtils.h"

#include "../../fonts/FontsFixture.h"
#include "com/quorbel/Engine.h"
#include "com/quorbel/models/Font.h"
#include "com/quorbel/models/GameModel.h"
#include "platform/core/ClassRegistry.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

TEST(TextUtils, ProcessNumberGroupsTheWholeDigitsAndKeepsTheResult) {
    const double inf = std::numeric_limits<double>::infinity();
    const std::tuple<double, const char*, const char*> cases[] = {
        {1234567, ",", "1,234,567"}, {123456, ",", "123,456"},  {1000, ",", "1,000"},
        {100, ",", "100"},           {999, ",", "999"},         {99.5, ",", "99.5"},
        {-5000, ",", "-5000"},       {16000, ",", "16,000"},    {1234567, ", ", "1, 234, 567"},
        {1234.5, ",", "1,234.5"},    {100.25, ",", "100.25"},   {999999999999999, ",", "999,999,999,999,999"},
        {1e15, ",", "1e+15"},        {inf, ",", "Infinity"},    {std::nan(""), ",", "NaN"},
        {0, ",", "0"},               {1234567, "", "1234567"},
    };
    for (const auto& [value, separator, text] : cases) {
        EXPECT_EQ(TextUtils::processNumber(value, separator), text) << value;
        EXPECT_EQ(TextUtils::state().outputString, std::optional<std::string>(text)) << value;
    }
}

TEST(TextUtils, OutputStringIsNullBeforeTheFirstCall) {
    const auto* cls = platform::core::ClassRegistry::find("TextUtils");
    ASSERT_TRUE(cls);
    EXPECT_TRUE(cls->getStatic("outputString").isNull());
    TextUtils::processNumber(2500, ",");
    EXPECT_EQ(cls->getStatic("outputString").getString(), "2,500");
}

TEST(TextUtils, TextWidthIsTheGlyphAdvancesInSceneUnits) {
    com::quorbel::models::GameModel::makeEmpty();  // no atlas is active: the font loads nothing itself
    auto font = std::make_shared<com::quorbel::models::Font>(7, -1, "letters", false);
    font->font = fontsfixture::letters();  // each letter advances 3
    font->letterSpacing = 4;               // neither is applied
    font->fontScale = 3;
    com::quorbel::Engine::state().SCALE = 2;
    EXPECT_EQ(TextUtils::getTextWidth("cdefghijkl", font), 15);  // 10 letters, 30 pixels
    EXPECT_EQ(TextUtils::getTextWidth("", font), 0);
    font->font = nullptr;
    EXPECT_EQ(TextUtils::getTextWidth("cd", font), 0);
    EXPECT_EQ(TextUtils::getTextWidth("cd", nullptr), 0);
}

}  // namespace
