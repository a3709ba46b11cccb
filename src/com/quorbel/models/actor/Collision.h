// One collision record of an actor, handed to collision listeners, and its pooled contact points.
#pragma once

#include "platform/core/Object.h"

namespace com::quorbel::models::actor {

class Collision : public platform::core::Object {};

}  // namespace com::quorbel::models::actor
