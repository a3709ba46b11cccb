// The drawing context handed to drawing listeners: a vector target, an origin, a scale and the
// current colours and font. Here only the fields the engine's drawing pass sets; the drawing
// API completes it.
#pragma once

#include "platform/core/Dynamic.h"
#include "platform/display/Graphics.h"

#include <cstdint>
#include <memory>

namespace com::quorbel::graphics {

class G : public platform::core::Object {
public:
    platform::display::Graphics* graphics = nullptr;  // non-owning: a display object's drawing
    double x = 0, y = 0;
    double scaleX = 1, scaleY = 1;
    double alpha = 1;
    double strokeSize = 0;
    std::uint32_t fillColor = 0;
    std::uint32_t strokeColor = 0;
    platform::core::ObjectPtr font;
    platform::core::ObjectPtr defaultFont;
    bool drawActor = false;
    platform::core::ObjectPtr actor;

    // Drops the font cache (a game reload).
    static void resetStatics() {}
    // Ages the cache of drawn texts once per frame.
    static void visitStringCache() {}
};

}  // namespace com::quorbel::graphics
