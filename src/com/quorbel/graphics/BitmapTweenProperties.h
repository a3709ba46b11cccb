// The tweens the image API runs on one image wrapper (position, angle, opacity, scale).
#pragma once

#include "com/quorbel/utils/motion/TweenFloat.h"
#include "com/quorbel/utils/motion/TweenFloat2.h"
#include "platform/core/Object.h"

#include <memory>

namespace com::quorbel::graphics {

class BitmapWrapper;

// The four tweens the image API runs on one wrapper; each step copies its values to the wrapper.
// The tweens may outlive the wrapper in the tween manager: their callbacks then do nothing.
class BitmapTweenProperties : public platform::core::Object {
public:
    static constexpr const char* CLASS_NAME = "com.quorbel.graphics.BitmapTweenProperties";

    // The tweens with their update callbacks wired to the new object.
    static std::shared_ptr<BitmapTweenProperties> make(const std::shared_ptr<BitmapWrapper>& bmp);
    // Tweens without callbacks; `make` is the way to get working ones.
    explicit BitmapTweenProperties(const std::shared_ptr<BitmapWrapper>& bmp);

    void pause();
    void unpause();
    // Running tweens leave the manager, their values as reached; idle ones are left alone.
    void cancel();

    void onUpdateXY();
    void onUpdateAngle();
    void onUpdateAlpha();
    void onUpdateScaleXY();

    // Non-owning: the wrapper owns this object.
    std::weak_ptr<BitmapWrapper> bmp;
    std::shared_ptr<utils::motion::TweenFloat2> xy;       // imgX, imgY
    std::shared_ptr<utils::motion::TweenFloat> angle;     // rotation, degrees
    std::shared_ptr<utils::motion::TweenFloat> alpha;     // opacity
    std::shared_ptr<utils::motion::TweenFloat2> scaleXY;  // scaleX, scaleY
};

using BitmapTweenPropertiesPtr = std::shared_ptr<BitmapTweenProperties>;

}  // namespace com::quorbel::graphics
