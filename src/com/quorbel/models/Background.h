// What the engine's colour layer draws: a scene's colour background (a plain colour, a gradient)
// paints itself into the graphics it is given. The engine calls `draw` when a scene's layers are
// built, when the screen is set up again and when a script changes the background. Image
// backgrounds implement it too but draw nothing: their background layers show them.
#pragma once

#include "platform/display/Graphics.h"

namespace com::quorbel::models {

class Background {
public:
    virtual ~Background() = default;
    // Every kind does nothing here; the operation is kept so that all kinds answer it by name.
    virtual void update() {}
    // Paints the background over (0, 0, width, height) in screen pixels at the asset scale; every
    // kind ignores x and y.
    virtual void draw(platform::display::Graphics& graphics, int x, int y, int width, int height) = 0;
};

}  // namespace com::quorbel::models
