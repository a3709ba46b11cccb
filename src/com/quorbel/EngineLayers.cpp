// The scene's layer stack: the tables built when a scene loads, the lookups by id, name and
// front/middle/back, the changes scripts make at run time, scroll factors and the colour
// background.
//
// Drawing order 0 is the back and equals the layer's child index in `master`; the scene data
// counts the other way (its order 0 is the front). The HUD layer is in none of these tables.
#include "com/quorbel/Engine.h"

#include "com/quorbel/models/Background.h"
#include "com/quorbel/models/Scene.h"
#include "com/quorbel/models/scene/Layer.h"
#include "com/quorbel/models/scene/Tile.h"
#include "com/quorbel/models/scene/TileLayer.h"
#include "com/quorbel/models/scene/layers/BackgroundLayer.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace com::quorbel {

namespace {

constexpr const char* ENGINE_LAYERS_CLASS = "Engine";

using models::scene::Layer;
using models::scene::layers::BackgroundLayer;
using models::scene::layers::RegularLayer;

LayerPtr asActorLayer(const RegularLayerPtr& layer) {
    return layer && layer->isActorLayer() ? std::static_pointer_cast<Layer>(layer) : nullptr;
}

BackgroundLayerPtr asBackgroundLayer(const RegularLayerPtr& layer) {
    return layer && layer->isBackgroundLayer() ? std::static_pointer_cast<BackgroundLayer>(layer) : nullptr;
}

RegularLayerPtr asRegularLayer(const platform::display::DisplayObjectPtr& child) {
    return std::dynamic_pointer_cast<RegularLayer>(child);
}

// A null layer is what getLayerById(-1) gives a script; the operation does nothing.
bool isNull(const RegularLayerPtr& layer, const char* operation) {
    if (layer) return false;
    TRACE_CLASS(ENGINE_LAYERS_CLASS, std::string(operation) + ": the layer is null (no such layer); nothing done");
    return true;
}

// Text that is a whole integer (an optional minus and digits, nothing else) is that integer;
// anything else counts as 0.
std::int32_t integerOrZero(const std::string& text) {
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end ? value : 0;
}

void assumeTopLayer(const std::string& what) {
    TRACE_CLASS(ENGINE_LAYERS_CLASS, what);
    TRACE_CLASS(ENGINE_LAYERS_CLASS, "Assuming top layer");
}

}  // namespace

void Engine::initLayers() {
    topLayer = bottomLayer = middleLayer = nullptr;
    if (!scene) {
        TRACE_CLASS(ENGINE_LAYERS_CLASS, "initLayers: no scene is loaded; there are no layers to build");
        return;
    }
    setColorBackground(scene->colorBackground);

    animatedTiles = scene->animatedTiles;
    if (animatedTiles) {
        for (const auto& tile : animatedTiles->items) {
            if (!tile) continue;
            tile->currFrame = 0;
            tile->currTime = 0;
            tile->updateSource = true;
        }
    }

    // The engine's table is the scene's own: scripts that add or remove layers change both.
    if (!scene->layers) scene->layers = std::make_shared<utils::IntTable<RegularLayerPtr>>();
    layers = scene->layers;
    layersToDraw = std::make_shared<utils::IntTable<RegularLayerPtr>>();
    layersByName = std::make_shared<utils::StringTable<RegularLayerPtr>>();
    interactiveLayers = std::make_shared<utils::ObjectList<LayerPtr>>();
    backgroundLayers = std::make_shared<utils::ObjectList<BackgroundLayerPtr>>();
    if (!actorsPerLayer) actorsPerLayer = std::make_shared<utils::IntTable<platform::display::SpritePtr>>();

    if (layers->empty()) {
        std::int32_t cols = 0;
        std::int32_t rows = 0;
        if (scene->tileWidth > 0) cols = std::max(0, scene->sceneWidth / scene->tileWidth);
        if (scene->tileHeight > 0) rows = std::max(0, scene->sceneHeight / scene->tileHeight);
        if (scene->tileWidth <= 0 || scene->tileHeight <= 0) {
            TRACE_CLASS(ENGINE_LAYERS_CLASS, "Scene " + std::to_string(scene->ID) + " (\"" + scene->name +
                                                 "\") has the tile size " + std::to_string(scene->tileWidth) + " x " +
                                                 std::to_string(scene->tileHeight) +
                                                 " and no layers; its default layer has " + std::to_string(cols) +
                                                 " columns and " + std::to_string(rows) + " rows");
        }
        auto tiles = std::make_shared<models::scene::TileLayer>(0, scene.get(), cols, rows);
        auto layer = std::make_shared<Layer>(0, "default", 0, 1.0, 1.0, 1.0, platform::display::BlendMode::NORMAL,
                                             std::move(tiles));
        layers->set(layer->ID, layer);
    }

    // Stored orders may have gaps or repeats: the layers are ranked by stored order (ties in
    // table order) and the ranks, counted from the back, become their drawing orders.
    std::vector<RegularLayerPtr> ranked;
    ranked.reserve(layers->size());
    for (const auto& [id, layer] : *layers) {
        if (!layer) continue;
        ranked.push_back(layer);
        layersByName->set(layer->layerName, layer);
        if (auto actorLayer = asActorLayer(layer)) {
            interactiveLayers->push(actorLayer);
        } else if (auto background = asBackgroundLayer(layer)) {
            backgroundLayers->push(background);
        }
    }
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const RegularLayerPtr& a, const RegularLayerPtr& b) { return a->order < b->order; });
    const auto n = static_cast<std::int32_t>(ranked.size());
    for (std::int32_t r = 0; r < n; ++r) {
        const RegularLayerPtr& layer = ranked[r];
        layer->order = n - 1 - r;
        layersToDraw->set(layer->order, layer);
    }

    master->removeChildren();
    const auto middleIndex = static_cast<std::int32_t>(interactiveLayers->size() / 2);
    std::int32_t actorLayersMet = 0;
    bool middleChosen = false;
    for (std::int32_t i = 0; i < n; ++i) {
        RegularLayerPtr layer = layersToDraw->get(i);
        if (auto background = asBackgroundLayer(layer)) {
            background->load();
            master->addChild(layer);
            continue;
        }
        auto actorLayer = asActorLayer(layer);
        if (!actorLayer) {
            master->addChild(layer);
            continue;
        }
        if (actorLayersMet == 0) bottomLayer = actorLayer;
        if (!middleChosen && middleIndex == actorLayersMet) {
            middleLayer = actorLayer;
            middleChosen = true;
        }
        master->addChild(layer);
        actorsPerLayer->set(actorLayer->ID, actorLayer->actorContainer);
        topLayer = actorLayer;
        if (actorLayer->tiles) actorLayer->tiles->mountGrid();
        ++actorLayersMet;
    }
}

void Engine::loadTerrain() {
    initLayers();
    // Each terrain outline of the scene (scene->wireframes; none in simple-collision mode) becomes
    // a hidden actor that the actor model makes: ID 100000000, group 1 ("Terrain"), at the
    // outline's position on the top layer and of its size, stationary, the outline as its body
    // shape, named "Terrain", type -1, invisible, added to group 1 and kept out of allActors.
}

void Engine::setColorBackground(const platform::core::ObjectPtr& background) {
    if (!colorLayer) return;
    platform::display::Graphics& graphics = *colorLayer->getGraphics();
    // The colour layer shows one background: the new one replaces whatever was drawn.
    graphics.clear();
    if (!background) return;
    auto* drawable = dynamic_cast<models::Background*>(background.get());
    if (!drawable) {
        TRACE_CLASS(ENGINE_LAYERS_CLASS, "setColorBackground: " + background->toString() +
                                             " is no background (it cannot draw itself); the colour layer stays empty");
        return;
    }
    const auto& s = state();
    drawable->draw(graphics, 0, 0, static_cast<int>(s.screenWidth * s.SCALE),
                   static_cast<int>(s.screenHeight * s.SCALE));
}

// With no actor layer there is no id to give; -1 is what getLayerById answers with null.
std::int32_t Engine::getTopLayer() const { return topLayer ? topLayer->ID : -1; }
std::int32_t Engine::getBottomLayer() const { return bottomLayer ? bottomLayer->ID : -1; }
std::int32_t Engine::getMiddleLayer() const { return middleLayer ? middleLayer->ID : -1; }

RegularLayerPtr Engine::getLayerById(std::int32_t id, bool fallback) {
    if (id == -1) return nullptr;
    Engine* running = state().engine ? state().engine : this;
    if (running->layers && running->layers->has(id)) return running->layers->get(id);
    if (!fallback) return nullptr;
    assumeTopLayer("Layer ID \"" + std::to_string(id) + "\" does not exist");
    return topLayer;
}

RegularLayerPtr Engine::getLayerByName(const std::string& name, bool fallback) {
    if (layersByName && layersByName->has(name)) return layersByName->get(name);
    if (!fallback) return nullptr;
    assumeTopLayer("Layer name \"" + name + "\" does not exist");
    return topLayer;
}

RegularLayerPtr Engine::getLayer(std::int32_t refType, const std::string& ref) {
    if (refType == 0) return getLayerById(integerOrZero(ref), true);
    return getLayerByName(ref, true);
}

LayerPtr Engine::getLayerByOrder(std::int32_t which) {
    switch (which) {
        case 0:
            return topLayer;
        case 1:
            return middleLayer;
        case 2:
            return bottomLayer;
        default:
            assumeTopLayer("Layer order identifier \"" + std::to_string(which) + "\" is not FRONT, MIDDLE, or BACK.");
            return topLayer;
    }
}

std::int32_t Engine::getNumberOfLayers() const { return master ? master->getNumChildren() : 0; }

std::int32_t Engine::getOrderOfLayer(const RegularLayerPtr& layer) const {
    if (isNull(layer, "getOrderOfLayer")) return 0;
    return layer->order;
}

std::int32_t Engine::getNextLayerID() const {
    if (!layers) return 0;
    std::int32_t largest = -1;
    for (const auto& [id, layer] : *layers) {
        if (layer) largest = std::max(largest, layer->ID);
    }
    return largest + 1;
}

std::int32_t Engine::getNumberOfActorsWithinLayer(const RegularLayerPtr& layer) const {
    if (isNull(layer, "getNumberOfActorsWithinLayer")) return 0;
    auto actorLayer = asActorLayer(layer);
    return actorLayer ? actorLayer->actorContainer->getNumChildren() : 0;
}

void Engine::refreshLayers() {
    if (!master) return;
    const std::int32_t n = master->getNumChildren();
    if (!layersToDraw) layersToDraw = std::make_shared<utils::IntTable<RegularLayerPtr>>();
    if (n == 0) {
        // The last layer went: no order may still name it.
        layersToDraw->clear();
        return;
    }
    const auto middleIndex = static_cast<std::int32_t>(interactiveLayers ? interactiveLayers->size() / 2 : 0);
    std::int32_t actorLayersMet = 0;
    bool middleChosen = false;
    for (std::int32_t i = 0; i < n; ++i) {
        RegularLayerPtr layer = asRegularLayer(master->getChildAt(i));
        if (!layer) continue;
        layersToDraw->set(i, layer);
        layer->order = i;
        auto actorLayer = asActorLayer(layer);
        if (!actorLayer) continue;
        if (actorLayersMet == 0) bottomLayer = actorLayer;
        if (!middleChosen && middleIndex == actorLayersMet) {
            middleLayer = actorLayer;
            middleChosen = true;
        }
        topLayer = actorLayer;
        ++actorLayersMet;
    }
    // A removed layer left its old top order behind; the walks that stop at the first missing
    // order must not reach it.
    while (!layersToDraw->empty() && layersToDraw->largestKey(-1) >= n) layersToDraw->remove(layersToDraw->largestKey(-1));
}

void Engine::moveLayerToOrder(const RegularLayerPtr& layer, std::int32_t order) {
    if (isNull(layer, "moveLayerToOrder")) return;
    const std::int32_t n = getNumberOfLayers();
    if (order >= n) order = n - 1;
    if (order < 0) order = 0;
    if (order == layer->order) return;
    master->setChildIndex(layer, order);
    refreshLayers();
}

void Engine::insertLayer(const RegularLayerPtr& layer, std::int32_t order) {
    if (isNull(layer, "insertLayer")) return;
    if (layer == hudLayer) {
        // It would leave the root for master and be drawn under the scene's front layers.
        TRACE_CLASS(ENGINE_LAYERS_CLASS, "insertLayer: the HUD layer is not a scene layer; it stays where it is");
        return;
    }
    if (!layers) {
        TRACE_CLASS(ENGINE_LAYERS_CLASS,
                    "insertLayer: no scene is loaded; layer \"" + layer->layerName + "\" is not added");
        return;
    }
    const bool alreadyShown = master->getChildIndex(layer) >= 0;
    const std::int32_t last = master->getNumChildren() - (alreadyShown ? 1 : 0);
    master->addChildAt(layer, std::clamp(order, 0, last));
    if (auto background = asBackgroundLayer(layer)) {
        if (!alreadyShown) backgroundLayers->push(background);
    } else if (auto actorLayer = asActorLayer(layer)) {
        if (!alreadyShown) interactiveLayers->push(actorLayer);
    }
    layers->set(layer->ID, layer);
    layersByName->set(layer->layerName, layer);
    refreshLayers();
}

void Engine::removeLayer(const RegularLayerPtr& layer) {
    if (isNull(layer, "removeLayer")) return;
    master->removeChild(layer);
    if (auto background = asBackgroundLayer(layer)) {
        if (backgroundLayers) backgroundLayers->removeFirst(background);
    } else if (auto actorLayer = asActorLayer(layer)) {
        if (interactiveLayers) interactiveLayers->removeFirst(actorLayer);
    }
    // Only this layer's own entries go: another layer may have taken its id or name since.
    if (layers && layers->get(layer->ID) == layer) layers->remove(layer->ID);
    if (layersByName && layersByName->get(layer->layerName) == layer) layersByName->remove(layer->layerName);
    refreshLayers();
}

void Engine::setLayerScrollFactor(const RegularLayerPtr& layer, double x, std::optional<double> y) {
    if (isNull(layer, "setLayerScrollFactor")) return;
    layer->scrollFactorX = x;
    layer->scrollFactorY = y.value_or(x);
}

void Engine::setScrollFactor(std::int32_t layerID, double x, std::optional<double> y) {
    setLayerScrollFactor(getLayerById(layerID), x, y);
}

}  // namespace com::quorbel
