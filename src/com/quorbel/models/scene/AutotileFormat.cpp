/*
 * Collapses a list of layouts per flag byte into the distinct ones plus an index table, and
 * registers the class for use by name. Reading a layout takes two steps: the flag byte selects an
 * entry of animIndex, which selects an entry of animCorners.
 */
#include "com/quorbel/models/scene/AutotileFormat.h"

#include "platform/core/ClassBuilder.h"

#include <unordered_map>

namespace com::quorbel::models::scene {

AutotileFormat::AutotileFormat(std::string name, std::int32_t id, std::int32_t tilesAcross, std::int32_t tilesDown,
                               std::vector<CornersPtr> corners)
    : name(std::move(name)), id(id), tilesAcross(tilesAcross), tilesDown(tilesDown) {
    animIndex.assign(FLAG_COUNT, 0);
    // Keyed by pointer, so two equal layouts held in separate objects stay separate entries.
    std::unordered_map<const Corners*, std::int32_t> seen;
    for (std::size_t f = 0; f < FLAG_COUNT; ++f) {
        const Corners* c = f < corners.size() ? corners[f].get() : nullptr;
        if (!c) continue;
        // The size before the push is the index a new layout will get; for a known one emplace
        // changes nothing and returns the first index. Layouts A, B, A give animCorners {A, B} and
        // indices 0, 1, 0.
        auto [it, added] = seen.emplace(c, static_cast<std::int32_t>(animCorners.size()));
        if (added) animCorners.push_back(corners[f]);
        animIndex[f] = it->second;
    }
    autotileArrayLength = static_cast<std::int32_t>(animCorners.size());
    // Flag byte 255 has all eight bits set: the cell open on every side.
    defaultAnimationIndex = animIndex[FLAG_COUNT - 1];
}

bool AutotileFormat::complete(const std::vector<CornersPtr>& corners) {
    // Checked first so that the loop stays within the list.
    if (corners.size() < FLAG_COUNT) return false;
    for (std::size_t f = 0; f < FLAG_COUNT; ++f) {
        if (!corners[f]) return false;
    }
    return true;
}

}  // namespace com::quorbel::models::scene

using com::quorbel::models::scene::AutotileFormat;
using com::quorbel::models::scene::CornersPtr;

ORVINT_REGISTER_CLASS(AutotileFormat, "com.quorbel.models.scene.AutotileFormat", platform::core::Object) {
    c.constructor<std::string, std::int32_t, std::int32_t, std::int32_t, std::vector<CornersPtr>>()
        .readOnly("autotileArrayLength", &AutotileFormat::autotileArrayLength)
        .readOnly("defaultAnimationIndex", &AutotileFormat::defaultAnimationIndex)
        .readOnly("name", &AutotileFormat::name)
        .readOnly("id", &AutotileFormat::id)
        .readOnly("tilesAcross", &AutotileFormat::tilesAcross)
        .readOnly("tilesDown", &AutotileFormat::tilesDown)
        .readOnly("animIndex", &AutotileFormat::animIndex)
        .readOnly("animCorners", &AutotileFormat::animCorners)
        .staticMethod("complete", &AutotileFormat::complete);
}
