// One tile plane placed on one map cell: the plane's offsets in pixels of the cell's map and the
// face normal copied from the plane. Made by the map builder, one per set plane slot of a cell's
// tile; the cell and its wall planes hold it, and the wall faces draw the plane's images at its
// normal offsets.
#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <memory>

class TilePlane;
class VGraphNode;
class WallPlane;

class TilePlaneInstance : public platform::core::Object {
public:
    // Copies the plane's normal once; a null plane leaves it zero.
    explicit TilePlaneInstance(const std::shared_ptr<TilePlane>& plane = nullptr);

    // ---- fields, in declaration order ----
    std::shared_ptr<TilePlane> index;
    std::weak_ptr<VGraphNode> owner;      // not set here; the cell holds the instance
    std::weak_ptr<WallPlane> wallPlane;   // not set here; the wall plane holds the instance
    bool visible = false;
    std::int32_t xOffset = 0;
    std::int32_t yOffset = 0;
    std::int32_t normalXOffset = 0;  // added to the screen x of the plane's images
    std::int32_t normalYOffset = 0;  // added to the screen y
    bool didRender = false;
    double nx = 0;
    double ny = 0;
    double nz = 0;
    double vx = 0;
    double vy = 0;
    double vz = 0;

    // The plane's four offsets in pixels of the node's map, truncated toward zero (saturating:
    // offsets come from asset text). `owner` is left as it is. A null node, a node without a map
    // or an instance without a plane trace one line and change nothing.
    void setOwner(const std::shared_ptr<VGraphNode>& node);
};
