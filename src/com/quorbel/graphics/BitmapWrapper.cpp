// `BitmapWrapper`: one display bitmap in a sprite of its own, placed against its parent's anchor
// and scaled about its origin by the engine's scale, and its registration.
#include "com/quorbel/graphics/BitmapWrapper.h"

#include "com/quorbel/Engine.h"
#include "platform/core/ClassBuilder.h"

namespace com::quorbel::graphics {

using platform::geom::Point;

namespace {
// Read afresh at each use. Positions already set keep the old factor until `updateScale` places
// them again.
double engineScale() { return Engine::state().SCALE; }
}  // namespace

BitmapWrapper::BitmapWrapper(platform::display::BitmapPtr bitmap)
    : img(bitmap ? std::move(bitmap) : std::make_shared<platform::display::Bitmap>()) {
    // The member is added, not the parameter, which may have been moved from.
    addChild(img);
}

// The logical value is stored first, so `updatePosition` can work the place out again later. The
// return value is `v`, not the sprite's x: with v 50, offsetX 8, SCALE 2 and anchor x 20 the
// sprite goes to 96.
double BitmapWrapper::set_imgX(double v) {
    imgX = v;
    setX((v + offsetX) * engineScale() - getCacheParentAnchor().x);
    return v;
}

double BitmapWrapper::set_imgY(double v) {
    imgY = v;
    setY((v + offsetY) * engineScale() - getCacheParentAnchor().y);
    return v;
}

bool BitmapWrapper::set_smoothing(bool b) {
    img->setSmoothing(b);
    return b;
}

// The sprite moves by the change of origin and the bitmap inside it by the opposite amount. At
// SCALE 2, going from offsetX 0 to 10 moves the sprite by +20 and the bitmap to -20, so an
// unturned, unscaled image stays in place.
void BitmapWrapper::setOrigin(double ox, double oy) {
    const double s = engineScale();
    // The old offsets are needed for the difference, so they are overwritten only after both
    // moves.
    setX(getX() + (ox - offsetX) * s);
    setY(getY() + (oy - offsetY) * s);
    offsetX = ox;
    offsetY = oy;
    img->setX(-ox * s);
    img->setY(-oy * s);
}

// Works from the stored imgX and imgY, so it replaces an x or y set directly on the sprite. It has
// to be called after the anchor changes, since a point updated in place tells the wrapper nothing.
void BitmapWrapper::updatePosition() {
    const double s = engineScale();
    const Point anchor = getCacheParentAnchor();
    setX((imgX + offsetX) * s - anchor.x);
    setY((imgY + offsetY) * s - anchor.y);
}

void BitmapWrapper::updateScale() {
    updatePosition();
    const double s = engineScale();
    // The bitmap's offset is in scaled pixels, so the origin would drift inside the image if only
    // the sprite were placed again.
    img->setX(-offsetX * s);
    img->setY(-offsetY * s);
}

// Returns a copy, so callers hold no reference into an owner that may go away.
Point BitmapWrapper::getCacheParentAnchor() const {
    if (auto anchor = cacheParentAnchor.lock()) return *anchor;
    return {0, 0};
}

// The first call fixes which wrapper the tweens reach, because the result is kept: it should come
// after a shared_ptr holds this object.
const BitmapTweenPropertiesPtr& BitmapWrapper::get_tweenProps() {
    if (!tweenProps) {
        // A wrapper not held by a shared_ptr still gets tweens; they just cannot reach it.
        tweenProps = BitmapTweenProperties::make(
            std::dynamic_pointer_cast<BitmapWrapper>(weak_from_this().lock()));
    }
    return tweenProps;
}

}  // namespace com::quorbel::graphics

namespace {

using com::quorbel::graphics::BitmapWrapper;
using platform::core::Dynamic;
using platform::core::DynamicArray;

// A display bitmap as it is, bitmap data in a new display bitmap, anything else an empty one.
platform::display::BitmapPtr bitmapFrom(const Dynamic& value) {
    if (auto bitmap = value.getObjectAs<platform::display::Bitmap>()) return bitmap;
    if (auto data = value.getObjectAs<platform::display::BitmapData>()) {
        return std::make_shared<platform::display::Bitmap>(std::move(data));
    }
    // The constructor turns this null into an empty bitmap.
    return nullptr;
}

}  // namespace

ORVINT_REGISTER_CLASS(BitmapWrapper, "com.quorbel.graphics.BitmapWrapper", platform::core::Object) {
    // Scripts see the bitmap data as `img`, not the display bitmap. Writing `x` or `y` moves the
    // sprite without touching imgX or imgY, so the next placement from those overrides it.
    c.factory([](DynamicArray& args) {
         return std::make_shared<BitmapWrapper>(bitmapFrom(args.empty() ? Dynamic() : args[0]));
     })
        .property(
            "img", [](BitmapWrapper& w) { return w.img->getBitmapData(); }, nullptr)
        .property("imgX", &BitmapWrapper::get_imgX, &BitmapWrapper::set_imgX)
        .property("imgY", &BitmapWrapper::get_imgY, &BitmapWrapper::set_imgY)
        .readOnly("offsetX", &BitmapWrapper::offsetX)
        .readOnly("offsetY", &BitmapWrapper::offsetY)
        .property("smoothing", &BitmapWrapper::get_smoothing, &BitmapWrapper::set_smoothing)
        .property(
            "cacheParentAnchor",
            [](BitmapWrapper& w) {
                const auto p = w.getCacheParentAnchor();
                // A fresh map on each read: changing it does not move the anchor.
                return Dynamic::map({{"x", p.x}, {"y", p.y}});
            },
            nullptr)
        .property("tweenProps", &BitmapWrapper::get_tweenProps, nullptr)
        // The sprite's own transform, which the tweens drive.
        .property("x", &BitmapWrapper::getX, &BitmapWrapper::setX)
        .property("y", &BitmapWrapper::getY, &BitmapWrapper::setY)
        .property("rotation", &BitmapWrapper::getRotation, &BitmapWrapper::setRotation)
        .property("alpha", &BitmapWrapper::getAlpha, &BitmapWrapper::setAlpha)
        .property("scaleX", &BitmapWrapper::getScaleX, &BitmapWrapper::setScaleX)
        .property("scaleY", &BitmapWrapper::getScaleY, &BitmapWrapper::setScaleY)
        .method("set_imgX", &BitmapWrapper::set_imgX)
        .method("set_imgY", &BitmapWrapper::set_imgY)
        .method("get_imgX", &BitmapWrapper::get_imgX)
        .method("get_imgY", &BitmapWrapper::get_imgY)
        .method("set_smoothing", &BitmapWrapper::set_smoothing)
        .method("get_smoothing", &BitmapWrapper::get_smoothing)
        .method("setOrigin", &BitmapWrapper::setOrigin)
        .method("updatePosition", &BitmapWrapper::updatePosition)
        .method("updateScale", &BitmapWrapper::updateScale)
        .method("get_tweenProps", &BitmapWrapper::get_tweenProps);
}

