// Floating labels: what each maker shows and where, the step's drift, expiry and following, and
// the enemy hit-point label's link kept right through renewals, clears and lost actors.
#include "isometric/actor/VActor.h"
#include "isometric/ui/VLabel.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/models/Actor.h"
#include "platform/core/ClassRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using com::quorbel::models::Actor;
using platform::core::Dynamic;
using platform::core::DynamicArray;

// The label list is VLabel's own and not the fixture's, so a test that makes labels in a loop
// clears the list itself between its cases.
struct Labels : ::testing::Test {
    // An actor 5 wide whose screen corner is (10.7, 19.6): whole scene pixels less a camera offset.
    Labels() {
        actor->cacheWidth = 5;
        actor->setX(11, false, true);
        actor->setY(20, false, true);
        // The offsets give the corner its fraction, 11 - 0.3 = 10.7 and 20 - 0.4 = 19.6, so a
        // coordinate that was cut can be told from one that was not.
        com::quorbel::Engine::state().cameraX = 0.3;
        com::quorbel::Engine::state().cameraY = 0.4;
    }
    std::shared_ptr<Actor> actor = std::make_shared<Actor>();
    // Must stay declared after actor: members are initialised in declaration order, and this one
    // is built from it.
    std::shared_ptr<VActor> enemy = VActor::create(actor, nullptr, nullptr, nullptr);

    static const std::vector<std::shared_ptr<VLabel>>& list() { return VLabel::get_messages(); }
    static Dynamic callStatic(const char* name, DynamicArray args) {
        return platform::core::ClassRegistry::find("VLabel")->callStatic(name, args);
    }
    // Plays the part of the enemy's owner: the current link goes in and the returned label is
    // stored back. Without the store, a later call could not find the label it should renew.
    std::shared_ptr<VLabel> hp(std::int32_t points) {
        enemy->hpmsg = VLabel::mob_hp_message(points, actor, enemy, enemy->hpmsg);
        return enemy->hpmsg;
    }
};

TEST_F(Labels, EachMakerShowsItsTextAboveTheActorsMiddleCutTowardZero) {
    struct Case {
        const char* what;
        std::int32_t amount;
        std::string text;
        double sy;  // the screen y 19.6 less the lift, cut
        std::int32_t expiry, type;
        // Vertical drift, negative for upwards; a step moves the label by a tenth of it.
        double v_sy;
    };
    // Damage of zero or less shows a bare "0" without the minus sign, experience keeps its plus
    // even at 0, and hit points below zero show as [0]. The hit-point height of 15 is 15.6 cut.
    const Case cases[] = {
        {"damage", 12, "-12", 11, 75, VLabel::MSG_TYPE_ENDAMAGE, -5},
        {"damage", 0, "0", 11, 75, VLabel::MSG_TYPE_ENDAMAGE, -5},
        {"damage", -3, "0", 11, 75, VLabel::MSG_TYPE_ENDAMAGE, -5},
        {"exp", 0, "+0 exp", 17, 90, VLabel::MSG_TYPE_BONUS, -4},
        {"exp", 1500, "+1500 exp", 17, 90, VLabel::MSG_TYPE_BONUS, -4},
        {"hp", -3, "[0]", 15, 125, VLabel::MSG_TYPE_ENHPS, 0},
        {"hp", 13, "[13]", 15, 125, VLabel::MSG_TYPE_ENHPS, 0},
    };
    for (const Case& c : cases) {
        // The size check below expects one label per case. Clearing also drops the enemy's link,
        // so the second "hp" case makes a new label instead of renewing the first.
        VLabel::clear_messages();
        const std::string what = c.what;
        if (what == "damage") VLabel::damage_message(actor, c.amount);
        if (what == "exp") VLabel::exp_message(actor, c.amount);
        if (what == "hp") hp(c.amount);
        ASSERT_EQ(list().size(), 1u) << c.text;
        const auto& l = *list().back();
        EXPECT_EQ(l.text, c.text);
        EXPECT_EQ(l.sx, 13) << c.text << ": 10.7 + 5 / 2 = 13.2";
        EXPECT_EQ(l.sy, c.sy) << c.text;
        EXPECT_EQ(l.expiry, c.expiry) << c.text;
        EXPECT_EQ(l.type, c.type) << c.text;
        EXPECT_EQ(l.v_sx, 0) << c.text;
        EXPECT_EQ(l.v_sy, c.v_sy) << c.text;
        // Only the hit-point label knows its enemy. It has to be locked to be read, so the label
        // does not keep the enemy alive although the enemy holds the label.
        EXPECT_EQ(l.vactor.lock() != nullptr, what == "hp") << c.text;
    }
}

TEST_F(Labels, AMiddleOffTheLeftEdgeIsCutTowardZero) {
    actor->setX(-6, false, true);
    com::quorbel::Engine::state().cameraX = 0.2;  // screen x -6.2, middle -3.7
    VLabel::damage_message(actor, 1);
    // Tells cutting from rounding down: -6.2 + 2.5 = -3.7 gives -3, where a floor would give -4.
    EXPECT_EQ(list().back()->sx, -3);
}

TEST_F(Labels, ALabelDriftsEachStepItLivesAndLeavesInTheNext) {
    VLabel::damage_message(actor, 4);
    const auto label = list().back();
    // The expiry falls from 75 to 0 in these steps, and a label at 0 is still listed. Only the
    // next step finds it spent and removes it.
    for (int i = 0; i < 75; ++i) VLabel::update_messages();
    ASSERT_EQ(list().size(), 1u);
    EXPECT_EQ(label->expiry, 0);
    EXPECT_DOUBLE_EQ(label->sy, 11 - 75 * 0.5);  // -5 per second over 10 ms steps
    EXPECT_EQ(label->sx, 13);
    VLabel::update_messages();
    EXPECT_TRUE(list().empty());
}

// The first step takes a and b to 0 and the second removes both. If a removal skipped its
// neighbour, b would stay or c would miss a step; c must show two full ones: expiry 5 to 3, x 2 *
// 1, y 2 * -2.
TEST_F(Labels, LabelsLeavingInOneStepLetTheOnesBehindThemStep) {
    auto a = VLabel::send_to_char("a", 0, 0, 1);
    auto b = VLabel::send_to_char("b", 0, 0, 1);
    auto c = VLabel::send_to_char("c", 0, 0, 5, VLabel::MSG_TYPE_NORMAL, 10, -20);
    VLabel::update_messages();
    VLabel::update_messages();
    ASSERT_EQ(list().size(), 1u);
    EXPECT_EQ(list()[0], c);
    EXPECT_EQ(c->expiry, 3);
    EXPECT_DOUBLE_EQ(c->sx, 2);
    EXPECT_DOUBLE_EQ(c->sy, -4);
}

TEST_F(Labels, AHitPointLabelRidesOverItsActorUncutAndLeavesWithIt) {
    auto label = hp(30);
    // The step places the label anew from the actor and does not cut: 10.7 + 2.5 = 13.2 across and
    // 19.6 - 4 = 15.6 down. After the move to 51 the middle is 50.7 + 2.5 = 53.2.
    VLabel::update_messages();
    EXPECT_DOUBLE_EQ(label->sx, 13.2);
    EXPECT_DOUBLE_EQ(label->sy, 15.6);
    EXPECT_EQ(label->expiry, 124);
    actor->setX(51, false, true);
    VLabel::update_messages();
    EXPECT_DOUBLE_EQ(label->sx, 53.2);

    // Without its engine actor the label is dropped; the enemy's link to it is left.
    enemy->owner.reset();
    VLabel::update_messages();
    EXPECT_TRUE(list().empty());
    EXPECT_EQ(enemy->hpmsg, label);
}

TEST_F(Labels, ABlowRenewsTheOneHitPointLabel) {
    auto first = hp(30);
    // Nearly spent, so that the 125 below can only come from the renewal.
    first->expiry = 3;
    auto second = hp(23);
    EXPECT_EQ(second, first);
    ASSERT_EQ(list().size(), 1u);
    EXPECT_EQ(second->text, "[23]");
    EXPECT_EQ(second->expiry, 125);
}

// The enemy's link alone does not prove that its label is still shown, since a dropped label can
// stay linked. A renewal of such a label must therefore list a new one, or the hit points would
// never appear.
TEST_F(Labels, ALabelNoLongerListedIsRenewedAsANewOne) {
    struct Case {
        const char* how;
        void (*drop)(Labels&);
    };
    const Case cases[] = {
        {"cleared", [](Labels&) { VLabel::clear_messages(); }},
        {"expired", [](Labels&) {
             // 126 steps: 125 to count down to 0 and one more to remove the label.
             for (int i = 0; i <= 125; ++i) VLabel::update_messages();
         }},
        {"lost its actor for a step", [](Labels& f) {
             // The link is put back after the step, so the renewal finds an enemy that has its
             // actor again.
             const auto owner = f.enemy->owner;
             f.enemy->owner.reset();
             VLabel::update_messages();
             f.enemy->owner = owner;
         }},
    };
    for (const Case& c : cases) {
        VLabel::clear_messages();
        enemy->hpmsg = nullptr;
        // Holding the old label keeps its address from being reused, which makes the later
        // inequality meaningful.
        auto old = hp(30);
        c.drop(*this);
        ASSERT_TRUE(list().empty()) << c.how;
        auto renewed = hp(20);
        ASSERT_EQ(list().size(), 1u) << c.how;
        EXPECT_EQ(list()[0], renewed) << c.how;
        EXPECT_NE(renewed, old) << c.how;
        EXPECT_EQ(renewed->text, "[20]") << c.how;
        EXPECT_EQ(enemy->hpmsg, renewed) << c.how;
    }
}

TEST_F(Labels, ClearingStartsANewListAndLetsGoOfTheLinks) {
    hp(30);
    VLabel::damage_message(actor, 5);
    const auto before = list();  // a copy: the C++ list itself is the one cleared
    // Taken before the clear, this must still count two labels after it, while a fresh call by
    // name counts none.
    const Dynamic byName = callStatic("get_messages", {});
    VLabel::clear_messages();
    EXPECT_TRUE(list().empty());
    EXPECT_EQ(before.size(), 2u);
    EXPECT_EQ(byName.size(), 2u);
    EXPECT_EQ(enemy->hpmsg, nullptr);
    EXPECT_TRUE(callStatic("get_messages", {}).size() == 0);
}

TEST_F(Labels, ByNameTheConstructorShowsALabelAndAbsentArgumentsAreZero) {
    auto cls = platform::core::ClassRegistry::find("VLabel");
    ASSERT_TRUE(cls);
    // Text, x, y and expiry. The y is read from the leading number of "12.5px"; the missing type
    // and both velocities become 0, so the step below leaves the position alone.
    DynamicArray four{Dynamic("hello"), Dynamic(40), Dynamic("12.5px"), Dynamic(3)};
    const Dynamic made = cls->callStatic("send_to_char", four);
    ASSERT_EQ(list().size(), 1u);
    const auto label = made.getObjectAs<VLabel>();
    ASSERT_EQ(label, list()[0]);
    EXPECT_EQ(label->type, 0);
    EXPECT_EQ(label->sy, 12.5);
    VLabel::update_messages();
    EXPECT_EQ(label->sx, 40);
    EXPECT_EQ(label->sy, 12.5);

    DynamicArray seven{Dynamic("x"), Dynamic(1), Dynamic(2), Dynamic(9),
                       Dynamic("6"), Dynamic(true), Dynamic()};
    // Constructing by name is enough to list the label. The type "6" is read as 6, true as a
    // velocity of 1 and null as 0.
    const auto built = cls->create(seven);
    ASSERT_EQ(list().size(), 2u);
    EXPECT_EQ(list()[1].get(), built.get());
    EXPECT_EQ(list()[1]->type, 6);
    EXPECT_EQ(list()[1]->v_sx, 1);
    EXPECT_EQ(list()[1]->v_sy, 0);
    EXPECT_EQ(list()[1]->expiry, 9);
}

TEST_F(Labels, TheFacadeStepsReadsAndClearsTheSameList) {
    auto* facade = platform::core::ClassRegistry::find("OrvintEngine");
    ASSERT_TRUE(facade);
    auto call = [&](const char* name) {
        DynamicArray none;
        return facade->callStatic(name, none);
    };
    hp(30);
    VLabel::damage_message(actor, 2);
    call("updateMessages");
    // Index 1 is the damage label, made second: one step takes it from 75 to 74.
    EXPECT_EQ(list()[1]->expiry, 74);
    EXPECT_EQ(call("getMessages").size(), 2u);
    call("clearMessages");
    EXPECT_TRUE(list().empty());
    EXPECT_EQ(enemy->hpmsg, nullptr);
}

TEST(LabelTypes, NamesMapToTheSevenCodes) {
    const auto& t = VLabel::typeConversion();
    const std::pair<const char*, std::int32_t> cases[] = {{"normal", 0},   {"warning", 1},  {"danger", 2}, {"endamage", 3},
                                                          {"pldamage", 4}, {"enhealth", 5}, {"bonus", 6}};
    // Together with the seven lookups, the size rules out any further name.
    EXPECT_EQ(t.size(), 7u);
    for (auto [name, code] : cases) EXPECT_EQ(t.at(name), code) << name;
}

}  // namespace
