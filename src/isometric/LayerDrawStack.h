// One draw layer of a sector draw stack: a sprite holding the layer's wall images, then its
// actors. This file holds the actor side; the wall side and the depth sort come with the
// rendering work.
#pragma once

#include "platform/display/Sprite.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace com::quorbel::models {
class Actor;
}
class SectorDrawStack;
class DrawStackWrapper;

class LayerDrawStack : public platform::display::Sprite {
public:
    explicit LayerDrawStack(const std::shared_ptr<SectorDrawStack>& owner = nullptr);
    // The layer's two children exist only once it is shared (they are display children).
    void build();

    std::weak_ptr<SectorDrawStack> owner;
    std::int32_t position = 0;
    std::shared_ptr<platform::display::Sprite> walls;
    std::shared_ptr<platform::display::Sprite> actors;
    std::vector<std::shared_ptr<com::quorbel::models::Actor>> population;

    // Re-parents the entry's actor as the top child of `actors`, enables its drawing, records the
    // layer as the entry's and appends the actor to `population`.
    void addActor(const std::shared_ptr<DrawStackWrapper>& entry);
    // Takes the entry's actor out of the display tree, disables its drawing, clears `on_layer`
    // and drops it from `population`.
    void removeActor(const std::shared_ptr<DrawStackWrapper>& entry);
};
