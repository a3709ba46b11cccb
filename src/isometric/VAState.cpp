/*
 * Registers the state type by name, with its string constructor and name field.
 */
#include "isometric/VAState.h"

#include "platform/core/ClassBuilder.h"

ORVINT_REGISTER_CLASS(VAState, "VAState", platform::core::Object) {
    c.constructor<std::string>().field("name", &VAState::name);
}
