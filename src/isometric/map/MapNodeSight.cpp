// MapNode: its sight. The map's two optional per-cell tables: stored light values that scripts read
// and write, and the sight map, a window of line-of-sight flags around each floor or wall cell,
// cast by rays or replayed from an imported list of numbers.
#include "isometric/map/MapNode.h"

#include "isometric/world/IsometricFloor.h"
#include "isometric/geom/IsometricUtils.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/assets/ResourceHandler.h"
#include "platform/core/Dynamic.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Trace.h"

#include <algorithm>

namespace {
struct SightCell {
    std::int32_t r, c, l;
};

// The map's cell count, 0 beyond MapNode::MAX_CELLS (sizes set by name after initialize).
std::int64_t cellCount(const MapNode& m) {
    if (m.width <= 0 || m.height <= 0 || m.depth <= 0) return 0;
    const std::int64_t n = std::int64_t(m.width) * m.height * m.depth;
    return n <= MapNode::MAX_CELLS ? n : 0;
}

// Appends the window of cell g to its sight entry, each in-map position valued by `value`; a
// cell that is neither floor nor wall gets nothing.
template <class Value>
void appendWindow(MapNode& m, std::int64_t g, const char* op, Value&& value) {
    const std::int64_t count = cellCount(m);
    if (g < 0 || g >= count) {
        TRACE_CLASS("MapNode", std::string(op) + ": cell index " + std::to_string(g) + " is outside 0.." +
                                   std::to_string(count - 1) + "; nothing made");
        return;
    }
    const std::int64_t plane = std::int64_t(m.width) * m.height;
    const SightCell at{std::int32_t((g % plane) / m.width), std::int32_t(g % m.width), std::int32_t(g / plane)};
    if (!IsometricFloor::getFloor(at.r, at.c, at.l) && !IsometricFloor::getWall(at.r, at.c, at.l)) return;
    // Made on first use: one empty list per cell index.
    if (m.sightData.size() != std::size_t(count)) m.sightData.assign(std::size_t(count), {});
    auto& entry = m.sightData[std::size_t(g)];
    // Clamped: the radius is set by name too, and a window grows with its cube.
    const std::int32_t reach = std::clamp(m.tileSightRadius, 0, MapNode::MAX_SIGHT_RADIUS);
    for (std::int32_t dl = -reach; dl <= reach; ++dl) {
        for (std::int32_t dr = -reach; dr <= reach; ++dr) {
            for (std::int32_t dc = -reach; dc <= reach; ++dc) {
                const SightCell to{at.r + dr, at.c + dc, at.l + dl};
                const bool inside =
                    to.l >= 0 && to.l < m.depth && to.r >= 0 && to.r < m.height && to.c >= 0 && to.c < m.width;
                entry.push_back(inside ? value(at, to) : 0);
            }
        }
    }
}

bool floorOrWall(const SightCell& c) {
    return IsometricFloor::getFloor(c.r, c.c, c.l) || IsometricFloor::getWall(c.r, c.c, c.l);
}
}  // namespace

void MapNode::loadSightMap() {
    IsoErrors::report("MN02", "loadSightMap( ) not implemented. Use loadSightMap1( ).");
}

void MapNode::loadSightMap1() {
    if (hasLightData) return;
    TRACE_CLASS("MapNode", "Making a new light map.");
    lightData.assign(std::size_t(cellCount(*this)), 0);
}

void MapNode::loadSightMap2(std::int64_t g) {
    const double ts = tileSize, td = tileDepth;
    appendWindow(*this, g, "loadSightMap2", [&](const SightCell& from, const SightCell& to) {
        const bool clear = IsometricUtils::rayCastXYZ2((from.c + 0.5) * ts, (from.r + 0.5) * ts, (from.l + 0.5) * td,
                                                       (to.c + 0.5) * ts, (to.r + 0.5) * ts, (to.l + 0.5) * td);
        return clear ? 1 : 0;
    });
}

void MapNode::loadSightMap2B(std::int64_t g) {
    appendWindow(*this, g, "loadSightMap2B", [&](const SightCell&, const SightCell& to) {
        if (!floorOrWall(to)) return 0;
        const std::int32_t v = rIndex >= 0 && std::size_t(rIndex) < importMap.size() ? importMap[std::size_t(rIndex)] : 0;
        if (rIndex < INT32_MAX) ++rIndex;
        return v;
    });
}

bool MapNode::importSightMap(const std::optional<std::vector<std::int32_t>>& values) {
    if (!values) {
        TRACE_CLASS("MapNode", "Warning: importSightMap null map. Must build from scratch.");
        return false;
    }
    if (values->size() < 2) {
        TRACE_CLASS("MapNode", "Warning: importSightMap no map size data. Must build from scratch.");
        return false;
    }
    if ((*values)[1] != tileSightRadius) {
        TRACE_CLASS("MapNode", "Warning: importSightMap sight radius doesn't match map sight radius. Must build from scratch.");
        return false;
    }
    importMap = *values;
    doImport = true;
    return true;
}

bool MapNode::importSightMapFromFile(const std::string& fileName) {
    if (!ResourceHandler::isTextData(fileName)) {
        TRACE_CLASS("MapNode", "Warning: importSightMapFromFile file \"" + fileName + "\" not found. Must build from scratch.");
        return false;
    }
    TRACE_CLASS("MapNode", "Found " + fileName);
    return importSightMap(sightNumbers(ResourceHandler::readTextData(fileName)));
}

std::vector<std::int32_t> MapNode::sightNumbers(const std::string& text) {
    std::vector<std::int32_t> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        const auto piece = std::string_view(text).substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        out.push_back(platform::core::truncTo<std::int32_t>(platform::core::parseNumberPrefix(piece)));
        if (comma == std::string::npos) return out;
        start = comma + 1;
    }
}

std::vector<std::int32_t> MapNode::exportSightMap() {
    IsoErrors::report("MN0X", "exportSightMap deprecated...");
    return {};
}

void MapNode::saveLightData(std::int32_t row, std::int32_t column, std::int32_t level, double value) {
    const std::int64_t i = cellIndex(row, column, level);
    if (i < 0) return;
    // Made here when the scene build has not made it yet, so an early write is kept.
    if (lightData.size() != std::size_t(cellCount(*this))) lightData.assign(std::size_t(cellCount(*this)), 0);
    lightData[std::size_t(i)] = platform::core::truncTo<std::int32_t>(value);
}

std::int32_t MapNode::getLightData(std::int32_t row, std::int32_t column, std::int32_t level) const {
    const std::int64_t i = cellIndex(row, column, level);
    return i < 0 || std::size_t(i) >= lightData.size() ? 0 : lightData[std::size_t(i)];
}

bool MapNode::rclCanSeercl(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t) const {
    return false;
}

void MapNode::setrclCanSeercl(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                              bool) {}
