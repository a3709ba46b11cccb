#include "platform/assets/PlatformDecoders.h"

#include "platform/assets/Decoders.h"
#include "platform/audio/Sound.h"
#include "platform/display/BitmapData.h"

namespace platform::assets {

void installPlatformDecoders() {
    // Both decode into memory only (no GL, no audio device), so they are safe on worker threads.
    // Every image asset, bitmap-font page and image sent over the link decodes here, so the
    // PNG decoder's size limits and bounded reads cover them all.
    Decoders::setImageDecoder([](std::span<const std::uint8_t> bytes, const std::string& id) -> std::shared_ptr<core::Object> {
        return display::BitmapData::decodeImage(bytes.data(), bytes.size(), id);
    });
    Decoders::setSoundDecoder([](std::span<const std::uint8_t> bytes, const std::string& id) -> std::shared_ptr<core::Object> {
        return audio::Sound::decode(bytes, id);
    });
}

}  // namespace platform::assets
