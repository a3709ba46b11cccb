// An image placed by scripts or the game's code on an actor, the HUD or a layer: a sprite holding
// one display bitmap, positioned in logical pixels against its parent's anchor and turned and
// scaled about an origin inside the image. The image API attaches and tweens it, the actor moves
// it when its anchor changes, the screen reload re-places it at a new asset scale.
#pragma once

#include "com/quorbel/graphics/BitmapTweenProperties.h"
#include "com/quorbel/graphics/EngineScaleUpdateListener.h"
#include "com/quorbel/utils/motion/TweenFloat.h"
#include "com/quorbel/utils/motion/TweenFloat2.h"
#include "platform/core/Object.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Sprite.h"
#include "platform/geom/Point.h"

#include <memory>

namespace com::quorbel::graphics {

class BitmapWrapper : public platform::display::Sprite, public EngineScaleUpdateListener {
public:
    static constexpr const char* CLASS_NAME = "com.quorbel.graphics.BitmapWrapper";

    // A null bitmap gets an empty one, so `img` is always there. The wrapper's own position is
    // left at (0, 0) until imgX or imgY is set.
    explicit BitmapWrapper(platform::display::BitmapPtr img);

    // Wrapper x = (v + offsetX) × SCALE − anchor x; likewise y.
    double set_imgX(double v);
    double set_imgY(double v);
    double get_imgX() const { return imgX; }
    double get_imgY() const { return imgY; }
    bool set_smoothing(bool b);
    bool get_smoothing() const { return img->getSmoothing(); }

    // Moves the origin to image point (ox, oy) without moving the image on screen.
    void setOrigin(double ox, double oy);
    void updatePosition();
    // At a new asset scale both the position and the image's offset inside the wrapper follow,
    // so the image keeps its logical place and its origin.
    void updateScale() override;

    // The point subtracted from the position, held by reference (an actor's images share its
    // `cacheAnchor`, updated in place). Null, or an anchor whose owner is gone, is the zero point.
    void setCacheParentAnchor(std::shared_ptr<const platform::geom::Point> anchor) { cacheParentAnchor = anchor; }
    platform::geom::Point getCacheParentAnchor() const;

    // Made on the first call and kept.
    const BitmapTweenPropertiesPtr& get_tweenProps();

    const platform::display::BitmapPtr img;
    double offsetX = 0;
    double offsetY = 0;

private:
    double imgX = 0;
    double imgY = 0;
    std::weak_ptr<const platform::geom::Point> cacheParentAnchor;
    BitmapTweenPropertiesPtr tweenProps;
};

using BitmapWrapperPtr = std::shared_ptr<BitmapWrapper>;

}  // namespace com::quorbel::graphics
