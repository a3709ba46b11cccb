// The game's own Foyer (build/game) in process: the hall's Crawlers wake as the player enters and
// walk at her, but halt at the pit's edge while she is south of it; a monster and the player
// both cover ten times their "Walk Speed" in pixels a second; north of the pit a Crawler comes at
// her and her sword, taken from its chest, kills it; the HUD says so.
#include "../support/BuiltGameRoom.h"

#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/Sound.h"
#include "isometric/OrvintEngine.h"
#include "isometric/actor/StateManager.h"
#include "isometric/actor/VActor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace enemyfoyer {

using com::quorbel::ActorPtr;
using com::quorbel::behavior::Script;
using platform::core::Dynamic;

constexpr int PLAYER = 37, CRAWLER = 738, SWORD_CHEST = 4803;

class EnemyFoyer : public testsupport::BuiltGameRoom {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(enterRoomScene());
        ASSERT_TRUE(loaded());
        for (int i = 0; i < 20; ++i) frame();
        const auto players = live(PLAYER);
        ASSERT_EQ(players.size(), 1u);
        player = players.front();
    }
    // The texts the HUD shows now.
    static void shown(std::set<std::string>& seen) {
        if (auto list = Script::getValueForScene("HUD Behavior", "_Messages").getArray()) {
            for (const auto& m : *list) {
                if (auto entry = m.getArray(); entry && !entry->empty()) seen.insert((*entry)[0].toString());
            }
        }
    }

    static std::shared_ptr<VActor> vactor(const ActorPtr& a) {
        return a ? std::dynamic_pointer_cast<VActor>(a->orvintData) : nullptr;
    }
    static double walkSpeed(const ActorPtr& a, const char* behavior) {
        return Script::asNumber(a->getValue(behavior, "_WalkSpeed"));
    }

    ActorPtr player;
};

TEST_F(EnemyFoyer, TheSwordKillsTheHallsCrawlerThatComesAtThePlayer) {
    const auto crawlers = live(CRAWLER);
    ASSERT_EQ(crawlers.size(), 2u);
    int risen = 0;
    for (const auto& c : crawlers) risen += trace.has(c->toString() + " rises!");
    EXPECT_EQ(risen, 2) << "both wake as she enters";
    const auto me = vactor(player);
    ASSERT_NE(me, nullptr);
    // She walks north from the flag, towards the pillar: ten times her "Walk Speed" a second once
    // she is going.
    Script::simulateKeyPress("up");
    Script::simulateKeyPress("right");
    for (int i = 0; i < 12; ++i) frame();
    const double y0 = me->gy;
    for (int i = 0; i < 20; ++i) frame();
    const double walked = y0 - me->gy;
    Script::simulateKeyRelease("up");
    Script::simulateKeyRelease("right");
    EXPECT_NEAR(walked, walkSpeed(player, "State Manager") * 10 / 3, 1) << "a third of a second";
    // South of the pit (row 2) she is safe: the Crawlers come to the pit's edge and no further.
    for (int i = 0; i < 8 * 60; ++i) {
        frame();
        for (const auto& c : crawlers) ASSERT_LT(vactor(c)->gy, 32) << c->toString() << " north of the pit";
    }
    // The sword from its chest, as Enter on it gives it.
    const auto chests = live(SWORD_CHEST);
    ASSERT_EQ(chests.size(), 1u);
    chests[0]->setValue("Star Tile Behavior", "_CanPressEnter", Dynamic(true));
    chests[0]->setValue("Star Tile Behavior", "_Player", Dynamic(player));
    chests[0]->say("Star Tile Behavior", "_customEvent_DoAction", Dynamic());
    for (int i = 0; i < 120; ++i) frame();
    ASSERT_TRUE(Script::getGameAttribute("Has Sword").asBoolean());
    // North of the pit, at the hall's north-west corner, a Crawler walks at her: ten times its
    // "Walk Speed" in pixels a second, as hers walks her; at a tenth of that it never came near.
    for (int axis : {0, 1}) OrvintEngine::setActorPosition(axis, player, 24);
    for (int i = 0; i < 5; ++i) frame();
    const auto nearer = [&] {
        ActorPtr best;
        for (const auto& c : live(CRAWLER)) {
            if (!best || std::hypot(vactor(c)->gx - me->gx, vactor(c)->gy - me->gy) <
                             std::hypot(vactor(best)->gx - me->gx, vactor(best)->gy - me->gy))
                best = c;
        }
        return best;
    }();
    ASSERT_NE(nearer, nullptr);
    const auto cv = vactor(nearer);
    ASSERT_EQ(StateManager::getState(nearer).value_or(""), "walk");
    const double cx = cv->gx, cy = cv->gy;
    for (int i = 0; i < 15; ++i) frame();
    EXPECT_NEAR(std::hypot(cv->gx - cx, cv->gy - cy), walkSpeed(nearer, "Enemy Manager") * 10 / 4, 1)
        << "a quarter of a second";
    EXPECT_LT(walkSpeed(nearer, "Enemy Manager"), walkSpeed(player, "State Manager")) << "slower than she is";
    // She waits; whenever a Crawler is within a blow's reach she faces it on screen and swings.
    const char* codes[] = {"6", "3", "2", "1", "4", "7", "8", "9"};
    std::set<std::string> seen;
    for (int i = 0; i < 40 * 60 && live(CRAWLER).size() == 2; ++i) {
        frame();
        shown(seen);
        if (i % 15) continue;
        for (const auto& c : live(CRAWLER)) {
            // A blow reaches 24 px round her grid point; she turns to it as it shows on screen.
            if (std::hypot(vactor(c)->gx - me->gx, vactor(c)->gy - me->gy) > 24) continue;
            const double dx = c->getXCenter() - player->getXCenter(), dy = c->getYCenter() - player->getYCenter();
            const double a = std::atan2(dy, dx) * 180 / M_PI;
            StateManager::setDirection(player, codes[static_cast<int>(std::lround((a < 0 ? a + 360 : a) / 45)) % 8]);
            player->say("State Manager", "_customEvent_sword1", Dynamic());
        }
    }
    for (int i = 0; i < 30; ++i) {
        frame();
        shown(seen);
    }
    EXPECT_LE(live(CRAWLER).size(), 1u) << "a Crawler killed (a blow may take both)";
    std::string all;
    for (const auto& m : seen) all += "\n" + m;
    // The sword's roll (its mean and spread) may kill with the first blow: then only the kill shows.
    EXPECT_TRUE(seen.count("You killed the Crawler.")) << "shown:" << all;
    for (const auto& m : seen) {
        EXPECT_NE(m.rfind("You fail to damage", 0), 0u) << m;
    }
    EXPECT_TRUE(OrvintEngine::errors().empty());
}

// While she waits at the flag the hall's Crawlers stand at the pit's edge, walking at her on every
// step, and each step asks the "Jukebox" for their step sound with a one-second window. The window
// ends with the sound, so the sound's own length spaces the steps: at a twentieth of a second it
// ticked ten times a second, a buzz for as long as she stayed in the hall.
TEST_F(EnemyFoyer, TheCrawlersHeldAtThePitsEdgeStepAboutOnceASecond) {
    const auto step = Script::getSound(5132);
    ASSERT_NE(step, nullptr);
    for (const auto& c : live(CRAWLER)) ASSERT_EQ(c->getValue("Enemy Manager", "_WalkSFX").getObjectAs<com::quorbel::models::Sound>(), step);
    std::set<const void*> started;
    constexpr int SECONDS = 6;
    for (int i = 0; i < SECONDS * 60; ++i) {
        frame();
        const auto list = Script::getValueForScene("Jukebox", "_SFXPlaylist").getArray();
        if (!list) continue;
        for (const auto& entry : *list) {
            const auto e = entry.getArray();
            if (e && !e->empty() && (*e)[0].getObjectAs<com::quorbel::models::Sound>() == step) started.insert(e.get());
        }
    }
    for (const auto& c : live(CRAWLER)) EXPECT_EQ(StateManager::getState(c).value_or(""), "walk") << c->toString();
    EXPECT_GE(started.size(), std::size_t{SECONDS - 1}) << "they do step";
    EXPECT_LE(started.size(), std::size_t{SECONDS + 1}) << "steps started in " << SECONDS << " s";
}

}  // namespace enemyfoyer
