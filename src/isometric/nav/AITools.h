// The tile-graph toolkit: graphs of scene tiles (`HashGraph` of `GraphNode` and one-way
// `GraphConnection`), their A* search (`AStar`), a minimum-spanning copy (`PrimCopy`), builders
// from the scene's tile collisions (`AutoGraph`) and the registry of named graphs (`AITools`) that
// the enemy manager asks for its paths. Faults are trace lines from this file; nothing throws.
#pragma once

#include "isometric/core/WeakLink.h"
#include "isometric/nav/SearchField.h"
#include "platform/core/Dynamic.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

class GraphNode;
class GraphConnection;
class HashGraph;
class TileGraphIndex;

// A non-owning link to a node (searches step through it without reference counting).
using NodeLink = WeakLink<GraphNode>;

class GraphConnection : public platform::core::Object {
public:
    explicit GraphConnection(const std::shared_ptr<GraphNode>& to = nullptr, double cost = 0, std::string name = "")
        : to(to), cost(cost), name(std::move(name)) {}

    // Weak: two-way pairs would otherwise keep each other alive; the graph holds its nodes.
    NodeLink to;
    double cost = 0;
    std::string name;
    // Not by name: a compact copy of the search has held it, so a change must reach the copies.
    bool searchIndexed = false;
    void noteLinksChanged() const;

    void destroy();
};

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

class HashGraph : public platform::core::Object {
public:
    static constexpr std::int32_t DEFAULT_BUCKETS = 1033;
    static constexpr std::int32_t MAX_BUCKETS = 1 << 20;
    HashGraph();
    ~HashGraph() override;

    std::vector<std::vector<std::shared_ptr<GraphNode>>> bucket;
    std::int32_t numBuckets = DEFAULT_BUCKETS;
    std::int32_t norm = 2;  // the search's estimate: 2 Euclidean, 1 Manhattan, 0 none, -1 Chebyshev

    // |(r x 521 + c) rem numBuckets| with the 32-bit wrap of the product and sum.
    std::int32_t getKeyValue(std::int32_t row, std::int32_t column) const;
    std::int32_t getKey(const std::shared_ptr<GraphNode>& node) const;
    void add(const std::shared_ptr<GraphNode>& node);
    void remove(const std::shared_ptr<GraphNode>& node);
    bool contains(const std::shared_ptr<GraphNode>& node) const;
    bool containsCoordinates(std::int32_t row, std::int32_t column) const;
    std::shared_ptr<GraphNode> nodeAt(std::int32_t row, std::int32_t column) const;
    GraphNode* rawNodeAt(std::int32_t row, std::int32_t column) const;
    void connect(std::int32_t r1, std::int32_t c1, std::int32_t r2, std::int32_t c2, double cost,
                 const std::string& name);
    void disconnect(std::int32_t r1, std::int32_t c1, std::int32_t r2, std::int32_t c2);
    std::shared_ptr<GraphConnection> reverseConnection(const std::shared_ptr<GraphNode>& node,
                                                       const std::shared_ptr<GraphConnection>& connection) const;
    void resetAStar();
    void destroy();
    platform::core::Dynamic toArray() const;

    // A new bucket count (1 to MAX_BUCKETS) files every node again, in the old bucket order.
    void setNumBuckets(std::int32_t count);
    // The search's compact copy of the graph, built again when links changed.
    TileGraphIndex* searchIndex();

private:
    std::unique_ptr<TileGraphIndex> index_;  // last, so that it goes before the nodes do
};

class GraphContainer : public platform::core::Object {
public:
    explicit GraphContainer(std::string name = "");

    std::shared_ptr<HashGraph> graph;
    std::string name;

    // Empties the graph; the container keeps it.
    void destroy();
};

class AStar {
public:
    struct Entry {
        double f;
        std::uint64_t order;
        GraphNode* node;
    };
    struct IndexEntry {
        double f;
        std::uint32_t order;
        std::int32_t node;
    };
    struct State {
        // Open-set heaps reused between searches; a search started inside another takes a fresh one.
        std::vector<std::vector<Entry>> spareHeaps;
        std::uint64_t lastSearch = 0;
        std::int64_t expansions = 0;  // nodes closed by the last search, for measurement
        // The graphs' compact copies: the heap of a search over one, the searches over the nodes
        // now running, and the two counters, kept across resets since nodes and copies outlive
        // them. Every search, reset and field write takes a number of `searchSeq`; every change
        // of links, bucket lists or coordinates moves `linkGeneration`.
        std::vector<IndexEntry> indexHeap;
        std::int32_t overNodes = 0;
        std::uint64_t searchSeq = 0;
        std::uint64_t linkGeneration = 1;
    };
    static State& state();
    static void resetStatics();
    // A link, bucket list or coordinate changed: the graphs' compact copies are built again.
    static void linksChanged() { ++state().linkGeneration; }

    static double costEstimate(std::int32_t r1, std::int32_t c1, std::int32_t r2, std::int32_t c2, std::int32_t norm);
    static std::shared_ptr<GraphNode> getLowestF(const std::vector<std::shared_ptr<GraphNode>>& list);
    // The path from the start tile to the goal tile (a list of [row, column, name, connection
    // name, cost], the start as [row, column, name, "start"]); empty when there is none.
    static platform::core::Dynamic bestPath(const std::shared_ptr<HashGraph>& graph, std::int32_t sr, std::int32_t sc,
                                            std::int32_t gr, std::int32_t gc, bool relative);
    static platform::core::Dynamic pathToArray(const std::shared_ptr<GraphNode>& node, bool relative);
};

class PrimCopy {
public:
    struct Entry {
        double key;
        std::uint32_t slot;
        GraphNode* node;
    };
    struct State {
        std::vector<std::vector<Entry>> spareHeaps;
        std::uint64_t lastCopy = 0;
    };
    static State& state();
    static void resetStatics();

    static void doPrimCopy(const std::shared_ptr<HashGraph>& source, const std::shared_ptr<HashGraph>& destination);
    static std::shared_ptr<GraphNode> minpCost(const std::vector<std::shared_ptr<GraphNode>>& list);
    static std::shared_ptr<GraphConnection> minCostEdge(const std::shared_ptr<GraphNode>& node);
    static void nodesCopy(const std::shared_ptr<HashGraph>& source, const std::shared_ptr<HashGraph>& destination);
};

class AutoGraph {
public:
    static constexpr double DIAGONAL_COST = 1.414213562;

    static bool isCollisionAt(std::int32_t row, std::int32_t column);
    static void generateGraph(const std::string& name, bool diagonal);
    static void generateGraph2(const std::string& name, double reach);
    static void drawGraph(const std::shared_ptr<HashGraph>& graph, bool screenRelative);
};

class AITools {
public:
    struct State {
        std::vector<std::shared_ptr<GraphContainer>> graphs;  // registration order, unique names
        bool did_warn_autoDrawGraph = false;
    };
    static State& state();
    static void resetStatics();

    static std::shared_ptr<HashGraph> getGraph(const std::string& name);
    static bool graphDefined(const std::string& name);
    static std::shared_ptr<GraphContainer> getGraphContainer(const std::string& name);
    static std::vector<std::string> graphList();
    static void createGraph(const std::string& name, bool force);
    static void deleteGraph(const std::string& name);
    static void addNode(const std::string& name, std::int32_t row, std::int32_t column, const std::string& nodeName);
    static void deleteNode(const std::string& name, std::int32_t row, std::int32_t column);
    static void connectNode(const std::string& name, std::int32_t r1, std::int32_t c1, std::int32_t r2,
                            std::int32_t c2, double cost, const std::string& connectionName);
    static void deleteConnection(const std::string& name, std::int32_t r1, std::int32_t c1, std::int32_t r2,
                                 std::int32_t c2);
    // Null when the graph is missing, else the path of AStar.bestPath.
    static platform::core::Dynamic findPath(const std::string& name, std::int32_t sr, std::int32_t sc, std::int32_t gr,
                                            std::int32_t gc, bool relative);
    static double pathCost(const platform::core::Dynamic& path);
    static platform::core::Dynamic mergePath(const platform::core::Dynamic& path);
    static void primCopy(const std::string& sourceName, const std::string& newName);
    static platform::core::Dynamic exportGraph(const std::string& name);
    static platform::core::Dynamic exportNode(const std::string& name, std::int32_t row, std::int32_t column);
    static void setNorm(const std::string& name, std::int32_t norm);
    static void autoGraph(const std::string& name, bool diagonal);
    static void autoGraph2(const std::string& name, double reach);
    static void autoDrawGraph(const std::string& name, bool screenRelative);
    static bool isNodeAt(const std::string& name, std::int32_t row, std::int32_t column);
    static std::string getNodeName(const std::string& name, std::int32_t row, std::int32_t column);
    static void setNodeName(const std::string& name, std::int32_t row, std::int32_t column, const std::string& newName);
    static bool isConnectionAt(const std::string& name, std::int32_t r1, std::int32_t c1, std::int32_t r2,
                               std::int32_t c2);
    static std::string getConnectionName(const std::string& name, std::int32_t r1, std::int32_t c1, std::int32_t r2,
                                         std::int32_t c2);
    static void setConnectionName(const std::string& name, std::int32_t r1, std::int32_t c1, std::int32_t r2,
                                  std::int32_t c2, const std::string& newName);
    static void setConnectionCost(const std::string& name, std::int32_t r1, std::int32_t c1, std::int32_t r2,
                                  std::int32_t c2, double cost);
};
