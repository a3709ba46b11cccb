// One region of a scene as its file gives it, until the scene's start makes a Region of it: its
// Box2D shapes (normal physics) or its bounds (simple collision). Made by the scene reader.
#pragma once

#include "platform/core/Object.h"
#include "platform/geom/Rectangle.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class b2Shape;

namespace com::quorbel::models::scene {

class RegionDef : public platform::core::Object {
public:
    using Shapes = std::vector<std::shared_ptr<b2Shape>>;

    // `shapes` is kept, not copied; `shape` is its first item at this moment.
    RegionDef(std::shared_ptr<Shapes> shapes, std::int32_t ID, std::string name, double x, double y,
              std::int32_t shapeID = 0, std::optional<platform::geom::Rectangle> simpleBounds = std::nullopt)
        : x(x),
          y(y),
          shape(shapes && !shapes->empty() ? shapes->front() : nullptr),
          shapes(shapes ? std::move(shapes) : std::make_shared<Shapes>()),
          ID(ID),
          name(std::move(name)),
          shapeID(shapeID),
          simpleBounds(simpleBounds) {}

    double x;
    double y;
    std::shared_ptr<b2Shape> shape;
    std::shared_ptr<Shapes> shapes;
    std::int32_t ID;
    std::string name;
    std::int32_t shapeID;
    std::optional<platform::geom::Rectangle> simpleBounds;  // pixels, relative to (x, y)
};

}  // namespace com::quorbel::models::scene
