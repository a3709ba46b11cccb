#include "com/quorbel/graphics/G.h"

#include "com/quorbel/Config.h"
#include "com/quorbel/Engine.h"
#include "com/quorbel/models/Actor.h"
#include "platform/core/Trace.h"
#include "platform/display/BitmapData.h"

#include <algorithm>
#include <cmath>

namespace com::quorbel::graphics {

using platform::display::BitmapData;

void G::drawImage(const std::shared_ptr<BitmapData>& img, double px, double py, double angle) {
    if (!graphics || !img) return;
    if (!std::isfinite(px) || !std::isfinite(py) || !std::isfinite(angle)) {
        TRACE("G.drawImage: position (" + std::to_string(px) + ", " + std::to_string(py) + ") or angle " +
              std::to_string(angle) + " is not a finite number; nothing drawn");
        return;
    }
    const int w = img->getWidth();
    const int h = img->getHeight();
    if (w <= 0 || h <= 0) return;

    double tx = px * scaleX + x;
    double ty = py * scaleY + y;
    if (drawActor) {
        const auto* a = dynamic_cast<const models::Actor*>(actor.get());
        if (!a || !a->isHUD) {
            tx -= Engine::state().cameraX;
            ty -= Engine::state().cameraY;
        }
    }
    point.setTo(tx, ty);
    mtx.identity();
    mtx.rotate(angle);
    mtx.translate(tx, ty);

    std::shared_ptr<BitmapData> shown = img;
    if (alpha != 1) {
        // An opacity outside 0..1 (or NaN) would shift into the colour bits of the mask.
        const double a = std::isnan(alpha) ? 0.0 : std::clamp(alpha, 0.0, 1.0);
        point2.setTo(0, 0);
        rect2.setTo(0, 0, w, h);
        const BitmapData mask(w, h, true, toARGB(0, static_cast<std::uint32_t>(a * 255)));
        auto faded = std::make_shared<BitmapData>(w, h, true, 0);
        faded->copyPixels(*img, rect2, point2, &mask, &point2, true);
        shown = std::move(faded);
    }

    if (angle == 0) {
        graphics->beginBitmapFill(shown, &mtx, true, false);
        graphics->drawRect(tx, ty, w, h);
        graphics->endFill();
        return;
    }
    // The fill extends its edge pixels past the bitmap: a transparent border keeps that clear.
    auto padded = std::make_shared<BitmapData>(w + 2, h + 2, true, 0);
    padded->copyPixels(*shown, {0, 0, static_cast<double>(w), static_cast<double>(h)}, {1, 1});
    const double side = std::floor(std::sqrt(static_cast<double>(w + 2) * (w + 2) + static_cast<double>(h + 2) * (h + 2)));
    graphics->beginBitmapFill(padded, &mtx, false, Config::state().antialias);
    // The square is centred on the turned copy, wherever the offset and the camera put it, so the
    // whole turned image shows.
    const platform::geom::Point c = mtx.transformPoint({(w + 2) * 0.5, (h + 2) * 0.5});
    graphics->drawRect(c.x - side * 0.5, c.y - side * 0.5, side, side);
    graphics->endFill();
}

}  // namespace com::quorbel::graphics
