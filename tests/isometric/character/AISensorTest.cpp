// The watchers: a camera's scan every 21 thoughts, its alarm in the thought the scan comes due,
// the cool-down of exactly its mobile's soundDelay and the next scan 22 thoughts later, the
// "playerAt" shout that a pawn in range answers with a "goto"; a sensor's "sensor" special (view
// angles, cool-down, message, AK00 for a sound no resource has); no cool-down stays alert.
#include "com/quorbel/Engine.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "isometric/actor/VActor.h"
#include "isometric/actor/VActorType.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/character/AICamera.h"
#include "isometric/character/AIPawn.h"
#include "isometric/character/AITask.h"
#include "isometric/character/Mobile.h"
#include "isometric/character/MobileIndexData.h"
#include "isometric/character/Player.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/map/MapSpecial.h"
#include "isometric/world/World.h"
#include "../map/IsoMapFixture.h"

#include <box2d/b2_body.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using com::quorbel::models::actor::ActorType;
using platform::core::Dynamic;

namespace {

struct Watchers : ::testing::Test {
    Watchers() {
        com::quorbel::Engine::state().NO_PHYSICS = true;
        World::initialize();
        auto vat = isotest::IsoMapFixture::type(0, 1, "WatchVat");
        vat->npc = true;
        ResourceHandler::state().vActorTypes.push_back(vat);
    }
    ~Watchers() override {
        for (auto& m : made) m->disable();
        Player::state().vactor = nullptr;
    }
    std::shared_ptr<MobileIndexData> kindOf(const char* name, const char* brain) {
        auto k = std::make_shared<MobileIndexData>();
        k->name = name;
        k->template_ = std::make_shared<ActorType>(30, 0, std::string(name) + "Actor", 0, -1, ActorType::BehaviorValues{},
                                                   b2BodyDef{}, 1, false, true, false);
        k->vatname = "WatchVat";
        k->AIHandler = brain;
        k->states = {"alert", "walk", "attack"};
        k->soundDelay = 5;
        return k;
    }
    std::shared_ptr<Mobile> place(const std::shared_ptr<MobileIndexData>& k, int r, int c,
                                  std::shared_ptr<MapSpecial> special = nullptr) {
        auto m = Mobile::create(k, true);
        if (special) m->mapSpecials.push_back(special);
        m->putInMap(fix.map, r, c, 0);
        m->enable();
        m->update();  // makes the brain
        made.push_back(m);
        return m;
    }
    void playerAt(double x, double y) {
        auto p = fix.spawn(x, y, 0, isotest::IsoMapFixture::type(0, 1, "P"));
        p->gx = x;
        p->gy = y;
        fix.map->player = p;
        Player::state().vactor = p;
    }
    static std::shared_ptr<MapSpecial> sensorSpecial(platform::core::DynamicArray parameters) {
        auto s = std::make_shared<MapSpecial>();
        s->name = "sensor";
        s->parameters = std::move(parameters);
        return s;
    }

    isotest::IsoMapFixture fix;
    std::vector<std::shared_ptr<Mobile>> made;
};

TEST_F(Watchers, ACameraAlertsCoolsDownAndScansAgainAndAPawnComes) {
    auto camera = place(kindOf("Eye", "AICamera"), 1, 1);
    auto pawn = place(kindOf("Grunt", "AIPawn"), 4, 4);
    camera->vactor->gx = camera->vactor->gy = 48;
    camera->vactor->direction = 3;  // facing 0 degrees
    pawn->vactor->direction = 7;    // facing away: it does not see the player itself
    playerAt(120, 48);
    ASSERT_EQ(camera->brain->progIdentifier(), "camera");
    std::vector<std::pair<int, std::string>> changes;
    std::string last = camera->vactor->getStateName();
    for (int thought = 1; thought <= 60; ++thought) {
        camera->update();
        const std::string now = camera->vactor->getStateName();
        if (now != last) changes.emplace_back(thought, now);
        last = now;
    }
    // Scan due at thought 22: alert; 5 thoughts of cool-down; the next scan 22 thoughts later.
    EXPECT_EQ(changes, (std::vector<std::pair<int, std::string>>{{22, "alert"}, {27, "idle"}, {49, "alert"}, {54, "idle"}}));
    // The pawn heard "playerAt": a "goto" to where the player stood.
    bool queued = false;
    for (const auto& t : pawn->brain->queue) {
        if (t->event == "goto") queued = t->parameters.get(std::size_t(0)).numberOrZero() == 120;
    }
    EXPECT_TRUE(queued);
}

TEST_F(Watchers, WithoutACoolDownTheAlertStays) {
    auto k = kindOf("Eye", "AICamera");
    k->soundDelay = 0;
    auto camera = place(k, 1, 1);
    camera->vactor->gx = camera->vactor->gy = 48;
    camera->vactor->direction = 3;
    playerAt(120, 48);
    for (int i = 0; i < 22; ++i) camera->update();
    EXPECT_EQ(camera->vactor->getStateName(), "alert");
    Player::state().vactor->gx = 10;  // behind it now: out of sight
    for (int i = 0; i < 100; ++i) camera->update();
    EXPECT_EQ(camera->vactor->getStateName(), "alert");
}

TEST_F(Watchers, ASensorTakesItsSettingsFromItsSpecial) {
    struct Case {
        platform::core::DynamicArray parameters;
        std::optional<std::string> message;
        std::string error;
    };
    const Case cases[] = {
        {{Dynamic(30), Dynamic(20), Dynamic(7.9), Dynamic("alarm"), Dynamic("nosuch")}, "alarm",
         "AK00: No sound \"nosuch\"."},
        {{Dynamic(30), Dynamic(20), Dynamic(7)}, std::nullopt, "AK00: No sound \"null\"."},
    };
    for (const auto& c : cases) {
        IsoErrors::reset();
        auto sensor = place(kindOf("Tripwire", "AISensor"), 1, 1, sensorSpecial(c.parameters));
        auto brain = std::dynamic_pointer_cast<AISensor>(sensor->brain);
        ASSERT_TRUE(brain);
        EXPECT_EQ(sensor->angle_hfov, 30);
        EXPECT_EQ(sensor->angle_vfov, 20);
        EXPECT_EQ(sensor->soundDelay, 7);
        EXPECT_EQ(brain->reportMessage, c.message);
        EXPECT_EQ(IsoErrors::state().errorStrings, (std::vector<std::string>{c.error}));
        EXPECT_TRUE(brain->reportPlayerTask);
        sensor->disable();
    }
    // Without a special: the type's values and the empty message.
    IsoErrors::reset();
    auto plain = place(kindOf("Tripwire", "AISensor"), 2, 2);
    EXPECT_EQ(std::dynamic_pointer_cast<AISensor>(plain->brain)->reportMessage, std::string());
    EXPECT_EQ(plain->soundDelay, 5);
    EXPECT_TRUE(IsoErrors::state().errorCodes.empty());
}

TEST_F(Watchers, DuringTheCoolDownNothingIsHandled) {
    auto camera = place(kindOf("Eye", "AICamera"), 1, 1);
    auto brain = std::dynamic_pointer_cast<AISensor>(camera->brain);
    brain->reportPlayerPosition(nullptr);  // alarm without a target: no shout, cool-down all the same
    EXPECT_EQ(camera->vactor->getStateName(), "alert");
    EXPECT_EQ(brain->soundDelay, 5);
    brain->think(std::make_shared<AITask>(brain, "scan", 0, Dynamic(), Dynamic(), Dynamic(), Dynamic()));
    EXPECT_EQ(brain->queue.size(), 1u);
    EXPECT_EQ(brain->queue[0]->delay, 0);  // not even counted down
}

}  // namespace
