// An image background resource: one picture or several frames with their display times, tiled
// to cover the screen when it repeats, with the parallax factors its layer may use. It does not
// draw itself: a BackgroundLayer shows its bitmaps, animates and scrolls them. The background
// reader builds it; atlas loads and graphics reloads load and release its frames.
#pragma once

#include "com/quorbel/models/Background.h"
#include "com/quorbel/models/Resource.h"
#include "platform/core/Dynamic.h"
#include "platform/display/BitmapData.h"

#include <cstdint>
#include <string>
#include <vector>

namespace com::quorbel::models::background {

class ImageBackground : public Resource, public Background {
public:
    // Loads the frames at once when the atlas is active.
    ImageBackground(std::int32_t ID, std::int32_t atlasID, std::string name, std::vector<std::int32_t> durations,
                    double parallaxX, double parallaxY, bool repeats);

    // Image kinds draw nothing here: their layers show them.
    void draw(platform::display::Graphics& graphics, int x, int y, int width, int height) override;

    // Frames 0 to n-1 (frame 0 alone without durations), each tiled to the screen when the
    // background repeats. A missing image becomes a transparent 1 x 1 bitmap, traced with its path.
    void loadGraphics() override;
    // Every frame becomes one shared 1 x 1 placeholder; identity and durations stay.
    void unloadGraphics() override;
    // Unload, load, then every background layer of the engine showing this background rebuilds
    // its display.
    void reloadGraphics(int which) override;
    // When `img` is smaller than width x height, replaces it by copies of it covering at least
    // that; sets `repeated` either way. `layer` is not read.
    void drawRepeated(const platform::core::ObjectPtr& layer, int width, int height);

    // "assets/graphics/<IMG_BASE>/background-<ID>-<frame>.png".
    std::string framePath(int frame) const;

    std::int32_t currFrame = 0;
    double currTime = 0;
    platform::display::BitmapDataPtr img;
    std::vector<platform::display::BitmapDataPtr> frames;
    std::vector<std::int32_t> durations;
    double parallaxX;
    double parallaxY;
    bool repeats;
    bool repeated = false;
    bool graphicsLoaded = false;

private:
    static platform::display::BitmapDataPtr loadImage(const std::string& path);
};

using ImageBackgroundPtr = std::shared_ptr<ImageBackground>;

}  // namespace com::quorbel::models::background
