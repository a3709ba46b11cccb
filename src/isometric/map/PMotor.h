// A stepped straight-line motion from a start point to an end point (grid pixels), one step per
// call: the opening or the closing half of a gate. Owned by its `PGate`; main thread.
#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <memory>

class PGate;

class PMotor : public platform::core::Object {
public:
    explicit PMotor(const std::shared_ptr<PGate>& owner = nullptr) : owner(owner) {}

    // ---- fields (in declaration order) ----
    std::weak_ptr<PGate> owner;  // the gate owns its motors
    double p0x = 0, p0y = 0, p0z = 0;
    double p1x = 0, p1y = 0, p1z = 0;
    double vx = 0, vy = 0, vz = 0;
    std::int32_t steps = 0;
    std::int32_t currentStep = 0;
    double t = 0;

    void setPosition(double x, double y, double z);
    // The end point, and the direction as the unit vector toward it from the start point (set
    // the start point first). A zero-length direction stays (0, 0, 0).
    void setTarget(double x, double y, double z);
    // The direction as the unit vector of (dx, dy, dz) and the end point `distance` along it. A
    // zero vector gives direction (0, 0, 0) and an end point on the start point: nothing moves.
    void setDirection(double dx, double dy, double dz, double distance);
    void setSteps(std::int32_t n) { steps = n; }
    // `t` only; the step count stays.
    void setCurrentPosition(double position) { t = position; }
    // One step; true when the end (the start) had already been reached. With 0 steps the first
    // call reports the end and puts `t` at 1.
    bool stepForward();
    bool stepBackward();
    bool atEnd() const { return currentStep >= steps; }
    bool atStart() const { return currentStep <= 0; }
    double pos_x() const { return p0x + (p1x - p0x) * t; }
    double pos_y() const { return p0y + (p1y - p0y) * t; }
    double pos_z() const { return p0z + (p1z - p0z) * t; }
    // `t` = 1 - other.t: the partner travels the same line the other way.
    void reverseSync(const std::shared_ptr<PMotor>& other);
};
