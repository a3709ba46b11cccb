// PNG to and from straight ARGB32 pixels, with libpng over memory. Every image the program reads
// (assets, bitmap-font pages, images the authoring tool sends, loadPng) comes through decode, so
// its checks are the input checks: the size claimed in the header is refused beyond the limits
// before any pixel memory is taken, and a read past the end of the bytes is an error, never a
// silent short read. BitmapData uses it; nothing else should.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::display {

class BitmapData;

class PngCodec {
public:
    // The largest image decode accepts: per side and in total.
    static constexpr int MAX_SIDE = 16384;
    static constexpr int64_t MAX_PIXELS = int64_t{1} << 28;

    // Whether width × height is within those limits, and the rule in words for a message.
    static bool fits(int64_t width, int64_t height) {
        return width >= 1 && height >= 1 && width <= MAX_SIDE && height <= MAX_SIDE && width * height <= MAX_PIXELS;
    }
    static std::string limits();

    // The bytes start with the PNG signature.
    static bool isPng(const uint8_t* bytes, std::size_t size);

    struct Header {
        int64_t width = 0, height = 0;
    };

    // The size in the IHDR chunk. Throws core::Error naming `what` when the bytes do not start
    // with a PNG signature and an IHDR chunk.
    static Header readHeader(const uint8_t* bytes, std::size_t size, const std::string& what);

    // Decodes the whole image. Every fault (not a PNG, too large, damaged, cut short) throws
    // core::Error naming `what` (a file name, an asset id) and what was wrong.
    static std::shared_ptr<BitmapData> decode(const uint8_t* bytes, std::size_t size, const std::string& what);

    // width × height straight ARGB pixels, row stride = width, as an 8-bit RGBA PNG.
    static std::vector<uint8_t> encode(const uint32_t* argb, int width, int height);
};

}  // namespace platform::display
