// One sprite plane standing on one statue cell: the anchor at the centre of the cell's floor, the
// plane's sizes in pixels, its role bitmaps, and a quadrilateral of the plane's width and height
// rising from the floor along the host wall's normal. The host wall (the statue's floor wall) lists
// the instance; the sprite wall stands for the quadrilateral in its sector's shadow casting, where
// the dark image's alpha decides what it blocks. `pointTo` turns it toward each light cast;
// `render` copies its diffuse picture into a map bitmap (reached by name only); on the game road
// the map draw stack's load shows the picture with `showOn`.
#pragma once

#include "platform/core/Object.h"

#include <array>
#include <cstdint>
#include <memory>

namespace platform::display {
class Bitmap;
class BitmapData;
class Sprite;
}
class SpritePlane;
class Sector;
class VGraphNode;
class Wall;
class WallFace;

class SpritePlaneInstance : public platform::core::Object {
public:
    using BitmapPtr = std::shared_ptr<platform::display::BitmapData>;

    explicit SpritePlaneInstance(const std::shared_ptr<SpritePlane>& plane = nullptr);

    std::shared_ptr<SpritePlane> index;
    bool casts_shadow = false;
    // Back-references: the host wall lists the instance, the cell holds it, and the sprite wall
    // (owned by its sector) refers to it.
    std::weak_ptr<Wall> wall;
    std::weak_ptr<VGraphNode> node;
    double gx = 0, gy = 0, gz = 0;
    double nx = 0, ny = 0, nz = 0;
    double v0_x = 0, v0_y = 0, v0_z = 0;
    double v1_x = 0, v1_y = 0, v1_z = 0;
    double v2_x = 0, v2_y = 0, v2_z = 0;
    double v3_x = 0, v3_y = 0, v3_z = 0;
    std::int32_t gridLength = 0;
    std::int32_t gridHeight = 0;
    std::int32_t xOffset = 0;
    std::int32_t yOffset = 0;
    std::int32_t lightModel = 0;
    BitmapPtr diffuse;
    BitmapPtr ambient;
    BitmapPtr dark;
    // The dark image's own storage, read pixel by pixel by the light models.
    BitmapPtr dark_pixels;
    std::weak_ptr<Wall> spwall;

    // The anchor and pixel sizes from the cell and its map; a cell without a map is traced.
    void setNode(const std::shared_ptr<VGraphNode>& node);
    // The host wall, the pixel sizes from its sector's map and the host's normal.
    void place(const std::shared_ptr<Wall>& host);
    // A sprite wall of the sector (appended to its walls), id -10000 - the host's id.
    void makeWall(const std::shared_ptr<Sector>& sector);
    // Turns the quadrilateral about the anchor for a light at (x, y, z) and updates the sprite
    // wall; SI00 without a host. A degenerate turn (the light's foot on the anchor) keeps the
    // previous corners.
    void pointTo(double x, double y, double z);
    // The corners 0 to 3 and the normal, x, y, z each, as pointTo leaves them.
    using Corners = std::array<double, 15>;
    Corners corners() const;
    // Sets them, and the sprite wall's with its screen box made again, as pointTo does.
    void setCorners(const Corners& v);
    // Copies the diffuse image (alpha merged) into a map bitmap with its top-left corner one tile
    // left of and one level above the cell's half-height centre in the sector-bitmap frame of the
    // wall's map; SI01 without a cell. Nothing is drawn without a bitmap, a diffuse image or a map.
    void render(const BitmapPtr& bitmap, const std::shared_ptr<Wall>& wall);
    // The plane's picture on the game road, where its sprite wall is never drawn: the diffuse
    // image (the ambient one when there is none) with its bottom centre on the anchor, put on top
    // of `container` (a layer's walls) at the place the host's face image has on its layer. It
    // lies over that layer's wall images, which sort below every other child. Gives the picture,
    // or null when there is no image or the face has no placed image.
    std::shared_ptr<platform::display::Bitmap> showOn(const WallFace& face, platform::display::Sprite& container) const;
    // The layer the picture stands on: the statue cell is no sub-floor's, so it is that of the
    // highest-ranked sub-floor of its level touching the cell, which draws after the floors
    // round it. The statue's own floor may sort anywhere among them, while the picture rises
    // over those behind it. `fallback` when no sub-floor touches the cell.
    std::int32_t standingLayer(const Sector& sector, std::int32_t fallback) const;

private:
    void sizesFrom(std::int32_t tileSize, std::int32_t tileDepth);
};
