// A mobile's way onto a map: made for a type and listed with a world (or waiting for the next
// one), then put into its map's and its sector's lists at the cell the map names.
#include "isometric/Mobile.h"

#include "isometric/MapNode.h"
#include "isometric/OrvintIsometric.h"
#include "isometric/Sector.h"
#include "isometric/VGraphNode.h"
#include "isometric/World.h"

std::shared_ptr<Mobile> Mobile::make(const std::shared_ptr<MobileIndexData>& type, bool registerNow) {
    auto mobile = std::make_shared<Mobile>();
    mobile->index = type;
    if (type) mobile->name = type->name;
    auto world = World::currentWorld();
    if (registerNow && world) {
        world->registerMobile(mobile);
    } else {
        World::registerMobile_0(mobile);
    }
    return mobile;
}

void Mobile::putInMap(const std::shared_ptr<MapNode>& m, std::int32_t row, std::int32_t column, std::int32_t level) {
    map = m;
    if (!m) return;
    auto cell = m->nodeAtGrid(row, column, level);
    if (!cell) {
        OrvintIsometric::orvintError("MB06", "Mobile " + name + " put into null node");
        return;
    }
    node = cell;
    auto s = m->getSector(m->sectorAt(row, column, level));
    if (!s) {
        OrvintIsometric::orvintError("MB05", "Mobile " + name + " put into null sector");
        return;
    }
    sector = s;
    auto self = std::static_pointer_cast<Mobile>(shared_from_this());
    m->mobiles.push_back(self);
    s->mobiles.push_back(self);
}
