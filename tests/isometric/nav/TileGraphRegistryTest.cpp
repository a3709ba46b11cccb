// The tile-graph registry by name (AITools) and the graphs it builds and draws from the scene's
// tile collisions (AutoGraph), on a bare engine whose one interactive layer the test fills.
#include "../../support/EngineTestSupport.h"
#include "../../support/TraceRecorder.h"

#include "com/quorbel/graphics/G.h"
#include "com/quorbel/models/scene/Tile.h"
#include "com/quorbel/models/scene/TileLayer.h"
#include "isometric/nav/AITools.h"
#include "isometric/nav/AutoGraph.h"
#include "isometric/nav/GraphNode.h"
#include "isometric/nav/HashGraph.h"
#include "platform/core/ClassRegistry.h"
#include "platform/display/Graphics.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using SceneTile = com::quorbel::models::scene::Tile;  // not `Tile`: the game has its own, a neighbour of this file may see it
using com::quorbel::models::scene::TileLayer;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using Lines = std::vector<std::string>;

// ---- the registry ----

TEST(AITools, CreationOrderForcingAndDeletion) {
    testsupport::TraceRecorder trace;
    AITools::createGraph("A", false);
    AITools::createGraph("B", false);
    // Holding the old graph here lets the test tell later whether the name still leads to the same
    // object, and look into it after it has been replaced.
    auto oldA = AITools::getGraph("A");
    AITools::addNode("A", 1, 1, "x");
    AITools::createGraph("A", false);
    EXPECT_EQ(trace.lines, Lines{"AITools.createGraph: Cannot create AI Graph \"A\". This map is already defined and "
                                 "creation was not forced."});
    EXPECT_EQ(AITools::getGraph("A"), oldA);
    EXPECT_EQ(AITools::getNodeName("A", 1, 1), "x");  // still usable

    // Forcing drops the old graph and registers a new one at the end of the list, so the order
    // turns from A, B to B, A.
    AITools::createGraph("A", true);
    EXPECT_EQ(AITools::graphList(), (Lines{"B", "A"}));
    EXPECT_NE(AITools::getGraph("A"), oldA);
    EXPECT_TRUE(oldA->toArray().getArray()->empty());  // the old one emptied

    AITools::deleteGraph("B");
    EXPECT_EQ(AITools::graphList(), Lines{"A"});
    EXPECT_FALSE(AITools::graphDefined("B"));
    // The recorder has gathered output since the start of the test. All three lists are emptied so
    // that the checks below see just the deletion of a graph that is no longer there.
    trace.lines.clear();
    trace.classes.clear();
    trace.files.clear();
    AITools::deleteGraph("B");
    EXPECT_EQ(trace.lines, Lines{"AITools.deleteGraph: No Graph \"B\" defined."});
    EXPECT_EQ(trace.classes, std::vector<std::string>{"AITools"});
    EXPECT_EQ(trace.files, std::vector<std::string>{"AITools.cpp"});
}

TEST(AITools, NodeAndConnectionCommandsAreDirected) {
    AITools::createGraph("G", false);
    AITools::addNode("G", 0, 0, "a");
    AITools::addNode("G", 0, 1, "b");
    // One connection is made, from (0, 0) to (0, 1). The reverse query two lines on is false, so a
    // two-way link takes two calls.
    AITools::connectNode("G", 0, 0, 0, 1, 2.5, "ab");
    EXPECT_TRUE(AITools::isConnectionAt("G", 0, 0, 0, 1));
    EXPECT_FALSE(AITools::isConnectionAt("G", 0, 1, 0, 0));
    EXPECT_EQ(AITools::getConnectionName("G", 0, 0, 0, 1), "ab");
    AITools::setConnectionName("G", 0, 0, 0, 1, "renamed");
    AITools::setConnectionCost("G", 0, 0, 0, 1, 4);
    AITools::setNodeName("G", 0, 1, "B");
    // A node is written as row, column, name and a list of its outgoing connections, each as
    // target row, target column, cost and name. The new cost 4 and the new name replace 2.5 and
    // "ab" in place.
    EXPECT_EQ(AITools::exportNode("G", 0, 0).toString(), "[0,0,a,[[0,1,4,renamed]]]");
    EXPECT_EQ(AITools::exportGraph("G").toString(), "[[0,0,a,[[0,1,4,renamed]]],[0,1,B,[]]]");
    AITools::setNorm("G", -1);
    EXPECT_EQ(AITools::getGraph("G")->norm, -1);
    // A path row holds row, column, node name, connection name and cost. The first row is entered
    // by no connection, so it says "start" and has no cost.
    EXPECT_EQ(AITools::findPath("G", 0, 0, 0, 1, false).toString(), "[[0,0,a,start],[0,1,B,renamed,4]]");
    AITools::deleteConnection("G", 0, 0, 0, 1);
    EXPECT_FALSE(AITools::isConnectionAt("G", 0, 0, 0, 1));
    // Links in both directions are made first so that deleting (0, 0) has to clear the one that
    // points at it from (0, 1), besides its own.
    AITools::connectNode("G", 0, 0, 0, 1, 1, "ab");
    AITools::connectNode("G", 0, 1, 0, 0, 1, "ba");
    AITools::deleteNode("G", 0, 0);
    EXPECT_FALSE(AITools::isNodeAt("G", 0, 0));
    EXPECT_TRUE(AITools::getGraph("G")->nodeAt(0, 1)->connections.empty());  // its link back went too
    // A path from a node to itself comes back as an empty array here, not as a single start row.
    EXPECT_EQ(AITools::findPath("G", 0, 1, 0, 1, true).toString(), "[]");
}

TEST(AITools, EachFailureWritesOneLineAndGivesTheNeutralValue) {
    AITools::createGraph("G", false);
    AITools::addNode("G", 0, 0, "a");
    AITools::addNode("G", 0, 1, "b");
    // One failing call with the single line it must write and the value it must give. Commands
    // that return nothing are wrapped to yield a null Dynamic, so the same loop can check them
    // all.
    struct Case {
        const char* what;
        std::function<Dynamic()> call;
        std::string line;
        Dynamic result;
    };
    // No graph named "M" is created in this test, so the calls that name it stop at the graph
    // lookup; the cases on "G" get past it and fail on a node, a connection or a taken name.
    const std::string A = "No Graph \"M\" defined.";
    const Case cases[] = {
        {"addNode", [] { AITools::addNode("M", 0, 0, ""); return Dynamic(); }, "AITools.addNode: " + A, Dynamic()},
        {"deleteNode", [] { AITools::deleteNode("M", 0, 0); return Dynamic(); }, "AITools.deleteNode: " + A, Dynamic()},
        {"deleteNode tile", [] { AITools::deleteNode("G", 3, 4); return Dynamic(); },
         "AITools.deleteNode: No node at row: 3 col:4 defined.", Dynamic()},
        {"deleteConnection", [] { AITools::deleteConnection("M", 0, 0, 0, 1); return Dynamic(); },
         "AITools.deleteConnection: " + A, Dynamic()},
        {"deleteConnection tile", [] { AITools::deleteConnection("G", 5, 5, 0, 1); return Dynamic(); },
         "HashGraph.disconnect: no node at 5,5.", Dynamic()},
        {"connectNode", [] { AITools::connectNode("M", 0, 0, 0, 1, 1, ""); return Dynamic(); },
         "AITools.connectNode: " + A, Dynamic()},
        {"connectNode tile", [] { AITools::connectNode("G", 0, 0, 7, 7, 1, ""); return Dynamic(); },
         "HashGraph.connect: no node at 7,7.", Dynamic()},
        {"findPath", [] { return AITools::findPath("M", 0, 0, 0, 1, false); }, "AITools.findPath: " + A, Dynamic()},
        {"findPath start", [] { return AITools::findPath("G", 2, 7, 0, 1, false); },
         "Warning: There is no node at (2,7). Returning empty array.", Dynamic::array()},
        {"pathCost", [] { return Dynamic(AITools::pathCost(Dynamic())); }, "AITools.pathCost: path is null.", Dynamic(0.0)},
        {"exportGraph", [] { return AITools::exportGraph("M"); }, "AITools.exportGraph: " + A, Dynamic()},
        {"exportNode", [] { return AITools::exportNode("M", 0, 0); }, "AITools.exportNode: " + A, Dynamic()},
        {"exportNode tile", [] { return AITools::exportNode("G", 2, 3); },
         "AITools.exportNode: No node located at 2,3 in Graph \"G\".", Dynamic()},
        {"setNorm", [] { AITools::setNorm("M", 1); return Dynamic(); }, "AITools.setNorm: " + A, Dynamic()},
        {"isNodeAt", [] { return Dynamic(AITools::isNodeAt("M", 0, 0)); }, "AITools.isNodeAt: " + A, Dynamic(false)},
        {"getNodeName", [] { return Dynamic(AITools::getNodeName("M", 0, 0)); }, "AITools.getNodeName: " + A, Dynamic("")},
        {"getNodeName tile", [] { return Dynamic(AITools::getNodeName("G", -1, 2)); },
         "AITools.getNodeName: No node located at -1,2 in Graph \"G\".", Dynamic("")},
        {"setNodeName", [] { AITools::setNodeName("M", 0, 0, "n"); return Dynamic(); }, "AITools.setNodeName: " + A,
         Dynamic()},
        {"setNodeName tile", [] { AITools::setNodeName("G", 9, 9, "n"); return Dynamic(); },
         "AITools.setNodeName: No node located at 9,9 in Graph \"G\".", Dynamic()},
        {"isConnectionAt", [] { return Dynamic(AITools::isConnectionAt("M", 0, 0, 0, 1)); },
         "AITools.isConnectionAt: " + A, Dynamic(false)},
        {"isConnectionAt first", [] { return Dynamic(AITools::isConnectionAt("G", 8, 8, 9, 9)); },
         "AITools.isConnectionAt: No node located at 8,8 in Graph \"G\".", Dynamic(false)},
        {"isConnectionAt second", [] { return Dynamic(AITools::isConnectionAt("G", 0, 0, 9, 9)); },
         "AITools.isConnectionAt: No node located at 9,9 in Graph \"G\".", Dynamic(false)},
        {"getConnectionName", [] { return Dynamic(AITools::getConnectionName("M", 0, 0, 0, 1)); },
         "AITools.getConnectionName: " + A, Dynamic("")},
        {"getConnectionName first", [] { return Dynamic(AITools::getConnectionName("G", 8, 8, 9, 9)); },
         "AITools.getConnectionName: No node located at 8,8 in Graph \"G\".", Dynamic("")},
        {"getConnectionName second", [] { return Dynamic(AITools::getConnectionName("G", 0, 0, 9, 9)); },
         "AITools.getConnectionName: No node located at 9,9 in Graph \"G\".", Dynamic("")},
        {"getConnectionName none", [] { return Dynamic(AITools::getConnectionName("G", 0, 0, 0, 1)); },
         "AITools.getConnectionName: No connection between nodes 0,0 and  0,1 in Graph \"G\".", Dynamic("")},
        {"setConnectionName none", [] { AITools::setConnectionName("G", 0, 1, 0, 0, "x"); return Dynamic(); },
         "AITools.setConnectionName: No connection between nodes 0,1 and  0,0 in Graph \"G\".", Dynamic()},
        {"setConnectionName", [] { AITools::setConnectionName("M", 0, 1, 0, 0, "x"); return Dynamic(); },
         "AITools.setConnectionName: " + A, Dynamic()},
        {"setConnectionCost first", [] { AITools::setConnectionCost("G", 4, 0, 0, 0, 2); return Dynamic(); },
         "AITools.setConnectionCost: No node located at 4,0 in Graph \"G\".", Dynamic()},
        {"setConnectionCost none", [] { AITools::setConnectionCost("G", 0, 0, 0, 1, 2); return Dynamic(); },
         "AITools.setConnectionCost: No connection between nodes 0,0 and  0,1 in Graph \"G\".", Dynamic()},
        {"primCopy source", [] { AITools::primCopy("M", "G"); return Dynamic(); }, "AITools.primCopy: " + A, Dynamic()},
        {"primCopy taken", [] { AITools::primCopy("G", "G"); return Dynamic(); },
         "AITools.primCopy: Another graph is using the name \"G\".", Dynamic()},
    };
    // Taken before the failures and compared after them: a refused command must leave the nodes
    // and connections of G as they were.
    const std::string before = AITools::exportGraph("G").toString();
    for (const auto& k : cases) {
        // A new recorder for each case, so that comparing the whole list proves exactly one line
        // was written by this call.
        testsupport::TraceRecorder trace;
        const Dynamic result = k.call();
        EXPECT_EQ(trace.lines, Lines{k.line}) << k.what;
        // The kind is compared besides the text, because values of different kinds, such as a
        // number and a string, may print alike.
        EXPECT_EQ(result.kind(), k.result.kind()) << k.what;
        EXPECT_EQ(result.toString(), k.result.toString()) << k.what;
    }
    EXPECT_EQ(AITools::exportGraph("G").toString(), before);
    // The failed calls must not register anything either: neither the unknown "M" nor a second
    // "G".
    EXPECT_EQ(AITools::graphList(), Lines{"G"});
}

TEST(AITools, PathCostAndMerge) {
    // Builds a path in the form findPath gives: rows of row, column, node name, connection name
    // and, except for the start, the cost of the step.
    auto path = [](std::initializer_list<std::initializer_list<Dynamic>> rows) {
        DynamicArray out;
        for (const auto& r : rows) out.push_back(Dynamic::array(DynamicArray(r)));
        return Dynamic::array(std::move(out));
    };
    const Dynamic start = path({{0, 0, "a", "start"}});
    // Two steps in the same direction: the costs add up to 1.5 + 2 = 3.5 and the middle row is
    // dropped on merging.
    const Dynamic straight = path({{0, 0, "a", "start"}, {0, 1, "b", "w", 1.5}, {0, 2, "c", "w", 2}});
    // One step along the row, then two down the column. The corner at (0, 1) is kept, and (1, 1),
    // in the middle of the downward run, goes.
    const Dynamic ell = path({{0, 0, "a", "start"}, {0, 1, "b", "w", 1}, {1, 1, "c", "w", 1}, {2, 1, "d", "w", 1}});
    // Going back along the same line is a change of direction, so the turning point must survive
    // the merge.
    const Dynamic back = path({{0, 0, "a", "start"}, {0, 1, "b", "w", 1}, {0, 0, "c", "w", 1}});
    // The first step goes (0, 1000) and the second (1, 1000). Their directions differ by just
    // under 0.001, which still counts as straight, so the middle row is dropped.
    const Dynamic nearly = path({{0, 0, "a", "start"}, {0, 1000, "b", "w", 1}, {1, 2000, "c", "w", 1}});
    struct Case {
        const char* what;
        Dynamic path;
        double cost;
        const char* merged;
    };
    // Merged rows have no cost, so a merged path cannot be priced afterwards. The first and the
    // last row are both written, which is why a path of the start alone comes out with that row
    // twice.
    const Case cases[] = {
        {"empty", Dynamic::array(), 0, "[]"},
        {"start only", start, 0, "[[0,0,a,start],[0,0,a,start]]"},
        {"straight", straight, 3.5, "[[0,0,a,start],[0,2,c,w]]"},
        {"ell", ell, 3, "[[0,0,a,start],[0,1,b,w],[2,1,d,w]]"},
        {"reversal", back, 2, "[[0,0,a,start],[0,1,b,w],[0,0,c,w]]"},
        {"within 0.001", nearly, 2, "[[0,0,a,start],[1,2000,c,w]]"},
    };
    testsupport::TraceRecorder trace;
    for (const auto& k : cases) {
        EXPECT_DOUBLE_EQ(AITools::pathCost(k.path), k.cost) << k.what;
        EXPECT_EQ(AITools::mergePath(k.path).toString(), k.merged) << k.what;
    }
    EXPECT_TRUE(trace.lines.empty());
    // A null path merges to an empty array. It stands after the check for silence, so just its
    // result is pinned, not whether it writes a line.
    EXPECT_EQ(AITools::mergePath(Dynamic()).toString(), "[]");
}

TEST(AITools, PrimCopyRegistersTheTreeWithTheSourcesNorm) {
    AITools::createGraph("S", false);
    AITools::setNorm("S", 1);
    // Three nodes in a row, named A, B and C by adding the column to the letter.
    for (int c = 0; c < 3; ++c) AITools::addNode("S", 0, c, std::string(1, char('A' + c)));
    // The copy is checked on links that run both ways, and connectNode makes one direction, so
    // each pair is entered twice with the same cost.
    auto both = [](int c1, int c2, double cost) {
        AITools::connectNode("S", 0, c1, 0, c2, cost, "w");
        AITools::connectNode("S", 0, c2, 0, c1, cost, "w");
    };
    // A triangle: A-B costs 1, B-C costs 2 and A-C costs 9. The cheapest tree joining the three
    // nodes takes the first two, 3 in total, and leaves out the link of 9.
    both(0, 1, 1);
    both(1, 2, 2);
    both(0, 2, 9);
    AITools::primCopy("S", "T");
    EXPECT_EQ(AITools::graphList(), (Lines{"S", "T"}));
    EXPECT_EQ(AITools::getGraph("T")->norm, 1);
    // In the copy A and C are linked through B alone, and each kept link is there in both
    // directions with its cost and name.
    EXPECT_EQ(AITools::exportGraph("T").toString(), "[[0,0,A,[[0,1,1,w]]],[0,1,B,[[0,0,1,w],[0,2,2,w]]],[0,2,C,[[0,1,2,w]]]]");
    EXPECT_EQ(AITools::exportGraph("S").getArray()->size(), 3u);
}

TEST(AITools, TheMissingGraphOfADrawIsTracedOnceUntilTheRegistryChanges) {
    testsupport::TraceRecorder trace;
    const std::string line = "AITools.autoDrawGraph: No Graph \"Maze\" defined.";
    // Ten draws in a row stand for a draw call repeated on each frame; just the first may write
    // the line.
    for (int frame = 0; frame < 10; ++frame) AITools::autoDrawGraph("Maze", false);
    EXPECT_EQ(trace.count(line), 1);
    // Creating any graph allows the warning again, even though "Maze" is still missing. Of the two
    // draws that follow just the first writes, which brings the count to 2.
    AITools::createGraph("Other", false);
    AITools::autoDrawGraph("Maze", false);
    AITools::autoDrawGraph("Maze", false);
    EXPECT_EQ(trace.count(line), 2);
    // A deletion that really removes a graph allows the warning again too, for a count of 3.
    AITools::deleteGraph("Other");
    AITools::autoDrawGraph("Maze", false);
    EXPECT_EQ(trace.count(line), 3);
    AITools::deleteGraph("Other");  // not registered: the warning stays given
    AITools::autoDrawGraph("Maze", false);
    EXPECT_EQ(trace.count(line), 3);
    // The flag is read through the class registry under its script name, and it is set because the
    // last warning has not been cleared by a change.
    EXPECT_TRUE(platform::core::ClassRegistry::find("AITools")->getStatic("did_warn_autoDrawGraph").asBoolean());
}

TEST(AITools, GraphsBuiltAndDroppedByNameLeaveNothing) {
    // Two-way links, search fields and spanning links all point across nodes; LeakSanitizer checks.
    auto& registry = *platform::core::ClassRegistry::find("AITools");
    // The calls go through the class registry by name with Dynamic arguments, so the test also
    // covers the bindings and their argument conversion.
    DynamicArray create{Dynamic("L"), Dynamic(false)};
    registry.callStatic("createGraph", create);
    for (int i = 0; i < 4; ++i) {
        DynamicArray add{Dynamic("L"), Dynamic(0), Dynamic(i), Dynamic("n")};
        registry.callStatic("addNode", add);
    }
    // Links four nodes into a chain, 0-1-2-3, with a connection each way between neighbours, so
    // neighbouring nodes refer to each other.
    for (int i = 0; i < 3; ++i) {
        DynamicArray there{Dynamic("L"), Dynamic(0), Dynamic(i), Dynamic(0), Dynamic(i + 1), Dynamic(1.0), Dynamic("w")};
        DynamicArray back{Dynamic("L"), Dynamic(0), Dynamic(i + 1), Dynamic(0), Dynamic(i), Dynamic(1.0), Dynamic("w")};
        registry.callStatic("connectNode", there);
        registry.callStatic("connectNode", back);
    }
    // The last argument false leaves the path unmerged, so the straight run from column 0 to
    // column 3 keeps its 4 rows.
    DynamicArray find{Dynamic("L"), Dynamic(0), Dynamic(0), Dynamic(0), Dynamic(3), Dynamic(false)};
    EXPECT_EQ(registry.callStatic("findPath", find).getArray()->size(), 4u);
    DynamicArray copy{Dynamic("L"), Dynamic("LT")};
    registry.callStatic("primCopy", copy);
    // A NaN row from a script is row 0, not an undefined conversion.
    DynamicArray nan{Dynamic("L"), Dynamic(std::nan("")), Dynamic(1)};
    // There is a node at (0, 1), so the answer is true only if the NaN row was taken as 0.
    EXPECT_TRUE(registry.callStatic("isNodeAt", nan).asBoolean());
    // Dropped without deleting: the registry reset at the end of the test releases them.
}

// ---- building from the scene ----

struct SceneTiles : ::testing::Test {
    // Sets the scene and tile sizes and gives the top layer a new, empty set of tiles. Solid tiles
    // of an earlier call are gone afterwards, so the tests that loop over cases can start each one
    // with it.
    void scene(int width, int height, int tw, int th) {
        auto& s = *bare.engine->scene;
        s.sceneWidth = width;
        s.sceneHeight = height;
        s.tileWidth = tw;
        s.tileHeight = th;
        // One column and one row more than the whole tiles that fit, so a partial tile at the edge
        // has a place too: 100 pixels at 32 give 3 + 1 = 4 columns. A tile size of 0 or less gets
        // a single column or row instead of a division by it.
        const int cols = tw > 0 ? width / tw + 1 : 1, rows = th > 0 ? height / th + 1 : 1;
        bare.engine->topLayer->tiles = std::make_shared<TileLayer>(0, bare.engine->scene.get(), cols, rows);
    }
    // The same wall tile object is put into each solid cell. The cell must lie inside the layer
    // that scene() built, so scene() comes first.
    void solid(int r, int c) { bare.engine->topLayer->tiles->setTileAt(r, c, wall, false); }
    // The graph must be registered, since its pointer is used unchecked; a missing node just gives
    // null.
    std::shared_ptr<GraphNode> at(const std::string& graph, int r, int c) { return AITools::getGraph(graph)->nodeAt(r, c); }
    // The node with its connections as text, or "none" where the graph has no node. That lets the
    // tests expect a missing node in the same way as a present one.
    std::string links(const std::string& graph, int r, int c) {
        auto n = at(graph, r, c);
        return n ? n->toArray().toString() : "none";
    }

    testsupport::BareEngine bare;
    std::shared_ptr<SceneTile> wall = std::make_shared<SceneTile>(1, 3, "wall", 0, std::vector<std::int32_t>{100}, nullptr,
                                                        nullptr, nullptr);
};

TEST_F(SceneTiles, GridGraphsOfThreeByThree) {
    // 48 pixels at 16 a tile make 3 by 3 cells, all free, so there are 9 nodes.
    scene(48, 48, 16, 16);
    AITools::autoGraph("Grid", false);
    EXPECT_EQ(AITools::exportGraph("Grid").getArray()->size(), 9u);
    struct Case {
        int r, c;
        const char* node;
    };
    // Neighbours come in a fixed order: above, below, left, right. The centre has all four; a
    // corner and a border cell skip those outside the grid. Generated nodes and connections have
    // empty names.
    const Case plain[] = {
        {1, 1, "[1,1,,[[0,1,1,],[2,1,1,],[1,0,1,],[1,2,1,]]]"},
        {0, 0, "[0,0,,[[1,0,1,],[0,1,1,]]]"},
        {0, 1, "[0,1,,[[1,1,1,],[0,0,1,],[0,2,1,]]]"},
    };
    for (const auto& k : plain) EXPECT_EQ(links("Grid", k.r, k.c), k.node);
    // Building again under the same name replaces the graph. With diagonals on, the four corners
    // follow the straight neighbours at a cost of 1.414213562, the square root of 2 to nine
    // decimals.
    AITools::autoGraph("Grid", true);
    EXPECT_EQ(links("Grid", 1, 1),
              "[1,1,,[[0,1,1,],[2,1,1,],[1,0,1,],[1,2,1,],[0,0,1.414213562,],[2,0,1.414213562,],[2,2,1.414213562,],"
              "[0,2,1.414213562,]]]");
    // The second build left one entry under the name, not two.
    EXPECT_EQ(AITools::graphList(), Lines{"Grid"});
}

TEST_F(SceneTiles, ADiagonalPassesSolidCornersAndPartialTilesAreLeftOut) {
    scene(100, 48, 32, 16);  // 3 columns of 32 in 100 pixels
    // The two solid cells touch the upper left corner of (1, 1), one above it and one to its left.
    solid(0, 1);
    solid(1, 0);
    AITools::autoGraph("G", true);
    // The links up and left are missing because those cells are solid, yet the diagonal to (0, 0)
    // between them is kept: just the target cell decides, not the cells beside the diagonal.
    EXPECT_EQ(links("G", 1, 1), "[1,1,,[[2,1,1,],[1,2,1,],[0,0,1.414213562,],[2,0,1.414213562,],[2,2,1.414213562,],"
                                "[0,2,1.414213562,]]]");
    EXPECT_EQ(links("G", 0, 1), "none");
    // Column 3 would begin at pixel 96 with just 4 pixels left of the 100, so it gets no node.
    EXPECT_EQ(links("G", 0, 3), "none");
    // 3 rows of 3 whole columns make 9 cells, less the 2 solid ones.
    EXPECT_EQ(AITools::exportGraph("G").getArray()->size(), 7u);
}

TEST_F(SceneTiles, BadTileSizesGiveTheEmptyGraph) {
    // A bad tile size with the builder to run, autoGraph2 where `side` is set and autoGraph
    // otherwise, and the line it writes; each builder names itself in its message.
    struct Case {
        int tw, th;
        bool side;
        const char* line;
    };
    const Case cases[] = {
        {0, 16, false, "AutoGraph.generateGraph: bad tile size 0x16."},
        {16, -2, false, "AutoGraph.generateGraph: bad tile size 16x-2."},
        {0, 0, true, "AutoGraph.generateGraph2: bad tile size 0x0."},
    };
    for (const auto& k : cases) {
        // A good graph is built first in each round, so the empty result below shows that the
        // failed build replaced it and did not leave the old nodes standing.
        scene(48, 48, 16, 16);
        AITools::autoGraph("G", false);
        // The sizes are changed on the scene directly, after the layer was made for good ones, so
        // the builder is what meets them.
        bare.engine->scene->tileWidth = k.tw;
        bare.engine->scene->tileHeight = k.th;
        testsupport::TraceRecorder trace;
        if (k.side) {
            AITools::autoGraph2("G", 2);
        } else {
            AITools::autoGraph("G", false);
        }
        EXPECT_EQ(trace.lines, Lines{k.line});
        // The name is still registered after the failure, with a graph of no nodes.
        EXPECT_EQ(AITools::exportGraph("G").toString(), "[]");
    }
}

TEST_F(SceneTiles, PlatformsGetFloorsEdgesWalksAndJumps) {
    scene(160, 128, 16, 16);  // 10 columns, 8 rows
    // The platform fills columns 2 to 5 of row 6, so its floor nodes lie in row 5, the free cells
    // just above.
    for (int c = 2; c <= 5; ++c) solid(6, c);
    solid(3, 8);  // a single block
    solid(7, 0);  // at the border column
    solid(7, 9);
    // With a reach of 1.5 the ends of the long platform, 3 tiles apart, get no jump between them.
    AITools::autoGraph2("P", 1.5);
    struct Case {
        int r, c;
        const char* node;
    };
    // A node lists its marks (floor, leftedge, rightedge) before its connections. Walks join
    // neighbouring floor cells; jumps join a left edge and a right edge. The single block is both
    // edges at once, so it finds itself at distance 0 from each side. A solid cell has no node.
    const Case cases[] = {
        {5, 2, "[5,2,floor,leftedge,[[5,3,1,walk]]]"},
        {5, 3, "[5,3,floor,[[5,2,1,walk],[5,4,1,walk]]]"},
        {5, 5, "[5,5,floor,rightedge,[[5,4,1,walk]]]"},
        {2, 8, "[2,8,floor,leftedge,rightedge,[[2,8,0,jump],[2,8,0,jump]]]"},  // itself, from each edge search
        {6, 0, "[6,0,floor,rightedge,[]]"},  // no left edge at the border
        {6, 9, "[6,9,floor,leftedge,[]]"},
        {6, 2, "none"},
    };
    for (const auto& k : cases) EXPECT_EQ(links("P", k.r, k.c), k.node) << k.r << "," << k.c;
}

TEST_F(SceneTiles, JumpsReachByTheUnroundedDistance) {
    // Each case puts a second platform to the right of the first and looks at the links of (5, 5),
    // the right end of the left-hand floor. Its walk to (5, 4) is there whatever the reach.
    struct Case {
        double reach;
        int leftRow;  // row of the left end of the right-hand platform, whose floor is a row above
        const char* fromRight;
    };
    // The right-hand platform's own ends are a tile apart, so every reach of 1 or more joins them.
    const Case cases[] = {
        {2, 6, "[5,5,floor,rightedge,[[5,4,1,walk],[5,4,1,jump],[5,7,2,jump]]]"},
        {1.9, 6, "[5,5,floor,rightedge,[[5,4,1,walk],[5,4,1,jump]]]"},
        {2, 4, "[5,5,floor,rightedge,[[5,4,1,walk],[5,4,1,jump]]]"},  // (3, 7): about 2.83 away
        {2.82, 4, "[5,5,floor,rightedge,[[5,4,1,walk],[5,4,1,jump]]]"},
        {2.85, 4, "[5,5,floor,rightedge,[[5,4,1,walk],[3,7,2.82842712474619,jump],[5,4,1,jump]]]"},
        {0.5, 6, "[5,5,floor,rightedge,[[5,4,1,walk]]]"},
        {std::nan(""), 6, "[5,5,floor,rightedge,[[5,4,1,walk]]]"},
        {1e300, 6, "[5,5,floor,rightedge,[[5,4,1,walk],[5,4,1,jump],[5,7,2,jump]]]"},  // the window cut to the grid
    };
    // With the second platform in row 6 its left end is at (5, 7), exactly 2 away: a reach of 2
    // includes it and 1.9 does not. In row 4 the end is at (3, 7), the square root of 8 away,
    // about 2.828: 2.82 falls short, though a distance rounded to 2.8 would pass, and 2.85 is
    // enough. A NaN reach gives no jumps.
    for (const auto& k : cases) {
        // Starting over clears the platforms of the previous case, whose second one may have stood
        // in another row.
        scene(160, 128, 16, 16);
        solid(6, 4);
        solid(6, 5);
        solid(k.leftRow, 7);
        solid(k.leftRow, 8);
        AITools::autoGraph2("J", k.reach);
        // The order of the links is part of the expectation: walks first, then jumps by row from
        // the top, so (3, 7) comes before (5, 4).
        EXPECT_EQ(links("J", 5, 5), k.fromRight) << k.reach << " " << k.leftRow;
    }
}

TEST_F(SceneTiles, AShortPlatformJumpsBetweenItsOwnEnds) {
    scene(160, 128, 16, 16);
    // Three blocks give a floor from (5, 2) to (5, 4), whose ends are 2 tiles apart, exactly the
    // reach.
    for (int c = 2; c <= 4; ++c) solid(6, c);
    AITools::autoGraph2("S", 2);
    // The jump to the far end stands beside the walk through (5, 3), and the other end has the
    // same jump back. Its cost is the distance, 2, the same as the two walking steps together.
    EXPECT_EQ(links("S", 5, 2), "[5,2,floor,leftedge,[[5,3,1,walk],[5,4,2,jump]]]");
    EXPECT_EQ(links("S", 5, 4), "[5,4,floor,rightedge,[[5,3,1,walk],[5,2,2,jump]]]");
}

TEST_F(SceneTiles, DrawingTakesTileCentresInTheContextsSettings) {
    scene(160, 128, 32, 32);
    auto g = bare.engine->g;
    ASSERT_NE(g, nullptr);
    platform::display::Graphics target;
    // The context draws into a local object that it does not own, so the pointer is taken out
    // again at the end of the test.
    g->graphics = &target;
    g->strokeSize = 3;
    AITools::createGraph("D", false);
    AITools::addNode("D", 1, 2, "");
    AITools::addNode("D", 1, 3, "");
    AITools::addNode("D", 4, 4, "");  // no connection: nothing drawn
    // The link goes one way, from (1, 2) to (1, 3), so the drawing below has one line and one
    // circle, at the node the link starts from.
    AITools::connectNode("D", 1, 2, 1, 3, 1, "");
    // The camera offset is engine-wide state and is set for both passes; just the second, relative
    // one may use it.
    com::quorbel::Engine::state().cameraX = 10;
    com::quorbel::Engine::state().cameraY = 4;
    using Op = platform::display::Graphics::Op;
    struct Case {
        bool relative;
        double dx, dy;
    };
    // Drawn once in scene coordinates and once relative to the camera, where each point moves by
    // minus the camera position, (-10, -4).
    for (const Case k : {Case{false, 0, 0}, Case{true, -10, -4}}) {
        // Removes the commands of the previous pass, which would otherwise be counted again.
        target.clear();
        AITools::autoDrawGraph("D", k.relative);
        std::vector<std::pair<Op, std::vector<double>>> shapes;
        // Keeps just the moves, lines and ellipses with their coordinates, so commands of other
        // kinds do not affect the comparison.
        for (const auto& cmd : target.getCommands()) {
            if (cmd.op == Op::MOVE_TO || cmd.op == Op::LINE_TO) shapes.push_back({cmd.op, {cmd.v[0], cmd.v[1]}});
            if (cmd.op == Op::ELLIPSE) shapes.push_back({cmd.op, {cmd.v[0], cmd.v[1], cmd.v[2], cmd.v[3]}});
        }
        // With tiles of 32 the centre of row 1, column 2 is x = 2 * 32 + 16 = 80, y = 32 + 16 =
        // 48, and column 3 gives x = 112. The ellipse is given by its upper left corner and size:
        // a stroke of 3 makes a radius of 6, so it starts 6 before the centre and is 12 wide.
        const decltype(shapes) expected = {
            {Op::MOVE_TO, {80 + k.dx, 48 + k.dy}},
            {Op::LINE_TO, {112 + k.dx, 48 + k.dy}},
            {Op::ELLIPSE, {80 + k.dx - 6, 48 + k.dy - 6, 12, 12}},  // radius twice the stroke size
        };
        EXPECT_EQ(shapes, expected) << k.relative;
    }
    // `target` is destroyed when this test body ends, before the fixture's engine, so the context
    // must not keep pointing at it.
    g->graphics = nullptr;
}

}  // namespace
