// libFuzzer harness for image decoding: bytes through the loader every image asset, bitmap-font
// page and image sent over the authoring-tool link goes through. A refusal (core::Error) is the
// expected end for bad input; a crash, a hang or a huge allocation is a fault.
#include "platform/core/Error.h"
#include "platform/display/BitmapData.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        auto image = platform::display::BitmapData::decodeImage(data, size, "fuzz input");
        // Touch the last pixel: the decoder must have written every row it claims.
        volatile uint32_t last = image->getPixel32(image->getWidth() - 1, image->getHeight() - 1);
        (void)last;
    } catch (const platform::core::Error&) {
    }
    return 0;
}
