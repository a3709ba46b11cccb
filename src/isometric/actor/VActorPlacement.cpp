// VActor: its placement. Re-homing of an isometric actor into cell, sector, sub-floor and draw
// layer, and its screen placement.
#include "isometric/actor/VActor.h"

#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "isometric/map/ActiveAction.h"
#include "isometric/render/DrawStackWrapper.h"
#include "isometric/render/LayerDrawStack.h"
#include "isometric/map/MapNode.h"
#include "isometric/character/Mobile.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/character/Player.h"
#include "isometric/map/Sector.h"
#include "isometric/render/SectorDrawStack.h"
#include "isometric/render/SectorRenderer.h"
#include "isometric/map/Subsector.h"
#include "isometric/actor/VActorInternal.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/light/Wall.h"
#include "platform/core/DynamicConvert.h"

#include <algorithm>

using com::quorbel::behavior::Script;
using platform::core::numberToString;
using platform::core::truncTo;
using vactor_detail::drawStackOf;
using vactor_detail::eraseFirst;
using vactor_detail::ownerText;

namespace {

// Settles where an actor stands and where it is drawn, each step feeding the next: grid
// coordinates give a cell, the cell its sector, the sector its candidate sub-floors, and the
// sub-floor a layer index. The update pass keeps the actor's own fields in step with the
// population lists and the draw stack, then hands over to the screen projection. A step that
// cannot be resolved reports a code and returns, leaving the earlier steps applied.
std::string mapName(const VActor& va) { return va.map ? va.map->name : std::string("null"); }

std::string positionText(const VActor& va) {
    return numberToString(va.gx) + "," + numberToString(va.gy) + "," + numberToString(va.gz) + "@" + mapName(va);
}

// The sub-floor of the sector whose floor overlaps the square of half-side m around the centre,
// the highest draw-stack position winning (the first of equals). False after reporting a floor
// with a negative position beaten by another.
bool findSubFloor(const VActor& va, double m, const char* code, std::shared_ptr<Subsector>& found) {
    // Cleared first, so that a true result with a null here means no floor was found, while false
    // means the search was abandoned.
    found = nullptr;
    const Wall* best = nullptr;
    for (const auto& w : va.sector->subFloors) {
        if (!w) continue;
        // The comparisons are strict, so touching edges do not overlap: with gx 100 and m 10 the
        // square ends at 110, and a floor starting at 110 is skipped.
        if (!(va.gx - m < w->v2_x && w->v0_x < va.gx + m && va.gy - m < w->v2_y && w->v0_y < va.gy + m)) continue;
        if (best) {
            // The position to beat comes from the sub-floor found so far, or from the winning wall
            // itself when its sub-floor has expired or has no floor. Positions 3, 7, 7 pick the
            // second; -1 followed by 3 ends in the report, yet a lone -1 is accepted.
            const std::int32_t p = found && found->floor ? found->floor->drawStackPosition : best->drawStackPosition;
            if (w->drawStackPosition <= p) continue;
            if (p < 0) {
                IsoErrors::report(code, "Could not " + ownerText(va) +
                                                       ".vactor.update( ) bad subsector.floor.drawStackPosition at " +
                                                       positionText(va));
                return false;
            }
        }
        found = w->subsector.lock();
        best = w.get();
    }
    return true;
}

}  // namespace

void VActor::positionUpdate() {
    // Lowered before the early returns, so an update that fails part way lowers it too.
    position_updated = false;
    if (!map) return;
    auto self = std::static_pointer_cast<VActor>(shared_from_this());

    // 1-2. The cell; a position that left the occupiable cells is undone, the base circle with it.
    auto n = map->nodeAtGridXYZ(gx, gy, gz);
    // Only an occupiable cell refreshes the last position, which keeps it fit to fall back on.
    if (n && VGraphNode::isOccupiableType(n->nodeType)) {
        last_gx = gx;
        last_gy = gy;
        last_gz = gz;
    } else {
        gx = last_gx;
        gy = last_gy;
        gz = last_gz;
        if (auto* c = vactor_detail::baseOf(*this)) {
            c->x = gx;
            c->y = gy;
        }
        // Looked up again because the coordinates have just been put back; the earlier result
        // belongs to the rejected position.
        n = map->nodeAtGridXYZ(gx, gy, gz);
    }
    // 3.
    if (n != node) {
        if (!n) {
            IsoErrors::report("VA02",
                                         "Could not " + ownerText(*this) + ".vactor.update( ) null node " + positionText(*this));
            return;
        }
        node = n;
        if (auto m = mob.lock()) m->node = n;
    }
    // 4-5. The sector, then the sub-floor.
    auto s = node ? node->sector.lock() : nullptr;
    std::shared_ptr<Subsector> f;
    bool changeSubFloor = false;
    if (s != sector) {
        if (!s) {
            IsoErrors::report("VA03", "Could not " + ownerText(*this) + ".vactor.update( ) null sector " +
                                                     positionText(*this));
            return;
        }
        if (sector) {
            // The old sector's stack and population must be left before the sector field is
            // overwritten, since both are reached through it.
            if (auto ds = drawStackOf(sector)) ds->pullActorWrapper(dsWrapper);
            eraseFirst(sector->population, this);
            ActiveAction::playerLeavingSector(self);
        }
        // Only the player's own light is the lantern.
        if (light && isPlayer) Player::put_light_out();
        sector = s;
        if (auto m = mob.lock()) m->sector = s;
        s->population.push_back(self);
        if (isPlayer && s->myLights.empty() && s->baseAmbient < 0.01) Player::turn_first_light_on();
        ActiveAction::playerEnteringSector(self);
        if (!findSubFloor(*this, vactor_detail::baseRadius(*this), "VA07", f)) return;
        if (f != subsector) {
            // The wrapper has left the old sector's stack, so the old layer number means nothing
            // now. A value of -2 lies outside the valid indexes, so any valid layer of the new
            // sub-floor differs from it and the wrapper is added again.
            layerIndex = -2;
            changeSubFloor = true;
        }
    } else {
        // Reached when both the old and the new sector are null, which the comparison above treats
        // as no change.
        if (!s) {
            IsoErrors::report("VA03", "Could not " + ownerText(*this) + ".vactor.update( ) null sector " +
                                                     positionText(*this));
            return;
        }
        // Within one sector the square is a tenth of the size used on entry: a base radius of 20
        // gives a half-side of 2, so a higher neighbouring floor is taken only once the centre is
        // almost on it.
        if (!findSubFloor(*this, 0.1 * vactor_detail::baseRadius(*this), "VA06", f)) return;
        changeSubFloor = f != subsector;
    }

    if (changeSubFloor) {
        if (subsector) eraseFirst(subsector->population, this);
        auto ds = drawStackOf(sector);
        if (ds) ds->sortActorsFlag();
        if (!f) {
            const double ts = map->tileSize, td = map->tileDepth;
            IsoErrors::report("VA05", "Could not " + ownerText(*this) + ".vactor.update( ) no subsector at " +
                                                     std::to_string(truncTo<std::int32_t>(gy / ts)) + "," +
                                                     std::to_string(truncTo<std::int32_t>(gx / ts)) + "," +
                                                     std::to_string(truncTo<std::int32_t>(gz / td)) + "@" + map->name);
            // With null stored, a later update in this sector that again finds no floor sees no
            // change, and goes on to the screen placement without another report.
            subsector = nullptr;
            return;
        }
        f->population.push_back(self);
        subsector = f;
        // Sub-floors sharing a layer need no move between layers.
        if (f->layerIndex != layerIndex) {
            if (!ds) {
                positionActor();
                return;
            }
            if (!dsWrapper) {
                IsoErrors::report("VA08", "Could not " + ownerText(*this) + ".vactor.update( ) null dsWrapper");
                return;
            }
            // Signed and wide, so a negative index compares correctly. With three layers, 0 to 2
            // pass and 3 is reported.
            const std::int64_t count = std::int64_t(ds->layers.size());
            const std::int32_t index = f->layerIndex;
            if (index < 0 || index >= count || !ds->layers[std::size_t(index)]) {
                // Checked before the wrapper leaves its layer: a bad index keeps the actor drawn
                // where it was rather than in no layer at all.
                auto owning = f->owner.lock();
                IsoErrors::report(
                    "VA09", "layerIndex out of range " + std::to_string(index) + " [0," + std::to_string(count) + "] in " +
                                map->name + "." + std::to_string(sector->id) + "/" +
                                (owning ? std::to_string(owning->id) : std::string("null")) + " VA:" + ownerText(*this));
                return;
            } else {
                if (dsWrapper->on_layer.lock()) ds->pullActorWrapper(dsWrapper);
                layerIndex = index;
                ds->layers[std::size_t(index)]->addActor(dsWrapper);
            }
        }
    }
    if (isPlayer) updateLight();
    positionActor();
}

void VActor::positionActor() {
    auto o = owner.lock();
    if (!o || !map) return;
    const auto& type = vactor_detail::typeOf(*this);
    const double x = o->getX(true);
    const double y = o->getY(true);
    // Equal steps along both grid axes cancel out in sx and add up in sy, while height lifts the
    // actor. Leaving out the map and type offsets, gx 100, gy 40, gz 10 gives sx 60 and sy 50 + 20
    // - 10 = 60.
    sx = double(map->height) * map->tileSize + map->margin_x + gx - gy - type.gridOffsetX();
    sy = 0.5 * gx + 0.5 * gy + double(map->depth) * map->tileDepth + map->margin_y - gz - type.gridOffsetY();
    // An unmoved actor skips the sorting and shadow work, except during a transition, when the
    // position is written regardless.
    if (x == sx && y == sy && !Script::isTransitioning()) return;
    o->setX(sx, true, true);
    o->setY(sy, true, true);
    auto ds = drawStackOf(sector);
    if (ds) ds->sortActorsFlag();
    recastMe = true;
    if (ds) ds->castActorShadowsFlag();
}
