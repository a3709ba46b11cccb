// A placeable template of a map: a named list of attribute nodes (behaviour, attribute, type word,
// value) copied onto the actors made from it. This file holds the nodes and their export; the
// reader of meta-actor assets comes with the asset-loading work.
#pragma once

#include "platform/core/Dynamic.h"
#include "platform/core/Object.h"

#include <memory>
#include <string>
#include <vector>

class MetaActor : public platform::core::Object {
public:
    explicit MetaActor(std::string name = {}) : name(std::move(name)) {}

    struct Node {
        std::string behaviorName;
        std::string attributeName;
        std::string tag;  // the value's type word
        platform::core::Dynamic value;
    };

    std::string name;
    std::vector<Node> nodes;

    void addNode(std::string behaviorName, std::string attributeName, std::string tag, platform::core::Dynamic value);
    // One [behaviour name, attribute name, tag, value] list per node, in the order added.
    platform::core::Dynamic toNodeVector() const;
};
