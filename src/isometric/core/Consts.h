// The game's named values: the player's name in prompt messages, the HUD behaviour and the events
// the engine sends it, the characters' walking and reach factors, the experience tables for
// defeated non-player characters, and the tables that turn the held direction controls into a
// keypad direction code and a grid vector. Read by the characters, the facade and the asset loader.
#pragma once

#include <array>
#include <cstdint>
#include <string>

class Consts {
public:
    // Only the name changes after start-up (the player asset's "displayname").
    struct State {
        std::string CHAR_NAME = "Tobren";
    };
    static State& state();
    static void resetStatics();

    static constexpr const char* HUD_BEHAVIOR = "HUD Behavior";
    static constexpr const char* HP_BAR_EVENT = "UpdateHPBar";
    static constexpr const char* MV_BAR_EVENT = "UpdateMVBar";
    // The three lantern events carry one text: the HUD redraws the same icon for each.
    static constexpr const char* LIGHTS_OUT_EVENT = "UpdateLightIcon";
    static constexpr const char* LIGHTS_ON_EVENT = "UpdateLightIcon";
    static constexpr const char* LIGHTS_UPDATE_EVENT = "UpdateLightIcon";
    static constexpr std::int32_t NPC_MAX_LEVEL = 8;
    static constexpr double STOP_SPEED = 0.3;
    static constexpr double START_VELOCITY = 1.0;
    static constexpr double ACCEL_FACTOR = 1.25;
    static constexpr double SLOWING_FACTOR = 0.7;
    static constexpr double DAMAGE_DELAY = 0.65;
    static constexpr double ATTACK_WARMUP = 0.4;
    static constexpr double CLOSE_FACTOR = 0.6;
    static constexpr std::int32_t LITTLE_SOUND_SCALE = 8;
    static constexpr std::int32_t BIG_SOUND_SCALE = 12;

    // By a non-player character's level; by its type's difficulty (decimal literals, not thirds).
    static constexpr std::array<std::int32_t, 21> npcExpTable = {40,   60,   100,  200,  400,  800,  1200,
                                                                 1800, 1800, 1800, 1800, 1800, 1800, 1800,
                                                                 1800, 1800, 1800, 1800, 1800, 1800, 1800};
    static constexpr std::array<double, 9> npcExpMultiplier = {1.0, 1.2, 1.25, 1.333, 1.5, 1.667, 1.75, 1.8, 2.0};

    // By motion code: the sum of "up" 1, "right" 2, "down" 4, "left" 8 held. Opposite controls
    // cancel and three or four give no direction; a straight control moves 0.707 on both grid
    // axes (the literal, not the root of one half), a diagonal pair 1.0 along one axis.
    static constexpr std::array<std::int32_t, 16> dirCodes = {0, 8, 6, 9, 2, 0, 3, 0, 4, 7, 0, 0, 1, 0, 0, 0};
    static constexpr std::array<double, 16> xKeyDirs = {0.0,   -0.707, 0.707, 0.0, 0.707, 0.0, 1.0, 0.0,
                                                        -0.707, -1.0,  0.0,   0.0, 0.0,   0.0, 0.0, 0.0};
    static constexpr std::array<double, 16> yKeyDirs = {0.0,   -0.707, -0.707, -1.0, 0.707, 0.0, 0.0, 0.0,
                                                        0.707, 0.0,    0.0,    0.0,  1.0,   0.0, 0.0, 0.0};
    // By direction code: the negation of the key vector that gives the code.
    static constexpr std::array<double, 10> xDirs = {0.0, 0.0, -0.707, -1.0, 0.707, 0.0, -0.707, 1.0, 0.707, 0.0};
    static constexpr std::array<double, 10> yDirs = {0.0, -1.0, -0.707, 0.0, -0.707, 0.0, 0.707, 0.0, 0.707, 1.0};

    // The direction controls held now ("up", "right", "down", "left"), as a motion code 0..15.
    static std::int32_t motionCode();
    // Table lookups; an index outside the table gives 0.
    static std::int32_t directionCode(std::int32_t index);
    static double xDirKey(std::int32_t index);
    static double yDirKey(std::int32_t index);
    static double xDir(std::int32_t index);
    static double yDir(std::int32_t index);
};
