// Which image format bytes are in, told by their first bytes, whatever the file is called.
// BitmapData::decodeImage reads PNG only (the format the game ships) and refuses every other
// format by its name, so no decoder ever guesses at bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform::display {

class ImageFormat {
public:
    // The other format's name for a refusal ("a JPEG image", "a GIMP XCF image"), or "an image
    // format this game does not read" when the first bytes say nothing known.
    static std::string nameOf(const uint8_t* bytes, std::size_t size);
    // The formats decodeImage reads, for messages.
    static constexpr const char* READ = "PNG";
};

}  // namespace platform::display
