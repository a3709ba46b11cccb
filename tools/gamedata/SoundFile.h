// Encodes synthesized samples as an Ogg Vorbis file for the sound resources of the build.
#pragma once

#include "Synth.h"

#include <string>

namespace gamedata {

// The file's bytes; the stream serial comes from the sound id, so a build is reproducible.
std::string encodeOgg(const Samples& samples, int32_t soundId);

}  // namespace gamedata
