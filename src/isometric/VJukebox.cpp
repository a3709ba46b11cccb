/*
 * Registers the static call that plays a sound at a point; a null sound returns at once.
 */
#include "isometric/VJukebox.h"

#include "isometric/IsoFields.h"
#include "platform/core/ClassBuilder.h"

void VJukebox::playToPlayer(const platform::core::Dynamic& vsound, double, double, double, std::int32_t, std::int32_t) {
    if (vsound.isNull()) return;
    isometric_fields::notBuiltYet("VJukebox.playToPlayer");
}

ORVINT_REGISTER_STATICS(VJukebox, "VJukebox") {
    // These repeat the header's defaults, because a function pointer carries none; change both
    // together.
    c.staticMethod("playToPlayer", &VJukebox::playToPlayer,
                   {platform::core::Dynamic(), 0.0, 0.0, 0.0, -1, 0});
}
