// One terrain region of a scene as its file gives it, until the scene's start makes a Terrain of
// it (normal physics only). Made by the scene reader; x and y are in physics units.
#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class b2Shape;

namespace com::quorbel::models::scene {

class TerrainDef : public platform::core::Object {
public:
    using Shapes = std::vector<std::shared_ptr<b2Shape>>;

    TerrainDef(std::shared_ptr<Shapes> shapes, std::int32_t ID, std::string name, double x, double y,
               std::int32_t groupID = 0, std::int32_t fillColor = 0)
        : x(x),
          y(y),
          shape(shapes && !shapes->empty() ? shapes->front() : nullptr),
          shapes(shapes ? std::move(shapes) : std::make_shared<Shapes>()),
          ID(ID),
          name(std::move(name)),
          groupID(groupID),
          fillColor(fillColor) {}

    double x;
    double y;
    std::shared_ptr<b2Shape> shape;
    std::shared_ptr<Shapes> shapes;
    std::int32_t ID;
    std::string name;
    std::int32_t groupID;
    std::int32_t fillColor;
};

}  // namespace com::quorbel::models::scene
