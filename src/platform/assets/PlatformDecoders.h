// Installs the real decoders behind the asset hooks: PNG and other images to
// display::BitmapData, Ogg Vorbis to audio::Sound. Start-up calls it once, before preloading.
#pragma once

namespace platform::assets {

void installPlatformDecoders();

}  // namespace platform::assets
