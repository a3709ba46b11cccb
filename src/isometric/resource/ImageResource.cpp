#include "isometric/resource/ImageResource.h"

#include "com/quorbel/utils/Assets.h"
#include "isometric/core/IsoErrors.h"
#include "platform/core/ClassBuilder.h"
#include "platform/display/BitmapData.h"
#include "platform/io/Files.h"

#include <algorithm>

using platform::display::BitmapData;

ImageResource::ImageResource(std::string name) : fileName(std::move(name)) {
    if (fileName.empty()) return;
    // A name from asset text must not reach outside the game directory: refused, it is missing.
    // Decoded anew, kept by nobody else: the loader's image cache is the one cache, so a restart
    // reads the file again.
    if (platform::io::Files::isSafeRelativeId(fileName)) {
        image = com::quorbel::utils::Assets::getBitmapData("assets/data/" + fileName, false);
    }
    if (!image) {
        IsoErrors::report("RH05", "No image file \"" + fileName + "\".");
        return;
    }
    pixels = image;
}

std::shared_ptr<BitmapData> ImageResource::darken(bool leftHalfInverted) const {
    if (!image || !pixels) return nullptr;
    const int w = image->getWidth();
    const int h = image->getHeight();
    // Fields written by name may pair an image with a buffer of another size.
    if (pixels->getWidth() != w || pixels->getHeight() != h) return nullptr;
    // The image drawn with the normal blend onto transparent black is the image itself.
    auto copy = std::make_shared<BitmapData>(w, h, true, 0u);
    const std::uint32_t* src = pixels->getPixelBuffer();
    std::copy(image->getPixelBuffer(), image->getPixelBuffer() + std::size_t(w) * std::size_t(h), copy->getPixelBuffer());
    std::uint32_t* dst = copy->getPixelBuffer();
    for (int x = 0; x < w; ++x) {
        // Columns below half the width take the other phase when asked: the seam down the middle.
        const int phase = (leftHalfInverted && x < w * 0.5) ? 1 : 0;
        for (int y = 0; y < h; ++y) {
            const std::size_t at = std::size_t(y) * std::size_t(w) + std::size_t(x);
            if ((x + y) % 2 == phase && (src[at] >> 24) != 0) dst[at] = 0xFF000000u;
        }
    }
    copy->writeBack();
    return copy;
}

ORVINT_REGISTER_CLASS(ImageResource, "ImageResource", platform::core::Object) {
    c.constructor<std::string>()
        .field("fileName", &ImageResource::fileName)
        .field("image", &ImageResource::image)
        .field("pixels", &ImageResource::pixels)
        .method("makePixels", &ImageResource::makePixels)
        .method("darken", &ImageResource::darken);
}
