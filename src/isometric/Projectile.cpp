#include "isometric/Projectile.h"

#include "isometric/IsoFields.h"
#include "isometric/VActor.h"
#include "platform/core/ClassBuilder.h"

void Projectile::kill() {
    isometric_fields::notBuiltYet("Projectile.kill: explosion sound");
    if (vactor) vactor->killMe();
}

ORVINT_REGISTER_CLASS(Projectile, "Projectile", platform::core::Object) {
    c.field("vactor", &Projectile::vactor)
        .field("mean", &Projectile::mean)
        .field("criticalStd", &Projectile::criticalStd)
        .field("missStd", &Projectile::missStd)
        .field("dmgVsArmor", &Projectile::dmgVsArmor)
        .field("displayName", &Projectile::displayName)
        .method("kill", &Projectile::kill);
}
