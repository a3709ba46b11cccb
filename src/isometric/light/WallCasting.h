// Re-casting a wall's lights without casting again what would come out the same (WallLights.cpp).
// A copy of a light that is as it was, on a wall as it was, under the same casters, that nothing
// but the wall holds, keeps its shadows; only those of sprite walls, which turn toward each light
// in turn, are cast again, in their places, unless the sprite turned exactly as at the copy's last
// cast. Everything else is made anew as before, so a re-cast leaves what casting everything again
// would. Main thread only.
#pragma once

#include <cstdint>

class Sector;
class SpritePlaneInstance;
class Wall;

namespace wall_casting {

// A stamp of what a re-cast reads of the sector's walls as casters: the list of walls, each
// one's flags, and the corners and normal of each but the sprite walls (which are cast anew), and
// the map's size. The same stamp while all of it stays as it was, a new one when any of it
// changes; never 0.
std::uint64_t castersStamp(const Sector& sector);
// Wall.reCastShadows under the sector's castersStamp, taken once for all its walls (0: keep
// nothing).
void reCast(Wall& wall, std::uint64_t casters);
// The wall's copies were made anew some other way: none is kept at the next re-cast.
void forget(Wall& wall);
// SpritePlaneInstance.pointTo toward (x, y, z), its outcome kept for the few last turns: one made
// from the same values again is written as it came out.
void turnToward(SpritePlaneInstance& sprite, double x, double y, double z);

}  // namespace wall_casting
