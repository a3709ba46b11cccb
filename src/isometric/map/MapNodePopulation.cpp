// MapNode: its population. The map's population map (engine actors by cell, and which cells hold a
// wall actor), the blocker queries on it and on the cell grid, segment tests against wall actors,
// and the sector an actor stands in.
#include "isometric/map/MapNode.h"

#include "com/quorbel/models/Actor.h"
#include "isometric/geom/IsometricUtils.h"
#include "isometric/core/OrvintIsometric.h"
#include "isometric/actor/VActor.h"
#include "isometric/map/Sector.h"
#include "isometric/map/Subsector.h"
#include "isometric/render/LayerDrawStack.h"
#include "isometric/render/SectorDrawStack.h"
#include "isometric/render/SectorRenderer.h"
#include "isometric/world/VObject.h"
#include "isometric/map/VGraphNode.h"
#include "platform/core/DynamicConvert.h"

#include <algorithm>
#include <cmath>

using com::quorbel::models::Actor;
using platform::core::floorTo;
using platform::core::truncTo;

// Scene x runs through strips gridWidth wide, so the strip is taken off before the column is
// found. With gridWidth 640, tileSize 32, x 700 and ioriginX 16, the strip is 1 and the column
// floor(76 / 32) = 2. The level comes from gridZ, not from the strip. Unset grid sizes give -1,
// which callers treat as no cell.
std::int64_t MapNode::actorCellIndex(const Actor& actor) const {
    const auto& iso = OrvintIsometric::state();
    if (iso.gridWidth == 0 || iso.tileSize == 0 || iso.tileDepth == 0) return -1;
    const double x = const_cast<Actor&>(actor).getX(true);
    const double y = const_cast<Actor&>(actor).getY(true);
    // Floored, not truncated, so a position just below zero gives -1 instead of sharing cell 0.
    const std::int64_t strip = floorTo<std::int32_t>(x / iso.gridWidth);
    const std::int32_t row = floorTo<std::int32_t>((y + actor.ioriginY) / iso.tileSize);
    const std::int32_t column = floorTo<std::int32_t>((x + actor.ioriginX - double(strip) * iso.gridWidth) / iso.tileSize);
    const std::int32_t level = floorTo<std::int32_t>(actor.gridZ / iso.tileDepth);
    return cellIndex(row, column, level);
}

void MapNode::addToPopulationMap(const ActorPtr& actor) {
    if (!actor) return;
    const std::int64_t i = actorCellIndex(*actor);
    if (i < 0 || std::size_t(i) >= populationMap.size()) return;
    populationMap[std::size_t(i)].push_back(actor);
    // emplace keeps an existing entry, so an actor has to be removed before it is filed again
    // under another cell.
    populationCells.emplace(actor.get(), i);
    if (actor->wallBit) wallMap[std::size_t(i)] = true;
}

void MapNode::removeFromPopulationMap(const ActorPtr& actor) {
    if (!actor) return;
    // The cell it was filed under: a wall actor that moved since would otherwise leave a stale
    // entry and a wall flag that blocks sight for good.
    std::int64_t i = -1;
    if (auto it = populationCells.find(actor.get()); it != populationCells.end()) {
        i = it->second;
        populationCells.erase(it);
    } else {
        // With no record of the actor, its present position is the only clue to its cell.
        i = actorCellIndex(*actor);
    }
    if (i < 0 || std::size_t(i) >= populationMap.size()) return;
    auto& list = populationMap[std::size_t(i)];
    auto it = std::find(list.begin(), list.end(), actor);
    if (it != list.end()) list.erase(it);
    if (actor->wallBit) {
        // Recomputed from the actors left, because a second wall actor in the cell must keep the
        // flag set. wallBit has to hold the same value here as when the actor was added, or the
        // flag is not refreshed.
        wallMap[std::size_t(i)] = std::any_of(list.begin(), list.end(), [](const ActorPtr& a) { return a && a->wallBit; });
    }
}

// Reads the actor list itself, not wallMap. A position outside the map counts as unblocked.
bool MapNode::blockerAtPosition(std::int32_t row, std::int32_t column, std::int32_t level) const {
    const std::int64_t i = cellIndex(row, column, level);
    if (i < 0 || std::size_t(i) >= populationMap.size()) return false;
    for (const auto& a : populationMap[std::size_t(i)]) {
        if (a && a->wallBit) return true;
    }
    return false;
}

bool MapNode::blockerAtScenePosition(std::int32_t row, std::int32_t sceneColumn) const {
    if (width <= 0) return false;
    // Levels lie side by side along the scene column: with width 20, scene column 45 is level 2,
    // column 5.
    const std::int32_t level = sceneColumn / width;
    return blockerAtPosition(row, sceneColumn - level * width, level);
}

bool MapNode::blockerAtGraphPosition(std::int32_t row, std::int32_t sceneColumn, double fallback) const {
    // A fallback of 0 or NaN means false, since NaN is unequal to itself; other values mean true.
    const bool dflt = fallback != 0 && fallback == fallback;
    if (row < 0 || std::size_t(row) >= mapNodes.size()) return dflt;
    const auto& cells = mapNodes[std::size_t(row)];
    if (sceneColumn < 0 || std::size_t(sceneColumn) >= cells.size() || !cells[std::size_t(sceneColumn)]) return dflt;
    return !VGraphNode::isSeeThrough(cells[std::size_t(sceneColumn)]->nodeType);
}

// Tests the segment against the four edges of each wall actor filed under this one cell. A wall
// reaching in from a neighbouring cell is not considered.
bool MapNode::checkCollisionAgainstMap(std::int32_t row, std::int32_t column, std::int32_t level, double x1, double y1,
                                       double x2, double y2) const {
    const std::int64_t i = cellIndex(row, column, level);
    if (i < 0 || std::size_t(i) >= populationMap.size()) return false;
    const auto gw = OrvintIsometric::state().gridWidth;
    for (const auto& a : populationMap[std::size_t(i)]) {
        if (!a || !a->wallBit) continue;
        const double x = a->getX(true);
        const double top = a->getY(true);
        const double strip = gw != 0 ? std::floor(x / gw) : 0.0;
        // The segment must be in strip-local x as well: with gridWidth 640, a wall at x 1300 has
        // its left edge at 20.
        const double left = x - strip * gw;
        const double right = left + a->getWidth();
        const double bottom = top + a->getHeight();
        if (IsometricUtils::linesIntersect(x1, y1, x2, y2, left, top, right, top) ||
            IsometricUtils::linesIntersect(x1, y1, x2, y2, right, top, right, bottom) ||
            IsometricUtils::linesIntersect(x1, y1, x2, y2, right, bottom, left, bottom) ||
            IsometricUtils::linesIntersect(x1, y1, x2, y2, left, bottom, left, top)) {
            return true;
        }
    }
    return false;
}

// Works on the current map, which need not be this one. Returns true when currentSector was
// written; with force that includes writing the same sector again.
bool MapNode::updateActorSector(const ActorPtr& actor, bool force) {
    auto m = state().currentMap;
    auto v = actor ? std::dynamic_pointer_cast<VActor>(actor->orvintData) : nullptr;
    if (!v || !m || m->tileSize == 0 || m->tileDepth == 0) return false;
    // y picks the row and x the column. Truncation goes toward zero, so -5 / 32 gives 0 here,
    // where actorCellIndex would give -1.
    const std::int32_t s = m->sectorAt(truncTo<std::int32_t>(v->gy / m->tileSize), truncTo<std::int32_t>(v->gx / m->tileSize),
                                       truncTo<std::int32_t>(v->gz / m->tileDepth));
    if (!force && s == actor->currentSector) return false;
    actor->currentSector = s;
    return true;
}

// Drops the references to actors held by sectors, draw stacks and the map's own lists, while the
// sectors and layers themselves stay.
void MapNode::releasePopulation() {
    for (const auto& s : sectors) {
        if (!s) continue;
        if (s->renderer && s->renderer->myDrawStack) {
            auto& ds = *s->renderer->myDrawStack;
            for (const auto& layer : ds.layers) {
                if (!layer) continue;
                layer->population.clear();
                layer->actors->removeChildren();
            }
            ds.actorWrappers.clear();
            ds.stack.clear();
        }
        s->population.clear();
        s->mobiles.clear();
        s->objects.clear();
        for (const auto& sub : s->subsectors) {
            if (sub) sub->population.clear();
        }
    }
    // An object held elsewhere (a dropped one, an item list) must not keep its actor, and so the map.
    for (const auto& o : objects) {
        if (o) o->vactor = nullptr;
    }
    mobiles.clear();
    projectiles.clear();
    // Has to come after the loop that clears vactor, which reaches the objects through this list.
    objects.clear();
    player.reset();
    // Only the cells are emptied; the outer size stays, so index checks still hold and the map can
    // be filled again.
    for (auto& cell : populationMap) cell.clear();
    // The keys are raw pointers: a leftover entry could match a new actor allocated at the same
    // address and send its removal to the wrong cell.
    populationCells.clear();
}
