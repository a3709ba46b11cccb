/*
 * Builds an actor layer's child list, moves the layer against the camera on each position update,
 * and empties it at scene clean-up. The camera position reaches updatePosition, which hands the
 * scrolled position to the tiles, shifts the layer the opposite way and compares tile cells with
 * the previous call. The result of that comparison is left in cameraMoved for the drawing pass.
 * The closing block makes the class available to scripts by name.
 */
#include "com/quorbel/models/scene/Layer.h"

#include "com/quorbel/Config.h"
#include "com/quorbel/Engine.h"
#include "com/quorbel/models/Scene.h"
#include "com/quorbel/utils/Utils.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/ClassBuilder.h"

#include <cmath>
#include <limits>

namespace com::quorbel::models::scene {

namespace {

// The camera's cell along one axis; a scene without a tile size has the one cell 0.
std::int32_t cellOf(std::int32_t scroll, std::int32_t tileSize) {
    // Tile size on screen: 32-pixel tiles at a SCALE of 2 make 64, so a scroll of 130 is in cell
    // 2. The test below also keeps a zero size from being divided by.
    const double size = tileSize * Engine::state().SCALE;
    return size > 0 ? platform::core::truncTo<std::int32_t>(scroll / size) : 0;
}

}  // namespace

Layer::Layer(std::int32_t ID, std::string layerName, std::int32_t order, double scrollFactorX, double scrollFactorY,
             double opacity, platform::display::BlendMode blendMode, TileLayerPtr tiles)
    : RegularLayer(ID, std::move(layerName), order, scrollFactorX, scrollFactorY, opacity, blendMode),
      tiles(std::move(tiles)), actorContainer(std::make_shared<platform::display::Sprite>()),
      overlay(std::make_shared<platform::display::Sprite>()) {
    // The parameter was moved from in the initializer list and hides the member, so the test has
    // to go through `this`.
    if (this->tiles) {
        this->tiles->setBlendMode(blendMode);
        addChild(this->tiles);
    }
    addChild(actorContainer);
    addChild(overlay);
}

void Layer::updatePosition(double x, double y, double /*elapsed*/) {
    // The cell follows the camera as passed in; the layer's own position the whole camera.
    const std::int32_t tx = platform::core::truncTo<std::int32_t>(x * scrollFactorX);
    const std::int32_t ty = platform::core::truncTo<std::int32_t>(y * scrollFactorY);
    if (Config::state().pixelsnap) {
        x = std::floor(x + 0.5);
        y = std::floor(y + 0.5);
    } else {
        x = std::trunc(x);
        y = std::trunc(y);
    }
    // With a scroll factor of 1 this cancels the layer's own offset set below, so the overlay
    // stays put while the actors move.
    overlay->setX(x);
    overlay->setY(y);
    if (tiles) tiles->setPosition(tx, ty);
    // Truncated first, then negated.
    setX(-std::trunc(x * scrollFactorX));
    setY(-std::trunc(y * scrollFactorY));

    // Without an engine or scene the tile size stays 0, and cellOf then answers cell 0 on both
    // axes.
    std::int32_t tileWidth = 0;
    std::int32_t tileHeight = 0;
    if (Engine* engine = Engine::get(); engine && engine->scene) {
        tileWidth = engine->scene->tileWidth;
        tileHeight = engine->scene->tileHeight;
    }
    const std::int32_t cx = cellOf(tx, tileWidth);
    const std::int32_t cy = cellOf(ty, tileHeight);
    // Stays set once true, so a cell crossing is not lost when several updates run before the next
    // drawing pass. Moving from cell 2 to 3 sets it; moving within cell 3 leaves it alone.
    cameraMoved = cameraMoved || cx != cameraOldX || cy != cameraOldY;
    cameraOldX = cx;
    cameraOldY = cy;
}

void Layer::clear() {
    if (const auto images = attachedImages.getArray()) {
        for (const auto& image : *images) {
            if (auto object = image.getObjectAs<platform::display::DisplayObject>()) removeChild(object);
        }
    }
    // A fresh array, so a second clear does not try to remove the same images again.
    attachedImages = platform::core::Dynamic::array();
    utils::Utils::removeAllChildren(actorContainer);
    overlay->getGraphics()->clear();
    if (tiles) tiles->clear();
}

}  // namespace com::quorbel::models::scene

using com::quorbel::models::scene::Layer;
using com::quorbel::models::scene::TileLayer;
using com::quorbel::models::scene::layers::RegularLayer;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using platform::core::fromDynamic;

ORVINT_REGISTER_CLASS(Layer, "com.quorbel.models.scene.Layer", RegularLayer) {
    c.factory([](DynamicArray& args) {
        auto arg = [&](std::size_t i) { return i < args.size() ? args[i] : Dynamic(); };
        return std::make_shared<Layer>(fromDynamic<std::int32_t>(arg(0)), fromDynamic<std::string>(arg(1)),
                                       fromDynamic<std::int32_t>(arg(2)), fromDynamic<double>(arg(3)),
                                       fromDynamic<double>(arg(4)), fromDynamic<double>(arg(5)),
                                       RegularLayer::blendModeArg(arg(6)), arg(7).getObjectAs<TileLayer>());
    });
    // Made by the constructor and never replaced.
    c.readOnly("tiles", &Layer::tiles)
        .readOnly("actorContainer", &Layer::actorContainer)
        .readOnly("overlay", &Layer::overlay)
        .field("attachedImages", &Layer::attachedImages)
        .field("cameraMoved", &Layer::cameraMoved)
        .field("cameraOldX", &Layer::cameraOldX)
        .field("cameraOldY", &Layer::cameraOldY)
        .method("updatePosition", &Layer::updatePosition)
        .method("clear", &Layer::clear);
}
