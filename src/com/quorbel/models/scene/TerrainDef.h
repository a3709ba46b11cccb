// Terrain-region definitions live with the other region records.
#pragma once

#include "com/quorbel/models/scene/RegionDef.h"
