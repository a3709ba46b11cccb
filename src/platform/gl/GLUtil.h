// The engine's handle on the GL side of the display layer: the texture-size limit it allows
// itself (half the card's MAX_TEXTURE_SIZE, capped at 4096) and the texture operations. With the
// software renderer a "texture" is the bitmap's own pixels, so uploads only change flags.
#pragma once

#include "platform/display/BitmapData.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform::gl {

class GLUtil {
public:
    static constexpr int MAX_TEXTURE_CAP = 4096;

    // Once per run: queries MAX_TEXTURE_SIZE (nothing without a current GL context), traces
    // "GL value of MAX_TEXTURE_SIZE: " and the value ("null" when there is none), and sets
    // textureMaxSize. Later calls do nothing.
    static void initialize(const std::function<void(const std::string&)>& trace);
    static bool isInitialized() { return state().initialized; }
    // Null until initialize ran.
    static std::optional<int> getTextureMaxSize() { return state().textureMaxSize; }

    // The rule on its own: half the reported size, truncated, capped; 0 when nothing was reported.
    static int textureLimitFrom(std::optional<int> reported);
    // The GL query; nothing without a current context.
    static std::optional<int> queryMaxTextureSize();

    // The software renderer draws from the pixels, so the bitmap keeps them; with
    // disposeSoftware it only becomes unreadable.
    static void uploadTexture(display::BitmapData& bitmap, bool disposeSoftware);
    static void disposeSoftwareBuffer(display::BitmapData& bitmap) { bitmap.setReadable(false); }
    // A size × size bitmap that exists only to be drawn: transparent and not readable.
    static std::shared_ptr<display::BitmapData> createNewTexture(int size);
    // Discards the content: every pixel transparent.
    static void clearTexture(display::BitmapData& bitmap);
    static bool supportsBGRA() { return true; }

    // For a game reload and tests.
    static void reset() { state() = State(); }

private:
    struct State {
        bool initialized = false;
        std::optional<int> textureMaxSize;
    };
    static State& state();
};

}  // namespace platform::gl
