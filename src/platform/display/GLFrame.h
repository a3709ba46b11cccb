// What a display object's GL hook gets for one frame from the GL presenter (CustomDisplayObject,
// the post-processing pass).
#pragma once

namespace platform::display {

// What a GL hook gets for one frame. Sizes in pixels; the viewport is the letterboxed area of
// the window where the stage is shown.
struct GLFrame {
    unsigned int stageTexture = 0;  // GL_TEXTURE_2D holding the stage buffer of this frame
    int bufferWidth = 0, bufferHeight = 0;
    int windowWidth = 0, windowHeight = 0;
    int viewportX = 0, viewportY = 0, viewportWidth = 0, viewportHeight = 0;
};

}  // namespace platform::display
