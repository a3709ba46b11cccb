/*
 * Exercises a list of hitboxes that acts as one mask for its actor. Adding a member links it to
 * the list and the actor, widens the bounding box and merges in the groups it collides with;
 * removing it undoes the links and the box but not the groups. A test against another mask goes
 * through the members in order, filtered by the game model's collision matrix, and the list
 * records the member that hit. For that reason the tests that expect hits set up the matrix before
 * they build the list.
 */
#include "MaskFixture.h"

#include "com/quorbel/models/collision/Grid.h"
#include "com/quorbel/models/collision/Hitbox.h"
#include "com/quorbel/models/collision/Masklist.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/ScriptError.h"

#include "../support/AllocCounter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using com::quorbel::models::collision::Hitbox;
using com::quorbel::models::collision::HitboxPtr;
using com::quorbel::models::collision::Mask;
using com::quorbel::models::collision::Masklist;
using maskfixture::actorAt;
using platform::core::Dynamic;
using platform::core::DynamicArray;

// Takes the size first and the position second, as Hitbox does. Bounds below has them the other
// way round.
HitboxPtr box(int w, int h, int x, int y, bool solid = true, int group = 0) {
    return std::make_shared<Hitbox>(w, h, x, y, solid, group);
}

struct Bounds {
    int x, y, w, h;
};

TEST(Masklist, KeepsTheBoundingBoxOfItsMembers) {
    struct Case {
        std::vector<Bounds> members;
        Bounds expect;
    };
    // The results fit a left and top that start at 100000 and a right and bottom that start at 0.
    // An empty list thus gives 0 - 100000 = -100000 as its width. A member at -10 with width 5
    // ends at -5, but the right side stays at 0, so the width is 10 and not 5.
    const Case cases[] = {
        {{}, {100000, 100000, -100000, -100000}},
        {{{0, 0, 10, 10}, {20, 5, 10, 10}}, {0, 0, 30, 15}},
        {{{5, 5, 10, 10}}, {5, 5, 10, 10}},
        {{{-10, -10, 5, 5}}, {-10, -10, 10, 10}},
        // Sizes at the end of the 32-bit range are held, not wrapped.
        {{{INT32_MAX, 0, INT32_MAX, 1}}, {100000, 0, INT32_MAX, 1}},
    };
    auto a = actorAt(0, 0);
    for (const auto& c : cases) {
        std::vector<std::shared_ptr<Mask>> masks;
        for (auto m : c.members) masks.push_back(box(m.w, m.h, m.x, m.y));
        Masklist list(masks, a.get());
        EXPECT_EQ(list.get_x(), c.expect.x);
        EXPECT_EQ(list.get_y(), c.expect.y);
        EXPECT_EQ(list.get_width(), c.expect.w);
        EXPECT_EQ(list.get_height(), c.expect.h);
        EXPECT_EQ(list.get_count(), static_cast<int>(c.members.size()));
    }
}

TEST(Masklist, AnEmptyListCollidesWithNothing) {
    // Lets group 0 collide with itself, so the miss comes from the empty list and not from the
    // matrix.
    maskfixture::matrix(4, {{0, 0}});
    auto a = actorAt(0, 0);
    auto b = actorAt(0, 0);
    Masklist list({}, a.get());
    Hitbox h(10, 10);
    h.assignTo(b.get());
    EXPECT_FALSE(list.collide(h));
    EXPECT_FALSE(h.collide(list));
}

TEST(Masklist, TheFirstMemberThatHitsWins) {
    // Both members' groups are paired with group 3 and both boxes lie inside the other, so either
    // could hit. Only the order in the list decides.
    maskfixture::matrix(4, {{0, 3}, {2, 3}});
    auto a = actorAt(0, 0);
    auto b = actorAt(0, 0, 100, 100, 3);
    auto first = box(10, 10, 0, 0, true, 0);
    auto second = box(10, 10, 20, 20, true, 2);
    Masklist list({first, second}, a.get());
    Hitbox other(100, 100, 0, 0, true, 3);
    other.assignTo(b.get());
    ASSERT_TRUE(list.collide(other));
    EXPECT_EQ(list.lastCheckedMask, first.get());
    // The ID recorded is the group of the mask that was hit, whereas lastBounds is the rectangle
    // of the list's own member, 10 wide and not 100.
    EXPECT_EQ(list.lastColID, 3);
    EXPECT_EQ(list.lastBounds.x, 0);
    EXPECT_EQ(list.lastBounds.width, 10);
    // Reached from the other side too, through the base's hand-over.
    list.lastCheckedMask = nullptr;
    ASSERT_TRUE(other.collide(list));
    EXPECT_EQ(list.lastCheckedMask, first.get());
}

TEST(Masklist, TheMatrixFiltersMembersUnlessTheOtherIsARegionOrAList) {
    maskfixture::matrix(4, {{0, 1}});
    auto a = actorAt(0, 0);
    auto b = actorAt(0, 0);
    struct Case {
        int memberGroup;
        int otherGroup;
        bool hit;
    };
    // The matrix has size 4, so groups 0 to 3 lie inside it. Groups 5 and -7 must be turned away
    // before they are used as an index. The boxes overlap in each case, so the groups alone
    // decide.
    const Case cases[] = {
        {0, 1, true},   // a pair of the matrix
        {0, 3, false},  // not paired
        {0, -2, true},  // the regions group is always tried
        {5, 1, false},  // a member group outside the matrix collides with nothing
        {-7, 1, false},
    };
    for (auto c : cases) {
        auto member = box(10, 10, 0, 0, true, c.memberGroup);
        Masklist list({member}, a.get());
        Hitbox other(10, 10, 0, 0, true, c.otherGroup);
        other.assignTo(b.get());
        EXPECT_EQ(list.collide(other), c.hit) << c.memberGroup << " vs " << c.otherGroup;
    }
    // List against list pairs every member without the matrix, and only the other list records.
    auto mine = box(10, 10, 0, 0, true, 3);
    // Both members are in group 3, which is not paired with itself. The hit below is possible only
    // because the matrix is not consulted.
    auto theirs = box(10, 10, 5, 5, true, 3);
    Masklist one({mine}, a.get());
    Masklist two({theirs}, b.get());
    ASSERT_TRUE(one.collideMasklist(two));
    EXPECT_EQ(one.lastCheckedMask, nullptr);
    EXPECT_EQ(two.lastCheckedMask, theirs.get());
    EXPECT_EQ(two.lastColID, 3);
    EXPECT_EQ(two.lastBounds.x, 5);
    // Moves the other actor's box to 50..60, clear of the first list's 0..10. Without the matrix,
    // position is the one thing left that can cause a miss.
    b->colX = 50;
    Masklist three({box(10, 10, 0, 0, true, 3)}, b.get());
    EXPECT_FALSE(one.collideMasklist(three));
}

TEST(Masklist, InheritedGroupsBecomeTheActorsGroup) {
    maskfixture::matrix(4, {{3, 1}});
    auto a = actorAt(0, 0, 10, 10, 3);
    // INHERIT_ID is a placeholder that the list replaces with the actor's group, 3. The
    // replacement has to come before the collide types are gathered, or the partner group 1 would
    // not be found.
    auto member = box(10, 10, 0, 0, true, com::quorbel::models::GameModel::INHERIT_ID);
    Masklist list({member}, a.get());
    EXPECT_EQ(member->groupID, 3);
    EXPECT_EQ(list.collideTypes, std::vector<std::int32_t>{1});
}

TEST(Masklist, SolidOnlyGrowsAndCollideTypesKeepRemovedGroups) {
    // The order of the pairs matters: group 2 gets the partners 3 and then 1. Since 1 is already
    // known from group 0, only 3 is appended, which gives {1, 3}.
    maskfixture::matrix(4, {{0, 1}, {2, 3}, {2, 1}});
    auto a = actorAt(0, 0);
    Masklist list({}, a.get());
    list.add(box(5, 5, 0, 0, false, 0));
    EXPECT_FALSE(list.solid);
    auto solidOne = box(5, 5, 0, 0, true, 2);
    list.add(solidOne);
    EXPECT_TRUE(list.solid);
    EXPECT_EQ(list.collideTypes, (std::vector<std::int32_t>{1, 3}));
    // The list does not work out solid or collideTypes afresh on removal, so both may describe
    // members that have left.
    list.remove(solidOne);
    EXPECT_TRUE(list.solid);
    EXPECT_EQ(list.collideTypes, (std::vector<std::int32_t>{1, 3}));
}

TEST(Masklist, GetMaskAndRemoveAtTakeTheIndexModuloTheCount) {
    auto a = actorAt(0, 0);
    auto m0 = box(1, 1, 0, 0), m1 = box(1, 1, 1, 0), m2 = box(1, 1, 2, 0);
    Masklist list({m0, m1, m2}, a.get());
    // 4 modulo 3 is 1, so this is the second member. A negative index is not wrapped round to the
    // end but gives null.
    EXPECT_EQ(list.getMask(4), m1);
    EXPECT_EQ(list.getMask(-1), nullptr);
    EXPECT_EQ(list.getMask(), m0);
    list.removeAt(-1);
    EXPECT_EQ(list.get_count(), 3);
    // 5 modulo 3 is 2, which removes m2. The two left cover 0..1 and 1..2, hence the width of 2
    // below.
    list.removeAt(5);
    EXPECT_EQ(list.get_count(), 2);
    EXPECT_EQ(list.getMask(1), m1);
    EXPECT_EQ(m2->list, nullptr);
    EXPECT_EQ(m2->parent, a.get());  // removeAt keeps the parent
    EXPECT_EQ(list.get_width(), 2);

    list.removeAll();
    EXPECT_EQ(list.get_count(), 0);
    EXPECT_EQ(m0->list, nullptr);
    EXPECT_EQ(m0->parent, a.get());
    EXPECT_EQ(list.get_x(), 100000);
    // An empty list: nothing to remove, nothing to give.
    list.removeAt(0);
    // With a count of 0 there is no remainder to take, since dividing by zero is undefined, so the
    // empty list has to be caught first.
    list.removeAt(-3);
    EXPECT_EQ(list.getMask(0), nullptr);
    EXPECT_EQ(list.getMask(2), nullptr);
}

TEST(Masklist, RemoveTakesEveryEntryOfTheMask) {
    auto a = actorAt(0, 0);
    auto twice = box(1, 1, 0, 0), other = box(1, 1, 4, 0);
    // The same mask may be listed twice and is then counted twice. One call to remove takes out
    // both entries.
    Masklist list({twice, other, twice}, a.get());
    EXPECT_EQ(list.get_count(), 3);
    EXPECT_EQ(list.remove(twice), twice);
    EXPECT_EQ(list.get_count(), 1);
    EXPECT_EQ(twice->list, nullptr);
    // remove clears the parent as well, unlike removeAt and removeAll.
    EXPECT_EQ(twice->parent, nullptr);
    EXPECT_EQ(list.get_x(), 4);
    auto stranger = box(1, 1, 0, 0);
    // A mask that was never in the list is handed back all the same, so the return value does not
    // tell whether anything was removed.
    EXPECT_EQ(list.remove(stranger), stranger);
    EXPECT_EQ(list.get_count(), 1);
}

TEST(Masklist, ARemovedMemberIsNotLeftRecorded) {
    maskfixture::matrix(4, {{0, 0}});
    auto a = actorAt(0, 0);
    auto b = actorAt(0, 0);
    auto member = box(10, 10, 0, 0);
    Masklist list({member}, a.get());
    Hitbox other(10, 10);
    other.assignTo(b.get());
    ASSERT_TRUE(list.collide(other));
    list.remove(member);
    // The record is a pointer to the member. Left in place, it could outlast the hitbox it points
    // to.
    EXPECT_EQ(list.lastCheckedMask, nullptr);
}

TEST(Masklist, AssignToMovesEveryMember) {
    auto a = actorAt(0, 0);
    auto b = actorAt(0, 0);
    auto member = box(1, 1, 0, 0);
    Masklist list({member}, a.get());
    list.assignTo(b.get());
    EXPECT_EQ(list.parent, b.get());
    EXPECT_EQ(member->parent, b.get());
}

TEST(Masklist, AMemberOutlivingItsListForgetsIt) {
    auto a = actorAt(0, 0);
    auto member = box(1, 1, 0, 0);
    {
        // The inner scope ends the list while the member lives on. The list's destructor has to
        // clear the link, because the member's setters call back into its list.
        Masklist list({member}, a.get());
        EXPECT_EQ(member->list, &list);
    }
    EXPECT_EQ(member->list, nullptr);
    member->set_x(5);  // would reach the dead list
    EXPECT_EQ(member->get_x(), 5);
}

TEST(Masklist, WrongKindsAreRefusedBeforeAnythingIsStored) {
    auto a = actorAt(0, 0);
    // Held by a shared pointer so that the list can be passed to its own add.
    auto list = std::make_shared<Masklist>(std::vector<std::shared_ptr<Mask>>{}, a.get());
    auto plain = std::make_shared<Mask>();
    struct Case {
        std::shared_ptr<Mask> mask;
        const char* what;
    };
    for (const auto& c : {Case{plain, "plain mask"}, Case{nullptr, "null"}, Case{list, "itself"}}) {
        try {
            list->add(c.mask);
            // Unlike FAIL, this does not leave the test, so the remaining cases still run.
            ADD_FAILURE() << c.what << ": no error";
        } catch (const platform::core::ScriptError& e) {
            EXPECT_TRUE(e.isText());
            // A search with rfind that may start only at position 0 checks whether the message
            // begins with this text.
            EXPECT_EQ(std::string(e.what()).rfind("Masklist.add: ", 0), 0u) << e.what();
        }
        EXPECT_EQ(list->get_count(), 0) << c.what;
    }
    EXPECT_EQ(plain->list, nullptr);
    EXPECT_EQ(plain->parent, nullptr);

    // A list inside a list of its own is refused too.
    auto outer = std::make_shared<Masklist>(std::vector<std::shared_ptr<Mask>>{list}, a.get());
    // outer already holds list, so adding it the other way round would close a circle, and any
    // walk through the members would never end.
    EXPECT_THROW(list->add(outer), platform::core::ScriptError);

    const auto* cls = platform::core::ClassRegistry::find("com.quorbel.models.collision.Masklist");
    ASSERT_NE(cls, nullptr);
    auto good = std::make_shared<Hitbox>(4, 4);
    // The bad element comes second on purpose. The whole array has to be checked before the first
    // one is attached, which the null list of `good` confirms below.
    DynamicArray args{Dynamic::array({Dynamic(good), Dynamic(plain)})};
    try {
        cls->create(args);
        ADD_FAILURE() << "no error";
    } catch (const platform::core::ScriptError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Masklist: element 1", 0), 0u) << e.what();
    }
    EXPECT_EQ(good->list, nullptr);
    DynamicArray addPlain{Dynamic(plain)};
    EXPECT_THROW(cls->callMethod(*list, "add", addPlain), platform::core::ScriptError);
    DynamicArray addText{Dynamic("box")};
    // Called by name, the method can receive values that are not masks at all, such as this text.
    // They are refused with the same kind of error.
    EXPECT_THROW(cls->callMethod(*list, "add", addText), platform::core::ScriptError);
    EXPECT_EQ(list->get_count(), 0);
}

}  // namespace

namespace {

TEST(Masklist, CollisionTestsAllocateNothing) {
    using com::quorbel::models::collision::Grid;
    // Pairs the mover's group 0 with the terrain's 1 and the wall's 3, so the matrix does not cut
    // the tests short.
    maskfixture::matrix(4, {{0, 1}, {0, 3}});
    auto mover = actorAt(30, 0, 20, 20, 0);
    auto wall = actorAt(40, 0, 20, 20, 3);
    auto terrain = actorAt(0, 0, 128, 128, 1);
    Masklist moverList({box(10, 10, 0, 0), box(10, 10, 10, 10)}, mover.get());
    Masklist wallList({box(20, 20, 0, 0, true, 3)}, wall.get());
    Hitbox wallBox(20, 20, 0, 0, true, 3);
    wallBox.assignTo(wall.get());
    Grid grid(128, 128, 32, 32);
    grid.assignTo(terrain.get());
    grid.setTile(1, 1);
    Mask plain;
    plain.assignTo(wall.get());
    // Created after all the masks, because building them allocates memory. From here on only the
    // collision tests are counted.
    orvint::test::AllocCounter counter;
    int hits = 0;
    for (int step = 0; step < 100; ++step) {
        // Carries the mover from 0 to 99, past the wall at 40..60. The run covers both misses and
        // hits: against the wall list, hits come from 21 to 59.
        mover->colX = step;
        hits += moverList.collide(wallList) + moverList.collide(wallBox) + moverList.collide(grid) +
                moverList.collide(plain) + plain.collide(moverList) + grid.collide(moverList);
    }
    EXPECT_EQ(counter.count(), 0);
    // Guards the count of 0 above, which would mean little if each test had ended early without an
    // overlap.
    EXPECT_GT(hits, 0);
}

}  // namespace
