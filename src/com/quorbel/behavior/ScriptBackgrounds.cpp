// The background functions of the scripting API: the colour or gradient behind the scene, image
// backgrounds and empty tile layers added to the running scene, another picture for a background
// layer, automatic scrolling and parallax. They build the engine's own layer and background
// objects and hand them over; nothing is kept here.
#include "com/quorbel/Data.h"
#include "com/quorbel/behavior/ScriptRegistration.h"
#include "com/quorbel/models/Scene.h"
#include "com/quorbel/models/background/ColorBackground.h"
#include "com/quorbel/models/background/GradientBackground.h"
#include "com/quorbel/models/background/ImageBackground.h"
#include "com/quorbel/models/scene/Layer.h"
#include "com/quorbel/models/scene/TileLayer.h"
#include "com/quorbel/models/scene/layers/BackgroundLayer.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Error.h"
#include "platform/core/Trace.h"

#include <cmath>

namespace com::quorbel::behavior {

namespace {

constexpr const char* SCRIPT_BACKGROUNDS_CLASS = "Script";

using models::background::ColorBackground;
using models::background::ImageBackground;
using models::background::ImageBackgroundPtr;
using models::scene::layers::BackgroundLayer;

std::shared_ptr<BackgroundLayer> asBackground(const RegularLayerPtr& layer) {
    return std::dynamic_pointer_cast<BackgroundLayer>(layer);
}

// The image background of that name, null (traced, naming the call) for any other name. A name
// that names no resource at all is traced by the look-up first.
ImageBackgroundPtr imageBackgroundNamed(const std::string& name, const char* operation) {
    ImageBackgroundPtr background;
    try {
        background = std::dynamic_pointer_cast<ImageBackground>(Data::get().resourceMap.get(name));
    } catch (const platform::core::Error& e) {
        TRACE_CLASS(SCRIPT_BACKGROUNDS_CLASS, std::string(operation) + ": no game data (" + e.what() + ")");
        return nullptr;
    }
    if (!background)
        TRACE_CLASS(SCRIPT_BACKGROUNDS_CLASS, std::string(operation) + ": \"" + name + "\" names no image background");
    return background;
}

// The engine, when it has a scene to add layers to; traced otherwise.
Engine* sceneEngine(const char* operation, const std::string& layerName) {
    Engine* e = Script::engine();
    if (!e || !e->scene || !e->layers) {
        TRACE_CLASS(SCRIPT_BACKGROUNDS_CLASS,
                    std::string(operation) + ": no scene is running; layer \"" + layerName + "\" is not added");
        return nullptr;
    }
    return e;
}

}  // namespace

void Script::setColorBackground(std::int32_t color, std::int32_t color2) {
    Engine* e = engine();
    if (!e) return;
    // A null background only clears the colour layer: what "transparent" asks for.
    if (color == ColorBackground::TRANSPARENT) {
        e->setColorBackground(nullptr);
        return;
    }
    if (color2 == ColorBackground::TRANSPARENT) {
        e->setColorBackground(std::make_shared<ColorBackground>(color));
    } else {
        e->setColorBackground(std::make_shared<models::background::GradientBackground>(color, color2));
    }
}

void Script::setScrollSpeedForBackground(const RegularLayerPtr& layer, double xSpeed, double ySpeed) {
    if (layer) {
        if (auto background = asBackground(layer)) background->setScrollSpeed(xSpeed, ySpeed);
        return;
    }
    Engine* e = engine();
    if (!e || !e->backgroundLayers) return;
    // A copy: a layer's change must not move the walk.
    const auto all = e->backgroundLayers->items;
    for (const auto& background : all) {
        if (background) background->setScrollSpeed(xSpeed, ySpeed);
    }
}

void Script::setScrollFactorForLayer(const RegularLayerPtr& layer, double x, double y) {
    if (!layer) return;
    // The factors multiply the camera position into the layer's place on screen.
    if (!std::isfinite(x) || !std::isfinite(y)) {
        TRACE_CLASS(SCRIPT_BACKGROUNDS_CLASS, "setScrollFactorForLayer: the factors " + std::to_string(x) + ", " +
                                                  std::to_string(y) + " for layer \"" + layer->layerName +
                                                  "\" are not both finite numbers; the layer keeps its factors");
        return;
    }
    if (auto background = asBackground(layer)) {
        background->setScrollFactor(x, y);
    } else if (std::dynamic_pointer_cast<models::scene::Layer>(layer)) {
        layer->scrollFactorX = x;
        layer->scrollFactorY = y;
    }
}

void Script::changeBackground(const RegularLayerPtr& layer, const std::string& backgroundName) {
    ImageBackgroundPtr background = imageBackgroundNamed(backgroundName, "changeBackground");
    if (!background) return;
    if (auto target = asBackground(layer)) target->reload(background->ID);
}

void Script::changeBackgroundImage(const RegularLayerPtr& layer,
                                   const std::shared_ptr<platform::display::BitmapData>& image) {
    if (!image) return;
    if (auto target = asBackground(layer)) target->setImage(image);
}

void Script::addBackground(const std::string& backgroundName, const std::string& layerName, std::int32_t order) {
    Engine* e = sceneEngine("addBackground", layerName);
    if (!e) return;
    ImageBackgroundPtr background = imageBackgroundNamed(backgroundName, "addBackground");
    if (!background) return;
    const std::int32_t id = e->getNextLayerID();
    auto layer = std::make_shared<BackgroundLayer>(id, layerName, order, 0.0, 0.0, 1.0,
                                                   platform::display::BlendMode::NORMAL, background->ID, false);
    layer->load();
    e->insertLayer(layer, order);
}

void Script::addBackgroundFromImage(const std::shared_ptr<platform::display::BitmapData>& image, bool tiled,
                                    const std::string& layerName, std::int32_t order) {
    Engine* e = sceneEngine("addBackgroundFromImage", layerName);
    if (!e) return;
    if (!image) {
        TRACE_CLASS(SCRIPT_BACKGROUNDS_CLASS,
                    "addBackgroundFromImage: no image given; layer \"" + layerName + "\" is not added");
        return;
    }
    const std::int32_t id = e->getNextLayerID();
    auto layer = std::make_shared<BackgroundLayer>(id, layerName, order, 0.0, 0.0, 1.0,
                                                   platform::display::BlendMode::NORMAL, -1, false);
    layer->loadFromImg(image, tiled);
    e->insertLayer(layer, order);
}

void Script::addTileLayer(const std::string& layerName, std::int32_t order) {
    Engine* e = sceneEngine("addTileLayer", layerName);
    if (!e) return;
    const models::Scene& scene = *e->scene;
    // A tile size of 0 or less has no cells; the layer is made without any.
    const auto cells = [](std::int32_t length, std::int32_t tile) {
        return tile > 0 ? platform::core::truncTo<std::int32_t>(static_cast<double>(length) / tile) : 0;
    };
    const std::int32_t columns = cells(scene.sceneWidth, scene.tileWidth);
    const std::int32_t rows = cells(scene.sceneHeight, scene.tileHeight);
    const std::int32_t id = e->getNextLayerID();
    auto tiles = std::make_shared<models::scene::TileLayer>(id, e->scene.get(), columns, rows);
    tiles->setName(layerName);
    auto layer = std::make_shared<models::scene::Layer>(id, layerName, order, 1.0, 1.0, 1.0,
                                                        platform::display::BlendMode::NORMAL, tiles);
    e->insertLayer(layer, order);
}

namespace registration {

void backgrounds(ScriptBuilder& c) {
    c.staticMethod("setColorBackground", &Script::setColorBackground,
                   {Script::Dyn(0), Script::Dyn(ColorBackground::TRANSPARENT)})
        .staticMethod("setScrollSpeedForBackground", &Script::setScrollSpeedForBackground)
        .staticMethod("setScrollFactorForLayer", &Script::setScrollFactorForLayer)
        .staticMethod("changeBackground", &Script::changeBackground)
        .staticMethod("changeBackgroundImage", &Script::changeBackgroundImage)
        .staticMethod("addBackground", &Script::addBackground)
        .staticMethod("addBackgroundFromImage", &Script::addBackgroundFromImage)
        .staticMethod("addTileLayer", &Script::addTileLayer);
}

}  // namespace registration

}  // namespace com::quorbel::behavior
