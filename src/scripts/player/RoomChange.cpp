#include "scripts/player/RoomChange.h"

#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/behavior/TimedTask.h"
#include "com/quorbel/models/Actor.h"
#include "isometric/actor/VActor.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/character/Player.h"
#include "isometric/map/MapNode.h"
#include "isometric/world/World.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Trace.h"

#include <cmath>

namespace scripts {

using com::quorbel::behavior::Script;

namespace {

constexpr double FAR_EDGE = 999999;

// A game attribute as the scripts read a number: "1" is 1, absent 0; no number at all is 0 too.
double entranceAttribute(const char* name) {
    const double v = Script::asNumber(Script::getGameAttribute(name));
    return std::isnan(v) ? 0 : v;
}

}  // namespace

RoomChange::GridPoint RoomChange::entranceOn(const MapNode& target) {
    const double width = target.gridWidth(), height = target.gridHeight(), depth = target.tileDepth;
    GridPoint p;
    p.gz = entranceAttribute("Entrance Z");
    if (!std::isfinite(p.gz) || p.gz < 0) p.gz = 0;
    const double x = entranceAttribute("Entrance X"), y = entranceAttribute("Entrance Y");
    if (x > FAR_EDGE) {
        p.gx = width - 16;
    } else if (width > 0 && std::isfinite(x)) {
        // The scene x holds the level strip; the grid x is the x within the strip.
        p.gx = x - width * std::floor(x / width);
    }
    p.gy = y > FAR_EDGE ? height - 16 : (std::isfinite(y) ? y : 0);
    // Kept on the target's floor plan, as a map exit keeps its arrivals.
    if (p.gx < 0) p.gx = 1;
    if (p.gx >= width) p.gx = width - 1;
    if (p.gy < 0) p.gy = 1;
    if (p.gy >= height) p.gy = height - 1;
    const double top = double(target.gridDepth()) - depth;
    if (depth > 0 && p.gz > top) p.gz = top > 0 ? top : 0;
    return p;
}

std::shared_ptr<MapNode> RoomChange::otherMap(const std::string& mapName) {
    if (mapName.empty()) return nullptr;
    const auto world = World::currentWorld();
    auto target = ResourceHandler::getMapData(mapName);
    if (!world || !target || target == world->map) return nullptr;
    return target;
}

namespace {

// The world changes map and reloads the game scene; a scene switch asked during a transition is
// dropped, so the change waits, a step at a time, for the transition to end.
void changeMap(const std::shared_ptr<MapNode>& map, RoomChange::GridPoint p, bool carried) {
    const auto world = World::currentWorld();
    if (!map || !world) return;
    world->changeMap(map, p.gx, p.gy, p.gz);
    if (!carried) {
        auto& s = Player::state();
        s.save_state = std::string("idle");
        s.save_dir = 1;
    }
}

void changeWhenStill(const std::shared_ptr<MapNode>& map, RoomChange::GridPoint p, bool carried) {
    if (!Script::isTransitioning()) return changeMap(map, p, carried);
    // One periodic task, ended by itself: it is stepped once per step.
    auto self = std::make_shared<std::weak_ptr<com::quorbel::behavior::TimedTask>>();
    std::weak_ptr<MapNode> target = map;
    auto task = Script::runPeriodically(
        10, platform::core::Dynamic::function([self, target, p, carried](platform::core::DynamicArray&) {
            if (Script::isTransitioning()) return platform::core::Dynamic();
            if (auto t = self->lock()) t->done = true;
            changeMap(target.lock(), p, carried);
            return platform::core::Dynamic();
        }));
    *self = task;
}

}  // namespace

bool RoomChange::enterRoom(const std::string& mapName) {
    const auto target = otherMap(mapName);
    if (!target) return false;
    TRACE("Room change to " + mapName);
    // A player of the scene that was left (a death's reload) is no player to carry over.
    const auto va = Player::state().vactor;
    const auto owner = va ? va->owner.lock() : nullptr;
    changeWhenStill(target, entranceOn(*target), owner && owner->isAlive());
    return true;
}

}  // namespace scripts

using scripts::RoomChange;

ORVINT_REGISTER_STATICS(RoomChange, "scripts.RoomChange") {
    c.staticMethod("enterRoom", &RoomChange::enterRoom);
}
