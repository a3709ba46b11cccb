// Map exits and flags: the exit's side test, exact lookups by name and position, and the string
// form of flags both ways.
#include "../actor/IsoActorFixture.h"

#include "isometric/render/DrawStack.h"
#include "isometric/world/Flag.h"
#include "isometric/map/MapExit.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/MetaNode.h"
#include "isometric/assets/ResourceHandler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using isotest::errorCodes;

namespace {

using Entries = std::vector<std::optional<std::string>>;

Entries entries(const std::vector<std::string>& texts) { return Entries(texts.begin(), texts.end()); }

// The sizes must be set before initialize, which builds the map's tables from them; setting them
// afterwards would leave the tables as they were.
std::shared_ptr<MapNode> mapOf(int w, int h, int d) {
    auto m = std::make_shared<MapNode>("X");
    m->width = w;
    m->height = h;
    m->depth = d;
    m->initialize();
    return m;
}

TEST(MapExit, TheSideTestProbesOneStepAlongTheBoxsFlatAxis) {
    auto m = mapOf(4, 4, 2);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m->setSectorAt(r, c, 0, 1);
    // Level 0 is all sector 1 but for this hole at (1, 3), and level 1 has a sector at (1, 1)
    // alone. A probe that finds no sector counts as leaving.
    m->setSectorAt(1, 3, 0, -1);
    m->setSectorAt(1, 1, 1, 1);
    const struct {
        // Two corners, each as row, column, level. The expected values follow from the first
        // corner moved one step along the flat axis: (0, 3, 0) with dr 1 looks at (1, 3, 0), the
        // hole, so that exit leaves.
        MapExit box;
        int dr, dc, dl;
        bool leaves;
    } cases[] = {
        {MapExit(0, 1, 0, 0, 2, 0), -1, 0, 0, true},   // row -1 is off the map
        {MapExit(0, 1, 0, 0, 2, 0), 1, 0, 0, false},   // row 1 is in sector 1
        {MapExit(0, 3, 0, 0, 3, 0), 1, 0, 0, true},    // (1, 3) has no sector
        {MapExit(1, 2, 0, 3, 2, 0), 0, 1, 0, true},    // flat in columns: (1, 3)
        {MapExit(1, 1, 0, 3, 2, 0), 0, 0, 1, false},   // flat in levels only: (1, 1, 1)
        {MapExit(1, 1, 0, 3, 2, 0), 0, 0, -1, true},   // level -1
        {MapExit(1, 1, 0, 3, 2, 1), -1, -1, -1, false},  // flat along no axis
        {MapExit(1, 1, 0, 3, 2, 1), 1, 1, 1, false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        MapExit e = cases[i].box;
        // isDirection looks the sectors up through the exit's map, so the copy needs it before the
        // call.
        e.map = m;
        EXPECT_EQ(e.isDirection(cases[i].dr, cases[i].dc, cases[i].dl), cases[i].leaves) << "case " << i;
    }
}

TEST(MapExit, ExitsAreFoundByExactReferenceNameFirstMatchFirst) {
    auto m = mapOf(2, 2, 1);
    auto a = std::make_shared<MapExit>();
    a->referenceName = "door";
    auto b = std::make_shared<MapExit>();
    b->referenceName = "door";
    // Names need not be unique, and list order decides between equal ones. The whole name must
    // match, case included.
    m->mapExits = {a, b};
    EXPECT_EQ(m->getMapExit("door"), a);
    EXPECT_EQ(m->getMapExit("Door"), nullptr);
    EXPECT_EQ(m->getMapExit("doo"), nullptr);
}

TEST(Flag, FlagsAreFoundByNameAndExactPosition) {
    auto m = mapOf(2, 2, 1);
    auto first = std::make_shared<Flag>("guard", 2, 1, 0);
    auto twin = std::make_shared<Flag>("guard", 2, 1, 0);
    auto runtime = std::make_shared<Flag>("guard", -1, -1, -1);
    m->addFlag(first);
    m->addFlag(twin);
    m->addFlag(runtime);
    // A null flag is dropped, so the list below holds three.
    m->addFlag(nullptr);
    EXPECT_EQ(m->flags.size(), 3u);
    EXPECT_EQ(m->getFlag("guard", 2.0, 1, 0), first) << "the one added first";
    // Positions compare as doubles without truncation, and a stored -1 is no wildcard: the runtime
    // flag is not returned for row 2.5. NaN equals nothing, so it finds no flag either.
    EXPECT_EQ(m->getFlag("guard", 2.5, 1, 0), nullptr);
    EXPECT_EQ(m->getFlag("guard", -1, -1, -1), runtime);
    EXPECT_EQ(m->getFlag("Guard", 2, 1, 0), nullptr);
    EXPECT_EQ(m->getFlag("guard", std::nan(""), 1, 0), nullptr);
}

TEST(Flag, ASavingFlagWritesTenEntriesAndReadsBackEqual) {
    auto m = mapOf(2, 2, 1);
    auto a = std::make_shared<Flag>("A", 1, 2, 0);
    a->saves = true;
    a->addNode("B", "C", "number", "2.5");
    // Six leading entries (name, row, column, level, saves, node count), then four for each node:
    // tag, name, type, value. One node makes 6 + 4 = 10.
    const std::vector<std::string> form{"A", "1", "2", "0", "true", "1", "B", "C", "number", "2.5"};
    EXPECT_EQ(a->toStringArray(), form);

    auto back = ResourceHandler::newFlagFromStringArray(m, entries(form));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->toStringArray(), form);
    // Reading a flag also adds it to the map; a was never added, so back is the sole entry.
    EXPECT_EQ(m->flags, std::vector<std::shared_ptr<Flag>>{back});
    EXPECT_EQ(back->metaNodes[0]->value.toString(), "2.5");

    auto texts = std::make_shared<Flag>("T", 0.25, -1, 3);
    texts->addNode("B", "on", "boolean", "true");
    texts->addNode("B", "name", "text", "x y");
    // A node without a value is written as the text "null", which keeps four entries to a node: 6
    // + 3 * 4 = 18.
    texts->addNode("B", "none", "text", std::nullopt);
    EXPECT_EQ(texts->toStringArray(), (std::vector<std::string>{"T", "0.25", "-1", "3", "false", "3", "B", "on",
                                                                 "boolean", "true", "B", "name", "text", "x y", "B",
                                                                 "none", "text", "null"}));
}

TEST(Flag, ShortOrOddListsReadMissingEntriesAsNeutralValues) {
    DrawStack::resetErrors();
    auto m = mapOf(2, 2, 1);
    auto empty = ResourceHandler::newFlagFromStringArray(m, {});
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->name, "");
    EXPECT_EQ(empty->row, 0);
    EXPECT_FALSE(empty->saves);
    EXPECT_TRUE(empty->metaNodes.empty());

    // Nine entries that announce two nodes. The first node starts at index 6, so its value would
    // be at index 9, just past the end. The second would start at index 10; it is still made, but
    // reported.
    auto cut = ResourceHandler::newFlagFromStringArray(m, entries({"F", "2.7", "-1.5", "x", "yes", "2", "B", "on", "boolean"}));
    EXPECT_EQ(cut->row, 2) << "positions are truncated";
    EXPECT_EQ(cut->col, -1);
    EXPECT_EQ(cut->level, 0);
    EXPECT_FALSE(cut->saves) << "only \"true\" saves";
    ASSERT_EQ(cut->metaNodes.size(), 2u);
    EXPECT_EQ(cut->metaNodes[0]->value.toString(), "false") << "a missing value text";
    EXPECT_EQ(errorCodes(), std::vector<std::string>{"RH0B"}) << "the second node has no tag";

    // A count read from a text cannot ask for more nodes than the list has entries.
    auto huge = ResourceHandler::newFlagFromStringArray(m, entries({"H", "0", "0", "0", "false", "2147483648"}));
    // The cap is the whole length of the list, six, leading entries included, although no entry is
    // left for a node. The count asked for is one more than a signed 32-bit integer holds.
    EXPECT_EQ(huge->metaNodes.size(), 6u);
    auto negative = ResourceHandler::newFlagFromStringArray(m, entries({"N", "0", "0", "0", "false", "-4"}));
    EXPECT_TRUE(negative->metaNodes.empty());

    EXPECT_EQ(ResourceHandler::newFlagFromStringArray(nullptr, entries({"A"})), nullptr);
}

TEST(Flag, ExportListsEveryFlagOrOnlyTheSavingOnes) {
    auto m = mapOf(2, 2, 1);
    auto kept = std::make_shared<Flag>("kept", 0, 0, 0);
    kept->saves = true;
    m->addFlag(std::make_shared<Flag>("plain", 1, 0, 0));
    m->addFlag(kept);
    // Flags come out in the order they were added, each in its string form, so entry 0 is the
    // name.
    const auto all = ResourceHandler::exportFlagsToArray(m, false);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0][0], "plain");
    const auto saving = ResourceHandler::exportFlagsToArray(m, true);
    ASSERT_EQ(saving.size(), 1u);
    EXPECT_EQ(saving[0][0], "kept");

    auto none = mapOf(1, 1, 1);
    none->addFlag(std::make_shared<Flag>("plain", 0, 0, 0));
    EXPECT_TRUE(ResourceHandler::exportFlagsToArray(none, true).empty());
    // A null map gives the same empty list as a map with nothing to export.
    EXPECT_TRUE(ResourceHandler::exportFlagsToArray(nullptr, false).empty());
}

}  // namespace
