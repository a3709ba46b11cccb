// VJukebox: its sounds by name, which the asset loader's registry holds.
#include "isometric/sound/VJukebox.h"

#include "isometric/assets/ResourceHandler.h"
#include "isometric/resource/VSound.h"

#include <string>
#include <vector>

void VJukebox::playVSoundByName(const std::string& name, const std::vector<double>& volumes, double expiry,
                                double maxRepeats) {
    playVSound(ResourceHandler::getSound(name), volumes, expiry, maxRepeats);
}
