/*
 * Creates, duplicates and aims lights, and remembers the newest one in a single shared state.
 * Creation and both forms of copying end by recording the light there, and since that reference is
 * a strong one, the newest light stays alive until another replaces it or the state is reset. The
 * by-name constructor takes the same path as code that calls the factory function.
 */
#include "isometric/light/VLight.h"

#include "isometric/resource/ImageResource.h"
#include "isometric/core/IsoFields.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/map/Sector.h"
#include "isometric/light/Shadow.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/StaticState.h"

#include <cmath>

VLight::State& VLight::state() {
    static State s;
    return s;
}

// Assigns into the existing object rather than replacing it, so the address of lastLightCreated
// handed to the class registration stays valid.
void VLight::resetStatics() { state() = State{}; }

std::shared_ptr<VLight> VLight::create(double x, double y, double z) {
    auto light = std::make_shared<VLight>(x, y, z);
    state().lastLightCreated = light;
    return light;
}

std::shared_ptr<VLight> VLight::copy() const { return copy(nullptr); }

std::shared_ptr<VLight> VLight::copy(const std::shared_ptr<VLight>& spare) const {
    std::shared_ptr<VLight> c;
    // Reusing this light as its own spare would wipe the fields before they were read below, so
    // that case makes a new light instead.
    if (!spare || spare.get() == this) {
        c = create(x, y, z);
    } else {
        // Every field as a new light's; the lists emptied, keeping their storage.
        auto shadowList = std::move(spare->shadows);
        // Both lists are moved out first because the whole-object assignment that follows would
        // otherwise overwrite them.
        auto tempList = std::move(spare->temp_shadows);
        *spare = VLight(x, y, z);
        // Clearing releases the references to the old shadows but leaves the vector's capacity for
        // the next cast.
        shadowList.clear();
        tempList.clear();
        spare->shadows = std::move(shadowList);
        spare->temp_shadows = std::move(tempList);
        state().lastLightCreated = spare;
        c = spare;
    }
    // lightImage, castShadows, autoSun and rel_x to rel_z are not carried over: a copy of a light
    // with autoSun set reports isAutoSun as false.
    c->sector = sector;
    c->radius = radius;
    c->sectorAmbient = sectorAmbient;
    c->mapAmbient = mapAmbient;
    c->fRadius = fRadius;
    c->power = power;
    c->redMultiplier = redMultiplier;
    c->greenMultiplier = greenMultiplier;
    c->blueMultiplier = blueMultiplier;
    c->spot = spot;
    c->dirx = dirx;
    c->diry = diry;
    c->dirz = dirz;
    return c;
}

// The direction is needed even for spot 0: a zero vector leaves the old spot in place, so a spot
// cannot be switched off that way. The vector (0, 3, -4) has length 5 and is stored as (0, 0.6,
// -0.8).
void VLight::setSpot(double newSpot, double dx, double dy, double dz) {
    // Components as large as 1e200 overflow when squared, so the length becomes infinite and the
    // call is ignored.
    const double len = std::sqrt(dx * dx + dy * dy + dz * dz);
    // Written as "not inside" so a NaN spot is refused too.
    if (!(newSpot >= 0 && newSpot <= 1)) {
        IsoErrors::report("VL00", "setSpot spot out of range " + platform::core::numberToString(newSpot));
        return;
    }
    // A zero direction has no unit form; an infinite or NaN one would store NaN.
    if (len == 0 || !std::isfinite(len)) return;
    spot = newSpot;
    dirx = dx / len;
    diry = dy / len;
    dirz = dz / len;
}

ORVINT_STATIC_STATE(VLight, "VLight");

ORVINT_REGISTER_CLASS(VLight, "VLight", platform::core::Object) {
    // A factory instead of a plain constructor, so lights made by name are recorded as
    // lastLightCreated too.
    c.factory([](platform::core::DynamicArray& args) {
        return VLight::create(isometric_fields::numberArg(args, 0), isometric_fields::numberArg(args, 1),
                              isometric_fields::numberArg(args, 2));
    });
    isometric_fields::weakField(c, "sector", &VLight::sector);
    c.field("lightImage", &VLight::lightImage)
        .field("radius", &VLight::radius)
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
        .field("shadows", &VLight::shadows)
        .field("temp_shadows", &VLight::temp_shadows)
        .field("spot", &VLight::spot)
        .field("dirx", &VLight::dirx)
        .field("diry", &VLight::diry)
        .field("dirz", &VLight::dirz)
        .field("rel_x", &VLight::rel_x)
        .field("rel_y", &VLight::rel_y)
        .field("rel_z", &VLight::rel_z)
        .field("autoSun", &VLight::autoSun)
        .method("copy", static_cast<std::shared_ptr<VLight> (VLight::*)() const>(&VLight::copy))
        .method("setPower", &VLight::setPower)
        .method("setAmbient", &VLight::setAmbient)
        .method("setMapAmbient", &VLight::setMapAmbient)
        .method("setfRadius", &VLight::setfRadius)
        .method("setRedMultiplier", &VLight::setRedMultiplier)
        .method("setGreenMultiplier", &VLight::setGreenMultiplier)
        .method("setBlueMultiplier", &VLight::setBlueMultiplier)
        .method("isDirLight", &VLight::isDirLight)
        .method("isAutoSun", &VLight::isAutoSun)
        .method("setSpot", &VLight::setSpot)
        .staticMethod("create", &VLight::create)
        .staticField("lastLightCreated", &VLight::state().lastLightCreated);
}
