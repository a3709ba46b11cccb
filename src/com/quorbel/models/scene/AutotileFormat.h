// An autotile format: the layout of each of the 256 neighbour combinations, collapsed to the
// distinct layouts (told apart by identity, in order of first use) and the index of each
// combination's layout. Built once by the game model; tiles and tile layers read it.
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
    static constexpr std::size_t FLAG_COUNT = 256;

    // `corners` holds the layout of each flag byte, 256 entries. A missing or null entry (a format
    // the game model should have refused, see `complete`) takes layout 0, so every index stays
    // inside `animCorners` and `animCorners` holds no null.
    AutotileFormat(std::string name, std::int32_t id, std::int32_t tilesAcross, std::int32_t tilesDown,
                   std::vector<CornersPtr> corners);

    // Every one of the 256 flag bytes has a layout: the list is at least 256 long and none of its
    // first 256 entries is null.
    static bool complete(const std::vector<CornersPtr>& corners);

    std::int32_t autotileArrayLength = 0;
    std::int32_t defaultAnimationIndex = 0;
    std::string name;
    std::int32_t id;
    std::int32_t tilesAcross;
    std::int32_t tilesDown;
    std::vector<std::int32_t> animIndex;
    std::vector<CornersPtr> animCorners;
};

using AutotileFormatPtr = std::shared_ptr<AutotileFormat>;

}  // namespace com::quorbel::models::scene
