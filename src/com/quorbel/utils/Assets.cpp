/*
 * Forwards each request to the platform's asset library and hands its answer back, with no cache
 * or state of its own; the bitmap and sound lookups also name the type they want, and the path
 * lookup swaps a missing value for an empty string.
 */
#include "com/quorbel/utils/Assets.h"

#include "platform/assets/Assets.h"
#include "platform/audio/Sound.h"
#include "platform/display/BitmapData.h"

namespace com::quorbel::utils {

std::shared_ptr<platform::io::ByteArray> Assets::getBytes(const std::string& id) {
    return platform::assets::Assets::getBytes(id);
}

std::optional<std::vector<std::uint8_t>> Assets::readBytes(const std::string& id) {
    return platform::assets::Assets::readBytes(id);
}

std::optional<std::string> Assets::getText(const std::string& id) { return platform::assets::Assets::getText(id); }

std::shared_ptr<platform::display::BitmapData> Assets::getBitmapData(const std::string& path, bool useCache) {
    return platform::assets::Assets::getBitmapDataAs<platform::display::BitmapData>(path, useCache);
}

std::shared_ptr<platform::audio::Sound> Assets::getSound(const std::string& path, bool useCache) {
    return platform::assets::Assets::getSoundAs<platform::audio::Sound>(path, useCache);
}

std::string Assets::getPath(const std::string& path) {
    // A missing path becomes an empty string, so callers test for empty rather than for nullopt.
    return platform::assets::Assets::getPath(path).value_or(std::string());
}

}  // namespace com::quorbel::utils
