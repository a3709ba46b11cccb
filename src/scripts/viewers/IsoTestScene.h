// What the isometric test scenes share: the draw stack's buckets sized from the grid that
// newIsometricScene set up, and the scene's isometric actors kept in the draw registry so that
// renderScene files them in their buckets as they move. Called by the test scenes' behaviours.
#pragma once

namespace scripts {

class IsoTestScene {
public:
    // After OrvintEngine.newIsometricScene: buckets for the whole grid, its triangle grid from the
    // levels, rows and columns, every sector shown and the default view box.
    static void prepareBuckets();
    // Every registered isometric actor not yet in the draw registry joins it; the set-up
    // behaviours make actors isometric at their own pace, so each frame may bring new ones.
    static void registerActors();
};

}  // namespace scripts
