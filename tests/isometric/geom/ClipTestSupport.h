// Polygons of the clipper written as point lists in the tests, and its operations called by name.
#pragma once

#include "isometric/geom/ClipManager.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Dynamic.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace cliptest {

using Points = std::vector<std::pair<double, double>>;

inline ClipPolygon poly(const Points& pts) {
    ClipPolygon p;
    for (auto [x, y] : pts) p.push_back(std::make_shared<ClipVertex>(x, y));
    return p;
}

inline Points pointsOf(const ClipPolygon& p) {
    Points out;
    for (const auto& v : p) out.emplace_back(v->x, v->y);
    return out;
}

// The polygon as the list a script passes.
inline platform::core::Dynamic toArray(const ClipPolygon& p) {
    platform::core::DynamicArray items;
    for (const auto& v : p) items.emplace_back(v);
    return platform::core::Dynamic::array(std::move(items));
}

inline platform::core::Dynamic callStatic(const std::string& name, platform::core::DynamicArray args) {
    return platform::core::ClassRegistry::find("ClipManager")->callStatic(name, args);
}

}  // namespace cliptest
