// The engine's answers to the window: full screen kept in step with what the window system does,
// the screen set-up re-run with everything that depends on the screen size or the asset scale,
// the post-processing chain and the statistics overlay.
#include "com/quorbel/Engine.h"

#include "com/quorbel/Data.h"
#include "com/quorbel/EngineDebugDraw.h"
#include "com/quorbel/EngineRoot.h"
#include "com/quorbel/StatsOverlay.h"
#include "com/quorbel/graphics/EngineScaleUpdateListener.h"
#include "com/quorbel/graphics/BitmapAnimation.h"
#include "com/quorbel/graphics/G.h"
#include "com/quorbel/graphics/shaders/BasicShader.h"
#include "com/quorbel/graphics/shaders/PostProcess.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/Scene.h"
#include "com/quorbel/models/scene/Layer.h"
#include "platform/core/Trace.h"
#include "platform/display/Stage.h"
#include "platform/events/KeyboardEvent.h"

#include <algorithm>
#include <vector>

namespace com::quorbel {

namespace {

constexpr const char* ENGINE_WINDOW_CLASS = "Engine";
constexpr int ESCAPE = 27;

// Children before their container, so a container that redraws itself sees its children done.
void updateScaleBelow(platform::display::DisplayObjectContainer& container) {
    for (int i = 0; i < container.getNumChildren(); ++i) {
        platform::display::DisplayObjectPtr child = container.getChildAt(i);
        if (auto* inner = dynamic_cast<platform::display::DisplayObjectContainer*>(child.get())) {
            updateScaleBelow(*inner);
        }
        if (auto* listener = dynamic_cast<graphics::EngineScaleUpdateListener*>(child.get())) listener->updateScale();
    }
}

}  // namespace

void Engine::onWindowResize(platform::events::Event& /*event*/) {
    if (!root || !isFullScreen || ignoreResize) return;
    // The window system took the window out of full screen; a minimized window says nothing.
    if (!root->isWindowFullScreen() && !root->isWindowMinimized()) setFullScreen(false);
}

void Engine::onWindowRestore() {
    if (!isFullScreen || !root || root->isWindowFullScreen()) return;
    // Only the recorded state: the window is still full screen, it was merely restored.
    if (platform::display::Stage* stage = state().stage) stage->setFullScreen(true);
}

void Engine::onWindowMaximize() { onWindowRestore(); }

void Engine::onWindowFullScreen() {
    if (!isFullScreen) setFullScreen(true);
}

void Engine::onKeyDown(platform::events::KeyboardEvent& event) {
    if (isFullScreen && event.keyCode == ESCAPE) setFullScreen(false);
}

bool Engine::isInFullScreen() const {
    const platform::display::Stage* stage = state().stage;
    return stage && stage->isFullScreen();
}

void Engine::setFullScreen(bool value) {
    TRACE_CLASS(ENGINE_WINDOW_CLASS, std::string("Set fullScreen: ") + (value ? "true" : "false"));
    if (value == isFullScreen) return;
    isFullScreen = value;
    // The resize this switch causes must not switch back, even when a listener throws.
    struct ResizeGuard {
        bool& flag;
        ~ResizeGuard() { flag = false; }
    } guard{ignoreResize};
    ignoreResize = true;
    reloadScreen();
    // A window system that refused full screen leaves the game in its window.
    if (isFullScreen && root && root->getWindow() && !root->isWindowFullScreen()) isFullScreen = false;
    invokeListeners(fullscreenListeners);
}

void Engine::toggleFullScreen() { setFullScreen(!isFullScreen); }

void Engine::reloadScreen() {
    auto& s = state();
    if (!root) {
        TRACE_CLASS(ENGINE_WINDOW_CLASS,
                    "reloadScreen: the engine has no root display object; the screen stays as it is");
        return;
    }
    const double oldScale = s.SCALE;
    const std::string oldImageBase = s.IMG_BASE;
    const std::int32_t oldWidth = s.screenWidth;
    const std::int32_t oldHeight = s.screenHeight;

    root->initScreen(isFullScreen);
    s.screenWidth = static_cast<std::int32_t>(root->getLogicalWidth());
    s.screenWidthHalf = static_cast<std::int32_t>(s.screenWidth * 0.5);
    s.screenHeight = static_cast<std::int32_t>(root->getLogicalHeight());
    s.screenHeightHalf = static_cast<std::int32_t>(s.screenHeight * 0.5);
    // Reachable from a full-screen event after a start that loaded no scene.
    if (scene) setColorBackground(scene->colorBackground);
    const bool sizeChanged = oldWidth != s.screenWidth || oldHeight != s.screenHeight;

    if (s.IMG_BASE != oldImageBase && Data::exists()) Data::get().reloadScaledResources();

    const bool scaleChanged = s.SCALE != oldScale;
    if (scaleChanged) {
        if (s.debugDrawer) s.debugDrawer->drawScale = s.SCALE * 10;
        if (g) {
            g->scaleX = s.SCALE;
            g->scaleY = s.SCALE;
        }
        updateScaleBelow(*root);
        if (allActors) {
            allActors->forEachValue([](ActorPtr& actor) {
                if (actor && !actor->dead && !actor->recycled) actor->updateMatrix = true;
            });
        }
        // A pooled actor is out of the display walk above: its animation is centred again at
        // the new scale here, or it would come back placed for the old one.
        if (recycledActorsOfType) {
            recycledActorsOfType->forEachValue([](ListPtr<ActorPtr>& pool) {
                if (!pool) return;
                for (const auto& actor : pool->items) {
                    if (!actor) continue;
                    if (actor->currAnimation) actor->currAnimation->framesUpdated();
                    actor->updateMatrix = true;
                }
            });
        }
        // The default font again, at the new scale.
        if (g) g->resetFont();
        if (camera) moveCamera(camera->realX, camera->realY);
    }

    s.screenScaleX = s.unzoomedScaleX = root->getScaleX();
    s.screenScaleY = s.unzoomedScaleY = root->getScaleY();
    s.screenOffsetX = static_cast<std::int32_t>(root->getX());
    s.screenOffsetY = static_cast<std::int32_t>(root->getY());
    if (stats) stats->place();
    resetShaders();
    if (scaleChanged) invokeListeners(gameScaleListeners);
    if (sizeChanged) invokeListeners(screenSizeListeners);
}

void Engine::setStatsVisible(bool visible) {
    if (visible == (stats != nullptr)) return;
    if (!visible) {
        stats->hide();
        stats = nullptr;
        return;
    }
    platform::display::Stage* stage = state().stage;
    if (!stage) {
        TRACE_CLASS(ENGINE_WINDOW_CLASS, "setStatsVisible: there is no stage to show the statistics on");
        return;
    }
    stats = std::make_shared<StatsOverlay>();
    stats->show(*stage);
}

void Engine::addShader(const PostProcessPtr& pass) {
    if (!shaderLayer) {  // made only when shaders are supported
        TRACE_CLASS(ENGINE_WINDOW_CLASS, "Shaders are not supported on this platform.");
        return;
    }
    if (!pass) {
        TRACE_CLASS(ENGINE_WINDOW_CLASS, "addShader: the pass is null; the shaders stay as they are");
        return;
    }
    if (shaders && !shaders->empty()) {
        TRACE_CLASS(ENGINE_WINDOW_CLASS, "Enabling a shader over an existing shader. Clearing existing shader first.");
        clearShaders();
    }
    shaders = std::make_shared<utils::ObjectList<PostProcessPtr>>();
    const auto basic = pass->basicShader.lock();
    shaders->push(basic && basic->model ? basic->model : pass);
    // The chain runs from its first pass to the given one. A chain that comes back to a pass it
    // has been through is cut there.
    std::vector<const graphics::shaders::BasicShader*> seen{basic.get()};
    for (auto parent = basic ? basic->multipassParent : nullptr; parent; parent = parent->multipassParent) {
        if (std::find(seen.begin(), seen.end(), parent.get()) != seen.end()) {
            TRACE_CLASS(ENGINE_WINDOW_CLASS,
                        "addShader: the chain of passes loops; it is cut where a pass comes again");
            break;
        }
        seen.push_back(parent.get());
        if (parent->model) shaders->items.insert(shaders->items.begin(), parent->model);
    }
    for (const auto& p : shaders->items) shaderLayer->addChild(p);
}

void Engine::clearShaders() {
    // The stage renders to the screen again once no pass captures it: the frame's drawing pass
    // hands the rendering to the first pass only while there is one.
    if (shaderLayer) shaderLayer->removeChildren();
    shaders = std::make_shared<utils::ObjectList<PostProcessPtr>>();
}

void Engine::resetShaders() {
    if (!shaders) return;
    for (const auto& pass : shaders->items) {
        if (pass) pass->rebuild();
    }
}

void Engine::toggleShadersForHUD() {
    if (!shaderLayer || !hudLayer || !root) return;
    root->swapChildren(shaderLayer, hudLayer);
}

}  // namespace com::quorbel
