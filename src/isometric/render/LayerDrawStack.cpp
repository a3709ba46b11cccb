/*
 * Keeps three things in step for one draw layer: the display tree, each entry's link to its layer,
 * and the list of actors. Adding an entry hangs its sprite under one of two child sprites and
 * points the entry at this layer; removing takes both back. Walls and actors come in through the
 * same dispatch on the entry's type, but only actors are also listed in `population`, which the
 * depth sort walks. The sort swaps children of the display tree and leaves the list alone. The
 * layer hands out shared pointers to itself, so a `shared_ptr` must already own it when it is
 * shown or filled.
 */
#include "isometric/render/LayerDrawStack.h"

#include "com/quorbel/Config.h"
#include "com/quorbel/Engine.h"
#include "com/quorbel/graphics/BitmapWrapper.h"
#include "com/quorbel/models/Actor.h"
#include "isometric/render/DrawStackWrapper.h"
#include "isometric/core/IsoFields.h"
#include "isometric/render/MapDrawStack.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/render/SectorDrawStack.h"
#include "isometric/actor/VActor.h"
#include "isometric/light/WallFace.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Trace.h"

#include <algorithm>

using com::quorbel::models::Actor;
using platform::core::truncTo;

namespace {

constexpr const char* LAYER_DRAW_STACK_CLASS = "LayerDrawStack";

// An entry that was never given its actor or face has no label and shows up as "null" in reports.
std::string labelOf(const DrawStackWrapper& e) { return e.name_id.value_or("null"); }

// Null at any stage (no engine, no container table, no container under this id) gives null; `has`
// is asked first, so `get` only sees ids that exist.
std::shared_ptr<platform::display::Sprite> actorContainerOf(std::int32_t layerID) {
    auto* engine = com::quorbel::Engine::get();
    if (!engine || !engine->actorsPerLayer || !engine->actorsPerLayer->has(layerID)) return nullptr;
    return engine->actorsPerLayer->get(layerID);
}

}  // namespace

// The container is looked up once, here: a later change of the rendering layer id does not move a
// layer that already exists.
LayerDrawStack::LayerDrawStack(const std::shared_ptr<SectorDrawStack>& owner)
    : owner(owner),
      walls(std::make_shared<platform::display::Sprite>()),
      actors(std::make_shared<platform::display::Sprite>()),
      layer(actorContainerOf(MapDrawStack::state().renderingLayerID)) {
    addChild(walls);
    addChild(actors);
}

void LayerDrawStack::addMe() {
    // The lock fails when no container was found at construction, and also when the one found has
    // been destroyed since.
    auto container = layer.lock();
    if (!container) {
        TRACE_CLASS(LAYER_DRAW_STACK_CLASS,
                    "addMe: layer " + std::to_string(position) +
                        " has no actor container to go on (no engine layer of the rendering layer id when it "
                        "was made); it stays out of the display tree");
        return;
    }
    container->addChild(std::static_pointer_cast<LayerDrawStack>(shared_from_this()));
}

void LayerDrawStack::removeMe() {
    // A layer that is not on display has no parent, so calling this twice does no harm.
    if (auto* parent = getParent()) parent->removeChild(std::static_pointer_cast<LayerDrawStack>(shared_from_this()));
}

void LayerDrawStack::add(const std::shared_ptr<DrawStackWrapper>& entry, double x, double y) {
    if (!entry) {
        TRACE_CLASS(LAYER_DRAW_STACK_CLASS, "add: needs an entry; nothing added");
        return;
    }
    if (entry->type == DrawStackWrapper::DS_ACTOR) {
        addActor(entry);
    } else if (entry->type == DrawStackWrapper::DS_WALL) {
        // The fraction is dropped before `addWall` scales: with x = 10.7 and a scale of 2 the
        // image lands at 20, not at 21. Actor entries ignore x and y.
        addWall(entry, truncTo<std::int32_t>(x), truncTo<std::int32_t>(y));
    } else {
        IsoErrors::report("LD00", "Cannot add " + labelOf(*entry) + " to LayerDrawStack invalid Type");
    }
}

void LayerDrawStack::addActor(const std::shared_ptr<DrawStackWrapper>& entry) {
    auto a = entry ? entry->actor.lock() : nullptr;
    if (!a) {
        TRACE_CLASS(LAYER_DRAW_STACK_CLASS, "addActor: needs an entry holding an actor; nothing added");
        return;
    }
    // This changes the display tree only; dropping the actor from an earlier layer's `population`
    // is the work of `removeActor`.
    if (auto* parent = a->getParent()) parent->removeChild(a);
    actors->addChild(a);
    a->enableActorDrawing();
    entry->on_layer = std::static_pointer_cast<LayerDrawStack>(shared_from_this());
    // The list holds a shared pointer, so a listed actor stays alive at least until it is erased
    // from here.
    population.push_back(a);
}

void LayerDrawStack::addWall(const std::shared_ptr<DrawStackWrapper>& entry, std::int32_t x, std::int32_t y) {
    auto face = entry ? entry->wall.lock() : nullptr;
    if (!face || !face->instance) {
        TRACE_CLASS(LAYER_DRAW_STACK_CLASS, "addWall: needs a wall entry whose face has its image; nothing added");
        return;
    }
    const auto& image = face->instance;
    walls->addChild(image);
    const double scale = com::quorbel::Engine::state().SCALE;
    // Truncating after the multiplication puts the image on whole pixels: x = 15 at a scale of 1.5
    // gives 22.5 and so 22, and the default of -1 gives -1.
    image->set_imgX(truncTo<std::int32_t>(x * scale));
    image->set_imgY(truncTo<std::int32_t>(y * scale));
    // The setting is read when the wall is added; changing it later does not reach images placed
    // before.
    image->set_smoothing(com::quorbel::Config::state().antialias);
    entry->on_layer = std::static_pointer_cast<LayerDrawStack>(shared_from_this());
}

void LayerDrawStack::remove(const std::shared_ptr<DrawStackWrapper>& entry) {
    if (!entry) {
        TRACE_CLASS(LAYER_DRAW_STACK_CLASS, "remove: needs an entry; nothing removed");
        return;
    }
    if (entry->type == DrawStackWrapper::DS_ACTOR) {
        removeActor(entry);
    } else if (entry->type == DrawStackWrapper::DS_WALL) {
        removeWall(entry);
    } else {
        IsoErrors::report("LD01", "Cannot remove " + labelOf(*entry) + " to LayerDrawStack invalid Type");
    }
}

void LayerDrawStack::removeActor(const std::shared_ptr<DrawStackWrapper>& entry) {
    if (!entry) {
        IsoErrors::report("LD04", "Cannot removeActor null DrawStackWrapper");
        return;
    }
    auto a = entry->actor.lock();
    if (!a) {
        IsoErrors::report("LD05", "Cannot removeActor null DrawStackWrapper.actor");
        return;
    }
    auto* parent = a->getParent();
    if (!parent) {
        std::string line = "removeActor " + labelOf(*entry) + " from ????";
        // The position is added only when the actor's data is a `VActor`; the cast gives null for
        // other data and for none.
        if (const auto* va = dynamic_cast<const VActor*>(a->orvintData.get())) {
            line += " " + platform::core::numberToString(va->gx) + " " + platform::core::numberToString(va->gy) + " " +
                    platform::core::numberToString(va->gz);
        }
        TRACE_CLASS(LAYER_DRAW_STACK_CLASS, line);
        IsoErrors::report("LD03", "Cannot removeActor " + labelOf(*entry) + " null parent");
        return;
    }
    parent->removeChild(a);
    a->disableActorDrawing();
    entry->on_layer.reset();
    // Only the first match goes, so an actor added twice stays listed once: removing A from A, B,
    // A leaves B, A. An actor that is not in this list changes nothing.
    auto it = std::find(population.begin(), population.end(), a);
    if (it != population.end()) population.erase(it);
}

void LayerDrawStack::removeWall(const std::shared_ptr<DrawStackWrapper>& entry) {
    auto face = entry ? entry->wall.lock() : nullptr;
    if (!face) {
        TRACE_CLASS(LAYER_DRAW_STACK_CLASS, "removeWall: needs a wall entry holding its face; nothing removed");
        return;
    }
    // A face without an image and an image without a parent both end as a null parent, so LD02
    // covers the two cases.
    auto* parent = face->instance ? face->instance->getParent() : nullptr;
    if (!parent) {
        IsoErrors::report("LD02", "Cannot removeWall " + labelOf(*entry) + " null parent.");
        return;
    }
    // The face keeps its image, so the same entry can be added to a layer again.
    parent->removeChild(face->instance);
    entry->on_layer.reset();
}

void LayerDrawStack::swapActorOrder(const std::shared_ptr<DrawStackWrapper>& a, const std::shared_ptr<DrawStackWrapper>& b) {
    auto aa = a ? a->actor.lock() : nullptr;
    auto ab = b ? b->actor.lock() : nullptr;
    if (!aa || !ab) {
        TRACE_CLASS(LAYER_DRAW_STACK_CLASS, "swapActorOrder: needs two entries holding actors; nothing swapped");
        return;
    }
    actors->swapChildren(aa, ab);
}

// Compares n(n-1)/2 pairs, 6 for four actors, and corrects each pair on the spot.
void LayerDrawStack::sortActorsByStack() {
    const std::size_t n = population.size();
    if (n < 2) return;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            const auto& a = population[i];
            const auto& b = population[j];
            if (!a || !b) continue;
            const auto* va = dynamic_cast<const VActor*>(a->orvintData.get());
            const auto* vb = dynamic_cast<const VActor*>(b->orvintData.get());
            if (!va || !vb) continue;
            // The boxes' sizes are read anew for every pair: an animation may change them.
            const double aw = a->getWidth(), ah = a->getHeight();
            const double bw = b->getWidth(), bh = b->getHeight();
            // Boxes that merely touch do not count: a at 0 with width 32 and b at 32 fail on 32 <
            // 32. Written as a negated test, it also skips a pair when a coordinate is NaN.
            if (!(vb->sx < va->sx + aw && va->sx < vb->sx + bw && vb->sy < va->sy + ah && va->sy < vb->sy + bh)) continue;
            const std::int32_t c = DrawStackWrapper::actorOrder(a->drawBottom, (va->gx + va->gy) + va->gz, b->drawBottom,
                                                                (vb->gx + vb->gy) + vb->gz);
            if (c == 0) continue;
            auto* pa = a->getParent();
            auto* pb = b->getParent();
            // An actor something else took out of the display tree has no place to compare.
            if (!pa || !pb) continue;
            // The indices must be read for each pair, because earlier swaps in this same pass may
            // have moved either actor.
            const int ia = pa->getChildIndex(a.get());
            const int ib = pb->getChildIndex(b.get());
            // A higher index is drawn later. With a at 4, b at 1 and c = -1, a is behind but drawn
            // over b, so they trade places; with c = 1 the order already fits and nothing moves.
            if ((ia > ib && c == -1) || (ia < ib && c == 1)) pa->swapChildren(a, b);
        }
    }
}

ORVINT_REGISTER_CLASS(LayerDrawStack, "LayerDrawStack", platform::core::Object) {
    c.constructor<std::shared_ptr<SectorDrawStack>>();
    isometric_fields::weakField(c, "owner", &LayerDrawStack::owner);
    c.field("position", &LayerDrawStack::position)
        .readOnly("walls", &LayerDrawStack::walls)  // the layer's own two children
        .readOnly("actors", &LayerDrawStack::actors)
        .field("population", &LayerDrawStack::population);
    isometric_fields::weakField(c, "layer", &LayerDrawStack::layer);
    // A member pointer carries no default arguments, so those of `add` are repeated here for calls
    // by name; keep them equal to the header's.
    c.method("addMe", &LayerDrawStack::addMe)
        .method("removeMe", &LayerDrawStack::removeMe)
        .method("showMe", &LayerDrawStack::showMe)
        .method("hideMe", &LayerDrawStack::hideMe)
        .method("add", &LayerDrawStack::add, {platform::core::Dynamic(), -1, -1})
        .method("addActor", &LayerDrawStack::addActor)
        .method("addWall", &LayerDrawStack::addWall)
        .method("remove", &LayerDrawStack::remove)
        .method("removeActor", &LayerDrawStack::removeActor)
        .method("removeWall", &LayerDrawStack::removeWall)
        .method("swapActorOrder", &LayerDrawStack::swapActorOrder)
        .method("sortActorsByStack", &LayerDrawStack::sortActorsByStack);
}
