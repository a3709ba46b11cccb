// One glyph of a BitmapFont: where its image sits from the pen, how far the pen moves, and its
// tile in the font's tile set.
#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <memory>

namespace com::quorbel::graphics::fonts {

class FontSymbol : public platform::core::Object {
public:
    std::int32_t xoffset = 0;   // font pixels from the pen to the image's left edge
    std::int32_t yoffset = 0;   // font pixels from the top of the line to the image's top edge
    std::int32_t xadvance = 0;  // pen move after the glyph
    std::int32_t tileID = 0;    // = the glyph number, the order the loader registered it in
};

using FontSymbolPtr = std::shared_ptr<FontSymbol>;

}  // namespace com::quorbel::graphics::fonts
