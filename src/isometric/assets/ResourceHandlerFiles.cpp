// ResourceHandler: its file assets. The readers of the "text", "image" and "palettelib" assets:
// files into the caches ahead of the assets that name them, and the map editor's palettes, empty
// until tilesets fill them.
#include "isometric/resource/AssetXml.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/map/Palette.h"
#include "isometric/assets/ResourceHandler.h"

#include <pugixml.hpp>

void ResourceHandler::readAssetText(const std::string& fileName, const std::string&, const pugi::xml_node& element) {
    if (auto file = AssetXml::text(element, "filename")) {
        readTextData(*file);
        return;
    }
    IsoErrors::report("RH75", "In file \"" + fileName + "\", no file specified found for \"" +
                                             std::string(element.name()) + "\".");
}

void ResourceHandler::readImageNode(const std::string& fileName, const std::string&, const pugi::xml_node& element) {
    // Spaces belong to the name; an element without a single text has no file to load.
    const std::optional<std::string> path = AssetXml::innerText(element);
    if (path && readImageData(*path)) {
        state().latestAssets.push_back("Image: " + *path);
        return;
    }
    IsoErrors::report("RH15", "In file \"" + fileName + "\", could not load image: " + path.value_or(""));
}

void ResourceHandler::readPaletteLib(const std::string& fileName, const std::string&, const pugi::xml_node& element) {
    const auto name = AssetXml::text(element, "name");
    if (!name) {
        IsoErrors::report("RHAU", "In file \"" + fileName + "\", name not specified for palettelib.");
        return;
    }
    if (getPalette(*name)) {
        IsoErrors::report("RHAV",
                                     "In file \"" + fileName + "\", palettelib \"" + *name + "\" already defined.");
        return;
    }
    const auto description = AssetXml::text(element, "description");
    if (!description) {
        IsoErrors::report("RHAW", "In file \"" + fileName + "\", description not specified for palettelib.");
        return;
    }
    state().palettelibs.push_back(std::make_shared<Palette>(*name, *description));
}
