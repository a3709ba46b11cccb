#include "com/quorbel/models/Sound.h"

namespace com::quorbel::models {

Sound::Sound(int ID, std::string name, bool streaming, bool looping, double panning, double volume, std::string ext,
             int atlasID)
    : Resource(ID, std::move(name), atlasID), streaming(streaming), looping(looping), panning(panning),
      volume(volume), ext(std::move(ext)) {}

}  // namespace com::quorbel::models
