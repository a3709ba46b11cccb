// A font resource: a bitmap font whose glyphs load while its atlas is active.
#pragma once

#include "com/quorbel/models/Resource.h"

#include <memory>
#include <string>

namespace com::quorbel::models {

class Font : public Resource {
public:
    Font(int ID, int atlasID, std::string name, bool isDefault);

    bool isDefault;
};

using FontPtr = std::shared_ptr<Font>;

}  // namespace com::quorbel::models
