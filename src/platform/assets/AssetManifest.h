// The description of an asset library: its name and its assets (id, type, size, preload mark),
// read from "manifest/<name>.json" under the game directory. Format:
//   {"name": "default",
//    "assets": [{"id": "assets/data/game.mbs", "type": "BINARY", "size": 123, "preload": true}, ...]}
// "size" and "preload" are optional. Ids are relative paths inside the game directory.
#pragma once

#include "platform/assets/AssetEntry.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::assets {

struct AssetManifest {
    std::string name;
    std::vector<AssetEntry> assets;

    // Raises core::Error naming `source`, the asset's index and what is wrong: not JSON, a missing
    // or mistyped member, an unknown type, a refused id (absolute or with ".."), a repeated id.
    static AssetManifest parse(std::string_view text, std::string_view source);
    // The general JSON reader under parse(), for any text: parse() reads the content build's own
    // form directly, with the same result, and hands every other text to this.
    static AssetManifest parseAnyJson(std::string_view text, std::string_view source);
    static AssetManifest load(const std::filesystem::path& file);
    // "manifest/<name>.json"
    static std::string pathFor(std::string_view libraryName);
    std::string toJson() const;
};

}  // namespace platform::assets
