#include "platform/assets/AssetManifest.h"

#include "platform/core/Error.h"
#include "platform/io/Files.h"
#include "platform/io/Json.h"

#include <set>

namespace platform::assets {

namespace {

struct TypeName {
    AssetType type;
    const char* name;
};

constexpr TypeName TYPE_NAMES[] = {
    {AssetType::BINARY, "BINARY"}, {AssetType::TEXT, "TEXT"}, {AssetType::IMAGE, "IMAGE"},
    {AssetType::SOUND, "SOUND"},   {AssetType::MUSIC, "MUSIC"}, {AssetType::FONT, "FONT"},
};

bool endsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

}  // namespace

const char* toString(AssetType type) {
    for (auto& t : TYPE_NAMES) {
        if (t.type == type) return t.name;
    }
    return "BINARY";
}

std::optional<AssetType> assetTypeFromString(std::string_view name) {
    for (auto& t : TYPE_NAMES) {
        if (name == t.name) return t.type;
    }
    return std::nullopt;
}

AssetType guessAssetType(std::string_view id) {
    std::string lower(id);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (auto ext : {".png", ".jpg", ".jpeg", ".bmp", ".gif"}) {
        if (endsWith(lower, ext)) return AssetType::IMAGE;
    }
    for (auto ext : {".ogg", ".wav", ".mp3"}) {
        if (endsWith(lower, ext)) return lower.rfind("assets/music/", 0) == 0 ? AssetType::MUSIC : AssetType::SOUND;
    }
    for (auto ext : {".txt", ".xml", ".json", ".fnt", ".glslx", ".csv"}) {
        if (endsWith(lower, ext)) return AssetType::TEXT;
    }
    for (auto ext : {".ttf", ".otf"}) {
        if (endsWith(lower, ext)) return AssetType::FONT;
    }
    return AssetType::BINARY;
}

AssetManifest AssetManifest::parse(std::string_view text, std::string_view source) {
    const std::string src(source);
    auto root = io::Json::parse(text, true, source).value;
    if (!root.is_object()) throw core::Error(src + ": the manifest must be a JSON object");
    AssetManifest m;
    auto name = root.find("name");
    if (name == root.end() || !name->is_string() || name->get_ref<const std::string&>().empty()) {
        throw core::Error(src + ": \"name\" must be a non-empty string");
    }
    m.name = name->get<std::string>();
    auto assets = root.find("assets");
    if (assets == root.end() || !assets->is_array()) throw core::Error(src + ": \"assets\" must be an array");
    std::set<std::string> seen;
    std::size_t index = 0;
    for (const auto& item : *assets) {
        const std::string at = src + ": asset " + std::to_string(index++) + ": ";
        if (!item.is_object()) throw core::Error(at + "must be an object");
        AssetEntry e;
        auto id = item.find("id");
        if (id == item.end() || !id->is_string()) throw core::Error(at + "\"id\" must be a string");
        e.id = id->get<std::string>();
        if (!io::Files::isSafeRelativeId(e.id)) {
            throw core::Error(at + "id \"" + e.id + "\" is refused: ids are relative paths without \"..\"");
        }
        if (!seen.insert(e.id).second) throw core::Error(at + "id \"" + e.id + "\" is listed twice");
        auto type = item.find("type");
        if (type == item.end() || !type->is_string()) throw core::Error(at + "\"type\" must be a string");
        auto parsed = assetTypeFromString(type->get<std::string>());
        if (!parsed) throw core::Error(at + "unknown type \"" + type->get<std::string>() + "\"");
        e.type = *parsed;
        if (auto size = item.find("size"); size != item.end()) {
            if (!size->is_number_integer() || size->get<std::int64_t>() < 0) {
                throw core::Error(at + "\"size\" must be a non-negative integer");
            }
            e.size = size->get<std::int64_t>();
        }
        if (auto preload = item.find("preload"); preload != item.end()) {
            if (!preload->is_boolean()) throw core::Error(at + "\"preload\" must be true or false");
            e.preload = preload->get<bool>();
        }
        m.assets.push_back(std::move(e));
    }
    return m;
}

AssetManifest AssetManifest::load(const std::filesystem::path& file) {
    return parse(io::Files::readText(file), file.string());
}

std::string AssetManifest::pathFor(std::string_view libraryName) {
    return "manifest/" + std::string(libraryName) + ".json";
}

std::string AssetManifest::toJson() const {
    nlohmann::ordered_json root;
    root["name"] = name;
    root["assets"] = nlohmann::ordered_json::array();
    for (auto& e : assets) {
        nlohmann::ordered_json item;
        item["id"] = e.id;
        item["type"] = toString(e.type);
        if (e.size >= 0) item["size"] = e.size;
        if (e.preload) item["preload"] = true;
        root["assets"].push_back(std::move(item));
    }
    return root.dump(1, '\t');
}

}  // namespace platform::assets
