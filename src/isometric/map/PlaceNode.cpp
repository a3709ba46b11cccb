/*
 * Fills a placement with its cell, its sector ids and its own behaviour nodes, and registers it by
 * name. Sector texts are parsed to numbers and replace the earlier ids, whereas nodes accumulate,
 * either built from texts or taken over from a flag. `MetaNode` does both the building and the
 * conversion of the list, so the placement only holds the list.
 */
#include "isometric/map/PlaceNode.h"

#include "isometric/world/Flag.h"
#include "isometric/map/MetaActor.h"
#include "isometric/map/MetaNode.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"

using platform::core::Dynamic;

PlaceNode::PlaceNode(std::shared_ptr<MetaActor> asset, double row, double column, double level,
                     const std::vector<std::string>& sectorTexts)
    : asset(std::move(asset)), row(row), column(column), level(level) {
    setSector(sectorTexts);
}

void PlaceNode::setSector(const std::vector<std::string>& texts) {
    std::vector<std::int32_t> ids;
    ids.reserve(texts.size());
    // "12a" gives 12, "3.7" gives 3 and "x" gives 0. No text is skipped, so ids keep the positions
    // of their texts, and duplicates stay.
    for (const auto& t : texts) ids.push_back(platform::core::truncTo<std::int32_t>(platform::core::parseNumberPrefix(t)));
    // The new list is complete before it replaces the old one, so a second call never mixes old
    // and new ids.
    sectors = std::move(ids);
}

void PlaceNode::addNode(std::string behavior, std::string attribute, std::optional<std::string> tag,
                        std::optional<std::string> valueText) {
    MetaNode::append(metaNodes, std::move(behavior), std::move(attribute), std::move(tag), std::move(valueText));
}

void PlaceNode::addNodesFromFlag(const std::shared_ptr<Flag>& flag) {
    if (!flag) {
        TRACE_CLASS("PlaceNode", "addNodesFromFlag: needs a Flag; nothing done");
        return;
    }
    // A copy of the list first: the placement may be given its own flag's list by name.
    const auto nodes = flag->metaNodes;
    // Existing nodes stay in front, and a second call with the same flag appends its nodes again.
    // As the objects are shared, a change to one shows in the flag too.
    metaNodes.insert(metaNodes.end(), nodes.begin(), nodes.end());
}

Dynamic PlaceNode::toNodeVector() const {
    return MetaNode::toNodeVector(metaNodes);
}

ORVINT_REGISTER_CLASS(PlaceNode, "PlaceNode", platform::core::Object) {
    c.constructor<std::shared_ptr<MetaActor>, double, double, double, std::vector<std::string>>()
        .field("asset", &PlaceNode::asset)
        .field("metaNodes", &PlaceNode::metaNodes)
        .field("sectors", &PlaceNode::sectors)
        .field("row", &PlaceNode::row)
        .field("column", &PlaceNode::column)
        .field("level", &PlaceNode::level)
        .field("fromTile", &PlaceNode::fromTile)
        .method("setSector", &PlaceNode::setSector)
        .method("addNode", &PlaceNode::addNode)
        .method("addNodesFromFlag", &PlaceNode::addNodesFromFlag)
        .method("toNodeVector", &PlaceNode::toNodeVector);
}
