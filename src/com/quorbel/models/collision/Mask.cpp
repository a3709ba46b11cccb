/*
 * Tests two masks against each other and exposes the base mask to scripts. A test enters through
 * collide, which picks a handler from this mask's table by the other mask's kind and, if there is
 * none, lets the other mask try with the roles swapped. The plain handler compares the two actors'
 * boxes, while a list takes the test over and runs it member by member. Positions and sizes are
 * read from the parent, so one must be assigned before collide or projectMask is called.
 */
#include "com/quorbel/models/collision/Mask.h"

#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/collision/CollisionInfo.h"
#include "com/quorbel/models/collision/Grid.h"
#include "com/quorbel/models/collision/Hitbox.h"
#include "com/quorbel/models/collision/Masklist.h"
#include "com/quorbel/models/collision/Pixelmask.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/ScriptError.h"

#include <algorithm>

namespace com::quorbel::models::collision {

// Entries not set here stay None, the table's zero value, so a derived class has to register the
// further kinds it can handle.
Mask::Mask() {
    setCheck(Kind::Mask, Handler::CollideMask);
    setCheck(Kind::Masklist, Handler::CollideMasklist);
}

bool Mask::dispatch(Mask& other, bool& handled) {
    // `kind` is set only by the constructors of the classes it names, so each cast below is to
    // the object's own class or one of its bases.
    handled = true;
    switch (_check[static_cast<std::size_t>(other.kind)]) {
        case Handler::CollideMask:
            return collideMask(other);
        case Handler::CollideMasklist:
            return collideMasklist(static_cast<Masklist&>(other));
        case Handler::CollideHitbox:
            return static_cast<Hitbox&>(*this).collideHitbox(static_cast<Hitbox&>(other));
        // collidePixelmask is not virtual and Mask does not declare it, so this mask's own kind
        // picks the class to cast to; any other kind counts as unhandled.
        case Handler::CollidePixelmask:
            if (kind == Kind::Grid) return static_cast<Grid&>(*this).collidePixelmask(static_cast<Pixelmask&>(other));
            if (kind == Kind::Pixelmask) {
                return static_cast<Pixelmask&>(*this).collidePixelmask(static_cast<Pixelmask&>(other));
            }
            break;
        case Handler::None:
            break;
    }
    handled = false;
    return false;
}

bool Mask::collide(Mask& other) {
    if (!parent) throw platform::core::ScriptError::text("Mask must be attached to a parent Entity");
    bool handled = false;
    bool hit = dispatch(other, handled);
    // A handled result is final even when it is false; the other mask is asked only when this
    // table has no handler for the pair.
    if (handled) return hit;
    return other.dispatch(*this, handled);
}

bool Mask::collideMask(Mask& other) {
    if (!parent || !other.parent) return false;
    const Actor& a = *parent;
    const Actor& b = *other.parent;
    // The comparisons are strict, so boxes that only touch do not hit: with a at 0 and 16 wide, b
    // at 16 fails 16 < 0 + 16, while b at 15 passes.
    if (b.colX < a.colX + a.cacheWidth && b.colY < a.colY + a.cacheHeight && a.colX < b.colX + b.cacheWidth &&
        a.colY < b.colY + b.cacheHeight) {
        // The hit is recorded on this mask alone, with its whole box and not the intersection.
        lastBounds.setTo(a.colX, a.colY, a.cacheWidth, a.cacheHeight);
        lastCheckedMask = this;
        return true;
    }
    return false;
}

// The list runs the test with this mask as the other one, so its group filter applies and a hit is
// recorded on the list.
bool Mask::collideMasklist(Masklist& other) { return other.collide(*this); }

void Mask::assignTo(Actor* actor) {
    parent = actor;
    // The parent is stored first, so an overridden update already sees the new actor.
    if (actor) update();
}

void Mask::projectMask(const platform::geom::Point& axis, CollisionInfo& info) const {
    if (!parent) throw platform::core::ScriptError::text("Mask must be attached to a parent Entity");
    const double ox = parent->currOffset.x;
    const double oy = parent->currOffset.y;
    const double w = parent->cacheWidth;
    const double h = parent->cacheHeight;
    // A 16 x 16 box with its origin at (8, 8) has corners from -8 to 8, so the axis (1, 0) gives
    // min -8 and max 8. The axis is not normalised: (2, 0) gives -16 and 16.
    const double corners[4][2] = {{-ox, -oy}, {w - ox, -oy}, {-ox, h - oy}, {w - ox, h - oy}};
    double lo = 9999999999.0;
    double hi = -9999999999.0;
    for (const auto& c : corners) {
        const double d = c[0] * axis.x + c[1] * axis.y;
        lo = std::min(lo, d);
        hi = std::max(hi, d);
    }
    info.min = lo;
    info.max = hi;
}

}  // namespace com::quorbel::models::collision

namespace {

using com::quorbel::models::Actor;
using com::quorbel::models::collision::CollisionInfo;
using com::quorbel::models::collision::Mask;
using com::quorbel::models::collision::Masklist;
using platform::core::Dynamic;

// The shared handle of an object held by a plain back-pointer; null when nobody shares it.
template <class T, class P>
std::shared_ptr<T> shared(P* p) {
    // Locking the weak pointer gives null for an object no shared_ptr owns, where shared_from_this
    // would throw.
    return p ? std::dynamic_pointer_cast<T>(p->weak_from_this().lock()) : nullptr;
}

}  // namespace

ORVINT_REGISTER_CLASS(Mask, "com.quorbel.models.collision.Mask", platform::core::Object) {
    c.property(
         "parent", [](Mask& m) { return shared<Actor>(m.parent); }, nullptr)
        .field("groupID", &Mask::groupID)
        .property(
            "list", [](Mask& m) { return shared<Masklist>(m.list); }, nullptr)
        .property(
            "lastCheckedMask", [](Mask& m) { return shared<Mask>(m.lastCheckedMask); }, nullptr)
        .field("lastColID", &Mask::lastColID)
        .field("solid", &Mask::solid)
        .field("collideTypes", &Mask::collideTypes)
        .property(
            "_class", [](Mask& m) { return std::string(m.className()); }, nullptr)
        .rawMethod("collide",
                   [](Mask& self, platform::core::DynamicArray& args) -> Dynamic {
                       auto other = args.empty() ? nullptr : args[0].getObjectAs<Mask>();
                       if (!other)
                           throw platform::core::ScriptError::text("Mask.collide: the other mask is not a mask");
                       return self.collide(*other);
                   })
        .rawMethod(
            "assignTo",
            [](Mask& self, platform::core::DynamicArray& args) -> Dynamic {
                Dynamic a = args.empty() ? Dynamic() : args[0];
                auto actor = a.getObjectAs<Actor>();
                // A missing or null argument detaches; any other value that is not an actor
                // raises, so a wrong type is not taken for a detach.
                if (!a.isNull() && !actor) {
                    throw platform::core::ScriptError::text("Mask.assignTo: " + a.toString() + " is not an actor");
                }
                self.assignTo(actor.get());
                return Dynamic();
            })
        .method("update", &Mask::update)
        .rawMethod("projectMask", [](Mask& self, platform::core::DynamicArray& args) -> Dynamic {
            // This size check also covers args[0], which is read below without a check of its own.
            auto info = args.size() < 2 ? nullptr : args[1].getObjectAs<CollisionInfo>();
            if (!info)
                throw platform::core::ScriptError::text("Mask.projectMask: the second argument is not a CollisionInfo");
            platform::geom::Point axis(platform::core::getMember(args[0], "x").numberOrZero(),
                                       platform::core::getMember(args[0], "y").numberOrZero());
            self.projectMask(axis, *info);
            return Dynamic();
        });
}
