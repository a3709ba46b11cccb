// The graphics resource of an actor type: its animations by ID and the ID of the default one. Not
// the display layer's sprite.
#pragma once

#include "com/quorbel/models/Resource.h"
#include "com/quorbel/models/actor/Animation.h"

#include <cstdint>
#include <map>
#include <string>

namespace com::quorbel::models::actor {

class Sprite : public Resource {
public:
    Sprite(std::int32_t ID, std::int32_t atlasID, std::string name, std::int32_t defaultAnimation, bool readableImages)
        : Resource(ID, std::move(name), atlasID), defaultAnimation(defaultAnimation), readableImages(readableImages) {}

    void loadGraphics() override;
    void unloadGraphics() override;
    // -1: every animation unloaded before any loads again; else that one animation. Then every live
    // actor of this sprite refreshes the frames it shows.
    void reloadGraphics(int animID) override;

    // One frame of the default animation, unscaled; 0 without a default animation or frame grid.
    std::int32_t get_width() const;
    std::int32_t get_height() const;

    std::int32_t defaultAnimation;
    std::map<std::int32_t, AnimationPtr> animations;  // owned
    bool readableImages;
};

using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace com::quorbel::models::actor
