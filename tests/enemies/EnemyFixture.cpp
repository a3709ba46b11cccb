/*
 * Sets up an engine for enemy tests in which the scene's helper behaviours are replaced by one
 * recording script class. The constructor fills in the player group, two actor types, an empty
 * floor grid and three behaviours that run this class. Script blocks called on them are answered
 * by the handlers registered at the end, which add lines to a process-wide log or call hooks
 * stored beside it. Construction and destruction both reset that log, so two of these engines must
 * not be alive at once.
 */
#include "EnemyFixture.h"

#include "../support/IsoFloorGrid.h"

#include "platform/core/ClassBuilder.h"

#include <box2d/b2_body.h>

namespace enemytest {

// Created on first use and then kept for the whole process. A reset assigns over it in place, so
// references to it stay valid.
Heard& heard() {
    static Heard h;
    return h;
}

// Every block a stand-in receives, logged with its arguments' text forms.
class StandIn : public com::quorbel::behavior::SceneScript {
public:
    platform::core::Dynamic _GraphName;
    platform::core::Dynamic _Player;
};

namespace {

// Each argument follows a space, so 1 and 2 give "name 1 2". A call without arguments still ends
// in one space, which expected lines must include.
Dynamic log(const char* block, DynamicArray& args) {
    std::string line = block;
    for (const auto& a : args) line += " " + a.toString();
    if (args.empty()) line += " ";
    heard().lines.push_back(line);
    return Dynamic();
}

}  // namespace

EnemyEngine::EnemyEngine() {
    // Comes first, so that lines logged while the scripts start below are kept.
    heard() = Heard{};
    engine.groups->set(0, playersGroup);
    engine.reverseGroups->set("Players", playersGroup);
    playerType = std::make_shared<com::quorbel::models::actor::ActorType>(
        31, 0, "Hero", 0, -1, com::quorbel::models::actor::ActorType::BehaviorValues{}, b2BodyDef{}, 1, false, true,
        false);
    monsterType = std::make_shared<com::quorbel::models::actor::ActorType>(
        30, 0, "Crawler", 9, -1, com::quorbel::models::actor::ActorType::BehaviorValues{}, b2BodyDef{}, 1, false, true,
        false);
    testsupport::layIsoFloorGrid(0, 0);  // the rooms' grid, with no floor laid
    engine.behaviors = std::make_shared<com::quorbel::behavior::BehaviorManager>();
    for (const char* name : {"HUD Behavior", "Jukebox", "General Game Manager"}) {
        auto b = std::make_shared<Behavior>(Dynamic(bare.engine), bare.engine.get(), 2, name, "tests.enemies.StandIn",
                                            true, false, Behavior::Attributes{}, "scene", false);
        engine.behaviors->add(b);
        b->initScript(true);
    }
    // A fixed seed makes random choices repeat from run to run.
    platform::core::Random::seed(7);
}

// Also drops the hooks, which may refer to a finished test's local variables.
EnemyEngine::~EnemyEngine() { heard() = Heard{}; }

}  // namespace enemytest

ORVINT_REGISTER_CLASS(enemytest::StandIn, "tests.enemies.StandIn", com::quorbel::behavior::SceneScript) {
    using S = enemytest::StandIn;
    using platform::core::DynamicArray;
    for (const char* block : {"_customBlock_hud_setmessage", "_customBlock_jb2_playsfx", "_customBlock_play_sfx2",
                              "_customBlock_jb_distancesfx3", "_customBlock_jb_playsfx4"}) {
        // Cuts off the 13 characters of "_customBlock_", leaving for instance "hud_setmessage".
        // The handler copies the string because it outlives this loop.
        const std::string shortName = std::string(block).substr(13);
        c.rawMethod(block, [shortName](S&, DynamicArray& a) { return enemytest::log(shortName.c_str(), a); });
    }
    c.rawMethod("_customBlock_hud_dmgplayer", [](S&, DynamicArray& a) {
        enemytest::log("hud_dmgplayer", a);
        // Runs after the line is logged, so the hook can already see it; an unset hook is skipped.
        if (enemytest::heard().onDamage) enemytest::heard().onDamage();
        return platform::core::Dynamic();
    });
    // Answers from the sector hook and writes no log line. A call without arguments passes it a
    // null actor.
    c.rawMethod("_customBlock_GMM_Sector", [](S&, DynamicArray& a) {
        auto actor = a.empty() ? nullptr : a[0].getObjectAs<com::quorbel::models::Actor>();
        return platform::core::Dynamic(enemytest::heard().sector(actor));
    });
    c.field("_GraphName", &S::_GraphName).field("_Player", &S::_Player);
}
