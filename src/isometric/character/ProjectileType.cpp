/*
 * Registers the projectile definition under its class name, so its fields can be read and written
 * by name at run time; a new one needs only its name, and the rest start from the header's
 * defaults.
 */
#include "isometric/character/ProjectileType.h"

#include "com/quorbel/models/actor/ActorType.h"
#include "isometric/resource/VSound.h"
#include "platform/core/ClassBuilder.h"

ORVINT_REGISTER_CLASS(ProjectileType, "ProjectileType", platform::core::Object) {
    // The strings are the names callers use: template_ is reached as "template", a word C++
    // reserves.
    c.constructor<std::string>()
        .field("name", &ProjectileType::name)
        .field("displayName", &ProjectileType::displayName)
        .field("template", &ProjectileType::template_)
        .field("vatname", &ProjectileType::vatname)
        .field("mean", &ProjectileType::mean)
        .field("criticalStd", &ProjectileType::criticalStd)
        .field("missStd", &ProjectileType::missStd)
        .field("dmgVsArmor", &ProjectileType::dmgVsArmor)
        .field("explodeSound", &ProjectileType::explodeSound)
        .field("max_life_ticks", &ProjectileType::max_life_ticks)
        .field("velocity", &ProjectileType::velocity);
}
