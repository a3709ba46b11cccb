// ResourceHandler: its asset files. The asset-file frame: one "asset" root or a "library" of them,
// each asset element handed to the reader of its type word.
#include "isometric/core/IsoErrors.h"
#include "isometric/assets/ResourceHandler.h"
#include "platform/core/Trace.h"

#include <pugixml.hpp>

#include <string_view>

namespace {

using Reader = void (*)(const std::string&, const std::string&, const pugi::xml_node&);

// The views point at string literals, which last for the whole run, and plain function pointers
// let the table be constexpr. It works because all the readers share one signature.
struct TypeEntry {
    std::string_view type;
    Reader reader;
};

// Matched exactly and case-sensitively; alphabetical, as the type words are listed.
constexpr TypeEntry TYPES[] = {
    {"actor", &ResourceHandler::readMetaActor},
    {"flag", &ResourceHandler::readMetaActor},
    {"game", &ResourceHandler::readGame},
    {"icon", &ResourceHandler::readMetaActor},
    {"image", &ResourceHandler::readImageNode},
    {"map", &ResourceHandler::readMap},
    {"normal", &ResourceHandler::readFaceData},
    {"npc", &ResourceHandler::readNPC},
    {"object", &ResourceHandler::readObject},
    {"palettelib", &ResourceHandler::readPaletteLib},
    {"player", &ResourceHandler::readPlayerData},
    {"projectile", &ResourceHandler::readProjectileType},
    {"sound", &ResourceHandler::readSound},
    {"spriteplane", &ResourceHandler::readSpritePlane},
    {"structure", &ResourceHandler::readMetaActor},
    {"text", &ResourceHandler::readAssetText},
    {"tileplane", &ResourceHandler::readTilePlane},
    {"tileset", &ResourceHandler::readTileset},
    {"trigger", &ResourceHandler::readMetaActor},
    {"vactor", &ResourceHandler::readVActorType},
};

}  // namespace

// The document is held to the end of the call because the nodes handed to the readers are only
// handles into it; a reader must copy what it wants to keep.
void ResourceHandler::readAssets(const std::string& fileName) {
    auto doc = parseData(fileName);
    // Cleared before the null test, so a file that fails to parse leaves the list empty and not
    // with the lines of the previous file. It is cleared once per file, letting all assets of a
    // library add to it.
    state().latestAssets = {};
    if (!doc) return;  // reported by parseData
    pugi::xml_node root = doc->document_element();
    const std::string_view rootName = root.name();
    if (rootName == "asset") {
        readAsset(fileName, root);
    } else if (rootName == "library") {
        // Each failure returns from readAsset to this loop, so one bad asset does not stop those
        // after it.
        for (pugi::xml_node child : root.children("asset")) readAsset(fileName, child);
    } else {
        IsoErrors::report("RH02", "File \"" + fileName + "\" contains no asset or library declaration. Name=\"" +
                                                 std::string(rootName) + "\"");
    }
}

void ResourceHandler::readAsset(const std::string& fileName, const pugi::xml_node& asset) {
    // Presence alone counts: cancel="false" skips the asset too. The test comes before the type
    // check, so a cancelled asset without a type gives a notice and no RH03.
    if (asset.attribute("cancel")) {
        if (pugi::xml_attribute name = asset.attribute("name")) {
            TRACE_CLASS("ResourceHandler",
                        "Notice. Cancel flag set for \"" + fileName + "." + std::string(name.value()) + "\".");
        } else {
            TRACE_CLASS("ResourceHandler", "Notice. Cancel flag set for unnamed asset in \"" + fileName + "\".");
        }
        return;
    }
    pugi::xml_attribute typeAttr = asset.attribute("type");
    if (!typeAttr) {
        IsoErrors::report("RH03", "In file \"" + fileName + "\", asset with no type.");
        return;
    }
    const std::string type = typeAttr.value();
    for (const TypeEntry& e : TYPES) {
        if (e.type == type) {
            // The type word is passed along because five of them, such as "actor" and "trigger",
            // share readMetaActor.
            e.reader(fileName, type, asset);
            return;
        }
    }
    // An empty type attribute also ends here, since it exists but matches no entry.
    IsoErrors::report("RH04", "In file \"" + fileName + "\", there is no such type as \"" + type + "\".");
}
