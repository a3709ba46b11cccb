// A tile of a tile graph (HashGraph): its place, its links and the A* search's working values.
#pragma once

#include "isometric/nav/GraphConnection.h"
#include "isometric/nav/SearchField.h"
#include "platform/core/Dynamic.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

class TileGraphIndex;

class GraphNode : public platform::core::Object {
public:
    explicit GraphNode(std::int32_t r = 0, std::int32_t c = 0, std::string name = "")
        : r(r), c(c), name(std::move(name)) {}
    ~GraphNode() override;

    // ---- fields, in declaration order ----
    std::int32_t r = 0;
    std::int32_t c = 0;
    std::string name;
    std::vector<std::shared_ptr<GraphConnection>> connections;
    // Working values of the search, as the graph's last search or reset left them unless written
    // since: this node's own values or, for a node its graph holds, what that graph's last search
    // left in its compact copy (SearchField.h).
    SearchField<GraphNode, double, 0> g{*this};
    SearchField<GraphNode, double, 1> f{*this};
    SearchField<GraphNode, NodeLink, 2> parent{*this};
    // Connections hold nodes weakly: no cycle.
    SearchField<GraphNode, std::shared_ptr<GraphConnection>, 3> activeConnection{*this};
    double pcost = std::numeric_limits<double>::infinity();
    std::shared_ptr<GraphConnection> pedge;

    // The first live connection whose target sits at (r, c), or null.
    std::shared_ptr<GraphConnection> getConnectionTo(std::int32_t row, std::int32_t column) const;
    void deleteConnectionTo(std::int32_t row, std::int32_t column);
    // Drops each target's first connection back to this tile, then every own connection.
    void destroy();
    platform::core::Dynamic toArray() const;

    // ---- search bookkeeping, not reachable by name ----
    struct SearchValues {
        double g = 0;
        double f = 0;
        NodeLink parent;
        std::shared_ptr<GraphConnection> step;
    };
    // The values the four search fields read now.
    SearchValues searchValues() const;
    double searchNumber(bool f) const;
    // The node's own values from now on, as a write of one field does.
    void writeSearch(const SearchValues& v);
    // Makes the values the fields read the node's own and leaves the copy it read them from.
    void settle();
    // A compact copy has held the tile: a change of its links or place must reach the copies.
    bool searchIndexed() const { return searchIndexed_; }
    void noteLinksChanged() const;
    std::uint64_t searchStamp = 0;   // the search that last reached the node
    bool searchClosed = false;       // valid while searchStamp is the running search's
    std::uint64_t searchOrder = 0;   // order of first entry into the open set
    const NodeLink* reachedBy = nullptr;  // link to this node from its parent's connection (or the start's)
    std::uint64_t primStamp = 0;     // the copy that last listed the node as candidate
    std::vector<std::uint32_t> primSlots;  // its remaining places in the candidate list, ascending

private:
    friend class TileGraphIndex;
    // The copy this node reads its search fields from (null: its own), and its number there.
    TileGraphIndex* home_ = nullptr;
    std::int32_t indexNo_ = -1;
    std::uint64_t ownSeq_ = 0;  // on AStar's search counter
    SearchValues own_;
    bool searchIndexed_ = false;
};
