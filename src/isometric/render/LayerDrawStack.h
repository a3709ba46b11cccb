// One draw layer of a sector draw stack: a sprite whose first child `walls` holds the layer's wall
// face images and whose second child `actors` holds its engine actors, so every wall image of the
// layer lies below every actor. The sector draw stack orders the walls; `sortActorsByStack`
// orders the actors by depth, swapping two display children at a time. The layer owns neither
// the images nor the actors: removing takes them out of the display tree only. Main thread only.
//
// Made by `SectorDrawStack` (one per layer index); the isometric actor moves its entry between
// layers with `addActor` and the sector stack's `pullActorWrapper`.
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
    // The layer with its two sprites, out of the display tree; `layer` is the engine's actor
    // container of MapDrawStack.renderingLayerID at this moment (null when there is none).
    explicit LayerDrawStack(const std::shared_ptr<SectorDrawStack>& owner = nullptr);

    // ---- fields (in declaration order) ----
    std::weak_ptr<SectorDrawStack> owner;
    std::int32_t position = 0;  // index among the owner's layers, written by the owner
    std::shared_ptr<platform::display::Sprite> walls;
    std::shared_ptr<platform::display::Sprite> actors;
    // The actors added by addActor, once per call, in that order.
    std::vector<std::shared_ptr<com::quorbel::models::Actor>> population;
    std::weak_ptr<platform::display::Sprite> layer;  // the engine owns its containers

    // On top of `layer`'s children; without a container nothing happens (one trace line).
    void addMe();
    // Out of its display parent, if any.
    void removeMe();
    void showMe() { setVisible(true); }
    void hideMe() { setVisible(false); }

    // By the entry's type: addActor, or addWall with x and y (as ints); LD00 for another type.
    void add(const std::shared_ptr<DrawStackWrapper>& entry, double x = -1, double y = -1);
    // The actor leaves any parent for the top of `actors`, is drawn, and is appended to
    // `population` (again, if it is there already); the entry's layer becomes this one.
    void addActor(const std::shared_ptr<DrawStackWrapper>& entry);
    // The face's image on top of `walls` at int(x * SCALE), int(y * SCALE), smoothed as the
    // configuration says; the entry's layer becomes this one.
    void addWall(const std::shared_ptr<DrawStackWrapper>& entry, std::int32_t x, std::int32_t y);
    // By the entry's type; LD01 for another type.
    void remove(const std::shared_ptr<DrawStackWrapper>& entry);
    // The actor leaves whatever parent it has, is no longer drawn, and leaves `population` once.
    // LD04 without entry, LD05 without actor, LD03 (after a trace line) without a parent.
    void removeActor(const std::shared_ptr<DrawStackWrapper>& entry);
    // The image leaves its parent; LD02 when it has none.
    void removeWall(const std::shared_ptr<DrawStackWrapper>& entry);
    // Exchanges the two actors among the children of `actors`; nothing unless both are there.
    void swapActorOrder(const std::shared_ptr<DrawStackWrapper>& a, const std::shared_ptr<DrawStackWrapper>& b);
    // One pass over every pair of `population` (in list order) whose screen boxes overlap
    // strictly: a pair drawn against the depth rule swaps places in a's display parent. Pairs
    // without both isometric actors, or with an actor out of the display tree, are skipped.
    // Allocates nothing; `population` is never reordered.
    void sortActorsByStack();
};
