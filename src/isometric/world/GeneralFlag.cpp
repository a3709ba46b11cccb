/*
 * Registers GeneralFlag by name with its constructor and name field.
 */
#include "isometric/world/GeneralFlag.h"

#include "platform/core/ClassBuilder.h"

ORVINT_REGISTER_CLASS(GeneralFlag, "GeneralFlag", platform::core::Object) {
    c.constructor<std::string>().field("name", &GeneralFlag::name);
}
