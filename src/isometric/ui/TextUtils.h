// Number text for the score and experience displays (`processNumber`, always with ",") and the
// width of a text in an engine font in scene units (`getTextWidth`). Static only.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace com::quorbel::models {
class Font;
}

class TextUtils {
public:
    // The value's text ("%.15g") with `separator` between groups of three digits counted from the
    // right of its whole part: "1,234,567", "1,234.5". Values below 100 (every negative one), NaN,
    // infinities and exponent forms (1e15 and above) come back plain. Also kept in `outputString`.
    static std::string processNumber(double value, const std::string& separator);
    // The sum of the glyph advances of the text in the font's bitmap font, with neither the
    // font's letter spacing nor its scale, divided by the asset scale. A font without a bitmap
    // font (or none) measures 0, with a trace line naming the call.
    static double getTextWidth(const std::string& text, const std::shared_ptr<com::quorbel::models::Font>& font);

    struct State {
        // The result of the last processNumber; none before the first.
        std::optional<std::string> outputString;
    };
    static State& state();
    static void resetStatics();
};
