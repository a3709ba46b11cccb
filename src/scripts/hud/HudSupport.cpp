/*
 * Converts loosely typed script values into numbers, texts, actors and fonts, and wraps the engine
 * calls that the HUD behaviours share. The converters answer missing input with a neutral value
 * (0, an empty text, a null pointer or an empty Dynamic), so callers can chain them, as in
 * fontOf(fontValue(id)), and test only the end result. The functions keep no state of their own;
 * they read the engine, the game data and the player at the moment of the call.
 */
#include "scripts/hud/HudSupport.h"

#include "com/quorbel/Data.h"
#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/graphics/G.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/Font.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "com/quorbel/models/actor/Group.h"
#include "isometric/OrvintEngine.h"
#include "isometric/character/Player.h"
#include "platform/core/DynamicConvert.h"

#include <cmath>
#include <vector>

namespace scripts::hud {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;

double numberArg(const DynamicArray& args, std::size_t i) {
    return i < args.size() && !args[i].isNull() ? platform::core::scriptNumber(args[i]) : 0.0;
}

std::string textArg(const DynamicArray& args, std::size_t i) { return i < args.size() ? textOf(args[i]) : ""; }

std::string textOf(const Dynamic& value) {
    if (value.isNull()) return "";
    if (value.isString()) return value.getString();
    return value.toString();
}

// Unlike numberArg, a null entry is not turned into 0 here but goes to scriptNumber like any other
// value.
double numberAt(const DynamicArray& list, std::size_t i) {
    return i < list.size() ? platform::core::scriptNumber(list[i]) : 0.0;
}

Dynamic at(const Dynamic& list, std::size_t i) {
    const auto a = list.getArray();
    return a && i < a->size() ? (*a)[i] : Dynamic();
}

double finiteOr(double value, double fallback) { return std::isfinite(value) ? value : fallback; }

ActorPtr actorOf(const Dynamic& value) { return value.getObjectAs<com::quorbel::models::Actor>(); }

bool live(const ActorPtr& actor) { return actor && !actor->dead && !actor->recycled; }

ActorTypePtr actorTypeOf(const Dynamic& value) {
    return value.getObjectAs<com::quorbel::models::actor::ActorType>();
}

FontPtr fontOf(const Dynamic& value) { return value.getObjectAs<com::quorbel::models::Font>(); }

Dynamic actorTypeValue(std::int32_t id) {
    // The game data is checked first, so the look-up is not attempted before the data exists.
    if (!com::quorbel::Data::exists()) return Dynamic();
    const auto type = Script::getActorType(id);
    return type ? Dynamic(type) : Dynamic();
}

Dynamic fontValue(std::int32_t id) {
    if (!com::quorbel::Data::exists()) return Dynamic();
    const auto font = Script::getFont(id);
    return font ? Dynamic(font) : Dynamic();
}

void sayTo(const ActorPtr& actor, const std::string& behavior, const std::string& event) {
    // The prefix is added here, so callers pass the bare name: "UpdateLabel" reaches
    // "_customEvent_UpdateLabel".
    if (actor && actor->hasBehavior(behavior)) actor->say(behavior, "_customEvent_" + event, Dynamic::array());
}

bool flagOf(const ActorPtr& actor, const std::string& behavior, const char* field) {
    return actor && actor->hasBehavior(behavior) && actor->getValue(behavior, field).asBoolean();
}

ActorPtr entryAt(const Dynamic& list, double index) {
    const auto a = list.getArray();
    // Written as !(index >= 0) so that NaN is rejected too; index < 0 would let it through. In a
    // list of 3, index 2.7 gives entry 2, while -0.5 and 3 give none.
    if (!a || !(index >= 0) || index >= static_cast<double>(a->size())) return nullptr;
    return actorOf((*a)[platform::core::truncTo<std::size_t>(index)]);
}

double lengthOf(const Dynamic& list) {
    const auto a = list.getArray();
    return a ? static_cast<double>(a->size()) : 0;
}

void append(Dynamic& list, const Dynamic& value) {
    // An existing array grows in place; a value that is not an array is replaced by a new
    // one-element list, and what it held is lost.
    if (auto a = list.getArray()) {
        a->push_back(value);
    } else {
        list = Dynamic::array({value});
    }
}

void forLiveInGroup(std::int32_t group, const std::function<void(const ActorPtr&)>& fn) {
    const auto g = Script::engine() ? Script::getActorGroup(group) : nullptr;
    if (!g) return;
    // The copied pointers keep the members alive during the walk. live is tested just before each
    // call, so an actor that an earlier call recycled is skipped, and one added meanwhile is not
    // visited.
    const std::vector<ActorPtr> members = g->list;
    for (const auto& a : members) {
        if (live(a)) fn(a);
    }
}

com::quorbel::graphics::G* drawingContext(DynamicArray& args) {
    // The cast yields null for an object of another kind. The pointer is borrowed from the
    // argument list, so use it only during the call.
    return args.empty() ? nullptr : dynamic_cast<com::quorbel::graphics::G*>(args[0].getObject().get());
}

void playComposite(const std::string& name) { OrvintEngine::vjbPlay(name, {1.0}, 0.0, 8.0); }

double textWidth(const FontPtr& font, const std::string& text) {
    if (!font || !font->font) return 0;
    const double scale = com::quorbel::Engine::state().SCALE;
    // The measured width is in scaled pixels: 120 at a scale of 2 gives 60. A scale of zero or
    // less counts as 1, which avoids dividing by zero.
    return font->font->getTextWidth(text, font->letterSpacing) / (scale > 0 ? scale : 1);
}

double lineHeight(const FontPtr& font) {
    if (!font || !font->font) return 0;
    const double scale = com::quorbel::Engine::state().SCALE;
    return font->getHeight() / (scale > 0 ? scale : 1);
}

LampReading lampReading() {
    // The equipped light wins, so the game attributes are read only when there is none.
    if (Player::light_equipped()) return {true, double(Player::current_light()), double(Player::max_light())};
    if (!Script::asBoolean(Script::getGameAttribute("Using Lamp"))) return {};
    // The room's lamp: dark rooms are lit by it, not by the character's lantern.
    const std::string lamp = textOf(Script::getGameAttribute("Current Lamp"));
    const double fuel = platform::core::scriptNumber(Player::getStatFromInventory(lamp, "Fuel"));
    const double max = platform::core::scriptNumber(Player::getStatFromInventory(lamp, "Max Fuel"));
    // A stat that does not read as a finite number becomes -1 while lit stays true, so test lit,
    // not the fuel, to learn whether a lamp burns.
    return {true, std::isfinite(fuel) ? fuel : -1, std::isfinite(max) ? max : -1};
}

}  // namespace scripts::hud
