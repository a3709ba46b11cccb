// The player's lantern: lighting it (and refusing without fuel), burning its rate each world step
// with the HUD icon told at each hundred, going out when empty, what the facade reports, a light
// on the actor that no lantern feeds, and the actor code putting it out at a doorway and lighting
// it again in a dark sector.
#include "isometric/actor/VActor.h"
#include "isometric/character/Player.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/core/OrvintIsometric.h"
#include "isometric/light/VLight.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/Sector.h"
#include "isometric/render/DrawStack.h"
#include "isometric/ui/VPrompt.h"
#include "isometric/world/Game.h"
#include "isometric/world/Statistic.h"
#include "isometric/world/VObject.h"
#include "isometric/world/VObjectAction.h"
#include "isometric/world/VObjectData.h"
#include "platform/core/ClassRegistry.h"
#include "../map/IsoMapFixture.h"
#include "CharHud.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

using chartest::heard;
using platform::core::Dynamic;

namespace {

using Strings = std::vector<std::string>;
using Stats = std::vector<std::pair<const char*, Dynamic>>;

// The player's actor in the lit west half of a map whose east half (columns 3 to 5) is dark, a
// game that knows the lantern's three messages, and the recording HUD.
struct LanternRig {
    isotest::IsoMapFixture f{6, 6, 2, {3}};
    std::shared_ptr<VActor> va;
    LanternRig() {
        chartest::attachHud(f.bare.engine);
        auto game = std::make_shared<Game>("G");
        for (const char* m : {"lighton", "lightoff", "nofuel"}) game->addMessage(m, m, "normal", "prompt");
        OrvintIsometric::state().game = game;
        f.sector(0)->baseAmbient = 0.5;
        f.sector(1)->baseAmbient = 0;
        Player::initialize();
        auto type = isotest::IsoMapFixture::type();
        type->player = true;
        va = f.spawn(48, 48, 0, type);
        Player::state().vactor = va;
        f.map->player = va;
        DrawStack::resetErrors();
        VPrompt::resetStatics();  // cases of one test share the prompt's list
        heard().clear();
    }
    static std::shared_ptr<VObject> carry(const char* name, Stats stats, const char* type = "light") {
        auto d = std::make_shared<VObjectData>(name);
        d->typename_ = type;
        for (auto& [n, v] : stats) d->statistics.push_back(std::make_shared<Statistic>(n, v));
        return Player::addInventoryByData(d);
    }
    static std::shared_ptr<VObject> lamp(Dynamic fuel, Dynamic rate) {
        return carry("Lamp", {{"Fuel", fuel}, {"Max Fuel", Dynamic(1000)}, {"Burn Rate", rate}, {"Light Radius", Dynamic(120)},
                              {"Light Full Radius", Dynamic(30)}, {"Light Power", Dynamic(0.8)},
                              {"Light Sector Ambient", Dynamic(0.2)}});
    }
    static void steps(int n) {
        for (int i = 0; i < n; ++i) Player::update();
    }
    static Strings lines() {
        Strings out;
        for (const auto& l : VPrompt::get_prompt()) out.push_back(l->text);
        return out;
    }
    static std::int32_t fuel(const VObject& o) { return Statistic::wholeOf(o.getStatisticValue("Fuel")); }
};

TEST(PlayerLantern, LightingGivesTheActorTheLanternsLightAndTellsTheHud) {
    LanternRig r;
    auto lamp = LanternRig::lamp(Dynamic("250"), Dynamic(1));
    EXPECT_EQ(Player::current_light(), -1);
    EXPECT_EQ(Player::max_light(), -1);
    EXPECT_TRUE(Player::turn_light_on(lamp));
    ASSERT_TRUE(r.va->light);
    EXPECT_EQ(r.va->light->radius, 120);
    EXPECT_EQ(r.va->light->fRadius, 30);
    EXPECT_EQ(r.va->light->power, 0.8);
    EXPECT_EQ(r.va->light->sectorAmbient, 0.2);
    EXPECT_EQ(Player::state().lightObjectEquipped, lamp);
    EXPECT_EQ(heard(), Strings{"light 250"});
    EXPECT_EQ(LanternRig::lines(), Strings{"lighton"});
    EXPECT_EQ(Player::current_light(), 250);
    EXPECT_EQ(Player::max_light(), 1000);

    // A second lantern burns in its place, but the light on the actor stays the first one's.
    auto spare = LanternRig::carry("Spare", {{"Fuel", Dynamic(40)}, {"Light Radius", Dynamic(999)}});
    const auto light = r.va->light;
    EXPECT_TRUE(Player::turn_light_on(spare));
    EXPECT_EQ(Player::state().lightObjectEquipped, spare);
    EXPECT_EQ(r.va->light, light);
    EXPECT_EQ(r.va->light->radius, 120);
    EXPECT_EQ(Player::current_light(), 40);

    // The facade reports the same, by name.
    const auto* facade = platform::core::ClassRegistry::find("OrvintEngine");
    ASSERT_TRUE(facade);
    platform::core::DynamicArray none;
    EXPECT_EQ(facade->callStatic("player_light", none).asInt(), 40);
    EXPECT_TRUE(facade->callStatic("player_light_equipped", none).asBoolean());
    EXPECT_EQ(facade->callStatic("player_max_light", none).asInt(), 0) << "the spare has no \"Max Fuel\"";
    // The spare lacks three of the light's statistics and "Max Fuel": each read is reported.
    EXPECT_EQ(IsoErrors::state().errorCodes, Strings(4, "OB82"));
}

TEST(PlayerLantern, ALanternWithoutFuelIsNotLitAndLeavesTheBurningOneAlone) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        Stats stats;
        Strings errors;
    };
    const Case cases[] = {
        {"fuel 0", {{"Fuel", Dynamic(0)}}, {}},
        {"fuel below 0", {{"Fuel", Dynamic(-5)}}, {}},
        {"fuel no number", {{"Fuel", Dynamic("lots")}}, {}},
        {"fuel NaN", {{"Fuel", Dynamic(nan)}}, {}},
        {"no fuel at all", {}, {"OB82"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LanternRig r;
        auto burning = LanternRig::lamp(Dynamic(300), Dynamic(1));
        ASSERT_TRUE(Player::turn_light_on(burning));
        heard().clear();
        const auto before = LanternRig::lines();
        EXPECT_FALSE(Player::turn_light_on(LanternRig::carry("Dry", c.stats)));
        auto after = before;
        after.push_back("nofuel");
        EXPECT_EQ(LanternRig::lines(), after);
        EXPECT_TRUE(heard().empty());
        EXPECT_EQ(Player::state().lightObjectEquipped, burning);
        EXPECT_EQ(IsoErrors::state().errorCodes, c.errors);
    }
}

TEST(PlayerLantern, TheFirstCarriedLightIsLitEquippedOrNot) {
    LanternRig r;
    LanternRig::carry("Oil", {{"Fuel", Dynamic(500)}}, "fuel");
    EXPECT_FALSE(Player::turn_first_light_on()) << "no light carried";
    EXPECT_TRUE(LanternRig::lines().empty());
    EXPECT_TRUE(heard().empty());
    EXPECT_FALSE(r.va->light);

    auto first = LanternRig::lamp(Dynamic(10), Dynamic(1));
    LanternRig::lamp(Dynamic(20), Dynamic(1));
    EXPECT_FALSE(first->equipped);
    // "use" on a light lights the first one carried, whichever was used.
    EXPECT_EQ(VObjectAction::objectAction(Player::state().inventory.back(), "use"), "OK");
    EXPECT_EQ(Player::state().lightObjectEquipped, first);
    EXPECT_TRUE(r.va->light);
    EXPECT_FALSE(Player::turn_light_on(nullptr));
}

// Each step burns the lantern's own rate; the HUD hears each hundred crossed and the going out.
TEST(PlayerLantern, EachStepBurnsTheRateAndTheEmptyLanternGoesOut) {
    struct Case {
        const char* what;
        Dynamic fuel, rate;
        int steps;          // world steps until it goes out
        Strings icons;      // what the HUD heard meanwhile
    };
    const Case cases[] = {
        {"250 at 1", Dynamic(250), Dynamic(1), 250, {"light 199", "light 99", "light -1"}},
        {"5 at 10", Dynamic(5), Dynamic(10), 1, {"light -1"}},
        {"fuel as text, rate as text", Dynamic("120.9"), Dynamic("7.9"), 18, {"light 99", "light -1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LanternRig r;
        auto lamp = LanternRig::lamp(c.fuel, c.rate);
        ASSERT_TRUE(Player::turn_light_on(lamp));
        heard().clear();
        LanternRig::steps(c.steps - 1);
        EXPECT_TRUE(r.va->light);
        EXPECT_GT(LanternRig::fuel(*lamp), 0);
        LanternRig::steps(1);
        EXPECT_FALSE(r.va->light);
        EXPECT_EQ(Player::state().lightObjectEquipped, nullptr);
        EXPECT_EQ(LanternRig::fuel(*lamp), 0);
        EXPECT_EQ(heard(), c.icons);
        EXPECT_EQ(LanternRig::lines().back(), "lightoff");
        EXPECT_TRUE(IsoErrors::state().errorCodes.empty());
    }

    // After 50 steps of 250 at 1 the fuel is 200 and the icon has not been told yet.
    LanternRig r;
    auto lamp = LanternRig::lamp(Dynamic(250), Dynamic(1));
    Player::turn_light_on(lamp);
    heard().clear();
    LanternRig::steps(50);
    EXPECT_EQ(LanternRig::fuel(*lamp), 200);
    EXPECT_TRUE(heard().empty());
}

TEST(PlayerLantern, BurningAGivenAmount) {
    struct Case {
        const char* what;
        std::int32_t fuel, amount;
        bool left;
        std::int32_t after;
        Strings icons;
    };
    const Case cases[] = {
        {"none burnt", 30, 0, true, 30, {}},
        {"none burnt, empty", 0, 0, false, 0, {}},
        {"more than is left", 30, 45, false, 0, {}},
        {"across a hundred", 130, 45, true, 85, {"light 85"}},
        {"the rate", 130, -1, true, 128, {}},
        {"from below 0 up to 0", -50, 1, false, 0, {"light 0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LanternRig r;
        auto lamp = LanternRig::lamp(Dynamic(1), Dynamic(2));
        ASSERT_TRUE(Player::turn_light_on(lamp));
        lamp->setStatistic("Fuel", Dynamic(c.fuel));
        heard().clear();
        EXPECT_EQ(Player::light_burn_fuel(c.amount), c.left);
        EXPECT_EQ(lamp->getStatisticValue("Fuel"), Dynamic(c.after)) << "written back as a whole number";
        EXPECT_EQ(heard(), c.icons);
        EXPECT_TRUE(r.va->light) << "only the world step puts it out";
    }
}

TEST(PlayerLantern, NoLanternBurnsWithoutActorLightOrLanternObject) {
    LanternRig r;
    auto lamp = LanternRig::lamp(Dynamic(300), Dynamic(1));
    struct Case {
        const char* what;
        bool actor, light, object;
    };
    const Case cases[] = {
        {"no actor", false, true, true},
        {"no light", true, false, true},
        {"no lantern object", true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Player::state().vactor = c.actor ? r.va : nullptr;
        r.va->removeLight();
        if (c.light) r.va->makeLight(50, 5, 1, 0.1);
        Player::state().lightObjectEquipped = c.object ? lamp : nullptr;
        EXPECT_EQ(Player::current_light(), -1);
        EXPECT_EQ(Player::max_light(), -1);
        EXPECT_FALSE(Player::light_burn_fuel());
        EXPECT_EQ(LanternRig::fuel(*lamp), 300);
    }
    // A light the actor was given without a lantern is left burning by the world step.
    Player::state().vactor = r.va;
    Player::state().lightObjectEquipped = nullptr;
    heard().clear();
    LanternRig::steps(3);
    EXPECT_TRUE(r.va->light);
    EXPECT_TRUE(heard().empty());
    EXPECT_TRUE(LanternRig::lines().empty());
    EXPECT_TRUE(IsoErrors::state().errorCodes.empty());
}

// The missing rate is reported once for each lighting, not on every step.
TEST(PlayerLantern, ALanternWithoutBurnRateBurnsNothingAndIsReportedOncePerLighting) {
    LanternRig r;
    auto lamp = LanternRig::carry("Candle", {{"Fuel", Dynamic(5)}, {"Light Radius", Dynamic(60)},
                                             {"Light Full Radius", Dynamic(10)}, {"Light Power", Dynamic(0.5)},
                                             {"Light Sector Ambient", Dynamic(0)}});
    ASSERT_TRUE(Player::turn_light_on(lamp));
    DrawStack::resetErrors();
    LanternRig::steps(300);
    EXPECT_TRUE(r.va->light);
    EXPECT_EQ(LanternRig::fuel(*lamp), 5);
    EXPECT_EQ(IsoErrors::state().errorStrings,
              Strings{"OB82: getStatisticValue: Object \"Candle\" has no statistic: Burn Rate"});
    Player::put_light_out();
    ASSERT_TRUE(Player::turn_light_on(lamp));
    LanternRig::steps(2);
    EXPECT_EQ(IsoErrors::state().errorCodes.size(), 2u);
}

TEST(PlayerLantern, PuttingItOutDropsLightAndLanternAndTellsTheHud) {
    LanternRig r;
    ASSERT_TRUE(Player::turn_light_on(LanternRig::lamp(Dynamic(300), Dynamic(1))));
    heard().clear();
    Player::put_light_out();
    EXPECT_FALSE(r.va->light);
    EXPECT_FALSE(Player::light_equipped());
    EXPECT_EQ(Player::state().lightObjectEquipped, nullptr);
    EXPECT_EQ(heard(), Strings{"light -1"});
    EXPECT_EQ(LanternRig::lines(), (Strings{"lighton", "lightoff"}));
}

// Through the doorway from the lit half into the dark one the actor code puts the lantern out and
// lights the first carried one again; into a sector with light of its own it stays out.
TEST(PlayerLantern, CrossingIntoADarkSectorLightsTheLanternAgain) {
    struct Case {
        const char* what;
        double ambient;
        bool ownLights;
        bool litAfter;
    };
    const Case cases[] = {
        {"dark", 0, false, true},
        {"just below the threshold", 0.009, false, true},
        {"dim but lit", 0.01, false, false},
        {"dark with lights of its own", 0, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LanternRig r;
        r.f.sector(1)->baseAmbient = c.ambient;
        if (c.ownLights) r.f.sector(1)->myLights.push_back(VLight::create(150, 48, 20));
        auto lamp = LanternRig::lamp(Dynamic(300), Dynamic(1));
        ASSERT_TRUE(Player::turn_light_on(lamp));
        const auto before = r.va->light;
        heard().clear();
        r.va->set_gx(112);
        r.va->positionUpdate();
        ASSERT_EQ(r.va->sector, r.f.sector(1));
        EXPECT_EQ(bool(r.va->light), c.litAfter);
        EXPECT_EQ(Player::state().lightObjectEquipped, c.litAfter ? lamp : nullptr);
        if (c.litAfter) {
            EXPECT_NE(r.va->light, before) << "a new light in the new sector";
            EXPECT_EQ(heard(), (Strings{"light -1", "light 300"}));
            EXPECT_EQ(LanternRig::lines(), (Strings{"lighton", "lightoff", "lighton"}));
        } else {
            EXPECT_EQ(heard(), Strings{"light -1"});
        }
    }
}

}  // namespace
