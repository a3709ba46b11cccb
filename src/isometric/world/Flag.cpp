/*
 * Collects the meta nodes of a flag and flattens the flag into one list of strings, six head
 * entries followed by four for each node.
 */
#include "isometric/world/Flag.h"

#include "isometric/map/MetaNode.h"
#include "platform/core/ClassBuilder.h"

void Flag::addNode(std::string behavior, std::string attribute, std::optional<std::string> tag,
                   std::optional<std::string> valueText) {
    MetaNode::append(metaNodes, std::move(behavior), std::move(attribute), std::move(tag), std::move(valueText));
}

std::vector<std::string> Flag::toStringArray() const {
    using platform::core::numberToString;
    std::vector<std::string> out{name, numberToString(row), numberToString(col), numberToString(level),
                                 saves ? "true" : "false", std::to_string(metaNodes.size())};
    out.reserve(out.size() + 4 * metaNodes.size());
    for (const auto& n : metaNodes) {
        if (!n) {
            // A null node still fills its four entries, so the node count in the head agrees with
            // the length: two nodes, one of them null, give 6 + 8 = 14 entries. Skipping it would
            // shift the nodes behind it for a reader that steps by four.
            out.insert(out.end(), {"", "", "", "null"});
            continue;
        }
        out.insert(out.end(), {n->behavior, n->attribute, n->tag, n->valueText()});
    }
    return out;
}

ORVINT_REGISTER_CLASS(Flag, "Flag", platform::core::Object) {
    c.constructor<std::string, double, double, double>()
        .field("name", &Flag::name)
        .field("row", &Flag::row)
        .field("col", &Flag::col)
        .field("level", &Flag::level)
        .field("saves", &Flag::saves)
        .field("metaNodes", &Flag::metaNodes)
        .method("addNode", &Flag::addNode)
        .method("toStringArray", &Flag::toStringArray);
}
