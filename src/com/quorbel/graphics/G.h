// The drawing context handed to drawing listeners: a vector target, an origin, a scale and the
// current colours and font. Here the fields the engine's drawing pass sets and image drawing,
// which actors and their animations use; the drawing API completes it.
#pragma once

#include "platform/core/Dynamic.h"
#include "platform/display/Graphics.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

#include <cstdint>
#include <memory>

namespace platform::display {
class BitmapData;
}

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
    // Scratch values of image drawing; `point` keeps the target position of the last image.
    platform::geom::Matrix mtx;
    platform::geom::Rectangle rect, rect2;
    platform::geom::Point point, point2;

    static std::uint32_t toARGB(std::uint32_t rgb, std::uint32_t a) { return rgb + (a << 24); }

    // Draws `img` with its top-left at the origin + (x, y) × scale, turned by `angle` radians about
    // that corner; in actor mode the camera is taken off, unless the actor is on the HUD. At an
    // opacity below 1 a faded copy is drawn. Nothing is drawn without a surface or an image, or
    // with a position or angle that is not finite (traced).
    void drawImage(const std::shared_ptr<platform::display::BitmapData>& img, double x, double y, double angle = 0);

    // Drops the font cache (a game reload).
    static void resetStatics() {}
    // Ages the cache of drawn texts once per frame.
    static void visitStringCache() {}
};

}  // namespace com::quorbel::graphics
