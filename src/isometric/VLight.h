// A light source of the isometric world at a grid point: its reach, full-strength radius, power,
// colour, the ambient it adds to its sector, and an optional spot direction. This file holds the
// light's data; the wall lighting and shadow casting come with the lighting work.
#pragma once

#include "platform/core/Object.h"

#include <memory>

class Sector;

class VLight : public platform::core::Object {
public:
    VLight(double x = 0, double y = 0, double z = 0) : x(x), y(y), z(z) {}

    std::weak_ptr<Sector> sector;
    double radius = 384;
    double sectorAmbient = 0.1;
    double mapAmbient = 0;
    double fRadius = 64;
    double power = 1;
    bool castShadows = true;
    double x = 0;
    double y = 0;
    double z = 0;
    double redMultiplier = 1;
    double greenMultiplier = 1;
    double blueMultiplier = 1;
    double spot = 0;
    double dirx = 0;
    double diry = 0;
    double dirz = -1;
    double rel_x = 0;
    double rel_y = 0;
    double rel_z = 0;
    bool autoSun = false;
};
