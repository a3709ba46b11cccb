// What the isometric test scenes share: the draw stack's buckets sized from the grid that
// newIsometricScene set up, and the scene's isometric actors kept in the draw registry so that
// renderScene files them in their buckets as they move, and the game's libraries read when no
// console read them. Called by the test scenes' behaviours.
#pragma once

namespace scripts {

class IsoTestScene {
public:
    static constexpr int PROPS = 7;
    // Opened by --scene, the boot console has read no library, and the props' set-ups then find
    // none of their images (an engine error that ends play): the game's libraries are read here
    // once, as the console reads them. Nothing when the console has read them already.
    static void readGameLibraries();
    // After OrvintEngine.newIsometricScene: buckets for the whole grid, its triangle grid from the
    // levels, rows and columns, every sector shown and the default view box.
    static void prepareBuckets();
    // Every registered isometric actor not yet in the draw registry joins it; the set-up
    // behaviours make actors isometric at their own pace, so each frame may bring new ones.
    static void registerActors();
    // "Initialize" to each live prop (group "Props") once, 20 ms after the scene starts (the
    // props' set-ups then make them isometric), for the scenes whose test sends it to none.
    static void initializeProps();
};

}  // namespace scripts
