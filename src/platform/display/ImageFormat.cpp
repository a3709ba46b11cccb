/*
 * Names an image format by comparing bytes at fixed offsets with a table of signatures; the first
 * match wins, and null or unmatched input gets a general phrase.
 */
#include "platform/display/ImageFormat.h"

#include <cstring>
#include <string_view>

namespace platform::display {

namespace {

// The size test runs first, so memcmp stays inside the buffer: a 4-byte prefix at offset 8 needs
// 12 bytes.
bool startsWith(const uint8_t* bytes, std::size_t size, std::string_view prefix, std::size_t at = 0) {
    return size >= at + prefix.size() && std::memcmp(bytes + at, prefix.data(), prefix.size()) == 0;
}

}  // namespace

std::string ImageFormat::nameOf(const uint8_t* bytes, std::size_t size) {
    struct Known {
        std::string_view prefix;
        std::size_t at;
        const char* name;
    };
    using namespace std::literals;
    // The sv suffix keeps embedded zero bytes in the prefix length. Built from a plain C string,
    // an entry starting with a zero byte would be empty and match any input.
    static constexpr Known known[] = {
        {"\xFF\xD8\xFF"sv, 0, "a JPEG image"},   {"GIF87a"sv, 0, "a GIF image"},           {"GIF89a"sv, 0, "a GIF image"},
        {"BM"sv, 0, "a BMP image"},               {"gimp xcf"sv, 0, "a GIMP XCF image"},
        {"II*\0"sv, 0, "a TIFF image"},           {"MM\0*"sv, 0, "a TIFF image"},
        {"WEBP"sv, 8, "a WebP image"},            {"qoif"sv, 0, "a QOI image"},
        {"\0\0\1\0"sv, 0, "an ICO image"},        {"\0\0\2\0"sv, 0, "a CUR image"},
        {"8BPS"sv, 0, "a Photoshop image"},       {"ftypavif"sv, 4, "an AVIF image"},
        {"/* XPM */"sv, 0, "an XPM image"},       {"<svg"sv, 0, "an SVG image"},
        {"<?xml"sv, 0, "an XML text (an SVG image?)"},
    };
    if (bytes) {
        for (const Known& k : known) {
            if (startsWith(bytes, size, k.prefix, k.at)) return k.name;
        }
    }
    return "an image format this game does not read";
}

}  // namespace platform::display
