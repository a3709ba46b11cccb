/*
 * Lights a scene and lets key presses change the lighting while it runs. Initialization builds the
 * scene and adds the listeners, and a task 20 ms later sets the first light levels. The controls
 * come in through command, which sets values on the light or the lit actors and then relights all;
 * restart and the orbit switch return before the relight. The draw pass shows the same values as
 * text and counts frames, from which a one-second task works out the rate.
 */
#include "scripts/viewers/Design_51_51_Test2.h"

#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/graphics/BitmapWrapper.h"
#include "com/quorbel/graphics/G.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/Group.h"
#include "isometric/OrvintEngine.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"
#include "platform/display/BitmapData.h"
#include "scripts/viewers/IsoTestScene.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace scripts {

using com::quorbel::ActorPtr;
using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using platform::core::numberToString;
using LightingScene = Design_51_51_Test2;

namespace {

// Each name gets a listener in init and is matched by text in command, so a new control needs an
// entry here and a branch there.
constexpr const char* LIGHTING_CONTROLS[] = {"restart", "escape", "left", "right", "up", "down", "1",
                                    "2",       "3",      "4",    "5",     "6",  "7"};

bool liveLit(const ActorPtr& a) { return a && !a->dead && !a->recycled; }

// Each live actor of the type, in list order; the list is taken fresh at each use.
void eachLitOfType(std::int32_t id, const std::function<void(const ActorPtr&)>& fn) {
    const auto list = Script::getActorsOfType(Script::getActorType(id));
    if (!list) return;
    // The loop runs over a copy, so a callback that changes the list does not disturb it; an actor
    // killed by an earlier callback is skipped when its turn comes.
    const auto items = list->items;
    for (const auto& a : items)
        if (liveLit(a)) fn(a);
}

void eachLitOfGroup(std::int32_t id, const std::function<void(const ActorPtr&)>& fn) {
    const auto group = Script::getActorGroup(id);
    if (!group) return;
    const auto items = group->list;
    for (const auto& a : items)
        if (liveLit(a)) fn(a);
}

}  // namespace

LightingScene::Design_51_51_Test2(std::int32_t unused, com::quorbel::Engine* engine) : SceneScript(unused, engine) {
    nameMap["img"] = "_img";
    nameMap["inst"] = "_inst";
    nameMap["x"] = "_x";
    nameMap["y"] = "_y";
    nameMap["sh"] = "_sh";
    nameMap["Light Level"] = "_LightLevel";
    nameMap["Light"] = "_Light";
    nameMap["Ambient"] = "_Ambient";
    nameMap["Power"] = "_Power";
    // "M" and "m" name two separate fields that differ only in case.
    nameMap["M"] = "_M";
    nameMap["m"] = "_m";
    nameMap["Direction Light"] = "_DirectionLight";
    nameMap["dx"] = "_dx";
    nameMap["dy"] = "_dy";
    nameMap["dz"] = "_dz";
    nameMap["da"] = "_da";
    nameMap["dirmode"] = "_dirmode";
    nameMap["Frames"] = "_Frames";
    nameMap["Seconds"] = "_Seconds";
    nameMap["FPS"] = "_FPS";
}

void LightingScene::init() {
    platform::core::trace(Dynamic("Test 2 created"));
    IsoTestScene::readGameLibraries();
    OrvintEngine::newIsometricScene(384, 128, 0);
    IsoTestScene::prepareBuckets();
    IsoTestScene::viewWholeGrid();
    std::weak_ptr<LightingScene> weak = std::static_pointer_cast<LightingScene>(shared_from_this());
    // Until this task runs, draws and key presses work on the fields as they stand; an ambient
    // level changed before it is set back to 0.2.
    Script::runLater(20, Dynamic::function([weak](DynamicArray&) {
                         if (auto me = weak.lock(); me && me->wrapperEnabled()) me->startUp();
                         return Dynamic();
                     }));
    // The light orbits from the start, with "4" to stop and restart it.
    if (_Light) IsoTestScene::startOrbits(_Light);
    platform::core::trace(Dynamic("Test 2 creation complete"));
    addWhenDrawingListener(nullptr, Dynamic::function([weak](DynamicArray& args) {
                               auto me = weak.lock();
                               auto* g = args.empty() ? nullptr
                                                      : dynamic_cast<com::quorbel::graphics::G*>(args[0].getObject().get());
                               if (me && g && me->wrapperEnabled()) me->draw(*g);
                               return Dynamic();
                           }));
    // The interval is what makes count's step of 1 a second; the two must change together.
    Script::runPeriodically(1000, Dynamic::function([weak](DynamicArray&) {
                                if (auto me = weak.lock(); me && me->wrapperEnabled()) me->count();
                                return Dynamic();
                            }));
    for (const char* control : LIGHTING_CONTROLS) {
        addKeyStateListener(control, Dynamic::function([weak, control](DynamicArray& args) {
                                auto me = weak.lock();
                                if (me && me->wrapperEnabled() && !args.empty() && args[0].asBoolean()) me->command(control);
                                return Dynamic();
                            }));
    }
}

void LightingScene::startUp() {
    OrvintEngine::setLightReach(4096);
    _Ambient = 0.2;
    auto start = [this](const ActorPtr& a) {
        a->shout("_customEvent_Initialize", Dynamic());
        OrvintEngine::setActorLightLevel(a, _Ambient);
    };
    for (std::int32_t type : LIT_TYPES) eachLitOfType(type, start);
    for (std::int32_t group : GROUPS) eachLitOfGroup(group, start);
    OrvintEngine::updateAllLights();
}

// The rate is an average over the whole run, not the last second: 50 frames in the first second
// and 70 in the next give 120 / 2 = 60. Adding the second first keeps a count that starts at 0
// from being the divisor.
void LightingScene::count() {
    _Seconds += 1;
    _FPS = _Frames / _Seconds;
}

// Axis 0 serves left and right, 1 up and down, 2 up and down with Shift. The step is relative to
// the light's present grid position.
void LightingScene::moveLight(std::int32_t axis, double by) {
    if (!_Light) return;
    OrvintEngine::setActorPosition(axis, _Light, OrvintEngine::gridActorPosition(axis, _Light) + by);
}

// The flag is flipped once before the loop, so all lights of the type take the same mode. Going to
// direction mode resets arc and direction, dropping what "6" and "7" had set; going back to flood
// mode leaves those fields alone.
void LightingScene::toggleMode() {
    _DirectionLight = !_DirectionLight;
    eachLitOfType(LIGHT_TYPE, [this](const ActorPtr& a) {
        if (!_DirectionLight) {
            OrvintEngine::registerLightF(a);
            return;
        }
        OrvintEngine::registerLightD(a);
        _da = 45;
        _dz = -1;
        _dx = 0;
        _dy = 0;
        // Index 12 matches the direction set above, so "7" steps on from it: 12 / 9 gives 1, 12 /
        // 3 gives 4, which is 1 modulo 3, and 12 modulo 3 is 0; less one each, (0, 0, -1).
        _dirmode = 12;
        OrvintEngine::setActorLightDirA(a, 45);
        OrvintEngine::setActorLightDirX(a, _dx);
        OrvintEngine::setActorLightDirY(a, _dy);
        OrvintEngine::setActorLightDirZ(a, _dz);
    });
}

void LightingScene::command(const std::string& control) {
    const bool shift = Script::isShiftDown();
    if (control == "restart") {
        Script::reloadCurrentScene(Script::createFadeOut(0.2, Dynamic(0)), Script::createFadeIn(0.2, Dynamic(0)));
        return;
    }
    if (control == "escape") Script::exitGame();
    if (control == "4") {
        if (!_Light) return;
        if (_Light->isBehaviorEnabled(ORBIT)) {
            _Light->disableBehavior(ORBIT);
        } else {
            _Light->enableBehavior(ORBIT);
        }
        return;
    }
    if (control == "left") moveLight(0, -64);
    if (control == "right") moveLight(0, 64);
    // Shift changes both axis and sign: up lowers the second axis but raises the height, in steps
    // twice as long.
    if (control == "up") shift ? moveLight(2, 128) : moveLight(1, -64);
    if (control == "down") shift ? moveLight(2, -128) : moveLight(1, 64);
    if (control == "1") {
        // Held to 64..4096: at 4096 a further press stays there. Unlike "3", "6" and "7", this
        // goes to _Light alone, not to each live actor of the light type.
        _LightLevel = shift ? std::max(_LightLevel - 64, 64.0) : std::min(_LightLevel + 64, 4096.0);
        if (_Light) OrvintEngine::setActorLightReach(_Light, _LightLevel);
    }
    if (control == "2") {
        _Ambient = shift ? std::max(_Ambient - 0.05, 0.0) : std::min(_Ambient + 0.05, 1.0);
        // Walks LIT_TYPES only; start-up also set the level on GROUPS.
        for (std::int32_t type : LIT_TYPES)
            eachLitOfType(type, [this](const ActorPtr& a) { OrvintEngine::setActorLightLevel(a, _Ambient); });
    }
    if (control == "3") {
        _Power = shift ? std::max(_Power - 0.05, 0.0) : std::min(_Power + 0.05, 1.0);
        eachLitOfType(LIGHT_TYPE, [this](const ActorPtr& a) {
            OrvintEngine::setActorLightPower(a, _Power);
            // The alpha follows the power, so a weak light is also drawn faint.
            a->setAlpha(_Power);
        });
    }
    if (control == "5") toggleMode();
    if (control == "6") {
        _da = shift ? std::max(_da - 5, -120.0) : std::min(_da + 5, 120.0);
        eachLitOfType(LIGHT_TYPE, [this](const ActorPtr& a) { OrvintEngine::setActorLightDirA(a, _da); });
    }
    if (control == "7") {
        _dirmode = shift ? _dirmode - 1 : _dirmode + 1;
        // The index wraps over 27 values: 26 steps on to 0, and 0 steps back to 26.
        if (_dirmode > 26) _dirmode = 0;
        if (_dirmode < 0) _dirmode = 26;
        // 9a + 3b + c runs through every direction of components -1, 0 and 1, x the slowest.
        _dx = static_cast<double>((static_cast<long long>(std::floor(_dirmode / 9)) % 3 + 3) % 3) - 1;
        // Index 5 gives 0, 1 and 2 before one is taken off, so the direction (-1, 0, 1).
        _dy = static_cast<double>((static_cast<long long>(std::floor(_dirmode / 3)) % 3 + 3) % 3) - 1;
        _dz = std::fmod(_dirmode, 3) - 1;
        eachLitOfType(LIGHT_TYPE, [this](const ActorPtr& a) {
            OrvintEngine::setActorLightDirX(a, _dx);
            OrvintEngine::setActorLightDirY(a, _dy);
            OrvintEngine::setActorLightDirZ(a, _dz);
        });
    }
    OrvintEngine::updateAllLights();
}

void LightingScene::draw(com::quorbel::graphics::G& g) {
    IsoTestScene::registerActors();
    OrvintEngine::renderScene();
    g.translateToScreen();
    g.setFont(Script::getFont(LEFT_FONT));
    // Adding 0.5 before the floor rounds to the nearest whole number: 59.5 shows as 60.
    g.drawString(numberToString(std::floor(_FPS + 0.5)), 8, 3);
    g.drawString("Light Level:", 8, 27);
    g.drawString(numberToString(_LightLevel), 140, 27);
    g.drawString("Ambient:", 8, 51);
    g.drawString(numberToString(100 * _Ambient) + "%", 140, 51);
    g.drawString("Power:", 8, 75);
    g.drawString(numberToString(100 * _Power) + "%", 140, 75);
    g.setFont(Script::getFont(RIGHT_FONT));
    const double x = Script::getScreenWidth() - 200;
    auto line = [&](std::string text, double y) {
        // The field keeps the last line drawn, so after a draw in direction mode it holds the arc
        // text.
        _m = std::move(text);
        g.drawString(_m, x, y);
    };
    if (_DirectionLight) {
        line("Direction Light", 3);
        line("Direction: <" + numberToString(_dx) + "," + numberToString(_dy) + "," + numberToString(_dz) + ">", 27);
        line("Light Arc: " + numberToString(_da) + " deg", 51);
    } else {
        line("Flood Light", 3);
    }
    // Frames and seconds both stop counting while the wrapper is disabled, so the average leaves
    // that time out.
    _Frames += 1;
}

}  // namespace scripts

ORVINT_REGISTER_CLASS(scripts::Design_51_51_Test2, "scripts.Design_51_51_Test2", com::quorbel::behavior::SceneScript) {
    using T = scripts::Design_51_51_Test2;
    c.factory([](platform::core::DynamicArray&) { return std::make_shared<T>(0, nullptr); });
    c.field("_img", &T::_img)
        .field("_inst", &T::_inst)
        .field("_x", &T::_x)
        .field("_y", &T::_y)
        .field("_sh", &T::_sh)
        .field("_LightLevel", &T::_LightLevel)
        .field("_Light", &T::_Light)
        .field("_Ambient", &T::_Ambient)
        .field("_Power", &T::_Power)
        .field("_M", &T::_M)
        .field("_m", &T::_m)
        .field("_DirectionLight", &T::_DirectionLight)
        .field("_dx", &T::_dx)
        .field("_dy", &T::_dy)
        .field("_dz", &T::_dz)
        .field("_da", &T::_da)
        .field("_dirmode", &T::_dirmode)
        .field("_Frames", &T::_Frames)
        .field("_Seconds", &T::_Seconds)
        .field("_FPS", &T::_FPS);
}
