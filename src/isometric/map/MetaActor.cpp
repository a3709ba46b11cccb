/*
 * Adding nodes and listing them are both passed on to `MetaNode`'s list helpers, so meta actors
 * share one node format with the other holders of such lists.
 */
#include "isometric/map/MetaActor.h"

#include "isometric/map/MetaNode.h"
#include "platform/core/ClassBuilder.h"

using platform::core::Dynamic;

void MetaActor::addNode(std::string behavior, std::string attribute, std::optional<std::string> tag,
                        std::optional<std::string> valueText) {
    MetaNode::append(metaNodes, std::move(behavior), std::move(attribute), std::move(tag), std::move(valueText));
}

Dynamic MetaActor::toNodeVector() const {
    return MetaNode::toNodeVector(metaNodes);
}

ORVINT_REGISTER_CLASS(MetaActor, "MetaActor", platform::core::Object) {
    // The order is type, template, name. All three are plain texts, so the compiler cannot catch
    // swapped arguments.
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
