/*
 * Shows an image background on a scene layer, either as one plain bitmap that the layer itself
 * moves or as a ScrollingBitmap that is handed the camera position. The constructor only looks up
 * the model; `load` picks the parallax and builds the child, and `reload` and `loadFromImg` swap
 * the model and go through `load` again. After that `updatePosition` runs each step and drives
 * `updateAnimation` when there is more than one frame. Which of the two displays is in use is not
 * stored: `tiles` asks `bgChild`, so the methods that differ between them branch on its result.
 */
#include "com/quorbel/models/scene/layers/BackgroundLayer.h"

#include "com/quorbel/Config.h"
#include "com/quorbel/Data.h"
#include "com/quorbel/Engine.h"
#include "com/quorbel/models/background/ScrollingBackground.h"
#include "com/quorbel/models/scene/ScrollingBitmap.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"

#include <cmath>

namespace com::quorbel::models::scene::layers {

namespace {

constexpr const char* BACKGROUND_LAYER_CLASS = "BackgroundLayer";

using background::ImageBackground;
using background::ScrollingBackground;

// A length in screen pixels at the asset scale, truncated.
int scaled(std::int32_t side) {
    // The negated test also turns a NaN product into 0. Example: 641 at scale 1.5 gives 961.5,
    // returned as 961.
    const double v = side * Engine::state().SCALE;
    if (!(v > 0)) return 0;
    // The cap keeps the cast within the range of int, as converting a larger double would be
    // undefined.
    return v >= 1.0e9 ? 1000000000 : static_cast<int>(v);
}

// The factor that brings a picture's far edge to the screen's far edge when the camera reaches the
// scene's: only for a picture larger than the screen and smaller than the scene.
double fitParallax(int picture, int screen, int scene) {
    // Example: picture 800, screen 640, scene 1280 gives 1 - 480 / 640 = 0.25. The camera can
    // travel 640, so the layer travels 160, just the part of the picture that does not fit on the
    // screen. The two strict comparisons also guarantee scene > screen, so the divisor is never
    // zero. Otherwise the factor is 0 and the picture stays fixed.
    if (screen < picture && picture < scene) return 1.0 - static_cast<double>(scene - picture) / (scene - screen);
    return 0;
}

}  // namespace

BackgroundLayer::BackgroundLayer(std::int32_t ID, std::string layerName, std::int32_t order, double scrollFactorX,
                                 double scrollFactorY, double opacity, platform::display::BlendMode blendMode,
                                 std::int32_t resourceID, bool customScroll)
    : RegularLayer(ID, std::move(layerName), order, scrollFactorX, scrollFactorY, opacity, blendMode),
      resourceID(resourceID), customScroll(customScroll) {
    // Runs after the base constructor because the lookup's trace message reads the ID and
    // layerName members.
    model = lookUpModel(resourceID);
}

// Returns null both for an unknown id and for a resource of the wrong type, but only the wrong
// type is traced here; `load` then gives its own warning for a null model.
background::ImageBackgroundPtr BackgroundLayer::lookUpModel(std::int32_t id) const {
    // -1 marks a layer made from a picture: there is nothing to look up.
    if (id == -1) return nullptr;
    ResourcePtr resource = Data::get().resources.get(id);
    if (!resource) return nullptr;
    auto image = std::dynamic_pointer_cast<ImageBackground>(resource);
    if (!image) {
        std::string kind = platform::core::classNameOf(platform::core::Dynamic(resource));
        if (kind.empty()) kind = "resource of another kind";
        TRACE_CLASS(BACKGROUND_LAYER_CLASS, "Layer " + std::to_string(ID) + " (\"" + layerName + "\"): resource " +
                                                std::to_string(id) + " (" + resource->sID + ") is a " + kind +
                                                ", not an image background; the layer shows no background");
        return nullptr;
    }
    return image;
}

// Null for a plain bitmap and also before any child exists, since dynamic_cast of a null pointer
// gives null. The pointer is borrowed from `bgChild` and must not be kept across a `reload`.
ScrollingBitmap* BackgroundLayer::tiles() const { return dynamic_cast<ScrollingBitmap*>(bgChild.get()); }

void BackgroundLayer::load() {
    if (!model || !model->img) {
        TRACE_CLASS(BACKGROUND_LAYER_CLASS, "Warning: Could not load a background. Ignoring...");
        return;
    }
    // Made for tiled backgrounds too, although only the plain case below adds it as the child.
    // `setImage` takes a null `bitmap` to mean that no background was loaded.
    bitmap = std::make_shared<platform::display::Bitmap>(model->img, platform::display::Bitmap::PixelSnapping::AUTO,
                                                         Config::state().antialias);
    currIndex = 0;
    currTime = 0;
    frameCount = static_cast<std::int32_t>(model->frames.size());
    isAnimated = frameCount > 1;

    const auto& s = Engine::state();
    const int SW = scaled(s.screenWidth);
    const int SH = scaled(s.screenHeight);
    // Comes before the width, height and picture are read below, so that they are those of the
    // model as this call leaves it. The `repeated` flag keeps a model already marked as drawn from
    // being drawn again.
    if (model->repeats && !model->repeated) model->drawRepeated(nullptr, SW, SH);

    const int w = model->img->getWidth();
    const int h = model->img->getHeight();
    double px = 0;
    double py = 0;
    // Parallax comes from the first source that applies: the scene's own factors, then the
    // resource's values for a repeating picture, then a fit computed from the sizes. The last can
    // give 0 on one axis and a fraction on the other.
    if (customScroll) {
        px = scrollFactorX;
        py = scrollFactorY;
    } else if (model->repeats) {
        px = model->parallaxX;
        py = model->parallaxY;
    } else {
        px = fitParallax(w, SW, scaled(s.sceneWidth));
        py = fitParallax(h, SH, scaled(s.sceneHeight));
    }

    // The velocity case is tested first, so a ScrollingBackground gets a ScrollingBitmap even when
    // it does not repeat. A repeating background of another type gets one with zero velocity.
    if (auto scrolling = std::dynamic_pointer_cast<ScrollingBackground>(model)) {
        bgChild = std::make_shared<ScrollingBitmap>(model->img, scrolling->xVelocity, scrolling->yVelocity, px, py,
                                                    resourceID, model->repeats);
    } else if (model->repeats) {
        bgChild = std::make_shared<ScrollingBitmap>(model->img, 0, 0, px, py, resourceID);
    } else {
        // Here the layer moves itself, so the chosen parallax has to be stored in its scroll
        // factors, where `updatePosition` reads it. With customScroll this writes back the same
        // values. The tiled cases leave the factors alone and pass the parallax to the
        // ScrollingBitmap.
        cacheWidth = w;
        cacheHeight = h;
        scrollFactorX = px;
        scrollFactorY = py;
        bgChild = bitmap;
    }
    addChild(bgChild);
}

// The single frame means `load` sets isAnimated to false, so the duration of 100 is not consulted.
// As the model is a ScrollingBackground, `load` builds a ScrollingBitmap whether or not `tile` is
// set. The member resourceID keeps its value, and a null `img` ends in the warning of `load`.
void BackgroundLayer::loadFromImg(const platform::display::BitmapDataPtr& img, bool tile) {
    auto own = std::make_shared<ScrollingBackground>(-1, -1, "", std::vector<std::int32_t>{100}, 0, 0, tile, 0, 0);
    own->img = img;
    own->frames = {img};
    model = std::move(own);
    load();
}

void BackgroundLayer::reload(std::int32_t id) {
    // The old child must go first, because `load` overwrites `bgChild` and adds the new child
    // beside whatever is still attached. If the new id finds nothing, the layer is left with no
    // child.
    if (bgChild) {
        removeChild(bgChild);
        bgChild = nullptr;
    }
    resourceID = id;
    model = lookUpModel(id);
    load();
}

void BackgroundLayer::setScrollFactor(double x, double y) {
    scrollFactorX = x;
    scrollFactorY = y;
    if (auto* t = tiles()) {
        t->parallaxX = x;
        t->parallaxY = y;
        // The flag is derived from the factors, so it has to be set again whenever they change;
        // one non-zero axis is enough. A plain picture needs nothing here, as its next
        // `updatePosition` reads the new factors.
        t->parallax = x != 0 || y != 0;
    }
}

void BackgroundLayer::setScrollSpeed(double x, double y) {
    if (auto* t = tiles()) {
        t->xVelocity = x;
        t->yVelocity = y;
        t->scrolling = x != 0 || y != 0;
    }
}

void BackgroundLayer::setImage(const platform::display::BitmapDataPtr& img) {
    if (!bitmap) {
        TRACE_CLASS(BACKGROUND_LAYER_CLASS,
                    "setImage: layer " + std::to_string(ID) + " (\"" + layerName +
                        "\") shows no background (its load found none); the picture is not shown");
        return;
    }
    bitmap->setBitmapData(img);
    currIndex = 0;
    currTime = 0;
    // The frames still belong to the model: if it has more than one, the next frame change
    // replaces `img` with a frame of the model.
    frameCount = model ? static_cast<std::int32_t>(model->frames.size()) : 0;
    isAnimated = frameCount > 1;
}

void BackgroundLayer::updatePosition(double x, double y, double elapsed) {
    if (auto* t = tiles()) {
        t->update(x, y, elapsed);
    } else {
        // Truncation keeps the layer on whole pixels, and the minus sign moves it against the
        // camera. Example: x = 101 with factor 0.25 gives 25.25, so the layer is placed at -25.
        setX(-std::trunc(x * scrollFactorX));
        setY(-std::trunc(y * scrollFactorY));
    }
    if (isAnimated) updateAnimation(elapsed);
}

void BackgroundLayer::updateAnimation(double elapsed) {
    currTime += elapsed;
    if (!model) return;
    const auto& durations = model->durations;
    // A frame without a duration counts as 0 and is left on the next call.
    const double d = currIndex >= 0 && static_cast<std::size_t>(currIndex) < durations.size() ? durations[currIndex] : 0;
    if (currTime < d) return;
    // The time beyond the duration is dropped, and one call advances at most one frame. Example:
    // with a duration of 100 and steps of 16, the frame changes on the seventh call, at 112, and
    // counting restarts from 0 rather than 12.
    currTime = 0;
    currIndex += 1;
    if (currIndex >= frameCount) currIndex = 0;
    const auto& frames = model->frames;
    const platform::display::BitmapDataPtr frame =
        currIndex >= 0 && static_cast<std::size_t>(currIndex) < frames.size() ? frames[currIndex] : nullptr;
    if (auto* t = tiles()) {
        cacheIndex = currIndex;
        if (model->repeats) {
            const auto& s = Engine::state();
            model->drawRepeated(nullptr, scaled(s.screenWidth), scaled(s.screenHeight));
        }
        // A repeating background is shown by up to nine copies, which must all change together or
        // the tiles would show different frames. Otherwise only copy 1 is updated. Null copies are
        // skipped.
        const int last = model->repeats ? 9 : 1;
        for (int n = 1; n <= last; ++n) {
            if (const auto& c = t->copy(n)) c->setBitmapData(frame);
        }
    } else if (bitmap) {
        bitmap->setBitmapData(frame);
    }
}

}  // namespace com::quorbel::models::scene::layers

using com::quorbel::models::background::ImageBackground;
using com::quorbel::models::scene::layers::BackgroundLayer;
using com::quorbel::models::scene::layers::RegularLayer;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using platform::core::fromDynamic;

// Lets the layer be created and used by name. Missing arguments are filled with an empty Dynamic,
// except the resource ID, which becomes -1 so that the constructor looks nothing up. `bgChild` is
// read-only here, since it must match the child actually attached to the sprite.
ORVINT_REGISTER_CLASS(BackgroundLayer, "com.quorbel.models.scene.layers.BackgroundLayer", RegularLayer) {
    c.factory([](DynamicArray& args) {
        auto arg = [&](std::size_t i) { return i < args.size() ? args[i] : Dynamic(); };
        return std::make_shared<BackgroundLayer>(
            fromDynamic<std::int32_t>(arg(0)), fromDynamic<std::string>(arg(1)), fromDynamic<std::int32_t>(arg(2)),
            fromDynamic<double>(arg(3)), fromDynamic<double>(arg(4)), fromDynamic<double>(arg(5)),
            RegularLayer::blendModeArg(arg(6)), args.size() > 7 ? fromDynamic<std::int32_t>(arg(7)) : -1,
            fromDynamic<bool>(arg(8)));
    });
    c.field("model", &BackgroundLayer::model)
        .field("bitmap", &BackgroundLayer::bitmap)
        .field("resourceID", &BackgroundLayer::resourceID)
        .field("customScroll", &BackgroundLayer::customScroll)
        .field("isAnimated", &BackgroundLayer::isAnimated)
        .field("frameCount", &BackgroundLayer::frameCount)
        .field("currIndex", &BackgroundLayer::currIndex)
        .field("currTime", &BackgroundLayer::currTime)
        .field("cacheIndex", &BackgroundLayer::cacheIndex)
        .field("cacheWidth", &BackgroundLayer::cacheWidth)
        .field("cacheHeight", &BackgroundLayer::cacheHeight)
        .readOnly("bgChild", &BackgroundLayer::bgChild)
        .method("load", &BackgroundLayer::load)
        .method("loadFromImg", &BackgroundLayer::loadFromImg)
        .method("reload", &BackgroundLayer::reload)
        .method("setScrollFactor", &BackgroundLayer::setScrollFactor)
        .method("setScrollSpeed", &BackgroundLayer::setScrollSpeed)
        .method("setImage", &BackgroundLayer::setImage)
        .method("updatePosition", &BackgroundLayer::updatePosition)
        .method("updateAnimation", &BackgroundLayer::updateAnimation)
        .method("getBitmap", &BackgroundLayer::getBitmap);
}
