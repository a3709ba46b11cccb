/*
 * Builds a row-by-row list of pixel records with a matching bitmap, and guards access to the list.
 * The accessors share indexOf but treat an index past the end differently: reading gives null,
 * writing a grid point does nothing, and storing a record lengthens the list up to a limit. The
 * registered factory goes through make, so canvases created by name get the same size checks.
 */
#include "isometric/render/SectorCanvas.h"

#include "isometric/core/IsoFields.h"
#include "isometric/render/SCPixel.h"
#include "isometric/map/Sector.h"
#include "isometric/light/WallFace.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Trace.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"

#include <algorithm>
#include <string>

std::shared_ptr<SectorCanvas> SectorCanvas::make(const std::shared_ptr<Sector>& owner, std::int32_t width,
                                                 std::int32_t height) {
    auto canvas = std::make_shared<SectorCanvas>();
    canvas->owner = owner;
    // Clamped before multiplying, or two negative sizes would pass as a positive area: -5 x -4
    // counts as 0, not 20. The 64-bit product cannot wrap.
    const std::int64_t w = std::max(width, 0), h = std::max(height, 0);
    // The limit itself is allowed: 2048 x 1024 is exactly MAX_PIXELS and passes, 2048 x 1025 does
    // not.
    if (w * h > MAX_PIXELS) {
        TRACE_CLASS("SectorCanvas", "SectorCanvas: " + std::to_string(w) + " x " + std::to_string(h) +
                                        " pixels are over " + std::to_string(MAX_PIXELS) +
                                        "; the canvas is made 0 x 0");
    } else {
        canvas->width = std::int32_t(w);
        canvas->height = std::int32_t(h);
    }
    // Row by row, so each record lands at its index by appending: one pass, no search.
    canvas->pixels.reserve(std::size_t(canvas->width) * std::size_t(canvas->height));
    for (std::int32_t y = 0; y < canvas->height; ++y) {
        for (std::int32_t x = 0; x < canvas->width; ++x) {
            auto p = std::make_shared<SCPixel>(canvas);
            p->sx = x;
            p->sy = y;
            canvas->pixels.push_back(std::move(p));
        }
    }
    canvas->stage = std::make_shared<platform::display::Sprite>();
    // Sized from the canvas's fields rather than the arguments, so a refused size never reaches
    // the bitmap.
    canvas->stageImage = std::make_shared<platform::display::BitmapData>(canvas->width, canvas->height, true, 0u);
    canvas->stageData = canvas->stageImage;
    return canvas;
}

std::shared_ptr<SCPixel> SectorCanvas::scPixelAt(std::int32_t x, std::int32_t y) const {
    const std::int64_t i = indexOf(x, y);
    // Only the index is checked: at width 10, (-1, 1) gives 9, the last record of row 0.
    if (i < 0 || i >= std::int64_t(pixels.size())) return nullptr;
    return pixels[std::size_t(i)];
}

void SectorCanvas::scPixelSet(std::int32_t x, std::int32_t y, const std::shared_ptr<SCPixel>& pixel) {
    const std::int64_t i = indexOf(x, y);
    if (i < 0) return;
    // Checked before the resize below, which would otherwise allocate for whatever index was
    // asked.
    if (i >= MAX_PIXELS) {
        TRACE_CLASS("SectorCanvas", "scPixelSet: index " + std::to_string(i) + " of (" + std::to_string(x) + "," +
                                        std::to_string(y) + ") is beyond " + std::to_string(MAX_PIXELS - 1) +
                                        "; nothing stored");
        return;
    }
    // Width, height and bitmap stay as they are. On a 4 x 2 canvas, (1, 3) is index 13: the list
    // grows from 8 to 14 entries, with 8 to 12 null.
    if (i >= std::int64_t(pixels.size())) pixels.resize(std::size_t(i) + 1);
    pixels[std::size_t(i)] = pixel;
}

void SectorCanvas::scPixelSetCoord(std::int32_t x, std::int32_t y, double gx, double gy, double gz) {
    const std::int64_t i = indexOf(x, y);
    if (i < 0 || i >= std::int64_t(pixels.size())) return;
    // An entry can be null after scPixelSet has lengthened the list or stored a null.
    if (SCPixel* p = pixels[std::size_t(i)].get()) {
        p->gx = gx;
        p->gy = gy;
        p->gz = gz;
    }
}

void SectorCanvas::wfDepthDraw(std::int32_t, std::int32_t, const std::shared_ptr<WallFace>&) {}

ORVINT_REGISTER_CLASS(SectorCanvas, "SectorCanvas", platform::core::Object) {
    using platform::core::Dynamic;
    using platform::core::DynamicArray;
    using C = SectorCanvas;
    // Arguments left out count as a null owner and a size of 0.
    c.factory([](DynamicArray& args) {
        const auto owner = args.empty() ? nullptr : args[0].getObjectAs<Sector>();
        const auto size = [&](std::size_t i) {
            return i < args.size() ? platform::core::fromDynamic<std::int32_t>(args[i]) : 0;
        };
        return SectorCanvas::make(owner, size(1), size(2));
    });
    isometric_fields::weakField(c, "owner", &C::owner);
    c.field("pixels", &C::pixels)
        .field("width", &C::width)
        .field("height", &C::height)
        .field("stage", &C::stage)
        .field("stageData", &C::stageData)
        .field("stageImage", &C::stageImage)
        .method("scPixelAt", &C::scPixelAt)
        .method("scPixelSetCoord", &C::scPixelSetCoord)
        .method("wfDepthDraw", &C::wfDepthDraw);
    // Handled raw to tell a null from an object of the wrong class. A null or absent third
    // argument empties the entry; a wrong object is refused, since its failed conversion would
    // otherwise erase the record there.
    c.rawMethod("scPixelSet", [](C& self, DynamicArray& args) {
        const Dynamic pixel = args.size() > 2 ? args[2] : Dynamic();
        auto p = pixel.getObjectAs<SCPixel>();
        if (!pixel.isNull() && !p) {
            TRACE_CLASS("SectorCanvas", "scPixelSet: argument 3 is not an SCPixel; nothing stored");
            return Dynamic();
        }
        const auto at = [&](std::size_t i) {
            return i < args.size() ? platform::core::fromDynamic<std::int32_t>(args[i]) : 0;
        };
        self.scPixelSet(at(0), at(1), p);
        return Dynamic();
    });
}
