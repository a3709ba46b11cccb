/*
 * Registers the light class under its name, with a constructor taking three doubles and its data
 * fields reachable by name.
 */
#include "isometric/VLight.h"

#include "isometric/IsoFields.h"
#include "isometric/Sector.h"
#include "platform/core/ClassBuilder.h"

ORVINT_REGISTER_CLASS(VLight, "VLight", platform::core::Object) {
    c.constructor<double, double, double>();
    // The sector is a weak_ptr and so is registered through weakField, apart from the plain values
    // below; a light does not keep its sector alive.
    isometric_fields::weakField(c, "sector", &VLight::sector);
    // These names are plain strings, so renaming a member in the header does not rename its
    // registered field.
    c.field("radius", &VLight::radius)
        .field("sectorAmbient", &VLight::sectorAmbient)
        .field("mapAmbient", &VLight::mapAmbient)
        .field("fRadius", &VLight::fRadius)
        .field("power", &VLight::power)
        .field("castShadows", &VLight::castShadows)
        .field("x", &VLight::x)
        .field("y", &VLight::y)
        .field("z", &VLight::z)
        .field("redMultiplier", &VLight::redMultiplier)
        .field("greenMultiplier", &VLight::greenMultiplier)
        .field("blueMultiplier", &VLight::blueMultiplier)
        .field("spot", &VLight::spot)
        .field("dirx", &VLight::dirx)
        .field("diry", &VLight::diry)
        .field("dirz", &VLight::dirz)
        .field("rel_x", &VLight::rel_x)
        .field("rel_y", &VLight::rel_y)
        .field("rel_z", &VLight::rel_z)
        .field("autoSun", &VLight::autoSun);
}
