/*
 * Forwards a projectile's update and kill to the actor it holds in vactor, and registers its
 * fields and both methods by name. The projectile does no movement of its own here. A missing
 * actor is an error for update but is accepted by kill.
 */
#include "isometric/Projectile.h"

#include "isometric/IsoFields.h"
#include "isometric/VActor.h"
#include "isometric/OrvintIsometric.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/ClassRegistry.h"

void Projectile::kill() {
    isometric_fields::notBuiltYet("Projectile.kill: explosion sound");
    if (vactor) vactor->killMe();
}

// Without an actor, each call reports PR01 again and returns; the projectile stays as it was.
void Projectile::update() {
    if (!vactor) {
        OrvintIsometric::orvintError("PR01", "Projectile " + name + " null vactor");
        return;
    }
    // TEMPORARY: by name until VActor.update is on main.
    const platform::core::Dynamic va(vactor);
    // The class lookup can give null, so it is tested before hasMethod. An actor whose class has
    // no "update" is skipped silently.
    if (auto* info = platform::core::classOf(va); info && info->hasMethod("update")) {
        platform::core::DynamicArray none;
        platform::core::callMember(va, "update", none);
    }
}

ORVINT_REGISTER_CLASS(Projectile, "Projectile", platform::core::Object) {
    c.field("vactor", &Projectile::vactor)
        .field("mean", &Projectile::mean)
        .field("criticalStd", &Projectile::criticalStd)
        .field("missStd", &Projectile::missStd)
        .field("dmgVsArmor", &Projectile::dmgVsArmor)
        .field("displayName", &Projectile::displayName)
        .field("name", &Projectile::name)
        .method("kill", &Projectile::kill)
        .method("update", &Projectile::update);
}
