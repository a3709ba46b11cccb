// A sub-floor region of a sector: one floor wall, drawn by one layer of the sector's draw stack,
// and the isometric actors standing on it. This file holds what re-homing an actor reads.
#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <vector>

class Sector;
class Wall;
class VActor;

class Subsector : public platform::core::Object {
public:
    Subsector() = default;

    std::weak_ptr<Sector> owner;  // the sector owns its subsectors
    std::shared_ptr<Wall> floor;
    std::vector<std::shared_ptr<VActor>> population;
    std::int32_t layerIndex = 0;
};
