// Shows one BitmapData. The bitmap data can be swapped in place (the object keeps its place in
// its parent); pixel changes show at the next render without any call.
#pragma once

#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObject.h"

#include <memory>
#include <string>

namespace platform::display {

class Bitmap : public DisplayObject {
public:
    // "auto" snaps an unscaled, unrotated bitmap to whole pixels; "always" snaps its position
    // whatever the transform; "never" keeps it where the matrix puts it.
    enum class PixelSnapping { NEVER, AUTO, ALWAYS };

    explicit Bitmap(std::shared_ptr<BitmapData> data = nullptr, PixelSnapping snapping = PixelSnapping::AUTO,
                    bool smoothing = false)
        : DisplayObject(Kind::BITMAP), bitmapData(std::move(data)), pixelSnapping(snapping), smoothing(smoothing) {}

    const std::shared_ptr<BitmapData>& getBitmapData() const { return bitmapData; }
    void setBitmapData(std::shared_ptr<BitmapData> data) { bitmapData = std::move(data); }
    bool getSmoothing() const { return smoothing; }
    void setSmoothing(bool v) { smoothing = v; }
    PixelSnapping getPixelSnapping() const { return pixelSnapping; }
    void setPixelSnapping(PixelSnapping v) { pixelSnapping = v; }

    geom::Rectangle getContentBounds() const override {
        if (!bitmapData) return {};
        return {0, 0, static_cast<double>(bitmapData->getWidth()), static_cast<double>(bitmapData->getHeight())};
    }

private:
    std::shared_ptr<BitmapData> bitmapData;
    PixelSnapping pixelSnapping;
    bool smoothing;
};

using BitmapPtr = std::shared_ptr<Bitmap>;

}  // namespace platform::display
