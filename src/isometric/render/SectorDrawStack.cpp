#include "isometric/render/SectorDrawStack.h"

#include "com/quorbel/graphics/BitmapWrapper.h"
#include "com/quorbel/models/Actor.h"
#include "isometric/render/DrawStackWrapper.h"
#include "isometric/core/IsoFields.h"
#include "isometric/render/LayerDrawStack.h"
#include "isometric/render/MapDrawStack.h"
#include "isometric/map/MapNode.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/map/Sector.h"
#include "isometric/render/SectorRenderer.h"
#include "isometric/render/VCamera.h"
#include "isometric/actor/VActor.h"
#include "isometric/light/Wall.h"
#include "isometric/light/WallFace.h"
#include "isometric/light/WallFaceBatch.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <climits>

namespace {

constexpr const char* SECTOR_DRAW_STACK_CLASS = "SectorDrawStack";

template <class T>
void eraseFirst(std::vector<std::shared_ptr<T>>& list, const std::shared_ptr<T>& item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) list.erase(it);
}

std::shared_ptr<Wall> wallOf(const DrawStackWrapper& e) {
    auto face = e.wall.lock();
    return face ? face->wall.lock() : nullptr;
}

}  // namespace

std::shared_ptr<SectorDrawStack> SectorDrawStack::make(const std::shared_ptr<MapDrawStack>& owner,
                                                       const std::shared_ptr<Sector>& sector) {
    auto self = std::make_shared<SectorDrawStack>();
    self->owner = owner;
    self->rendering = sector;
    if (!sector || !sector->renderer) {
        TRACE_CLASS(SECTOR_DRAW_STACK_CLASS,
                    std::string("make: ") +
                        (sector ? "sector " + std::to_string(sector->id) + " has no renderer" : "needs a sector") +
                        "; the stack has no layers and is linked to nothing");
        return self;
    }
    if (owner) owner->pushSDS(self);
    sector->renderer->myDrawStack = self;
    const std::int64_t n = std::int64_t(sector->renderer->sectorDepth) + 1;
    self->numLayers = platform::core::truncTo<std::int32_t>(double(n));
    if (n < 0 || n > MAX_LAYERS) {
        auto map = sector->owner.lock();
        IsoErrors::report("ES01", "Cannot SectorDrawStack.new( ) invalid numLayers " +
                                                 (map ? map->name : std::string("null")) + "." +
                                                 std::to_string(sector->id));
        return self;
    }
    self->layers.reserve(std::size_t(n));
    for (std::int32_t i = 0; i < self->numLayers; ++i) {
        auto layer = std::make_shared<LayerDrawStack>(self);
        layer->position = i;
        self->layers.push_back(layer);
    }
    return self;
}

void SectorDrawStack::showMe() {
    const std::size_t n = layers.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i >= layers.size() || !layers[i]) {
            IsoErrors::report("ES03", "Cannot SectorDrawStack.showMe( ) null layer " + std::to_string(i) + ".");
            return;
        }
        layers[i]->showMe();
    }
}

// The others skip what is missing: only showing is checked.
void SectorDrawStack::hideMe() {
    const std::size_t n = layers.size();
    for (std::size_t i = 0; i < n && i < layers.size(); ++i) {
        if (layers[i]) layers[i]->hideMe();
    }
}

void SectorDrawStack::addMe() {
    const std::size_t n = layers.size();
    for (std::size_t i = 0; i < n && i < layers.size(); ++i) {
        if (layers[i]) layers[i]->addMe();
    }
}

void SectorDrawStack::removeMe() {
    const std::size_t n = layers.size();
    for (std::size_t i = 0; i < n && i < layers.size(); ++i) {
        if (layers[i]) layers[i]->removeMe();
    }
}

void SectorDrawStack::pushActorWrapper(const std::shared_ptr<DrawStackWrapper>& entry) {
    if (!entry) {
        TRACE_CLASS(SECTOR_DRAW_STACK_CLASS, "pushActorWrapper: needs an entry; nothing pushed");
        return;
    }
    actorWrappers.push_back(entry);
    stack.push_back(entry);
    if (entry->layerIndex() == -9) return;
    const std::int32_t i = entry->layerIndex();
    if (i >= 0 && i < numLayers && std::size_t(i) < layers.size() && layers[std::size_t(i)]) {
        layers[std::size_t(i)]->add(entry);
        return;
    }
    IsoErrors::report("ES02", "Cannot SectorDrawStack.pushActorWrapper( ) invalid layer " + std::to_string(i) +
                                             "/" + std::to_string(numLayers) + ".");
}

void SectorDrawStack::pushWallWrapper(const std::shared_ptr<DrawStackWrapper>& entry) {
    if (!entry) {
        TRACE_CLASS(SECTOR_DRAW_STACK_CLASS, "pushWallWrapper: needs an entry; nothing pushed");
        return;
    }
    wallWrappers.push_back(entry);
    stack.push_back(entry);
    auto wall = wallOf(*entry);
    if (!wall) {
        TRACE_CLASS(SECTOR_DRAW_STACK_CLASS,
                    "pushWallWrapper: the entry holds no face of a wall; it is listed on no layer");
        return;
    }
    const std::int32_t i = wall->layerIndex;
    if (i >= 0 && i < numLayers && std::size_t(i) < layers.size() && layers[std::size_t(i)]) {
        double sx = 0, sy = 0;
        frameOffset(sx, sy);
        layers[std::size_t(i)]->add(entry, double(wall->x) + sx, double(wall->y) + sy);
        return;
    }
    IsoErrors::report("ES00", "Cannot SectorDrawStack.pushWallWrapper( ) invalid layer " + std::to_string(i) +
                                             "/" + std::to_string(numLayers) + ".");
}

// A wall's screen box is in its renderer's frame, whose origin lies the view box's rows left of
// and levels above the sector's camera cell; the sector's x and y count the sector's own rows and
// levels. The two differ by the rows and levels the sector lacks of the view box: without them a
// sector smaller than the view box is drawn off the place its actors and its camera have.
void SectorDrawStack::frameOffset(double& x, double& y) const {
    auto sector = rendering.lock();
    if (!sector) return;
    x = sector->x;
    y = sector->y;
    auto map = sector->owner.lock();
    if (!map) return;
    const double ts = map->tileSize, td = map->tileDepth;
    x += double(sector->height) * ts - double(platform::core::truncTo<std::int32_t>(ts * double(map->viewboxHeight)));
    y += double(sector->depth) * td - double(platform::core::truncTo<std::int32_t>(td * double(map->viewboxDepth)));
}

void SectorDrawStack::pullActorWrapper(const std::shared_ptr<DrawStackWrapper>& entry) {
    if (!entry) {
        TRACE_CLASS(SECTOR_DRAW_STACK_CLASS, "pullActorWrapper: needs an entry; nothing pulled");
        return;
    }
    eraseFirst(actorWrappers, entry);
    eraseFirst(stack, entry);
    if (auto layer = entry->on_layer.lock()) layer->removeActor(entry);
}

// Stable by rank without a comparator that answers +1 both ways: each entry is keyed by its
// rank and its place in the list, so equal ranks keep their order. An entry without a face of a
// wall sorts last. The two scratch lists keep their storage from sort to sort.
void SectorDrawStack::sortWallWrappers() {
    const std::size_t n = wallWrappers.size();
    sortKeys.clear();
    for (std::size_t k = 0; k < n; ++k) {
        const auto& e = wallWrappers[k];
        auto wall = e ? wallOf(*e) : nullptr;
        sortKeys.emplace_back(wall ? wall->drawStackPosition : INT32_MAX, std::uint32_t(k));
    }
    std::sort(sortKeys.begin(), sortKeys.end());
    sortScratch.clear();
    for (const auto& key : sortKeys) sortScratch.push_back(std::move(wallWrappers[key.second]));
    wallWrappers.swap(sortScratch);
    sortScratch.clear();
}

// The listed images first in each parent, in list order, and the parent's other children above
// them in their order: what moving each image to the bottom, the last first, gives, rebuilt once
// per parent (a move each costs a search of the children, quadratic in the walls).
void SectorDrawStack::orderWallImages() {
    auto imageOf = [](const std::shared_ptr<DrawStackWrapper>& e) -> std::shared_ptr<platform::display::DisplayObject> {
        auto face = e ? e->wall.lock() : nullptr;
        return face && face->instance && face->instance->getParent() ? face->instance : nullptr;
    };
    orderParents.clear();
    for (const auto& e : wallWrappers) {
        auto image = imageOf(e);
        if (!image) continue;
        auto* parent = image->getParent();
        // The walls of a sector sit on a few layers: the list of parents stays short.
        if (std::find(orderParents.begin(), orderParents.end(), parent) == orderParents.end()) {
            orderParents.push_back(parent);
        }
    }
    for (auto* parent : orderParents) {
        orderImages.clear();
        for (const auto& e : wallWrappers) {
            auto image = imageOf(e);
            if (image && image->getParent() == parent) orderImages.push_back(std::move(image));
        }
        parent->placeFirst(orderImages);
    }
    orderImages.clear();
    orderParents.clear();
}

void SectorDrawStack::update() {
    auto sector = rendering.lock();
    if (!sector || sector != VCamera::state().currentSector) return;
    // A carried light that moved or changed since it was last cast raises the lights flag; one
    // that did not leaves the walls as they are, where recasting every frame would find the
    // same shadows and light the same pixels.
    for (std::size_t i = 0; i < sector->population.size(); ++i) {
        const auto& actor = sector->population[i];
        if (actor && actor->light) actor->updateLight();
    }
    // Each flag is cleared before its work: a light moved during the recast raises it again for
    // the next frame.
    if (lights_need_updating) {
        lights_need_updating = false;
        actor_shadows_need_casting = true;
        sector->reCastShadows();
    }
    if (actor_shadows_need_casting) {
        actor_shadows_need_casting = false;
        sector->castActorShadows();
    }
    if (auto renderer = sector->renderer) {
        // The walls' faces are lit together when the batch ends, in one run of the lighting's pool.
        const WallFaceBatch batch;
        // By index, the length read afresh: a redraw may not change the list, but a script could.
        for (std::size_t i = 0; i < renderer->visibleWalls.size(); ++i) {
            const auto& w = renderer->visibleWalls[i];
            if (w && w->wallFaces && !w->isCurrent) w->drawWall();
        }
    }
    if (walls_need_sorting) {
        sortWallWrappers();
        walls_need_sorting = false;
        orderWallImages();
    }
    if (actors_need_sorting) {
        actors_need_sorting = false;
        const std::size_t n = layers.size();
        for (std::size_t i = 0; i < n && i < layers.size(); ++i) {
            if (layers[i]) layers[i]->sortActorsByStack();
        }
    }
}

std::vector<std::string> SectorDrawStack::stackToStringArray() const {
    std::vector<std::string> lines;
    lines.reserve(stack.size());
    for (std::size_t i = 0; i < stack.size(); ++i) {
        const auto& e = stack[i];
        std::string line = (i <= 9 ? " " : "") + std::to_string(i) + ":";
        if (!e) {
            lines.push_back(line + "null");
            continue;
        }
        line += std::to_string(e->type);
        if (e->type == DrawStackWrapper::DS_WALL) {
            line += "(WALL)";
        } else if (e->type == DrawStackWrapper::DS_ACTOR) {
            auto a = e->actor.lock();
            line += "(ACTOR) " + (a ? a->toString() : std::string("null"));
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

ORVINT_REGISTER_CLASS(SectorDrawStack, "SectorDrawStack", platform::core::Object) {
    c.factory([](platform::core::DynamicArray& args) {
        auto owner = args.size() > 0 ? args[0].getObjectAs<MapDrawStack>() : nullptr;
        auto sector = args.size() > 1 ? args[1].getObjectAs<Sector>() : nullptr;
        return SectorDrawStack::make(owner, sector);
    });
    c.staticReadOnly("MAX_LAYERS", &SectorDrawStack::MAX_LAYERS);
    isometric_fields::weakField(c, "owner", &SectorDrawStack::owner);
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
        .method("showMe", &SectorDrawStack::showMe)
        .method("hideMe", &SectorDrawStack::hideMe)
        .method("addMe", &SectorDrawStack::addMe)
        .method("removeMe", &SectorDrawStack::removeMe)
        .method("updateLightsFlag", &SectorDrawStack::updateLightsFlag)
        .method("sortWallsFlag", &SectorDrawStack::sortWallsFlag)
        .method("sortActorsFlag", &SectorDrawStack::sortActorsFlag)
        .method("castActorShadowsFlag", &SectorDrawStack::castActorShadowsFlag)
        .method("pushActorWrapper", &SectorDrawStack::pushActorWrapper)
        .method("pushWallWrapper", &SectorDrawStack::pushWallWrapper)
        .method("pullActorWrapper", &SectorDrawStack::pullActorWrapper)
        .method("update", &SectorDrawStack::update)
        .method("stackToStringArray", &SectorDrawStack::stackToStringArray);
}
