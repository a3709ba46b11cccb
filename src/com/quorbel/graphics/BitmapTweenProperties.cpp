// `BitmapTweenProperties`: the four tweens of one image wrapper, and its registration.
#include "com/quorbel/graphics/BitmapTweenProperties.h"

#include "com/quorbel/graphics/BitmapWrapper.h"
#include "com/quorbel/utils/motion/TweenManager.h"
#include "platform/core/ClassBuilder.h"

namespace com::quorbel::graphics {

using utils::motion::TweenFloat;
using utils::motion::TweenFloat2;
using utils::motion::TweenManager;

// All four tweens exist from here on, so the other methods use them without null checks. Their
// callbacks are left to `make`, since the shared_ptr from which the weak reference is taken exists
// only after construction.
BitmapTweenProperties::BitmapTweenProperties(const std::shared_ptr<BitmapWrapper>& wrapper)
    : bmp(wrapper),
      xy(std::make_shared<TweenFloat2>()),
      angle(std::make_shared<TweenFloat>()),
      alpha(std::make_shared<TweenFloat>()),
      scaleXY(std::make_shared<TweenFloat2>()) {}

std::shared_ptr<BitmapTweenProperties> BitmapTweenProperties::make(const std::shared_ptr<BitmapWrapper>& wrapper) {
    auto props = std::make_shared<BitmapTweenProperties>(wrapper);
    // Weak: the manager may hold a running tween after the wrapper and this object are gone.
    std::weak_ptr<BitmapTweenProperties> self = props;
    // `self` is captured by reference here but copied into the returned callback, so the callback
    // stays valid after `make` returns.
    auto wire = [&self](void (BitmapTweenProperties::*op)()) {
        return [self, op] {
            // The lock keeps this object alive for the length of the call.
            if (auto p = self.lock()) ((*p).*op)();
        };
    };
    props->xy->onUpdate = wire(&BitmapTweenProperties::onUpdateXY);
    props->angle->onUpdate = wire(&BitmapTweenProperties::onUpdateAngle);
    props->alpha->onUpdate = wire(&BitmapTweenProperties::onUpdateAlpha);
    props->scaleXY->onUpdate = wire(&BitmapTweenProperties::onUpdateScaleXY);
    return props;
}

// The flag goes on idle tweens as well as running ones, and nothing leaves the manager, so
// `unpause` has only to clear it.
void BitmapTweenProperties::pause() {
    xy->paused = angle->paused = alpha->paused = scaleXY->paused = true;
}

void BitmapTweenProperties::unpause() {
    xy->paused = angle->paused = alpha->paused = scaleXY->paused = false;
}

// Each tween is judged by its own `active` flag. Nothing here writes to the wrapper, which stays
// where the last step put it.
void BitmapTweenProperties::cancel() {
    if (xy->active) TweenManager::cancel(xy);
    if (angle->active) TweenManager::cancel(angle);
    if (alpha->active) TweenManager::cancel(alpha);
    if (scaleXY->active) TweenManager::cancel(scaleXY);
}

// The values are logical, so they go through the imgX and imgY setters, which add origin, scale
// and anchor: value1 100 with offsetX 10, SCALE 2 and anchor x 30 puts the sprite at x 190.
void BitmapTweenProperties::onUpdateXY() {
    if (auto b = bmp.lock()) {
        b->set_imgX(xy->value1);
        b->set_imgY(xy->value2);
    }
}

// The sprite is turned, not the bitmap inside it, so the image turns about the wrapper's origin
// point.
void BitmapTweenProperties::onUpdateAngle() {
    if (auto b = bmp.lock()) b->setRotation(angle->value);
}

void BitmapTweenProperties::onUpdateAlpha() {
    if (auto b = bmp.lock()) b->setAlpha(alpha->value);
}

// Tween scale only: the engine's scale enters through the positions, not here.
void BitmapTweenProperties::onUpdateScaleXY() {
    if (auto b = bmp.lock()) {
        b->setScaleX(scaleXY->value1);
        b->setScaleY(scaleXY->value2);
    }
}

}  // namespace com::quorbel::graphics

using com::quorbel::graphics::BitmapTweenProperties;
using com::quorbel::graphics::BitmapWrapper;
using platform::core::DynamicArray;

ORVINT_REGISTER_CLASS(BitmapTweenProperties, "com.quorbel.graphics.BitmapTweenProperties", platform::core::Object) {
    c.factory([](DynamicArray& args) {
         // Without an argument the tweens have no wrapper: they can still run, but their updates
         // find nothing to move.
         return BitmapTweenProperties::make(args.empty() ? nullptr : args[0].getObjectAs<BitmapWrapper>());
     })
        .property(
            "bmp", [](BitmapTweenProperties& p) { return p.bmp.lock(); }, nullptr)
        .readOnly("xy", &BitmapTweenProperties::xy)
        .readOnly("angle", &BitmapTweenProperties::angle)
        .readOnly("alpha", &BitmapTweenProperties::alpha)
        .readOnly("scaleXY", &BitmapTweenProperties::scaleXY)
        .method("pause", &BitmapTweenProperties::pause)
        .method("unpause", &BitmapTweenProperties::unpause)
        .method("cancel", &BitmapTweenProperties::cancel)
        .method("onUpdateXY", &BitmapTweenProperties::onUpdateXY)
        .method("onUpdateAngle", &BitmapTweenProperties::onUpdateAngle)
        .method("onUpdateAlpha", &BitmapTweenProperties::onUpdateAlpha)
        .method("onUpdateScaleXY", &BitmapTweenProperties::onUpdateScaleXY);
}
