// The bucket draw stack: static state of the isometric view shared by both drawing roads — the
// depth buckets of image actors (ordered by grid x + y + z), the current map, the highest loaded
// sector id, the static sector map of cells, and the isometric engine's error lists. Static state
// only; main thread. The camera, view box and frame drawing come with the rendering work.
#pragma once

#include "platform/core/Dynamic.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace com::quorbel::models {
class Actor;
}
class MapNode;

class DrawStack {
public:
    using ActorPtr = std::shared_ptr<com::quorbel::models::Actor>;

    static constexpr std::int32_t MBSL = 14000;
    static constexpr std::int32_t MAX_SECTOR = 100;

    struct State {
        std::int32_t MAX_SECTOR_LOADED = 0;
        // Slot i: the image actors filed under depth bucket i (empty until filed).
        std::vector<std::vector<ActorPtr>> buckets = std::vector<std::vector<ActorPtr>>(MBSL);
        std::int32_t stackSize = 0;
        std::shared_ptr<MapNode> currentMap;
        // level -> row -> column -> bool list indexed by sector id; filled only by setSectorArray.
        std::vector<std::vector<std::vector<std::vector<bool>>>> sectorMap;
        std::vector<ActorPtr> drawRegistry;
        bool updateLights = false;
        bool errorState = false;
        std::string errorString;
        std::vector<std::string> errorStrings;
        std::vector<std::string> errorCodes;
        // ---- view box ----
        // Extents along grid x, y, z in grid pixels, and the buckets the view spans from minBucket.
        std::int32_t viewWidth = 0;
        std::int32_t viewHeight = 0;
        std::int32_t viewDepth = 0;
        std::int32_t viewBuckets = 0;
        std::int32_t minBucket = 0;
        std::int32_t maxBucket = 0;
    };
    static State& state();
    static void resetStatics();

    // offset + int(x / bucketDivisor) + int(y / bucketDivisor) + int(z * drawRatio / bucketDivisor),
    // each quotient truncated toward zero; unclamped.
    static std::int32_t bucketIndex(std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t offset);
    // bucketIndex clamped to 0 .. MBSL - 1.
    static std::int32_t safeBucketIndex(std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t offset);
    // Takes the actor's image actor (and its second one while in use) out of bucket `index`;
    // nothing outside 0 .. MBSL - 1.
    static void pullActor(const ActorPtr& actor, std::int32_t index);
    // Files the actor's image actor (and its second one while in use) into bucket `index`;
    // nothing outside 0 .. MBSL - 1.
    static void pushActor(const ActorPtr& actor, std::int32_t index);

    // The sector list of a cell: entry i is true when the cell belongs to sector i. An empty list
    // for a cell the sector map does not hold.
    static std::vector<bool> sectorArray(std::int32_t row, std::int32_t column, std::int32_t level);
    // Marks each listed sector id true in the cell's entry, then traces "DEBUG: " and the entry.
    static void setSectorArray(std::int32_t row, std::int32_t column, std::int32_t level,
                               const std::vector<std::int32_t>& sectors);
    // Leaves the sector map as it is.
    static void sectorMapReset();

    // `errorState` false, `errorString` "", both lists new and empty.
    static void resetErrors();
    // Appends one reported error (OrvintIsometric.orvintError's recording).
    static void recordError(const std::string& code, const std::string& text);

    // ---- view box ----
    // Each extent becomes int(max(1, min(value, the grid extent of OrvintIsometric on that
    // axis))), then updateMargins; the depth also moves the grid origin's scene y to it.
    static void setViewWidth(std::int32_t w);
    static void setViewHeight(std::int32_t h);
    static void setViewDepth(std::int32_t d);
    // viewBuckets from the view box, maxBucket = min(minBucket + viewBuckets, MBSL - 1).
    static void updateMargins();
    // The draw order of one sector once all actors of its map exist; the rendering work builds it.
    static void preOptimizeWalls(std::int32_t sectorId);
};
