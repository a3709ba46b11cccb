// VJukebox: its sounds in place, faded by their distance to the player over the current map's cells
// and sectors.
#include "isometric/sound/VJukebox.h"

#include "isometric/actor/VActor.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/Sector.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/resource/VSound.h"

#include <algorithm>
#include <cmath>
#include <vector>

using platform::core::Dynamic;

namespace {

// The sector of the cell holding the grid point, or null: a point off the map is a place
// without a sector in a play, not an error of the game.
std::shared_ptr<Sector> quietSectorAt(const MapNode& map, double x, double y, double z) {
    const auto node = map.nodeAtGridXYZ(x, y, z);
    return node ? node->sector.lock() : nullptr;
}

}  // namespace

void VJukebox::distancePlay(const std::shared_ptr<VSound>& sound, double distance, double reach, double expiry,
                            double maxRepeats) {
    const auto map = MapNode::state().currentMap;
    if (!sound || !map || !(map->tileSize > 0) || !(reach > 0) || !std::isfinite(distance)) return;
    const double x = distance / (map->tileSize * reach);
    if (x > 3) return;
    if (sound->tracks.empty()) return;
    // Scratch lists: nothing below calls back into a play.
    auto& s = state();
    s.playTracks.clear();
    s.playVolumes.clear();
    for (std::size_t i = 0; i < sound->tracks.size(); ++i) {
        const double factor = i < sound->volumefactors.size() ? sound->volumefactors[i] : 0.0;
        const double volume = sound->gain(i, x) * factor;
        // A silent track would hold a channel and a repeat window for nothing, and could refuse
        // the near play that follows.
        if (!(channelVolume(volume) > 0)) continue;
        s.playTracks.push_back(sound->tracks[i]);
        s.playVolumes.push_back(volume);
    }
    if (s.playTracks.empty()) return;
    multiPlaySFX(s.playTracks, s.playVolumes, expiry, maxRepeats);
    s.playTracks.clear();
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
    // Outside every sector on both ends counts as one place; one end without a sector costs -1,
    // and the straight distance decides.
    const auto soundSector = quietSectorAt(*map, x, y, z);
    const auto playerSector = quietSectorAt(*map, p->gx, p->gy, p->gz);
    const double cost = soundSector == playerSector ? 0 : map->costMatrixLookup(soundSector, playerSector);
    distancePlay(sound, std::max(d, cost), 12, expiry, maxRepeats);
}
