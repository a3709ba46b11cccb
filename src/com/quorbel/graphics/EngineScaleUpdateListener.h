// A display object that redraws itself when the asset scale changes (the screen reload calls it
// for every display object under the root).
#pragma once

namespace com::quorbel::graphics {

class EngineScaleUpdateListener {
public:
    virtual ~EngineScaleUpdateListener() = default;
    virtual void updateScale() = 0;
};

}  // namespace com::quorbel::graphics
