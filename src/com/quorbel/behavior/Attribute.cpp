#include "com/quorbel/behavior/Attribute.h"

namespace com::quorbel::behavior {

Attribute::Attribute(std::int32_t ID, std::string fieldName, std::string fullName, platform::core::Dynamic value,
                     std::string type, const platform::core::Dynamic& /*parent*/, bool hidden)
    : ID(ID),
      fieldName(std::move(fieldName)),
      fullName(std::move(fullName)),
      type(std::move(type)),
      value(std::move(value)),
      hidden(hidden) {}

}  // namespace com::quorbel::behavior
