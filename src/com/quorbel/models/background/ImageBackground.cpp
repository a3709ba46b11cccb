/*
 * Loads a background's frame images, widens them to screen size by tiling when the background
 * repeats, and swaps them for placeholders on unload. `img` is both the current picture and the
 * working slot: for a repeating background loadGraphics puts a frame there, drawRepeated replaces
 * it by its tiled copy, and the result goes into `frames`. graphicsLoaded guards both directions,
 * so a second load reads nothing until an unload, which is why reloadGraphics unloads first and
 * tells the layers last.
 */
#include "com/quorbel/models/background/ImageBackground.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/models/background/DrawByName.h"
#include "com/quorbel/models/scene/layers/BackgroundLayer.h"
#include "com/quorbel/utils/Assets.h"
#include "platform/assets/Assets.h"
#include "platform/core/Trace.h"

#include <algorithm>

namespace com::quorbel::models::background {

namespace {

constexpr const char* IMAGE_BACKGROUND_CLASS = "ImageBackground";
// The bound the image loaders keep; a tiled picture never grows beyond it.
constexpr std::int64_t MAX_TILED_PIXELS = std::int64_t{1} << 28;

// A fresh single pixel, coloured as alpha, red, green, blue: 0x00000000 stands in for a missing
// frame, 0xFFFFFFFF (opaque white) for an unloaded one.
platform::display::BitmapDataPtr placeholder(std::uint32_t argb) {
    return std::make_shared<platform::display::BitmapData>(1, 1, true, argb);
}

// The screen in pixels at the asset scale, as the layers cover it.
int screenPixels(std::int32_t side) {
    // 800 at a SCALE of 1.5 gives 1200. Products below 1, and NaN, become 0, which drawRepeated
    // takes as already covered; the cap keeps the cast inside int.
    const double v = side * Engine::state().SCALE;
    return v >= 1 ? static_cast<int>(std::min(v, 1.0e9)) : 0;
}

}  // namespace

ImageBackground::ImageBackground(std::int32_t ID, std::int32_t atlasID, std::string name,
                                 std::vector<std::int32_t> durations, double parallaxX, double parallaxY, bool repeats)
    : Resource(ID, std::move(name), atlasID), durations(std::move(durations)), parallaxX(parallaxX),
      parallaxY(parallaxY), repeats(repeats) {
    // Called from a constructor, so this runs ImageBackground's own loadGraphics even when a
    // subclass is being built.
    if (isAtlasActive()) loadGraphics();
    // The layer tiles again on its own load; on an image already screen-sized that only sets the flag.
    repeated = false;
}

void ImageBackground::draw(platform::display::Graphics& /*graphics*/, int /*x*/, int /*y*/, int /*width*/,
                           int /*height*/) {}

std::string ImageBackground::framePath(int frame) const {
    return "assets/graphics/" + Engine::state().IMG_BASE + "/background-" + std::to_string(ID) + "-" +
           std::to_string(frame) + ".png";
}

// Until the engine's asset calls offer bitmaps, the platform's asset service is asked directly.
platform::display::BitmapDataPtr ImageBackground::loadImage(const std::string& path) {
    return utils::Assets::getBitmapData(path, false);
}

void ImageBackground::loadGraphics() {
    if (graphicsLoaded) return;
    const int n = std::max<int>(1, static_cast<int>(durations.size()));
    const auto& s = Engine::state();
    const int W = screenPixels(s.screenWidth);
    const int H = screenPixels(s.screenHeight);
    frames.clear();
    frames.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const std::string path = framePath(i);
        auto image = loadImage(path);
        if (!image || image->getWidth() < 1 || image->getHeight() < 1) {
            TRACE_CLASS(IMAGE_BACKGROUND_CLASS,
                        "Background " + sID + ": frame " + std::to_string(i) + " image " + path +
                            " is missing or empty; the frame shows nothing (a transparent 1 x 1 bitmap)");
            image = placeholder(0x00000000u);
        }
        if (repeats) {
            // drawRepeated works on `img` alone. When it refuses a size, `img` is still the
            // untiled picture and that is what is kept, so `frames` gets its entry for i either
            // way.
            img = image;
            drawRepeated(nullptr, W, H);
            frames.push_back(img);
        } else {
            frames.push_back(image);
        }
    }
    // Tiling left the last frame in `img`; the display starts from frame 0.
    img = frames.empty() ? nullptr : frames.front();
    graphicsLoaded = true;
}

void ImageBackground::unloadGraphics() {
    if (!graphicsLoaded) return;
    // This gives up only the references held here; a bitmap still held elsewhere lives on until
    // that holder lets go.
    img = placeholder(0xFFFFFFFFu);
    currFrame = 0;
    repeated = false;
    frames.assign(durations.size(), img);
    graphicsLoaded = false;
}

void ImageBackground::reloadGraphics(int /*which*/) {
    // When nothing is loaded the unload returns at once and the load still runs. Without the
    // unload, loadGraphics would return early and keep the old bitmaps.
    unloadGraphics();
    loadGraphics();
    Engine* engine = Engine::get();
    if (!engine || !engine->backgroundLayers) return;
    // Walked on a copy: a reload must not see the list change under it.
    const auto layers = engine->backgroundLayers->items;
    for (const auto& layer : layers) {
        if (layer && layer->model.get() == this) layer->reload(layer->resourceID);
    }
}

void ImageBackground::drawRepeated(const platform::core::ObjectPtr& /*layer*/, int width, int height) {
    if (!img || img->getWidth() < 1 || img->getHeight() < 1) {
        TRACE_CLASS(IMAGE_BACKGROUND_CLASS,
                    "drawRepeated: background " + sID + " has no picture to tile; nothing done");
        return;
    }
    const std::int64_t tw = img->getWidth();
    const std::int64_t th = img->getHeight();
    std::int64_t w = width;
    std::int64_t h = height;
    // Both sides must be covered: a 1024 x 100 picture for an 800 x 600 screen goes on to be tiled
    // downwards.
    if (tw >= w && th >= h) {
        repeated = true;
        return;
    }
    // Whole tiles only; a size that already is a whole number of tiles still grows by one.
    if (w > tw) w = w + tw - (w % tw);
    // With a 256 pixel high tile, 600 becomes 600 + 256 - 88 = 768, and 512 becomes 512 + 256 - 0
    // = 768.
    if (h > th) h = h + th - (h % th);
    const std::int64_t bw = std::max(tw, w);
    const std::int64_t bh = std::max(th, h);
    // Counted in 64 bits, as the product of two int sides can pass the int range. A refusal leaves
    // `repeated` as it was.
    if (bw * bh > MAX_TILED_PIXELS) {
        TRACE_CLASS(IMAGE_BACKGROUND_CLASS,
                    "drawRepeated: background " + sID + " tiled to " + std::to_string(bw) + " x " + std::to_string(bh) +
                        " would exceed " + std::to_string(MAX_TILED_PIXELS) + " pixels; the picture stays untiled");
        return;
    }
    auto tiled = std::make_shared<platform::display::BitmapData>(static_cast<int>(bw), static_cast<int>(bh));
    const platform::geom::Rectangle source = img->getRect();
    // For h = 768 and th = 256, j runs from 0 to 3: three rows fill the bitmap and the last one
    // starts at its lower edge.
    for (std::int64_t j = 0; j <= h / th; ++j) {
        for (std::int64_t i = 0; i <= w / tw; ++i) {
            tiled->copyPixels(*img, source,
                              platform::geom::Point(static_cast<double>(i * tw), static_cast<double>(j * th)));
        }
    }
    img = std::move(tiled);
    repeated = true;
}

}  // namespace com::quorbel::models::background

using com::quorbel::models::Resource;
using com::quorbel::models::background::ImageBackground;

ORVINT_REGISTER_CLASS(ImageBackground, "com.quorbel.models.background.ImageBackground", Resource) {
    c.constructor<std::int32_t, std::int32_t, std::string, std::vector<std::int32_t>, double, double, bool>();
    c.field("currFrame", &ImageBackground::currFrame)
        .field("currTime", &ImageBackground::currTime)
        .field("img", &ImageBackground::img)
        .field("frames", &ImageBackground::frames)
        .field("durations", &ImageBackground::durations)
        .field("parallaxX", &ImageBackground::parallaxX)
        .field("parallaxY", &ImageBackground::parallaxY)
        .field("repeats", &ImageBackground::repeats)
        .field("repeated", &ImageBackground::repeated)
        .field("graphicsLoaded", &ImageBackground::graphicsLoaded)
        .method("loadGraphics", &ImageBackground::loadGraphics)
        .method("unloadGraphics", &ImageBackground::unloadGraphics)
        .method("reloadGraphics", &ImageBackground::reloadGraphics, {-1})
        .method("drawRepeated", &ImageBackground::drawRepeated)
        .method("framePath", &ImageBackground::framePath);
    com::quorbel::models::background::detail::describeBackgroundCalls(c, "ImageBackground");
}
