/*
 * Turns one attribute of a meta-actor, given as text with a type word, into a Dynamic value at
 * construction, and hands it back as a four-entry list or as text.
 */
#include "isometric/MetaNode.h"

#include "isometric/OrvintIsometric.h"
#include "platform/core/ClassBuilder.h"

using platform::core::Dynamic;

MetaNode::MetaNode(std::string behavior, std::string attribute, std::optional<std::string> tag,
                   std::optional<std::string> valueText)
    : behavior(std::move(behavior)), attribute(std::move(attribute)), tag(tag.value_or(std::string())) {
    // Here tag is the optional parameter, which value_or only copied from. An absent tag matches
    // no branch: the member becomes an empty string and the error says "null".
    if (tag == "boolean") {
        value = Dynamic(valueText && *valueText == "true");
    } else if (tag == "number") {
        value = Dynamic(valueText ? platform::core::parseNumberPrefix(*valueText) : 0.0);
    } else if (tag == "text") {
        // A missing text leaves value as a default Dynamic, whereas a missing number becomes 0.0
        // and a missing boolean false.
        if (valueText) value = Dynamic(*valueText);
    } else {
        OrvintIsometric::orvintError("RH0B", "Data type \"" + (tag ? *tag : std::string("null")) + "\" not supported.");
    }
}

Dynamic MetaNode::toVector() const { return Dynamic::array({behavior, attribute, tag, value}); }

std::string MetaNode::valueText() const { return value.toString(); }

ORVINT_REGISTER_CLASS(MetaNode, "MetaNode", platform::core::Object) {
    c.constructor<std::string, std::string, std::optional<std::string>, std::optional<std::string>>()
        .field("behavior", &MetaNode::behavior)
        .field("attribute", &MetaNode::attribute)
        .field("tag", &MetaNode::tag)
        .field("value", &MetaNode::value)
        .method("toVector", &MetaNode::toVector);
}
