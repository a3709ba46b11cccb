// A map flag's string-array form: its length, the number texts of its position and node values,
// the saves mark read back only from "true", and positions cut toward zero.
#include "isometric/assets/ResourceHandler.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/MetaNode.h"
#include "isometric/world/Flag.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using Entries = std::vector<std::optional<std::string>>;

TEST(FlagArray, TheFormHasSixEntriesAndFourPerNode) {
    // A flag without nodes gives the six fixed entries, ending in "false" for saves and "0" for
    // the node count.
    Flag bare("f", 3, 4, 0);
    EXPECT_EQ(bare.toStringArray(), (std::vector<std::string>{"f", "3", "4", "0", "false", "0"}));

    Flag door("door1", 3, 4, 0);
    door.saves = true;
    door.addNode("Door", "Open", "boolean", "true");
    EXPECT_EQ(door.toStringArray(),
              (std::vector<std::string>{"door1", "3", "4", "0", "true", "1", "Door", "Open", "boolean", "true"}));

    // 1.0 / 3 and 1e20 pin the number text: fifteen significant digits, and an exponent for large
    // values.
    Flag numbers("n", 1.0 / 3, -1, 1e20);
    numbers.addNode("B", "a", "number", "0.1");
    // addNode takes the value as text, so a raw double is put in its place. The six fixed entries
    // are followed by the node's four, which puts this value at index 9.
    numbers.metaNodes.back()->value = platform::core::Dynamic(1.0 / 3);
    const auto form = numbers.toStringArray();
    EXPECT_EQ(form[1], "0.333333333333333");
    EXPECT_EQ(form[3], "1e+20");
    EXPECT_EQ(form[9], "0.333333333333333");
}

TEST(FlagArray, ReadingBackCutsPositionsAndSavesOnlyOnTrue) {
    auto map = std::make_shared<MapNode>("M");
    struct Case {
        const char* row;
        const char* saves;
        double wantRow;
        bool wantSaves;
    };
    // "-2.9" gives -2, where rounding down would give -3. "  7x" skips its blanks and stops at the
    // x. "True" and "1" do not count as "true".
    const Case cases[] = {{"2.9", "true", 2, true}, {"-2.9", "True", -2, false}, {"  7x", "1", 7, false}};
    for (const auto& c : cases) {
        auto f = ResourceHandler::newFlagFromStringArray(map, Entries{"f", c.row, "0", "0", c.saves, "0"});
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->row, c.wantRow) << c.row;
        EXPECT_EQ(f->saves, c.wantSaves) << c.saves;
    }
    EXPECT_EQ(map->flags.size(), 3u);
}

}  // namespace
