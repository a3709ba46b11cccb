// A vertical two-colour gradient over the whole screen, topColor at the top edge and bottomColor
// at the bottom edge. It always paints: there is no transparent gradient.
#pragma once

#include "com/quorbel/models/Background.h"
#include "com/quorbel/models/Resource.h"

#include <cstdint>

namespace com::quorbel::models::background {

class GradientBackground : public Resource, public Background {
public:
    GradientBackground(std::int32_t topColor, std::int32_t bottomColor);
    void draw(platform::display::Graphics& graphics, int x, int y, int width, int height) override;

    std::int32_t topColor;
    std::int32_t bottomColor;
};

using GradientBackgroundPtr = std::shared_ptr<GradientBackground>;

}  // namespace com::quorbel::models::background
