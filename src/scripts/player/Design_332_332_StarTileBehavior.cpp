// Sections: construction and init · the listeners · the hand-over · registration
#include "scripts/player/Design_332_332_StarTileBehavior.h"

#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "com/quorbel/models/actor/Group.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"
#include "scripts/player/PlayerContact.h"

#include <utility>

namespace scripts {

using com::quorbel::behavior::Script;
using com::quorbel::models::Actor;
using platform::core::Dynamic;
using platform::core::DynamicArray;

namespace {

// Keeps a two-flag latch that tells whether the player is on the tile, and passes the tile's
// action on to the scene's manager script. Collision contacts raise the temporary flag; the update
// listener moves it into the lasting flag once per step and clears it, so presence has to be
// renewed by fresh contacts. The action event reads only the lasting flag. It fills the manager's
// fields first and then calls an event on it by name, so the two scripts are tied by strings, not
// by types.
const char* const stb_MANAGER = "Star Tile Manager";

}  // namespace

// --- construction and init ---

Design_332_332_StarTileBehavior::Design_332_332_StarTileBehavior(std::int32_t unused,
                                                                 const com::quorbel::ActorPtr& actor,
                                                                 com::quorbel::Engine* engine)
    : ActorScript(unused, actor, engine) {
    // The right-hand names have to match the field strings registered at the end of the file, so a
    // renamed field changes in both places.
    static const std::pair<const char*, const char*> NAMES[] = {
        {"Actor", "actor"},
        {"Event", "Event"},
        {"Value 1", "Value1"},
        {"Value 2", "Value2"},
        {"Value 3", "Value3"},
        {"Value 4", "Value4"},
        {"Value 5", "Value5"},
        {"Message", "Message"},
        {"Can Press Enter", "_CanPressEnter"},
        {"Can Press Enter Temp", "_CanPressEnterTemp"},
        {"Player", "_Player"},
        {"Enabled", "_Enabled"},
        {"Enabled Temp", "_EnabledTemp"},
    };
    for (const auto& [display, field] : NAMES) nameMap[display] = field;
}

void Design_332_332_StarTileBehavior::init() {
    auto actor = getActor();
    if (!actor) {
        TRACE("Star Tile Behavior.init: no actor");
        return;
    }
    // Off screen too: the player may stand on a tile the camera has left.
    actor->makeAlwaysSimulate();
    // The listeners hold the script weakly, so they don't keep it alive and do nothing once it is
    // gone. shared_from_this needs a shared owner, which the factory's make_shared provides.
    std::weak_ptr<Design_332_332_StarTileBehavior> weak =
        std::static_pointer_cast<Design_332_332_StarTileBehavior>(shared_from_this());
    addWhenUpdatedListener(nullptr, Dynamic::function([weak](DynamicArray&) {
                               if (auto me = weak.lock()) me->stepLatch();
                               return Dynamic();
                           }));
    addCollisionListener(actor, Dynamic::function([weak](DynamicArray& args) {
                             if (auto me = weak.lock(); me && !args.empty()) me->contact(args[0]);
                             return Dynamic();
                         }));
}

void Design_332_332_StarTileBehavior::forwardMessage(const std::string&) {}

// --- the listeners ---

void Design_332_332_StarTileBehavior::stepLatch() {
    // During a transition both flags stay frozen as they were.
    if (!wrapperEnabled() || Script::isTransitioning()) return;
    // Copy first, then clear. After the last contact the first step still copies true and the
    // second copies false, so the action stays open for one step more.
    _CanPressEnter = _CanPressEnterTemp;
    _CanPressEnterTemp = false;
}

void Design_332_332_StarTileBehavior::contact(const Dynamic& record) {
    if (!wrapperEnabled()) return;
    const auto other = playercontact::playerInReach(record, getActor(), 1);
    if (!other) return;
    // A second contact in the same step (two shapes touching) is the same visit.
    const bool arrived = !_CanPressEnter && !_CanPressEnterTemp;
    // Set after the arrival test, which would otherwise never see a new visit. One step without a
    // contact clears both flags, and the next contact shows the message again.
    _CanPressEnterTemp = true;
    _Player = Dynamic(other);
    if (arrived) Script::sayToScene("HUD Behavior", "_customBlock_hud_setmessage", Dynamic::array({Dynamic(Message)}));
}

// --- the hand-over ---

void Design_332_332_StarTileBehavior::_customEvent_DoAction() {
    if (!_CanPressEnter) return;
    TRACE("Trigger: " + Event);
    const auto self = getActor();
    // The manager's handlers read these fields when the event runs, so all of them are set before
    // the final call. SaveGame, for instance, takes the entrance position from _Star.
    Script::setValueForScene(stb_MANAGER, "_Star", self ? Dynamic(self) : Dynamic());
    Script::setValueForScene(stb_MANAGER, "_Player", _Player);
    Script::setValueForScene(stb_MANAGER, "Value1", Dynamic(Value1));
    Script::setValueForScene(stb_MANAGER, "Value2", Value2);
    Script::setValueForScene(stb_MANAGER, "Value3", Value3);
    Script::setValueForScene(stb_MANAGER, "Value4", Value4);
    Script::setValueForScene(stb_MANAGER, "Value5", Dynamic(Value5));
    // With Event "OpenDoor" this calls "_customEvent_OpenDoor", which reads Value1 as the door's
    // attribute, Value2 to Value4 as row, column and level, and Value5 as the key's attribute.
    Script::sayToScene(stb_MANAGER, "_customEvent_" + Event, Dynamic());
}

}  // namespace scripts

// --- registration ---

using scripts::Design_332_332_StarTileBehavior;

ORVINT_REGISTER_CLASS(Design_332_332_StarTileBehavior, "scripts.Design_332_332_StarTileBehavior",
                      com::quorbel::behavior::ActorScript) {
    using T = Design_332_332_StarTileBehavior;
    c.factory([](platform::core::DynamicArray& args) {
        // The actor is the second argument; the first is ignored.
        return std::make_shared<T>(
            0, platform::core::fromDynamic<com::quorbel::ActorPtr>(args.size() > 1 ? args[1] : platform::core::Dynamic()),
            nullptr);
    });
    c.field("Event", &T::Event)
        .field("Value1", &T::Value1)
        .field("Value2", &T::Value2)
        .field("Value3", &T::Value3)
        .field("Value4", &T::Value4)
        .field("Value5", &T::Value5)
        .field("Message", &T::Message)
        .field("_CanPressEnter", &T::_CanPressEnter)
        .field("_CanPressEnterTemp", &T::_CanPressEnterTemp)
        .field("_Player", &T::_Player)
        .field("_Enabled", &T::_Enabled)
        .field("_EnabledTemp", &T::_EnabledTemp)
        .method("_customEvent_DoAction", &T::_customEvent_DoAction);
}
