/*
 * Formats numbers with grouped digits and measures text in an engine font. The last formatted
 * number is also kept in static state, which is created on first use and can be read by name.
 */
#include "isometric/ui/TextUtils.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/models/Font.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Dynamic.h"
#include "platform/core/Error.h"
#include "platform/core/StaticState.h"

TextUtils::State& TextUtils::state() {
    static State s;
    return s;
}

void TextUtils::resetStatics() { state() = State{}; }

std::string TextUtils::processNumber(double value, const std::string& separator) {
    std::string text = platform::core::numberToString(value);
    // Only plain digits are grouped: "Infinity", "NaN" and "1e+15" stay as they are.
    const std::size_t whole = text.find_first_not_of("0123456789");
    // The first character that is no digit must be the decimal point or absent; a sign, a letter
    // or an exponent fails the test.
    const bool plain = whole == std::string::npos || text[whole] == '.';
    if (value >= 100 && plain) {
        const std::size_t L = whole == std::string::npos ? text.size() : whole;
        // r is the length of the short leading group. For 1234567.5, L is 7 and r is 1, so "1" is
        // followed by "234" and "567", and the ".5" is added after the loop.
        const std::size_t r = L % 3;
        std::string out = text.substr(0, r);
        for (std::size_t i = r; i < L; i += 3) {
            // When L is a multiple of three the leading group is empty, and this check keeps
            // 123456 from starting with a separator.
            if (!out.empty()) out += separator;
            out.append(text, i, 3);
        }
        out.append(text, L, std::string::npos);
        text = std::move(out);
    }
    state().outputString = text;
    return text;
}

double TextUtils::getTextWidth(const std::string& text, const std::shared_ptr<com::quorbel::models::Font>& font) {
    if (!font || !font->font)
        return platform::core::contentFault("TextUtils", "getTextWidth: no font with glyphs to measure \"" + text +
                                                             "\" in; it measures 0",
                                            0.0);
    return font->font->getTextWidth(text) / com::quorbel::Engine::state().SCALE;
}

ORVINT_STATIC_STATE(TextUtils, "TextUtils");

ORVINT_REGISTER_STATICS(TextUtils, "TextUtils") {
    c.staticMethod("processNumber", &TextUtils::processNumber)
        .staticMethod("getTextWidth", &TextUtils::getTextWidth)
        .staticProperty(
            "outputString",
            [] {
                const auto& s = TextUtils::state().outputString;
                // Reads as null until processNumber has run.
                return s ? platform::core::Dynamic(*s) : platform::core::Dynamic();
            },
            nullptr);
}
