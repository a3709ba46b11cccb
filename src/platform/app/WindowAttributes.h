// The record a window is created from: size, title, flags, frame rate and the rendering context.
// The defaults are the game's window: 480 x 432, fixed size, 65 frames per second, vsync, 32-bit
// colour with depth and stencil buffers, no multisampling.
#pragma once

#include "platform/app/ContextAttributes.h"

#include <cstdint>
#include <optional>
#include <string>

namespace platform::app {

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
