// The brain of a watcher that neither walks nor fights (type brain name "AISensor"): it scans for
// the player every 21 thoughts and, on contact or sight, sounds its alarm, turns "alert", shouts
// the player's position with the message of its "sensor" special, and cools down. `AICamera`
// is the same watcher shouting "playerAt". Made by `Mobile.initBrain`.
#pragma once

#include "isometric/character/AIHandler.h"

#include <optional>

class VActor;

class AISensor : public AIHandler {
public:
    using AIHandler::AIHandler;

    std::shared_ptr<AITask> reportPlayerTask;
    std::int32_t soundDelay = 0;  // cool-down still to run, in thoughts
    // Shouted with the player's position; null (a special without it) shouts nothing.
    std::optional<std::string> reportMessage = std::string();

    void do_thought(std::shared_ptr<AITask> task) override;
    std::string progIdentifier() override { return "camera"; }
    void messageIn(std::shared_ptr<Mobile>, std::string) override {}
    void messageOut(std::shared_ptr<Mobile>) override {}
    void thoughtHandler(std::shared_ptr<AITask> task) override;
    void contemplate(std::shared_ptr<AITask> parent, std::shared_ptr<AITask> task,
                     const platform::core::Dynamic& makePermanent, const platform::core::Dynamic& sortQueue,
                     const platform::core::Dynamic& executeNow, const platform::core::Dynamic& allowDuplicate) override;
    void hear(std::string, double, platform::core::Dynamic) override {}
    // The "foundPlayer" task; then the view angles, cool-down, message and alarm sound of the
    // owner's "sensor" special (AK00 for a sound no resource has).
    void initialize() override;

    // The alarm: cool-down, "alert" sound and state, and the shout when there is a target.
    void reportPlayerPosition(const std::shared_ptr<VActor>& target);
    // One "scan" 20 thoughts away when the queue is empty.
    void standardInternal();
    void standardExternal() {}

protected:
    void makeReportTask();

private:
    // The idle step's "scan" and the shout's point, reused once nobody holds them.
    std::shared_ptr<AITask> spareScan;
    platform::core::ArrayPtr sparePoint;
};
