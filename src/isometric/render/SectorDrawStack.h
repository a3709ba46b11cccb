// The drawing state of one sector on the sector road: its draw layers (one `LayerDrawStack` per
// layer index, layer 0 lowest), the entries of its wall faces and actors, and the dirty flags
// that say what the next frame must redo. Setters only raise flags; `update`, run each frame for
// the sector the camera shows, clears each flag just before the work it asks for. Main thread.
//
// Made by the map draw stack's sector set-up (`make`), which pushes the wall entries, adds the
// layers to the display tree and hides them; shown and hidden by the camera; flagged by the
// isometric actors.
#pragma once

#include "platform/core/Object.h"
#include "platform/display/DisplayObjectContainer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class Sector;
class DrawStackWrapper;
class LayerDrawStack;
class MapDrawStack;

class SectorDrawStack : public platform::core::Object {
public:
    // A layer count from the sector renderer above this is refused as invalid (ES01): a number
    // read from a map file must not make millions of display sprites.
    static constexpr std::int32_t MAX_LAYERS = 4096;

    // The stack of the sector: listed with its owner (when there is one), made the sector
    // renderer's draw stack, with sectorDepth + 1 layers numbered 0 up (ES01 and none when that
    // is negative or above MAX_LAYERS). A sector without renderer gets a stack without layers,
    // linked to nothing (one trace line).
    static std::shared_ptr<SectorDrawStack> make(const std::shared_ptr<MapDrawStack>& owner,
                                                 const std::shared_ptr<Sector>& sector);
    // Only the fields; `make` builds a working stack.
    SectorDrawStack() = default;

    // ---- fields (in declaration order) ----
    std::weak_ptr<MapDrawStack> owner;  // the map draw stack lists its sector stacks
    std::weak_ptr<Sector> rendering;    // the sector owns its renderer, which owns this stack
    std::vector<std::shared_ptr<DrawStackWrapper>> actorWrappers;
    std::vector<std::shared_ptr<DrawStackWrapper>> wallWrappers;  // in depth order once sorted
    std::vector<std::shared_ptr<DrawStackWrapper>> stack;         // every entry pushed, in order
    bool walls_need_sorting = false;
    bool actors_need_sorting = true;
    bool stack_needs_merging = true;  // raised at construction; nothing reads it
    bool actor_shadows_need_casting = false;
    bool lights_need_updating = false;
    std::int32_t numLayers = -1;
    std::vector<std::shared_ptr<LayerDrawStack>> layers;

    // Every layer visible, in index order; ES03 at the first missing one.
    void showMe();
    // The layer operation of the same name on every layer, in index order.
    void hideMe();
    void addMe();
    void removeMe();

    void updateLightsFlag() { lights_need_updating = true; }
    void sortWallsFlag() { walls_need_sorting = true; }
    void sortActorsFlag() { actors_need_sorting = true; }
    void castActorShadowsFlag() { actor_shadows_need_casting = true; }

    // Listed in actorWrappers and stack, then put on the layer of its layerIndex; an actor not
    // placed yet (-9) stays on no layer, an index outside the layers reports ES02.
    void pushActorWrapper(const std::shared_ptr<DrawStackWrapper>& entry);
    // Listed in wallWrappers and stack, then its face image goes on the wall's layer at the wall's
    // place in the scene (wall x, y plus frameOffset); ES00 for a layer index outside the layers.
    void pushWallWrapper(const std::shared_ptr<DrawStackWrapper>& entry);
    // Where the origin of the renderer's frame lies in the scene: the sector's x and y, moved by
    // the rows and levels the sector has fewer than the view box. Nothing added without a sector.
    void frameOffset(double& x, double& y) const;
    // Out of actorWrappers and stack (the first of each, by identity), then off its layer; an
    // entry on no layer only leaves the lists.
    void pullActorWrapper(const std::shared_ptr<DrawStackWrapper>& entry);

    // Once per frame, only while the sector is VCamera.currentSector, in this order: the carried
    // lights (VActor.updateLight: one moved or changed raises the lights flag), lights (recast,
    // then the actor shadows too), actor shadows, redraws of the visible walls that are
    // not current, the wall images' order (a stable sort by rank: equal ranks keep list order),
    // the actors' order on every layer. A steady frame allocates nothing.
    void update();

    // One line per element of `stack`: " " below index 10, index, ":", type, then "(WALL)" or
    // "(ACTOR) " and the actor's text form.
    std::vector<std::string> stackToStringArray() const;

private:
    // Reused by the wall sort: (rank, list position) per entry, and the entries in their new order.
    std::vector<std::pair<std::int32_t, std::uint32_t>> sortKeys;
    std::vector<std::shared_ptr<DrawStackWrapper>> sortScratch;
    void sortWallWrappers();
    // Reused by the image re-order: the parents met, and one parent's listed images in order.
    std::vector<platform::display::DisplayObjectContainer*> orderParents;
    std::vector<std::shared_ptr<platform::display::DisplayObject>> orderImages;
    void orderWallImages();
};
