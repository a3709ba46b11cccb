// The camera of the sector road: the sector on screen and its glide between sectors. Static
// state only; main thread. This file holds the sector on screen; the glide comes with the camera
// work.
#pragma once

#include <memory>

class Sector;

class VCamera {
public:
    struct State {
        std::shared_ptr<Sector> currentSector;
    };
    static State& state();
    static void resetStatics();
};
