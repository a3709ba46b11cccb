// `AIHandler`: its movement (paths over a sector's cells and over the sector graph through the
// doorways, following them, arrival tests, walking toward the target and the choice of strike).
#include "isometric/actor/VActor.h"
#include "isometric/character/AIHandler.h"
#include "isometric/character/AITask.h"
#include "isometric/character/Mobile.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/map/Doorway.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/Sector.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/nav/GAStar.h"
#include "isometric/nav/GAStep.h"
#include "isometric/nav/GenConnection.h"
#include "isometric/nav/GenNode.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Trace.h"

#include <cmath>

using platform::core::Dynamic;
using platform::core::DynamicArray;

namespace {

// Number text for spoken lines and reports, formed the same way as a `Dynamic` holding the number.
std::string text(double v) { return Dynamic(v).toString(); }

// A path's steps as a memory value, and its first step taken out of one.
Dynamic stepsValue(const std::vector<std::shared_ptr<GAStep>>& steps, std::size_t from) {
    // Both callers pass `from` = 1, so entry 0 of the found path is left out. With 4 steps,
    // entries 1, 2 and 3 are kept in that order.
    DynamicArray items;
    for (std::size_t i = from; i < steps.size(); ++i) items.emplace_back(steps[i]);
    return Dynamic::array(std::move(items));
}
// Consumes the step it returns: the erase goes to the array behind `steps`, and no caller stores
// the list back. `huntCheck` moves along a path only because the list in the memory shrinks here.
// Null means no array, an empty one, or a front item that is not a `GAStep`.
std::shared_ptr<GAStep> takeFirst(const Dynamic& steps) {
    auto list = steps.getArray();
    if (!list || list->empty()) return nullptr;
    auto first = list->front().getObjectAs<GAStep>();
    list->erase(list->begin());
    return first;
}
bool hasSteps(const Dynamic& steps) { return steps.size() > 0; }

}  // namespace

// The point is remembered as well as walked to, because `isAtTargetCoords` measures arrival
// against "target_gx" and "target_gy". It returns true even without an owner, so the result says
// nothing about movement.
bool AIHandler::walkTo(double x, double y) {
    remember("target_gx", Dynamic(x));
    remember("target_gy", Dynamic(y));
    if (auto m = owner.lock()) {
        m->setDirectionToPoint(x, y);
        m->startWalkingTo(x, y);
    }
    return true;
}

// Searches only the graph of the owner's present sector, from the owner's cell. On false the
// memory is untouched, so an older "stepPath" is still there. The task is not used.
bool AIHandler::setPathToInSector(const std::shared_ptr<GenNode>& goal, const std::shared_ptr<AITask>&) {
    auto m = owner.lock();
    auto sector = m ? m->sector.lock() : nullptr;
    auto cell = m ? m->node.lock() : nullptr;
    if (!sector || !cell) return false;
    const auto path = GAStar::findPath(sector->inSectorGraph, cell->inSectorGraphNode, goal, &GAStar::cfMap);
    // With entry 0 dropped, a path of one step would leave nothing to walk, so it counts as no
    // path.
    if (!path || path->size() <= 1) return false;
    remember("stepPath", stepsValue(*path, 1));
    // The step walked to now leaves the list at once, so "stepPath" holds just the steps after the
    // current target.
    auto next = takeFirst(memory.get("stepPath"));
    auto map = m->map.lock();
    auto nextCell = next && next->node ? next->node->vgNode.lock() : nullptr;
    if (!nextCell || !map) return true;
    // The half aims at the middle of the cell: column 3 with a tile size of 32 gives x = 3.5 x 32
    // = 112.
    walkTo((nextCell->gridc + 0.5) * map->tileSize, (nextCell->gridr + 0.5) * map->tileSize);
    return true;
}

// Plans the order of sectors and stores it as "sectorPath", but starts no walk. `setPathTo`
// crosses the first doorway, and `huntCheck` the later ones as each leg ends.
bool AIHandler::setPathToSectorSector(const std::shared_ptr<GenNode>& goal, const std::shared_ptr<AITask>&) {
    auto m = owner.lock();
    auto sector = m ? m->sector.lock() : nullptr;
    auto map = m ? m->map.lock() : nullptr;
    auto goalCell = goal ? goal->vgNode.lock() : nullptr;
    auto goalSector = goalCell ? goalCell->sector.lock() : nullptr;
    if (!sector || !map || !goalSector) return false;
    do_say("sectorTo", Dynamic::array({Dynamic(std::to_string(sector->id)), Dynamic(std::to_string(goalSector->id))}),
           Dynamic());
    const auto path =
        GAStar::findPath(map->sectorGraph, sector->sectorGraphNode, goalSector->sectorGraphNode, &GAStar::cfSector);
    if (!path || path->size() <= 1) return false;
    remember("sectorPath", stepsValue(*path, 1));
    return true;
}

// Finds the doorway through the sector graph's connection, paths to the cell at its middle, then
// adds one step on the far side. `NoConnection` and `NoCell` are reported here under the caller's
// codes; `NoPath` is left to the caller to handle.
AIHandler::Crossing AIHandler::crossDoorway(const std::shared_ptr<Sector>& next, const char* noConnection,
                                            const char* noCell, bool talk) {
    auto m = owner.lock();
    auto sector = m ? m->sector.lock() : nullptr;
    auto map = m ? m->map.lock() : nullptr;
    const std::string mapName = map ? map->name : std::string("null");
    auto conn = sector && sector->sectorGraphNode && next ? sector->sectorGraphNode->connectionTo(next->sectorGraphNode)
                                                          : nullptr;
    auto doorway = conn ? conn->doorway.lock() : nullptr;
    if (!doorway || !map) {
        IsoErrors::report(noConnection, "sectorGraph d error " + mapName + "," +
                                            (sector ? std::to_string(sector->id) : std::string("null")) + "," +
                                            (next ? std::to_string(next->id) : std::string("null")));
        return Crossing::NoConnection;
    }
    const double t = map->tileSize;
    // Middle of the doorway's bounds in map units. With `min_col` 4, `max_col` 5 and a tile size
    // of 32, x = 9 x 32 x 0.5 = 144, halfway across column 4.
    const double x = (double(doorway->max_col) + doorway->min_col) * t * 0.5;
    const double y = t * (double(doorway->max_row) + doorway->min_row) * 0.5;
    const double z = double(map->tileDepth) * doorway->min_lvl;
    auto cell = map->nodeAtGridXYZ(x, y, z);
    if (!cell) {
        IsoErrors::report(noCell, "sectorGraph d error 2: " + text(x) + "," + text(y) + "," + text(z));
        return Crossing::NoCell;
    }
    if (talk) {
        // `sector` cannot be null here, since the doorway was reached through it.
        do_say("general", Dynamic::array({Dynamic("My Sector is " + std::to_string(sector->id))}), Dynamic());
        auto cs = cell->sector.lock();
        do_say("general", Dynamic::array({Dynamic("Goalnode sector is " + (cs ? std::to_string(cs->id) : std::string("null")))}),
               Dynamic());
        do_say("general", Dynamic::array({Dynamic("Found a goal...")}), Dynamic());
    }
    // This replaces "stepPath" and starts the walk, so it must come before the extra step is
    // appended below.
    if (!setPathToInSector(cell->inSectorGraphNode, nullptr)) return Crossing::NoPath;
    // One step beyond the doorway, into the sector it leads to, so that the walk ends inside it.
    auto to = doorway->to.lock();
    auto owning = doorway->owner.lock();
    auto doorMap = owning ? owning->owner.lock() : nullptr;
    // Without the far sector or the doorway's map the path simply ends at the doorway, which still
    // counts as crossed.
    if (!to || !doorMap) return Crossing::Done;
    const std::int32_t r = doorway->min_row, c = doorway->min_col, l = doorway->min_lvl;
    struct Side {
        std::int32_t dr, dc;
        double dx, dy;
    };
    // Each side pairs a neighbour in rows and columns with the same move in map units: one column
    // up is `t` in x, one row up is `t` in y.
    const Side sides[] = {{0, 1, t, 0}, {0, -1, -t, 0}, {1, 0, 0, t}, {-1, 0, 0, -t}};
    for (const auto& s : sides) {
        // The side is judged from the doorway's lowest row and column, while the added step starts
        // from its middle. The first side that lies in the target sector is the one used, even if
        // no cell is found there.
        if (doorMap->safeSectorAt(r + s.dr, c + s.dc, l) != to->id) continue;
        auto beyond = map->nodeAtGridXYZ(x + s.dx, y + s.dy, z);
        if (beyond) {
            auto steps = memory.get("stepPath");
            if (!steps.isArray()) {
                steps = Dynamic::array({});
                remember("stepPath", steps);
            }
            // Nothing remembers the list again after this push, so it relies on `steps` and the
            // memory sharing one array.
            steps.push(Dynamic(std::make_shared<GAStep>(beyond->inSectorGraphNode, "", 1.0)));
        }
        break;
    }
    return Crossing::Done;
}

// A goal in the owner's sector gets a cell path directly. A goal elsewhere on the map gets a
// sector path, and only the leg to the first doorway is laid now; `huntCheck` lays the rest on
// arrival.
bool AIHandler::setPathTo(double x, double y, double z, const std::shared_ptr<AITask>& task) {
    // A path of an earlier journey must not steer this one: its sector steps and goal go first.
    forget("sectorPath");
    forget("inSectorGoalnode");
    auto m = owner.lock();
    auto map = m ? m->map.lock() : nullptr;
    auto sector = m ? m->sector.lock() : nullptr;
    auto cell = map ? map->nodeAtGridXYZ(x, y, z) : nullptr;
    auto goal = cell ? cell->inSectorGraphNode : nullptr;
    if (!goal || !sector) {
        do_say("nodeDNE", Dynamic::array({Dynamic(text(x)), Dynamic(text(y)), Dynamic(text(z))}), Dynamic());
        return false;
    }
    auto goalSector = cell->sector.lock();
    if (goalSector == sector) {
        do_say("general", Dynamic::array({Dynamic("I'm going to a node in my current sector.")}), Dynamic());
        return setPathToInSector(goal, task);
    }
    if (cell->map.lock() != map) return false;
    do_say("general", Dynamic::array({Dynamic("I'm going to a node in my current map, but not sector.")}), Dynamic());
    // Kept for the last leg: `huntCheck` turns it into a cell path once the sector steps are used
    // up.
    remember("inSectorGoalnode", Dynamic(goal));
    if (!setPathToSectorSector(goal, task)) {
        do_say("general", Dynamic::array({Dynamic("Could not find a sector-sector path.")}), Dynamic());
        return false;
    }
    do_say("general", Dynamic::array({Dynamic("found a sector-sector path")}), Dynamic());
    // The first sector is taken off here, so "sectorPath" is left with the sectors after it.
    auto step = takeFirst(memory.get("sectorPath"));
    auto next = step && step->node ? step->node->sector.lock() : nullptr;
    if (!next) {
        IsoErrors::report("AI02", "sectorGraph g error " + map->name + "," + std::to_string(sector->id) + ",???");
        return false;
    }
    switch (crossDoorway(next, "AI01", "AI03", true)) {
        case Crossing::Done:
            do_say("general", Dynamic::array({Dynamic("and a path to the goal")}), Dynamic());
            return true;
        case Crossing::NoPath:
            do_say("general", Dynamic::array({Dynamic("but not a path to the goal")}), Dynamic());
            return false;
        default:
            return false;
    }
}

// True means the journey is over. Although a test, it also drives the walk: on reaching a target
// it uses up "stepPath" first, then "sectorPath", then "inSectorGoalnode". For a goal two sectors
// away, that means the steps to the first doorway, those to the second, then those to the goal
// cell.
bool AIHandler::huntCheck() {
    if (!knows("stepPath") || !currentTask) return true;
    if (!isAtTargetCoords()) return false;
    do_say("general", Dynamic::array({Dynamic("I'm at Target Coordinates")}), Dynamic());
    auto m = owner.lock();
    auto map = m ? m->map.lock() : nullptr;
    if (hasSteps(memory.get("stepPath"))) {
        auto next = takeFirst(memory.get("stepPath"));
        auto cell = next && next->node ? next->node->vgNode.lock() : nullptr;
        if (cell && map) walkTo((cell->gridc + 0.5) * map->tileSize, (cell->gridr + 0.5) * map->tileSize);
        // Even a step without a cell has been removed, so the next call goes on with the one after
        // it.
        return false;
    }
    // `setPathTo` forgets "sectorPath" first, so a journey inside one sector ends here after its
    // last step.
    if (!knows("sectorPath")) {
        do_say("general", Dynamic::array({Dynamic("I don't know sectorPath, so I'm done.")}), Dynamic());
        return true;
    }
    if (hasSteps(memory.get("sectorPath"))) {
        auto step = takeFirst(memory.get("sectorPath"));
        auto next = step && step->node ? step->node->sector.lock() : nullptr;
        return crossDoorway(next, "AI05", "AI04", false) == Crossing::NoPath;
    }
    if (knows("inSectorGoalnode")) {
        auto goal = memory.get("inSectorGoalnode").getObjectAs<GenNode>();
        // Forgotten before the last leg is laid, so the goal is tried once and the call after that
        // leg's final step reaches the end below.
        forget("inSectorGoalnode");
        if (!goal) return true;
        if (setPathToInSector(goal, nullptr)) return false;
        auto cell = goal->vgNode.lock();
        do_say("cantgoto",
               cell ? Dynamic::array({Dynamic(std::to_string(cell->gridr)), Dynamic(std::to_string(cell->gridc)),
                                      Dynamic(std::to_string(cell->gridl))})
                    : Dynamic(),
               Dynamic());
        return true;
    }
    do_say("general", Dynamic::array({Dynamic("sectorPath length is 0 and no inSectorGoalnode, so I'm done.")}), Dynamic());
    return true;
}

// Arrival is a distance under 1 map unit in x and y; height is ignored. Being off by 0.6 on both
// axes gives about 0.85 and counts, 0.8 on both gives about 1.13 and does not. With no target
// remembered it is false.
bool AIHandler::isAtTargetCoords() {
    auto m = owner.lock();
    if (!m || !m->vactor || !knows("target_gx") || !knows("target_gy")) return false;
    const double x = memory.get("target_gx").numberOrZero(), y = memory.get("target_gy").numberOrZero();
    return std::hypot(x - m->vactor->gx, y - m->vactor->gy) < 1;
}

// The same test against the task's own parameters 0 and 1 as x and y, read as whole numbers,
// rather than against the remembered target.
bool AIHandler::isAtTaskCoords(const std::shared_ptr<AITask>& task) {
    auto m = owner.lock();
    if (!m || !m->vactor || !task) return false;
    const double x = platform::core::fromDynamic<std::int32_t>(task->parameters.get(std::size_t(0)));
    const double y = platform::core::fromDynamic<std::int32_t>(task->parameters.get(std::size_t(1)));
    return std::hypot(x - m->vactor->gx, y - m->vactor->gy) < 1;
}

// Heads for where "targetVA" stands at this moment and does not touch "target_gx" or "target_gy",
// so `isAtTargetCoords` does not measure this walk. A moving target needs repeated calls.
bool AIHandler::setVelocityToTarget() {
    auto m = owner.lock();
    auto target = memory.get("targetVA").getObjectAs<VActor>();
    if (m && target) {
        m->setDirectionToPoint(target->gx, target->gy);
        m->startWalkingTo(target->gx, target->gy);
    }
    return true;
}

// The actor's state picks the strike. In states other than "idle" and "walk" no strike starts and
// `stop_walk` is called instead. The result is true in every case.
bool AIHandler::strikePlayer() {
    auto m = owner.lock();
    if (!m || !m->vactor) return true;
    const std::string state = m->vactor->getStateName();
    if (state == "idle") {
        m->do_stand_and_strike();
    } else if (state == "walk") {
        m->do_walk_and_strike();
    } else {
        m->stop_walk(false);
    }
    return true;
}

bool AIHandler::goToOneEleven() {
    TRACE(ownerName() + " going to one-eleven");
    // The task is queued in this brain and holds the callable, so a strong pointer here would form
    // a cycle that keeps the brain alive.
    std::weak_ptr<AIHandler> self = std::static_pointer_cast<AIHandler>(shared_from_this());
    auto done = Dynamic::function([self](DynamicArray&) {
        auto b = self.lock();
        // A brain that is gone counts as done, and the test stops before `huntCheck` is called on
        // it.
        return Dynamic(!b || b->huntCheck());
    });
    auto task = std::make_shared<AITask>(self.lock(), "goto", 100, priorityFunction(PRIORITY_URGENT), done, Dynamic(),
                                         Dynamic::array({Dynamic(72.0), Dynamic(72.0), Dynamic(32)}));
    think(task);
    return true;
}
