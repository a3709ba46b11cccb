// A light source of the isometric world at a grid point: its reach, full-strength radius, power,
// colour, the ambient it adds to its sector, and an optional spot direction. A map's lights
// belong to a sector; an actor's own light to the actor. Walls light themselves with private
// copies (`copy`), each carrying the shadows other walls cast on that one wall. Main thread only.
#pragma once

#include "platform/core/Object.h"

#include <memory>
#include <vector>

class Sector;
class ImageResource;
class Shadow;

class VLight : public platform::core::Object {
public:
    // A light made here is not yet shared, so it cannot name itself: make lights with `create`
    // (as the by-name constructor and `copy` do), which makes it `lastLightCreated`.
    VLight(double x = 0, double y = 0, double z = 0) : x(x), y(y), z(z) {}
    static std::shared_ptr<VLight> create(double x = 0, double y = 0, double z = 0);

    // ---- fields, in declaration order ----
    std::weak_ptr<Sector> sector;
    std::shared_ptr<ImageResource> lightImage;
    double radius = 384;
    double sectorAmbient = 0.1;
    double mapAmbient = 0;
    double fRadius = 64;  // within it distance does not weaken the light
    double power = 1;
    bool castShadows = true;  // carried with the light; casting does not consult it
    double x = 0;
    double y = 0;
    double z = 0;
    double redMultiplier = 1;
    double greenMultiplier = 1;
    double blueMultiplier = 1;
    // On a wall's copy: the lasting shadows other walls cast on that wall, and the temporary
    // ones of the actor-shadow pass.
    std::vector<std::shared_ptr<Shadow>> shadows;
    std::vector<std::shared_ptr<Shadow>> temp_shadows;
    double spot = 0;  // 0 shines alike everywhere, 1 only along the direction
    double dirx = 0;
    double diry = 0;
    double dirz = -1;
    double rel_x = 0;
    double rel_y = 0;
    double rel_z = 0;
    bool autoSun = false;  // a sector's automatic window or doorway light

    // A new light at the same place with the same sector, reach, ambients, power, colour, spot
    // and direction; the rest as a new light (no shadows). It becomes `lastLightCreated`.
    std::shared_ptr<VLight> copy() const;
    // The same copy made in `spare`, a light nobody else holds, in place of a new one (its lists
    // keep their storage); without a spare (or given this light itself), a new one.
    std::shared_ptr<VLight> copy(const std::shared_ptr<VLight>& spare) const;

    // Stored unchecked: the light models clamp what they read.
    void setPower(double v) { power = v; }
    void setAmbient(double v) { sectorAmbient = v; }
    void setMapAmbient(double v) { mapAmbient = v; }
    void setfRadius(double v) { fRadius = v; }
    void setRedMultiplier(double v) { redMultiplier = v; }
    void setGreenMultiplier(double v) { greenMultiplier = v; }
    void setBlueMultiplier(double v) { blueMultiplier = v; }
    bool isDirLight() const { return spot > 0; }
    bool isAutoSun() const { return autoSun; }
    // Spot factor and unit direction. A spot outside 0..1 (NaN included) is VL00 and a zero or
    // not finite length is ignored; either way nothing changes.
    void setSpot(double spot, double dx, double dy, double dz);

    struct State {
        std::shared_ptr<VLight> lastLightCreated;
    };
    static State& state();
    static void resetStatics();
};
