/*
 * Holds masks as members, tests them in order and keeps one rectangle around them. Adding links a
 * member to the list and hands it the list's parent, and each change of membership runs update to
 * recompute the rectangle. `_count` has to match the number of entries, because the index methods
 * use it both as divisor and as bound. A test settles a member's inherited group before using it,
 * stops at the first hit and copies that hit's record up to a list, where the caller can read it.
 */
#include "com/quorbel/models/collision/Masklist.h"

#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/GameModel.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/ScriptError.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace com::quorbel::models::collision {

Masklist::Masklist(const std::vector<std::shared_ptr<Mask>>& masks, Actor* parent) {
    setClass(Kind::Masklist, MASKLIST_CLASS);
    _count = 0;
    // Starts false because add only ever turns it on: the list becomes solid with its first solid
    // member.
    solid = false;
    // Set before the loop, since add copies the parent to each member and reads its group.
    this->parent = parent;
    for (const auto& m : masks) add(m, "Masklist");
    // An empty list gets the box that overlaps nothing at once, not the hitbox's 1 x 1.
    if (_count == 0) update();
}

Masklist::~Masklist() {
    for (const auto& m : _masks) {
        // A member added to another list since then points there, and that link must survive this
        // list's end.
        if (m && m->list == this) m->list = nullptr;
    }
}

std::shared_ptr<Mask> Masklist::add(const std::shared_ptr<Mask>& mask, std::string_view operation) {
    auto hitbox = std::dynamic_pointer_cast<Hitbox>(mask);
    if (!hitbox) {
        throw platform::core::ScriptError::text(
            std::string(operation) + ": " + (mask ? std::string(mask->className()) : std::string("null")) +
            " is not a member a list can hold; give a Hitbox, Grid, Pixelmask or Masklist");
    }
    // A list inside itself would update and collide forever.
    for (const Mask* up = this; up; up = up->list) {
        // The walk starts at this list and climbs through the lists that hold it. With A holding
        // B, B.add(A) checks B, then A, and raises.
        if (up == mask.get()) {
            throw platform::core::ScriptError::text(std::string(operation) +
                                                    ": the list would hold itself; add its members instead");
        }
    }
    // Nothing above has changed the list, so a refused mask leaves it as it was. A mask that is
    // already a member is accepted and gets a second entry.
    _masks.push_back(hitbox);
    ++_count;
    hitbox->list = this;
    hitbox->parent = parent;
    solid = solid || hitbox->solid;
    update();
    // Without a parent the group stays INHERIT_ID, and resolveGroup tries again at each test.
    if (hitbox->groupID == GameModel::INHERIT_ID && parent) hitbox->groupID = parent->groupID;
    if (const auto* groups = GameModel::collidesWith(hitbox->groupID)) {
        for (std::int32_t g : *groups) {
            // The list's collide types are the union of its members' types, each held once.
            if (std::find(collideTypes.begin(), collideTypes.end(), g) == collideTypes.end()) collideTypes.push_back(g);
        }
    }
    return mask;
}

void Masklist::keepTemp() {
    // After the swap `_temp` holds the old entries: the emptied handles of the kept members and
    // the dropped ones. Clearing it releases the dropped members, which may destroy them, so the
    // recorded pointer below is only compared by address and not followed.
    std::swap(_masks, _temp);
    _temp.clear();
    if (lastCheckedMask) {
        bool kept = false;
        for (const auto& m : _masks) kept = kept || m.get() == lastCheckedMask;
        if (!kept) lastCheckedMask = nullptr;
    }
    update();
}

std::shared_ptr<Mask> Masklist::remove(const std::shared_ptr<Mask>& mask) {
    auto found = std::find_if(_masks.begin(), _masks.end(), [&](const auto& m) { return m.get() == mask.get(); });
    // Leaving here matters because the loop below moves the kept handles out of `_masks`, which
    // only keepTemp makes whole again.
    if (!mask || found == _masks.end()) return mask;
    _temp.clear();
    for (auto& m : _masks) {
        if (m.get() == mask.get()) {
            if (m->list == this) m->list = nullptr;
            m->parent = nullptr;
            // Counted down per entry, so a mask held twice lowers the count by two.
            --_count;
        } else {
            _temp.push_back(std::move(m));
        }
    }
    keepTemp();
    return mask;
}

void Masklist::removeAt(std::int32_t index) {
    if (_count == 0) return;
    // With three members, 7 gives 1 and -1 gives -1, which is ignored, but -3 gives 0 and takes
    // the first member.
    const std::int32_t at = index % _count;
    if (at < 0) return;
    _temp.clear();
    for (std::int32_t i = 0; i < _count; ++i) {
        auto& m = _masks[static_cast<std::size_t>(i)];
        if (i == at) {
            if (m->list == this) m->list = nullptr;
        } else {
            _temp.push_back(std::move(m));
        }
    }
    // Lowered only after the loop, which still needs the old count to visit every entry.
    --_count;
    keepTemp();
}

void Masklist::removeAll() {
    for (const auto& m : _masks) {
        if (m->list == this) m->list = nullptr;
    }
    _count = 0;
    _masks.clear();
    _temp.clear();
    // The list may have held the last handle to this member, so the pointer must not outlive the
    // clear.
    lastCheckedMask = nullptr;
    update();
}

std::shared_ptr<Mask> Masklist::getMask(std::int32_t index) const {
    if (_count == 0) return nullptr;
    const std::int32_t at = index % _count;
    return at < 0 ? nullptr : _masks[static_cast<std::size_t>(at)];
}

// Members at (0, 0) sized 16 x 16 and at (10, -4) sized 8 x 8 give left 0, top -4, right 18 and
// bottom 16, so the list gets x 0, y -4, width 18 and height 20. With no members the starting
// values remain, and width and height come out as -100000.
void Masklist::update() {
    // Wide sums: members sized by scripts may sit near the ends of the 32-bit range.
    std::int64_t left = 100000;
    std::int64_t top = 100000;
    std::int64_t right = 0;
    std::int64_t bottom = 0;
    for (auto i = _masks.size(); i-- > 0;) {
        const Hitbox* h = _masks[i].get();
        if (!h) continue;
        left = std::min<std::int64_t>(left, h->_x);
        top = std::min<std::int64_t>(top, h->_y);
        right = std::max(right, std::int64_t{h->_x} + h->_width);
        bottom = std::max(bottom, std::int64_t{h->_y} + h->_height);
    }
    auto clamp32 = [](std::int64_t v) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
    };
    _x = clamp32(left);
    _y = clamp32(top);
    _width = clamp32(right - left);
    _height = clamp32(bottom - top);
    // Called last, so the base works with the new rectangle.
    Hitbox::update();
}

void Masklist::resolveGroup(Mask& m) {
    if (m.groupID == GameModel::INHERIT_ID && m.parent) m.groupID = m.parent->groupID;
}

bool Masklist::collide(Mask& other) {
    // A region is tested against every member whatever the matrix says. Another list is not
    // filtered by its own group either: a member that answers through Mask::collideMasklist is
    // handed to that list's collide, which compares the members' groups.
    const bool filtered = !other.isMasklist() && other.groupID != GameModel::REGION_ID;
    for (const auto& m : _masks) {
        // Must come before the filter, which would otherwise look up INHERIT_ID in place of the
        // parent's group.
        resolveGroup(*m);
        if (filtered && !GameModel::groupsCollide(m->groupID, other.groupID)) continue;
        if (m->collide(other)) {
            lastBounds = m->lastBounds;
            lastCheckedMask = m.get();
            lastColID = other.groupID;
            return true;
        }
    }
    return false;
}

// The first pair that hits ends both loops. The hit is recorded on `other`, with the group of this
// list's member, and this list's own record stays as it was.
bool Masklist::collideMasklist(Masklist& other) {
    for (const auto& a : _masks) {
        resolveGroup(*a);
        for (const auto& b : other._masks) {
            resolveGroup(*b);
            // Tested from b's side, so the rectangle copied below is the one b hit with and not
            // what b recorded in some earlier test.
            if (b->collide(*a)) {
                other.lastBounds = b->lastBounds;
                other.lastCheckedMask = b.get();
                other.lastColID = a->groupID;
                return true;
            }
        }
    }
    return false;
}

void Masklist::assignTo(Actor* actor) {
    // Members get the field directly and not through their own assignTo, so the list's single
    // update runs once all of them have the new parent. A null actor clears the members' parents
    // too.
    for (const auto& m : _masks) m->parent = actor;
    Mask::assignTo(actor);
}

}  // namespace com::quorbel::models::collision

namespace {

using com::quorbel::models::Actor;
using com::quorbel::models::collision::Hitbox;
using com::quorbel::models::collision::Mask;
using com::quorbel::models::collision::Masklist;
using platform::core::Dynamic;
using platform::core::DynamicArray;

std::shared_ptr<Mask> maskArg(const DynamicArray& args, std::size_t index, const char* op) {
    const Dynamic v = index < args.size() ? args[index] : Dynamic();
    auto mask = v.getObjectAs<Mask>();
    if (!mask) throw platform::core::ScriptError::text(std::string(op) + ": " + v.toString() + " is not a mask");
    return mask;
}

// A missing index means the first member, as the C++ defaults do.
std::int32_t indexArg(const DynamicArray& args) { return args.empty() ? 0 : args[0].asInt(); }

}  // namespace

ORVINT_REGISTER_CLASS(Masklist, "com.quorbel.models.collision.Masklist", Hitbox) {
    c.factory([](DynamicArray& args) {
        std::vector<std::shared_ptr<Mask>> masks;
        const Dynamic list = args.empty() ? Dynamic() : args[0];
        if (!list.isNull() && !list.isArray()) {
            throw platform::core::ScriptError::text("Masklist: " + list.toString() + " is not an array of masks");
        }
        // Every element is checked before the list is made, so a bad one leaves no member linked.
        for (std::size_t i = 0; i < list.size(); ++i) {
            auto m = list.get(i).getObjectAs<Mask>();
            if (!std::dynamic_pointer_cast<Hitbox>(m)) {
                throw platform::core::ScriptError::text("Masklist: element " + std::to_string(i) + " (" +
                                                        list.get(i).toString() +
                                                        ") is not a Hitbox, Grid, Pixelmask or Masklist");
            }
            masks.push_back(std::move(m));
        }
        Dynamic owner = args.size() > 1 ? args[1] : Dynamic();
        auto actor = owner.getObjectAs<Actor>();
        if (!owner.isNull() && !actor) {
            throw platform::core::ScriptError::text("Masklist: " + owner.toString() + " is not an actor");
        }
        return std::make_shared<Masklist>(masks, actor.get());
    });
    c.property("count", &Masklist::get_count, nullptr)
        .method("get_count", &Masklist::get_count)
        .rawMethod("add",
                   [](Masklist& self, DynamicArray& a) -> Dynamic {
                       const Dynamic v = a.empty() ? Dynamic() : a[0];
                       // Null passes on to add, which raises its own error. Another kind of value
                       // is caught here, since the conversion would turn it into null and the
                       // message would no longer show it.
                       if (!v.isNull() && !v.getObjectAs<Mask>()) {
                           throw platform::core::ScriptError::text("Masklist.add: " + v.toString() + " is not a mask");
                       }
                       return Dynamic(self.add(v.getObjectAs<Mask>(), "Masklist.add"));
                   })
        .rawMethod("remove",
                   [](Masklist& self, DynamicArray& a) -> Dynamic {
                       return Dynamic(self.remove(maskArg(a, 0, "Masklist.remove")));
                   })
        .rawMethod("removeAt",
                   [](Masklist& self, DynamicArray& a) -> Dynamic {
                       self.removeAt(indexArg(a));
                       return Dynamic();
                   })
        .method("removeAll", &Masklist::removeAll)
        .rawMethod("getMask",
                   [](Masklist& self, DynamicArray& a) -> Dynamic { return Dynamic(self.getMask(indexArg(a))); });
}
