// The isometric engine's set-up for a scene and its error report: the projection constants every
// isometric class reads (cell size, level height, grid extents, the grid origin on screen, the
// stacked or layer layout, the draw-bucket ratio), `engineInitialize`, which sizes them for a
// scene, and `orvintError`, through which every fault of the isometric engine is reported with a
// four-character code. Static state only; main thread. Called by the scripting facade, the scene
// set-up behaviours and every isometric class.
#pragma once

#include "platform/core/Dynamic.h"

#include <cstdint>
#include <string>

class OrvintIsometric {
public:
    struct State {
        // Projection constants: start-up values until engineInitialize sets them up for a scene.
        std::int32_t tileSize = 32;
        std::int32_t tileDepth = 16;
        std::int32_t gridWidth = 320;
        std::int32_t gridHeight = 320;
        std::int32_t gridDepth = 112;
        std::int32_t nRows = 10;
        std::int32_t nColumns = 10;
        std::int32_t nLevels = 7;
        std::int32_t startX = 320;
        std::int32_t startY = 112;
        std::int32_t conversionMode = 0;  // 0 stacked layout, anything else the layer layout
        std::int32_t bucketDivisor = 8;
        double drawRatio = 0.5;
    };
    static State& state();
    static void resetStatics();

    // Traces "OrvintEngine Error " + code + ": " + message and records code + ": " + message in
    // the draw stack's error lists (the first error since their reset also sets its error state).
    // The caller goes on with its own neutral result.
    static void orvintError(const std::string& code, const std::string& message,
                            const platform::core::Dynamic& data = {});
};
