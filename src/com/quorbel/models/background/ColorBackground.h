// One flat colour over the whole screen; TRANSPARENT paints nothing, not even a clear. Made by the
// scene loader from a scene's colour record and by the scripts' colour-background call.
#pragma once

#include "com/quorbel/models/Background.h"
#include "com/quorbel/models/Resource.h"

#include <cstdint>

namespace com::quorbel::models::background {

class ColorBackground : public Resource, public Background {
public:
    static constexpr std::int32_t WHITE = -1;
    static constexpr std::int32_t TRANSPARENT = -2;

    // WHITE is stored as 0xFFFFFF; any other value as it is.
    explicit ColorBackground(std::int32_t color);
    void draw(platform::display::Graphics& graphics, int x, int y, int width, int height) override;

    std::int32_t bgColor;
};

using ColorBackgroundPtr = std::shared_ptr<ColorBackground>;

}  // namespace com::quorbel::models::background
