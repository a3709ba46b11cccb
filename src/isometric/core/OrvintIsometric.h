// The isometric engine's set-up for a scene, the start of a game and the error report: the
// projection constants every isometric class reads (cell size, level height, grid extents, the
// grid origin on screen, the stacked or layer layout, the draw-bucket ratio), `engineInitialize`,
// which sizes them for the current engine scene, `beginGame` and `getStartMap` over the game
// definitions, and `orvintError`, through which every fault of the isometric engine is reported
// with a four-character code. Static state only; main thread. Called by the scripting facade, the
// scene set-up behaviours and every isometric class.
#pragma once

#include "platform/core/Dynamic.h"

#include <cstdint>
#include <memory>
#include <string>

class Game;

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
        double drawRatio = 0.5;  // tileSize / tileDepth after set-up
        // The definition of the running game; null until beginGame sets it.
        std::shared_ptr<Game> game;
    };
    static State& state();
    static void resetStatics();

    // Traces "OrvintEngine Error " + code + ": " + message and records code + ": " + message in
    // the draw stack's error lists (the first error since their reset also sets its error state).
    // The caller goes on with its own neutral result.
    static void orvintError(const std::string& code, const std::string& message,
                            const platform::core::Dynamic& data = {});

    // Sizes the projection constants for the current engine scene, empties the registry of
    // isometric actors and makes one floor cell per level, row and column. A tile size of 0 takes
    // the scene's tile height. Non-square scene tiles (OI01) and bad arguments (OI02: a
    // non-positive tile size or depth, a grid depth under one level, a scene under one tile) change
    // nothing. The scene is enlarged to hold the projected grid and a screen beyond it.
    static void engineInitialize(std::int32_t gridDepth, std::int32_t tileDepth, std::int32_t conversionMode,
                                 std::int32_t tileSize = 0);
    // The start map's name of the registered game definition of that name; "" (and OI05) when
    // none is registered.
    static std::string getStartMap(const std::string& name);
    // Starts the named game: a new world, the definition as `game`, its start map as the world's
    // map (OI07 and false when it is not loaded), the game attributes of the player's start
    // values, the player with inventory and equipment, the flags reset, the map specials used once.
    // False without such a definition (nothing reported).
    static bool beginGame(const std::string& name);
};
