// IsometricUtils: its sector test over the draw stack's loaded sectors, which only the drawing
// side knows.
#include "isometric/geom/IsometricUtils.h"

#include "isometric/render/DrawStack.h"

#include <algorithm>
#include <cstdint>
#include <vector>

bool IsometricUtils::sameSector(std::int32_t a1, std::int32_t a2, std::int32_t a3, std::int32_t b1, std::int32_t b2,
                                std::int32_t b3) {
    const std::vector<bool> first = DrawStack::sectorArray(a1, a2, a3);
    const std::vector<bool> second = DrawStack::sectorArray(b1, b2, b3);
    const std::int64_t last = std::min<std::int64_t>(DrawStack::state().MAX_SECTOR_LOADED,
                                                     std::int64_t(std::min(first.size(), second.size())) - 1);
    for (std::int64_t i = 0; i <= last; ++i) {
        if (first[std::size_t(i)] && second[std::size_t(i)]) return true;
    }
    return false;
}
