#include "platform/assets/AssetManifest.h"

#include "platform/core/Error.h"
#include "platform/io/Files.h"
#include "platform/io/Json.h"

#include <array>
#include <set>
#include <unordered_set>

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


// Reads the form the content build writes, {"name": "...", "assets": [{"id": "...", "type": "...",
// "size": 12, "preload": true}, ...]}, members in any order, white space anywhere. It gives up
// (nullopt) on anything else: an escape or a byte outside printable ASCII in a string, another
// member or one given twice, a number that is not a plain non-negative integer, a value the
// general reader refuses, anything after the object. So what it accepts, the general reader reads
// the same way, and every other text gets that reader's rules and messages.
class PlainReader {
public:
    explicit PlainReader(std::string_view text) : s(text) {}

    std::optional<AssetManifest> read() {
        AssetManifest m;
        bool haveName = false;
        bool haveAssets = false;
        if (!take('{')) return std::nullopt;
        do {
            std::string_view key;
            if (!string(key) || !take(':')) return std::nullopt;
            if (key == "name" && !haveName) {
                std::string_view name;
                if (!string(name) || name.empty()) return std::nullopt;
                m.name = name;
                haveName = true;
            } else if (key == "assets" && !haveAssets) {
                if (!assets(m.assets)) return std::nullopt;
                haveAssets = true;
            } else {
                return std::nullopt;
            }
        } while (take(','));
        if (!take('}') || !haveName || !haveAssets) return std::nullopt;
        blanks();
        if (i != s.size()) return std::nullopt;
        return m;
    }

private:
    std::string_view s;
    std::size_t i = 0;

    // The game's manifest is some 134 KB, a third of it white space, read at every start: one
    // table look-up a byte.
    static constexpr std::array<bool, 256> BLANK = [] {
        std::array<bool, 256> t{};
        for (const unsigned char c : {' ', '\t', '\n', '\r'}) t[c] = true;
        return t;
    }();
    // What a string holds as it stands: printable ASCII but the quote and the backslash.
    static constexpr std::array<bool, 256> PLAIN = [] {
        std::array<bool, 256> t{};
        for (int c = 0x20; c < 0x80; ++c) t[static_cast<std::size_t>(c)] = c != '"' && c != '\\';
        return t;
    }();

    void blanks() {
        while (i < s.size() && BLANK[static_cast<unsigned char>(s[i])]) ++i;
    }

    bool take(char c) {
        blanks();
        if (i < s.size() && s[i] == c) {
            ++i;
            return true;
        }
        return false;
    }

    bool string(std::string_view& out) {
        if (!take('"')) return false;
        const std::size_t start = i;
        while (i < s.size() && PLAIN[static_cast<unsigned char>(s[i])]) ++i;
        // Anything but the closing quote here (an escape, a control or non-ASCII byte, the end)
        // is the general reader's.
        if (i == s.size() || s[i] != '"') return false;
        out = s.substr(start, i - start);
        ++i;
        return true;
    }

    // 0, or a digit 1-9 and up to 17 more: a leading zero, a sign, a fraction or an exponent is
    // left to the general reader (which refuses some of them).
    bool integer(std::int64_t& out) {
        blanks();
        const std::size_t start = i;
        std::int64_t value = 0;
        // Past 18 digits the number is refused below: the sum stops before it can overflow.
        for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
            if (i - start < 18) value = value * 10 + (s[i] - '0');
        }
        const std::size_t digits = i - start;
        if (digits == 0 || digits > 18 || (s[start] == '0' && digits > 1)) return false;
        if (i < s.size() && (s[i] == '.' || s[i] == 'e' || s[i] == 'E')) return false;
        out = value;
        return true;
    }

    bool boolean(bool& out) {
        blanks();
        for (const bool value : {true, false}) {
            const std::string_view word = value ? "true" : "false";
            if (s.substr(i, word.size()) == word) {
                i += word.size();
                out = value;
                return true;
            }
        }
        return false;
    }

    bool assets(std::vector<AssetEntry>& out) {
        if (!take('[')) return false;
        if (take(']')) return true;
        // The content build lists about one entry in 90 bytes: one allocation for its lists.
        out.reserve(s.size() / 80);
        // Its ids come in order, so a repeated one is the one before it; only a list out of
        // order needs the set of every id (its views are into the text, which outlives them).
        std::vector<std::string_view> ids;
        ids.reserve(out.capacity());
        std::unordered_set<std::string_view> seen;
        bool ascending = true;
        do {
            AssetEntry e;
            std::string_view id;
            if (!entry(e, id)) return false;
            if (ascending && !ids.empty() && !(ids.back() < id)) {
                if (ids.back() == id) return false;
                ascending = false;
                seen.insert(ids.begin(), ids.end());
            }
            if (!ascending && !seen.insert(id).second) return false;
            ids.push_back(id);
            out.push_back(std::move(e));
        } while (take(','));
        return take(']');
    }

    bool entry(AssetEntry& e, std::string_view& id) {
        bool haveId = false, haveType = false, haveSize = false, havePreload = false;
        if (!take('{')) return false;
        do {
            std::string_view key;
            if (!string(key) || !take(':')) return false;
            if (key == "id" && !haveId) {
                if (!string(id) || !io::Files::isSafeRelativeId(id)) return false;
                haveId = true;
            } else if (key == "type" && !haveType) {
                std::string_view name;
                if (!string(name)) return false;
                auto type = assetTypeFromString(name);
                if (!type) return false;
                e.type = *type;
                haveType = true;
            } else if (key == "size" && !haveSize) {
                if (!integer(e.size)) return false;
                haveSize = true;
            } else if (key == "preload" && !havePreload) {
                if (!boolean(e.preload)) return false;
                havePreload = true;
            } else {
                return false;
            }
        } while (take(','));
        if (!take('}') || !haveId || !haveType) return false;
        e.id = id;
        return true;
    }
};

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
    // The content build writes every manifest in one plain form, read here directly: the general
    // reader's tree of 1,500 small objects was most of the start's manifest time.
    if (auto plain = PlainReader(text).read()) return std::move(*plain);
    return parseAnyJson(text, source);
}

AssetManifest AssetManifest::parseAnyJson(std::string_view text, std::string_view source) {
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
