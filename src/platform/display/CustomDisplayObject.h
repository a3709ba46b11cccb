// A display object that draws itself with OpenGL instead of through the software renderer:
// the post-processing passes derive from it. With a GL presenter the stage buffer holds what
// was drawn before the first such object; the presenter then calls the hooks in tree order and
// draws what the tree holds after them (the mask layer) straight to the screen. Headless,
// these objects draw nothing.
#pragma once

#include "platform/display/DisplayObject.h"
#include "platform/display/GLFrame.h"

#include <atomic>

namespace platform::display {

class CustomDisplayObject : public DisplayObject {
public:
    CustomDisplayObject() : DisplayObject(Kind::CUSTOM) { ++live; }
    ~CustomDisplayObject() override { --live; }

    // How many exist, on any thread: with none, Stage::render skips looking for their hooks.
    static int liveCount() { return live.load(std::memory_order_relaxed); }

    // Draws with GL; the presenter leaves the back buffer bound with the letterbox viewport.
    virtual void renderGL(const GLFrame& /*frame*/) {}
    // When used as a mask; nothing by default.
    virtual void renderMaskGL(const GLFrame& /*frame*/) {}
    // Called by Stage::render once per frame for each such object in the tree, before drawing.
    virtual void onFrame() {}

    // The stage is redrawn every frame, so this only records the request.
    void invalidate() { redrawRequested = true; }
    bool isRedrawRequested() const { return redrawRequested; }
    void clearRedrawRequest() { redrawRequested = false; }

private:
    static inline std::atomic<int> live{0};
    bool redrawRequested = false;
};

using CustomDisplayObjectPtr = std::shared_ptr<CustomDisplayObject>;

}  // namespace platform::display
