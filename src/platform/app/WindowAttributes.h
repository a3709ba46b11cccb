// The record a window is created from: size, title, flags, frame rate and the rendering context.
// The defaults are the game's window: 480 x 432, fixed size, 65 frames per second, vsync, 32-bit
// colour with depth and stencil buffers, no multisampling.
#pragma once

#include <cstdint>
#include <optional>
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

struct WindowAttributes {
    int width = 480;
    int height = 432;
    // Unset: the window system places the window.
    std::optional<int> x;
    std::optional<int> y;
    std::string title = "Orvint";
    bool resizable = false;
    bool allowHighDPI = false;
    bool fullscreen = false;
    bool maximized = false;
    bool minimized = false;
    bool hidden = false;
    bool borderless = false;
    bool alwaysOnTop = false;
    // Frames per second the loop paces itself to when vsync does not.
    double frameRate = 65;
    ContextAttributes context;
};

}  // namespace platform::app
