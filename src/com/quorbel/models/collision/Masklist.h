// Several masks of one actor that collide as one: the first member that hits answers, filtered
// by the collision matrix, and the list keeps its members' bounding box as its own rectangle.
// The actor makes one list per animation in the simple and minimal physics modes.
#pragma once

#include "com/quorbel/models/collision/Hitbox.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace com::quorbel::models::collision {

class Masklist : public Hitbox {
public:
    // Adds each mask in order; see add for what is refused.
    Masklist(const std::vector<std::shared_ptr<Mask>>& masks, Actor* parent);
    ~Masklist() override;

    // Raises a text ScriptError naming `operation`, before anything is stored, for a null mask, a
    // mask that is no hitbox kind (a plain Mask), or this list or a list that holds it.
    std::shared_ptr<Mask> add(const std::shared_ptr<Mask>& mask, std::string_view operation = "Masklist.add");
    // Every entry of the mask goes, detached; a mask not in the list changes nothing.
    std::shared_ptr<Mask> remove(const std::shared_ptr<Mask>& mask);
    // The member at index modulo the count (sign of index); a negative remainder or an empty
    // list removes nothing. The member keeps its parent.
    void removeAt(std::int32_t index = 0);
    void removeAll();
    // The member at index modulo the count; null for a negative remainder or an empty list.
    std::shared_ptr<Mask> getMask(std::int32_t index = 0) const;
    std::int32_t get_count() const noexcept { return _count; }

    bool collide(Mask& other) override;
    bool collideMasklist(Masklist& other) override;
    void assignTo(Actor* actor) override;
    void update() override;

private:
    // A member group of -1000 becomes its parent's group, once and for good.
    static void resolveGroup(Mask& m);
    // The kept entries swap in for the members; the list forgets a recorded member that went.
    void keepTemp();

    std::vector<std::shared_ptr<Hitbox>> _masks;
    std::vector<std::shared_ptr<Hitbox>> _temp;
    std::int32_t _count = 0;
};

}  // namespace com::quorbel::models::collision
