// The draw stack of one sector on the sector road: its draw layers and the actor and wall entries
// it keeps in depth order, and the flags saying what must be redone before the next frame. This
// file holds what the isometric actors and the camera call and the frame update's relighting and
// wall redraws; building, pushing and sorting entries come with the rendering work.
#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <vector>

class Sector;
class DrawStackWrapper;
class LayerDrawStack;

class SectorDrawStack : public platform::core::Object {
public:
    explicit SectorDrawStack(const std::shared_ptr<Sector>& sector = nullptr) : rendering(sector) {}

    std::weak_ptr<Sector> rendering;
    std::vector<std::shared_ptr<DrawStackWrapper>> actorWrappers;
    std::vector<std::shared_ptr<DrawStackWrapper>> wallWrappers;
    std::vector<std::shared_ptr<DrawStackWrapper>> stack;
    bool walls_need_sorting = false;
    bool actors_need_sorting = true;
    bool stack_needs_merging = true;
    bool actor_shadows_need_casting = false;
    bool lights_need_updating = false;
    std::int32_t numLayers = -1;
    std::vector<std::shared_ptr<LayerDrawStack>> layers;

    // Adds `count` empty layers, each built and numbered (the rendering work sizes them from the
    // sector renderer).
    void makeLayers(std::int32_t count);
    // Out of actorWrappers and stack (by identity), then off its layer.
    void pullActorWrapper(const std::shared_ptr<DrawStackWrapper>& entry);
    void sortActorsFlag() { actors_need_sorting = true; }
    void castActorShadowsFlag() { actor_shadows_need_casting = true; }
    void updateLightsFlag() { lights_need_updating = true; }

    // Shown while the camera shows the sector: sets `shown` and each layer's visibility.
    bool shown = false;
    void showMe();
    void hideMe();
    // Once per frame, only while the sector is the camera's: recasts the lights when asked (then
    // the actor shadows too), runs the actor-shadow pass when asked, and redraws every visible wall
    // with faces that is not current.
    void update();
};
