/*
 * Tests axis-aligned rectangles that are placed by an offset from their actor's position, and
 * leaves the rectangle that was hit in lastBounds. Moving or resizing goes through `changed`,
 * which passes the news to the mask list holding the hitbox. Both tests answer false unless both
 * masks have an actor. Calls by name reach the same methods through checks that stop non-finite
 * numbers: a setter keeps the old value, the factory throws.
 */
#include "com/quorbel/models/collision/Hitbox.h"

#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/collision/MaskArgs.h"
#include "com/quorbel/models/collision/Masklist.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/ScriptError.h"
#include "platform/core/Trace.h"

namespace com::quorbel::models::collision {

Hitbox::Hitbox(std::int32_t width, std::int32_t height, std::int32_t x, std::int32_t y, bool solid,
               std::int32_t groupID)
    : _width(width), _height(height), _x(x), _y(y) {
    setClass(Kind::Hitbox, HITBOX_CLASS);
    lastBounds.width = width;
    lastBounds.height = height;
    this->solid = solid;
    this->groupID = groupID;
    setCheck(Kind::Hitbox, Handler::CollideHitbox);
}

std::int32_t Hitbox::changed(std::int32_t& field, std::int32_t value) {
    // An equal value is no change and triggers no update. A list is told directly, with or without
    // an actor; for a plain hitbox outside a list, update() finds no list and does nothing.
    if (value != field) {
        field = value;
        if (list) {
            list->update();
        } else if (parent) {
            update();
        }
    }
    return field;
}

std::int32_t Hitbox::set_x(std::int32_t value) { return changed(_x, value); }
std::int32_t Hitbox::set_y(std::int32_t value) { return changed(_y, value); }
std::int32_t Hitbox::set_width(std::int32_t value) { return changed(_width, value); }
std::int32_t Hitbox::set_height(std::int32_t value) { return changed(_height, value); }

void Hitbox::update() {
    if (parent && list) list->update();
}

// Carries over rectangle, solidity and group; the actor, the list and the last hit are not passed
// on.
HitboxPtr Hitbox::clone() const { return std::make_shared<Hitbox>(_width, _height, _x, _y, solid, groupID); }

bool Hitbox::collideHitbox(Hitbox& other) {
    if (!parent || !other.parent) return false;
    const double x = parent->colX + _x;
    const double y = parent->colY + _y;
    const double w = _width;
    const double h = _height;
    const double ox = other.parent->colX + other._x;
    const double oy = other.parent->colY + other._y;
    // Strict on all four sides, so touching edges do not hit: x 0 with width 32 against ox 32
    // fails 32 > 32, while at ox 31 that side passes.
    if (x + w > ox && y + h > oy && ox + other._width > x && oy + other._height > y) {
        // The record is this hitbox's rectangle in scene pixels, kept on this side only;
        // other.lastBounds is untouched, unlike in collideMask.
        lastBounds.setTo(x, y, w, h);
        lastCheckedMask = this;
        return true;
    }
    return false;
}

bool Hitbox::collideMask(Mask& other) {
    if (!parent || !other.parent) return false;
    const double x = parent->colX + _x;
    const double y = parent->colY + _y;
    const double w = _width;
    const double h = _height;
    const Actor& b = *other.parent;
    // The other side is its actor's whole cached box, starting at colX, colY; any offset of its
    // own mask is not used.
    if (x + w > b.colX && y + h > b.colY && b.colX + b.cacheWidth > x && b.colY + b.cacheHeight > y) {
        // A mover whose plain mask hit this hitbox stops against this rectangle, and a hitbox
        // mover stops against the other's whole box: each side gets the shape it was tested with.
        lastBounds.setTo(x, y, w, h);
        other.lastBounds.setTo(b.colX, b.colY, b.cacheWidth, b.cacheHeight);
        lastCheckedMask = this;
        return true;
    }
    return false;
}

}  // namespace com::quorbel::models::collision

namespace {

using com::quorbel::models::collision::Hitbox;
using platform::core::Dynamic;
using platform::core::DynamicArray;
namespace detail = com::quorbel::models::collision::detail;

using Getter = std::int32_t (Hitbox::*)() const noexcept;
using Setter = std::int32_t (Hitbox::*)(std::int32_t);

// A non-finite value keeps the field, traced with the value seen.
void setChecked(Hitbox& h, const char* name, Getter get, Setter set, const Dynamic& value) {
    std::int32_t v = 0;
    // Wrapped in an array so that a single value passes the same check as call arguments, with the
    // current value as fallback.
    DynamicArray args{value};
    if (!detail::pixelArg(args, 0, (h.*get)(), v)) {
        TRACE_CLASS("Hitbox", std::string("set_") + name + ": " + value.toString() +
                                  " is not a finite number of pixels; " + name + " stays " +
                                  std::to_string((h.*get)()));
        return;
    }
    (h.*set)(v);
}

void pixelProperty(platform::core::ClassBuilder<Hitbox>& c, const char* name, Getter get, Setter set) {
    // `name` is captured as a bare pointer and must stay valid as long as the lambdas; the calls
    // below pass string literals.
    c.classInfo().addField(
        name, [get](platform::core::Object& self) { return Dynamic((static_cast<Hitbox&>(self).*get)()); },
        [name, get, set](platform::core::Object& self, const Dynamic& v) {
            setChecked(static_cast<Hitbox&>(self), name, get, set, v);
        });
    c.method(std::string("get_") + name, get);
    c.rawMethod(std::string("set_") + name, [name, get, set](Hitbox& self, DynamicArray& args) -> Dynamic {
        setChecked(self, name, get, set, args.empty() ? Dynamic() : args[0]);
        // Answers with the value now held, so a refused one shows up as the old value.
        return (self.*get)();
    });
}

}  // namespace

ORVINT_REGISTER_CLASS(Hitbox, "com.quorbel.models.collision.Hitbox", com::quorbel::models::collision::Mask) {
    c.factory([](DynamicArray& args) {
        // Holds defaults first and results after: pixelArg gets v[i] as fallback and as target.
        // Without arguments the hitbox is 1 x 1 at offset 0, 0, solid, in group 0.
        std::int32_t v[4] = {1, 1, 0, 0};
        static const char* const names[4] = {"width", "height", "x", "y"};
        for (std::size_t i = 0; i < 4; ++i) {
            if (!detail::pixelArg(args, i, v[i], v[i])) {
                throw platform::core::ScriptError::text(std::string("Hitbox: ") + names[i] + " " + args[i].toString() +
                                                        " is not a finite number of pixels");
            }
        }
        std::int32_t group = 0;
        if (!detail::pixelArg(args, 5, 0, group)) {
            throw platform::core::ScriptError::text("Hitbox: groupID " + args[5].toString() + " is not a number");
        }
        return std::make_shared<Hitbox>(v[0], v[1], v[2], v[3], detail::boolArg(args, 4, true), group);
    });
    pixelProperty(c, "x", &Hitbox::get_x, &Hitbox::set_x);
    pixelProperty(c, "y", &Hitbox::get_y, &Hitbox::set_y);
    pixelProperty(c, "width", &Hitbox::get_width, &Hitbox::set_width);
    pixelProperty(c, "height", &Hitbox::get_height, &Hitbox::set_height);
    c.method("clone", &Hitbox::clone).rawMethod("collideHitbox", [](Hitbox& self, DynamicArray& args) -> Dynamic {
        auto other = args.empty() ? nullptr : args[0].getObjectAs<Hitbox>();
        // The method takes a reference, so null must be stopped before *other.
        if (!other) throw platform::core::ScriptError::text("Hitbox.collideHitbox: the other mask is not a hitbox");
        return self.collideHitbox(*other);
    });
}
