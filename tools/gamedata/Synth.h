// The sound generator: turns a sound's [synth] table into mono samples. Everything is computed
// from the table alone (noise from a seeded generator), so a source gives the same samples every
// build; the build encodes them to Ogg Vorbis.
#pragma once

#include "Content.h"

#include <vector>

namespace gamedata {

struct Samples {
    int rate = 22050;
    std::vector<float> mono;   // -1 to 1
};

// Throws SourceError for a bad table (`where` names the sound).
Samples synthesize(const std::vector<std::pair<std::string, Value>>& synth, const Where& where);

}  // namespace gamedata
