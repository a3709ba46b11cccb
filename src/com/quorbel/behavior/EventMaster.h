// The hub of native-service events (purchases, ads, ...); nothing on this platform sends any.
#pragma once

#include "platform/core/Object.h"

namespace com::quorbel::behavior {

class EventMaster : public platform::core::Object {};

}  // namespace com::quorbel::behavior
