// What a scene file says about a terrain outline, until the engine's scene start makes edges of
// it. A plain record.
#pragma once

#include "com/quorbel/models/scene/ShapeList.h"
#include "platform/core/Object.h"

#include <utility>

namespace com::quorbel::models::scene {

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
