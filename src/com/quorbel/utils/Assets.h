// The engine's asset access by id: a replacement the authoring-tool link delivered wins over the
// asset library's own copy. The game-data loader and the resource readers call it.
#pragma once

#include "platform/io/ByteArray.h"

#include <memory>
#include <optional>
#include <string>

namespace platform::display {
class BitmapData;
}
namespace platform::audio {
class Sound;
}

namespace com::quorbel::utils {

class Assets {
public:
    // Positioned at 0; null when there is no such asset (the library traces it).
    static std::shared_ptr<platform::io::ByteArray> getBytes(const std::string& id);
    // The bytes as a vector the caller owns; nullopt when there is no such asset.
    static std::optional<std::vector<std::uint8_t>> readBytes(const std::string& id);
    // UTF-8 text; nullopt when there is no such asset.
    static std::optional<std::string> getText(const std::string& id);
    // The replaced image when the link sent one, else the library's image; with `useCache` false
    // the library decodes anew and keeps nothing. Null (traced by the library) when there is no
    // such image or it does not decode.
    static std::shared_ptr<platform::display::BitmapData> getBitmapData(const std::string& path, bool useCache = true);
    // The same for a decoded sound.
    static std::shared_ptr<platform::audio::Sound> getSound(const std::string& path, bool useCache = true);
    // The library's file path of the asset, for streaming; empty (traced by the library) when
    // there is none. Replacements live in memory and have no path.
    static std::string getPath(const std::string& path);
};

}  // namespace com::quorbel::utils
