// The map cell as a graph node: its type tests, its two connection lists, its export, its
// teardown, the specials and actions it carries, and its reports without a map.
#include "isometric/map/ActiveAction.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/render/DrawStack.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/MapSpecial.h"
#include "isometric/map/PlaceNode.h"
#include "isometric/map/Tile.h"
#include "isometric/map/VGraphConnection.h"
#include "isometric/map/VGraphNode.h"
#include "platform/core/ClassRegistry.h"
#include "../../support/TraceRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using platform::core::Dynamic;
using platform::core::DynamicArray;
using N = VGraphNode;
using NodePtr = std::shared_ptr<VGraphNode>;

// Builds a cell without a map. Connections hold their target weakly, so a test must keep the
// returned pointer for as long as it wants links to this cell to resolve.
NodePtr node(int r, int c) { return std::make_shared<VGraphNode>(r, c); }

// Returns a copy of the codes in the shared error state. That state outlives a single test, so a
// test that compares the whole list calls DrawStack::resetErrors() first.
std::vector<std::string> errorCodes() { return IsoErrors::state().errorCodes; }
std::vector<std::string> errorTexts() { return IsoErrors::state().errorStrings; }

// Runs one table through the static type tests and then through a cell's own answers. The columns
// are independent: stairs count as floor but not as solid floor, air can be occupied without being
// floor, and doors are neighboring and walkable doorways yet not occupiable.
TEST(VGraphNodeTypes, EachPredicateAnswersForEveryType) {
    struct Case {
        int type;
        bool floor, solidFloor, occupiable, seeThrough, window, neighboring, walkableDoorway;
    };
    // clang-format off
    const Case cases[] = {
        {N::NODE_TYPE_NONE,     false, false, false, false, false, false, false},
        {N::NODE_TYPE_WALL,     false, false, false, false, false, false, false},
        {N::NODE_TYPE_FLOOR,    true,  true,  true,  true,  false, true,  true},
        {N::NODE_TYPE_AIR,      false, false, true,  true,  false, true,  false},
        {N::NODE_TYPE_STAIRS,   true,  false, true,  true,  false, true,  true},
        {N::NODE_TYPE_WINDOWXZ, false, false, false, false, true,  false, false},
        {N::NODE_TYPE_WINDOWYZ, false, false, false, false, true,  false, false},
        {N::NODE_TYPE_PILLAR,   false, false, false, false, false, false, false},
        {N::NODE_TYPE_STATUE,   false, false, false, false, false, false, false},
        {N::NODE_TYPE_DOORXZ,   false, false, false, false, false, true,  true},
        {N::NODE_TYPE_DOORYZ,   false, false, false, false, false, true,  true},
        {N::NODE_TYPE_FPILLAR,  false, false, false, false, false, false, false},
        {N::NODE_TYPE_WATER,    false, false, false, false, false, false, false},
    };
    // clang-format on
    for (const auto& k : cases) {
        // The rows share the same expectations, so a failure would not show which type caused it
        // without this trace.
        SCOPED_TRACE(k.type);
        EXPECT_EQ(N::isFloorType(k.type), k.floor);
        EXPECT_EQ(N::isSolidFloorType(k.type), k.solidFloor);
        EXPECT_EQ(N::isOccupiableType(k.type), k.occupiable);
        // The second argument takes no part, whatever it holds.
        EXPECT_EQ(N::isSeeThrough(k.type, Dynamic()), k.seeThrough);
        EXPECT_EQ(N::isSeeThrough(k.type, Dynamic(true)), k.seeThrough);
        EXPECT_EQ(N::isWindowType(k.type), k.window);
        EXPECT_EQ(N::isNeighboringType(k.type), k.neighboring);
        EXPECT_EQ(N::isWalkableDoorwayType(k.type), k.walkableDoorway);
        // A fresh cell per row, with only its type set, ties the member answers to the static
        // ones. Walkable must follow the floor column, not the doorway column: a door gives false
        // here although isWalkableDoorwayType gives true. Flyable and occupiable share one column,
        // so air is flyable but not walkable.
        N cell;
        cell.nodeType = k.type;
        EXPECT_EQ(cell.nodeIsWalkable(), k.floor);
        EXPECT_EQ(cell.nodeIsFlyable(), k.occupiable);
        EXPECT_EQ(cell.isOccupiable(), k.occupiable);
    }
    // Types beyond the table answer false everywhere.
    for (int t : {-1, 13, std::numeric_limits<int>::max()}) {
        EXPECT_FALSE(N::isOccupiableType(t) || N::isNeighboringType(t) || N::isWalkableDoorwayType(t) ||
                     N::isWindowType(t) || N::isFloorType(t));
    }
}

// The two flags have opposite answers when there is no tile: the cell then refuses entry, but does
// not pass for a pseudo floor. A new tile answers false to both.
TEST(VGraphNodeTypes, TheTileFlagsAnswerForACellWithoutTileToo) {
    N cell;
    EXPECT_TRUE(cell.noEnter());
    EXPECT_FALSE(cell.psuedoFloor());
    cell.tile = std::make_shared<Tile>(1);
    EXPECT_FALSE(cell.noEnter());
    EXPECT_FALSE(cell.psuedoFloor());
    // The flags change on a tile that is already attached, so the cell has to ask its tile at the
    // time of the call. A value remembered from the assignment would still be false.
    cell.tile->noEnterFlag = true;
    cell.tile->psuedoFloor = true;
    EXPECT_TRUE(cell.noEnter());
    EXPECT_TRUE(cell.psuedoFloor());
}

// Which list the operations work on: the cell's own or the caller's (the cell's `dconnections`).
enum class Which { Own, Meta };

// Lets one test body drive both connection lists of the same source cell. The cell's own list goes
// through member functions, the second one through static functions that take the list as an
// argument. Targets are not kept alive here; the caller must hold them.
struct Lists {
    NodePtr a = node(0, 0);
    void connect(Which w, const NodePtr& to, double cost) {
        if (w == Which::Own) a->connectTo(nullptr, to, cost, VGraphConnection::CON_TYPE_WALK);
        else N::metaConnectTo(a->dconnections, to, cost, VGraphConnection::CON_TYPE_WALK);
    }
    std::shared_ptr<VGraphConnection> get(Which w, int r, int c) {
        return w == Which::Own ? a->getConnectionTo(r, c) : N::metaGetConnectionTo(a->dconnections, r, c);
    }
    void del(Which w, int r, int c) {
        if (w == Which::Own) a->deleteConnectionTo(r, c);
        else N::metaDeleteConnectionTo(a->dconnections, r, c);
    }
    // Hands out the live list by reference, so sizes and positions read through it reflect the
    // operations made so far.
    std::vector<std::shared_ptr<VGraphConnection>>& list(Which w) {
        return w == Which::Own ? a->connections : a->dconnections;
    }
};

// Traces one list through its changes: other, twinA, twinB; after the first delete other, twinB;
// then a dead link and a live one to (3, 3) are added, making four; the last delete leaves three.
TEST(VGraphNodeConnections, LookupsTakeTheFirstLiveMatchAndDeletesTakeOnlyIt) {
    for (Which w : {Which::Own, Which::Meta}) {
        SCOPED_TRACE(w == Which::Own ? "connections" : "dconnections");
        Lists l;
        // The twins are separate cells with equal coordinates, so only list order can decide
        // between them. The third cell has row and column swapped and is connected first, which
        // exposes a lookup that mixes up the two or simply takes the front entry.
        auto twinA = node(1, 2), twinB = node(1, 2), other = node(2, 1);
        l.connect(w, other, 5);
        l.connect(w, twinA, 1);
        l.connect(w, twinB, 2);
        EXPECT_EQ(l.get(w, 1, 2)->to.lock(), twinA);
        EXPECT_EQ(l.get(w, 9, 9), nullptr);

        // Holding the connection keeps it alive after the list drops it, so the checks below can
        // see what the delete did to the object itself.
        auto first = l.get(w, 1, 2);
        l.del(w, 1, 2);
        ASSERT_EQ(l.list(w).size(), 2u);
        EXPECT_EQ(first->to.lock(), nullptr);  // destroyed on its way out
        EXPECT_EQ(first->cost, 1);             // the rest stays
        EXPECT_EQ(l.get(w, 1, 2)->to.lock(), twinB);
        l.del(w, 9, 9);  // nothing found: nothing changes
        EXPECT_EQ(l.list(w).size(), 2u);

        // A connection whose target went away is passed over.
        {
            // The inner block is the sole owner of this cell. When it closes, the target expires
            // while its connection stays in the list, now ahead of the live one with the same
            // coordinates.
            auto gone = node(3, 3);
            l.connect(w, gone, 7);
        }
        auto live = node(3, 3);
        l.connect(w, live, 8);
        EXPECT_EQ(l.get(w, 3, 3)->to.lock(), live);
        l.del(w, 3, 3);
        // Two entries were left, two were added and one was deleted. The delete skipped the dead
        // entry at index 2 and took the live one behind it, so dead links stay in the list and
        // still count in its size.
        EXPECT_EQ(l.list(w).size(), 3u);
        EXPECT_EQ(l.list(w)[2]->to.get(), nullptr);
    }
    // The other list is never touched.
    Lists l;
    auto b = node(1, 1);
    l.connect(Which::Own, b, 1);
    EXPECT_EQ(N::metaGetConnectionTo(l.a->dconnections, 1, 1), nullptr);
    // The second list is empty here, so this delete must find nothing, even though the first list
    // does hold a link to (1, 1).
    N::metaDeleteConnectionTo(l.a->dconnections, 1, 1);
    EXPECT_EQ(l.a->connections.size(), 1u);
}

TEST(VGraphNodeConnections, ANewConnectionHasAnEmptyNameAndNoTargetMakesNone) {
    auto a = node(0, 0), b = node(0, 1);
    // Passing b as the source as well shows that the link lands in the list of the cell the call
    // is made on: a gets the entry and b stays empty.
    a->connectTo(b, b, 2.5, VGraphConnection::CON_TYPE_FLY);  // the from argument takes no part
    ASSERT_EQ(a->connections.size(), 1u);
    EXPECT_EQ(a->connections[0]->name, "");
    EXPECT_EQ(a->connections[0]->connectType, VGraphConnection::CON_TYPE_FLY);
    EXPECT_TRUE(b->connections.empty());

    // The recorder starts right before the two refused calls, because the whole list of lines is
    // compared, including its order. A message from the setup above would break the match.
    testsupport::TraceRecorder trace;
    a->connectTo(nullptr, nullptr, 1, 1);
    N::metaConnectTo(a->dconnections, nullptr, 1, 1);
    EXPECT_EQ(a->connections.size(), 1u);
    EXPECT_TRUE(a->dconnections.empty());
    EXPECT_EQ(trace.lines, (std::vector<std::string>{
                               "VGraphNode.connectTo: needs a VGraphNode as target; nothing connected",
                               "VGraphNode.metaConnectTo: needs a VGraphNode as target; nothing connected"}));
}

// Called by name, the meta functions take a null placeholder as first argument and find the second
// list through the object. The C++ versions take that list explicitly.
TEST(VGraphNodeConnections, ByNameTheMetaOperationsAddressTheSecondList) {
    const auto* info = platform::core::ClassRegistry::find("VGraphNode");
    ASSERT_NE(info, nullptr);
    auto a = node(0, 0), b = node(4, 5);
    DynamicArray connect{Dynamic(), Dynamic(b), Dynamic(3.0), Dynamic(7)};
    info->callMethod(*a, "metaConnectTo", connect);
    ASSERT_EQ(a->dconnections.size(), 1u);
    EXPECT_TRUE(a->connections.empty());
    EXPECT_EQ(a->dconnections[0]->connectType, 7);
    DynamicArray at{Dynamic(), Dynamic(4), Dynamic(5)};
    // The comparison is by pointer: the lookup must return the very connection stored in the list,
    // not an equal copy.
    EXPECT_EQ(info->callMethod(*a, "metaGetConnectionTo", at).getObjectAs<VGraphConnection>(), a->dconnections[0]);
    info->callMethod(*a, "metaDeleteConnectionTo", at);
    EXPECT_TRUE(a->dconnections.empty());

    // A target that is no cell, by name, makes no connection; a connection's target set to a
    // non-cell is none.
    testsupport::TraceRecorder trace;
    // An object of another class is treated like a missing target: one trace line and no
    // connection.
    DynamicArray wrong{Dynamic(), Dynamic(std::make_shared<MapSpecial>()), Dynamic(1.0), Dynamic(1)};
    info->callMethod(*a, "connectTo", wrong);
    EXPECT_TRUE(a->connections.empty());
    EXPECT_EQ(trace.lines.size(), 1u);
    // The connection starts with b as its target, so a null target afterwards proves that the
    // wrong object cleared the link. A setter that ignored the value would leave b in place.
    auto con = std::make_shared<VGraphConnection>(b, 1, 1);
    platform::core::ClassRegistry::find("VGraphConnection")->setField(*con, "to", Dynamic(std::make_shared<MapSpecial>()));
    EXPECT_EQ(con->to.lock(), nullptr);
}

// The export has seven elements: row, column, name, two numbers, the cell's own links and the
// second list's links. A link is written as target row, target column, cost and link name; its
// connection type is not exported, which is why the 9 given below does not appear.
TEST(VGraphNodeExport, ToArrayListsTheCellAndItsLiveConnections) {
    auto a = node(3, 4);
    // Both sides are compared as text, which covers the nested arrays in one check. A new cell has
    // an empty name and two empty link lists.
    EXPECT_EQ(a->toArray().toString(), Dynamic::array({Dynamic(3), Dynamic(4), Dynamic(std::string()), Dynamic(0),
                                                       Dynamic(-1), Dynamic::array(), Dynamic::array()})
                                           .toString());
    auto b = node(5, 6), c = node(7, 8);
    a->name = "hall";
    a->nodeType = N::NODE_TYPE_FLOOR;
    a->sectorNum = 2;
    a->connectTo(nullptr, b, 1.5, 1);
    a->connections[0]->name = "step";
    a->connectTo(nullptr, c, 2, 1);
    N::metaConnectTo(a->dconnections, b, 1, 9);
    {
        // Leaves a third entry in the list with an expired target. The export must still show two
        // links there, so its length can differ from the size of the list.
        auto gone = node(9, 9);
        a->connectTo(nullptr, gone, 4, 1);  // its target is gone: left out
    }
    const auto arr = a->toArray().getArray();
    ASSERT_EQ(arr->size(), 7u);
    EXPECT_EQ((*arr)[2].toString(), "hall");
    EXPECT_EQ((*arr)[3].asInt(), 2);
    EXPECT_EQ((*arr)[4].asInt(), 2);
    EXPECT_EQ((*arr)[5].toString(),
              Dynamic::array({Dynamic::array({Dynamic(5), Dynamic(6), Dynamic(1.5), Dynamic(std::string("step"))}),
                              Dynamic::array({Dynamic(7), Dynamic(8), Dynamic(2.0), Dynamic(std::string())})})
                  .toString());
    EXPECT_EQ((*arr)[6].toString(),
              Dynamic::array({Dynamic::array({Dynamic(5), Dynamic(6), Dynamic(1.0), Dynamic(std::string())})})
                  .toString());
}

// Destroy empties both lists of the cell and, for a link's target, removes one link back from the
// matching list of that target. The way back is found by coordinates, not by identity, so a twin
// at the same place can be hit first.
TEST(VGraphNodeDestroy, TheNodeLeavesItsLinksAndEachTargetLosesOnlyItsFirstWayBack) {
    auto a = node(1, 1), b = node(2, 2), c = node(3, 3), d = node(4, 4), twin = node(1, 1);
    // a -> b, c; b -> a twice and to a's twin first; c -> nothing; a's second list -> d, d -> a.
    a->connectTo(nullptr, b, 1, 1);
    a->connectTo(nullptr, c, 1, 1);
    // The twin's link comes first in b's list, ahead of two links to a with costs 1 and 2. Since
    // the twin is also at (1, 1), this is the entry that destroy removes.
    b->connectTo(nullptr, twin, 1, 1);
    b->connectTo(nullptr, a, 1, 1);
    b->connectTo(nullptr, a, 2, 1);
    N::metaConnectTo(a->dconnections, d, 1, 0);
    N::metaConnectTo(d->dconnections, a, 1, 0);
    N::metaConnectTo(d->dconnections, a, 2, 0);
    d->connectTo(nullptr, a, 5, 1);  // the other list of d: untouched
    a->parent = b;
    // This is b's link to a with cost 1, which survives the teardown in b's list. The cell must
    // let go of it without destroying it.
    a->activeConnection = b->connections[1];
    // These copies share ownership of the connections, so their cleared targets can be inspected
    // after destroy has emptied the cell's lists.
    const auto outgoing = a->connections;
    const auto dOutgoing = a->dconnections;
    const auto bTwin = b->connections[0];

    a->destroy();
    EXPECT_TRUE(a->connections.empty());
    EXPECT_TRUE(a->dconnections.empty());
    for (const auto& con : outgoing) EXPECT_EQ(con->to.lock(), nullptr);
    for (const auto& con : dOutgoing) EXPECT_EQ(con->to.lock(), nullptr);
    EXPECT_EQ(a->parent.lock(), nullptr);
    EXPECT_EQ(a->activeConnection, nullptr);
    // b lost its first connection to (1, 1) coordinates: the one to a's twin.
    ASSERT_EQ(b->connections.size(), 2u);
    EXPECT_EQ(bTwin->to.lock(), nullptr);
    // Links back to a destroyed cell can remain. They still resolve here because the test holds a;
    // had it been released, they would read as null.
    EXPECT_EQ(b->connections[0]->to.lock(), a);
    EXPECT_EQ(b->connections[1]->cost, 2);
    // Of d's two links back in the second list, the one with cost 1 is gone and the one with cost
    // 2 stays. The link in d's first list is kept, because a reached d through the second list.
    ASSERT_EQ(d->dconnections.size(), 1u);
    EXPECT_EQ(d->dconnections[0]->cost, 2);
    EXPECT_EQ(d->connections.size(), 1u);
    // A second destroy finds nothing more to do.
    a->destroy();
    // With its lists already empty, the cell no longer has a target to visit, so b keeps the two
    // links it had after the first call.
    EXPECT_EQ(b->connections.size(), 2u);
}

TEST(VGraphNodeDestroy, ANodeLinkedToItselfOrDroppedInACycleIsReclaimed) {
    std::weak_ptr<VGraphNode> watch;
    {
        auto a = node(0, 0);
        // With a link to itself, the list being torn down is also the list the way back is deleted
        // from. Destroy has to cope with entries disappearing while it works through them, in both
        // lists.
        a->connectTo(nullptr, a, 0, 1);
        N::metaConnectTo(a->dconnections, a, 0, 1);
        a->destroy();
        EXPECT_TRUE(a->connections.empty());
        EXPECT_TRUE(a->dconnections.empty());
    }
    {
        // Both ways, with search links, dropped without destroy: the weak links make no cycle.
        auto a = node(0, 0), b = node(0, 1);
        a->connectTo(nullptr, b, 1, 1);
        b->connectTo(nullptr, a, 1, 1);
        a->parent = b;
        b->parent = a;
        // b now owns a connection that points at b. That does not keep b alive, because the
        // connection's target is weak.
        b->activeConnection = a->connections[0];
        watch = a;
    }
    EXPECT_TRUE(watch.expired());
}

// A map special of that name with `params` parameters (messages at 5 and 6, life at 7).
std::shared_ptr<MapSpecial> special(const std::string& name, DynamicArray params) {
    auto s = std::make_shared<MapSpecial>();
    s->name = name;
    s->parameters = std::move(params);
    return s;
}

// Fills positions 0 to 7: the activate message at 5, the deactivate message at 6 and the life at
// 7. The life can be replaced to try odd values.
DynamicArray wallParams(Dynamic life = Dynamic(12)) {
    return {Dynamic(0), Dynamic(0), Dynamic(0), Dynamic(0), Dynamic(0), Dynamic(std::string("on")),
            Dynamic(std::string("off")), life};
}

// One cell takes the specials in turn, so the expected counts accumulate from row to row. Each
// special is recorded, but only the exact, case-sensitive name "fbwall" adds an action and an
// entry in the map's active list.
TEST(VGraphNodeSpecials, AFireWallGetsItsActionAndListsItsCellAmongTheActiveOnes) {
    auto map = std::make_shared<MapNode>("M");
    auto cell = std::make_shared<VGraphNode>(0, 0, map);
    struct Case {
        std::shared_ptr<MapSpecial> special;
        std::size_t specials, actions, active;
    };
    const Case cases[] = {
        {special("fbwall", wallParams()), 1, 1, 1},
        {special("fbwall", wallParams()), 2, 2, 2},   // a second one: a second action, listed again
        {special("fbwallx", wallParams()), 3, 2, 2},  // only begins with the name
        {special("FBWALL", wallParams()), 4, 2, 2},
        {special("", {}), 5, 2, 2},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.special->name);
        cell->addSpecial(k.special);
        EXPECT_EQ(cell->mapSpecials.size(), k.specials);
        EXPECT_EQ(cell->mapSpecials.back(), k.special);
        EXPECT_EQ(cell->activeActions.size(), k.actions);
        EXPECT_EQ(map->activeTiles.size(), k.active);
    }
    // Two walls list the same cell twice: the active list does not filter out duplicates, so its
    // size counts walls rather than distinct cells.
    for (const auto& t : map->activeTiles) EXPECT_EQ(t, cell);
    // A reference into the list, valid because nothing is added to or removed from it in the rest
    // of the test.
    const auto& a = cell->activeActions[0];
    EXPECT_EQ(a->owner.lock(), cell);
    EXPECT_EQ(a->data, cell->mapSpecials[0]);
    EXPECT_EQ(a->activateMessage, std::optional<std::string>("on"));
    EXPECT_EQ(a->deactivateMessage, std::optional<std::string>("off"));
    EXPECT_EQ(a->max_life, 12);
    EXPECT_FALSE(a->active);
    EXPECT_TRUE(a->action.getFunction());
}

TEST(VGraphNodeSpecials, MissingOrStrangeParametersGiveNullMessagesAndNoLife) {
    struct Case {
        const char* what;
        DynamicArray params;
        bool messages;
        int maxLife;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Messages and life depend on how many parameters exist. With six, position 6 is missing, so
    // there is no deactivate message, and the life falls back to 0. The life is converted
    // leniently: NaN gives 0, 1e300 stops at the largest 32-bit integer, and the text "40" gives
    // 40.
    const Case cases[] = {
        {"none", {}, false, 0},
        {"six", {Dynamic(0), Dynamic(0), Dynamic(0), Dynamic(0), Dynamic(0), Dynamic(std::string("on"))}, false, 0},
        {"NaN life", wallParams(Dynamic(nan)), true, 0},
        {"huge life", wallParams(Dynamic(1e300)), true, std::numeric_limits<std::int32_t>::max()},
        {"text life", wallParams(Dynamic(std::string("40"))), true, 40},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        auto map = std::make_shared<MapNode>("M");
        auto cell = std::make_shared<VGraphNode>(0, 0, map);
        cell->addSpecial(special("fbwall", k.params));
        ASSERT_EQ(cell->activeActions.size(), 1u);
        const auto& a = cell->activeActions[0];
        EXPECT_EQ(a->deactivateMessage.has_value(), k.messages);
        EXPECT_EQ(a->max_life, k.maxLife);
    }
}

// The wall's action does not depend on a map; just the entry in the active list is left out. Null
// specials and placements are refused with a trace line and leave the lists as they were.
TEST(VGraphNodeSpecials, ACellWithoutMapRecordsTheWallAndTouchesNoActiveList) {
    auto cell = node(0, 0);
    cell->addSpecial(special("fbwall", wallParams()));
    EXPECT_EQ(cell->mapSpecials.size(), 1u);
    EXPECT_EQ(cell->activeActions.size(), 1u);

    testsupport::TraceRecorder trace;
    cell->addSpecial(nullptr);
    cell->addPlacement(nullptr);
    EXPECT_EQ(cell->mapSpecials.size(), 1u);
    EXPECT_TRUE(cell->placeNodes.empty());
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"VGraphNode.addSpecial: needs a MapSpecial; nothing recorded",
                                                     "VGraphNode.addPlacement: needs a PlaceNode; nothing recorded"}));
    auto p = std::make_shared<PlaceNode>();
    cell->addPlacement(p);
    EXPECT_EQ(cell->placeNodes, std::vector<std::shared_ptr<PlaceNode>>{p});
}

// Follows a wall from inactive to running and then checks that dropping the map and the cell
// releases both the cell and its action. The weak pointers outlive the inner block so that they
// can tell.
TEST(VGraphNodeSpecials, TheWallRunsOnlyWhileActiveAndItsCellAndActionMakeNoCycle) {
    std::weak_ptr<ActiveAction> watch;
    std::weak_ptr<VGraphNode> watchCell;
    {
        auto map = std::make_shared<MapNode>("M");
        auto cell = std::make_shared<VGraphNode>(0, 0, map);
        map->activeTiles.push_back(cell);
        cell->addSpecial(special("fbwall", wallParams()));
        auto a = cell->activeActions[0];
        watch = a;
        watchCell = cell;
        // Clears codes left by earlier tests, since the lists below are compared in full.
        DrawStack::resetErrors();
        cell->update();  // inactive: nothing runs
        EXPECT_TRUE(errorCodes().empty());
        // The text matches the wall's activate message. Hearing it switches the action on and
        // fills its life from the maximum of 12.
        a->hearMessage("on");
        EXPECT_TRUE(a->active);
        EXPECT_EQ(a->life, 12);
        cell->update();
        cell->update();
        // The installed callable is the wall's own step (no AA00): its 8 parameters are short of
        // 11, and without a type name its first shot finds no projectile.
        EXPECT_EQ(errorCodes(), (std::vector<std::string>{"AA04", "AA01"}));
    }
    // The map's active list holds the cell, the cell its action, the action its callable.
    EXPECT_TRUE(watch.expired());
    EXPECT_TRUE(watchCell.expired());
}

// Update goes by position and looks at the list again after an action has run. The list starts as
// [first]; while running, first turns it into [second, second]. The next position is 1, so the
// copy now at 0 is passed over and second runs once.
TEST(VGraphNodeSpecials, UpdateRunsAnActionAppendedDuringTheSameCall) {
    auto cell = node(0, 0);
    std::vector<int> ran;
    auto second = std::make_shared<ActiveAction>(cell);
    second->active = true;
    second->action = Dynamic::function([&](DynamicArray&) {
        ran.push_back(2);
        return Dynamic();
    });
    auto first = std::make_shared<ActiveAction>(cell);
    first->active = true;
    first->action = Dynamic::function([&](DynamicArray&) {
        ran.push_back(1);
        // Dropping itself and appending another: the list is read afresh, the running one kept.
        cell->activeActions.erase(cell->activeActions.begin());
        cell->activeActions.push_back(second);
        cell->activeActions.push_back(second);
        return Dynamic();
    });
    cell->activeActions.push_back(first);
    cell->update();
    // After the erase, position 1 holds the second copy: it runs once in this call.
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    // Drops the list's copies while the locals that the callables capture by reference still
    // exist.
    cell->activeActions.clear();
}

// Without a map, a builder reports its code and gives up, leaving type and planes as they were.
// The exception is makeWater, which goes through the fraction pillar, hence VG42, and sets its own
// type afterwards.
TEST(VGraphNodeReports, EachBuilderWithoutMapReportsItsCodeAndLeavesTheCell) {
    struct Case {
        const char* code;
        const char* message;
        // A plain function pointer is enough because the lambdas capture nothing; the builders'
        // arguments are written inside them.
        void (*build)(VGraphNode&);
        int typeAfter;
    };
    const Case cases[] = {
        {"VG00", "Cannot makeFloor null map.", [](N& n) { n.makeFloor(); }, N::NODE_TYPE_NONE},
        {"VG01", "Cannot makePillar null map.", [](N& n) { n.makePillar(); }, N::NODE_TYPE_NONE},
        {"VG02", "Cannot makeStairs null map.", [](N& n) { n.makeStairs(0, 0, 1, 0); }, N::NODE_TYPE_NONE},
        {"VG03", "Cannot makeWindowXZ null map.", [](N& n) { n.makeWindowXZ(); }, N::NODE_TYPE_NONE},
        {"VG04", "Cannot makeWindowYZ null map.", [](N& n) { n.makeWindowYZ(); }, N::NODE_TYPE_NONE},
        {"VG05", "Cannot makeStatue null map.", [](N& n) { n.makeStatue(); }, N::NODE_TYPE_NONE},
        {"VG40", "Cannot makeDoorXZ null map.", [](N& n) { n.makeDoorXZ(); }, N::NODE_TYPE_NONE},
        {"VG41", "Cannot makeDoorYZ null map.", [](N& n) { n.makeDoorYZ(); }, N::NODE_TYPE_NONE},
        {"VG42", "Cannot makeFractionPillar null map.", [](N& n) { n.makeFractionPillar(0.5, true); },
         N::NODE_TYPE_NONE},
        {"VG43", "Cannot makeWater2 null map.", [](N& n) { n.makeWater2(0.75, false); }, N::NODE_TYPE_NONE},
        // The water block reports its pillar's code and is water all the same.
        {"VG42", "Cannot makeFractionPillar null map.", [](N& n) { n.makeWater(0.5, true); }, N::NODE_TYPE_WATER},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.message);
        // Codes pile up in shared state, so it is reset per row; the checks expect exactly one
        // code and one text.
        DrawStack::resetErrors();
        testsupport::TraceRecorder trace;
        auto cell = node(1, 2);
        k.build(*cell);
        EXPECT_EQ(errorCodes(), std::vector<std::string>{k.code});
        // The stored text is the code, a colon and the message, such as "VG00: Cannot makeFloor
        // null map." The trace line carries the same text behind a fixed prefix.
        EXPECT_EQ(errorTexts(), std::vector<std::string>{std::string(k.code) + ": " + k.message});
        EXPECT_TRUE(trace.has(std::string("OrvintEngine Error ") + k.code + ": " + k.message));
        EXPECT_EQ(cell->nodeType, k.typeAfter);
        EXPECT_TRUE(cell->wallPlanes.empty());
        EXPECT_TRUE(cell->spritePlanes.empty());
    }
    // The last row leaves VG42 behind, which would make the empty check on makeAir fail.
    DrawStack::resetErrors();
    auto air = node(0, 0);
    air->makeAir();  // needs no map
    EXPECT_EQ(air->nodeType, N::NODE_TYPE_AIR);
    EXPECT_TRUE(errorCodes().empty());
}

}  // namespace
