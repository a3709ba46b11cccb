/*
 * Registers a switch's type, key name and target uid as named fields.
 */
#include "isometric/PSwitch.h"

#include "platform/core/ClassBuilder.h"

ORVINT_REGISTER_CLASS(PSwitch, "PSwitch", platform::core::Object) {
    c.field("type", &PSwitch::type).field("key_name", &PSwitch::key_name).field("target_uid", &PSwitch::target_uid);
}
