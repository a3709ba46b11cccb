// One collision record, handed to collision listeners. Here only its place; the collision model
// completes it.
#pragma once

#include "platform/core/Object.h"

namespace com::quorbel::models::collision {

class Collision : public platform::core::Object {};

}  // namespace com::quorbel::models::collision
