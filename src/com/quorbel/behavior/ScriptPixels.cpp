// Pixel operations of the scripting API: cutting, scaling, drawing one bitmap or a text onto
// another, clearing, masks, fills, single pixels, colour swaps, mirrors and filters. The
// isometric engine's own drawing code calls several of these directly.
#include "com/quorbel/behavior/ScriptRegistration.h"

#include "com/quorbel/graphics/fonts/BitmapFont.h"
#include "com/quorbel/models/Font.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/ScriptError.h"
#include "platform/display/BitmapData.h"
#include "platform/display/BitmapDataChannel.h"
#include "platform/display/BitmapFilter.h"
#include "platform/display/BlendModeValue.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace com::quorbel::behavior {

using platform::core::truncTo;
using platform::display::BitmapData;

namespace {

// ORed into a script's colour, it forces the alpha byte to full whatever the caller passed there:
// 0x00FF8000 becomes 0xFFFF8000.
constexpr std::uint32_t OPAQUE = 0xFF000000u;

// Read afresh on each call, so a change of the setting applies from the next operation on.
bool autoscale() { return Script::state().imageApiAutoscale; }

// Scene pixels to bitmap pixels when autoscale is on.
std::int32_t scaled(std::int32_t v) { return autoscale() ? truncTo<std::int32_t>(v * Engine::state().SCALE) : v; }

// Hands out the one shared rectangle, so the result holds only until the next call. Pass it
// straight on as an argument; never keep it or ask for two in one expression.
platform::geom::Rectangle& scratchRect(double x, double y, double width, double height) {
    auto& r = Script::state().dummyRect;
    r.x = x;
    r.y = y;
    r.width = width;
    r.height = height;
    return r;
}

// Shared in the same way as the rectangle, but a separate object, so one of each can serve a
// single copyPixels call.
platform::geom::Point& scratchPoint(double x, double y) {
    auto& p = Script::state().dummyPoint;
    p.x = x;
    p.y = y;
    return p;
}

// Makes a new bitmap on each call, so a caller that draws on its result changes nobody else's.
std::shared_ptr<platform::display::BitmapData> whitePixel() {
    return std::make_shared<BitmapData>(1, 1, true, 0xFFFFFFFFu);
}

}  // namespace

// Takes 64-bit sizes so that a huge product can be compared before it is narrowed to int. Only the
// upper limit is tested; callers reject or clamp negative sizes themselves.
void Script::checkImageSide(const char* call, std::int64_t width, std::int64_t height) {
    if (width > MAX_IMAGE_SIDE || height > MAX_IMAGE_SIDE) {
        throw platform::core::ScriptError::text(
            std::string(call) + ": a bitmap of " + std::to_string(width) + " x " + std::to_string(height) +
            " pixels is too large; each side must be at most " + std::to_string(MAX_IMAGE_SIDE));
    }
}

// With autoscale off, cutting x 80, width 50 from a bitmap 100 wide gives 50 columns: the first 20
// are copied and the other 30 keep the white fill.
std::shared_ptr<platform::display::BitmapData> Script::getSubImage(
    const std::shared_ptr<platform::display::BitmapData>& img, std::int32_t x, std::int32_t y, std::int32_t width,
    std::int32_t height) {
    // Converted before the tests, so they judge bitmap pixels. A width of 1 at scale 0.5 truncates
    // to 0 and yields the white pixel.
    x = scaled(x);
    y = scaled(y);
    width = scaled(width);
    height = scaled(height);
    // Only the corner is tested against img: the part past its right or bottom edge stays white.
    if (!img || x < 0 || y < 0 || width <= 0 || height <= 0 || x >= img->getWidth() || y >= img->getHeight()) {
        return whitePixel();
    }
    checkImageSide("getSubImage", width, height);
    auto out = std::make_shared<BitmapData>(width, height, true, 0xFFFFFFFFu);
    out->copyPixels(*img, scratchRect(x, y, width, height), scratchPoint(0, 0));
    return out;
}

// The factors apply to the bitmap's own pixels and autoscale plays no part. A null image gives
// null, and a zero or negative factor gives an empty bitmap.
std::shared_ptr<platform::display::BitmapData> Script::resizeImage(
    const std::shared_ptr<platform::display::BitmapData>& img, double xScale, double yScale, bool smoothing) {
    if (!img) return nullptr;
    // Sizes round down: 101 pixels at 0.5 make 50. They stay 64-bit until checkImageSide has
    // passed them, which makes the casts to int below lossless.
    const auto width = std::max<std::int64_t>(0, truncTo<std::int64_t>(img->getWidth() * xScale));
    const auto height = std::max<std::int64_t>(0, truncTo<std::int64_t>(img->getHeight() * yScale));
    checkImageSide("resizeImage", width, height);
    auto out = std::make_shared<BitmapData>(static_cast<int>(width), static_cast<int>(height), true, 0);
    if (width == 0 || height == 0) return out;
    platform::geom::Matrix m;
    // Uses the exact factors, not the truncated size, so in the case of 101 pixels at 0.5 the
    // picture spans 50.5 columns and the last half column falls outside the bitmap.
    m.scale(xScale, yScale);
    out->draw(*img, &m, nullptr, std::nullopt, nullptr, smoothing);
    return out;
}

// Autoscale moves only the position; the source is drawn at its own pixel size.
void Script::drawImageOnImage(const std::shared_ptr<platform::display::BitmapData>& source,
                              const std::shared_ptr<platform::display::BitmapData>& dest, std::int32_t x,
                              std::int32_t y, const Dyn& blendMode) {
    x = scaled(x);
    y = scaled(y);
    if (!source || !dest) return;
    // The null test comes first, so a missing mode is never read as a number and takes the draw
    // path below. Only the value 10 goes through copyPixels, with its merge-alpha flag set.
    if (!blendMode.isNull() && blendMode.asNumber() == 10) {
        dest->copyPixels(*source, scratchRect(0, 0, source->getWidth(), source->getHeight()), scratchPoint(x, y),
                         nullptr, nullptr, true);
        return;
    }
    platform::geom::Matrix m;
    m.translate(x, y);
    dest->draw(*source, &m, nullptr, platform::display::blendModeFromValue(blendMode), nullptr, false);
}

void Script::drawTextOnImage(const std::shared_ptr<platform::display::BitmapData>& img, const std::string& text,
                             std::int32_t x, std::int32_t y, const std::shared_ptr<models::Font>& font) {
    x = scaled(x);
    y = scaled(y);
    // A font model can be present without its bitmap font, so both pointers are tested before the
    // render call.
    if (!img || !font || !font->font) return;
    // Colour 0 with colouring off: the glyphs keep their own colours.
    font->font->renderToImg(*img, text, 0, 1.0, x, y, font->letterSpacing, font->fontScale, 0, false);
}

void Script::clearImage(const std::shared_ptr<platform::display::BitmapData>& img) {
    // Zero clears alpha along with colour, so a transparent bitmap ends up see-through rather than
    // black.
    if (img) img->fillRect(img->getRect(), 0);
}

void Script::clearImagePartially(const std::shared_ptr<platform::display::BitmapData>& img, std::int32_t x,
                                 std::int32_t y, std::int32_t width, std::int32_t height) {
    if (!img) return;
    // Position and size are truncated separately: at scale 1.5, x 3 and width 3 both become 4,
    // which clears columns 4 to 7.
    img->fillRect(scratchRect(scaled(x), scaled(y), scaled(width), scaled(height)), 0);
}

// Lowers the alpha of dest in proportion to the mask's alpha, with the mask's top left corner at
// (x, y). Colour bits and pixels outside the mask are untouched.
void Script::clearImageUsingMask(const std::shared_ptr<platform::display::BitmapData>& dest,
                                 const std::shared_ptr<platform::display::BitmapData>& mask, std::int32_t x,
                                 std::int32_t y) {
    // A bitmap made opaque keeps its alpha whatever is written.
    if (!dest || !mask || !dest->isTransparent()) return;
    const std::int64_t mw = mask->getWidth(), mh = mask->getHeight();
    // The half-open overlap of mask and dest, which keeps both buffer indexes in range. A mask 30
    // wide at x -10 gives x0 0 and x1 20 on a dest 100 wide, so mask columns 10 to 29 are read.
    const std::int64_t x0 = std::max<std::int64_t>(x, 0), y0 = std::max<std::int64_t>(y, 0);
    // Added in 64 bits, since x near the int limit plus the mask's width would overflow.
    const std::int64_t x1 = std::min<std::int64_t>(std::int64_t{x} + mw, dest->getWidth());
    const std::int64_t y1 = std::min<std::int64_t>(std::int64_t{y} + mh, dest->getHeight());
    if (x1 <= x0 || y1 <= y0) return;
    // Erasing a bitmap with itself must read the alphas it started with.
    std::vector<std::uint32_t> selfCopy;
    const std::uint32_t* m = mask->getPixelBuffer();
    // With an offset, a pixel would otherwise take its mask value from one this loop has already
    // lowered. The copy is declared outside this block because m points into it until the loop
    // ends.
    if (dest == mask) {
        selfCopy.assign(m, m + mw * mh);
        m = selfCopy.data();
    }
    std::uint32_t* d = dest->getPixelBuffer();
    const std::int64_t dw = dest->getWidth();
    for (std::int64_t py = y0; py < y1; ++py) {
        for (std::int64_t px = x0; px < x1; ++px) {
            std::uint32_t& p = d[py * dw + px];
            // For a dest alpha of 255, mask alpha 0 keeps 255, 128 gives 128 * 255 >> 8 = 127, and
            // 255 gives 0.
            const std::uint32_t am = m[(py - y) * mw + (px - x)] >> 24;
            // 256, not 255: an opaque mask pixel leaves nothing, and the alpha never rises.
            const std::uint32_t a = ((256 - am) * (p >> 24)) >> 8;
            p = (p & 0xFFFFFFu) | a << 24;
        }
    }
    // Called once after the loop. The methods here that edit the raw buffer end this way; those
    // that go through fillRect or setPixel32 do not.
    dest->writeBack();
}

void Script::retainImageUsingMask(const std::shared_ptr<platform::display::BitmapData>& dest,
                                  const std::shared_ptr<platform::display::BitmapData>& mask, std::int32_t x,
                                  std::int32_t y) {
    x = scaled(x);
    y = scaled(y);
    if (!dest || !mask) return;
    // Replaces the alpha under the mask instead of multiplying it, so a see-through dest pixel
    // below an opaque mask pixel turns opaque. Colours stay, and so does everything outside the
    // mask's rectangle.
    dest->copyChannel(*mask, scratchRect(0, 0, mask->getWidth(), mask->getHeight()), scratchPoint(x, y),
                      platform::display::BitmapDataChannel::ALPHA, platform::display::BitmapDataChannel::ALPHA);
}

void Script::fillImage(const std::shared_ptr<platform::display::BitmapData>& img, std::int32_t color) {
    if (img) img->fillRect(img->getRect(), static_cast<std::uint32_t>(color) | OPAQUE);
}

void Script::filterImage(const std::shared_ptr<platform::display::BitmapData>& img, const Dyn& filter) {
    const auto held = filter.getObject();  // keeps the filter alive through the call
    // A value that holds some other kind of object makes the cast give null, and the call then
    // does nothing.
    const auto* f = dynamic_cast<const platform::display::BitmapFilter*>(held.get());
    if (!img || !f) return;
    // The bitmap is both source and target, so the filtered picture replaces the original.
    img->applyFilter(*img, img->getRect(), scratchPoint(0, 0), *f);
}

void Script::imageSetPixel(const std::shared_ptr<platform::display::BitmapData>& img, std::int32_t x, std::int32_t y,
                           std::int32_t color) {
    if (!img) return;
    const std::uint32_t c = static_cast<std::uint32_t>(color) | OPAQUE;
    const double scale = Engine::state().SCALE;
    // Here one scene pixel is one bitmap pixel, so a single write is enough.
    if (!autoscale() || scale == 1) {
        img->setPixel32(x, y, c);
        return;
    }
    // The block of bitmap pixels that covers scene pixel (x, y), kept inside the bitmap.
    const std::int64_t i0 = std::max<std::int64_t>(0, truncTo<std::int64_t>(x * scale));
    // The end is computed just as the next pixel's start, so neighbouring blocks neither overlap
    // nor leave gaps: at scale 1.5, x 1 covers columns 1 and 2, and x 2 covers column 3. Adding
    // 1.0 as a double avoids integer overflow.
    const std::int64_t i1 = std::min<std::int64_t>(img->getWidth(), truncTo<std::int64_t>((x + 1.0) * scale));
    const std::int64_t j0 = std::max<std::int64_t>(0, truncTo<std::int64_t>(y * scale));
    const std::int64_t j1 = std::min<std::int64_t>(img->getHeight(), truncTo<std::int64_t>((y + 1.0) * scale));
    for (std::int64_t i = i0; i < i1; ++i) {
        for (std::int64_t j = j0; j < j1; ++j) img->setPixel32(static_cast<int>(i), static_cast<int>(j), c);
    }
}

std::int32_t Script::imageGetPixel(const std::shared_ptr<platform::display::BitmapData>& img, std::int32_t x,
                                   std::int32_t y) {
    if (!img) return 0;
    // Under autoscale this samples the top left pixel of the block imageSetPixel fills. The result
    // carries no alpha, so a null image's 0 looks the same as black.
    return static_cast<std::int32_t>(img->getPixel(scaled(x), scaled(y)));
}

// Matches whole pixels with alpha forced to full, so only opaque ones change: swapping 0xFF0000
// finds 0xFFFF0000 but passes over 0x80FF0000.
void Script::imageSwapColor(const std::shared_ptr<platform::display::BitmapData>& img, std::int32_t orgColor,
                            std::int32_t newColor) {
    if (!img) return;
    const std::uint32_t from = static_cast<std::uint32_t>(orgColor) | OPAQUE;
    const std::uint32_t to = static_cast<std::uint32_t>(newColor) | OPAQUE;
    std::uint32_t* p = img->getPixelBuffer();
    // Widened before the multiplication, so the pixel count is not computed in int.
    const std::size_t n = static_cast<std::size_t>(img->getWidth()) * img->getHeight();
    bool changed = false;
    for (std::size_t i = 0; i < n; ++i) {
        if (p[i] == from) {
            p[i] = to;
            changed = true;
        }
    }
    if (changed) img->writeBack();
}

// The mirrors move whole pixels, so they are done in place: exact for every alpha, where a
// scaled draw would round half-transparent colours through premultiplication.
void Script::flipImageHorizontal(const std::shared_ptr<platform::display::BitmapData>& img) {
    // A row of one pixel is its own mirror, so there is nothing to write.
    if (!img || img->getWidth() < 2) return;
    std::uint32_t* p = img->getPixelBuffer();
    const std::ptrdiff_t w = img->getWidth();
    for (std::ptrdiff_t row = 0; row < img->getHeight(); ++row) std::reverse(p + row * w, p + (row + 1) * w);
    img->writeBack();
}

void Script::flipImageVertical(const std::shared_ptr<platform::display::BitmapData>& img) {
    if (!img || img->getHeight() < 2) return;
    std::uint32_t* p = img->getPixelBuffer();
    const std::ptrdiff_t w = img->getWidth();
    // Swaps rows from the outside in and stops where the indexes meet. With 5 rows, 0 trades with
    // 4 and 1 with 3, while row 2 stays.
    for (std::ptrdiff_t top = 0, bottom = img->getHeight() - 1; top < bottom; ++top, --bottom) {
        std::swap_ranges(p + top * w, p + (top + 1) * w, p + bottom * w);
    }
    img->writeBack();
}

namespace registration {

// Binds each operation to the name scripts call it by. In resizeImage's defaults the leading empty
// value only holds the image's place; the rest give scale 1 on both axes with smoothing on.
void pixels(ScriptBuilder& c) {
    using Dyn = Script::Dyn;
    c.staticMethod("getSubImage", &Script::getSubImage)
        .staticMethod("resizeImage", &Script::resizeImage, {Dyn(), Dyn(1.0), Dyn(1.0), Dyn(true)})
        .staticMethod("drawImageOnImage", &Script::drawImageOnImage)
        .staticMethod("drawTextOnImage", &Script::drawTextOnImage)
        .staticMethod("clearImage", &Script::clearImage)
        .staticMethod("clearImagePartially", &Script::clearImagePartially)
        .staticMethod("clearImageUsingMask", &Script::clearImageUsingMask)
        .staticMethod("retainImageUsingMask", &Script::retainImageUsingMask)
        .staticMethod("fillImage", &Script::fillImage)
        .staticMethod("filterImage", &Script::filterImage)
        .staticMethod("imageSetPixel", &Script::imageSetPixel)
        .staticMethod("imageGetPixel", &Script::imageGetPixel)
        .staticMethod("imageSwapColor", &Script::imageSwapColor)
        .staticMethod("flipImageHorizontal", &Script::flipImageHorizontal)
        .staticMethod("flipImageVertical", &Script::flipImageVertical);
}

}  // namespace registration

}  // namespace com::quorbel::behavior
