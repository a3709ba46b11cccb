// Shows the stage on an SDL window through OpenGL 2.1: the stage buffer goes up once per frame
// into a texture drawn with the given scale and letterbox offsets; then the stage's custom
// display objects (post-processing passes) run their GL hooks, the part of the tree after them
// (the overlay, e.g. the mask layer) is drawn straight over, and last the letterbox bars.
// The app layer creates the window and its GL context, calls present() after Stage::render(),
// then swaps.
#pragma once

#include "platform/display/CustomDisplayObject.h"
#include "platform/display/Stage.h"

struct SDL_Window;

namespace platform::gl {

class GLPresenter {
public:
    // Where the stage buffer lands in the window, in window pixels.
    struct Placement {
        double scaleX = 1, scaleY = 1;
        double offsetX = 0, offsetY = 0;
    };

    // The window's GL context must be current. Throws core::Error when GL 2.1 is missing.
    explicit GLPresenter(SDL_Window* window);
    ~GLPresenter();
    GLPresenter(const GLPresenter&) = delete;
    GLPresenter& operator=(const GLPresenter&) = delete;

    // Makes the stage render its custom-object split so GL passes can run between the halves.
    void attach(display::Stage& stage) { stage.setSplitAtCustomObjects(true); }

    // Draws the last render of the stage to the back buffer; the caller swaps.
    void present(const display::Stage& stage, const Placement& placement);

    // Nearest (default, crisp pixels) or linear scaling of the stage texture.
    void setSmoothing(bool v) { smoothing = v; }

    // The largest uniform scale that fits the buffer in the window, centred.
    static Placement letterbox(int bufferWidth, int bufferHeight, int windowWidth, int windowHeight,
                               bool wholeSteps = false);

    // The texture holding the stage buffer (valid after the first present).
    unsigned int getStageTexture() const { return stageTexture; }

private:
    void upload(unsigned int& texture, int& texW, int& texH, const display::Stage::Buffer& buffer);
    void drawQuad(unsigned int texture, double x, double y, double w, double h, int winW, int winH);

    SDL_Window* window;
    unsigned int program = 0;
    unsigned int vbo = 0;
    int posSlot = -1, uvSlot = -1, rectUniform = -1, imageUniform = -1;
    unsigned int stageTexture = 0, overlayTexture = 0;
    int stageW = 0, stageH = 0, overlayW = 0, overlayH = 0;
    bool smoothing = false;
};

}  // namespace platform::gl
