// The cell graph of one map or of one wall group: cells hashed by their two graph coordinates (a
// map cell's row and column + level x width; a plane's lattice position) into 1033 buckets, with
// the one-way connections the cells hold. Look-ups by coordinates find the first cell added.
// Filled by the map and the sector build, searched by VAStar, named by VGraphTools.
#pragma once

#include "isometric/map/VGraphConnection.h"
#include "platform/core/Dynamic.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class MapNode;
class VGraphIndex;
class VGraphNode;

class VGraph : public platform::core::Object {
public:
    VGraph();
    // A graph of `buckets` hash lists (1033 when not a count): a small graph that lives for one
    // job, such as a wall group's, needs far fewer than a map's.
    explicit VGraph(std::int32_t buckets);
    ~VGraph() override;
    VGraph(const VGraph&) = delete;
    VGraph& operator=(const VGraph&) = delete;

    // One list per hash key, each in the order its cells were added; duplicates are kept.
    std::vector<std::vector<std::shared_ptr<VGraphNode>>> bucket;
    std::int32_t numBuckets = 1033;  // fixed for the life of the graph
    std::int32_t norm = 2;           // the search's estimate: 2 Euclidean, 1 Manhattan, 0 none, -1 Chebyshev
    // Every cell in the order it was added (the partition's box, the sector build's counts).
    std::vector<std::shared_ptr<VGraphNode>> nodes;

    // |(r x 521 + c) mod numBuckets| with the product and sum wrapping in 32 bits.
    std::int32_t getKeyValue(std::int32_t r, std::int32_t c) const;
    std::int32_t getKey(const std::shared_ptr<VGraphNode>& cell) const;

    // Appends the cell to its bucket, also a second time or beside another of the same coordinates.
    void add(const std::shared_ptr<VGraphNode>& cell);
    // Adds the cell unless one already sits at its (r, c); false (nothing added) then or for null.
    bool addNode(const std::shared_ptr<VGraphNode>& cell);
    // A new, unconnected cell of `map` beside the given one, added and returned.
    std::shared_ptr<VGraphNode> addNorthOf(const std::shared_ptr<VGraphNode>& cell, const std::shared_ptr<MapNode>& map);
    std::shared_ptr<VGraphNode> addSouthOf(const std::shared_ptr<VGraphNode>& cell, const std::shared_ptr<MapNode>& map);
    std::shared_ptr<VGraphNode> addEastOf(const std::shared_ptr<VGraphNode>& cell, const std::shared_ptr<MapNode>& map);
    std::shared_ptr<VGraphNode> addWestOf(const std::shared_ptr<VGraphNode>& cell, const std::shared_ptr<MapNode>& map);
    // Takes out the first occurrence of that very cell; connections to it stay.
    void remove(const std::shared_ptr<VGraphNode>& cell);
    bool contains(const std::shared_ptr<VGraphNode>& cell) const;
    bool containsCoordinates(std::int32_t r, std::int32_t c) const;
    // The first cell added at (r, c), or null.
    std::shared_ptr<VGraphNode> nodeAt(std::int32_t r, std::int32_t c) const;
    // The same without touching reference counts: the graph holds the cell.
    VGraphNode* cellAt(std::int32_t r, std::int32_t c) const;

    // A one-way connection from the cell at (r1, c1) to the cell at (r2, c2); VG35 or VG36 when
    // one is missing. Connecting again adds a second record.
    void connect(std::int32_t r1, std::int32_t c1, std::int32_t r2, std::int32_t c2, double cost,
                 std::int32_t connectType);
    // Removes the first connection from (r1, c1) to a cell at (r2, c2); VG34 without a first cell.
    void disconnect(std::int32_t r1, std::int32_t c1, std::int32_t r2, std::int32_t c2);
    // The connection leading back from `connection`'s target to `cell`, or null.
    std::shared_ptr<VGraphConnection> reverseConnection(const std::shared_ptr<VGraphNode>& cell,
                                                        const std::shared_ptr<VGraphConnection>& connection) const;
    // g and f 0, parent and activeConnection null in every cell of every bucket: the cells the
    // graph is home to read so from now on, until written; those of several graphs are cleared.
    void resetVAStar();
    // One entry per cell, bucket by bucket: [r, c, name, nodeType, sectorNum, connections,
    // dconnections], each connection [target r, target c, cost, name, connectType].
    platform::core::Dynamic toArray() const;
    // Cuts every cell out (each cell's own destroy, bucket by bucket) and empties the buckets;
    // `norm` stays, and the graph can be filled again.
    void destroy();

    // A connection's live target without touching reference counts (the graph holds it), or null.
    static VGraphNode* targetOf(const VGraphConnection& k) { return k.to.get(); }
    // Every change of a cell's links, coordinates or life calls this: the searches' compact
    // copies of the graphs are then built again before their next use.
    static void linksChanged();
    static std::uint64_t linkGeneration();
    // The export entry of one cell; `withType` adds the connection type to each connection.
    static platform::core::Dynamic cellEntry(const VGraphNode& cell, bool withType);

private:
    friend class VAStar;
    friend class VGraphIndex;
    friend class VGraphNode;
    // On the search counter: the last search or reset of the graph, which stands for the values
    // of every cell it is home to that was not written since.
    std::uint64_t searchSeq_ = 0;
    // That search's results are in `index_` (its `results` stamp): the cells read them there.
    bool lazy_ = false;
    // Cells held by several graphs, this one among them: each search clears them, as a reset.
    std::vector<std::weak_ptr<VGraphNode>> shared_;
    // The search's compact copy, built by its first search.
    std::unique_ptr<VGraphIndex> index_;
    // A new search or reset at `seq`: the cells held by several graphs are cleared.
    void startOver(std::uint64_t seq);
    // The cell leaves the graph's home: its values become its own.
    void release(VGraphNode& cell);
    static void clearCell(VGraphNode& cell, std::uint64_t seq);
};
