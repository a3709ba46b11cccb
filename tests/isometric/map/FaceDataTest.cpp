// Face data: the record as built and as read from "normal" assets, and which record a tile plane
// finds by name.
#include "../assets/AssetFixture.h"

#include "isometric/map/FaceData.h"
#include "isometric/map/TilePlane.h"

#include <gtest/gtest.h>

#include <array>

using assettest::readAsset;
using RH = ResourceHandler;

namespace {

// Normal first, then offsets, the same order as the values in the cases, so a single comparison
// covers all five numbers.
std::array<double, 5> valuesOf(const FaceData& f) {
    return {f.normalX, f.normalY, f.normalZ, f.normalXOffset, f.normalYOffset};
}

// Every case describes the same record, id 3 named "up" with a normal of length 2, so a stored 2
// shows that nothing normalises it. An asset that leaves out the offsets ends up with 0 for both,
// just as the constructor does.
TEST(FaceData, RecordsAsBuiltAndAsRead) {
    struct Case {
        const char* what;
        const char* asset;  // nullptr: the constructor alone, (3, "up", 0, 0, 2)
        std::array<double, 5> values;
    };
    const Case cases[] = {
        {"constructor alone: both offsets 0", nullptr, {0, 0, 2, 0, 0}},
        {"not scaled to unit length", R"(<asset type="normal" name="up" id="3" x="0" y="0" z="2"/>)", {0, 0, 2, 0, 0}},
        {"offsets from the asset", R"(<asset type="normal" name="up" id="3" x="0" y="0" z="2" xoffset="-1.5" yoffset="4"/>)",
         {0, 0, 2, -1.5, 4}},
    };
    for (const auto& c : cases) {
        std::shared_ptr<FaceData> f;
        if (c.asset) {
            // Reading an asset appends to the shared list. Without clearing it, the second asset
            // case would find two records and index 0 would still be the earlier one.
            RH::state().faceDatas.clear();
            readAsset(c.asset);
            ASSERT_EQ(RH::state().faceDatas.size(), 1u) << c.what;
            f = RH::state().faceDatas[0];
        } else {
            f = std::make_shared<FaceData>(3, "up", 0, 0, 2);
        }
        EXPECT_EQ(f->id, 3) << c.what;
        EXPECT_EQ(f->name, "up") << c.what;
        EXPECT_EQ(valuesOf(*f), c.values) << c.what;
    }
}

// The two records differ in id, normal and offset, so each check below shows which one was found.
// The second is still stored, but a lookup by name stops at the first in reading order.
TEST(FaceData, TwoRecordsOfOneNameTheFirstReadIsFound) {
    readAsset(R"(<asset type="normal" name="wall" id="1" x="1" y="0" z="0" xoffset="2"/>)");
    readAsset(R"(<asset type="normal" name="wall" id="2" x="0" y="1" z="0" xoffset="5"/>)");
    ASSERT_EQ(RH::state().faceDatas.size(), 2u);
    EXPECT_EQ(RH::getNormalByName("wall"), RH::state().faceDatas[0]);
    // A tile plane naming it takes the first record's code, normal and offsets.
    readAsset(R"(<asset type="tileplane" name="tp" face="wall" lightmodel="0" image="a.png"/>)");
    ASSERT_EQ(RH::state().tileplanes.size(), 1u);
    const TilePlane& tp = *RH::state().tileplanes[0];
    // The plane's face is the id of the record found, 1 here; the second record would have given
    // 2.
    EXPECT_EQ(tp.face, 1);
    EXPECT_EQ(tp.normal, RH::state().faceDatas[0]);
    EXPECT_EQ(tp.normalXOffset, 2);
    EXPECT_EQ(tp.getNormalX(), 1);
}

}  // namespace
