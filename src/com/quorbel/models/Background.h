// What the engine's colour layer draws: a scene's colour background (a plain colour, a gradient,
// an image) paints itself into the graphics it is given. The engine calls it when a scene's layers
// are built, when the screen is set up again and when a script changes the background.
#pragma once

#include "platform/display/Graphics.h"

namespace com::quorbel::models {

class Background {
public:
    virtual ~Background() = default;
    // Paints the background over (x, y, width, height) in screen pixels at the asset scale. The
    // graphics are empty when it is called.
    virtual void draw(platform::display::Graphics& graphics, int x, int y, int width, int height) = 0;
};

}  // namespace com::quorbel::models
