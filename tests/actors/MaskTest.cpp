/*
 * Tests the plain mask, whose shape is the box of the actor it is assigned to, and the records
 * that go with collision tests. The receiver of collide needs a parent and raises an error without
 * one, while an unattached mask on the other side counts as a miss. A hit writes lastBounds and
 * lastCheckedMask, and a miss leaves them alone, so they describe the last hit and not the last
 * test. The remaining tests cover projection on an axis, the registered class names and the pool
 * of CollisionInfo records.
 */
#include "MaskFixture.h"

#include "com/quorbel/models/collision/CollisionInfo.h"
#include "com/quorbel/models/collision/Hitbox.h"
#include "com/quorbel/models/collision/Mask.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/ScriptError.h"

#include <gtest/gtest.h>

namespace {

using com::quorbel::models::collision::CollisionInfo;
using com::quorbel::models::collision::Hitbox;
using com::quorbel::models::collision::Mask;
using maskfixture::actorAt;

struct BoxCase {
    double otherX;
    bool hit;
};

TEST(Mask, BoxesCollideOnlyWhenTheyOverlapStrictly) {
    // A shared edge at 10 or -10 is a miss, and an overlap of 0.01 at -9.99 is already a hit.
    for (auto c : {BoxCase{10, false}, BoxCase{9.5, true}, BoxCase{-10, false}, BoxCase{-9.99, true}}) {
        auto a = actorAt(0, 0);
        auto b = actorAt(c.otherX, 0);
        Mask ma, mb;
        ma.assignTo(a.get());
        mb.assignTo(b.get());
        EXPECT_EQ(ma.collide(mb), c.hit) << c.otherX;
        EXPECT_EQ(mb.collide(ma), c.hit) << c.otherX;
    }
}

TEST(Mask, AHitIsRecordedAndAMissKeepsIt) {
    auto a = actorAt(5, 6, 10, 12);
    auto b = actorAt(8, 8);
    auto far = actorAt(500, 500);
    Mask ma, mb, mf;
    ma.assignTo(a.get());
    mb.assignTo(b.get());
    mf.assignTo(far.get());
    ASSERT_TRUE(ma.collide(mb));
    EXPECT_EQ(ma.lastBounds.x, 5);
    EXPECT_EQ(ma.lastBounds.y, 6);
    EXPECT_EQ(ma.lastBounds.width, 10);
    EXPECT_EQ(ma.lastBounds.height, 12);
    EXPECT_EQ(ma.lastCheckedMask, &ma);
    // The far actor is missed, so the values from the earlier hit must still be there. A caller
    // has to look at the result of collide before reading them.
    EXPECT_FALSE(ma.collide(mf));
    EXPECT_EQ(ma.lastBounds.x, 5);
    EXPECT_EQ(ma.lastCheckedMask, &ma);
}

TEST(Mask, WithoutParentTheReceiverRaisesAndTheOtherSideAnswersFalse) {
    auto a = actorAt(0, 0);
    Mask attached, loose;
    attached.assignTo(a.get());
    try {
        loose.collide(attached);
        FAIL() << "no error";
    } catch (const platform::core::ScriptError& e) {
        EXPECT_TRUE(e.isText());
        EXPECT_STREQ(e.what(), "Mask must be attached to a parent Entity");
    }
    // The receiver is attached; the other has no box to test against.
    EXPECT_FALSE(attached.collide(loose));
    // A hitbox has a size of its own but, without an actor, no place in the scene, so it is a miss
    // too.
    Hitbox h;
    EXPECT_FALSE(attached.collide(h));
}

TEST(Mask, PlainMaskAndHitboxAgreeInBothDirections) {
    auto a = actorAt(0, 0, 10, 10);
    auto b = actorAt(20, 0, 10, 10);
    Mask m;
    Hitbox h(5, 5, -12, 0);  // reaches from 8 to 13 in scene pixels: into a's box
    m.assignTo(a.get());
    h.assignTo(b.get());
    EXPECT_TRUE(m.collide(h));
    EXPECT_TRUE(h.collide(m));
    h.set_x(-9);  // 11..16: clear of a
    EXPECT_FALSE(m.collide(h));
    EXPECT_FALSE(h.collide(m));
}

TEST(Mask, AssignToNullDetaches) {
    auto a = actorAt(0, 0);
    Mask m;
    m.assignTo(a.get());
    m.assignTo(nullptr);
    EXPECT_EQ(m.parent, nullptr);
}

TEST(Mask, ProjectsTheBoxAroundTheOrigin) {
    auto a = actorAt(0, 0, 20, 10);
    // The offset is half of the 20 by 10 box, which centres it on the origin: -10..10 along x and
    // -5..5 along y.
    a->currOffset = {10, 5};
    Mask m;
    m.assignTo(a.get());
    CollisionInfo info;
    m.projectMask({1, 0}, info);
    EXPECT_EQ(info.min, -10);
    EXPECT_EQ(info.max, 10);
    m.projectMask({0, 1}, info);
    EXPECT_EQ(info.min, -5);
    EXPECT_EQ(info.max, 5);
}

TEST(Mask, ClassNamesAreTheRegisteredOnes) {
    Mask m;
    Hitbox h;
    EXPECT_EQ(m.className(), "com.quorbel.models.collision.Mask");
    EXPECT_EQ(h.className(), "com.quorbel.models.collision.Hitbox");
    for (const char* name : {"com.quorbel.models.collision.Mask", "com.quorbel.models.collision.Hitbox",
                             "com.quorbel.models.collision.Grid", "com.quorbel.models.collision.Pixelmask",
                             "com.quorbel.models.collision.Masklist", "com.quorbel.models.collision.CollisionInfo"}) {
        EXPECT_NE(platform::core::ClassRegistry::find(name), nullptr) << name;
    }
    // Looking up the names is not enough; registration must also have finished without any
    // reported problem.
    EXPECT_TRUE(platform::core::ClassRegistry::global().problems().empty());
}

TEST(CollisionInfo, PoolGivesFreshRecordsThenRecycledOnesUnchanged) {
    auto fresh = CollisionInfo::getCollisionInfo();
    EXPECT_EQ(fresh->max, 0);
    EXPECT_EQ(fresh->min, 0);
    EXPECT_EQ(fresh->maskA, nullptr);
    EXPECT_EQ(fresh->maskB, nullptr);
    EXPECT_TRUE(fresh->solidCollision);
    fresh->max = 7;
    fresh->solidCollision = false;
    CollisionInfo::recycle(fresh);
    auto again = CollisionInfo::getCollisionInfo();
    EXPECT_EQ(again, fresh);
    // A recycled record keeps its old values, here a max of 7 and solidCollision false. Whoever
    // takes one from the pool has to set each field it relies on.
    EXPECT_EQ(again->max, 7);
    EXPECT_FALSE(again->solidCollision);
    CollisionInfo::recycle(again);
    CollisionInfo::resetStatics();
    // resetStatics empties the pool, so the record recycled just before must not come back.
    EXPECT_NE(CollisionInfo::getCollisionInfo(), fresh);
}

}  // namespace
