#include "isometric/SectorDrawStack.h"

#include "isometric/DrawStackWrapper.h"
#include "isometric/IsoFields.h"
#include "isometric/LayerDrawStack.h"
#include "isometric/Sector.h"
#include "platform/core/ClassBuilder.h"

#include <algorithm>

void SectorDrawStack::makeLayers(std::int32_t count) {
    auto self = std::static_pointer_cast<SectorDrawStack>(shared_from_this());
    for (std::int32_t i = 0; i < count; ++i) {
        auto layer = std::make_shared<LayerDrawStack>(self);
        layer->build();
        layer->position = static_cast<std::int32_t>(layers.size());
        layers.push_back(layer);
    }
    numLayers = static_cast<std::int32_t>(layers.size());
}

void SectorDrawStack::pullActorWrapper(const std::shared_ptr<DrawStackWrapper>& entry) {
    if (!entry) return;
    auto drop = [&entry](std::vector<std::shared_ptr<DrawStackWrapper>>& list) {
        auto it = std::find(list.begin(), list.end(), entry);
        if (it != list.end()) list.erase(it);
    };
    drop(actorWrappers);
    drop(stack);
    if (auto layer = entry->on_layer.lock()) layer->removeActor(entry);
}

ORVINT_REGISTER_CLASS(SectorDrawStack, "SectorDrawStack", platform::core::Object) {
    isometric_fields::weakField(c, "rendering", &SectorDrawStack::rendering);
    c.field("actorWrappers", &SectorDrawStack::actorWrappers)
        .field("wallWrappers", &SectorDrawStack::wallWrappers)
        .field("stack", &SectorDrawStack::stack)
        .field("walls_need_sorting", &SectorDrawStack::walls_need_sorting)
        .field("actors_need_sorting", &SectorDrawStack::actors_need_sorting)
        .field("stack_needs_merging", &SectorDrawStack::stack_needs_merging)
        .field("actor_shadows_need_casting", &SectorDrawStack::actor_shadows_need_casting)
        .field("lights_need_updating", &SectorDrawStack::lights_need_updating)
        .field("numLayers", &SectorDrawStack::numLayers)
        .field("layers", &SectorDrawStack::layers)
        .method("makeLayers", &SectorDrawStack::makeLayers)
        .method("pullActorWrapper", &SectorDrawStack::pullActorWrapper)
        .method("sortActorsFlag", &SectorDrawStack::sortActorsFlag)
        .method("castActorShadowsFlag", &SectorDrawStack::castActorShadowsFlag)
        .method("updateLightsFlag", &SectorDrawStack::updateLightsFlag);
}
