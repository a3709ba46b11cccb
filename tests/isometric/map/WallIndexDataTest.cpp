// Wall index records: a new record's values and its fields by name.
#include "isometric/map/Sector.h"
#include "isometric/light/Wall.h"
#include "isometric/map/WallIndexData.h"
#include "platform/core/ClassRegistry.h"

#include <gtest/gtest.h>

namespace {

TEST(WallIndexData, NewRecordHoldsNoWallNoPlanesAndUnsetPositions) {
    // The record holds its sector weakly, as owner.lock() shows, so this local pointer must live
    // until the comparison below is done.
    auto sector = std::make_shared<Sector>(3);
    const WallIndexData r(sector);
    EXPECT_EQ(r.owner.lock(), sector);
    EXPECT_TRUE(r.wall.expired());
    EXPECT_TRUE(r.wparray.empty());
    EXPECT_EQ(r.id, 0);
    EXPECT_EQ(r.nodeType, 0);
    EXPECT_EQ((std::array<double, 3>{r.nx, r.ny, r.nz}), (std::array<double, 3>{0, 0, 0}));
    // The two positions and two layer indices start at -1, while id and nodeType start at 0; a
    // blanket zero would break this.
    EXPECT_EQ((std::array<int, 4>{r.visibleWallPosition, r.drawStackPosition, r.layerIndex, r.subsLayerIndex}),
              (std::array<int, 4>{-1, -1, -1, -1}));
    EXPECT_FALSE(r.hasSubs);
}

TEST(WallIndexData, FieldsByNameKeepTheirTypes) {
    platform::core::DynamicArray args{platform::core::Dynamic(std::make_shared<Sector>(1))};
    platform::core::Dynamic rec(platform::core::ClassRegistry::find("WallIndexData")->create(args));
    // The list turns into 32-bit integers entry by entry: 2.9 is cut to 2, and the text "x"
    // becomes 0 instead of being dropped, so 4 keeps its fourth place.
    platform::core::setMember(rec, "wparray", platform::core::Dynamic::array({1, 2.9, "x", 4}));
    platform::core::setMember(rec, "wall", platform::core::Dynamic(5));  // not a wall: null
    auto r = rec.getObjectAs<WallIndexData>();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->wparray, (std::vector<std::int32_t>{1, 2, 0, 4}));
    EXPECT_TRUE(r->wall.expired());
    EXPECT_EQ(platform::core::getMember(rec, "owner").getObjectAs<Sector>()->id, 1);
}

}  // namespace
