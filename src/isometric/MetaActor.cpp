/*
 * Keeps the ordered attribute nodes of a map template and exports them as nested lists. addNode
 * builds a MetaNode, whose constructor turns the text into a typed value, and toNodeVector later
 * asks each node for its own list.
 */
#include "isometric/MetaActor.h"

#include "isometric/MetaNode.h"
#include "platform/core/ClassBuilder.h"

using platform::core::Dynamic;

void MetaActor::addNode(std::string behavior, std::string attribute, std::optional<std::string> tag,
                        std::optional<std::string> valueText) {
    metaNodes.push_back(
        std::make_shared<MetaNode>(std::move(behavior), std::move(attribute), std::move(tag), std::move(valueText)));
}

Dynamic MetaActor::toNodeVector() const {
    platform::core::DynamicArray out;
    out.reserve(metaNodes.size());
    // A null entry still takes a slot, as an empty Dynamic, so positions in the result match
    // positions in metaNodes.
    for (const auto& n : metaNodes) out.push_back(n ? n->toVector() : Dynamic());
    return Dynamic::array(std::move(out));
}

ORVINT_REGISTER_CLASS(MetaActor, "MetaActor", platform::core::Object) {
    c.constructor<std::string, std::string, std::string>()
        .field("metaNodes", &MetaActor::metaNodes)
        .field("type", &MetaActor::type)
        .field("template", &MetaActor::template_)
        .field("name", &MetaActor::name)
        .field("behaviors", &MetaActor::behaviors)
        .field("event", &MetaActor::event)
        .method("addNode", &MetaActor::addNode)
        .method("toNodeVector", &MetaActor::toNodeVector);
}
