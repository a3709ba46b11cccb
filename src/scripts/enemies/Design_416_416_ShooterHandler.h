// The scene behaviour "Shooter Handler": 50 ms after the scene starts it hands the pairs of its
// "Data Array" (fire rate, fire delay) to the projectile walls of actor types 667 and then 669, one
// wall after another, wrapping round the list, and activates each.
#pragma once

#include "com/quorbel/behavior/SceneScript.h"
#include "platform/core/Dynamic.h"

#include <cstdint>
#include <string>

namespace scripts {

class Design_416_416_ShooterHandler : public com::quorbel::behavior::SceneScript {
public:
    static constexpr double HANDOUT_MS = 50;
    static constexpr std::int32_t SHOOTERS[] = {667, 669};

    Design_416_416_ShooterHandler(std::int32_t unused, com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string& message) override;
    void handout();

    platform::core::Dynamic _ShooterData;
    std::string DataArray;
    double _i = 0;
    double _n = 0;
};

}  // namespace scripts
