// The round-trip summary of a map (isometric/editor/MapSummary), under the name the tests use.
#pragma once

#include "isometric/editor/MapSummary.h"

#include <string>

namespace mapedittest {

inline std::string summary(const MapNode& m) { return MapSummary::text(m); }

}  // namespace mapedittest
