// MapNode: its placements. The map's placements, map-level settings, flags and exits: what the
// scene builder turns into actors and behaviour settings, and what the loader resolves between
// maps.
#include "isometric/map/MapNode.h"

#include "isometric/world/Flag.h"
#include "isometric/map/MapExit.h"
#include "isometric/map/MetaActor.h"
#include "isometric/map/MetaNode.h"
#include "isometric/map/PlaceNode.h"
#include "platform/core/Trace.h"

using platform::core::Dynamic;

std::shared_ptr<PlaceNode> MapNode::addPlacement(const std::shared_ptr<MetaActor>& asset, double row, double column,
                                                 double level, const std::vector<std::string>& sectorTexts) {
    auto p = std::make_shared<PlaceNode>(asset, row, column, level, sectorTexts);
    placements.push_back(p);
    lastPlacement = p;
    return p;
}

void MapNode::addNode(std::string behavior, std::string attribute, std::optional<std::string> tag,
                      std::optional<std::string> valueText) {
    MetaNode::append(metaNodes, std::move(behavior), std::move(attribute), std::move(tag), std::move(valueText));
}

Dynamic MapNode::toNodeVector() const {
    return MetaNode::toNodeVector(metaNodes);
}

std::shared_ptr<MapExit> MapNode::getMapExit(const std::string& referenceName) const {
    for (const auto& e : mapExits) {
        if (e && e->referenceName == referenceName) return e;
    }
    return nullptr;
}

void MapNode::addFlag(const std::shared_ptr<Flag>& flag) {
    if (!flag) {
        TRACE_CLASS("MapNode", "addFlag: needs a Flag; nothing done");
        return;
    }
    flags.push_back(flag);
}

std::shared_ptr<Flag> MapNode::getFlag(const std::string& flagName, double row, double col, double level) const {
    // Exact equality: a NaN position matches no flag.
    for (const auto& f : flags) {
        if (f && f->name == flagName && f->row == row && f->col == col && f->level == level) return f;
    }
    return nullptr;
}
