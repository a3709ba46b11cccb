// What the isometric probe scenes share: the transcript's number form, the held controls of their
// input scripts, the player's isometric actor made at a grid point or on a placement's cell, and
// the pixel probes of the stage.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class MapNode;
class VActor;
class VActorType;
namespace com::quorbel::models {
class Actor;
}
namespace platform::display {
class BitmapData;
class DisplayObject;
}
namespace platform::geom {
struct Rectangle;
}

namespace scripts::enginetest {

// Two decimals at most, so the transcript reads the same in every build.
std::string num(double v);
std::string point(double x, double y, double z);

// Calls line(xa, ya, za, xb, yb, zb) for the edges of the box from (x0, y0, z0) to (x1, y1, z1):
// both rims and the uprights but the one at (x0, y0), hidden behind the box in the view.
template <class Line>
void boxEdges(double x0, double y0, double z0, double x1, double y1, double z1, Line line) {
    for (const double z : {z0, z1}) {
        line(x0, y0, z, x1, y0, z);
        line(x1, y0, z, x1, y1, z);
        line(x1, y1, z, x0, y1, z);
        line(x0, y1, z, x0, y0, z);
    }
    line(x1, y0, z0, x1, y0, z1);
    line(x1, y1, z0, x1, y1, z1);
    line(x0, y1, z0, x0, y1, z1);
}

// The unit-free direction of the held arrows in grid terms: the view's up is -x-y, right +x-y;
// false when none is held.
bool heldGridDirection(double& dx, double& dy);

// Releases the controls held so far, then presses and holds `controls`.
void holdControls(std::vector<std::string>& held, std::initializer_list<const char*> controls);

// An engine actor of `typeName` on `layer`, at the grid point in its level's strip, and its
// isometric actor standing exactly there as the player; null (traced) without that actor type.
std::shared_ptr<VActor> makeIsoPlayer(const std::string& typeName, const std::shared_ptr<VActorType>& vat,
                                      std::int32_t layer, double gx, double gy, double gz);

// The engine actor that owns va, or null (no va, or the owner is gone).
std::shared_ptr<com::quorbel::models::Actor> ownerOf(const std::shared_ptr<VActor>& va);

// The isometric actor of a placement's engine actor (which the loader puts at its cell's corner)
// standing at the middle of that cell of `map`, on its floor or its step; null (traced) when the
// engine actor lies on no cell.
std::shared_ptr<VActor> placeOnCell(const std::shared_ptr<com::quorbel::models::Actor>& owner,
                                    const std::shared_ptr<VActorType>& vat, const MapNode& map);

// ---- pixel probes ----
// "#rrggbb" for an opaque colour, "#aarrggbb" otherwise.
std::string colour(std::uint32_t argb);
// The stage's pixel at (x, y) as the last render left it (opaque where anything opaque is drawn);
// none without a stage or outside it.
std::optional<std::uint32_t> stagePixel(int x, int y);
// The object and each of its parents visible, up to the stage.
bool shownOnStage(const platform::display::DisplayObject& object);
// What the object alone (its content and children, straight ARGB) draws at the stage point (x, y):
// the pixel the stage must show there when the object is in front.
std::uint32_t ownPixel(const platform::display::DisplayObject& object, double x, double y);
// What the object alone draws over a stage rectangle, read by stage point (0 outside it).
struct OwnImage {
    std::shared_ptr<platform::display::BitmapData> pixels;
    int x = 0, y = 0;  // the stage point of the image's top-left pixel
    std::uint32_t at(int sx, int sy) const;
};
OwnImage ownImage(const platform::display::DisplayObject& object, const platform::geom::Rectangle& area);

}  // namespace scripts::enginetest
