// An asset as a library's manifest lists it (id, kind, size, preload mark), and the kinds by name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::assets {

enum class AssetType { BINARY, TEXT, IMAGE, SOUND, MUSIC, FONT };

const char* toString(AssetType type);
std::optional<AssetType> assetTypeFromString(std::string_view name);
// For ids no manifest lists: by extension, and MUSIC under "assets/music/".
AssetType guessAssetType(std::string_view id);

struct AssetEntry {
    std::string id;
    AssetType type = AssetType::BINARY;
    std::int64_t size = -1;  // -1: not given
    bool preload = false;
};

}  // namespace platform::assets
