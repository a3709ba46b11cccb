// Sections: helpers · construction and init · the events · the listeners · registration
#include "scripts/iso/Design_208_208_IsometricRenderer.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/graphics/G.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/Group.h"
#include "isometric/OrvintEngine.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Trace.h"

#include <cmath>

namespace scripts {

using com::quorbel::behavior::Script;
using com::quorbel::graphics::G;
using platform::core::Dynamic;
using platform::core::DynamicArray;

// --- helpers ---

namespace {

// "Has Lamp" counts when it is a true boolean or a number whose whole part is not 0; a missing
// value, a text or any other kind counts as no lamp.
bool hasLamp(const Dynamic& value) {
    // The kind is tested first because each getter suits one kind. Fractions are cut before the
    // comparison: 0.5 becomes 0 and means no lamp, 1.7 becomes 1 and means a lamp.
    if (value.isBool()) return value.getBool();
    if (value.isInt()) return value.getInt() != 0;
    if (value.isFloat()) return platform::core::truncTo<std::int64_t>(value.getFloat()) != 0;
    return false;
}

// Wraps a function on the behaviour as a script callback. The callback holds the behaviour weakly,
// so a listener or timer that is still registered does not keep it alive; once the behaviour is
// gone, the call does nothing and returns an empty value.
template <class F>
Dynamic bound(const std::shared_ptr<Design_208_208_IsometricRenderer>& self, F fn) {
    std::weak_ptr<Design_208_208_IsometricRenderer> weak = self;
    return Dynamic::function([weak, fn](DynamicArray& args) {
        // The locked pointer keeps the behaviour alive until fn has returned, even if the call
        // itself drops the last other owner.
        if (auto me = weak.lock()) fn(*me, args);
        return Dynamic();
    });
}

}  // namespace

// --- construction and init ---

Design_208_208_IsometricRenderer::Design_208_208_IsometricRenderer(std::int32_t unused, com::quorbel::Engine* engine)
    : SceneScript(unused, engine) {
    static const std::pair<const char*, const char*> NAMES[] = {
        {"FPS", "_FPS"}, {"Frames", "_Frames"}, {"Seconds", "_Seconds"}, {"Ready", "_Ready"},
        {"sh", "_sh"},   {"In Dark", "_InDark"}, {"Darkness Bit", "DarknessBit"}, {"P", "_PVar"},
        {"gx", "_gx"},   {"gy", "_gy"},         {"gz", "_gz"},   {"sx", "_sx"},   {"sy", "_sy"},
        {"sh2", "_sh2"}, {"sh3", "_sh3"},       {"sh4", "_sh4"}, {"m", "_m"},
    };
    // Maps the name shown to users to the field name used in the registration below, for example
    // "In Dark" to _InDark. The two lists must be kept in step.
    for (const auto& [display, field] : NAMES) nameMap[display] = field;
}

void Design_208_208_IsometricRenderer::init() {
    // shared_from_this needs a shared pointer that already owns the object, so the listeners are
    // attached here and not in the constructor.
    auto self = std::static_pointer_cast<Design_208_208_IsometricRenderer>(shared_from_this());
    // A missing argument, or an object that is not a G, reaches drawFrame as null; the frame is
    // still processed, since g is needed just for the cover fill.
    addWhenDrawingListener(nullptr, bound(self, [](Design_208_208_IsometricRenderer& me, DynamicArray& args) {
                               me.drawFrame(args.empty() ? nullptr : dynamic_cast<G*>(args[0].getObject().get()));
                           }));
    // The interval is in milliseconds. countSecond takes the frame count as a per-second rate, so
    // another interval would make _FPS wrong.
    runPeriodically(1000, bound(self, [](Design_208_208_IsometricRenderer& me, DynamicArray&) { me.countSecond(); }));
    addKeyStateListener("escape", bound(self, [](Design_208_208_IsometricRenderer& me, DynamicArray& args) {
                            me.escapePressed(!args.empty() && args[0].asBoolean());
                        }));
}

void Design_208_208_IsometricRenderer::forwardMessage(const std::string&) {}

// --- the events ---

void Design_208_208_IsometricRenderer::_customEvent_Initialize() {
    auto self = std::static_pointer_cast<Design_208_208_IsometricRenderer>(shared_from_this());
    // The follow-up runs whether or not the behaviour is still enabled by then.
    runLater(10, bound(self, [](Design_208_208_IsometricRenderer& me, DynamicArray&) {
                 // Until this delayed step has run, drawFrame does not advance the draw stack,
                 // which gives the rest of the room time to set itself up.
                 me._Ready = true;
                 TRACE("SCR " + std::to_string(Script::getSceneWidth()) + "x" +
                       std::to_string(Script::getSceneHeight()));
             }));
    _Seconds = 0;
    _Frames = 0;
    // Written as a negated comparison so that NaN, like 0 or a negative number, means a lit room
    // and ends here. The text "1" reads as 1 and goes on to the lamp check.
    if (!(platform::core::scriptNumber(DarknessBit) > 0)) return;
    if (!hasLamp(Script::getGameAttribute("Has Lamp"))) {
        // A dark room without a lamp stops the draw stack: drawFrame tests this flag, and nothing
        // in this class clears it again.
        _InDark = true;
        return;
    }
    auto group = Script::getActorGroup(0);
    if (!group) return;
    // A lamp may add or drop members: the length is read again after each message.
    for (std::size_t i = 0; i < group->list.size(); ++i) {
        auto member = group->list[i];
        if (!member || member->dead || member->recycled) continue;
        member->say("Holds Lamp", "_customEvent_enablelamp", Dynamic());
    }
}

// --- the listeners ---

void Design_208_208_IsometricRenderer::drawFrame(G* g) {
    if (!wrapperEnabled()) return;
    auto* engine = Script::engine();
    if (engine) Script::setDrawingLayer(engine->getLayerById(0));
    if (OrvintEngine::errorState()) {
        // While a transition runs, the scene is not switched; the screen is covered and the
        // behaviour stays enabled, so the error is looked at again on the next frame.
        if (Script::isTransitioning()) {
            if (g) {
                // The rectangle is given in screen size from 0, 0, so drawing has to be moved to
                // screen coordinates first.
                g->translateToScreen();
                g->fillColor = WAIT_FILL;
                g->fillRect(0, 0, Script::getScreenWidth(), Script::getScreenHeight());
            }
            return;
        }
        // Its way back leads to the console, which must not start paused (as below).
        if (engine && engine->isPaused()) engine->unpause();
        Script::switchSceneIfPresent(ERROR_SCENE, Script::createFadeOut(0.05, Dynamic(0x000000)),
                                     Script::createFadeIn(0.05, Dynamic(0x000000)));
        // Disabling stops the later frames of the fade from asking for the same switch again.
        disableThisBehavior();
        return;
    }
    // Frames are counted together with the update, so _FPS shows draw stack updates and reads 0
    // while the room is dark or not yet ready.
    if (_Ready && !_InDark) {
        OrvintEngine::MDSUpdate();
        _Frames += 1;
    }
}

void Design_208_208_IsometricRenderer::countSecond() {
    if (!wrapperEnabled()) return;
    // Copy first, then reset: after 60 updates _FPS becomes 60 and counting restarts at 0. The
    // other order would always store 0.
    _FPS = _Frames;
    _Frames = 0;
}

void Design_208_208_IsometricRenderer::escapePressed(bool pressed) {
    // The listener hears releases as well as presses; just the press may leave the room.
    if (!wrapperEnabled() || !pressed) return;
    if (!Script::isKeyDown("Command")) return;
    // The pause is the engine's, not the room's: carried into the console it would hold the
    // console's start-up for good, and there no key lifts it.
    if (auto* engine = Script::engine(); engine && engine->isPaused()) engine->unpause();
    Script::switchSceneIfPresent(CONSOLE_SCENE, Script::createFadeOut(0.05, Dynamic(0xFF0000)),
                                 Script::createFadeIn(0.05, Dynamic(0xFF0000)));
    disableThisBehavior();
}

}  // namespace scripts

// --- registration ---

using scripts::Design_208_208_IsometricRenderer;

ORVINT_REGISTER_CLASS(Design_208_208_IsometricRenderer, "scripts.Design_208_208_IsometricRenderer",
                      com::quorbel::behavior::SceneScript) {
    using R = Design_208_208_IsometricRenderer;
    // The arguments are ignored, as a scene behaviour has no actor. Creation through make_shared
    // is what lets init call shared_from_this.
    c.factory([](platform::core::DynamicArray&) { return std::make_shared<R>(0, nullptr); });
    c.field("_FPS", &R::_FPS)
        .field("_Frames", &R::_Frames)
        .field("_Seconds", &R::_Seconds)
        .field("_Ready", &R::_Ready)
        .field("_sh", &R::_sh)
        .field("_InDark", &R::_InDark)
        .field("DarknessBit", &R::DarknessBit)
        .field("_PVar", &R::_PVar)
        .field("_gx", &R::_gx)
        .field("_gy", &R::_gy)
        .field("_gz", &R::_gz)
        .field("_sx", &R::_sx)
        .field("_sy", &R::_sy)
        .field("_sh2", &R::_sh2)
        .field("_sh3", &R::_sh3)
        .field("_sh4", &R::_sh4)
        .field("_m", &R::_m)
        .method("_customEvent_Initialize", &R::_customEvent_Initialize);
}
