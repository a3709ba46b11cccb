// Every registered engine-wide state back to its start values, survivors included: what each
// test ends with (StateReset.cpp). A fixture that needs a clean start inside a test calls it
// once, while nothing it still holds points into the states.
#pragma once

#include "platform/core/StaticState.h"

namespace testsupport {

inline void resetAllStates() { platform::core::StaticStates::resetAll(); }

}  // namespace testsupport
