#include "platform/assets/PlatformDecoders.h"

#include "platform/assets/Decoders.h"
#include "platform/audio/Sound.h"
#include "platform/display/BitmapData.h"

namespace platform::assets {

void installPlatformDecoders() {
    // Both decode into memory only (no GL, no audio device), so they are safe on worker threads.
    Decoders::setImageDecoder([](std::span<const std::uint8_t> bytes, const std::string&) -> std::shared_ptr<core::Object> {
        return display::BitmapData::decodeImage(bytes.data(), bytes.size());
    });
    Decoders::setSoundDecoder([](std::span<const std::uint8_t> bytes, const std::string& id) -> std::shared_ptr<core::Object> {
        return audio::Sound::decode(bytes, id);
    });
}

}  // namespace platform::assets
