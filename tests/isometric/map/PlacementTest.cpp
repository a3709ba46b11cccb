// Placements, meta actors and meta nodes: values typed by their tag, sector lists, the map's
// placement list, and the node vectors the scene builder reads back.
#include "../actor/IsoActorFixture.h"

#include "isometric/render/DrawStack.h"
#include "isometric/world/Flag.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/MetaActor.h"
#include "isometric/map/MetaNode.h"
#include "isometric/map/PlaceNode.h"
#include "platform/core/ClassRegistry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using isotest::errorCodes;
using isotest::lastError;
using platform::core::Dynamic;

namespace {

// One row of the table. An empty optional stands for a null tag or text and is not the same as an
// empty string: with the tag "text", "" stays "" while an absent text gives a null value.
struct TypedCase {
    std::optional<std::string> tag;
    std::optional<std::string> text;
    // NaN is unequal to itself, so a numeric comparison would fail the "abc" row even when the
    // result is right.
    Dynamic expected;  // compared by text form; NaN prints "NaN"
    const char* error;  // "" for none
};

// Only the exact text "true" makes a boolean true. A number skips leading blanks and stops at the
// first character that does not fit, so "12abc" gives 12; with no digits it is NaN, and with no
// text 0. Tags are case-sensitive: "Number" gives a null value and an RH0B error.
TEST(MetaNode, TheValueIsTypedByItsExactTag) {
    const TypedCase cases[] = {
        {"boolean", "true", Dynamic(true), ""},
        {"boolean", "True", Dynamic(false), ""},
        {"boolean", "1", Dynamic(false), ""},
        {"boolean", "yes", Dynamic(false), ""},
        {"boolean", std::nullopt, Dynamic(false), ""},
        {"number", "3.5", Dynamic(3.5), ""},
        {"number", " 7", Dynamic(7.0), ""},
        {"number", "12abc", Dynamic(12.0), ""},
        {"number", "abc", Dynamic(std::nan("")), ""},
        {"number", std::nullopt, Dynamic(0.0), ""},
        {"text", "hello", Dynamic("hello"), ""},
        {"text", "", Dynamic(""), ""},
        {"text", std::nullopt, Dynamic(), ""},
        {"Number", "3", Dynamic(), "RH0B: Data type \"Number\" not supported."},
        {std::nullopt, "3", Dynamic(), "RH0B: Data type \"null\" not supported."},
    };
    for (const auto& c : cases) {
        // Errors outlast the node that raised them, so without this reset a row that expects none
        // could read an earlier one.
        DrawStack::resetErrors();
        MetaNode n("B", "A", c.tag, c.text);
        const std::string label = c.tag.value_or("<none>") + "/" + c.text.value_or("<none>");
        EXPECT_EQ(n.value.toString(), c.expected.toString()) << label;
        EXPECT_EQ(n.value.isNull(), c.expected.isNull()) << label;
        EXPECT_EQ(lastError(), c.error) << label;
        const auto v = n.toVector();
        // This is an ASSERT because the lines below index up to entry 3 and would read past the
        // end of a shorter array.
        ASSERT_EQ(v.getArray()->size(), 4u) << label << ": four entries, also for a null value";
        EXPECT_EQ((*v.getArray())[0].toString(), "B");
        EXPECT_EQ((*v.getArray())[1].toString(), "A");
        EXPECT_EQ((*v.getArray())[3].toString(), c.expected.toString());
    }
}

// Each text is read as a number and cut towards zero, so "-2.5" gives -2, where rounding down
// would give -3. Unreadable or empty texts become 0 and keep their place in the list, and "1e30"
// is held at the largest 32-bit integer.
TEST(PlaceNode, SectorTextsBecomeTruncatedIdsInOrder) {
    const struct {
        std::vector<std::string> texts;
        std::vector<std::int32_t> ids;
    } cases[] = {
        {{"3", "4.9", "-2.5"}, {3, 4, -2}},
        {{}, {}},
        {{" 12", "x", ""}, {12, 0, 0}},
        {{"1e30"}, {2147483647}},
    };
    for (const auto& c : cases) {
        PlaceNode p(nullptr, 1, 2, 0, c.texts);
        EXPECT_EQ(p.sectors, c.ids);
    }
    PlaceNode p(nullptr, 0, 0, 0, {"1"});
    p.setSector({"5", "6"});
    EXPECT_EQ(p.sectors, (std::vector<std::int32_t>{5, 6})) << "replaced, not appended";
}

// addPlacement returns the very node it stores, so the comparisons here are by pointer, not by
// content. lastPlacement is null until the first placement and then follows the newest one.
TEST(PlaceNode, TheMapKeepsPlacementsInOrderAndTheLastOne) {
    auto map = std::make_shared<MapNode>("P");
    EXPECT_EQ(map->lastPlacement, nullptr);
    auto crate = std::make_shared<MetaActor>("structure", "Crate", "crate");
    auto a = map->addPlacement(crate, 1, 2, 0, {"1"});
    auto b = map->addPlacement(nullptr, 3.5, 4, 1, {"1", "2"});
    EXPECT_EQ(map->placements, (std::vector<std::shared_ptr<PlaceNode>>{a, b}));
    EXPECT_EQ(map->lastPlacement, b);
    EXPECT_EQ(a->asset, crate);
    EXPECT_EQ(b->asset, nullptr) << "a null meta actor is kept";
    // Unlike sector ids, the row keeps its fraction.
    EXPECT_EQ(b->row, 3.5);
    EXPECT_EQ(b->sectors, (std::vector<std::int32_t>{1, 2}));
}

TEST(PlaceNode, FlagNodesAreSharedAndTheVectorHoldsThePlacementsOwnNodesOnly) {
    auto meta = std::make_shared<MetaActor>("actor", "Guard", "guard");
    meta->addNode("Brain", "alert", "boolean", "true");
    PlaceNode p(meta, 0, 0, 0, {});
    EXPECT_TRUE(p.toNodeVector().getArray()->empty()) << "the meta actor's nodes are not the placement's";

    auto flag = std::make_shared<Flag>("guard", 0, 0, 0);
    flag->addNode("Brain", "speed", "number", "2");
    p.addNode("Brain", "name", "text", "Ada");
    p.addNodesFromFlag(flag);
    // Adding the same flag again is not filtered out: one own node plus the flag's single node
    // twice makes three.
    p.addNodesFromFlag(flag);
    ASSERT_EQ(p.metaNodes.size(), 3u);
    EXPECT_EQ(p.metaNodes[1], flag->metaNodes[0]) << "the flag's own node, not a copy";
    EXPECT_EQ(p.metaNodes[2], flag->metaNodes[0]);
    // The value changes after the flag was added and before the vector is built. Entry 2 can read
    // 9 only because the placement holds the flag's node itself.
    flag->metaNodes[0]->value = Dynamic(9.0);
    const auto v = p.toNodeVector();
    ASSERT_EQ(v.getArray()->size(), 3u);
    EXPECT_EQ((*(*v.getArray())[0].getArray())[3].toString(), "Ada");
    EXPECT_EQ((*(*v.getArray())[2].getArray())[3].toString(), "9") << "a change shows for flag and placement alike";

    // A null flag is ignored and leaves the list as it was.
    p.addNodesFromFlag(nullptr);
    EXPECT_EQ(p.metaNodes.size(), 3u);
}

TEST(MetaActor, NodesAreTypedAndExportedInOrderAndReachableByName) {
    DrawStack::resetErrors();
    auto meta = std::make_shared<MetaActor>("flag", "Marker", "start");
    meta->addNode("Spawn", "count", "number", "4");
    meta->addNode("Spawn", "tag", "bad", "x");
    // Exactly one error: the good "number" node reports nothing, and the unknown tag "bad" reports
    // once.
    EXPECT_EQ(errorCodes(), std::vector<std::string>{"RH0B"});
    const auto v = meta->toNodeVector();
    ASSERT_EQ(v.getArray()->size(), 2u);
    EXPECT_EQ((*(*v.getArray())[0].getArray())[3].toString(), "4");
    EXPECT_TRUE((*(*v.getArray())[1].getArray())[3].isNull()) << "a bad tag keeps its node with a null value";

    // Wrapped in a Dynamic, the actor is read through the member names, the way a caller without
    // the C++ type reaches it.
    const Dynamic m(meta);
    EXPECT_EQ(platform::core::getMember(m, "type").toString(), "flag");
    EXPECT_EQ(platform::core::getMember(m, "template").toString(), "Marker");
    EXPECT_EQ(platform::core::getMember(m, "name").toString(), "start");
    EXPECT_TRUE(platform::core::getMember(m, "event").isNull());
    // A new actor's behaviors are an empty array, not null, so a reader may ask for the size
    // without a null check; event, by contrast, starts as null.
    EXPECT_EQ(platform::core::getMember(m, "behaviors").getArray()->size(), 0u);
}

// Nodes added to the map itself export in the same shape as those of actors and placements: one
// inner array per node, with the typed value at index 3.
TEST(MapNodeSettings, MapLevelNodesExportInOrder) {
    auto map = std::make_shared<MapNode>("S");
    map->addNode("Probe", "title", "text", "Map Probe");
    map->addNode("Probe", "on", "boolean", "true");
    const auto v = map->toNodeVector();
    ASSERT_EQ(v.getArray()->size(), 2u);
    EXPECT_EQ((*(*v.getArray())[0].getArray())[3].toString(), "Map Probe");
    EXPECT_EQ((*(*v.getArray())[1].getArray())[3].toString(), "true");
}

}  // namespace
