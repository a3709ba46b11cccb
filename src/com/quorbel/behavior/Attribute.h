// One configurable value of a behaviour: in a template the attribute's definition with its
// default value, in an attached behaviour the value stored for that attachment.
#pragma once

#include "platform/core/Dynamic.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <string>

namespace com::quorbel::behavior {

class Attribute : public platform::core::Object {
public:
    // `parent` is taken and not kept: no attribute records its owner.
    Attribute(std::int32_t ID, std::string fieldName, std::string fullName, platform::core::Dynamic value,
              std::string type, const platform::core::Dynamic& parent, bool hidden);

    std::int32_t ID;
    std::string fieldName;
    std::string fullName;
    // Selects the conversion of `value` (exact text).
    std::string type;
    std::string defaultValue;
    // As the readers made it.
    platform::core::Dynamic value;
    // The converted value, empty until converted.
    platform::core::Dynamic realValue;
    platform::core::Dynamic parent;
    // Never written into the script.
    bool hidden;
};

using AttributePtr = std::shared_ptr<Attribute>;

}  // namespace com::quorbel::behavior
