// The view family of the scripting API: the scene's layers (their IDs, tiles, blend mode and
// alpha, with one fade tween per layer), the drawing target of the drawing context, the camera
// and screen in scene pixels, the screen shake, and the keyboard and mouse queries on Input.
// Target pixels (the camera, the mouse) are divided by Engine's SCALE on the way out.
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/Control.h"
#include "com/quorbel/Data.h"
#include "com/quorbel/Input.h"
#include "com/quorbel/behavior/ScriptRegistration.h"
#include "com/quorbel/graphics/G.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/scene/Layer.h"
#include "com/quorbel/models/scene/Tileset.h"
#include "com/quorbel/models/scene/layers/RegularLayer.h"
#include "com/quorbel/utils/motion/TweenFloat.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"
#include "platform/core/Utf8.h"
#include "platform/input/Cursor.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

namespace com::quorbel::behavior {

namespace {

using models::scene::Layer;
using models::scene::layers::RegularLayer;

constexpr const char* SCRIPT_VIEW_CLASS = "com.quorbel.behavior.Script";

// Read anew at each call, so results follow SCALE if it changes while the game runs.
double scale() { return Engine::state().SCALE; }

// -1 is the answer for "no layer"; the three ID getters below return it for a missing engine too,
// so a script cannot tell the two cases apart.
std::int32_t layerID(const LayerPtr& layer) { return layer ? layer->ID : -1; }

// The context's target: a display object's vector surface, which the object keeps alive.
void drawInto(const std::shared_ptr<platform::display::Graphics>& graphics) {
    Engine* e = Script::engine();
    // If one of these is missing, the call changes nothing and drawing goes on into the former
    // target.
    if (!e || !e->g || !graphics) return;
    // A raw pointer that holds nothing alive: the surface's owner has to outlive its use as
    // target, or another target has to be set first.
    e->g->graphics = graphics.get();
}

// Guard for the layer operations that report a null layer; the caller returns at once on false.
// The operation name serves only the message. getTileLayerAt and setDrawingLayer make their own
// test and stay silent.
bool needLayer(const RegularLayerPtr& layer, const char* operation) {
    if (layer) return true;
    TRACE_CLASS(SCRIPT_VIEW_CLASS, std::string(operation) + ": the layer is null; pass a layer of the scene");
    return false;
}

}  // namespace

// ---- Layers and drawing target ----

std::int32_t Script::getTopLayer() {
    Engine* e = engine();
    return e ? layerID(e->topLayer) : -1;
}

std::int32_t Script::getMiddleLayer() {
    Engine* e = engine();
    return e ? layerID(e->middleLayer) : -1;
}

std::int32_t Script::getBottomLayer() {
    Engine* e = engine();
    return e ? layerID(e->bottomLayer) : -1;
}

platform::core::ObjectPtr Script::getTileLayerAt(const RegularLayerPtr& layer) {
    // This test must come before the cast: static_cast checks nothing at run time, and only an
    // actor layer may be treated as a Layer. The tiles returned may themselves be null.
    if (!layer || !layer->isActorLayer()) return nullptr;
    return static_cast<Layer&>(*layer).tiles;
}

std::int32_t Script::getTilesetIDByName(const std::string& name) {
    // Before the game data is read no resource has a name.
    if (!Data::exists()) return -1;
    const auto resource = Data::get().resourceMap.get(name);
    // The map holds resources of other kinds as well, so a name that belongs to one of those gives
    // -1, just like an unknown name: casting a null pointer gives null again.
    return std::dynamic_pointer_cast<models::scene::Tileset>(resource) ? resource->ID : -1;
}

void Script::setBlendModeForLayer(const RegularLayerPtr& layer, const Dyn& mode) {
    if (!needLayer(layer, "setBlendModeForLayer")) return;
    // Converted once, so the layer and its tiles get the very same mode.
    const platform::display::BlendMode blend = RegularLayer::blendModeArg(mode);
    layer->setBlendMode(blend);
    // An actor layer's tiles are an object of their own and get the mode separately; for other
    // layers the call above is all.
    if (layer->isActorLayer()) {
        if (const auto& tiles = static_cast<Layer&>(*layer).tiles) tiles->setBlendMode(blend);
    }
}

// Showing means full alpha, not the alpha held before hiding: a layer at 0.4 that is hidden and
// shown again ends at 1.
void Script::showTileLayer(const RegularLayerPtr& layer) {
    if (needLayer(layer, "showTileLayer")) layer->setAlpha(1);
}

void Script::hideTileLayer(const RegularLayerPtr& layer) {
    if (needLayer(layer, "hideTileLayer")) layer->setAlpha(0);
}

// Fades from the layer's present alpha to the given fraction; duration is in seconds. The layer's
// single tween is made at the first fade and used again by later ones.
void Script::fadeTileLayerTo(const RegularLayerPtr& layer, double alpha, double duration,
                             const std::shared_ptr<utils::motion::EasingFunction>& easing) {
    if (!needLayer(layer, "fadeTileLayerTo")) return;
    // Stops NaN and the infinities before a tween is made or started. Finite values outside 0 to 1
    // are not held back here.
    if (!std::isfinite(alpha)) {
        TRACE_CLASS(SCRIPT_VIEW_CLASS, "fadeTileLayerTo: alpha " + std::to_string(alpha) +
                                           " is no finite number; give a fraction from 0 to 1");
        return;
    }
    // Making the tween only once keeps two fades from writing the same layer's alpha in turn: a
    // new call restarts the existing tween, whose callback is already in place.
    if (!layer->alphaTween) {
        auto tween = std::make_shared<utils::motion::TweenFloat>();
        // Both held weakly: the layer owns the tween, and the tween owns this callback.
        std::weak_ptr<RegularLayer> weakLayer = layer;
        std::weak_ptr<utils::motion::TweenFloat> weakTween = tween;
        tween->doOnUpdate([weakLayer, weakTween] {
            // Locked for the length of the update, so neither the layer nor the tween can be freed
            // between the test and setAlpha.
            const auto l = weakLayer.lock();
            const auto t = weakTween.lock();
            if (l && t) l->setAlpha(t->value);
        });
        layer->alphaTween = tween;
    }
    // Starting from getAlpha() lets a fade begun in the middle of another go on without a jump: at
    // 0.6, a fade to 0 starts at 0.6. Seconds become whole milliseconds, the fraction cut off:
    // 0.25 gives 250, 0.0004 gives 0.
    layer->alphaTween->tween(layer->getAlpha(), alpha, easing, platform::core::truncTo<std::int32_t>(duration * 1000));
}

// Gives percent, while fadeTileLayerTo takes a fraction: an alpha of 0.5 reads as 50. A null layer
// reads 0, the same as a hidden one.
double Script::getTileLayerOpacity(const RegularLayerPtr& layer) {
    if (!needLayer(layer, "getTileLayerOpacity")) return 0;
    return layer->getAlpha() * 100;
}

void Script::setDrawingLayer(const RegularLayerPtr& layer) {
    // As in getTileLayerAt, the type test guards the unchecked cast below. A layer of another kind
    // leaves the drawing target as it was.
    if (!layer || !layer->isActorLayer()) return;
    if (const auto& overlay = static_cast<Layer&>(*layer).overlay) drawInto(overlay->getGraphics());
}

void Script::setDrawingLayerToActorLayer(const ActorPtr& actor) {
    if (!actor) return;
    // An actor off every layer (recycled, or its layer removed) has nowhere to draw.
    const LayerPtr layer = actor->getLayer();
    // Same target as setDrawingLayer would choose for the actor's layer; without an overlay the
    // former target stays.
    if (layer && layer->overlay) drawInto(layer->overlay->getGraphics());
}

// Draws into the engine's transition layer, which belongs to no layer of the scene's list and so
// needs no layer argument.
void Script::setDrawingLayerToSceneLayer() {
    if (Engine* e = engine(); e && e->transitionLayer) drawInto(e->transitionLayer->getGraphics());
}

// ---- Camera and screen ----

ActorPtr Script::getCamera() {
    Engine* e = engine();
    return e ? e->camera : nullptr;
}

// With cameraX at 300 and SCALE 2 the screen's left edge lies at scene pixel 150.
double Script::getScreenX() { return Engine::state().cameraX / scale(); }
double Script::getScreenY() { return Engine::state().cameraY / scale(); }
// Only the camera part is divided by SCALE; half the screen size is added as it stands. A
// screenWidth of 640, cameraX 300 and SCALE 2 give 320 + 150 = 470.
double Script::getScreenXCenter() { return Engine::state().screenWidth * 0.5 + getScreenX(); }
double Script::getScreenYCenter() { return Engine::state().screenHeight * 0.5 + getScreenY(); }

// Called by name without arguments, it gets the defaults set in the registration below, 0.05 and
// 0.5. Without an engine nothing happens.
void Script::startShakingScreen(double intensity, double duration) {
    if (Engine* e = engine()) e->shakeScreen(intensity, duration);
}

void Script::stopShakingScreen() {
    if (Engine* e = engine()) e->stopShakingScreen();
}

// ---- Keyboard ----

bool Script::isKeyDown(const std::string& controlName) { return Input::check(controlName); }
bool Script::isKeyPressed(const std::string& controlName) { return Input::pressed(controlName); }
bool Script::isKeyReleased(const std::string& controlName) { return Input::released(controlName); }
// Ctrl and Shift go through the same check as any named control, under names that the engine's
// state holds.
bool Script::isCtrlDown() { return Input::check(Engine::state().INTERNAL_CTRL); }
bool Script::isShiftDown() { return Input::check(Engine::state().INTERNAL_SHIFT); }

void Script::simulateKeyPress(const std::string& controlName) { Input::simulateKeyPress(controlName); }

void Script::simulateKeyRelease(const std::string& controlName) { Input::simulateKeyRelease(controlName); }

// Gives the UTF-8 text of one character, or an empty text for a code that has none to show: 65
// gives "A", 233 gives the two bytes C3 A9.
std::string Script::charFromCharCode(std::int32_t code) {
    // Drops both control ranges, 0 to 31 and 127 to 159; negative codes fall under the first test.
    // 32 and 160 pass.
    if (code < 32 || (code >= 127 && code < 160)) return "";
    // Surrogates and codes past U+10FFFF are no characters: UTF-8 has no form for them.
    if ((code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return "";
    // The code is between 32 and 0x10FFFF by now, so the cast keeps its value.
    return platform::core::Utf8::encode(static_cast<char32_t>(code));
}

// ---- Mouse ----

bool Script::isMouseDown() { return Input::state().mouseDown; }
bool Script::isMousePressed() { return Input::state().mousePressed; }
bool Script::isMouseReleased() { return Input::state().mouseReleased; }
// Relative to the screen, so it does not change when only the camera moves; getMouseWorldX gives
// the place in the scene.
double Script::getMouseX() { return Input::state().mouseX / scale(); }
double Script::getMouseY() { return Input::state().mouseY / scale(); }
// Mouse and camera are added while both are in target pixels, then divided once. A mouse at 100, a
// camera at 300 and SCALE 2 give 200, the sum of getMouseX (50) and getScreenX (150).
double Script::getMouseWorldX() { return (Input::state().mouseX + Engine::state().cameraX) / scale(); }
double Script::getMouseWorldY() { return (Input::state().mouseY + Engine::state().cameraY) / scale(); }
// These four come from Script's own state, not from Input, and are handed out as stored, with no
// division by SCALE here.
double Script::getMousePressedX() { return state().mpx; }
double Script::getMousePressedY() { return state().mpy; }
double Script::getMouseReleasedX() { return state().mrx; }
double Script::getMouseReleasedY() { return state().mry; }
void Script::showCursor() { platform::input::Cursor::show(); }
void Script::hideCursor() { platform::input::Cursor::hide(); }

namespace registration {

// The texts are the names scripts call by, separate from the C++ names: renaming a method must
// leave its text alone, or scripts no longer find it.
void view(ScriptBuilder& c) {
    c.staticMethod("getTopLayer", &Script::getTopLayer)
        .staticMethod("getMiddleLayer", &Script::getMiddleLayer)
        .staticMethod("getBottomLayer", &Script::getBottomLayer)
        .staticMethod("getTileLayerAt", &Script::getTileLayerAt)
        .staticMethod("getTilesetIDByName", &Script::getTilesetIDByName)
        .staticMethod("setBlendModeForLayer", &Script::setBlendModeForLayer)
        .staticMethod("showTileLayer", &Script::showTileLayer)
        .staticMethod("hideTileLayer", &Script::hideTileLayer)
        .staticMethod("fadeTileLayerTo", &Script::fadeTileLayerTo)
        .staticMethod("getTileLayerOpacity", &Script::getTileLayerOpacity)
        .staticMethod("setDrawingLayer", &Script::setDrawingLayer)
        .staticMethod("setDrawingLayerToActorLayer", &Script::setDrawingLayerToActorLayer)
        .staticMethod("setDrawingLayerToSceneLayer", &Script::setDrawingLayerToSceneLayer)
        .staticMethod("getCamera", &Script::getCamera)
        .staticMethod("getScreenX", &Script::getScreenX)
        .staticMethod("getScreenY", &Script::getScreenY)
        .staticMethod("getScreenXCenter", &Script::getScreenXCenter)
        .staticMethod("getScreenYCenter", &Script::getScreenYCenter)
        .staticMethod("startShakingScreen", &Script::startShakingScreen, {0.05, 0.5})
        .staticMethod("stopShakingScreen", &Script::stopShakingScreen)
        .staticMethod("isKeyDown", &Script::isKeyDown)
        .staticMethod("isKeyPressed", &Script::isKeyPressed)
        .staticMethod("isKeyReleased", &Script::isKeyReleased)
        .staticMethod("isCtrlDown", &Script::isCtrlDown)
        .staticMethod("isShiftDown", &Script::isShiftDown)
        .staticMethod("simulateKeyPress", &Script::simulateKeyPress)
        .staticMethod("simulateKeyRelease", &Script::simulateKeyRelease)
        .staticMethod("charFromCharCode", &Script::charFromCharCode)
        .staticMethod("isMouseDown", &Script::isMouseDown)
        .staticMethod("isMousePressed", &Script::isMousePressed)
        .staticMethod("isMouseReleased", &Script::isMouseReleased)
        .staticMethod("getMouseX", &Script::getMouseX)
        .staticMethod("getMouseY", &Script::getMouseY)
        .staticMethod("getMouseWorldX", &Script::getMouseWorldX)
        .staticMethod("getMouseWorldY", &Script::getMouseWorldY)
        .staticMethod("getMousePressedX", &Script::getMousePressedX)
        .staticMethod("getMousePressedY", &Script::getMousePressedY)
        .staticMethod("getMouseReleasedX", &Script::getMouseReleasedX)
        .staticMethod("getMouseReleasedY", &Script::getMouseReleasedY)
        .staticMethod("showCursor", &Script::showCursor)
        .staticMethod("hideCursor", &Script::hideCursor);
}

}  // namespace registration

}  // namespace com::quorbel::behavior
