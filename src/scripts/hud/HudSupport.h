// The HUD's shared readings, used by every behaviour of this area: values as the scripts read
// them (numbers, texts, actors, resources), the walk over an actor group's live members, and the
// interface's composite sounds. Not a class: a handful of free functions.
#pragma once

#include "platform/core/Dynamic.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace com::quorbel::graphics {
class G;
}
namespace com::quorbel::models {
class Actor;
class Font;
namespace actor {
class ActorType;
}
}  // namespace com::quorbel::models

namespace scripts::hud {

using ActorPtr = std::shared_ptr<com::quorbel::models::Actor>;
using ActorTypePtr = std::shared_ptr<com::quorbel::models::actor::ActorType>;
using FontPtr = std::shared_ptr<com::quorbel::models::Font>;

// A block's argument: a missing or null number 0, read as the scripts read numbers (a text its
// leading decimal number); a text argument the element's text form ("" when missing or null).
double numberArg(const platform::core::DynamicArray& args, std::size_t i);
std::string textArg(const platform::core::DynamicArray& args, std::size_t i);

// A value's text form, "" for nothing.
std::string textOf(const platform::core::Dynamic& value);
// Position i of a list read as a number (a missing position 0); NaN stays NaN.
double numberAt(const platform::core::DynamicArray& list, std::size_t i);
// Position i of a list, nothing when the list is shorter.
platform::core::Dynamic at(const platform::core::Dynamic& list, std::size_t i);
double finiteOr(double value, double fallback);

ActorPtr actorOf(const platform::core::Dynamic& value);
// A live actor: neither dead nor recycled.
bool live(const ActorPtr& actor);
ActorTypePtr actorTypeOf(const platform::core::Dynamic& value);
FontPtr fontOf(const platform::core::Dynamic& value);
// The game data's resource of that id as an attribute value; nothing without game data.
platform::core::Dynamic actorTypeValue(std::int32_t id);
platform::core::Dynamic fontValue(std::int32_t id);

// The behaviours the HUD talks to on its cards and buttons.
inline const std::string CARD_BEHAVIOR = "Card Behavior";
inline const std::string BUTTON_BEHAVIOR = "Inventory Button";

// Says an event with no arguments to a behaviour of the actor, when the actor has it.
void sayTo(const ActorPtr& actor, const std::string& behavior, const std::string& event);
// A boolean attribute of an actor's behaviour; false when the actor lacks the behaviour.
bool flagOf(const ActorPtr& actor, const std::string& behavior, const char* field);
// The actor at `index` of a list; none for an index off the list or an entry that is no actor.
ActorPtr entryAt(const platform::core::Dynamic& list, double index);
double lengthOf(const platform::core::Dynamic& list);
void append(platform::core::Dynamic& list, const platform::core::Dynamic& value);

// Each live actor of the group, on a copy of its list (a callee may recycle or create actors).
void forLiveInGroup(std::int32_t group, const std::function<void(const ActorPtr&)>& fn);

// The drawing context a drawing listener is called with.
com::quorbel::graphics::G* drawingContext(platform::core::DynamicArray& args);

// A composite sound at volume 1, expiry 0, at most 8 repeats; "select-2" is the confirmation.
void playComposite(const std::string& name);
inline void playSelect() { playComposite("select-2"); }

// A text's width in logical pixels in that font, and the font's line height: 0 for a font
// without a loaded bitmap font.
double textWidth(const FontPtr& font, const std::string& text);
double lineHeight(const FontPtr& font);

// The lamp the light meter shows: the character's burning lantern, else the lamp the player's
// "Holds Lamp" burns (the game attribute "Using Lamp", the carried item "Current Lamp" names, its
// "Fuel" of "Max Fuel"). Unlit: fuel and maximum -1.
struct LampReading {
    bool lit = false;
    double fuel = -1;
    double max = -1;
};
LampReading lampReading();

}  // namespace scripts::hud
