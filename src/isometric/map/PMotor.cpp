/*
 * Moves a point along a straight segment by a parameter `t`. The start p0 comes first; an end
 * point, or a direction with a distance, then fixes p1 and the unit vector v. Each step changes
 * `currentStep` by one and derives `t` from it as a share of `steps`. The start has to be set
 * before the target or direction, because both are computed from p0 and `setPosition` refreshes
 * neither p1 nor v.
 */
#include "isometric/map/PMotor.h"

#include "isometric/core/IsoFields.h"
#include "isometric/map/PGate.h"
#include "platform/core/ClassBuilder.h"

#include <cmath>
#include <cstdint>

namespace {
// The unit vector of (x, y, z); (0, 0, 0) for the zero vector (and for non-finite lengths, so a
// motor given nonsense by name never spreads NaN into an object's position).
void unit(double x, double y, double z, double& ux, double& uy, double& uz) {
    const double len = std::sqrt(x * x + y * y + z * z);
    // The negated test also catches a NaN length, for which `len > 0` is false; `isfinite` catches
    // a length that overflowed to infinity, as with a component of 1e200.
    if (!(len > 0) || !std::isfinite(len)) {
        ux = uy = uz = 0;
        return;
    }
    ux = x / len;
    uy = y / len;
    uz = z / len;
}
}  // namespace

void PMotor::setPosition(double x, double y, double z) {
    p0x = x;
    p0y = y;
    p0z = z;
}

void PMotor::setTarget(double x, double y, double z) {
    p1x = x;
    p1y = y;
    p1z = z;
    // From (0, 0, 0) to (3, 4, 0) the length is 5, so v becomes (0.6, 0.8, 0).
    unit(x - p0x, y - p0y, z - p0z, vx, vy, vz);
}

void PMotor::setDirection(double dx, double dy, double dz, double distance) {
    unit(dx, dy, dz, vx, vy, vz);
    // The length of (dx, dy, dz) has no effect here: (0, 0, 2) with distance 10 ends 10 away, not
    // 20. A negative distance puts the end behind the start while v keeps pointing forward.
    p1x = p0x + vx * distance;
    p1y = p0y + vy * distance;
    p1z = p0z + vz * distance;
}

bool PMotor::stepForward() {
    // Saturating, and no division by a count of 0: counts set by name may be anything.
    if (currentStep < INT32_MAX) ++currentStep;
    // With 4 steps the first four calls give `t` 0.25, 0.5, 0.75 and 1 and return false; the fifth
    // returns true and puts the count back to 4. Reaching the end and reporting it are thus
    // separate calls.
    if (currentStep > steps || steps <= 0) {
        currentStep = steps;
        t = 1;
        return true;
    }
    t = static_cast<double>(currentStep) / steps;
    return false;
}

bool PMotor::stepBackward() {
    if (currentStep > INT32_MIN) --currentStep;
    // From step 1 the first call gives step 0 and `t` 0 but returns false; the next one goes below
    // 0, is put back and returns true.
    if (currentStep < 0) {
        currentStep = 0;
        t = 0;
        return true;
    }
    t = steps > 0 ? static_cast<double>(currentStep) / steps : 1.0;
    return false;
}

void PMotor::reverseSync(const std::shared_ptr<PMotor>& other) {
    // `currentStep` is left alone, so the next step of this motor overwrites the mirrored `t` with
    // one from its own count.
    if (other) t = 1 - other->t;
}

ORVINT_REGISTER_CLASS(PMotor, "PMotor", platform::core::Object) {
    c.factory([](platform::core::DynamicArray& args) {
        return std::make_shared<PMotor>(args.empty() ? nullptr : args[0].getObjectAs<PGate>());
    });
    isometric_fields::weakField(c, "owner", &PMotor::owner);
    c.field("p0x", &PMotor::p0x)
        .field("p0y", &PMotor::p0y)
        .field("p0z", &PMotor::p0z)
        .field("p1x", &PMotor::p1x)
        .field("p1y", &PMotor::p1y)
        .field("p1z", &PMotor::p1z)
        .field("vx", &PMotor::vx)
        .field("vy", &PMotor::vy)
        .field("vz", &PMotor::vz)
        .field("steps", &PMotor::steps)
        .field("currentStep", &PMotor::currentStep)
        .field("t", &PMotor::t)
        .method("setPosition", &PMotor::setPosition)
        .method("setTarget", &PMotor::setTarget)
        .method("setDirection", &PMotor::setDirection)
        .method("setSteps", &PMotor::setSteps)
        .method("setCurrentPosition", &PMotor::setCurrentPosition)
        .method("stepForward", &PMotor::stepForward)
        .method("stepBackward", &PMotor::stepBackward)
        .method("atEnd", &PMotor::atEnd)
        .method("atStart", &PMotor::atStart)
        .method("pos_x", &PMotor::pos_x)
        .method("pos_y", &PMotor::pos_y)
        .method("pos_z", &PMotor::pos_z)
        .method("reverseSync", &PMotor::reverseSync);
}
