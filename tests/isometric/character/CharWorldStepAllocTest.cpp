// A warm world step of a busy map (50 mobiles thinking, 20 projectiles, 4 fire-ball walls firing)
// allocates no more than the same step with every brain stopped, and reports nothing: the brains'
// scans, sorts and sight lines run out of what they kept. Each side is counted over steady steps
// after a warm-up, the projectiles topped up outside the count (a new projectile is a new actor).
// What the brains reuse is never what someone still holds: a scan task, a shouted point, the
// list a shout walks while a hearer shouts in turn.
#include "../../support/AllocCounter.h"
#include "CharWorldScene.h"

#include "isometric/character/AIPawn.h"
#include "isometric/character/AISensor.h"
#include "isometric/character/AITask.h"
#include "isometric/core/IsoErrors.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using orvint::test::AllocCounter;
using platform::core::Dynamic;

// Keeps every message and point it hears; thinks nothing.
class KeepingBrain : public AIHandler {
public:
    using AIHandler::AIHandler;
    std::vector<std::string> heard;
    std::vector<Dynamic> points;
    std::function<void()> onHear;
    void hear(std::string message, double, Dynamic data) override {
        heard.push_back(message);
        points.push_back(data);
        if (onHear) onHear();
    }
    void do_thought(std::shared_ptr<AITask>) override {}
};

// The 30 pawns of the scene get keeping brains that hear the whole map.
std::vector<std::shared_ptr<KeepingBrain>> earsFor(chartest::CharWorldScene& scene) {
    std::vector<std::shared_ptr<KeepingBrain>> ears;
    for (const auto& m : scene.mobiles) {
        if (!std::dynamic_pointer_cast<AIPawn>(m->brain)) continue;
        m->index->hearingRange = 1000;
        auto ear = std::make_shared<KeepingBrain>(m);
        m->brain = ear;
        ears.push_back(ear);
    }
    return ears;
}

constexpr int WARM_STEPS = 300;
constexpr int COUNTED_STEPS = 20;

std::int64_t allocationsOfSteps(chartest::CharWorldScene& scene, bool thinking) {
    scene.thinking(thinking);
    for (int i = 0; i < WARM_STEPS; ++i) {
        scene.step();
        scene.topUpProjectiles();
    }
    std::int64_t total = 0;
    for (int i = 0; i < COUNTED_STEPS; ++i) {
        {
            AllocCounter counter;
            scene.worldUpdate();
            total += std::int64_t(counter.count());
        }
        scene.timers();
        scene.topUpProjectiles();
    }
    return total;
}

// The pawns hear the cameras' "playerAt" several times a step while their first "goto" still waits:
// an answer that would not be queued must make nothing, and scans reuse the tasks they let go.
TEST(CharWorldStepAlloc, AWarmStepOfThinkingMobilesAllocatesNoMoreThanOneWithoutThinking) {
    std::int64_t baseline = 0;
    {
        chartest::CharWorldScene scene;
        baseline = allocationsOfSteps(scene, false);
    }
    chartest::CharWorldScene scene;
    const std::int64_t thinking = allocationsOfSteps(scene, true);
    EXPECT_EQ(scene.mobiles.size(), 50u);
    std::string reports;
    for (const auto& e : IsoErrors::state().errorStrings) reports += "\n  " + e;
    EXPECT_TRUE(reports.empty()) << reports;
    EXPECT_LE(thinking, baseline) << "allocations in " << COUNTED_STEPS << " steady steps, against " << baseline
                                  << " without thinking";
}

TEST(CharWorldStepAlloc, AScanTaskSomeoneHoldsIsNotTheNextOne) {
    chartest::CharWorldScene scene;
    auto pawn = std::dynamic_pointer_cast<AIPawn>(scene.mobiles.at(0)->brain);
    ASSERT_TRUE(pawn);
    pawn->queue.clear();
    pawn->currentTask = nullptr;
    pawn->do_thought(nullptr);
    ASSERT_EQ(pawn->queue.size(), 1u);
    const auto kept = pawn->queue[0];
    const auto delay = kept->delay;
    pawn->queue.clear();
    pawn->do_thought(nullptr);
    ASSERT_EQ(pawn->queue.size(), 1u);
    EXPECT_EQ(pawn->queue[0]->event, "scan");
    EXPECT_NE(pawn->queue[0], kept);
    EXPECT_EQ(kept->delay, delay);
}

TEST(CharWorldStepAlloc, APointAHearerKeptStaysAsItWasShouted) {
    chartest::CharWorldScene scene;
    const auto ears = earsFor(scene);
    ASSERT_FALSE(ears.empty());
    std::shared_ptr<AISensor> camera;
    for (const auto& m : scene.mobiles) {
        if (!camera) camera = std::dynamic_pointer_cast<AISensor>(m->brain);
    }
    ASSERT_TRUE(camera);
    const double first = scene.player->gx;
    camera->reportPlayerPosition(scene.player);
    scene.player->gx = first + 32;
    camera->reportPlayerPosition(scene.player);
    ASSERT_EQ(ears[0]->points.size(), 2u);
    EXPECT_EQ(ears[0]->points[0].get(std::size_t(0)).numberOrZero(), first);
    EXPECT_EQ(ears[0]->points[1].get(std::size_t(0)).numberOrZero(), first + 32);
}

TEST(CharWorldStepAlloc, AShoutHeardDuringAShoutReachesEveryHearerOfBoth) {
    chartest::CharWorldScene scene;
    const auto ears = earsFor(scene);
    ASSERT_GE(ears.size(), 2u);
    // The first ear answers the first thing it hears with a shout, before the others hear the
    // first one; at the first answer a mobile joins the map, and hears only the answer.
    std::shared_ptr<KeepingBrain> newcomer;
    bool armed = true;
    ears[0]->onHear = [&] {
        if (!armed) return;
        armed = false;
        if (!newcomer) {
            auto m = Mobile::create(scene.mobiles[0]->index, true);
            ASSERT_TRUE(m);
            m->putInMap(scene.fix.map, 3, 3, 0);
            m->enable();
            newcomer = std::make_shared<KeepingBrain>(m);
            m->brain = newcomer;
            scene.mobiles.push_back(m);
        }
        ears[0]->shoutToMap("echo", Dynamic());
    };
    ears[0]->shoutToMap("ping", Dynamic());
    ASSERT_TRUE(newcomer);
    EXPECT_EQ(ears[0]->heard, (std::vector<std::string>{"ping", "echo"}));
    for (std::size_t i = 1; i < ears.size(); ++i) {
        EXPECT_EQ(ears[i]->heard, (std::vector<std::string>{"echo", "ping"})) << "ear " << i;
    }
    EXPECT_EQ(newcomer->heard, (std::vector<std::string>{"echo"}));

    for (const auto& e : ears) e->heard.clear();
    newcomer->heard.clear();
    armed = true;
    AIHandler::broadcastSound("bang", 3, Dynamic());
    EXPECT_EQ(ears[1]->heard, (std::vector<std::string>{"echo", "bang"}));
    EXPECT_EQ(newcomer->heard, (std::vector<std::string>{"echo", "bang"}));
}

}  // namespace
