/*
 * Text settings are turned into typed values once, in the constructor, and the list helpers build
 * nodes and export them as plain arrays.
 */
#include "isometric/map/MetaNode.h"

#include "isometric/core/IsoErrors.h"
#include "platform/core/ClassBuilder.h"

using platform::core::Dynamic;

MetaNode::MetaNode(std::string behavior, std::string attribute, std::optional<std::string> tag,
                   std::optional<std::string> valueText)
    : behavior(std::move(behavior)), attribute(std::move(attribute)), tag(tag.value_or(std::string())) {
    // `tag` here is the optional parameter, not the member it shadows. The initialiser copies from
    // it instead of moving, so it can still be compared; an absent tag equals none of the words
    // and reaches the error branch.
    if (tag == "boolean") {
        value = Dynamic(valueText && *valueText == "true");
    } else if (tag == "number") {
        value = Dynamic(valueText ? platform::core::parseNumberPrefix(*valueText) : 0.0);
    } else if (tag == "text") {
        // Without a text the value keeps its default null, so a missing text differs from an empty
        // one.
        if (valueText) value = Dynamic(*valueText);
    } else {
        IsoErrors::report("RH0B", "Data type \"" + (tag ? *tag : std::string("null")) + "\" not supported.");
    }
}

Dynamic MetaNode::toVector() const { return Dynamic::array({behavior, attribute, tag, value}); }

std::string MetaNode::valueText() const { return value.toString(); }

void MetaNode::append(List& list, std::string behavior, std::string attribute, std::optional<std::string> tag,
                      std::optional<std::string> valueText) {
    list.push_back(
        std::make_shared<MetaNode>(std::move(behavior), std::move(attribute), std::move(tag), std::move(valueText)));
}

Dynamic MetaNode::toNodeVector(const List& list) {
    platform::core::DynamicArray out;
    out.reserve(list.size());
    // A null entry keeps its place, so index i of the result matches index i of the list.
    for (const auto& n : list) out.push_back(n ? n->toVector() : Dynamic());
    return Dynamic::array(std::move(out));
}

ORVINT_REGISTER_CLASS(MetaNode, "MetaNode", platform::core::Object) {
    c.constructor<std::string, std::string, std::optional<std::string>, std::optional<std::string>>()
        .field("behavior", &MetaNode::behavior)
        .field("attribute", &MetaNode::attribute)
        .field("tag", &MetaNode::tag)
        .field("value", &MetaNode::value)
        .method("toVector", &MetaNode::toVector);
}
