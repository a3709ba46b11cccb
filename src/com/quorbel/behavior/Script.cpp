/*
 * Implements the part of the script interface that deals with behaviours, scene messages, game
 * attributes and timed tasks, and registers the class for access by name. The static calls that
 * act on the scene first ask for the current engine: without one they do nothing or answer null or
 * false, with one they forward to it or to its behaviour manager. Instance calls work on the
 * script's own name map, listeners and tweens, and on a weak link to its behaviour. A chain of
 * registration functions, starting with core, fills the member table.
 */
#include "com/quorbel/behavior/Script.h"

#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/BehaviorManager.h"
#include "com/quorbel/behavior/ScriptRegistration.h"
#include "com/quorbel/behavior/TimedTask.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/Region.h"
#include "com/quorbel/models/Terrain.h"
#include "com/quorbel/utils/motion/TweenFloat.h"
#include "com/quorbel/utils/motion/TweenManager.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/StaticState.h"

namespace com::quorbel::behavior {

// Built at the first call and never moved, so core() can take the addresses of its fields whenever
// registration runs, and they stay valid.
Script::State& Script::state() {
    static State s;
    return s;
}

// Works field by field on the one State object, whose addresses core() has registered. The
// autoscale flag returns to true, not to a zero value like the numbers.
void Script::resetStatics() {
    auto& s = state();
    s.engine = nullptr;
    s.lastCreatedActor.reset();
    s.lastCreatedJoint = nullptr;
    s.lastCreatedRegion.reset();
    s.lastCreatedTerrainRegion.reset();
    s.mpx = s.mpy = s.mrx = s.mry = 0;
    s.imageApiAutoscale = true;
}

Script::~Script() {
    // A tween still listed would write into freed memory at the next step.
    for (const auto& [name, tween] : attributeTweens) {
        if (tween) utils::motion::TweenManager::cancel(tween);
    }
}

// The link is empty when the script was never bound, as with a placeholder, or when its behaviour
// is gone; the name is then an empty string.
std::string Script::wrapperName() const {
    auto w = wrapper.lock();
    return w ? w->name : std::string();
}

bool Script::wrapperEnabled() const {
    auto w = wrapper.lock();
    return w && w->enabled;
}

// The manager's dispatch ends here for a message that names no callable member of the script; the
// base lets it pass without effect.
void Script::forwardMessage(const std::string& /*message*/) {}
void Script::init() {}

// Goes by display name to the scene's manager, which ignores a name it does not have. Only the
// enabled flag changes: the handler that called this runs on to its end, and the manager checks
// the flag before the next message.
void Script::disableThisBehavior() {
    if (Engine* e = engine(); e && e->behaviors) e->behaviors->disableBehavior(wrapperName());
}

// A name without an entry comes back as it is, so callers may pass a field name too. With an entry
// from "Move Speed" to "moveSpeed", both "Move Speed" and "moveSpeed" give "moveSpeed".
std::string Script::toInternalName(const std::string& name) const {
    auto it = nameMap.find(name);
    return it != nameMap.end() ? it->second : name;
}

void Script::clearListeners() { propertyChangeListeners.clear(); }

// The result is a copy: a change to it reaches the script only when the whole map is written back
// through setNameMap.
Script::Dyn Script::getNameMap() const {
    Dyn map = Dyn::map();
    for (const auto& [display, field] : nameMap) map.set(display, Dyn(field));
    return map;
}

// Replaces the old entries rather than merging. They are cleared before the value is looked at, so
// a value that yields no map leaves the name map empty.
void Script::setNameMap(const Dyn& value) {
    nameMap.clear();
    auto entries = value.getMap();
    if (!entries) return;
    for (const auto& key : entries->keys()) {
        const Dyn field = value.get(key);
        // An entry whose value is not a string is skipped, and its display name then maps to
        // itself.
        if (field.isString()) nameMap[key] = field.getString();
    }
}

bool Script::sceneHasBehavior(const std::string& behaviorName) {
    Engine* e = engine();
    return e && e->behaviors && e->behaviors->hasBehavior(behaviorName);
}

// May run the target script's init within this call, if its scriptInit flag is still false.
void Script::enableBehaviorForScene(const std::string& behaviorName) {
    if (Engine* e = engine(); e && e->behaviors) e->behaviors->enableBehavior(behaviorName);
}

void Script::disableBehaviorForScene(const std::string& behaviorName) {
    if (Engine* e = engine(); e && e->behaviors) e->behaviors->disableBehavior(behaviorName);
}

bool Script::isBehaviorEnabledForScene(const std::string& behaviorName) {
    Engine* e = engine();
    return e && e->behaviors && e->behaviors->isBehaviorEnabled(behaviorName);
}

Script::Dyn Script::getValueForScene(const std::string& behaviorName, const std::string& attributeName) {
    Engine* e = engine();
    return e ? e->getValue(behaviorName, attributeName) : Dyn();
}

// Without an engine the value is dropped with no error, and the caller is not told.
void Script::setValueForScene(const std::string& behaviorName, const std::string& attributeName, const Dyn& value) {
    if (Engine* e = engine()) e->setValue(behaviorName, attributeName, value);
}

Script::Dyn Script::shoutToScene(const std::string& msg, const Dyn& args) {
    Engine* e = engine();
    return e ? e->shout(msg, args) : Dyn();
}

Script::Dyn Script::sayToScene(const std::string& behaviorName, const std::string& msg, const Dyn& args) {
    Engine* e = engine();
    return e ? e->say(behaviorName, msg, args) : Dyn();
}

void Script::setGameAttribute(const std::string& name, const Dyn& value) {
    if (Engine* e = engine()) e->setGameAttribute(name, value);
}

Script::Dyn Script::getGameAttribute(const std::string& name) {
    Engine* e = engine();
    return e ? e->getGameAttribute(name) : Dyn();
}

namespace {
// The time is cut to a whole 32-bit number, so 250.9 becomes 250. The task is returned even when
// there is no engine, but then it has been entered nowhere and nothing here will run it.
TimedTaskPtr schedule(double time, const Script::Dyn& toExecute, const ActorPtr& actor, bool repeats) {
    auto task = std::make_shared<TimedTask>(toExecute, platform::core::truncTo<std::int32_t>(time), repeats, actor);
    if (Engine* e = Script::engine()) e->addTask(task);
    return task;
}
}  // namespace

TimedTaskPtr Script::runLater(double delay, const Dyn& toExecute, const ActorPtr& actor) {
    return schedule(delay, toExecute, actor, false);
}

// Differs from runLater only in the repeat flag.
TimedTaskPtr Script::runPeriodically(double interval, const Dyn& toExecute, const ActorPtr& actor) {
    return schedule(interval, toExecute, actor, true);
}

// Read from the engine's static state, so it needs no current engine.
std::int32_t Script::getStepSize() { return Engine::state().STEP_SIZE; }

namespace registration {

// Behavior and BehaviorManager look up wrapper, scriptInit, init, forwardMessage and
// toInternalName by exactly these strings. Under a changed name, the steps guarded by hasField or
// hasMethod would be passed over without an error.
void core(ScriptBuilder& c) {
    using Dyn = Script::Dyn;
    // The static fields below are registered by address, so access by name and C++ code share the
    // same storage.
    auto& s = Script::state();
    c.property("wrapper", &Script::getWrapper, &Script::setWrapper)
        .field("scriptInit", &Script::scriptInit)
        .field("checkProperties", &Script::checkProperties)
        .property("nameMap", &Script::getNameMap, &Script::setNameMap)
        .property(
            "propertyChangeListeners",
            [](Script& self) {
                Dyn map = Dyn::map();
                for (const auto& [name, list] : self.propertyChangeListeners) map.set(name, list);
                return map;
            },
            nullptr)
        .method("forwardMessage", &Script::forwardMessage)
        .method("init", &Script::init)
        .method("disableThisBehavior", &Script::disableThisBehavior)
        .method("wrapperEnabled", &Script::wrapperEnabled)
        .method("toInternalName", &Script::toInternalName)
        .method("clearListeners", &Script::clearListeners)
        .staticProperty(
            "engine",
            +[]() -> Dyn {
                Engine* e = Script::engine();
                if (!e) return Dyn();
                return Dyn(platform::core::ObjectPtr(e->weak_from_this().lock()));
            },
            nullptr)
        .staticField("lastCreatedActor", &s.lastCreatedActor)
        .staticField("lastCreatedRegion", &s.lastCreatedRegion)
        .staticField("lastCreatedTerrainRegion", &s.lastCreatedTerrainRegion)
        .staticField("mpx", &s.mpx)
        .staticField("mpy", &s.mpy)
        .staticField("mrx", &s.mrx)
        .staticField("mry", &s.mry)
        .staticField("imageApiAutoscale", &s.imageApiAutoscale)
        .staticReadOnly("FRONT", &Script::FRONT)
        .staticReadOnly("MIDDLE", &Script::MIDDLE)
        .staticReadOnly("BACK", &Script::BACK)
        .staticReadOnly("CHANNELS", &Script::CHANNELS)
        .staticProperty("BASE_64_ENCODINGS", +[] { return std::string(Script::BASE_64_ENCODINGS); }, nullptr)
        .staticProperty("BASE_64_PADDING", +[] { return std::string(Script::BASE_64_PADDING); }, nullptr)
        .staticMethod("resetStatics", &Script::resetStatics)
        .staticMethod("sceneHasBehavior", &Script::sceneHasBehavior)
        .staticMethod("enableBehaviorForScene", &Script::enableBehaviorForScene)
        .staticMethod("disableBehaviorForScene", &Script::disableBehaviorForScene)
        .staticMethod("isBehaviorEnabledForScene", &Script::isBehaviorEnabledForScene)
        .staticMethod("getValueForScene", &Script::getValueForScene)
        .staticMethod("setValueForScene", &Script::setValueForScene)
        .staticMethod("shoutToScene", &Script::shoutToScene)
        .staticMethod("sayToScene", &Script::sayToScene)
        .staticMethod("setGameAttribute", &Script::setGameAttribute)
        .staticMethod("getGameAttribute", &Script::getGameAttribute)
        .staticMethod("runLater", &Script::runLater)
        .staticMethod("runPeriodically", &Script::runPeriodically)
        .staticMethod("getStepSize", &Script::getStepSize);
}

}  // namespace registration

}  // namespace com::quorbel::behavior

using com::quorbel::behavior::Script;
namespace reg = com::quorbel::behavior::registration;

ORVINT_STATIC_STATE(Script, "Script");

ORVINT_REGISTER_CLASS(Script, "com.quorbel.behavior.Script", platform::core::Object) {
    // Each call adds its own group of members to the same builder; a new group can be reached by
    // name only once it is called from this list.
    reg::core(c);
    reg::properties(c);
    reg::values(c);
    reg::listeners(c);
    reg::scenes(c);
    reg::actors(c);
    reg::view(c);
    reg::tiles(c);
    reg::sounds(c);
    reg::backgrounds(c);
    reg::images(c);
    reg::pixels(c);
    reg::imageText(c);
    reg::filters(c);
    reg::saving(c);
    reg::engineControl(c);
    reg::web(c);
}
