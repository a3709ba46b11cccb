// An autotile format: the layout of each of the 256 neighbour combinations, collapsed to the
// distinct layouts (told apart by identity) and the index of each combination's layout.
#pragma once

#include "com/quorbel/models/scene/Corners.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace com::quorbel::models::scene {

class AutotileFormat : public platform::core::Object {
public:
    // `corners` holds the layout of each flag byte, 256 entries.
    AutotileFormat(std::string name, std::int32_t id, std::int32_t tilesAcross, std::int32_t tilesDown,
                   std::vector<CornersPtr> corners);

    std::string name;
    std::int32_t id;
    std::int32_t tilesAcross;
    std::int32_t tilesDown;
    std::int32_t autotileArrayLength = 0;
    std::int32_t defaultAnimationIndex = 0;
    std::vector<std::int32_t> animIndex;
    std::vector<CornersPtr> animCorners;
};

using AutotileFormatPtr = std::shared_ptr<AutotileFormat>;

}  // namespace com::quorbel::models::scene
