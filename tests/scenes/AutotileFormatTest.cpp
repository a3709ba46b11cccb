// Autotile formats: 256 flag bytes collapsed to their distinct layouts by identity, in order of
// first use, and formats with missing layouts that must not break anything.
#include "TileFixture.h"

#include "com/quorbel/models/scene/Autotile.h"
#include "platform/core/ClassRegistry.h"

#include <gtest/gtest.h>

using namespace tiles_test;
using com::quorbel::models::scene::Autotile;

namespace {

TEST(AutotileFormatTest, LayoutsCollapseByIdentityInOrderOfFirstUse) {
    auto A = corners(0, 0, 1, 0, 0, 1, 1, 1);
    auto B = corners(2, 0, 3, 0, 2, 1, 3, 1);
    auto C = corners(0, 2, 1, 2, 0, 3, 1, 3);
    auto twinOfA = corners(0, 0, 1, 0, 0, 1, 1, 1);

    struct Case {
        const char* name;
        std::vector<CornersPtr> list;
        std::vector<int> firstIndices;
        std::vector<CornersPtr> firstLayouts;
        int length;
        int defaultIndex;
    };
    std::vector<CornersPtr> abacb(256, A);
    abacb[1] = B, abacb[3] = C, abacb[4] = B;
    std::vector<CornersPtr> twins(256, A);
    twins[1] = twinOfA;
    // The last flag byte takes a layout first seen late: the default is its index, not 0.
    std::vector<CornersPtr> lateDefault(256, A);
    lateDefault[200] = C, lateDefault[255] = C, lateDefault[100] = B;
    const std::vector<Case> cases = {
        {"one layout", std::vector<CornersPtr>(256, A), {0, 0, 0}, {A}, 1, 0},
        {"A B A C B", abacb, {0, 1, 0, 2, 1, 0}, {A, B, C}, 3, 0},
        {"equal points, two objects", twins, {0, 1, 0}, {A, twinOfA}, 2, 0},
        {"default follows flag 255", lateDefault, {0}, {A, B, C}, 3, 2},
    };
    for (const Case& c : cases) {
        AutotileFormat f("f", 4, 3, 2, c.list);
        ASSERT_EQ(f.animIndex.size(), 256u) << c.name;
        for (std::size_t i = 0; i < c.firstIndices.size(); ++i) EXPECT_EQ(f.animIndex[i], c.firstIndices[i]) << c.name << " flag " << i;
        EXPECT_EQ(f.autotileArrayLength, c.length) << c.name;
        ASSERT_EQ(f.animCorners.size(), static_cast<std::size_t>(c.length)) << c.name;
        for (std::size_t i = 0; i < c.firstLayouts.size(); ++i) EXPECT_EQ(f.animCorners[i], c.firstLayouts[i]) << c.name;
        EXPECT_EQ(f.defaultAnimationIndex, c.defaultIndex) << c.name;
        for (int f2 = 0; f2 < 256; ++f2) EXPECT_EQ(f.animCorners[static_cast<std::size_t>(f.animIndex[f2])], c.list[f2]) << c.name;
        EXPECT_TRUE(AutotileFormat::complete(c.list)) << c.name;
    }
}

// A short list or null entries (refused by the game model) still give indices inside the layouts
// and no null layout, so tiles built from such a format cannot index past their variants.
TEST(AutotileFormatTest, MissingLayoutsAreRefusableAndHarmless) {
    auto A = corners(0, 0, 1, 0, 0, 1, 1, 1);
    auto B = corners(2, 0, 3, 0, 2, 1, 3, 1);
    std::vector<CornersPtr> withNull(256, A);
    withNull[0] = nullptr, withNull[7] = B;
    struct Case {
        const char* name;
        std::vector<CornersPtr> list;
        int length;
    } cases[] = {
        {"empty", {}, 0},
        {"short", {A, B}, 2},
        {"null entries", withNull, 2},
        {"all null", std::vector<CornersPtr>(256), 0},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(AutotileFormat::complete(c.list)) << c.name;
        AutotileFormat f("f", 4, 2, 2, c.list);
        EXPECT_EQ(f.autotileArrayLength, c.length) << c.name;
        for (auto layout : f.animCorners) EXPECT_NE(layout, nullptr) << c.name;
        for (int i : f.animIndex) EXPECT_TRUE(i == 0 || i < f.autotileArrayLength) << c.name;
        Tile t(1, -1, "", 0, {0}, std::make_shared<AutotileFormat>(f), nullptr, nullptr);
        EXPECT_EQ(t.autotiles->size(), static_cast<std::size_t>(c.length)) << c.name;
    }
    EXPECT_EQ(AutotileFormat("f", 4, 2, 2, withNull).animIndex[0], 0);
}

TEST(AutotileFormatTest, CornersTextAndRegisteredConstants) {
    Corners c({0, 0}, {1, 0}, {0, 1}, {1, 1});
    EXPECT_EQ(c.toString(), "TL: (x=0, y=0), TR: (x=1, y=0), BL: (x=0, y=1), BR: (x=1, y=1)");

    auto* info = platform::core::ClassRegistry::find("com.quorbel.models.scene.Autotile");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getStatic("CORNER_BL").getInt(), Autotile::CORNER_BL);
}

}  // namespace
