// Checks of the world devices' attribute values against the content, each as a placed actor
// receives them (the behaviour's defaults, then its actor type's values, then the placement's):
// a lit wall's or floor's "Use" flag on needs its image type (else the lighting reports FD03 at
// every room build), a light's "Flag Name" names a game attribute that starts at 0 or 1 (else the
// light reports "General flag uninitialized"), and a spawn point has a "Spawn This" type and a
// poll interval above 0.
#pragma once

#include "Content.h"

namespace gamedata {

// After the resolver; a fault names the file, the line and the key.
void checkDevices(const Content& content);

}  // namespace gamedata
