// The collision mask of the simple physics modes: a plain Mask stands for its actor's whole
// collision box. Two masks are tested through a double dispatch on the other mask's class; a hit
// is recorded on the masks (`lastBounds`, `lastCheckedMask`, `lastColID`), which the actor's
// movement and group tests read right after. Main thread; the tests allocate nothing.
#pragma once

#include "platform/core/Object.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace platform::display {
class Graphics;
}

namespace com::quorbel::models {
class Actor;
}

namespace com::quorbel::models::collision {

class CollisionInfo;
class Hitbox;
class Masklist;

class Mask : public platform::core::Object {
public:
    static constexpr std::string_view MASK_CLASS = "com.quorbel.models.collision.Mask";
    static constexpr std::string_view HITBOX_CLASS = "com.quorbel.models.collision.Hitbox";
    static constexpr std::string_view GRID_CLASS = "com.quorbel.models.collision.Grid";
    static constexpr std::string_view PIXELMASK_CLASS = "com.quorbel.models.collision.Pixelmask";
    static constexpr std::string_view MASKLIST_CLASS = "com.quorbel.models.collision.Masklist";

    Mask();
    ~Mask() override = default;
    Mask(const Mask&) = delete;
    Mask& operator=(const Mask&) = delete;

    // Whether this mask and `other` overlap. Raises a text ScriptError when this mask has no
    // parent; a pair whose other mask has no parent, or that no dispatch table knows, is false.
    virtual bool collide(Mask& other);
    virtual bool collideMask(Mask& other);
    virtual bool collideMasklist(Masklist& other);
    // Null detaches (and does not update).
    virtual void assignTo(Actor* actor);
    virtual void update() {}

    void debugDraw(platform::display::Graphics& /*graphics*/, float /*scaleX*/, float /*scaleY*/) {}
    // The parent box's corners, relative to the actor's origin, projected on `axis`.
    void projectMask(const platform::geom::Point& axis, CollisionInfo& info) const;

    // The full class name this mask dispatches under.
    std::string_view className() const noexcept { return _class; }
    bool isMasklist() const noexcept { return kind == Kind::Masklist; }

    // Non-owning: the actor owns its masks and outlives their use.
    Actor* parent = nullptr;
    std::int32_t groupID = 0;
    // Non-owning: the list detaches its members when it goes.
    Masklist* list = nullptr;
    platform::geom::Rectangle lastBounds;
    // Non-owning: this mask or a member of this list (a list forgets a member it drops).
    Mask* lastCheckedMask = nullptr;
    std::int32_t lastColID = -1;
    bool solid = true;
    std::vector<std::int32_t> collideTypes;

protected:
    // The dispatch table is indexed by the other mask's kind: one kind per class name, so a look-up
    // by name and one by kind give the same handler without hashing text in every test.
    enum class Kind : std::uint8_t { Mask, Hitbox, Grid, Pixelmask, Masklist };
    enum class Handler : std::uint8_t { None, CollideMask, CollideMasklist, CollideHitbox, CollidePixelmask };
    static constexpr std::size_t KINDS = 5;

    void setClass(Kind k, std::string_view name) {
        kind = k;
        _class = name;
    }
    void setCheck(Kind other, Handler handler) { _check[static_cast<std::size_t>(other)] = handler; }
    // Runs the handler this mask has for `other`'s kind; false with none (`handled` tells which).
    bool dispatch(Mask& other, bool& handled);

    Kind kind = Kind::Mask;
    std::string_view _class = MASK_CLASS;
    std::array<Handler, KINDS> _check{};

private:
    friend class Hitbox;
};

}  // namespace com::quorbel::models::collision
