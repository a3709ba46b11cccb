// Colour texts and hue, saturation and lightness triples turned into packed colours 0xRRGGBB.
// The viewers, the debug overlay and the boot console colour what they draw with getColorHSL;
// scripts reach the rest by name. A faulty digit is traced (two lines: the operation, then the
// fault) and counts 0; nothing is raised.
#pragma once

#include <cstdint>
#include <string>

class ColorConvert {
public:
    // The one hexadecimal digit of the text, 0..15; 0 (traced) for another length or character.
    static double singleHexToDec(const std::string& text);
    // One or two hexadecimal digits, 0..255; 0 (traced) for a longer text. The empty text traces
    // two digit faults and gives 0.
    static double doubleHexToDec(const std::string& text);
    // "RRGGBB", "#RRGGBB", "0xRRGGBB" and the three-digit forms "RGB", "#RGB", "0xRGB" (each digit
    // repeated); anything else 0 (traced). Lengths count code points.
    static std::int32_t HexToColor(const std::string& text);
    // Truncated toward zero; NaN gives 0 and values beyond 32 bits saturate.
    static std::int32_t DecToColor(double value);
    // Hue in degrees (wrapped by whole turns into [0, 360)), saturation 0 (grey) to 160 (pure),
    // lightness 0 (black) over 120 (pure) to 240 (white). Each channel is clamped to 0..255, so
    // no channel spills into its neighbour; NaN counts 0 and an infinite hue counts 0.
    static std::int32_t getColorHSL(double hue, double saturation, double lightness);
    // The low 24 bits of a script colour, as drawing takes it; what was set stays as it was.
    static constexpr std::uint32_t rgbOf(std::int32_t colour) { return static_cast<std::uint32_t>(colour) & 0xFFFFFFu; }
};
