// A rectangle of whole pixels placed on its actor's collision box: the mask the actors of the
// simple physics modes collide with, and the base of Grid, Pixelmask and Masklist. Its scene
// rectangle is computed from the parent's `colX`, `colY` at every test.
#pragma once

#include "com/quorbel/models/collision/Mask.h"

#include <cstdint>
#include <memory>

namespace com::quorbel::models::collision {

class Hitbox;
using HitboxPtr = std::shared_ptr<Hitbox>;

class Hitbox : public Mask {
public:
    // The setters are not used, so construction updates nothing.
    explicit Hitbox(std::int32_t width = 1, std::int32_t height = 1, std::int32_t x = 0, std::int32_t y = 0,
                    bool solid = true, std::int32_t groupID = 0);

    std::int32_t get_x() const noexcept { return _x; }
    std::int32_t get_y() const noexcept { return _y; }
    std::int32_t get_width() const noexcept { return _width; }
    std::int32_t get_height() const noexcept { return _height; }
    // A new value updates the list the hitbox belongs to (or the hitbox itself when attached);
    // the current value changes nothing.
    std::int32_t set_x(std::int32_t value);
    std::int32_t set_y(std::int32_t value);
    std::int32_t set_width(std::int32_t value);
    std::int32_t set_height(std::int32_t value);

    // Size, offset, solidity and group; no parent, list, collide types or last hit.
    HitboxPtr clone() const;

    bool collideMask(Mask& other) override;
    void update() override;
    virtual bool collideHitbox(Hitbox& other);

protected:
    std::int32_t changed(std::int32_t& field, std::int32_t value);

    std::int32_t _width;
    std::int32_t _height;
    std::int32_t _x;
    std::int32_t _y;

    friend class Grid;
    friend class Masklist;
    friend class Pixelmask;
};

}  // namespace com::quorbel::models::collision
