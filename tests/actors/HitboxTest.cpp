/*
 * Places hitboxes on actors and checks both what counts as a hit and what a hit leaves behind. A
 * hitbox has its own size and an offset, so its scene rectangle starts at the actor's colX and
 * colY plus that offset. collide compares two such rectangles, or one with the actor box behind a
 * plain mask, and stores the tested shape in lastBounds. A hitbox is therefore attached first, by
 * assignTo or through a Masklist.
 */
#include "MaskFixture.h"

#include "com/quorbel/models/collision/Hitbox.h"
#include "com/quorbel/models/collision/Masklist.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/ScriptError.h"

#include "../support/TraceRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using com::quorbel::models::collision::Hitbox;
using com::quorbel::models::collision::Mask;
using com::quorbel::models::collision::Masklist;
using maskfixture::actorAt;
using platform::core::Dynamic;
using platform::core::DynamicArray;

struct PairCase {
    double otherX;
    bool hit;
};

// Both boxes are 10 wide, so at 10 or -10 they share an edge and miss, while at 9.5 or -9.5 they
// overlap by half a pixel and hit. Each pair is asked from both sides because the answer must not
// depend on the receiver.
TEST(Hitbox, TouchingRectanglesMissAndOverlapsHit) {
    for (auto c : {PairCase{10, false}, PairCase{9.5, true}, PairCase{-10, false}, PairCase{-9.5, true}}) {
        auto a = actorAt(0, 0);
        auto b = actorAt(c.otherX, 0);
        Hitbox ha(10, 10), hb(10, 10);
        ha.assignTo(a.get());
        hb.assignTo(b.get());
        EXPECT_EQ(ha.collide(hb), c.hit) << c.otherX;
        EXPECT_EQ(hb.collide(ha), c.hit) << c.otherX;
    }
}

TEST(Hitbox, AHitRecordsTheSceneRectangleOfTheHitboxTheTestRanOn) {
    auto a = actorAt(100, 50);
    auto b = actorAt(110, 55);
    // The arguments are width, height, x, y. On the actor at (100, 50) this box covers 104..112 by
    // 52..58, which meets hb's 110..120 by 55..65.
    Hitbox ha(8, 6, 4, 2), hb(10, 10);
    ha.assignTo(a.get());
    hb.assignTo(b.get());
    ASSERT_TRUE(ha.collide(hb));
    EXPECT_EQ(ha.lastBounds.x, 104);
    EXPECT_EQ(ha.lastBounds.y, 52);
    EXPECT_EQ(ha.lastBounds.width, 8);
    EXPECT_EQ(ha.lastBounds.height, 6);
    EXPECT_EQ(ha.lastCheckedMask, &ha);
    EXPECT_EQ(hb.lastCheckedMask, nullptr);
}

TEST(Hitbox, AgainstAPlainMaskEachSideRecordsTheShapeItWasTestedWith) {
    auto mover = actorAt(0, 0, 10, 10);
    auto wall = actorAt(20, 0, 30, 40);
    Mask plain;
    // The hitbox ignores its actor's 30 by 40 box: only its own width of 10 may appear in
    // lastBounds.
    Hitbox h(10, 10, 5, 0);  // wall's hitbox: 25..35
    plain.assignTo(mover.get());
    h.assignTo(wall.get());
    mover->colX = 17;  // 17..27 meets 25..35
    ASSERT_TRUE(plain.collide(h));
    EXPECT_EQ(h.lastBounds.x, 25);
    EXPECT_EQ(h.lastBounds.width, 10);
    EXPECT_EQ(plain.lastBounds.x, 17);
    EXPECT_EQ(plain.lastBounds.width, 10);
    EXPECT_EQ(h.lastCheckedMask, &h);
}

TEST(Hitbox, DefaultsAndClone) {
    Hitbox h;
    EXPECT_EQ(h.get_width(), 1);
    EXPECT_EQ(h.get_height(), 1);
    EXPECT_EQ(h.get_x(), 0);
    EXPECT_EQ(h.get_y(), 0);
    EXPECT_TRUE(h.solid);
    EXPECT_EQ(h.groupID, 0);
    EXPECT_EQ(h.lastBounds.width, 1);
    EXPECT_EQ(h.lastBounds.height, 1);

    auto a = actorAt(0, 0);
    auto member = std::make_shared<Hitbox>(4, 5, 6, 7, false, 3);
    // Joining a list gives the member a parent and a list, so the null checks on the copy prove
    // that clone leaves both behind.
    Masklist list({member}, a.get());
    member->collideTypes.push_back(9);
    auto copy = member->clone();
    EXPECT_EQ(copy->get_width(), 4);
    EXPECT_EQ(copy->get_height(), 5);
    EXPECT_EQ(copy->get_x(), 6);
    EXPECT_EQ(copy->get_y(), 7);
    EXPECT_FALSE(copy->solid);
    EXPECT_EQ(copy->groupID, 3);
    EXPECT_EQ(copy->parent, nullptr);
    EXPECT_EQ(copy->list, nullptr);
    EXPECT_TRUE(copy->collideTypes.empty());
}

TEST(Hitbox, SettersUpdateTheListOnlyOnAChange) {
    auto a = actorAt(0, 0);
    auto m1 = std::make_shared<Hitbox>(10, 10, 0, 0);
    auto m2 = std::make_shared<Hitbox>(10, 10, 20, 5);
    Masklist list({m1, m2}, a.get());
    EXPECT_EQ(list.get_width(), 30);
    // Writing the value already held must leave the width at 20 + 10 = 30; the move to 40 then
    // makes it 50.
    m2->set_x(20);
    EXPECT_EQ(list.get_width(), 30);
    m2->set_x(40);
    EXPECT_EQ(list.get_width(), 50);
    m2->set_height(20);
    EXPECT_EQ(list.get_height(), 25);
}

TEST(Hitbox, ZeroWidthStillCollidesWhenItsLeftIsInside) {
    auto a = actorAt(0, 0);
    auto b = actorAt(0, 0);
    // With no width, the box is a line at x = 5, strictly inside 0..10. Moved to 10 it lies on the
    // edge and misses.
    Hitbox line(0, 10, 5, 0), box(10, 10);
    line.assignTo(a.get());
    box.assignTo(b.get());
    EXPECT_TRUE(line.collide(box));
    line.set_x(10);
    EXPECT_FALSE(line.collide(box));
}

TEST(Hitbox, ByNameNonFiniteSizesAreRefusedWithATrace) {
    const auto* cls = platform::core::ClassRegistry::find("com.quorbel.models.collision.Hitbox");
    ASSERT_NE(cls, nullptr);
    DynamicArray args{Dynamic(8), Dynamic(6)};
    auto h = std::dynamic_pointer_cast<Hitbox>(cls->create(args));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->get_width(), 8);
    {
        testsupport::TraceRecorder trace;
        cls->setField(*h, "width", Dynamic(std::numeric_limits<double>::quiet_NaN()));
        cls->setField(*h, "x", Dynamic(std::numeric_limits<double>::infinity()));
        EXPECT_EQ(h->get_width(), 8);
        EXPECT_EQ(h->get_x(), 0);
        // One trace line for each of the two refused writes; the old values stay.
        EXPECT_EQ(trace.lines.size(), 2u);
    }
    cls->setField(*h, "width", Dynamic(12.7));
    EXPECT_EQ(h->get_width(), 12);

    // A field write keeps the old value, but a constructor has none to keep, so it raises.
    DynamicArray bad{Dynamic(std::numeric_limits<double>::infinity())};
    EXPECT_THROW(cls->create(bad), platform::core::ScriptError);
}

}  // namespace
