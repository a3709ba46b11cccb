// The record of one named face orientation (a "normal" asset): the surface normal of a kind of
// tile face, its face code and two screen offsets. Tile planes keep the record they were built on
// and copy its offsets; each placed tile plane copies the normal once.
#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <string>

class FaceData : public platform::core::Object {
public:
    // The normal is stored as given, not scaled to unit length.
    FaceData(std::int32_t id = 0, std::string name = {}, double normalX = 0, double normalY = 0, double normalZ = 0)
        : normalX(normalX), normalY(normalY), normalZ(normalZ), id(id), name(std::move(name)) {}

    double normalX = 0;
    double normalY = 0;
    double normalZ = 0;
    double normalXOffset = 0;
    double normalYOffset = 0;
    std::int32_t id = 0;
    std::string name;
};
