// One screen pixel of a sector canvas: the grid point seen there, the pixel's own column and row,
// a wall and two sets of light values that nothing reads yet. Made by its canvas, one per pixel.
#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <memory>

class SectorCanvas;
class Wall;

class SCPixel : public platform::core::Object {
public:
    explicit SCPixel(const std::shared_ptr<SectorCanvas>& owner = nullptr) : owner(owner) {}

    // Held weakly: the canvas owns its pixels, and a pixel kept by a script must not keep the
    // whole canvas (hundreds of thousands of records) alive through a cycle.
    std::weak_ptr<SectorCanvas> owner;
    double gx = 0;
    double gy = 0;
    double gz = 0;
    std::int32_t sx = 0;
    std::int32_t sy = 0;
    std::weak_ptr<Wall> wall;
    double lr = 0;
    double lg = 0;
    double lb = 0;
    double lt = 0;
    double lr_c = 0;
    double lg_c = 0;
    double lb_c = 0;
    double lt_c = 0;
};
