// A placeable template of a map: the engine actor type to create, default behaviour settings
// (meta nodes) copied onto the actors made from it, the behaviours told its start-up event and
// the event. Read from the meta-actor asset kinds into the loader's registry; shared by every
// placement of it.
#pragma once

#include "platform/core/Dynamic.h"
#include "platform/core/Object.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class MetaNode;

class MetaActor : public platform::core::Object {
public:
    MetaActor() = default;
    // A meta actor known by its name only (type and template empty).
    explicit MetaActor(std::string name) : name(std::move(name)) {}
    MetaActor(std::string type, std::string templateName, std::string name)
        : type(std::move(type)), template_(std::move(templateName)), name(std::move(name)) {}

    std::vector<std::shared_ptr<MetaNode>> metaNodes;
    std::string type;       // the asset kind it was read from
    std::string template_;  // "template" by name: the engine actor type to instantiate
    std::string name;
    std::vector<std::string> behaviors;
    std::optional<std::string> event;  // without one it cannot be placed

    void addNode(std::string behavior, std::string attribute, std::optional<std::string> tag,
                 std::optional<std::string> valueText);
    // One [behavior, attribute, tag, value] list per node, in the order added.
    platform::core::Dynamic toNodeVector() const;
};
