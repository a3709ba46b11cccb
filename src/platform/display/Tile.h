// One placed rectangle of a tileset inside a Tilemap: id, position, scale, opacity.
#pragma once

namespace platform::display {

struct Tile {
    int id = 0;
    double x = 0;
    double y = 0;
    double scaleX = 1;
    double scaleY = 1;
    double alpha = 1;
    bool visible = true;

    Tile() = default;
    explicit Tile(int id, double x = 0, double y = 0, double scaleX = 1, double scaleY = 1, double alpha = 1)
        : id(id), x(x), y(y), scaleX(scaleX), scaleY(scaleY), alpha(alpha) {}
};

}  // namespace platform::display
