// The cell-graph search's compact copy of a graph: every cell of the graph and every cell their
// links reach, numbered, with coordinates and connections in flat arrays (int targets, costs),
// and the search's working values by number, one record a cell. VAStar builds it on a graph's
// first search and again once any cell's links have changed (`VGraph::linksChanged`); a search
// reads no cell on its way. The results of the graph's last search stay here: the cells the graph
// holds read their fields from them until they are written or the graph searches again.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class VGraph;
class VGraphConnection;
class VGraphNode;

class VGraphIndex {
public:
    // Numbers the graph's cells by place (row, then column), then the cells their links reach in the order
    // the links find them. Each live connection with a target is one edge, in list order. The
    // copy the graph keeps (`kept`) also gives each cell the graph is home to its number.
    VGraphIndex(VGraph& graph, bool kept);

    // A cell's search record, what the search reads at each link it follows: its working values,
    // valid where `stamp` is the search's (`open`: entered, `open + 1`: expanded). Kept to 16 bytes
    // so that four cells share a cache line: the search's time goes on these loads.
    struct alignas(16) Node {
        double g = 0;
        std::uint32_t stamp = 0, order = 0;
    };
    // The rest of it, written as a cell is reached or bettered.
    struct Trail {
        double f = 0;
        std::int32_t parent = -1;  // -1: the start
        std::uint32_t via = 0;     // the edge it was reached by
    };
    struct Place {
        std::int32_t r = 0, c = 0;
    };
    // A link: its target's number and its cost's number in `costs` (a graph has few distinct
    // costs, and eight bytes an edge against sixteen halve the edges' loads).
    struct Edge {
        std::int32_t target;
        std::uint32_t cost;
    };

    std::uint64_t links = 0;  // VGraph::linkGeneration() when it was built
    std::vector<VGraphNode*> cells;
    std::vector<std::weak_ptr<VGraphNode>> weak;  // each cell's own, copied into the parent links
    std::vector<Node> node;
    std::vector<Trail> trail;
    std::vector<Place> place;           // each cell's coordinates, for the estimate and the goal
    std::vector<char> home;             // the graph is the cell's home: its fields read these records
    std::vector<std::uint32_t> first;  // the edges of cell n: first[n] to first[n + 1]
    std::vector<Edge> edge;
    std::vector<double> costs;  // the distinct costs of the edges, by their bits (NaNs kept apart)
    // The connection each edge copies: the step connection of the fields. Held, so that a field
    // read after the lists changed still names the connection the search took.
    std::vector<std::shared_ptr<VGraphConnection>> link;
    std::vector<std::int32_t> reached;  // the cells the search entered that the graph is not home to
    std::uint32_t results = 0;          // the `open` stamp of the search whose records the fields read
    bool busy = false;                  // a search runs on it: one started inside gets its own

    // The cell's number, or -1 when the copy does not hold it.
    std::int32_t numberOf(const VGraphNode* cell) const;
    // A new `open` stamp for the next search (it also takes the one after); every stamp is
    // cleared when the counter wraps.
    std::uint32_t nextStamp();
    // The cell was reached by the search whose `open` stamp that is.
    bool entered(std::int32_t n, std::uint32_t open) const { return node[std::size_t(n)].stamp - open <= 1; }

private:
    std::unordered_map<const VGraphNode*, std::int32_t> numbers;
    std::uint32_t now = 0;
};
