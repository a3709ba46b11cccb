// Forwarding header: the placement record lives in the scene package.
#pragma once

#include "com/quorbel/models/scene/ActorInstance.h"

namespace com::quorbel::models {
using scene::ActorInstance;
}
