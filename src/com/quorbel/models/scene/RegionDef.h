// What a scene file says about its regions, terrain regions, terrain outlines, until the
// engine's scene start makes region actors, terrain and edges of them (joints: JointDef.h). Plain records.
#pragma once

#include "platform/core/Object.h"
#include "platform/geom/Rectangle.h"

#include <box2d/box2d.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace com::quorbel::models::scene {

using ShapeList = std::shared_ptr<std::vector<std::shared_ptr<b2Shape>>>;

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

// A terrain outline: a closed chain of two-sided edges at a position (pixels), its extents in
// physics units.
class Wireframe : public platform::core::Object {
public:
    Wireframe(double x, double y, double width, double height, ShapeList shape, ShapeList shape2 = nullptr)
        : x(x), y(y), width(width), height(height), shape(std::move(shape)), shape2(std::move(shape2)) {}
    double x;
    double y;
    double width;
    double height;
    ShapeList shape;  // the edges
    ShapeList shape2;
};

}  // namespace com::quorbel::models::scene
