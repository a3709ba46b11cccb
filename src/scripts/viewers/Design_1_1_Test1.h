// The isometric gravity test scene's behaviour: a three-level isometric scene with a height
// gravity of 60, the engine's z gravity and velocity iterations run every logic step and the scene
// drawn every frame; "restart" reloads the scene so its actors fall again.
#pragma once

#include "com/quorbel/behavior/SceneScript.h"

#include <cstdint>
#include <memory>
#include <string>

namespace com::quorbel::models::actor {
class Group;
}

namespace scripts {

class Design_1_1_Test1 : public com::quorbel::behavior::SceneScript {
public:
    Design_1_1_Test1(std::int32_t unused, com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string&) override {}

    void step();

    std::shared_ptr<com::quorbel::models::actor::Group> _ag;
};

}  // namespace scripts
