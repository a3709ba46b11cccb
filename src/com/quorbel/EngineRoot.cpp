/*
 * Default answers for a root display object about its window and first scene, taken from the
 * window, the engine's stage and the configuration.
 */
#include "com/quorbel/EngineRoot.h"

#include "com/quorbel/Config.h"
#include "com/quorbel/Engine.h"
#include "platform/app/Window.h"
#include "platform/display/Stage.h"

namespace com::quorbel {

bool EngineRoot::isWindowFullScreen() const {
    if (platform::app::Window* window = getWindow()) return window->getFullscreen();
    // The root's own stage comes first, then the engine's; with neither, the answer is false.
    const platform::display::Stage* stage = getStage() ? getStage() : Engine::state().stage;
    return stage && stage->isFullScreen();
}

bool EngineRoot::isWindowMinimized() const {
    platform::app::Window* window = getWindow();
    return window && window->getMinimized();
}

int EngineRoot::firstScene() const { return Config::state().initSceneID; }

}  // namespace com::quorbel
