// libFuzzer target for the small texts the isometric engine reads inside its files and from its
// saved games, on a fixed 4 x 3 x 2 map of two sectors read through the loader. The input's lines:
//   1. a sight-map text, imported from a file as it stands and again behind a header the map
//      accepts, then replayed over every cell of the map;
//   2. a flag's string array, entries between '|' (a lone '~' a missing entry), made into a flag
//      on the map, exported with every flag and each export made into a flag again;
//   3. a sector list, checked against the map, stored by a placement and given to an actor;
//   4. and on: meta-node values, "tag=value" (no '=': no tag; "tag=" alone: no value), each put
//      on the map, the placement and the flag and read back.
// Nothing may crash, hang, leak or trip a sanitizer. Kept inputs live in tests/data/fuzz/iso_text/.
#include "IsoAssetTarget.h"

#include "com/quorbel/models/Actor.h"
#include "isometric/world/Flag.h"
#include "isometric/world/IsometricActor.h"
#include "isometric/world/IsometricFloor.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/MetaActor.h"
#include "isometric/map/MetaNode.h"
#include "isometric/core/OrvintIsometric.h"
#include "isometric/map/PlaceNode.h"
#include "isometric/assets/ResourceHandler.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view MAP_XML = R"(<asset type="map" name="T" width="4" height="3" depth="2" tilesize="16" tiledepth="32">
<sector id="0" cameraX="0" cameraY="0" cameraZ="0" row="0" col="0" level="0" width="2" height="3" depth="2"/>
<sector id="1" cameraX="2" cameraY="0" cameraZ="0" row="0" col="2" level="0" width="2" height="3" depth="2"/>
<sectormap level="0">0,0,1,1,0,0,1,1,0,0,1,1</sectormap>
<sectormap level="1">0,0,1,1,0,0,1,1,0,0,1,1</sectormap>
<floorplan tileset="ProbeTiles" level="0" sector="map">2,0,0,2,0,9,0,0,2,0,14,2</floorplan>
<floorplan tileset="ProbeTiles" level="1" sector="map">2,-1,-1,2,-1,-1,-1,-1,2,-1,-1,2</floorplan>
</asset>)";

std::vector<std::string> split(std::string_view text, char at) {
    std::vector<std::string> out;
    for (;;) {
        const auto i = text.find(at);
        out.emplace_back(text.substr(0, i));
        if (i == std::string_view::npos) return out;
        text.remove_prefix(i + 1);
    }
}

void writeText(const std::string& id, const std::string& text) {
    isofuzz::writeData(id, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// The sight map: imported as written, then behind the map's own header, and replayed cell by cell.
void sightMap(MapNode& m, const std::string& text) {
    writeText("s.txt", text);
    writeText("s2.txt", "0," + std::to_string(m.tileSightRadius) + "," + text);
    ResourceHandler::readTextData("s.txt");
    ResourceHandler::readTextData("s2.txt");
    m.importSightMapFromFile("s.txt");
    if (!m.importSightMapFromFile("s2.txt")) std::abort();  // its header matches the map
    auto& iso = OrvintIsometric::state();
    iso.nRows = m.height;
    iso.nColumns = m.width;
    iso.nLevels = m.depth;
    IsometricFloor::initFloors(std::int64_t(m.width) * m.height * m.depth);
    for (std::int32_t l = 0; l < m.depth; ++l) {
        for (std::int32_t r = 0; r < m.height; ++r) {
            for (std::int32_t c = 0; c < m.width; ++c) {
                if (m.floorAt(r, c, l)) IsometricFloor::setFloor(r, c, l, true);
                else if (m.nodeAtGrid(r, c, l)) IsometricFloor::setWall(r, c, l, true);
            }
        }
    }
    m.loadSightMap1();
    for (std::int64_t g = -1; g <= std::int64_t(m.width) * m.height * m.depth; ++g) m.loadSightMap2B(g);
}

std::vector<std::optional<std::string>> entries(const std::string& line) {
    std::vector<std::optional<std::string>> out;
    for (auto& e : split(line, '|')) out.push_back(e == "~" ? std::nullopt : std::optional<std::string>(std::move(e)));
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    isofuzz::quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    isofuzz::Session session;
    writeText("t.xml", std::string(MAP_XML));
    ResourceHandler::readAssets("t.xml");
    const auto map = ResourceHandler::getMapData("T");
    if (!map) std::abort();  // the fixed map must read

    auto lines = split(std::string_view(reinterpret_cast<const char*>(data), size), '\n');
    lines.resize(std::max<std::size_t>(lines.size(), 3));

    sightMap(*map, lines[0]);

    const auto flag = ResourceHandler::newFlagFromStringArray(map, entries(lines[1]));
    if (!flag) std::abort();

    map->checkSector(lines[2]);
    const auto placement =
        map->addPlacement(ResourceHandler::getMetaActor("Hero"), 1, 1, 0, split(lines[2], ','));
    auto actor = std::make_shared<com::quorbel::models::Actor>();
    IsometricActor::initializeArrays(actor);
    IsometricActor::setSectorData(actor, placement->sectors);
    for (const auto id : placement->sectors) {
        IsometricActor::setSectorRedrawFlag(actor, id, true);
        IsometricActor::getSectorRedrawFlag(actor, id);
        map->getSector(id);
    }

    for (std::size_t i = 3; i < lines.size(); ++i) {
        const auto eq = lines[i].find('=');
        std::optional<std::string> tag, value;
        if (eq == std::string::npos) {
            value = lines[i];
        } else {
            tag = lines[i].substr(0, eq);
            if (eq + 1 < lines[i].size()) value = lines[i].substr(eq + 1);
        }
        const MetaNode node("B", "A", tag, value);
        node.valueText();
        node.toVector();
        map->addNode("B", "A", tag, value);
        placement->addNode("B", "A", tag, value);
        flag->addNode("B", "A", tag, value);
    }
    placement->addNodesFromFlag(flag);
    placement->toNodeVector();
    map->toNodeVector();
    ResourceHandler::exportFlagsToArray(map, true);
    for (const auto& strings : ResourceHandler::exportFlagsToArray(map, false)) {
        std::vector<std::optional<std::string>> again(strings.begin(), strings.end());
        ResourceHandler::newFlagFromStringArray(map, again);
    }
    actor->orvintData = nullptr;
    return 0;
}
