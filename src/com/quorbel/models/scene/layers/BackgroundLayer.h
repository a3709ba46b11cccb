// A scene layer that shows an image background resource, in one of two ways: a plain picture (one
// display bitmap the layer moves against the camera by its scroll factors) or, for a repeating or
// self-scrolling background, a ScrollingBitmap that wraps around. It plays the background's
// frames and, unless the scene sets its own scroll factors, chooses the parallax from the
// resource or from the sizes of picture, screen and scene. The scene loader makes one per
// background layer record, the engine calls `load` when it sets up the layers and
// `updatePosition` once per step; scripts change pictures and scrolling at run time.
#pragma once

#include "com/quorbel/models/background/ImageBackground.h"
#include "com/quorbel/models/scene/layers/RegularLayer.h"
#include "platform/display/Bitmap.h"

#include <cstdint>
#include <string>

namespace com::quorbel::models::scene {
class ScrollingBitmap;
}

namespace com::quorbel::models::scene::layers {

class BackgroundLayer : public RegularLayer {
public:
    // `model` is looked up in the game data now; a resource of another kind than an image
    // background is traced and taken as none. Resource ID -1 (a layer made from a picture)
    // looks nothing up. Nothing is shown until `load`.
    BackgroundLayer(std::int32_t ID, std::string layerName, std::int32_t order, double scrollFactorX,
                    double scrollFactorY, double opacity, platform::display::BlendMode blendMode,
                    std::int32_t resourceID, bool customScroll);
    bool isBackgroundLayer() const override { return true; }

    // Builds the display of `model` and adds it as the layer's child; without a model or a
    // picture it traces "Warning: Could not load a background. Ignoring..." and shows nothing.
    virtual void load();
    // Shows a given picture through a ScrollingBackground of its own (ID -1). The previous
    // display child stays.
    void loadFromImg(const platform::display::BitmapDataPtr& img, bool tile);
    // Drops the display child, takes the background `resourceID` and loads it.
    void reload(std::int32_t resourceID);
    // The layer's factors; a tiled picture's parallax too.
    void setScrollFactor(double x, double y);
    // A tiled picture's own scroll speed; (0, 0) stops it. A plain picture ignores it.
    void setScrollSpeed(double x, double y);
    // The plain picture shows `img`; the animation starts over. A tiled layer keeps its tiles.
    void setImage(const platform::display::BitmapDataPtr& img);

    void updatePosition(double x, double y, double elapsed) override;
    // Advances the frame animation by `elapsed` milliseconds.
    void updateAnimation(double elapsed);
    // The child showing the background: `bitmap` or the ScrollingBitmap; null before `load`.
    platform::display::DisplayObjectPtr getBitmap() const { return bgChild; }

    background::ImageBackgroundPtr model;
    platform::display::BitmapPtr bitmap;
    std::int32_t resourceID;
    bool customScroll;
    bool isAnimated = false;
    std::int32_t frameCount = 0;
    std::int32_t currIndex = 0;
    double currTime = 0;
    std::int32_t cacheIndex = 0;
    double cacheWidth = 0;
    double cacheHeight = 0;
    platform::display::DisplayObjectPtr bgChild;

private:
    background::ImageBackgroundPtr lookUpModel(std::int32_t id) const;
    ScrollingBitmap* tiles() const;
};

using BackgroundLayerPtr = std::shared_ptr<BackgroundLayer>;

}  // namespace com::quorbel::models::scene::layers
