// A node of the generic graph (`GenGraph`): a sector of the map's sector graph, a cell of a
// sector's in-sector graph, a doorway cell of a border, or a canvas of the renderer's dependency
// graph. The searches, sorts and partitions keep their working values on it.
#pragma once

#include "isometric/nav/GenConnection.h"
#include "isometric/nav/SearchField.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GenConnection;
class GenGraph;
class GenGraphIndex;
class Doorway;
class VGraphNode;
class Sector;
class SortableCanvas;

class GenNode : public platform::core::Object {
public:
    explicit GenNode(std::int32_t r = 0, std::int32_t c = 0) : r(r), c(c) {}
    ~GenNode() override;

    // ---- fields, in declaration order ----
    std::int32_t r = 0;
    std::int32_t c = 0;
    std::string name;
    std::vector<std::shared_ptr<GenConnection>> connections;
    std::weak_ptr<GenGraph> owner;  // the graph that last added it
    // Working values of the search, as the graph's last search or reset left them unless written
    // since: this node's own values or, for a node its graph holds, what that graph's last search
    // left in its compact copy (SearchField.h).
    SearchField<GenNode, double, 0> g{*this};
    SearchField<GenNode, double, 1> f{*this};
    SearchField<GenNode, std::weak_ptr<GenNode>, 2> parent{*this};
    SearchField<GenNode, std::shared_ptr<GenConnection>, 3> activeConnection{*this};
    std::weak_ptr<Doorway> doorway;
    GenLink<VGraphNode> vgNode;  // the cell keeps its node, not the other way round
    GenLink<Sector> sector;
    std::shared_ptr<SortableCanvas> sc;
    std::int32_t markLevel = 0;
    double depth = -1;
    std::int32_t color = -1;

    // ---- the search's own marks, beside the fields above and not reachable by name ----
    struct SearchValues {
        double g = 0;
        double f = 0;
        std::weak_ptr<GenNode> parent;
        std::shared_ptr<GenConnection> step;
    };
    // The values the four search fields read now.
    SearchValues searchValues() const;
    double searchNumber(bool f) const;
    // The node's own values from now on, as a write of one field does.
    void writeSearch(const SearchValues& v);
    // Makes the values the fields read the node's own and leaves the copy it read them from.
    void settle();
    // A compact copy has held the node: a change of its links or place must reach the copies.
    bool searchIndexed() const { return searchIndexed_; }
    void noteLinksChanged() const;

    std::uint64_t searchMark = 0;     // the search that last reached the node
    std::uint32_t searchOrder = 0;    // when it first entered that search's open set
    std::uint32_t searchVersion = 0;  // its newest heap entry; older ones are stale
    bool searchClosed = false;        // expanded by that search

    // Appends a connection (a second one to the same node too); GN00 when the two nodes belong to
    // different graphs, the connection made all the same.
    std::shared_ptr<GenConnection> connectTo(const std::shared_ptr<GenNode>& node, double cost, std::int32_t color = -1);
    // Connects only when neither node has a connection to the other; true when `node` already
    // has one back to this node.
    bool uniqueConnectTo(const std::shared_ptr<GenNode>& node, double cost);
    // The first connection whose target lies at (r, c), or null.
    std::shared_ptr<GenConnection> getConnectionTo(std::int32_t r, std::int32_t c) const;
    // The first connection whose target is that very node, or null (`connectionTo` is the same).
    std::shared_ptr<GenConnection> getConnectionToNode(const std::shared_ptr<GenNode>& node) const;
    std::shared_ptr<GenConnection> connectionTo(const std::shared_ptr<GenNode>& node) const {
        return getConnectionToNode(node);
    }
    bool isConnectedTo(const std::shared_ptr<GenNode>& node) const { return bool(getConnectionToNode(node)); }
    void deleteConnectionTo(std::int32_t r, std::int32_t c);
    // Drops the reverse edge of each target (the first at this node's coordinates) and every own
    // connection.
    void destroy();

private:
    friend class GenGraphIndex;
    // The copy this node reads its search fields from (null: its own), and its number there: the
    // copy's last search or reset stands for the node's values unless the node's own were
    // written later (`ownSeq_`, on GAStar's search counter).
    GenGraphIndex* home_ = nullptr;
    std::int32_t indexNo_ = -1;
    std::uint64_t ownSeq_ = 0;
    SearchValues own_;
    bool searchIndexed_ = false;
};
