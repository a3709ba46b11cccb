// The map's placements, map-level settings, flags and exits: what the scene builder turns into
// actors and behaviour settings, and what the loader resolves between maps.
#include "isometric/MapNode.h"

#include "isometric/Flag.h"
#include "isometric/MapExit.h"
#include "isometric/MetaActor.h"
#include "isometric/MetaNode.h"
#include "isometric/PlaceNode.h"
#include "platform/core/Trace.h"

using platform::core::Dynamic;

// Each call makes a new placement, even for an asset and place already used.
std::shared_ptr<PlaceNode> MapNode::addPlacement(const std::shared_ptr<MetaActor>& asset, double row, double column,
                                                 double level, const std::vector<std::string>& sectorTexts) {
    auto p = std::make_shared<PlaceNode>(asset, row, column, level, sectorTexts);
    placements.push_back(p);
    // Shares the object just listed, so a change made through lastPlacement also shows in
    // placements.
    lastPlacement = p;
    return p;
}

// The texts are taken by value and moved into the new node, which saves a second copy. Nodes keep
// the order in which they were added.
void MapNode::addNode(std::string behavior, std::string attribute, std::optional<std::string> tag,
                      std::optional<std::string> valueText) {
    metaNodes.push_back(
        std::make_shared<MetaNode>(std::move(behavior), std::move(attribute), std::move(tag), std::move(valueText)));
}

// A null node becomes an empty Dynamic instead of being skipped, so entry i of the result matches
// metaNodes[i].
Dynamic MapNode::toNodeVector() const {
    platform::core::DynamicArray out;
    out.reserve(metaNodes.size());
    for (const auto& n : metaNodes) out.push_back(n ? n->toVector() : Dynamic());
    return Dynamic::array(std::move(out));
}

// Returns the first exit in list order when several share a reference name, and null when none has
// it.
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
    // Flags with the same name and position are all kept; getFlag then returns the earliest.
    flags.push_back(flag);
}

std::shared_ptr<Flag> MapNode::getFlag(const std::string& flagName, double row, double col, double level) const {
    // Exact equality: a NaN position matches no flag.
    for (const auto& f : flags) {
        // Name and all three coordinates must match: a flag at row 2 is not found by asking for
        // row 2.5.
        if (f && f->name == flagName && f->row == row && f->col == col && f->level == level) return f;
    }
    return nullptr;
}
