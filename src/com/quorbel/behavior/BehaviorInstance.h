// A behaviour attached to a scene, an actor type or a placed actor: the behaviour's ID and this
// attachment's attribute values, keyed by attribute ID as text. Made by the attribute-value reader
// (and, without values, for an event sheet); the engine's behaviour set-up makes one attached
// behaviour of each enabled instance. Never changed after construction.
#pragma once

#include "platform/core/Dynamic.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <memory>

namespace com::quorbel::behavior {

class BehaviorInstance : public platform::core::Object {
public:
    // Keeps `values` itself (not a copy); a null map becomes an empty one.
    BehaviorInstance(std::int32_t behaviorID, platform::core::StringMapPtr values);

    std::int32_t behaviorID;
    platform::core::StringMapPtr values;
    bool enabled = true;
};

using BehaviorInstancePtr = std::shared_ptr<BehaviorInstance>;

}  // namespace com::quorbel::behavior
