// The engine's handles on the GL side of the display layer, over platform::gl::GLUtil: the
// texture-size limit it allows itself (half the card's MAX_TEXTURE_SIZE, capped at 4096; null
// until initialize ran) and the texture operations animation loading uses to keep only the card's
// copy of its frames. The engine object initialises it once while it is built.
#pragma once

#include "platform/display/BitmapData.h"

#include <memory>
#include <optional>

namespace com::quorbel::graphics {

class GLUtil {
public:
    static constexpr int MAX_TEXTURE_CAP = 4096;

    // Once per run: traces "GL value of MAX_TEXTURE_SIZE: " and the card's value ("null" without
    // one) and records the limit; later calls change nothing.
    static void initialize();
    static bool isInitialized();
    static std::optional<int> textureMaxSize();

    // With disposeSoftware the bitmap keeps only its texture and can no longer be read.
    static void uploadTexture(platform::display::BitmapData& bitmap, bool disposeSoftware);
    static void disposeSoftwareBuffer(platform::display::BitmapData& bitmap);
    // A size × size bitmap that exists only as a texture: transparent, not readable.
    static std::shared_ptr<platform::display::BitmapData> createNewTexture(int size);
    // Discards the bitmap's content.
    static void clearTexture(platform::display::BitmapData& bitmap);

    // The largest side createNewTexture makes (a bitmap's area limit).
    static constexpr int MAX_NEW_TEXTURE_SIDE = 16384;

    // Tests start uninitialised; a game reload keeps the handles (once per run).
    static void resetStatics();
};

}  // namespace com::quorbel::graphics
