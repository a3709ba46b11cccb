// The built-in pixel font: a compiled-in text table drawn into a glyph strip and loaded as a
// BitmapFont stored under "default". Labels made without a font call it when nothing is stored
// under that name; the engine's default font resource is a different font (an AngelCode file).
#pragma once

#include <string_view>

namespace com::quorbel::graphics::fonts {

class DefaultFontGenerator {
public:
    // 96 records back to back: the character, its width and height as one digit each, then
    // width × height pixels ('1' set, '0' clear), rows from the top. Printable ASCII in code
    // order, but the backslash's place holds the closing brace and the backtick's the
    // apostrophe; the backslash comes last. There is no backtick.
    static const std::string_view fontData;

    // Builds a new font from fontData and stores it as "default", replacing any stored before.
    static void generateAndStoreDefaultFont();
};

}  // namespace com::quorbel::graphics::fonts
