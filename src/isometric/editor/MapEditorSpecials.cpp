// `MapEditor`: the special objects of the cursor cell: which kind its tiles offer, the special of
// a kind as a data row (made with its kind's defaults on request), and the row written back.
#include "isometric/editor/MapEditor.h"

#include "isometric/assets/ResourceHandler.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/MapSpecial.h"
#include "isometric/map/Tile.h"
#include "isometric/map/VGraphNode.h"
#include "platform/core/Dynamic.h"

#include <string>
#include <string_view>

using platform::core::Dynamic;
using platform::core::DynamicArray;

namespace {

// The defaults of each sprite kind, in parameter order.
DynamicArray spriteDefaults(const std::string& kind) {
    if (kind == "chest" || kind == "flag") return {Dynamic("")};
    if (kind == "door") {
        return {Dynamic(""), Dynamic(0),      Dynamic(0),         Dynamic(1),           Dynamic(0.85),
                Dynamic(0),  Dynamic(0),      Dynamic("door-open"), Dynamic("door-close"), Dynamic("closed")};
    }
    if (kind == "sensor") return {Dynamic(30), Dynamic(60), Dynamic(1500), Dynamic(""), Dynamic("horn01")};
    if (kind == "spikes") return {Dynamic(""), Dynamic(""), Dynamic(-1)};
    if (kind == "switch") return {Dynamic(""), Dynamic(""), Dynamic(""), Dynamic("")};
    return {};
}

bool isSpriteKind(const std::string& kind) {
    return kind == "chest" || kind == "door" || kind == "flag" || kind == "sensor" || kind == "spikes" ||
           kind == "switch";
}

DynamicArray fireBallWallDefaults(const MapNode& m, std::int32_t r, std::int32_t c, std::int32_t l) {
    // The wall fires along the rows when the cell in front of it is floor, else along the columns.
    const auto front = std::int64_t(r) + 1 < m.height ? m.nodeAtGrid(r + 1, c, l) : nullptr;
    const bool alongRows = front && VGraphNode::isFloorType(front->nodeType);
    return {Dynamic(alongRows ? 1.25 : 0.5), Dynamic(alongRows ? 0.5 : 1.25), Dynamic(0.3),
            Dynamic("fireball1"),           Dynamic("fireball-2"),          Dynamic("enter-sector"),
            Dynamic("exit-sector"),         Dynamic(-1),                    Dynamic(150),
            Dynamic(alongRows ? 90 : 0),    Dynamic(0)};
}

MapEditor::Row specialRow(const std::shared_ptr<MapSpecial>& special) {
    const auto& s = MapEditor::state();
    MapEditor::Row row = MapEditor::Row::array(
        {MapEditor::Row(std::static_pointer_cast<platform::core::Object>(special)), MapEditor::Row(s.cursor_r),
         MapEditor::Row(s.cursor_c), MapEditor::Row(s.cursor_l), MapEditor::Row(special->name),
         MapEditor::Row(special->tileSpecial), MapEditor::Row(special->spriteSpecial),
         MapEditor::Row(std::int32_t(special->parameters.size()))});
    for (const auto& p : special->parameters) row.push(p);
    return row;
}

MapEditor::Row specialData(bool tile, bool create, const std::string& kind) {
    const auto& s = MapEditor::state();
    const auto map = s.currentMap;
    if (!map) return MapEditor::Row();
    const std::int32_t r = s.cursor_r, c = s.cursor_c, l = s.cursor_l;
    auto special = tile ? map->mapTileSpecialAt(r, c, l, kind) : map->mapSpriteSpecialAt(r, c, l, kind);
    if (special) return specialRow(special);
    if (!create) return MapEditor::Row();
    // The kind first: a special of no known kind would stay in the map with no parameters.
    if (tile && kind != "fbwall") {
        IsoErrors::report("ME54", "No tile special " + kind + " available in VIVER.");
        return MapEditor::Row();
    }
    if (!tile && !isSpriteKind(kind)) {
        IsoErrors::report("ME51", "No sprite special " + kind + " available in VIVER.");
        return MapEditor::Row();
    }
    // A special outside every sector is listed nowhere and its report would stop the editor.
    if (!map->getSector(map->sectorAt(r, c, l))) return MapEditor::Row();
    if (tile && !map->nodeAtGrid(r, c, l)) return MapEditor::Row();
    special = MapSpecial::make(map, kind, r, c, l);
    special->tileSpecial = tile;
    special->spriteSpecial = !tile;
    special->link();
    special->parameters = tile ? fireBallWallDefaults(*map, r, c, l) : spriteDefaults(kind);
    return specialRow(special);
}

// The sounds the specials name, and what the game makes of a name no sound bears: a door moves in
// silence (an empty name asks for that), a sensor reports AK00 at its start, which stops the game.
struct NamedSound {
    std::string_view kind;
    std::size_t parameter;
    bool emptyMeansNone;
    std::string_view without;
};
constexpr NamedSound namedSounds[] = {
    {"door", 7, true, "the door opens in silence"},
    {"door", 8, true, "the door closes in silence"},
    {"sensor", 4, false, "the sensor stops the game at its start (AK00)"},
};

void alertSoundsNamingNone(const MapSpecial& special) {
    for (const auto& s : namedSounds) {
        if (special.name != s.kind) continue;
        const auto name = special.textParameter(s.parameter).value_or("null");
        if ((name.empty() && s.emptyMeansNone) || (!name.empty() && ResourceHandler::getSound(name))) continue;
        MapEditor::appendAlert("No sound named \"" + name + "\": " + std::string(s.without) + ".");
    }
}

bool writeSpecialRow(const MapEditor::Row& row) {
    if (!row.isArray() || row.size() == 0) return false;
    const auto special = row[0].getObjectAs<MapSpecial>();
    if (!special) return false;
    const double n = MapEditor::rowNumber(row, 7);
    if (!(n >= 0) || double(row.size()) < 8 + n) return false;
    for (std::size_t i = 0; i < special->parameters.size(); ++i) {
        special->parameters[i] = 8 + i < row.size() ? row[8 + i] : Dynamic();
    }
    alertSoundsNamingNone(*special);
    return true;
}

}  // namespace

std::string MapEditor::canConfigureTile() {
    const auto& s = state();
    const auto node = s.currentMap ? s.currentMap->nodeAtGrid(s.cursor_r, s.cursor_c, s.cursor_l) : nullptr;
    if (!node) return "nullvg";
    return node->tile ? node->tile->specialType : std::string();
}

std::string MapEditor::canConfigureSprite() {
    const auto& s = state();
    const auto tile = s.currentMap ? s.currentMap->PNTileAtGrid(s.cursor_r, s.cursor_c, s.cursor_l) : nullptr;
    if (!tile) return "nullpnt";
    return tile->specialType;
}

MapEditor::Row MapEditor::getTileSpecialData(bool create, const std::string& kind) {
    return specialData(true, create, kind);
}

MapEditor::Row MapEditor::getSpriteSpecialData(bool create, const std::string& kind) {
    return specialData(false, create, kind);
}

bool MapEditor::setTileSpecialData(const Row& row) { return writeSpecialRow(row); }
bool MapEditor::setSpriteSpecialData(const Row& row) { return writeSpecialRow(row); }
