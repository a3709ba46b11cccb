// VJukebox: its sounds in place, faded by their distance to the player over the current map's cells
// and sectors.
#include "isometric/sound/VJukebox.h"

#include "isometric/actor/VActor.h"
#include "isometric/map/MapNode.h"
#include "isometric/resource/VSound.h"

#include <algorithm>
#include <cmath>
#include <vector>

using platform::core::Dynamic;

void VJukebox::distancePlay(const std::shared_ptr<VSound>& sound, double distance, double reach, double expiry,
                            double maxRepeats) {
    const auto map = MapNode::state().currentMap;
    if (!sound || !map) return;
    const double x = distance / (map->tileSize * reach);
    if (x > 3) return;
    if (sound->tracks.empty()) return;
    std::vector<double> volumes;
    volumes.reserve(sound->tracks.size());
    for (std::size_t i = 0; i < sound->tracks.size(); ++i) {
        const double factor = i < sound->volumefactors.size() ? sound->volumefactors[i] : 0.0;
        volumes.push_back(sound->gain(i, x) * factor);
    }
    multiPlaySFX(sound->tracks, volumes, expiry, maxRepeats);
}

void VJukebox::playToPlayer(const Dynamic& vsound, double x, double y, double z, double expiry, double maxRepeats) {
    const auto sound = vsound.getObjectAs<VSound>();
    if (!sound) return;
    const auto map = MapNode::state().currentMap;
    const auto p = map ? map->player.lock() : nullptr;
    if (!p) return;
    const double dx = x - p->gx, dy = y - p->gy, dz = z - p->gz;
    double d = std::sqrt(dx * dx + dy * dy + dz * dz) - 8.0 * map->tileSize;
    if (d < 0) d = 0;
    // Outside every sector on both ends counts as one place; a missing cost reads -1.
    const auto soundSector = map->sectorAtGridXYZ(x, y, z);
    const auto playerSector = map->sectorAtGridXYZ(p->gx, p->gy, p->gz);
    const double cost = soundSector == playerSector ? 0 : map->costMatrixLookup(soundSector, playerSector);
    distancePlay(sound, std::max(d, cost), 12, expiry, maxRepeats);
}
