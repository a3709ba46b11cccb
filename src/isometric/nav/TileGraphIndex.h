// The tile-graph search's compact copy of a graph (`HashGraph`): the tiles of its buckets and the
// tiles their links reach, numbered, with coordinates and connections in flat arrays (int
// targets, costs), and the search's working values by number, one record a tile. AStar builds it
// on a graph's first search and again once any link, bucket list or coordinate has changed
// (`AStar::linksChanged`); a search reads no tile on its way. The results of the graph's last
// search stay here: the tiles the graph holds read their fields from them until they are written
// or the graph searches again.
#pragma once

#include "isometric/nav/SearchRecords.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

class GraphConnection;
class GraphNode;
class HashGraph;

class TileGraphIndex : public SearchRecords {
public:
    // Numbers the tiles of the buckets by place (row, then column), then the tiles their links
    // reach, in the order the links find them. Each connection with a live target is one edge, in list order.
    // Each tile of the buckets that reads no other copy reads its fields here from now on.
    explicit TileGraphIndex(const HashGraph& graph);
    // The tiles that read their fields here take them as their own.
    ~TileGraphIndex();
    TileGraphIndex(const TileGraphIndex&) = delete;
    TileGraphIndex& operator=(const TileGraphIndex&) = delete;

    struct Place {
        std::int32_t r = 0, c = 0;
    };

    std::uint64_t links = 0;  // AStar's link generation when it was built
    std::vector<GraphNode*> nodes;
    std::vector<std::weak_ptr<GraphNode>> weak;  // each tile's own, copied into the parent links
    std::vector<Place> place;
    std::vector<char> home;             // the tile reads its fields here
    // 8 bytes, eight to a cache line: the target and the number of its cost in `costs`.
    struct Edge {
        std::int32_t target;
        std::uint32_t cost;
    };
    std::vector<std::uint32_t> first;  // the edges of tile n: first[n] to first[n + 1]
    std::vector<Edge> edge;
    std::vector<double> costs;  // the copy's distinct costs (by their bits: NaNs and zeros apart)
    // The connection each edge copies: the step connection of the fields, held so that a field
    // read after the lists changed still names the connection the search took.
    std::vector<std::shared_ptr<GraphConnection>> link;
    std::vector<GraphNode*> strangers;  // tiles of the buckets that read another copy
    std::vector<std::int32_t> reached;  // tiles the search entered that do not read here

    // The tile's number, or -1 when the copy does not hold it.
    std::int32_t numberOf(const GraphNode* node) const;
    // The numbers of the tiles at (r, c), ascending.
    std::vector<std::int32_t> tilesAt(std::int32_t r, std::int32_t c) const;
    // The tile no longer reads its fields here (it settled them, or it is freed).
    void release(std::int32_t n) { home[std::size_t(n)] = 0; }

private:
    std::unordered_map<const GraphNode*, std::int32_t> numbers;
    std::vector<std::pair<std::uint64_t, std::int32_t>> byPlace;  // (coordinates, number), sorted
};
