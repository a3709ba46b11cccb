// What a scene file says about a region, until the engine's scene start makes a region actor of
// it (terrain regions: TerrainDef.h, outlines: Wireframe.h, joints: JointDef.h). A plain record.
#pragma once

#include "com/quorbel/models/scene/ShapeList.h"
#include "platform/core/Object.h"
#include "platform/geom/Rectangle.h"

#include <box2d/box2d.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace com::quorbel::models::scene {

class RegionDef : public platform::core::Object {
public:
    // `shapes` is kept, not copied; `shape` is its first element now (null when it is empty now).
    RegionDef(ShapeList shapes, std::int32_t ID, std::string name, double x, double y, std::int32_t shapeID = 0,
              std::optional<platform::geom::Rectangle> simpleBounds = std::nullopt)
        : x(x),
          y(y),
          shape(shapes && !shapes->empty() ? shapes->front() : nullptr),
          shapes(shapes ? std::move(shapes) : std::make_shared<ShapeList::element_type>()),
          ID(ID),
          name(std::move(name)),
          shapeID(shapeID),
          simpleBounds(simpleBounds) {}

    double x;
    double y;
    std::shared_ptr<b2Shape> shape;
    ShapeList shapes;  // convex pieces or one circle; empty in simple-collision mode
    std::int32_t ID;
    std::string name;
    std::int32_t shapeID;
    // Relative to (x, y), simple-collision mode only.
    std::optional<platform::geom::Rectangle> simpleBounds;
};

}  // namespace com::quorbel::models::scene
