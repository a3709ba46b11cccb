// The quarters rule of autotile formats: every neighbour combination gets the layout the rule
// gives it, the 47 distinct layouts are listed in the order the flag bytes first use them (the
// engine numbers its variants so), and a dump writes the rule back instead of 256 flags.
#include "Autotiles.h"
#include "Build.h"
#include "ContentFixture.h"
#include "SourceWriter.h"
#include "../support/TreePaths.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Neighbour bits as the engine sums them: set where the neighbour is another tile or none.
enum : int { TL = 1, TR = 2, BR = 4, BL = 8, L = 16, T = 32, R = 64, B = 128 };
// The five tiles of the block.
enum : int { Fill = 0, Inner = 1, OpenSides = 2, OpenTopBottom = 3, Alone = 4 };

gamedata::Point quarter(int tile, int qx, int qy) {
    return gamedata::Point{static_cast<float>(2 * tile + qx), static_cast<float>(qy)};
}

struct Layout {
    const char* name;
    int flags;
    int tl, tr, bl, br;   // the block tile each quarter comes from
};

const Layout kLayouts[] = {
    {"Surrounded", 0, Fill, Fill, Fill, Fill},
    {"OneInnerCorner", TL, Inner, Fill, Fill, Fill},
    {"FourInnerCorners", TL | TR | BR | BL, Inner, Inner, Inner, Inner},
    {"OpenLeftIgnoresTheCornersOnThatSide", L | TL | BL, OpenSides, Fill, OpenSides, Fill},
    {"OpenTop", T, OpenTopBottom, OpenTopBottom, Fill, Fill},
    {"OpenTopAndLeft", T | L, Alone, OpenTopBottom, OpenSides, Fill},
    {"OpenRightAndBottomWithAnInnerCorner", R | B | TL, Inner, OpenSides, OpenTopBottom, Alone},
    {"OpenLeftAndRight", L | R | TR | BR, OpenSides, OpenSides, OpenSides, OpenSides},
    {"Alone", 255, Alone, Alone, Alone, Alone},
};

}  // namespace

TEST(AutotileRule, EachQuarterComesFromItsSidesAndCorner) {
    gamedata::AutotileFormat f;
    gamedata::applyQuartersRule(f);
    EXPECT_EQ(f.across, 5);
    EXPECT_EQ(f.down, 1);
    ASSERT_EQ(f.flags.size(), 256u);
    for (const Layout& c : kLayouts) {
        SCOPED_TRACE(c.name);
        const int index = f.flags[static_cast<size_t>(c.flags)];
        ASSERT_GE(index, 0);
        ASSERT_LT(index, static_cast<int>(f.corners.size()));
        const gamedata::Corners& got = f.corners[static_cast<size_t>(index)];
        EXPECT_EQ(got.topLeft, quarter(c.tl, 0, 0));
        EXPECT_EQ(got.topRight, quarter(c.tr, 1, 0));
        EXPECT_EQ(got.bottomLeft, quarter(c.bl, 0, 1));
        EXPECT_EQ(got.bottomRight, quarter(c.br, 1, 1));
    }
}

// The engine gives variant numbers to distinct corner sets in the order flag bytes 0, 1, 2 ...
// first use them; the content build lists them in that order, so a stored autotile value is
// the same number on both sides.
TEST(AutotileRule, FortySevenDistinctLayoutsInFirstUseOrder) {
    gamedata::AutotileFormat f;
    gamedata::applyQuartersRule(f);
    ASSERT_EQ(f.corners.size(), 47u);
    int next = 0;
    for (int flag = 0; flag < 256; ++flag) {
        const int v = f.flags[static_cast<size_t>(flag)];
        ASSERT_LE(v, next) << "flag byte " << flag;
        if (v == next) ++next;
    }
    EXPECT_EQ(next, 47);
    EXPECT_EQ(f.flags[0], 0);
    EXPECT_EQ(f.flags[255], 46);
    for (size_t a = 0; a < f.corners.size(); ++a)
        for (size_t b = a + 1; b < f.corners.size(); ++b) EXPECT_FALSE(f.corners[a] == f.corners[b]) << a << " " << b;
    EXPECT_TRUE(gamedata::isQuartersRule(f));
    f.flags[200] = 0;
    EXPECT_FALSE(gamedata::isQuartersRule(f));
}

// The scenes test game writes its format as the rule; the dump's writer gives the rule back
// rather than the derived table.
TEST(AutotileRule, SourcesWriteTheRuleBack) {
    gamedata::Content c = gamedata::loadContent(std::string(ORVINT_TEST_DATA_DIR) + "/content/scenes");
    ASSERT_EQ(c.game.autotileFormats.size(), 1u);
    EXPECT_EQ(c.game.autotileFormats[0].corners.size(), 47u);
    auto sources = gamedata::writeSources(c);
    const std::string& game = sources.at("game.toml");
    EXPECT_NE(game.find("rule = 'quarters'"), std::string::npos) << game;
    EXPECT_EQ(game.find("flags"), std::string::npos) << game;
    // The fixture's hand-made format stays as written.
    gamedata::Content full = gamedata::loadContent(contenttest::fixtureDir());
    EXPECT_NE(gamedata::writeSources(full).at("game.toml").find("flags = "), std::string::npos);
}
