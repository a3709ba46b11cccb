// libFuzzer target for the map writer against the map reader: the bytes are editing strokes on a
// small map (painting cell and sprite tiles, deleting, boxes, new sectors and their cells, lights,
// exits, specials, stored walls dropped by strokes), then a save. Either the save is refused with
// its report, or the saved file reads back without a report to the same map (sector boxes aside,
// which the reader sizes from cells for a sector that has none). Nothing may crash, hang or trip a
// sanitizer. Kept inputs live in tests/data/fuzz/mapedit_save/.
#include "../tests/mapeditor/MapSummary.h"
#include "../tests/support/EngineTestSupport.h"

#include "isometric/assets/ResourceHandler.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/editor/MapEditor.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/Sector.h"
#include "isometric/map/Tile.h"
#include "isometric/map/Tileset.h"
#include "isometric/render/DrawStack.h"
#include "platform/core/Error.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"
#include "platform/io/Files.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include <unistd.h>

// Field writes by name can tie objects into cycles no code of the editor made. In the replay
// program another target of the same program already turns the exit check off.
#ifndef LLVMFuzzerTestOneInput
extern "C" int __lsan_is_turned_off() { return 1; }
#endif

namespace {

using ME = MapEditor;
using platform::core::Dynamic;

std::filesystem::path scratch() {
    static const auto dir = std::filesystem::temp_directory_path() / ("mapedit_save-" + std::to_string(::getpid()));
    return dir;
}

// The summary without the sector lines.
std::string withoutSectorLines(const std::string& text) {
    std::istringstream in(text);
    std::string line, out;
    while (std::getline(in, line)) {
        if (line.rfind("sector ", 0) != 0) out += line + "\n";
    }
    return out;
}

[[noreturn]] void fault(const std::string& what, const std::string& detail) {
    std::fprintf(stderr, "mapedit_save: %s\n%s\n", what.c_str(), detail.c_str());
    std::abort();
}

void stroke(std::uint8_t op, std::uint8_t a, std::uint8_t b, const Tileset& tiles) {
    auto& s = ME::state();
    switch (op % 12) {
    case 0: ME::moveCursorTo(a % 6, b % 7, (a >> 4) % 3); break;
    case 1: ME::beginHighlight(); break;
    case 2: ME::endHighlight(); break;
    case 3:
        s.currentTile = tiles.tiles[a % tiles.tiles.size()];
        ME::setOneTile();
        break;
    case 4: ME::mapDeleteTile(); break;
    case 5: ME::addSector(b % 2 ? "R\"<&" : "", "S\n" + std::to_string(a)); break;
    case 6:
        ME::moveSectorUp();
        ME::addTileSector();
        break;
    case 7: ME::deleteTileSector(); break;
    case 8: {
        auto row = ME::addSectorLight(s.currentSectorID);
        if (row.isArray()) {
            row.set(2, Dynamic(double(a % 40) / 7));
            row.set(7, Dynamic(std::to_string(b)));
            ME::setSectorLightData(row);
        }
        break;
    }
    case 9: ME::addMapExit(s.currentSectorID); break;
    case 10: {
        static const char* const kinds[] = {"door", "chest", "flag", "sensor", "spikes", "switch", "geyser"};
        ME::getSpriteSpecialData(true, kinds[a % 7]);
        ME::getTileSpecialData(true, b % 2 ? "fbwall" : "door");
        break;
    }
    default:
        if (a % 2) ME::autoSizeSector();
        if (b % 3 == 0) ME::findDoorways();
        if (b % 3 == 1) ME::buildInSectorGraph();
        if (b % 3 == 2) ME::buildSectorGraph();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::core::Trace::setHandler({});
    std::filesystem::create_directories(scratch() / "assets/data");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::core::StaticStates::resetAll();
    platform::io::Files::setGameDirectory(scratch());
    {
        testsupport::BareEngine bare(960, 256);
        auto tileset = std::make_shared<Tileset>("TS");
        const int types[] = {Tile::TILE_TYPE_VTILE, Tile::TILE_TYPE_VTILE, Tile::TILE_TYPE_OBJECT, Tile::TILE_TYPE_TILE};
        for (int id = 1; id <= 4; ++id) {
            auto t = std::make_shared<Tile>(id);
            t->name = "t" + std::to_string(id);
            t->tileType = types[id - 1];
            t->structureType = id == 2 ? Tile::STRUCTURE_TYPE_PILLAR : Tile::STRUCTURE_TYPE_FLOOR;
            tileset->addTile(t);
        }
        ResourceHandler::state().tilesets.push_back(tileset);
        ME::setNewMap("Fz");
        ME::setName("Fz");
        ME::setMapDimensions(6, 7, 3);
        ME::setMapTileDimensions(16, 32);
        ME::initDrawingLayer();
        for (std::size_t i = 0; i + 2 < size && i < 3 * 96; i += 3) stroke(data[i], data[i + 1], data[i + 2], *tileset);

        IsoErrors::reset();
        const auto map = ME::state().currentMap;
        if (map && ME::saveMapAs("Fz.xml")) {
            const auto before = ResourceHandler::state().maps.size();
            ResourceHandler::readAssets("Fz.xml");
            const auto& maps = ResourceHandler::state().maps;
            if (!IsoErrors::state().errorStrings.empty()) fault("the reader reported", IsoErrors::state().errorStrings.front());
            if (maps.size() == before) fault("no map read back", "");
            const auto a = withoutSectorLines(mapedittest::summary(*map));
            const auto b = withoutSectorLines(mapedittest::summary(*maps.back()));
            if (a != b) fault("the map read back differs", a + "\n----\n" + b);
        } else if (map && IsoErrors::state().errorCodes.empty()) {
            fault("a refused save without its report", "");
        }
        ME::closeMap(true);
    }
    DrawStack::resetErrors();
    platform::core::StaticStates::resetAll();
    return 0;
}
