// The scene behaviour "Enemy Placement": 50 ms after the scene starts it places the room's monsters
// from its "Data Array" (five numbers a monster: code, grid x, grid y, level, facing); once "Game
// Timer" has run out it sends a reinforcement every second, while fewer than 32 it sent live.
#pragma once

#include "com/quorbel/behavior/SceneScript.h"
#include "platform/core/Dynamic.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace scripts {

class Design_423_423_EnemyPlacement : public com::quorbel::behavior::SceneScript {
public:
    using Dyn = platform::core::Dynamic;

    static constexpr const char* NAME = "Enemy Placement";
    static constexpr double WALK_MS = 50;
    static constexpr double REINFORCE_MS = 1000;
    static constexpr std::int32_t TYPES[] = {738, 741, 749, 751, 753, 755};
    static constexpr double REINFORCEMENT[] = {6, 88, 88, 1, 3};
    static constexpr std::int32_t HORN = 804;
    // Above this many live reinforcements no more come: each one costs every step.
    static constexpr std::size_t MAX_REINFORCEMENTS = 32;

    Design_423_423_EnemyPlacement(std::int32_t unused, com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string& message) override;

    void placementWalk();
    void reinforce();

    std::string DataArray;
    Dyn _EnemyData;
    double _i = 0;
    double _a1 = 0, _a2 = 0, _a3 = 0, _a4 = 0, _a5 = 0;
    double _x = 0;
    double _y = 0;
    Dyn _AT;

private:
    // Places the record in _a1 to _a5; the actor made, or null (traced) when none could be.
    std::shared_ptr<com::quorbel::models::Actor> place(std::int32_t record);
    std::vector<std::weak_ptr<com::quorbel::models::Actor>> sent_;
    bool holdingBack_ = false;
    bool noActorTraced_ = false;
    bool reinforcementTraced_ = false;
};

}  // namespace scripts
