// One tile of a tileset. Here only what the engine's animated-tile step touches; the tile model
// completes it.
#pragma once

#include "platform/core/Object.h"

#include <cstdint>

namespace com::quorbel::models::scene {

class Tile : public platform::core::Object {
public:
    std::int32_t currFrame = 0;
    std::int32_t currTime = 0;
    bool updateSource = false;
    // Advances the tile's animation by the elapsed ms (nothing for a single frame).
    virtual void update(double /*elapsed*/) {}
};

}  // namespace com::quorbel::models::scene
