// The two hooks through which the asset library turns bytes into images and sounds. The display
// layer installs the image decoder (returning its BitmapData) and the audio layer the sound
// decoder (returning its Sound) at start-up; until then such requests give null with a trace.
// Decoders are called on worker threads too (images replaced by the authoring-tool link decode
// in the background), so they must not touch GL or other main-thread state.
#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace platform::assets {

class Decoders {
public:
    // Returns null, or throws, when the bytes are not an image (sound); `id` is for messages.
    using Decoder = std::function<std::shared_ptr<core::Object>(std::span<const std::uint8_t> bytes, const std::string& id)>;

    static void setImageDecoder(Decoder decoder);
    static void setSoundDecoder(Decoder decoder);

    // Null with a trace when no decoder is installed or decoding fails. Any thread.
    static std::shared_ptr<core::Object> decodeImage(std::span<const std::uint8_t> bytes, const std::string& id);
    static std::shared_ptr<core::Object> decodeSound(std::span<const std::uint8_t> bytes, const std::string& id);
};

}  // namespace platform::assets
