// One placement of a map: a meta actor put at a cell (row, column, level), with its own behaviour
// settings and the sectors the placed actor belongs to. Made by the map reader and the editor
// (`MapNode.addPlacement`); turned into an engine actor by the scene builder.
#pragma once

#include "platform/core/Dynamic.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class MetaActor;
class MetaNode;
class Flag;

class PlaceNode : public platform::core::Object {
public:
    PlaceNode(std::shared_ptr<MetaActor> asset = nullptr, double row = 0, double column = 0, double level = 0,
              const std::vector<std::string>& sectorTexts = {});

    std::shared_ptr<MetaActor> asset;  // may be null; the scene builder reports it
    std::vector<std::shared_ptr<MetaNode>> metaNodes;
    std::vector<std::int32_t> sectors;
    // Made by a cell's tile (a floor plan entry or a sprite tile), not by a `place` of the map file:
    // the map writer remakes it from the tile.
    bool fromTile = false;
    double row = 0;
    double column = 0;
    double level = 0;

    // One id per text, in order: its leading number truncated toward zero (0 without one).
    void setSector(const std::vector<std::string>& texts);
    void addNode(std::string behavior, std::string attribute, std::optional<std::string> tag,
                 std::optional<std::string> valueText);
    // Appends the flag's own node objects (shared with the flag, not copies).
    void addNodesFromFlag(const std::shared_ptr<Flag>& flag);
    // The placement's own nodes only; the meta actor's are not included.
    platform::core::Dynamic toNodeVector() const;
};
