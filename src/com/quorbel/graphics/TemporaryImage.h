// The drawing context's cache of rendered texts: one entry, kept for a few frames.
#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <memory>

namespace platform::display {
class BitmapData;
}

namespace com::quorbel::graphics::fonts {
class BitmapFont;
}

namespace com::quorbel::graphics {

// One rendered text of the cache: frames left before it is dropped, its bitmap, and the glyph set
// it was rendered from (a hit must come from the very same glyphs).
class TemporaryImage : public platform::core::Object {
public:
    std::int32_t lifetime = 0;
    std::shared_ptr<platform::display::BitmapData> img;
    std::weak_ptr<fonts::BitmapFont> glyphs;
};

using TemporaryImagePtr = std::shared_ptr<TemporaryImage>;

}  // namespace com::quorbel::graphics
