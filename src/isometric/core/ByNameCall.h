// Calls of members that neighbouring parts of the isometric engine complete later (the
// asset registries' sounds, the player's inventory, the game's messages): found by name in the
// class registry, so a caller works unchanged once the member lands. Main thread.
#pragma once

#include "platform/core/ClassRegistry.h"

#include <string_view>
#include <typeinfo>

namespace isometric_fields {

// Calls Class.member(args) when the class registers that static; false (result untouched) when
// it does not.
inline bool callStaticByName(std::string_view className, std::string_view member, platform::core::DynamicArray args,
                             platform::core::Dynamic* result = nullptr) {
    const platform::core::ClassInfo* info = platform::core::ClassRegistry::find(className);
    if (!info || !info->hasStatic(member)) return false;
    platform::core::Dynamic r = info->callStatic(member, args);
    if (result) *result = std::move(r);
    return true;
}

// Calls self.member(args) when self's class (or an ancestor) registers that method; false
// (result untouched) when it does not.
inline bool callMethodByName(platform::core::Object& self, std::string_view member, platform::core::DynamicArray args,
                             platform::core::Dynamic* result = nullptr) {
    const platform::core::ClassInfo* info = platform::core::ClassRegistry::findByType(typeid(self));
    if (!info || !info->hasMethod(member)) return false;
    platform::core::Dynamic r = info->callMethod(self, member, args);
    if (result) *result = std::move(r);
    return true;
}

}  // namespace isometric_fields
