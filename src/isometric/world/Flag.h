// A named marker at a cell position of a map, carrying behaviour settings (meta nodes) and a
// `saves` mark. The map reader and the editor add flags to a map; placements and run-time actors
// take the settings of the flag of their meta actor's name; flags travel as string lists.
#pragma once

#include "platform/core/Object.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class MetaNode;

class Flag : public platform::core::Object {
public:
    Flag(std::string name = {}, double row = 0, double col = 0, double level = 0)
        : name(std::move(name)), row(row), col(col), level(level) {}

    std::string name;
    double row = 0;
    double col = 0;
    double level = 0;
    bool saves = false;
    std::vector<std::shared_ptr<MetaNode>> metaNodes;

    void addNode(std::string behavior, std::string attribute, std::optional<std::string> tag,
                 std::optional<std::string> valueText);
    // name, row, col, level ("%.15g"), saves, the node count, then behaviour, attribute, tag and
    // value text of each node: 6 + 4n entries.
    std::vector<std::string> toStringArray() const;
};
