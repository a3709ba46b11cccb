#include "scripts/player/Design_557_557_DoorBehavior.h"

#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "isometric/OrvintEngine.h"
#include "isometric/actor/VActor.h"
#include "isometric/render/RoomLayer.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"

namespace scripts {

using com::quorbel::behavior::Script;
using com::quorbel::models::Actor;
using platform::core::Dynamic;

Design_557_557_DoorBehavior::Design_557_557_DoorBehavior(std::int32_t unused, const com::quorbel::ActorPtr& actor,
                                                         com::quorbel::Engine* engine)
    : ActorScript(unused, actor, engine) {
    nameMap["Actor"] = "actor";
    nameMap["Door Name"] = "DoorName";
    nameMap["Open Type"] = "_OpenType";
    nameMap["NA"] = "_NA";
}

void Design_557_557_DoorBehavior::forwardMessage(const std::string&) {}

bool Design_557_557_DoorBehavior::open() {
    const auto door = getActor();
    if (!door || door->recycled) return false;
    const Dynamic flag = DoorName.empty() ? Dynamic() : Script::getGameAttribute(DoorName);
    if (flag.isNull() || platform::core::scriptNumber(flag) != 0) return false;
    const auto type = _OpenType.getObjectAs<com::quorbel::models::actor::ActorType>();
    // Without its open form the closed door stays: recycling it would leave a hole in the wall.
    if (!type) {
        TRACE("Door Behavior.open: no open type for " + door->toString());
        return false;
    }
    // On the room's layer, where the door stood: the top layer would draw the floor over the HUD.
    const auto opened = room_layer::createRecycledActor(type, placed ? placeX : door->getX(),
                                                       placed ? placeY : door->getY());
    _NA = opened ? Dynamic(opened) : Dynamic();
    Script::recycleActor(door);
    // Its floor lighting, then every light: an open form left unlit would stay dark.
    if (opened && opened->hasBehavior("Floor Lighting")) {
        opened->say("Floor Lighting", "_customEvent_Initialize", Dynamic());
    }
    OrvintEngine::updateAllLights();
    return true;
}

void Design_557_557_DoorBehavior::_customEvent_Initialize() {
    if (open()) return;
    // A shut door that is an isometric actor never moves, and only a move files an isometric
    // actor in its sector's drawing: filed here, at the room's build, or it holds her unseen.
    const auto door = getActor();
    if (const auto shut = door ? std::dynamic_pointer_cast<VActor>(door->orvintData) : nullptr) {
        // Filed, it stands where it is drawn; its open form goes where it was placed.
        placeX = door->getX();
        placeY = door->getY();
        placed = true;
        shut->positionUpdate();
    }
}

void Design_557_557_DoorBehavior::_customEvent_CheckOpen() {
    TRACE("CheckOpen");
    open();
}

}  // namespace scripts

using scripts::Design_557_557_DoorBehavior;

ORVINT_REGISTER_CLASS(Design_557_557_DoorBehavior, "scripts.Design_557_557_DoorBehavior",
                      com::quorbel::behavior::ActorScript) {
    using D = Design_557_557_DoorBehavior;
    c.factory([](platform::core::DynamicArray& args) {
        return std::make_shared<D>(
            0, platform::core::fromDynamic<com::quorbel::ActorPtr>(args.size() > 1 ? args[1] : platform::core::Dynamic()),
            nullptr);
    });
    c.field("DoorName", &D::DoorName)
        .field("_OpenType", &D::_OpenType)
        .field("_NA", &D::_NA)
        .method("_customEvent_Initialize", &D::_customEvent_Initialize)
        .method("_customEvent_CheckOpen", &D::_customEvent_CheckOpen);
}
