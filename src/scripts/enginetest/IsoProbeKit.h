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

// Releases the controls held so far, then presses and holds `controls`.
void holdControls(std::vector<std::string>& held, std::initializer_list<const char*> controls);

// An engine actor of `typeName` on `layer`, at the grid point in its level's strip, and its
// isometric actor standing exactly there as the player; null (traced) without that actor type.
std::shared_ptr<VActor> makeIsoPlayer(const std::string& typeName, const std::shared_ptr<VActorType>& vat,
                                      std::int32_t layer, double gx, double gy, double gz);

}  // namespace scripts::enginetest
