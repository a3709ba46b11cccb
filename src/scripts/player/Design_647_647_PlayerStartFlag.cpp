/*
 * Turns a start flag into the player's actor, once per room. PlacePlayer picks the player type,
 * gives up if one of that type is alive, and then takes its position from the flag itself or from
 * the "Entrance" game attributes. The second way may first send the game to another room, in which
 * case no player is created here. Each path that has an actor ends by recycling the flag.
 */
#include "scripts/player/Design_647_647_PlayerStartFlag.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/utils/KeyedTable.h"
#include "isometric/OrvintEngine.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"
#include "scripts/player/RoomChange.h"

#include <cmath>

namespace scripts {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;

namespace {

// The value when the attribute holds a number as the scripts read one ("-1" is -1); an absent
// attribute, or one that spells no number, holds none.
bool flagNumberIn(const char* name, double& out) {
    // Both an absent attribute and one that reads as NaN give false. In the second case out has
    // already been overwritten with NaN, so callers must test the result before they use the
    // number.
    const Dynamic v = Script::getGameAttribute(name);
    if (v.isNull()) return false;
    out = Script::asNumber(v);
    return !std::isnan(out);
}

double flagNumberOrZero(const char* name) {
    double v = 0;
    // The explicit 0 matters, because v may hold NaN after a failed read.
    return flagNumberIn(name, v) ? v : 0;
}

bool flagAnyLive(const com::quorbel::ActorTypePtr& type) {
    const auto list = Script::getActorsOfType(type);
    if (!list) return false;
    // A list entry alone proves nothing: null entries and actors no longer alive are passed over,
    // and a missing list counts as no live actor.
    for (const auto& a : list->items) {
        if (a && a->isAlive()) return true;
    }
    return false;
}

}  // namespace

Design_647_647_PlayerStartFlag::Design_647_647_PlayerStartFlag(std::int32_t unused,
                                                               const com::quorbel::ActorPtr& actor,
                                                               com::quorbel::Engine* engine)
    : ActorScript(unused, actor, engine) {
    nameMap["Actor"] = "actor";
    nameMap["x"] = "_x";
    nameMap["y"] = "_y";
    nameMap["z"] = "_z";
}

void Design_647_647_PlayerStartFlag::init() {
    if (auto actor = getActor()) actor->makeAlwaysSimulate();
}

void Design_647_647_PlayerStartFlag::forwardMessage(const std::string&) {}

void Design_647_647_PlayerStartFlag::_customEvent_PlacePlayer() {
    auto actor = getActor();
    if (!actor) return;
    TRACE("Player Start Flag.PlacePlayer");
    const bool lab = Script::getGameAttribute("Lab Mode").asBoolean();
    // The same type serves the check for a live player and the creation below, so a live player of
    // the other mode's type does not stop the placement.
    const auto type = Script::getActorType(lab ? LAB_PLAYER_TYPE : PLAYER_TYPE);
    // One player per room: a second flag (or a flag told twice) only goes away.
    if (flagAnyLive(type)) {
        TRACE("Player already placed");
        Script::recycleActor(actor);
        return;
    }
    double entranceX = 0;
    // Only a negative number means a first placement. An absent or unreadable "Entrance X" takes
    // the other branch, where it counts as 0.
    if (flagNumberIn("Entrance X", entranceX) && entranceX < 0) {
        TRACE("First Place");
        _x = actor->getX();
        _y = actor->getY();
    } else {
        TRACE("Secondary Place");
        // A restored save names the map it was made in: the world changes to it, and the player
        // is placed there on the next load.
        const Dynamic room = Script::getGameAttribute("Current Scene");
        // This comes before the far-edge values are resolved: when the room changes they stay as
        // they are in the attributes, to be measured against the next map and not this one.
        if (room.isString() && RoomChange::enterRoom(room.getString())) {
            Script::recycleActor(actor);
            return;
        }
        double v = 0;
        if (flagNumberIn("Entrance X", v) && v > FAR_EDGE) {
            const double width = OrvintEngine::getDimension(0);
            const double level = OrvintEngine::levelAtGridZ(flagNumberOrZero("Entrance Z"));
            // Levels lie side by side along x, each one map width wide. With width 640 and level 2
            // the far edge becomes 2 * 640 + (640 - 16) = 1904, which is 16 short of that level's
            // right end. The result is written back, so the read below and later readers get a
            // real coordinate.
            Script::setGameAttribute("Entrance X", Dynamic(level * width + (width - 16)));
        }
        if (flagNumberIn("Entrance Y", v) && v > FAR_EDGE) {
            // y has no level part, since the strips run along x only: a height of 480 gives 464.
            Script::setGameAttribute("Entrance Y", Dynamic(OrvintEngine::getDimension(1) - 16.0));
        }
        _x = flagNumberOrZero("Entrance X");
        _y = flagNumberOrZero("Entrance Y");
    }
    // Position and type are settled by now, so the flag can be recycled right after the creation.
    if (auto* e = Script::engine()) Script::createRecycledActorOnLayer(type, _x, _y, e->getLayerById(0, true));
    Script::recycleActor(actor);
}

void Design_647_647_PlayerStartFlag::_customEvent_Discard() {
    if (auto actor = getActor()) Script::recycleActor(actor);
}

}  // namespace scripts

using scripts::Design_647_647_PlayerStartFlag;

ORVINT_REGISTER_CLASS(Design_647_647_PlayerStartFlag, "scripts.Design_647_647_PlayerStartFlag",
                      com::quorbel::behavior::ActorScript) {
    using F = Design_647_647_PlayerStartFlag;
    c.factory([](platform::core::DynamicArray& args) {
        return std::make_shared<F>(
            0, platform::core::fromDynamic<com::quorbel::ActorPtr>(args.size() > 1 ? args[1] : platform::core::Dynamic()),
            nullptr);
    });
    c.field("_x", &F::_x)
        .field("_y", &F::_y)
        .field("_z", &F::_z)
        .method("_customEvent_PlacePlayer", &F::_customEvent_PlacePlayer)
        .method("_customEvent_Discard", &F::_customEvent_Discard);
}
