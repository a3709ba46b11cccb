// The brain of a spike trap: it drives its actor through "idle", "raising", "raised" and
// "lowering" on shouted raise and lower messages (from its "spikes" special), on its automatic
// lower timer and, when watching, when the player stands over it. The harm is done by the
// actor's collision handlers. Made by `Mobile.initBrain` for "AISpikeTrap".
#pragma once

#include "isometric/character/AIHandler.h"

class AISpikeTrap : public AIHandler {
public:
    using AIHandler::AIHandler;

    double auto_lower_time = 0;
    std::shared_ptr<AITask> lowerTask;
    std::shared_ptr<AITask> raiseTask;
    std::string raiseFlag;
    std::string lowerFlag;
    bool watchForPlayer = false;
    // Counts the commands that moved the trap; a timer of an older one does nothing, so a lower
    // during "raising" is not undone by the raise's "raised" timer.
    std::int32_t generation = 0;

    void do_thought(std::shared_ptr<AITask> task) override;
    std::string progIdentifier() override { return "spiketrap"; }
    void messageIn(std::shared_ptr<Mobile>, std::string) override {}
    void messageOut(std::shared_ptr<Mobile>) override {}
    void thoughtHandler(std::shared_ptr<AITask> task) override;
    void contemplate(std::shared_ptr<AITask>, std::shared_ptr<AITask>, const platform::core::Dynamic&,
                     const platform::core::Dynamic&, const platform::core::Dynamic&,
                     const platform::core::Dynamic&) override {}
    void hear(std::string message, double distance, platform::core::Dynamic data) override;
    void initialize() override;

    // The player watch: a raise when the player stands over the idle trap.
    void standardInternal();
    void standardExternal() {}

private:
    void command(const std::shared_ptr<AITask>& task);
    // A timer of this command's generation that forces `state`, or (empty) issues a lower.
    void after(double seconds, const std::string& state);
};
