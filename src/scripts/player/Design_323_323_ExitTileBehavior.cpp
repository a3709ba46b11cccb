/*
 * Turns a player's touch on an exit tile into the data that the scene's "Grid Scene Exit" script
 * works from. The listener added in init feeds touched, which drops other actors and any touch
 * that comes while an exit is under way. The entrance attributes are written before the tile is
 * registered and before an exit is asked for, so that script finds them complete. Whether the side
 * has a door then decides between arming the Enter key and asking for the exit directly.
 */
#include "scripts/player/Design_323_323_ExitTileBehavior.h"

#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/Collision.h"
#include "isometric/OrvintEngine.h"
#include "platform/core/ClassBuilder.h"

#include <array>
#include <cmath>

namespace scripts {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;

namespace {

constexpr const char* EXITS = "Grid Scene Exit";

double tileNumber(const Dynamic& v) {
    const double d = Script::asNumber(v);
    return std::isnan(d) ? 0 : d;
}

// The player's grid point lies in the tile's cell: same column, row and level.
bool inTheTilesCell(const com::quorbel::ActorPtr& tile, const com::quorbel::ActorPtr& player) {
    const auto cell = [](const com::quorbel::ActorPtr& a) {
        return std::array<std::int32_t, 3>{OrvintEngine::columnAtGridX(OrvintEngine::gridActorPosition(0, a)),
                                     OrvintEngine::rowAtGridY(OrvintEngine::gridActorPosition(1, a)),
                                     OrvintEngine::levelAtGridZ(OrvintEngine::gridActorPosition(2, a))};
    };
    return cell(tile) == cell(player);
}

}  // namespace

Design_323_323_ExitTileBehavior::Design_323_323_ExitTileBehavior(std::int32_t unused,
                                                                 const com::quorbel::ActorPtr& actor,
                                                                 com::quorbel::Engine* engine)
    : ActorScript(unused, actor, engine) {
    // Apart from "actor", each name on the right is also registered as a field at the end of the
    // file, so a rename has to be made in both places.
    static const std::pair<const char*, const char*> NAMES[] = {
        {"Actor", "actor"},
        {"Direction", "_Direction"},
        {"Key Exit", "_KeyExit"},
        {"Target Scene Name", "_TargetSceneName"},
        {"Enabled", "_Enabled"},
        {"Enabled Temp", "_EnabledTemp"},
        {"Closing", "_Closing"},
    };
    for (const auto& [display, name] : NAMES) nameMap[display] = name;
}

void Design_323_323_ExitTileBehavior::init() {
    // The listener captures a weak pointer so that it does not keep the behaviour alive; a
    // collision reported after the behaviour is gone does nothing.
    std::weak_ptr<Design_323_323_ExitTileBehavior> weak =
        std::static_pointer_cast<Design_323_323_ExitTileBehavior>(shared_from_this());
    addCollisionListener(getActor(), Dynamic::function([weak](DynamicArray& args) {
                             auto me = weak.lock();
                             if (!me || args.empty()) return Dynamic();
                             if (auto event = args[0].getObjectAs<com::quorbel::models::actor::Collision>()) {
                                 // The event holds the other actor weakly, so lock may give null,
                                 // which touched turns away.
                                 me->touched(event->otherActor.lock());
                             }
                             return Dynamic();
                         }));
}

void Design_323_323_ExitTileBehavior::forwardMessage(const std::string&) {}

void Design_323_323_ExitTileBehavior::touched(const com::quorbel::ActorPtr& other) {
    const auto w = getWrapper();
    // A behaviour without a wrapper counts as enabled.
    if (w && !w->enabled) return;
    const auto tile = getActor();
    if (!tile || !other) return;
    const auto players = Script::getActorGroup(0);
    if (!players || other->getGroup() != players) return;
    // An exit under way still needs the entrance attributes, and _customBlock_doExit may already
    // have shifted them for a door. A late touch must not write over them.
    if (Script::getValueForScene(EXITS, "_Closing").asBoolean() || Script::isTransitioning()) return;
    // Cleared first, so a tile whose direction matches no side cannot keep a true value from an
    // earlier touch.
    _KeyExit = false;
    // Levels lie side by side along x, each one room width wide, so an entrance X at an east or
    // west edge starts at level * width.
    const double level = OrvintEngine::levelAtGridZ(OrvintEngine::gridActorPosition(2, other));
    const double width = OrvintEngine::getDimension(0), height = OrvintEngine::getDimension(1);
    const double tx = tile->getX(true), ty = tile->getY(true);
    const char* doorName = nullptr;
    const char* roomName = nullptr;
    // The player enters the next room at the side opposite the one it left, 12 in from the edge,
    // and the other coordinate is taken from the tile. With a width of 384 on level 1, leaving
    // east gives X = 384 + 12 = 396 and leaving west gives 384 + 384 - 12 = 756.
    if (_Direction == 8) {
        doorName = "NorthDoorNumber", roomName = "NorthExit";
        Script::setGameAttribute("Entrance X", Dynamic(tx));
        Script::setGameAttribute("Entrance Y", Dynamic(height - 12));
    } else if (_Direction == 6) {
        doorName = "EastDoorNumber", roomName = "EastExit";
        Script::setGameAttribute("Entrance X", Dynamic(level * width + 12));
        Script::setGameAttribute("Entrance Y", Dynamic(ty));
    } else if (_Direction == 2) {
        doorName = "SouthDoorNumber", roomName = "SouthExit";
        Script::setGameAttribute("Entrance X", Dynamic(tx));
        Script::setGameAttribute("Entrance Y", Dynamic(12));
    } else if (_Direction == 4) {
        doorName = "WestDoorNumber", roomName = "WestExit";
        Script::setGameAttribute("Entrance X", Dynamic(level * width + width - 12));
        Script::setGameAttribute("Entrance Y", Dynamic(ty));
    }
    // A door number above 0 means the side has a door. The attribute name in doorName picks the
    // side's number from the scene script.
    if (doorName) _KeyExit = tileNumber(Script::getValueForScene(EXITS, doorName)) > 0;
    Script::setGameAttribute("Entrance Z", Dynamic(OrvintEngine::gridActorPosition(2, other)));
    Script::setGameAttribute("Entrance xVel", Dynamic(OrvintEngine::gridActorVelocity(0, other)));
    Script::setGameAttribute("Entrance yVel", Dynamic(OrvintEngine::gridActorVelocity(1, other)));
    Script::setGameAttribute("Entrance zVel", Dynamic(OrvintEngine::gridActorVelocity(2, other)));
    Script::sayToScene(EXITS, "_customBlock_gse_register", Dynamic::array({Dynamic(tile)}));
    // The scene script's step moves this flag into _Enter and clears it, so each touch arms the
    // key for one step only and a lasting contact has to keep renewing it. A plain side writes
    // false and disarms the key.
    Script::setValueForScene(EXITS, "_EnterTemp", Dynamic(_KeyExit));
    // A plain side leading somewhere has no door to open: it is taken once she steps into the
    // tile's cell and the exits are ready (a touch in the first second records the entrance and
    // waits). Her box reaches a cell beyond the one she stands in: taken on that touch, the gap
    // in a wall carried her out as she walked along the wall past it.
    if (doorName && !_KeyExit && !Script::getValueForScene(EXITS, roomName).toString().empty() &&
        Script::getValueForScene(EXITS, "_Ready").asBoolean() && inTheTilesCell(tile, other)) {
        Script::sayToScene(EXITS, "_customBlock_doExit", Dynamic::array({Dynamic(tile)}));
    }
}

}  // namespace scripts

using scripts::Design_323_323_ExitTileBehavior;

ORVINT_REGISTER_CLASS(Design_323_323_ExitTileBehavior, "scripts.Design_323_323_ExitTileBehavior",
                      com::quorbel::behavior::ActorScript) {
    using T = Design_323_323_ExitTileBehavior;
    // The actor is the second argument. A shorter list passes an empty Dynamic on for conversion
    // instead of reading past the end.
    c.factory([](platform::core::DynamicArray& args) {
        return std::make_shared<T>(
            0, platform::core::fromDynamic<com::quorbel::ActorPtr>(args.size() > 1 ? args[1] : platform::core::Dynamic()),
            nullptr);
    });
    // These names are used as text from outside: _customBlock_doExit reads "_Direction" through
    // getValue to learn which side the tile is on.
    c.field("_Direction", &T::_Direction)
        .field("_KeyExit", &T::_KeyExit)
        .field("_TargetSceneName", &T::_TargetSceneName)
        .field("_Enabled", &T::_Enabled)
        .field("_EnabledTemp", &T::_EnabledTemp)
        .field("_Closing", &T::_Closing);
}
