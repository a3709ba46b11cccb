// The isometric engine's scripting facade: static members that scenes, behaviours and the boot
// console call by name. This file holds the memory figure, the player's use of the object in
// reach, the player's points and bars, and (by name only) the inventory's and the lantern's
// forwarders and `initializePlayer`; the rest of the facade comes with the scripting work.
#pragma once

#include <cstdint>
#include <string>

class OrvintEngine {
public:
    // Say "_customEvent_" + HP_BAR_EVENT (MV_BAR_EVENT) to the scene's "HUD Behavior", which
    // reads the player's points back through player_hp and player_mv before this returns.
    static void updateBar_hp();
    static void updateBar_mv();
    // hp and en of the player's data; 0 without one.
    static std::int32_t player_hp();
    static std::int32_t player_mv();
    static std::int32_t playerSkillLevel(const std::string& name);
    // Heals the player n + max_hp x fraction (cut toward zero) and says whether it felt it; ""
    // and nothing changed without the player's actor or data.
    static std::string object_heal(std::int32_t n, double fraction);
    // The memory in use in whole megabytes (the figure / 1024 / 1024, truncated).
    static double rammb();
    // Operates the switch of the object in the player's reach; nothing without one.
    static void nearObjectSwitch();
};
