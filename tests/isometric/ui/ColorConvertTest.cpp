// Colour texts and hue, saturation and lightness to packed colours: each digit fault traced as
// its two lines, hues wrapped by whole turns, channels held to a byte.
#include "isometric/ui/ColorConvert.h"
#include "../../support/TraceRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

const std::string SINGLE = "ERROR: ColorUtils.singleHexToDec";
const std::string INVALID = "ERROR: Invalid hexadecimal digit: ";

struct HexCase {
    const char* op;  // "single", "double" or "color"
    std::string text;
    double expected;
    std::vector<std::string> trace;
};

double convert(const HexCase& c) {
    const std::string op = c.op;
    if (op == "single") return ColorConvert::singleHexToDec(c.text);
    if (op == "double") return ColorConvert::doubleHexToDec(c.text);
    return ColorConvert::HexToColor(c.text);
}

TEST(ColorConvert, HexTextsGiveTheirValueAndTraceEachFaultAsTwoLines) {
    const std::vector<HexCase> cases = {
        {"single", "7", 7, {}},
        {"single", "a", 10, {}},
        {"single", "F", 15, {}},
        {"single", "g", 0, {SINGLE, INVALID + "g"}},
        {"single", "12", 0, {SINGLE, "ERROR: More than 1 hex digits entered"}},
        {"single", "", 0, {SINGLE, "ERROR: More than 1 hex digits entered"}},
        // One character of two bytes is one digit, and a faulty one.
        {"single", "é", 0, {SINGLE, INVALID + "é"}},
        {"double", "ff", 255, {}},
        {"double", "FF", 255, {}},
        {"double", "f", 15, {}},
        {"double", "100", 0, {"ERROR: ColorUtils.doubleHexToDec", "ERROR: More than 2 hex digits entered"}},
        {"double", "", 0, {SINGLE, "ERROR: More than 1 hex digits entered", SINGLE,
                           "ERROR: More than 1 hex digits entered"}},
        {"color", "FF8000", 0xFF8000, {}},
        {"color", "#FF8000", 0xFF8000, {}},
        {"color", "0xFF8000", 0xFF8000, {}},
        {"color", "F80", 0xFF8800, {}},
        {"color", "#F80", 0xFF8800, {}},
        {"color", "0xF80", 0xFF8800, {}},
        {"color", "0XFF8000", 0, {"ERROR: ColorUtils.HexToColor", "ERROR: Improper hex value entered"}},
        {"color", "FF80", 0, {"ERROR: ColorUtils.HexToColor", "ERROR: Improper hex value entered"}},
        {"color", "FG8000", 0xF08000, {SINGLE, INVALID + "G"}},
        // Six characters are six digits whatever the first one is.
        {"color", "#F8000", 0x0F8000, {SINGLE, INVALID + "#"}},
    };
    for (const auto& c : cases) {
        testsupport::TraceRecorder trace;
        EXPECT_EQ(convert(c), c.expected) << c.op << " " << c.text;
        EXPECT_EQ(trace.lines, c.trace) << c.op << " " << c.text;
    }
}

TEST(ColorConvert, DecToColorTruncatesAndSaturates) {
    EXPECT_EQ(ColorConvert::DecToColor(16744448.9), 0xFF8000);
    EXPECT_EQ(ColorConvert::DecToColor(-2.7), -2);
    EXPECT_EQ(ColorConvert::DecToColor(1e300), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(ColorConvert::DecToColor(std::nan("")), 0);
}

TEST(ColorConvert, HslGivesTheTableOfColours) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::nan("");
    struct Case {
        double h, s, l;
        std::int32_t expected;
    };
    const std::vector<Case> cases = {
        {0, 160, 120, 0xFF0000},     {120, 160, 120, 0x00FF00}, {240, 160, 120, 0x0000FF},
        {60, 160, 120, 0xFFFF00},    {30, 160, 120, 0xFF8000},  {77, 0, 120, 0x808080},
        {200, 0, 120, 0x808080},     {10, 160, 240, 0xFFFFFF},  {10, 160, 500, 0xFFFFFF},
        {10, 160, 0, 0x000000},      {10, 160, -3, 0x000000},   {0, 160, 180, 0xFF8080},
        {360, 160, 120, 0xFF0000},   {-30, 160, 120, 0xFF0080}, {200, 100, 100, 0x2880AD},
        {-330, 160, 120, 0xFF8000},  {750, 160, 120, 0xFF8000},
        // The wrap once made −0.5 of it, a green of −2 packed as yellow 0xFEFE00.
        {359.5, 160, 120, 0xFF0002},
        // An infinite or NaN hue counts 0; NaN saturation and lightness count 0 (grey, black).
        {inf, 160, 120, 0xFF0000},   {-inf, 160, 120, 0xFF0000}, {nan, 160, 120, 0xFF0000},
        {0, nan, 120, 0x808080},     {0, 160, nan, 0x000000},    {0, -inf, 120, 0x808080},
        {0, 160, inf, 0xFFFFFF},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ColorConvert::getColorHSL(c.h, c.s, c.l), c.expected) << c.h << " " << c.s << " " << c.l;
    }
}

TEST(ColorConvert, AHugeHueEndsAndTakesTheColourOfItsRemainder) {
    // 1e300 never left the loop of single turns.
    const std::int32_t colour = ColorConvert::getColorHSL(1e300, 160, 120);
    EXPECT_EQ(colour, ColorConvert::getColorHSL(std::fmod(1e300, 360.0), 160, 120));
    EXPECT_EQ(colour & ~0xFFFFFF, 0);
    EXPECT_EQ(ColorConvert::getColorHSL(-1e300, 160, 120),
              ColorConvert::getColorHSL(std::fmod(-1e300, 360.0) + 360, 160, 120));
}

}  // namespace
