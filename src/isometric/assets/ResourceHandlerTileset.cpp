// ResourceHandler: its tilesets. The reader of "tileset" assets: every "tile" child becomes a tile
// declaration; the tileset registers, and its tiles join the palettes they name, only when every
// tile read.
#include "isometric/resource/AssetXml.h"
#include "isometric/resource/ImageResource.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/map/Palette.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/map/Tile.h"
#include "isometric/map/Tileset.h"

#include <pugixml.hpp>

#include <string_view>
#include <utility>
#include <vector>

namespace {

// Turns one "tileset" element into a Tileset. readTileset makes the tileset and hands each "tile"
// child to a TileReader, which checks the attributes in a fixed order, fills a Tile through the
// constant tables below and adds it to the tileset. Images, palettes and sprite planes are looked
// up by name while a tile is read, so they must be loaded before the tileset that names them. The
// first refusal is reported and ends the reading; until then only local objects have collected the
// results, so the shared resource state gains neither tileset nor palette entries.
struct StructureRow {
    std::string_view value;
    std::int32_t type;
    // These are merged into the tile with OR. The last two also decide whether a tile without its
    // own cap height gets 0.5.
    bool shadowBlocker, invisible, partial, halfpillar;
};

// Several words may share one structure type and differ only in their flags: "invisiblepillar" and
// "partialpillar" both give STRUCTURE_TYPE_PILLAR, but only the first is invisible. Words are
// compared exactly, so "Floor" does not match "floor".
constexpr StructureRow STRUCTURES[] = {
    {"air", Tile::STRUCTURE_TYPE_AIR, false, false, false, false},
    {"floor", Tile::STRUCTURE_TYPE_FLOOR, false, false, false, false},
    {"water", Tile::STRUCTURE_TYPE_WATER, false, false, false, false},
    {"pillar", Tile::STRUCTURE_TYPE_PILLAR, false, false, false, false},
    {"invisiblepillar", Tile::STRUCTURE_TYPE_PILLAR, true, true, true, false},
    {"partialpillar", Tile::STRUCTURE_TYPE_PILLAR, true, false, true, false},
    {"halfpillar", Tile::STRUCTURE_TYPE_PILLAR, false, false, false, true},
    {"pillar1q", Tile::STRUCTURE_TYPE_PILLAR1Q, false, false, false, false},
    {"pillar2q", Tile::STRUCTURE_TYPE_PILLAR2Q, false, false, false, false},
    {"pillar3q", Tile::STRUCTURE_TYPE_PILLAR3Q, false, false, false, false},
    {"statue", Tile::STRUCTURE_TYPE_STATUE, false, false, true, false},
    {"stairs", Tile::STRUCTURE_TYPE_STAIRS, false, false, false, false},
    {"wall2", Tile::STRUCTURE_TYPE_WALL2, false, false, false, false},
    {"wall4", Tile::STRUCTURE_TYPE_WALL4, false, false, false, false},
    {"wall6", Tile::STRUCTURE_TYPE_WALL6, false, false, false, false},
    {"wall8", Tile::STRUCTURE_TYPE_WALL8, false, false, false, false},
    {"windowxz", Tile::STRUCTURE_TYPE_WINDOWXZ, false, false, false, false},
    {"windowyz", Tile::STRUCTURE_TYPE_WINDOWYZ, false, false, false, false},
    {"doorxz", Tile::STRUCTURE_TYPE_DOORXZ, false, false, false, false},
    {"dooryz", Tile::STRUCTURE_TYPE_DOORYZ, false, false, false, false},
};

// Tile types by their word; `structureCode` is the report for a structuretype where none is allowed.
struct TypeRow {
    std::string_view value;
    std::int32_t type;
    const char* structureCode;  // null: structuretype required
};

// Only "tile" and "vtile" need a structuretype; the other four refuse one, each under its own
// report code.
constexpr TypeRow TILESET_TYPES[] = {
    {"tile", Tile::TILE_TYPE_TILE, nullptr},    {"vtile", Tile::TILE_TYPE_VTILE, nullptr},
    {"actor", Tile::TILE_TYPE_ACTOR, "RH88"},   {"vactor", Tile::TILE_TYPE_VACTOR, "RHBF"},
    {"mobile", Tile::TILE_TYPE_MOBILE, "RHCI"}, {"object", Tile::TILE_TYPE_OBJECT, "RHE4"},
};

// The faces in the order they are set, with their setter and the no-cast flag a window's face sets.
struct FaceRow {
    const char* attribute;
    void (Tile::*set)(const std::string&);
    bool Tile::*noCast;
};

// Two loops of TileReader::read share this table: one passes the attribute's text to the setter,
// the other raises the flag for windows.
const FaceRow FACES[] = {
    {"xz", &Tile::setXZPlane, &Tile::noCastXZ},    {"yz", &Tile::setYZPlane, &Tile::noCastYZ},
    {"xy", &Tile::setXYPlane, &Tile::noCastXY},    {"xz2", &Tile::setXZ2Plane, &Tile::noCastXZ2},
    {"yz2", &Tile::setYZ2Plane, &Tile::noCastYZ2}, {"xy2", &Tile::setXY2Plane, &Tile::noCastXY2},
};

// Presence alone counts here, the value is not read: noCastXY="false" raises the flag too.
const std::pair<const char*, bool Tile::*> NO_CAST_FLAGS[] = {
    {"noCastXY", &Tile::noCastXY},   {"noCastXZ", &Tile::noCastXZ},   {"noCastYZ", &Tile::noCastYZ},
    {"noCastXY2", &Tile::noCastXY2}, {"noCastXZ2", &Tile::noCastXZ2}, {"noCastYZ2", &Tile::noCastYZ2},
};

// A stairs surface rises in levels across one cell; no map holds more levels than this.
constexpr AssetXml::Range SURFACE_LEVELS{-1048576, 1048576};
const std::pair<const char*, void (Tile::*)(double)> SURFACE[] = {
    {"xslope", &Tile::setSlopeX},
    {"yslope", &Tile::setSlopeY},
    {"xintercept", &Tile::setInterceptX},
    {"yintercept", &Tile::setInterceptY},
};

// Holds references only, so it must not outlive the file name, tileset and join list of the call
// that made it.
struct TileReader {
    const std::string& fileName;
    // Receives a tile before that tile's children are checked, so a refused tile may already be in
    // it; the caller must then drop the whole tileset.
    Tileset& tileset;
    // Palettes the tiles read so far join once the tileset registers, in reading order.
    std::vector<std::pair<std::shared_ptr<Palette>, std::shared_ptr<Tile>>>& joins;

    void report(const char* code, const std::string& rest) const {
        IsoErrors::report(code, "In file \"" + fileName + "\", " + rest);
    }

    // False when the tile, and so the tileset, is refused (reported).
    bool read(const pugi::xml_node& element) const {
        auto attr = [&](const char* name) { return AssetXml::text(element, name); };
        const auto idText = attr("id");
        if (!idText) {
            report("RH33", "tile specified with no ID.");
            return false;
        }
        // The presence check above keeps a tile without an ID from becoming tile 0 through the
        // fallback given here.
        auto tile = std::make_shared<Tile>(AssetXml::integer(fileName, element, "id", 0));
        const std::string id = "tile ID=" + std::to_string(tile->id) + ".";

        const auto type = attr("type");
        if (!type) {
            report("RH84", "tile type not specified for " + id);
            return false;
        }
        const TypeRow* typeRow = nullptr;
        for (const TypeRow& r : TILESET_TYPES) {
            // The loop runs on after a match, which is harmless while the words in the table are
            // distinct; with a duplicate the last row would win.
            if (r.value == *type) typeRow = &r;
        }
        if (!typeRow) {
            report("RH85", "invalid tile type \"" + *type + "\" specified for " + id);
            return false;
        }
        tile->tileType = typeRow->type;
        const auto structure = attr("structuretype");
        const StructureRow* structureRow = nullptr;
        // For example, type="tile" without structuretype ends in RH86, and type="actor" with
        // structuretype="floor" ends in RH88. An actor without one passes, with structureRow left
        // null and the tile's structure type as constructed.
        if (!typeRow->structureCode) {
            if (!structure) {
                report("RH86", "structure type not specified for " + id);
                return false;
            }
            for (const StructureRow& r : STRUCTURES) {
                if (r.value == *structure) structureRow = &r;
            }
            if (!structureRow) {
                report("RH87", "invalid structure type \"" + *structure + "\" specified for " + id);
                return false;
            }
            tile->structureType = structureRow->type;
        } else if (structure) {
            report(typeRow->structureCode, "structure type not supported for tile type \"" + std::string(typeRow->value) +
                                               "\" for " + id);
            return false;
        }

        if (auto v = attr("special")) tile->specialType = *v;
        // The flag is only ever raised: a value that reads as false leaves the tile as it was
        // constructed.
        if (auto v = attr("noenter"); v && AssetXml::boolean(*v)) tile->noEnterFlag = true;
        if (auto v = attr("psuedofloor"); v && AssetXml::boolean(*v)) tile->psuedoFloor = true;

        // Kept aside until the tile has passed every check, then queued in joins.
        std::shared_ptr<Palette> palette;
        if (auto paletteImage = attr("palette")) {
            auto image = ResourceHandler::getImageResource(*paletteImage);
            if (!image) {
                report("RHAR", "no palette \"" + *paletteImage + "\" found.");
                return false;
            }
            // Looked at only when "palette" names an image; a palettelib on its own has no effect.
            const auto lib = attr("palettelib");
            if (!lib) {
                report("RHAS", "no palettelib defined for \"" + *paletteImage + "\".");
                return false;
            }
            palette = ResourceHandler::getPalette(*lib);
            if (!palette) {
                report("RHAT", "no palettelib \"" + *lib + "\" defined.");
                return false;
            }
            tile->editorTile = image->image;
            // Needs the structure type set above. The argument is true for all four words that map
            // to STRUCTURE_TYPE_PILLAR, "halfpillar" included.
            tile->editorTile2 = image->darken(tile->structureType == Tile::STRUCTURE_TYPE_PILLAR);
        }
        if (auto v = attr("spriteplane")) {
            tile->spritePlane = ResourceHandler::getSpritePlaneByName(*v);
            if (!tile->spritePlane) {
                report("RHAL", "no sprite plane \"" + *v + "\" found.");
                return false;
            }
        }
        if (auto v = attr("mid")) {
            // The tile type must already be set here. A mobile tile may leave "mid" out; only its
            // use on another type is refused.
            if (tile->tileType != Tile::TILE_TYPE_MOBILE) {
                report("RHCK", "mid set for non-npc tile.");
                return false;
            }
            tile->setMobileIndexData(*v);
        }
        if (auto v = attr("oid")) {
            if (tile->tileType != Tile::TILE_TYPE_OBJECT) {
                report("RHE5", "oid set for non-object tile.");
                return false;
            }
            tile->setObjectIndexData(*v);
        }
        // Read before the asset, because the report for a missing asset quotes the name.
        if (auto v = attr("name")) tile->name = *v;
        if (auto v = attr("asset")) {
            tile->setAsset(*v);
        } else if (tile->tileType == Tile::TILE_TYPE_ACTOR) {
            report("RHAP", "no asset defined for actor tile type \"" + tile->name + "\".");
            return false;
        }
        // Null for the types that take no structuretype, whose flags then stay as they are.
        if (structureRow) {
            tile->shadow_blocker = tile->shadow_blocker || structureRow->shadowBlocker;
            tile->invisible = tile->invisible || structureRow->invisible;
            tile->partial = tile->partial || structureRow->partial;
            tile->halfpillar = tile->halfpillar || structureRow->halfpillar;
        }
        // An explicit height wins over the default. Without one, "partialpillar", "statue" and
        // "halfpillar" get 0.5, while "pillar" keeps the constructed value unless a flag was
        // raised earlier. The structure flags must be merged before this test.
        if (AssetXml::has(element, "capheight")) {
            tile->capHeight = AssetXml::number(fileName, element, "capheight", tile->capHeight, AssetXml::NOT_NEGATIVE);
        } else if (tile->partial || tile->halfpillar) {
            tile->capHeight = 0.5;
        }
        for (const FaceRow& f : FACES) {
            if (auto v = attr(f.attribute)) ((*tile).*f.set)(*v);
        }
        for (const auto& [attribute, flag] : NO_CAST_FLAGS) {
            if (AssetXml::has(element, attribute)) (*tile).*flag = true;
        }
        // Every face a window names casts no shadow.
        if (tile->isWindow()) {
            for (const FaceRow& f : FACES) {
                if (AssetXml::has(element, f.attribute)) (*tile).*f.noCast = true;
            }
        }
        // An absent attribute skips its setter, so the fallback 0 does not overwrite the tile's
        // own value.
        for (const auto& [attribute, set] : SURFACE) {
            if (AssetXml::has(element, attribute)) {
                ((*tile).*set)(AssetXml::number(fileName, element, attribute, 0, SURFACE_LEVELS));
            }
        }
        tileset.addTile(tile);
        for (pugi::xml_node child : element.children()) {
            // Comments and text between the elements are passed over rather than reported as
            // unknown children.
            if (child.type() != pugi::node_element) continue;
            if (std::string_view(child.name()) != "light") {
                report("RH93", "no such subelement of \"tile\" as \"" + std::string(child.name()) + "\".");
                return false;
            }
            // The presence of a "light" child is enough: its attributes are not read here, and a
            // second one changes nothing.
            tile->illuminates = true;
        }
        // Runs last, once the attributes and children have all been applied; a new attribute
        // should be read above this call.
        tile->finalize();
        // A tile without a "palette" attribute is queued for no palette. The local pointer is
        // moved from and must not be used afterwards.
        if (palette) joins.emplace_back(std::move(palette), tile);
        return true;
    }
};

}  // namespace

// Leaves the shared state untouched unless the whole element reads. A tileset without any tile
// still registers, empty.
void ResourceHandler::readTileset(const std::string& fileName, const std::string&, const pugi::xml_node& element) {
    const auto name = AssetXml::text(element, "name");
    if (!name) {
        IsoErrors::report("RH31", "In file \"" + fileName + "\", no name specified for tileset.");
        return;
    }
    auto tileset = std::make_shared<Tileset>(*name);
    // Declared before the reader, which keeps a reference to it and appends one pair for each tile
    // that names a palette.
    std::vector<std::pair<std::shared_ptr<Palette>, std::shared_ptr<Tile>>> joins;
    const TileReader reader{fileName, *tileset, joins};
    for (pugi::xml_node child : element.children()) {
        if (child.type() != pugi::node_element) continue;
        if (std::string_view(child.name()) != "tile") {
            reader.report("RH32", "no such element as \"" + std::string(child.name()) + "\".");
            return;
        }
        // Stops at the first refused tile, so later faults in the same tileset show up only once
        // this one is corrected. The local tileset and the queued joins are released on return.
        if (!reader.read(child)) return;
    }
    state().tilesets.push_back(tileset);
    state().latestAssets.push_back("Tileset: " + *name);
    // A refused tileset leaves no tile in the editor's palettes.
    for (auto& [palette, tile] : joins) palette->addTile(tile);
}
