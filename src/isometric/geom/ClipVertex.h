// One vertex of the clipper's polygons (ClipManager): a point and the links of the ring it was
// last chained into. Vertices are shared: a polygon is a list of references, and a vertex may sit
// in several polygons and in ClipManager's pool at once.
#pragma once

#include "platform/core/Object.h"

#include <memory>

class ClipVertex : public platform::core::Object {
public:
    explicit ClipVertex(double x = 0, double y = 0) : x(x), y(y) {}

    double x = 0;
    double y = 0;
    // Held weakly: a chained ring would otherwise keep itself alive.
    std::weak_ptr<ClipVertex> vin;
    std::weak_ptr<ClipVertex> vout;

    // Takes the vertex out of its ring from the neighbours' side; its own links stay.
    void stow();
};

using ClipVertexPtr = std::shared_ptr<ClipVertex>;
