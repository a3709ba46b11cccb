// The brain of walking, fighting enemies (type brain name "AIPawn"): it scans for the player at
// short random intervals, strikes it in contact, shoots or chases it when seen, looks around
// otherwise, and goes where a "playerAt" shout reports the player. Made by `Mobile.initBrain`.
#pragma once

#include "isometric/character/AIHandler.h"

class AIPawn : public AIHandler {
public:
    using AIHandler::AIHandler;

    void do_thought(std::shared_ptr<AITask> task) override;
    std::string progIdentifier() override { return "pawn"; }
    void messageIn(std::shared_ptr<Mobile>, std::string) override {}
    void messageOut(std::shared_ptr<Mobile>) override {}
    void thoughtHandler(std::shared_ptr<AITask> task) override;
    void contemplate(std::shared_ptr<AITask> parent, std::shared_ptr<AITask> task,
                     const platform::core::Dynamic& makePermanent, const platform::core::Dynamic& sortQueue,
                     const platform::core::Dynamic& executeNow, const platform::core::Dynamic& allowDuplicate) override;
    void hear(std::string message, double distance, platform::core::Dynamic data) override;
    void initialize() override {}

    static std::int32_t priority_playerAt() { return PRIORITY_IMPORTANT; }
    // The idle step on the current map: one "scan" 25 to 35 thoughts away when the queue is empty.
    void standardInternal();
    void standardExternal() {}

private:
    std::shared_ptr<AITask> newTask(const std::string& event, std::int32_t delay, platform::core::Dynamic scoring,
                                    bool huntDone = false, platform::core::Dynamic parameters = {});
    // Strike, chase and look-around tasks for findPlayer.
    bool scanFor(bool withLost, const platform::core::Dynamic& scoring);
    void gotoPoint(const std::shared_ptr<AITask>& task);
    void gotoPlayer();

    // The tasks of the idle step, the scans and the shot, reused once nobody holds them.
    struct Spare {
        std::shared_ptr<AITask> scan, strike, gotoPlayer, lookAround, shoot;
    } spare;
};
