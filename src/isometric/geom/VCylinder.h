// An upright cylinder: a base circle (shared, not copied) and a height along z. Every `VActor`
// keeps one as its bounding cylinder.
#pragma once

#include "isometric/geom/VCircle.h"

#include <memory>

class VCylinder : public platform::core::Object {
public:
    using Ptr = std::shared_ptr<VCylinder>;
    VCylinder(std::shared_ptr<VCircle> base = nullptr, double depth = 0) : base(std::move(base)), depth(depth) {}

    std::shared_ptr<VCircle> base;
    double depth = 0;
};
