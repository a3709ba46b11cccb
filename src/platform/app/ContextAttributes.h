// The rendering context a window asks for: buffers, colour depth, vsync, multisampling and the GL
// version; the defaults are the game's.
#pragma once

#include <cstdint>
#include <string>

namespace platform::app {

struct ContextAttributes {
    bool stencil = true;
    bool depth = true;
    // 32 (RGBA 8-8-8-8), 24 (RGB 8-8-8) or 16 (RGB 5-6-5).
    int colorDepth = 32;
    // 0xRRGGBB; the window is cleared to it when it opens.
    std::uint32_t background = 0;
    bool vsync = true;
    // GL multisampling: samples per pixel, 0 for none.
    int antialiasing = 0;
    // Ours is always OpenGL.
    std::string type = "opengl";
    bool hardware = true;
    // Requested GL version and profile; 0 lets the driver choose (a compatibility context).
    int glMajorVersion = 0;
    int glMinorVersion = 0;
    bool glCoreProfile = false;
};

}  // namespace platform::app
