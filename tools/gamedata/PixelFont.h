// The project's own 5 x 7 pixel font, the source of every bitmap font the build writes: the page
// image (PNG) and its AngelCode description in the XML form the engine's font reader parses.
// Drawn from a table compiled in, never from system fonts, so every machine makes the same bytes.
#pragma once

#include <cstdint>
#include <string>

namespace gamedata {

struct FontStyle {
    int scale = 1;          // screen pixels per glyph pixel
    uint32_t argb = 0xffffffff;
    int spacing = 1;        // empty glyph columns after each letter
};

// The glyph rows of a printable ASCII character (32 to 126): 7 strings of 5 '#' or '.'.
const char* const* glyphRows(char c);

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;

// Writes "<stem>.png" and "<stem>.fnt"; `page` is the image's file name as the description names
// it; `recipe` goes into a comment of the description so a dump can give the style back.
void writeBitmapFont(const std::string& stem, const std::string& page, const FontStyle& style,
                     const std::string& recipe);

// The recipe comment of a description written by writeBitmapFont, or "" when there is none.
std::string readFontRecipe(const std::string& fntPath);

}  // namespace gamedata
