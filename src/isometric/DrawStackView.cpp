// The draw stack's view box: its extents in grid pixels, clamped to the grid the isometric set-up
// made, and the span of depth buckets it covers.
#include "isometric/DrawStack.h"

#include "isometric/IsoFields.h"
#include "isometric/OrvintIsometric.h"

#include <algorithm>

namespace {
std::int32_t clampExtent(std::int32_t value, std::int32_t gridExtent) {
    return std::max(1, std::min(value, gridExtent));
}
}  // namespace

void DrawStack::setViewWidth(std::int32_t w) {
    state().viewWidth = clampExtent(w, OrvintIsometric::state().gridWidth);
    updateMargins();
}

void DrawStack::setViewHeight(std::int32_t h) {
    state().viewHeight = clampExtent(h, OrvintIsometric::state().gridHeight);
    updateMargins();
}

void DrawStack::setViewDepth(std::int32_t d) {
    state().viewDepth = clampExtent(d, OrvintIsometric::state().gridDepth);
    OrvintIsometric::state().startY = state().viewDepth;
    updateMargins();
}

void DrawStack::updateMargins() {
    auto& s = state();
    s.viewBuckets = bucketIndex(s.viewWidth, s.viewHeight, s.viewDepth, 0);
    const std::int64_t top = std::int64_t(s.minBucket) + s.viewBuckets;
    // Clamped, so the bucket walk never runs past the array (the overflow report cannot fire).
    s.maxBucket = std::int32_t(std::min<std::int64_t>(top, MBSL - 1));
}

void DrawStack::preOptimizeWalls(std::int32_t) { isometric_fields::notBuiltYet("DrawStack.preOptimizeWalls"); }
