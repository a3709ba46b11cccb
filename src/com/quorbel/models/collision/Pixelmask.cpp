/*
 * Takes a mask's size from an image and answers the dispatch for plain masks, hitboxes and other
 * pixel masks. Each handler places shared working shapes in scene coordinates when both masks have
 * parents, then returns false. The references to those shapes are bound at construction and the
 * shapes belong to Utils::state(), so their values must not be relied on between tests.
 */
#include "com/quorbel/models/collision/Pixelmask.h"

#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/collision/MaskArgs.h"
#include "com/quorbel/utils/Utils.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/ScriptError.h"
#include "platform/display/BitmapData.h"

namespace com::quorbel::models::collision {

Pixelmask::Pixelmask(std::shared_ptr<platform::display::BitmapData> source, std::int32_t x, std::int32_t y)
    : _rect(utils::Utils::state().rect), _point(utils::Utils::state().point), _point2(utils::Utils::state().point2) {
    setClass(Kind::Pixelmask, PIXELMASK_CLASS);
    if (!source) throw platform::core::ScriptError::text(INVALID_SOURCE);
    _data = std::move(source);
    threshold = 1;
    _width = _data->getWidth();
    _height = _data->getHeight();
    _x = x;
    _y = y;
    // With these entries dispatch reports the pair as handled, so Mask::collide takes the false as
    // final and does not ask the other mask.
    setCheck(Kind::Mask, Handler::CollideMask);
    setCheck(Kind::Pixelmask, Handler::CollidePixelmask);
    setCheck(Kind::Hitbox, Handler::CollideHitbox);
}

const std::shared_ptr<platform::display::BitmapData>& Pixelmask::set_data(
    std::shared_ptr<platform::display::BitmapData> value) {
    // Checked before the move, so a refused null leaves the old image and size in place.
    if (!value) throw platform::core::ScriptError::text(INVALID_SOURCE);
    _data = std::move(value);
    _width = _data->getWidth();
    _height = _data->getHeight();
    // Runs after the new size is stored, so whatever update refreshes sees it.
    update();
    return _data;
}

bool Pixelmask::place(const Mask& other) {
    if (!parent || !other.parent) return false;
    // An actor at colX 100 with a mask offset of 5 puts the point at 105.
    _point.x = parent->colX + _x;
    _point.y = parent->colY + _y;
    return true;
}

bool Pixelmask::collideMask(Mask& other) {
    if (place(other))
        _rect.setTo(other.parent->colX, other.parent->colY, other.parent->cacheWidth, other.parent->cacheHeight);
    return false;
}

bool Pixelmask::collideHitbox(Hitbox& other) {
    if (place(other)) {
        // Reading the other hitbox's protected fields works only because Hitbox names this class a
        // friend.
        _rect.setTo(other.parent->colX + other._x, other.parent->colY + other._y, other._width, other._height);
    }
    return false;
}

bool Pixelmask::collidePixelmask(Pixelmask& other) {
    if (place(other)) {
        _point2.x = other.parent->colX + other._x;
        _point2.y = other.parent->colY + other._y;
    }
    return false;
}

}  // namespace com::quorbel::models::collision

namespace {

using com::quorbel::models::collision::Hitbox;
using com::quorbel::models::collision::Pixelmask;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using platform::display::BitmapData;
namespace detail = com::quorbel::models::collision::detail;

}  // namespace

ORVINT_REGISTER_CLASS(Pixelmask, "com.quorbel.models.collision.Pixelmask", Hitbox) {
    c.factory([](DynamicArray& args) {
        auto source = args.empty() ? nullptr : args[0].getObjectAs<BitmapData>();
        std::int32_t x = 0;
        std::int32_t y = 0;
        // Both offsets are checked before the mask is made; a missing one becomes 0. A missing
        // source or one that is not a BitmapData arrives as null, and the constructor raises for
        // it.
        if (!detail::pixelArg(args, 1, 0, x) || !detail::pixelArg(args, 2, 0, y)) {
            throw platform::core::ScriptError::text("Pixelmask: the offset is not a finite number of pixels");
        }
        return std::make_shared<Pixelmask>(std::move(source), x, y);
    });
    c.field("threshold", &Pixelmask::threshold)
        .property("data", &Pixelmask::get_data, &Pixelmask::set_data)
        .method("get_data", &Pixelmask::get_data)
        .method("set_data", &Pixelmask::set_data);
}
