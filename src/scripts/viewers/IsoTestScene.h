// What the isometric test scenes share: the draw stack's buckets sized from the grid that
// newIsometricScene set up, and the scene's isometric actors kept in the draw registry so that
// renderScene files them in their buckets as they move, and the game's libraries read when no
// console read them. Called by the test scenes' behaviours.
#pragma once

#include <memory>

namespace com::quorbel::models {
class Actor;
}

namespace scripts {

class IsoTestScene {
public:
    static constexpr int PROPS = 7;
    static constexpr int OBJECTS = 8;
    // Opened by --scene, the boot console has read no library, and the props' set-ups then find
    // none of their images (an engine error that ends play): the game's libraries are read here
    // once, as the console reads them. Nothing when the console has read them already.
    static void readGameLibraries();
    // After OrvintEngine.newIsometricScene: buckets for the whole grid, its triangle grid from the
    // levels, rows and columns, every sector shown and the default view box.
    static void prepareBuckets();
    // The view box the whole floor of the grid, as deep as the screen leaves room for below its
    // projection (at least a level), the camera at the grid's corner: the projection draws the
    // box's top corner at the grid's height across and its depth down, so the default box (as deep
    // as the grid) puts a three-level scene's floor below the screen.
    static void viewWholeGrid();
    // Every registered isometric actor not yet in the draw registry joins it; the set-up
    // behaviours make actors isometric at their own pace, so each frame may bring new ones.
    static void registerActors();
    // "Initialize" to each live prop (group "Props") once, 20 ms after the scene starts (the
    // props' set-ups then make them isometric), for the scenes whose test sends it to none.
    static void initializeProps();
    // "activate" to each live light source (type 92) 20 ms after the start, or to the one given:
    // their "Rotate Around Point" then orbits its centre (nothing else in these scenes starts it).
    static constexpr int LIGHTS = 92;
    static void startOrbits(const std::shared_ptr<com::quorbel::models::Actor>& only = nullptr);
};

}  // namespace scripts
