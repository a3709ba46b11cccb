// Bytes as Base64 text and whole bitmaps as one line of text ("w;h;" + Base64 of the A, R, G, B
// bytes of every pixel), so an image can travel wherever only text fits.
#include "com/quorbel/behavior/ScriptRegistration.h"

#include "platform/core/Base64.h"
#include "platform/core/Error.h"
#include "platform/core/ScriptError.h"
#include "platform/display/BitmapData.h"
#include "platform/io/ByteArray.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

namespace com::quorbel::behavior {

using platform::display::BitmapData;

namespace {

// Sizes read from text saturate here, so width × height × 4 stays inside 64 bits.
constexpr std::int64_t SIZE_CAP = std::int64_t{1} << 31;

// An optional sign and leading decimal digits, or "0x" and hexadecimal digits; the rest is
// ignored and no digits give 0.
std::int64_t parseSize(std::string_view s) {
    std::size_t i = 0;
    bool negative = false;
    int base = 10;
    if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        i = 2;
    } else if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        negative = s[0] == '-';
        i = 1;
    }
    std::int64_t v = 0;
    for (; i < s.size(); ++i) {
        const char ch = s[i];
        int digit;
        if (ch >= '0' && ch <= '9') {
            digit = ch - '0';
        } else if (base == 16 && ch >= 'a' && ch <= 'f') {
            digit = ch - 'a' + 10;
        } else if (base == 16 && ch >= 'A' && ch <= 'F') {
            digit = ch - 'A' + 10;
        } else {
            break;
        }
        v = std::min(SIZE_CAP, v * base + digit);
    }
    return negative ? -v : v;
}

std::vector<std::uint8_t> decodeBase64(const char* context, std::string_view text) {
    try {
        return platform::core::Base64::decode(text);
    } catch (const platform::core::Error& e) {
        throw platform::core::ScriptError::text(std::string(context) + ": " + e.what());
    }
}

[[noreturn]] void endOfData() { throw platform::core::ScriptError::text(BitmapData::END_OF_DATA); }

}  // namespace

std::string Script::toBase64(const std::shared_ptr<platform::io::ByteArray>& bytes) {
    if (!bytes) return "";
    return platform::core::Base64::encode(bytes->data());
}

std::shared_ptr<platform::io::ByteArray> Script::fromBase64(const std::string& text) {
    return std::make_shared<platform::io::ByteArray>(decodeBase64("fromBase64", text));
}

std::string Script::imageToText(const std::shared_ptr<platform::display::BitmapData>& img) {
    if (!img) return "";
    const std::size_t n = static_cast<std::size_t>(img->getWidth()) * img->getHeight();
    const std::uint32_t* p = img->getPixelBuffer();
    std::vector<std::uint8_t> bytes(n * 4);
    for (std::size_t i = 0; i < n; ++i) {
        bytes[i * 4] = static_cast<std::uint8_t>(p[i] >> 24);
        bytes[i * 4 + 1] = static_cast<std::uint8_t>(p[i] >> 16);
        bytes[i * 4 + 2] = static_cast<std::uint8_t>(p[i] >> 8);
        bytes[i * 4 + 3] = static_cast<std::uint8_t>(p[i]);
    }
    return std::to_string(img->getWidth()) + ";" + std::to_string(img->getHeight()) + ";" +
           platform::core::Base64::encode(bytes);
}

std::shared_ptr<platform::display::BitmapData> Script::imageFromText(const std::string& text) {
    std::string_view piece[3];
    std::string_view rest = text;
    for (int k = 0; k < 3 && !rest.empty(); ++k) {
        const std::size_t cut = rest.find(';');
        piece[k] = rest.substr(0, cut);
        rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
    }
    const std::int64_t width = parseSize(piece[0]);
    const std::int64_t height = parseSize(piece[1]);
    const std::vector<std::uint8_t> bytes = decodeBase64("imageFromText: the pixels after the second \";\"", piece[2]);
    // The sizes come from the text: they are held against the bytes it really carries before
    // any pixel is allocated.
    if (width < 0 || height < 0) endOfData();
    const std::int64_t count = width * height;
    if (count > static_cast<std::int64_t>(bytes.size() / 4)) endOfData();
    checkImageSide("imageFromText", width, height);
    auto img = std::make_shared<BitmapData>(static_cast<int>(width), static_cast<int>(height), true, 0);
    std::uint32_t* p = img->getPixelBuffer();
    for (std::int64_t i = 0; i < count; ++i) {
        const std::uint8_t* b = bytes.data() + i * 4;
        p[i] = std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 | std::uint32_t{b[2]} << 8 | b[3];
    }
    if (count > 0) img->writeBack();
    return img;
}

namespace registration {

void imageText(ScriptBuilder& c) {
    c.staticMethod("toBase64", &Script::toBase64)
        .staticMethod("fromBase64", &Script::fromBase64)
        .staticMethod("imageToText", &Script::imageToText)
        .staticMethod("imageFromText", &Script::imageFromText);
}

}  // namespace registration

}  // namespace com::quorbel::behavior
