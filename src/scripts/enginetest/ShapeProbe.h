// The toolkit test game's scene 112, "Shapes": paints every shape of the bitmap drawing helpers
// filled, outlined and erased into one picture shown through an interface element, beside lines,
// curves, arcs and a free polygon, an image recoloured two ways and turned, twelve hues at full
// saturation and middle lightness, a lightness ramp and swatches of hexadecimal colour texts,
// tracing each colour it computes and one pixel of each shape. Two engine actors cross the scene
// at fixed velocities; each second the probe traces what EasyMath makes of them. Headless it ends
// the run after its last second; in a window it stays.
#pragma once

#include "com/quorbel/behavior/SceneScript.h"
#include "platform/core/Dynamic.h"

#include <cstdint>
#include <memory>

namespace platform::display {
class BitmapData;
}

namespace scripts::enginetest {

class ShapeProbe : public com::quorbel::behavior::SceneScript {
public:
    ShapeProbe(std::int32_t unused, com::quorbel::Engine* engine);
    ~ShapeProbe() override;

    void init() override;

    Dyn _Plain;
    Dyn _Title;

    static constexpr int STEPS_PER_SECOND = 100;
    static constexpr int SECONDS = 6;

private:
    using BitmapPtr = std::shared_ptr<platform::display::BitmapData>;

    void step();
    void paintShapes(const BitmapPtr& canvas);
    void paintLines(const BitmapPtr& canvas);
    void paintImages(const BitmapPtr& canvas);
    void paintColours(const BitmapPtr& canvas);
    void traceActors();

    bool headless = false;
    int steps = 0;
};

}  // namespace scripts::enginetest
