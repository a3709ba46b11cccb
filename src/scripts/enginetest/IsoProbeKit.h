// What the isometric probe scenes share: the transcript's number form, the held controls of their
// input scripts, and the player's isometric actor made at a grid point.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class VActor;
class VActorType;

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

}  // namespace scripts::enginetest
