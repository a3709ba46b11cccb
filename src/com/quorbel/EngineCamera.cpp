// The view onto the scene: the invisible camera actor every scene gets, the view kept inside the
// scene, the zoom and the screen shake. `cameraX` and `cameraY` are the view's left and top edge
// in screen pixels; the logic step moves the layers by them and runs the shake's steps.
#include "com/quorbel/Engine.h"

#include "com/quorbel/EngineRoot.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/Scene.h"
#include "com/quorbel/models/scene/Layer.h"
#include "platform/core/Trace.h"
#include "platform/geom/Rectangle.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace com::quorbel {

namespace {

constexpr const char* ENGINE_CAMERA_CLASS = "Engine";
constexpr std::int32_t CAMERA_ID = -1;
constexpr std::int32_t DOODADS_GROUP = 2;

constexpr double INT_MAX_D = std::numeric_limits<std::int32_t>::max();
constexpr double MIN_SHAKE_MS = -1e9;

// A view size in whole scene pixels, when it fits an int.
bool viewSize(double logical, double inverseZoom, std::int32_t& out) {
    const double v = std::trunc(logical * inverseZoom);
    if (!(std::abs(v) <= INT_MAX_D)) return false;
    out = static_cast<std::int32_t>(v);
    return true;
}

}  // namespace

void Engine::loadCamera() {
    // Called again (scripts reach it by name), the old camera goes: a scene has one camera, and
    // the old one would keep its body in the world.
    if (camera) {
        removeActorFromLayer(camera, camera->getLayer());
        camera->destroy();
        camera = nullptr;
    }
    models::Actor::Args args;
    args.x = 0;
    args.y = 0;
    args.layerID = topLayer ? topLayer->ID : -1;
    args.width = 2;
    args.height = 2;
    args.isSensor = true;
    args.isStationary = false;
    args.isKinematic = true;
    args.canRotate = false;
    args.autoScale = true;
    args.ignoreGravity = false;
    // Made directly: the camera is in no actor table, group or pool.
    camera = models::Actor::create(this, CAMERA_ID, DOODADS_GROUP, args);
    camera->setName("Camera");
    auto& s = state();
    s.cameraX = 0;
    s.cameraY = 0;
    camera->isCamera = true;
}

void Engine::moveCamera(double x, double y) {
    if (!camera) return;
    auto& s = state();
    // A position that is not a number is refused (traced) by the actor, which stays put.
    camera->setLocation(x, y);
    double left = camera->realX - s.screenWidthHalf;
    double top = camera->realY - s.screenHeightHalf;
    if (s.limitCameraToScene) {
        // A scene narrower or lower than the view gives 0.
        left = std::max(std::min(left, static_cast<double>(s.sceneWidth) - s.screenWidth), 0.0);
        top = std::max(std::min(top, static_cast<double>(s.sceneHeight) - s.screenHeight), 0.0);
    }
    s.cameraX = left * s.SCALE;
    s.cameraY = top * s.SCALE;
    if (zoomMultiplier != 1 && isHUDZoomable && hudLayer) {
        hudLayer->setX(-(s.cameraX / s.SCALE));
        hudLayer->setY(-(s.cameraY / s.SCALE));
    }
}

void Engine::cameraFollow(const ActorPtr& actor, bool /*ignored1*/, bool /*ignored2*/) {
    if (!actor) {
        TRACE_CLASS(ENGINE_CAMERA_CLASS, "cameraFollow: no actor given; the camera stays where it is");
        return;
    }
    moveCamera(actor->colX + actor->cacheWidth * 0.5, actor->colY + actor->cacheHeight * 0.5);
}

void Engine::setZoom(double zoom) {
    // Not a number and infinity are no zoom either: both would spread NaN through the view.
    if (!(zoom > 0) || !std::isfinite(zoom)) {
        TRACE_CLASS(ENGINE_CAMERA_CLASS, "You cannot set Zoom less than or equal to 0");
        return;
    }
    auto& s = state();
    const double logicalWidth = root ? root->getLogicalWidth() : s.screenWidth;
    const double logicalHeight = root ? root->getLogicalHeight() : s.screenHeight;
    std::int32_t width = 0;
    std::int32_t height = 0;
    if (!viewSize(logicalWidth, 1 / zoom, width) || !viewSize(logicalHeight, 1 / zoom, height)) {
        TRACE_CLASS(ENGINE_CAMERA_CLASS, "setZoom: a zoom of " + std::to_string(zoom) +
                                             " makes the view too large for whole pixels; the zoom is unchanged");
        return;
    }

    zoomMultiplier = zoom;
    s.screenScaleX = s.unzoomedScaleX * zoom;
    s.screenScaleY = s.unzoomedScaleY * zoom;
    if (root) {
        root->setScaleX(s.screenScaleX);
        root->setScaleY(s.screenScaleY);
    }
    s.screenWidth = width;
    s.screenWidthHalf = static_cast<std::int32_t>(width * 0.5);
    s.screenHeight = height;
    s.screenHeightHalf = static_cast<std::int32_t>(height * 0.5);
    if (scene) setColorBackground(scene->colorBackground);
    if (root) root->setScrollRect(platform::geom::Rectangle(0, 0, width * s.SCALE, height * s.SCALE));
    if (camera) moveCamera(camera->realX, camera->realY);
    if (!isHUDZoomable && hudLayer) {
        hudLayer->setScaleX(1 / zoom);
        hudLayer->setScaleY(1 / zoom);
    }
}

void Engine::setOffscreenTolerance(std::int32_t top, std::int32_t left, std::int32_t bottom, std::int32_t right) {
    auto& s = state();
    s.paddingTop = top;
    s.paddingLeft = left;
    s.paddingBottom = bottom;
    s.paddingRight = right;
}

void Engine::shakeScreen(double intensity, double duration) {
    // Either value not a number would put the layers at NaN, or make the timer undefined.
    if (!std::isfinite(intensity) || std::isnan(duration)) {
        TRACE_CLASS(ENGINE_CAMERA_CLASS, "shakeScreen: intensity " + std::to_string(intensity) + " and duration " +
                                             std::to_string(duration) + " s must be numbers; no shake");
        return;
    }
    // A duration past the timer's range shakes as long as the timer can count; the floor leaves
    // the steps' subtractions room.
    const double ms = std::trunc(state().MS_PER_SEC * duration);
    shakeTimer = static_cast<std::int32_t>(std::clamp(ms, MIN_SHAKE_MS, INT_MAX_D));
    isShaking = true;
    shakeIntensity = intensity;
}

void Engine::stopShakingScreen() {
    shakeTimer = 0;
    isShaking = false;
    if (master) {
        master->setX(0);
        master->setY(0);
    }
}

}  // namespace com::quorbel
