/*
 * Moves actors into and out of one draw layer, keeping four things in step: the display tree, the
 * actor's drawing switch, the entry's on_layer and the layer's population. An entry refers to its
 * actor weakly, whereas population holds it strongly and so keeps it alive while listed. build
 * must run once the layer is shared, to attach the two child sprites.
 */
#include "isometric/LayerDrawStack.h"

#include "com/quorbel/models/Actor.h"
#include "isometric/DrawStackWrapper.h"
#include "isometric/IsoFields.h"
#include "isometric/OrvintIsometric.h"
#include "isometric/SectorDrawStack.h"
#include "platform/core/ClassBuilder.h"

#include <algorithm>

LayerDrawStack::LayerDrawStack(const std::shared_ptr<SectorDrawStack>& owner) : owner(owner) {
    walls = std::make_shared<platform::display::Sprite>();
    actors = std::make_shared<platform::display::Sprite>();
}

void LayerDrawStack::build() {
    // Walls are attached before actors, which puts the actors on top. The parent tests make a
    // repeated call harmless to that order.
    if (!walls->getParent()) addChild(walls);
    if (!actors->getParent()) addChild(actors);
}

void LayerDrawStack::addActor(const std::shared_ptr<DrawStackWrapper>& entry) {
    if (!entry) return;
    auto a = entry->actor.lock();
    if (!a) return;
    // Detaches from the display tree only; the population of a former layer is not touched, so a
    // move between layers goes through that layer's removeActor first.
    if (auto parent = a->getParent()) parent->removeChild(a);
    actors->addChild(a);
    a->enableActorDrawing();
    entry->on_layer = std::static_pointer_cast<LayerDrawStack>(shared_from_this());
    population.push_back(a);
}

void LayerDrawStack::removeActor(const std::shared_ptr<DrawStackWrapper>& entry) {
    if (!entry) {
        OrvintIsometric::orvintError("LD04", "removeActor: null entry");
        return;
    }
    auto a = entry->actor.lock();
    if (!a) {
        OrvintIsometric::orvintError("LD05", "removeActor: null actor");
        return;
    }
    // With no parent the call ends at LD03, before drawing, on_layer or population change.
    auto parent = a->getParent();
    if (!parent) {
        OrvintIsometric::orvintError("LD03", "removeActor: " + entry->name_id.value_or("null") + " has no parent");
        return;
    }
    parent->removeChild(a);
    a->disableActorDrawing();
    entry->on_layer.reset();
    // Drops the first match only, so an actor appended twice stays listed once.
    auto it = std::find(population.begin(), population.end(), a);
    if (it != population.end()) population.erase(it);
}

ORVINT_REGISTER_CLASS(LayerDrawStack, "LayerDrawStack", platform::core::Object) {
    isometric_fields::weakField(c, "owner", &LayerDrawStack::owner);
    c.field("position", &LayerDrawStack::position)
        .field("population", &LayerDrawStack::population)
        .method("addActor", &LayerDrawStack::addActor)
        .method("removeActor", &LayerDrawStack::removeActor);
}
