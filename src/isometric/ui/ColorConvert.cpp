/*
 * Turns hexadecimal texts and hue, saturation and lightness triples into packed integers, red in
 * the high byte of three. A text is split into code points first; HexToColor settles the layout
 * from the length and prefix, then reads the digits through pairOf or singleOf, which lead down to
 * digitValue. A bad digit is traced and counts 0, so the other digits still take effect. Nothing
 * is kept between calls.
 */
#include "isometric/ui/ColorConvert.h"

#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Trace.h"
#include "platform/core/Utf8.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

namespace {

constexpr const char* COLOR_CONVERT_CLASS = "ColorConvert";

// The operation's line first, then the fault's: the trace names the class the scripts once knew
// this helper by.
void fault(std::string_view operation, const std::string& what) {
    TRACE_CLASS(COLOR_CONVERT_CLASS, "ERROR: ColorUtils." + std::string(operation));
    TRACE_CLASS(COLOR_CONVERT_CLASS, "ERROR: " + what);
}

// The size here is in bytes, so a single character outside ASCII fails the test and is traced as
// an invalid digit.
double digitValue(const std::string& ch) {
    if (ch.size() == 1) {
        const char c = ch[0];
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return 10 + (c - 'a');
        if (c >= 'A' && c <= 'F') return 10 + (c - 'A');
    }
    fault("singleHexToDec", "Invalid hexadecimal digit: " + ch);
    return 0;
}

// A position past the end is passed on as an empty text, which singleHexToDec traces and counts as
// 0, so nothing is read beyond the vector.
double singleOf(const std::vector<std::string>& chars, std::size_t at) {
    return ColorConvert::singleHexToDec(at < chars.size() ? chars[at] : std::string());
}

// Has no bounds check of its own: the caller must know that at + 1 exists, as HexToColor does from
// the length.
double pairOf(const std::vector<std::string>& chars, std::size_t at) {
    return ColorConvert::doubleHexToDec(chars[at] + chars[at + 1]);
}

// std::clamp lets a NaN through and the later cast to an integer would be undefined, so callers
// clear NaN beforehand.
double channel(double c) {
    // Rounded half up, then held to a byte: an unclamped −2 once borrowed from the red.
    return std::clamp(std::floor(c + 0.5), 0.0, 255.0);
}

}  // namespace

double ColorConvert::singleHexToDec(const std::string& text) {
    const auto chars = platform::core::Utf8::characters(text);
    if (chars.size() != 1) {
        fault("singleHexToDec", "More than 1 hex digits entered");
        return 0;
    }
    return digitValue(chars[0]);
}

double ColorConvert::doubleHexToDec(const std::string& text) {
    const auto chars = platform::core::Utf8::characters(text);
    if (chars.size() > 2) {
        fault("doubleHexToDec", "More than 2 hex digits entered");
        return 0;
    }
    if (chars.size() == 1) return singleHexToDec(chars[0]);
    // "1F" gives 16 * 1 + 15 = 31, while a lone "F", handled above, is 15 and not 255.
    return 16 * singleOf(chars, 0) + singleOf(chars, 1);
}

std::int32_t ColorConvert::HexToColor(const std::string& text) {
    const auto chars = platform::core::Utf8::characters(text);
    const std::size_t n = chars.size();
    const bool hash = n > 0 && chars[0] == "#";
    const bool zeroX = n > 1 && chars[0] == "0" && chars[1] == "x";
    // The first digit's position, and whether the digits come in pairs.
    std::size_t at = 0;
    bool pairs = true;
    // Six or three characters are taken as bare digits without looking at a prefix; a prefix
    // matters only at the longer lengths, and its x must be lower case.
    if (n == 6) {
        at = 0;
    } else if (n == 7 && hash) {
        at = 1;
    } else if (n == 8 && zeroX) {
        at = 2;
    } else if (n == 3) {
        at = 0, pairs = false;
    } else if (n == 4 && hash) {
        at = 1, pairs = false;
    } else if (n == 5 && zeroX) {
        at = 2, pairs = false;
    } else {
        fault("HexToColor", "Improper hex value entered");
        return 0;
    }
    if (pairs) {
        const double r = pairOf(chars, at), g = pairOf(chars, at + 2), b = pairOf(chars, at + 4);
        return platform::core::truncTo<std::int32_t>(r * 65536 + g * 256 + b);
    }
    const double r = singleOf(chars, at), g = singleOf(chars, at + 1), b = singleOf(chars, at + 2);
    // Times 17 repeats a hexadecimal digit, since 16d + d = 17d: "F80" gives 255, 136 and 0, that
    // is 0xFF8800.
    return platform::core::truncTo<std::int32_t>((r * 65536 + g * 256 + b) * 17);
}

// Nothing is masked to 24 bits: −1 stays −1, and rgbOf later makes 0xFFFFFF of it.
std::int32_t ColorConvert::DecToColor(double value) { return platform::core::truncTo<std::int32_t>(value); }

std::int32_t ColorConvert::getColorHSL(double hue, double saturation, double lightness) {
    if (!std::isfinite(hue)) hue = 0;
    if (std::isnan(saturation)) saturation = 0;
    if (std::isnan(lightness)) lightness = 0;
    // Whole turns at once: a loop of single turns never ends for 1e300.
    hue = std::fmod(hue, 360.0);
    // fmod keeps the sign of its first operand, so −30 arrives here as −30 and becomes 330.
    if (hue < 0) hue += 360;
    if (hue >= 360) hue -= 360;  // a tiny negative remainder plus 360 rounds to 360

    double r, g, b;
    // Six sectors of 60 degrees, in each of which one channel ramps at 255 / 60 = 4.25 per degree.
    // Hue 90 gives r = 4.25 * 30 = 127.5, g = 255, b = 0.
    if (hue <= 60) {
        r = 255, g = 4.25 * hue, b = 0;
    } else if (hue <= 120) {
        r = 4.25 * (120 - hue), g = 255, b = 0;
    } else if (hue <= 180) {
        r = 0, g = 255, b = 4.25 * (hue - 120);
    } else if (hue <= 240) {
        r = 0, g = 4.25 * (240 - hue), b = 255;
    } else if (hue <= 300) {
        r = 4.25 * (hue - 240), g = 0, b = 255;
    } else {
        r = 255, g = 0, b = 4.25 * (360 - hue);
    }

    // k is the share by which each channel is pulled to the middle grey 127.5: saturation 80 gives
    // k = 0.5, and 255 becomes 191.25.
    double k;
    if (saturation < 0) {
        k = 1;
    } else if (saturation > 160) {
        k = 0;
    } else {
        k = (160 - saturation) / 1.6 / 100;
    }
    r = r - (r - 127.5) * k;
    g = g - (g - 127.5) * k;
    b = b - (b - 127.5) * k;

    if (lightness < 0) {
        r = r + -1 * r, g = g + -1 * g, b = b + -1 * b;
    } else if (lightness > 240) {
        r = r + (255 - r), g = g + (255 - g), b = b + (255 - b);
    } else {
        // f runs from −1 to 1: lightness 60 gives −0.5 and halves each channel, 180 gives 0.5 and
        // covers half the way to 255.
        const double f = (lightness - 120) / 1.2 / 100;
        if (f > 0) {
            r = r + (255 - r) * f, g = g + (255 - g) * f, b = b + (255 - b) * f;
        } else if (f < 0) {
            r = r + r * f, g = g + g * f, b = b + b * f;
        }
    }
    const auto R = static_cast<std::int32_t>(channel(r));
    const auto G = static_cast<std::int32_t>(channel(g));
    const auto B = static_cast<std::int32_t>(channel(b));
    return (R << 16) + (G << 8) + B;
}

ORVINT_REGISTER_STATICS(ColorConvert, "ColorConvert") {
    c.staticMethod("singleHexToDec", &ColorConvert::singleHexToDec)
        .staticMethod("doubleHexToDec", &ColorConvert::doubleHexToDec)
        .staticMethod("HexToColor", &ColorConvert::HexToColor)
        .staticMethod("DecToColor", &ColorConvert::DecToColor)
        .staticMethod("getColorHSL", &ColorConvert::getColorHSL);
}
