/*
 * Registers ChestFlag by name with its constructor and name field.
 */
#include "isometric/world/ChestFlag.h"

#include "platform/core/ClassBuilder.h"

ORVINT_REGISTER_CLASS(ChestFlag, "ChestFlag", platform::core::Object) {
    c.constructor<std::string>().field("name", &ChestFlag::name);
}
