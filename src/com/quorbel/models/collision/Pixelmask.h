// A mask sized by an image, with an alpha threshold for a per-pixel test the display layer cannot
// make: it takes part in the dispatch like every mask and never reports a collision. Nothing in
// the engine makes one; scripts may.
#pragma once

#include "com/quorbel/models/collision/Hitbox.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

#include <cstdint>
#include <memory>

namespace platform::display {
class BitmapData;
}

namespace com::quorbel::models::collision {

class Pixelmask : public Hitbox {
public:
    static constexpr const char* INVALID_SOURCE = "Invalid Pixelmask source image.";

    // Raises a text ScriptError "Invalid Pixelmask source image." for a null source.
    explicit Pixelmask(std::shared_ptr<platform::display::BitmapData> source, std::int32_t x = 0, std::int32_t y = 0);

    const std::shared_ptr<platform::display::BitmapData>& get_data() const noexcept { return _data; }
    // Takes the image's size; null raises the constructor's error and changes nothing.
    const std::shared_ptr<platform::display::BitmapData>& set_data(
        std::shared_ptr<platform::display::BitmapData> value);

    bool collideMask(Mask& other) override;
    bool collideHitbox(Hitbox& other) override;
    bool collidePixelmask(Pixelmask& other);

    std::int32_t threshold = 1;

private:
    std::shared_ptr<platform::display::BitmapData> _data;
    platform::geom::Rectangle& _rect;
    platform::geom::Point& _point;
    platform::geom::Point& _point2;

    // Places the working point at this mask's scene corner; false without both parents.
    bool place(const Mask& other);
};

}  // namespace com::quorbel::models::collision
