// The isometric engine's scripting facade: static members that scenes, behaviours and the boot
// console call by name. This file holds the memory figure and the player's use of the object in
// reach; the rest of the facade comes with the scripting work.
#pragma once

class OrvintEngine {
public:
    // The memory in use in whole megabytes (the figure / 1024 / 1024, truncated).
    static double rammb();
    // Operates the switch of the object in the player's reach; nothing without one.
    static void nearObjectSwitch();
};
