#include "SoundFile.h"

#include <stdexcept>

namespace gamedata {

std::string encodeOgg(const Samples&, int32_t soundId) {
    throw std::runtime_error("sound " + std::to_string(soundId) +
                             ": the Ogg Vorbis encoder is not in this build yet");
}

}  // namespace gamedata
