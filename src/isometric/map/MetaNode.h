// One behaviour attribute setting of a map, a meta actor, a placement or a flag: behaviour,
// attribute, a type word and the value typed by it. Made by the map reader and the asset readers;
// read back as node vectors by the scene builder and the actor set-up.
#pragma once

#include "platform/core/Dynamic.h"
#include "platform/core/Object.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class MetaNode : public platform::core::Object {
public:
    // The value text is typed by the tag: "boolean" (true only for "true"), "number" (the leading
    // number, NaN without one, 0 when missing), "text" (null when missing). Another or a missing
    // tag reports RH0B and leaves the value null; the node is made all the same.
    MetaNode(std::string behavior = {}, std::string attribute = {}, std::optional<std::string> tag = std::nullopt,
             std::optional<std::string> valueText = std::nullopt);

    std::string behavior;
    std::string attribute;
    std::string tag;
    platform::core::Dynamic value;

    // [behavior, attribute, tag, value]: always four entries.
    platform::core::Dynamic toVector() const;
    // The value as a flag's string form writes it: "true"/"false", the number, the text or "null".
    std::string valueText() const;

    // The node lists of maps, meta actors, placements and flags: a new node appended, and the
    // list as node vectors in order (a null entry as null).
    using List = std::vector<std::shared_ptr<MetaNode>>;
    static void append(List& list, std::string behavior, std::string attribute, std::optional<std::string> tag,
                       std::optional<std::string> valueText);
    static platform::core::Dynamic toNodeVector(const List& list);
};
