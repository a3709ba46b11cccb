// What the engine needs of the root display object it builds its layers under: the screen set-up
// it re-runs on a full-screen switch or a live settings change, the logical screen size that
// set-up leaves, the letterbox mask that stays the root's last child, the window, and what the
// program was started to do (its first scene, whether it runs headless). The program's root
// display object (Universal) implements it; tests use their own.
#pragma once

#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"

namespace platform::app {
class Window;
}

namespace com::quorbel {

class EngineRoot : public platform::display::Sprite {
public:
    // Display state, window size, asset scale (Engine.SCALE, IMG_BASE), the root's scale and
    // position, the mask.
    virtual void initScreen(bool fullScreen) = 0;
    // The visible area in scene pixels, as the last screen set-up left it.
    virtual double getLogicalWidth() const = 0;
    virtual double getLogicalHeight() const = 0;
    // The letterbox mask (may be null).
    virtual platform::display::ShapePtr getMaskLayer() const = 0;
    // The game's window; null when there is none (tests).
    virtual platform::app::Window* getWindow() const = 0;
    // What the window system has done to the window, which the engine follows. The defaults ask
    // getWindow(); without a window, full screen is the stage's display state and the window is
    // never minimized.
    virtual bool isWindowFullScreen() const;
    virtual bool isWindowMinimized() const;
    // The scene the engine enters first. The default is the configured one (initSceneID); the
    // engine's own fallback still applies when the game has no such scene.
    virtual int firstScene() const;
    // Whether a person asked for firstScene() (on the command line): a game without it is then
    // their mistake, refused as a usage error instead of falling back.
    virtual bool firstSceneAsked() const { return false; }
    // Whether the program runs headless: the test scenes then play their own input scripts and
    // end the game. The default is false.
    virtual bool isHeadless() const { return false; }
};

}  // namespace com::quorbel
