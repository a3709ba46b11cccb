// A sound resource: an effect decoded while its atlas is active, or music streamed from its file.
#pragma once

#include "com/quorbel/models/Resource.h"

#include <memory>
#include <string>

namespace com::quorbel::models {

class Sound : public Resource {
public:
    Sound(int ID, std::string name, bool streaming, bool looping, double panning, double volume,
          std::string ext, int atlasID);

    bool streaming;
    bool looping;
    double panning;
    double volume;
    std::string ext;
};

using SoundPtr = std::shared_ptr<Sound>;

}  // namespace com::quorbel::models
