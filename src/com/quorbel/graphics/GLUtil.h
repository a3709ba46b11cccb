// What the engine asks of the graphics device once: the largest texture side it takes.
#pragma once

namespace com::quorbel::graphics {

class GLUtil {
public:
    // The software compositor has no texture limit of its own; the presenter's GL context may.
    static constexpr int DEFAULT_MAX_TEXTURE_SIZE = 16384;
    static void initialize() { maxTextureSize() = DEFAULT_MAX_TEXTURE_SIZE; }
    static int& maxTextureSize() {
        static int size = DEFAULT_MAX_TEXTURE_SIZE;
        return size;
    }
};

}  // namespace com::quorbel::graphics
