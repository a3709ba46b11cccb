#include "isometric/character/Projectile.h"

#include "isometric/core/IsoFields.h"
#include "isometric/actor/VActor.h"
#include "isometric/core/IsoErrors.h"
#include "platform/core/ClassBuilder.h"

void Projectile::kill() {
    isometric_fields::notBuiltYet("Projectile.kill: explosion sound");
    if (vactor) vactor->killMe();
}

void Projectile::update() {
    if (!vactor) {
        IsoErrors::report("PR01", "Projectile " + name + " null vactor");
        return;
    }
    vactor->update();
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
