// The game's constants: the held direction controls as a motion code, the direction and key-vector
// tables with their out-of-range lookups, the experience tables, and the names by name.
#include "com/quorbel/Input.h"
#include "isometric/core/Consts.h"
#include "platform/core/ClassRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using com::quorbel::Input;

namespace {

// Each case presses its controls, reads one motion code and looks up the direction and key vector
// from it. The code is a sum of bits, up 1, right 2, down 4 and left 8, so down with left gives
// 12, direction 1 and the vector (0, 1).
TEST(Consts, HeldControlsGiveAMotionCodeAndItsDirection) {
    Input::define("up", {38});
    Input::define("right", {39});
    Input::define("down", {40});
    Input::define("left", {37});
    struct Case {
        std::vector<std::string> held;
        int motion, direction;
        double x, y;
    };
    const Case cases[] = {
        {{}, 0, 0, 0.0, 0.0},
        {{"up"}, 1, 8, -0.707, -0.707},
        {{"up", "right"}, 3, 9, 0.0, -1.0},
        {{"up", "down"}, 5, 0, 0.0, 0.0},  // opposites cancel
        {{"right", "left"}, 10, 0, 0.0, 0.0},
        {{"up", "right", "down"}, 7, 0, 0.0, 0.0},
        {{"up", "right", "down", "left"}, 15, 0, 0.0, 0.0},
        {{"down", "left"}, 12, 1, 0.0, 1.0},
    };
    for (const auto& c : cases) {
        for (const auto& k : c.held) Input::simulateKeyPress(k);
        const int m = Consts::motionCode();
        EXPECT_EQ(m, c.motion);
        EXPECT_EQ(Consts::directionCode(m), c.direction) << m;
        EXPECT_EQ(Consts::xDirKey(m), c.x) << m;
        EXPECT_EQ(Consts::yDirKey(m), c.y) << m;
        // Held keys outlive one pass of the loop, so each case lets go of its own; otherwise the
        // next motion code would carry extra bits.
        for (const auto& k : c.held) Input::simulateKeyRelease(k);
    }
}

TEST(Consts, AKeyVectorIsTheNegationOfItsDirectionsVector) {
    // 0 to 15 covers each combination of the four control bits. Motion 12, for example, has
    // direction 1 and key vector (0, 1), so yDir(1) must be -1.
    for (int m = 0; m < 16; ++m) {
        const int code = Consts::directionCode(m);
        if (code == 0) continue;
        EXPECT_EQ(Consts::xDir(code), -Consts::xDirKey(m)) << m;
        EXPECT_EQ(Consts::yDir(code), -Consts::yDirKey(m)) << m;
    }
}

TEST(Consts, LookupsOutsideTheirTablesGiveZero) {
    // 16 is one past the highest code four bits can give.
    EXPECT_EQ(Consts::directionCode(16), 0);
    EXPECT_EQ(Consts::directionCode(-1), 0);
    EXPECT_EQ(Consts::xDir(10), 0.0);
    EXPECT_EQ(Consts::yDirKey(-3), 0.0);
    // Code 5 is inside the table and has no vector.
    EXPECT_EQ(Consts::xDir(5), 0.0);
    EXPECT_EQ(Consts::yDir(5), 0.0);
    // The largest 32-bit int must be turned away too, without wrapping round into the table.
    EXPECT_EQ(Consts::directionCode(0x7fffffff), 0);
}

TEST(Consts, ExperienceTablesAndNamesByName) {
    for (std::size_t i = 7; i <= 20; ++i) EXPECT_EQ(Consts::npcExpTable[i], 1800) << i;
    EXPECT_EQ(Consts::npcExpTable[2], 100);
    EXPECT_EQ(Consts::npcExpMultiplier.size(), 9u);
    EXPECT_EQ(Consts::npcExpMultiplier[3], 1.333);

    const auto* info = platform::core::ClassRegistry::find("Consts");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getStatic("CHAR_NAME").toString(), "Tobren");
    EXPECT_EQ(info->getStatic("HUD_BEHAVIOR").toString(), "HUD Behavior");
    EXPECT_EQ(info->getStatic("LIGHTS_ON_EVENT").toString(), "UpdateLightIcon");
    EXPECT_EQ(info->getStatic("CLOSE_FACTOR").numberOrZero(), 0.6);
    // 21 entries make index 20, the last one read by the loop above, the end of the table.
    EXPECT_EQ(info->getStatic("npcExpTable").size(), 21u);
    // 6 is right (2) plus down (4), which is direction 3.
    platform::core::DynamicArray args{platform::core::Dynamic(6)};
    EXPECT_EQ(info->callStatic("directionCode", args).numberOrZero(), 3);
}

}  // namespace
