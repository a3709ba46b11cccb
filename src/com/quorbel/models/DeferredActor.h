// Forwarding header: the deferred-actor record lives in the scene package.
#pragma once

#include "com/quorbel/models/scene/DeferredActor.h"

namespace com::quorbel::models {
using scene::DeferredActor;
}
