// The generic graph search's compact copy of a graph: the graph's nodes and the nodes their links
// reach, numbered, with what the estimates read (coordinates, the map cell's grid position),
// ownership, and connections in flat arrays (int targets, costs), and the search's working values
// by number, one record a node. GAStar builds it on a graph's first search and again once any
// link, node list or coordinate has changed (`GAStar::linksChanged`); a search reads no node on
// its way. The results of the graph's last search stay here: the nodes the graph holds read their
// fields from them until they are written or the graph searches again.
#pragma once

#include "isometric/nav/SearchRecords.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class GenConnection;
class GenGraph;
class GenNode;

class GenGraphIndex : public SearchRecords {
public:
    // Numbers the graph's nodes in list order, then the nodes the links of its own nodes reach,
    // in the order the links find them. Each connection with a live target that leaves a node of
    // the graph is one edge, in list order. Each node of the list the graph owns is given its
    // number and reads its fields here from now on.
    explicit GenGraphIndex(const std::shared_ptr<GenGraph>& graph);
    // The nodes that read their fields here take them as their own.
    ~GenGraphIndex();
    GenGraphIndex(const GenGraphIndex&) = delete;
    GenGraphIndex& operator=(const GenGraphIndex&) = delete;

    // What the estimates and the ownership test read of a node.
    struct Place {
        std::int32_t r = 0, c = 0;
        std::int32_t gridr = 0, gridc = 0, gridl = 0;  // its map cell's, where `cell`
        bool cell = false;
        bool owned = false;  // the graph owns it: the search may step onto it
        bool home = false;   // the node reads its fields here
    };
    // 8 bytes, eight to a cache line: the target and the number of its cost in `costs`.
    struct Edge {
        std::int32_t target;
        std::uint32_t cost;
    };

    std::uint64_t links = 0;  // GAStar's link generation when it was built
    std::vector<GenNode*> nodes;
    std::vector<std::weak_ptr<GenNode>> weak;  // each node's own, copied into the parent links
    std::vector<Place> place;
    std::vector<std::uint32_t> first;  // the edges of node n: first[n] to first[n + 1]
    std::vector<Edge> edge;
    std::vector<double> costs;  // the copy's distinct costs (by their bits: NaNs and zeros apart)
    double costOf(const Edge& e) const { return costs[e.cost]; }
    // The connection each edge copies: the step connection of the fields. Held, so that a field
    // read after the lists changed still names the connection the search took.
    std::vector<std::shared_ptr<GenConnection>> link;
    std::vector<GenNode*> strangers;       // nodes of the graph's list another graph owns
    std::vector<std::int32_t> reached;     // nodes the search entered that do not read here
    bool busy = false;                     // a search runs on it
    bool allOwned = false;                 // the graph owns every node the copy holds

    // The size of the start's part when a search from `start` cannot reach `goal` and expands
    // exactly that part: no link leaves the part, every node of it reads its fields here, and no
    // cost on the copy can turn a sum into NaN. -1 otherwise. The parts (strongly connected, over
    // the links a search may take) are made on the first call after the copy was built.
    std::int32_t sealedFrom(std::int32_t start, std::int32_t goal);

    // A search answered by sealedFrom leaves its expansion to the first read of a field it would
    // have written: `deferred` then runs it over this copy, as it was, into the records.
    void (*deferred)(GenGraphIndex&) = nullptr;
    std::int32_t deferredStart = -1, deferredGoal = -1;
    void runDeferred() {
        auto run = deferred;
        deferred = nullptr;
        run(*this);
    }

    // The node's number, or -1 when the copy does not hold it.
    std::int32_t numberOf(const GenNode* node) const;
    // The node no longer reads its fields here (it settled them, or it is freed).
    void release(std::int32_t n) {
        place[std::size_t(n)].home = false;
        if (!partOf.empty()) partSize[std::size_t(partOf[std::size_t(n)])] = -1;
    }

private:
    void makeParts();

    std::unordered_map<const GenNode*, std::int32_t> numbers;
    bool partsMade = false;
    std::vector<std::int32_t> partOf;    // by node
    std::vector<std::int32_t> partSize;  // by part: its nodes, or -1 where sealedFrom may not answer
};
