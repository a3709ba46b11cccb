/*
 * Checks the tile grid used for collisions, first as a table of solid cells and then as a partner
 * for other masks. The cell tests cover sizes, bounds, rectangles and pixel positions. The
 * collision tests place an actor with a mask over a grid at the scene origin and compare the
 * answer with the cells under it. They also check what a hit leaves behind: the cell's rectangle
 * on the grid and the grid's group on the hitbox or list. The last test creates a grid and calls
 * it through the class registry, where arguments arrive as untyped numbers.
 */
#include "MaskFixture.h"

#include "com/quorbel/models/collision/Grid.h"
#include "com/quorbel/models/collision/Hitbox.h"
#include "com/quorbel/models/collision/Masklist.h"
#include "com/quorbel/models/collision/Pixelmask.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/ScriptError.h"
#include "platform/display/BitmapData.h"

#include "../support/TraceRecorder.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using com::quorbel::models::collision::Grid;
using com::quorbel::models::collision::Hitbox;
using com::quorbel::models::collision::Mask;
using com::quorbel::models::collision::Masklist;
using com::quorbel::models::collision::Pixelmask;
using maskfixture::actorAt;

// A grid of 32-pixel tiles on a "Terrain" actor at the scene origin.
struct Terrain {
    // The default of 4 by 4 tiles covers 128 by 128 pixels. The mask is assigned a raw pointer, so
    // the struct holds the actor alongside it; being declared first, the actor is destroyed after
    // the grid's pointer.
    explicit Terrain(std::int32_t columns = 4, std::int32_t rows = 4)
        : actor(actorAt(0, 0, columns * 32, rows * 32, 1)),
          grid(std::make_shared<Grid>(columns * 32, rows * 32, 32, 32)) {
        grid->assignTo(actor.get());
    }
    std::shared_ptr<com::quorbel::models::Actor> actor;
    std::shared_ptr<Grid> grid;
};

TEST(Grid, SizeAndCellBounds) {
    Grid g(100, 64, 32, 32);
    // 100 / 32 is 3.125, so there are 3 whole columns and the last 4 pixels belong to none,
    // although the width still reads 100.
    EXPECT_EQ(g.columns, 3);
    EXPECT_EQ(g.rows, 2);
    EXPECT_EQ(g.get_width(), 100);
    EXPECT_EQ(g.get_height(), 64);
    EXPECT_EQ(g.get_tileWidth(), 32);
    EXPECT_EQ(g.groupID, 1);
    // All three calls lie outside columns 0 to 2 and rows 0 to 1 and must be ignored. The loop
    // reads every cell, because a wrong index such as column 3 of row 0 could land in the next
    // row.
    g.setTile(3, 0);
    g.setTile(0, 2);
    g.setTile(-1, 0);
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 3; ++c) EXPECT_FALSE(g.getTile(c, r)) << c << "," << r;
    }
    // checkTile() answers whether the cell exists, not whether it is solid: (2, 1) is still clear
    // here.
    EXPECT_TRUE(g.checkTile(2, 1));
    EXPECT_FALSE(g.checkTile(3, 1));
    g.setTile(2, 1);
    EXPECT_TRUE(g.getTile(2, 1));
    EXPECT_FALSE(g.getTile(0, 1));
    EXPECT_FALSE(g.getTile(1, 1));
    g.clearTile(2, 1);
    EXPECT_FALSE(g.getTile(2, 1));
}

TEST(Grid, ZeroSizesAreIllegalAndNegativeOnesHaveNoCells) {
    // Each case sets just one of the four sizes to zero, so every one of them has to be checked.
    for (auto dims : {std::array<int, 4>{0, 64, 32, 32}, std::array<int, 4>{64, 0, 32, 32},
                      std::array<int, 4>{64, 64, 0, 32}, std::array<int, 4>{64, 64, 32, 0}}) {
        try {
            Grid g(dims[0], dims[1], dims[2], dims[3]);
            FAIL() << "no error";
        } catch (const platform::core::ScriptError& e) {
            EXPECT_STREQ(e.what(), "Illegal Grid, sizes cannot be 0.");
        }
    }
    // -64 / 32 gives -2 columns, so no cell exists, and both setting and reading are harmless.
    Grid g(-64, 64, 32, 32);
    g.setTile(0, 0);
    EXPECT_FALSE(g.getTile(0, 0));
    // 1 << 22 columns by 10 rows would be 41943040 cells, which is refused.
    EXPECT_THROW(Grid(1 << 22, 10, 1, 1), platform::core::ScriptError);
    // INT32_MIN / -1 does not fit in 32 bits, so this has to be refused instead of divided.
    EXPECT_THROW(Grid(INT32_MIN, 10, -1, 1), platform::core::ScriptError);
}

TEST(Grid, SetRectSetsTheBlockInsideTheGrid) {
    Grid g(96, 96, 32, 32);
    g.setRect(1, 1, 2, 2);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) EXPECT_EQ(g.getTile(c, r), c >= 1 && r >= 1) << c << "," << r;
    }
    Grid h(96, 96, 32, 32);
    // The block would reach to column and row 6 and is cut to the single cell (2, 2).
    h.setRect(2, 2, 5, 5);
    // A width of zero sets nothing, and the next block covers only column -2, which lies outside.
    h.setRect(0, 0, 0, 3);
    h.setRect(-2, 0, 1, 3);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) EXPECT_EQ(h.getTile(c, r), c == 2 && r == 2) << c << "," << r;
    }
    h.clearRect(0, 0, 3, 3);
    EXPECT_FALSE(h.getTile(2, 2));
}

TEST(Grid, PositionsAreConvertedToCellsWhenAsked) {
    Grid g(128, 128, 32, 32);
    g.usePositions = true;
    // 70 / 32 is 2 and 40 / 32 is 1, so this sets cell (2, 1). In the next call 130 / 32 is 4, one
    // past the last column, and nothing is set.
    g.setTile(70, 40);
    g.setTile(130, 0);
    // Switched back so that getTile() reads its arguments as cells; as pixels, (2, 1) would mean
    // cell (0, 0).
    g.usePositions = false;
    EXPECT_TRUE(g.getTile(2, 1));
    for (int c = 0; c < 4; ++c) EXPECT_FALSE(g.getTile(c, 0));
}

struct RangeCase {
    const char* name;
    double x, y;
    std::int32_t w, h;
    std::int32_t solidColumn, solidRow;  // the one solid cell
    bool hit;
};

TEST(Grid, AHitboxTestsTheCellsUnderItsRectangle) {
    // The right edge is exclusive: 32 pixels from x 32 cover 32 to 63, only column 1, while from x
    // 31 they cover 31 to 62, columns 0 and 1. The box at -31 ends at -12 and must miss, although
    // dividing towards zero would put it in column 0.
    const RangeCase cases[] = {
        {"at 32 only column 1", 32, 0, 32, 32, 1, 0, true},
        {"at 32 not column 0", 32, 0, 32, 32, 0, 0, false},
        {"at 31 reaches column 0", 31, 0, 32, 32, 0, 0, true},
        {"at 31 reaches column 1", 31, 0, 32, 32, 1, 0, true},
        {"at 31 not column 2", 31, 0, 32, 32, 2, 0, false},
        {"partly left tests column 0", -10, 0, 20, 10, 0, 0, true},
        {"wholly left within one tile misses", -31, 0, 20, 10, 0, 0, false},
        {"wholly above within one tile misses", 0, -31, 10, 20, 0, 0, false},
        {"beyond the right misses", 128, 0, 10, 10, 3, 0, false},
        {"fraction into the next row", 0, 31.5, 10, 10, 0, 1, true},
    };
    for (const auto& c : cases) {
        // A new grid for each case, so no solid cell carries over.
        Terrain t;
        t.grid->setTile(c.solidColumn, c.solidRow);
        auto mover = actorAt(c.x, c.y);
        Hitbox h(c.w, c.h);
        h.assignTo(mover.get());
        EXPECT_EQ(h.collide(*t.grid), c.hit) << c.name;
        // The answer must not depend on which of the two masks is asked.
        EXPECT_EQ(t.grid->collide(h), c.hit) << c.name;
    }
}

TEST(Grid, AHitRecordsTheCellOnTheGridAndTheGroupOnTheHitbox) {
    Terrain t;
    t.grid->setTile(1, 0);
    auto mover = actorAt(32, 0);
    Hitbox h(32, 32);
    h.assignTo(mover.get());
    ASSERT_TRUE(h.collide(*t.grid));
    // The cell is recorded in pixels: column 1 of row 0 starts at x 32, y 0.
    EXPECT_EQ(t.grid->lastBounds.x, 32);
    EXPECT_EQ(t.grid->lastBounds.y, 0);
    EXPECT_EQ(t.grid->lastBounds.width, 32);
    EXPECT_EQ(t.grid->lastBounds.height, 32);
    // This is the grid's group, which the first test shows to be 1.
    EXPECT_EQ(h.lastColID, 1);
    EXPECT_EQ(h.lastCheckedMask, nullptr);
    EXPECT_EQ(t.grid->lastCheckedMask, nullptr);
}

TEST(Grid, RowZeroIsScannedFirst) {
    Terrain t;
    t.grid->setTile(0, 1);
    t.grid->setTile(1, 0);
    // The box covers 10 to 49 on both axes and so touches both solid cells. Scanning by rows finds
    // (1, 0) first; scanning by columns would report x 0 and y 32.
    auto mover = actorAt(10, 10);
    Hitbox h(40, 40);
    h.assignTo(mover.get());
    ASSERT_TRUE(h.collide(*t.grid));
    EXPECT_EQ(t.grid->lastBounds.x, 32);
    EXPECT_EQ(t.grid->lastBounds.y, 0);
}

TEST(Grid, APlainMaskTestsItsWholeBoxAndRecordsNothing) {
    Terrain t;
    t.grid->setTile(2, 2);
    // The mask has no size of its own and takes the actor's box, 60 to 69, which reaches column 2
    // and row 2 from x and y 64.
    auto mover = actorAt(60, 60, 10, 10);
    Mask m;
    m.assignTo(mover.get());
    EXPECT_TRUE(m.collide(*t.grid));
    EXPECT_TRUE(t.grid->collide(m));
    // The solid cell starts at x 64, so a recorded hit would show here.
    EXPECT_EQ(t.grid->lastBounds.x, 0);
    EXPECT_EQ(m.lastCheckedMask, nullptr);
    mover->colX = 54;  // 54..63: column 1 only
    EXPECT_FALSE(m.collide(*t.grid));
}

TEST(Grid, AListMemberReachesTheGridAndTheListRecordsItself) {
    maskfixture::matrix(4, {{0, 1}});
    Terrain t;
    t.grid->setTile(1, 0);
    auto mover = actorAt(32, 0);
    auto member = std::make_shared<Hitbox>(32, 32);
    Masklist list({member}, mover.get());
    ASSERT_TRUE(list.collide(*t.grid));
    // The list notes which member made the hit, so a caller can tell the members apart.
    EXPECT_EQ(list.lastCheckedMask, member.get());
    EXPECT_EQ(list.lastColID, 1);
    EXPECT_EQ(t.grid->lastBounds.x, 32);
}

TEST(Grid, OtherGridsAndPixelMasksNeverCollide) {
    Terrain a, b;
    // Both grids are solid in the same place, so a real comparison of cells would report a hit.
    a.grid->setTile(0, 0);
    b.grid->setTile(0, 0);
    EXPECT_FALSE(a.grid->collide(*b.grid));
    auto image = std::make_shared<platform::display::BitmapData>(8, 8);
    Pixelmask p(image);
    auto owner = actorAt(0, 0);
    p.assignTo(owner.get());
    // Started after the call with two grids, so the two lines come from the pixel mask calls.
    testsupport::TraceRecorder trace;
    EXPECT_FALSE(a.grid->collide(p));
    EXPECT_FALSE(p.collide(*a.grid));
    EXPECT_EQ(trace.lines.size(), 2u);
}

TEST(Grid, ByNameCellCallsRefuseNonFiniteArguments) {
    const auto* cls = platform::core::ClassRegistry::find("com.quorbel.models.collision.Grid");
    ASSERT_NE(cls, nullptr);
    using platform::core::Dynamic;
    platform::core::DynamicArray args{Dynamic(64), Dynamic(64), Dynamic(32), Dynamic(32)};
    auto obj = cls->create(args);
    auto g = std::dynamic_pointer_cast<Grid>(obj);
    ASSERT_NE(g, nullptr);
    platform::core::DynamicArray set{Dynamic(1), Dynamic(1)};
    // The same call with finite numbers works, so the refusal below is due to the value.
    cls->callMethod(*g, "setTile", set);
    EXPECT_TRUE(g->getTile(1, 1));
    platform::core::DynamicArray bad{Dynamic(std::numeric_limits<double>::quiet_NaN()), Dynamic(0)};
    // Converting NaN to an integer is undefined in C++, so it has to be refused before it becomes
    // a column. The infinite width below is refused in the same way.
    EXPECT_THROW(cls->callMethod(*g, "setTile", bad), platform::core::ScriptError);
    platform::core::DynamicArray badSize{Dynamic(std::numeric_limits<double>::infinity()), Dynamic(64), Dynamic(32),
                                         Dynamic(32)};
    EXPECT_THROW(cls->create(badSize), platform::core::ScriptError);
}

}  // namespace
