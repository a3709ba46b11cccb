// The camera brain (type brain name "AICamera"): the sensor's watcher with its type's own view
// angles, cool-down and alarm sound, always shouting "playerAt", which sends pawns to the spot.
// It shares the sensor's watch rather than repeating it. Made by `Mobile.initBrain`.
#pragma once

#include "isometric/character/AISensor.h"

class AICamera : public AISensor {
public:
    explicit AICamera(const std::shared_ptr<Mobile>& owner) : AISensor(owner) { reportMessage = "playerAt"; }

    // Only the "foundPlayer" task: a camera reads no special.
    void initialize() override { makeReportTask(); }
};
