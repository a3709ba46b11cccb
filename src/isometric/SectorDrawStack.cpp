/*
 * Keeps a sector's layers and draw entries and, for the sector the camera shows, turns raised
 * flags into work each frame. Callers raise a flag at any time and update acts on it later: light
 * recasting comes first and leads into actor shadows, and the redraw of stale walls comes last.
 * makeLayers fills the layer list that showMe and hideMe walk to switch visibility. The sector is
 * held weakly, so update has to lock it before it can do anything.
 */
#include "isometric/SectorDrawStack.h"

#include "isometric/DrawStackWrapper.h"
#include "isometric/IsoFields.h"
#include "isometric/LayerDrawStack.h"
#include "isometric/Sector.h"
#include "isometric/SectorRenderer.h"
#include "isometric/VCamera.h"
#include "isometric/Wall.h"
#include "isometric/WallFaceLighting.h"
#include "platform/core/ClassBuilder.h"

#include <algorithm>

// Appends to the layers already present, so a second call continues the numbering: with 2 layers
// and a count of 3, the new ones get positions 2, 3 and 4, and numLayers becomes 5. A count of
// zero or less adds none but still refreshes numLayers.
void SectorDrawStack::makeLayers(std::int32_t count) {
    // Needs a shared_ptr to already own this stack, so it can't be called from the constructor.
    auto self = std::static_pointer_cast<SectorDrawStack>(shared_from_this());
    for (std::int32_t i = 0; i < count; ++i) {
        auto layer = std::make_shared<LayerDrawStack>(self);
        layer->build();
        // Read before the push, so the size is the index this layer is about to take.
        layer->position = static_cast<std::int32_t>(layers.size());
        layers.push_back(layer);
    }
    numLayers = static_cast<std::int32_t>(layers.size());
}

void SectorDrawStack::pullActorWrapper(const std::shared_ptr<DrawStackWrapper>& entry) {
    if (!entry) return;
    // Removes the first match only and keeps the order of the rest; an entry that is not in the
    // list is ignored.
    auto drop = [&entry](std::vector<std::shared_ptr<DrawStackWrapper>>& list) {
        auto it = std::find(list.begin(), list.end(), entry);
        if (it != list.end()) list.erase(it);
    };
    drop(actorWrappers);
    drop(stack);
    // The layer link is weak: an entry with no living layer is only taken out of the two lists.
    if (auto layer = entry->on_layer.lock()) layer->removeActor(entry);
}

void SectorDrawStack::showMe() {
    shown = true;
    for (const auto& layer : layers) {
        if (layer) layer->setVisible(true);
    }
}

void SectorDrawStack::hideMe() {
    shown = false;
    for (const auto& layer : layers) {
        if (layer) layer->setVisible(false);
    }
}

void SectorDrawStack::update() {
    auto sector = rendering.lock();
    // Returning here leaves the flags raised, so work asked for while another sector is shown
    // waits until this one is current.
    if (!sector || sector != VCamera::state().currentSector) return;
    // Each flag is cleared before its work: a light moved during the recast raises it again for
    // the next frame.
    if (lights_need_updating) {
        lights_need_updating = false;
        // Raised here so that the test below runs the actor shadows in this same call.
        actor_shadows_need_casting = true;
        sector->reCastShadows();
    }
    if (actor_shadows_need_casting) {
        actor_shadows_need_casting = false;
        sector->castActorShadows();
    }
    // Comes after the shadow work, which therefore runs even without a renderer.
    if (!sector->renderer) return;
    // The walls' faces are lit together when the batch ends, in one run of the lighting's pool.
    struct Batch {
        Batch() { WallFaceLighting::beginBatch(); }
        // Runs when update leaves its scope, also if a redraw throws, so each begun batch is
        // ended.
        ~Batch() { WallFaceLighting::endBatch(); }
        // A copy would end the same batch twice.
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    } batch;
    // By index, the length read afresh: a redraw may not change the list, but a script could.
    for (std::size_t i = 0; i < sector->renderer->visibleWalls.size(); ++i) {
        // Copies the shared pointer, so the wall stays alive through its redraw even if the list
        // changes.
        const auto w = sector->renderer->visibleWalls[i];
        if (w && w->wallFaces && !w->isCurrent) w->drawWall();
    }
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
        .method("updateLightsFlag", &SectorDrawStack::updateLightsFlag)
        .field("shown", &SectorDrawStack::shown)
        .method("showMe", &SectorDrawStack::showMe)
        .method("hideMe", &SectorDrawStack::hideMe)
        .method("update", &SectorDrawStack::update);
}
