// What a scene file says about a terrain region, until the engine's scene start makes terrain of
// it. A plain record.
#pragma once

#include "com/quorbel/models/scene/ShapeList.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace com::quorbel::models::scene {

// A solid region of a scene; x and y in physics units.
class TerrainDef : public platform::core::Object {
public:
    TerrainDef(ShapeList shapes, std::int32_t ID, std::string name, double x, double y, std::int32_t groupID = 0,
               std::int32_t fillColor = 0)
        : shape(shapes && !shapes->empty() ? shapes->front() : nullptr),
          shapes(shapes ? std::move(shapes) : std::make_shared<ShapeList::element_type>()),
          ID(ID),
          name(std::move(name)),
          x(x),
          y(y),
          groupID(groupID),
          fillColor(fillColor) {}

    std::shared_ptr<b2Shape> shape;
    ShapeList shapes;
    std::int32_t ID;
    std::string name;
    double x;
    double y;
    std::int32_t groupID;
    std::int32_t fillColor;  // 0xRRGGBB
};

}  // namespace com::quorbel::models::scene
