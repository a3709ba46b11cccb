/*
 * Keeps the camera's one shared state in a function-local static, built on first use, and
 * registers its current sector by name.
 */
#include "isometric/VCamera.h"

#include "isometric/Sector.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/StaticState.h"

VCamera::State& VCamera::state() {
    static State s;
    return s;
}

void VCamera::resetStatics() { state() = State{}; }

ORVINT_STATIC_STATE(VCamera, "VCamera");

ORVINT_REGISTER_STATICS(VCamera, "VCamera") { c.staticField("currentSector", &VCamera::state().currentSector); }
