// The devices test game's "Rotate Around Point", standing in for the spikeballs' orbit: it keeps
// the fields a post hands it and logs "activate" and "deactivate" with the centre and speed it
// holds then; it does not move its actor.
#pragma once

#include "com/quorbel/behavior/ActorScript.h"
#include "platform/core/Dynamic.h"

#include <cstdint>

namespace scripts::enginetest {

class OrbitProbe : public com::quorbel::behavior::ActorScript {
public:
    static constexpr const char* NAME = "Rotate Around Point";

    OrbitProbe(std::int32_t unused, const com::quorbel::ActorPtr& actor, com::quorbel::Engine* engine);

    void init() override {}
    void forwardMessage(const std::string& message) override;

    void _customEvent_activate();
    void _customEvent_deactivate();

    double CenterX = 0;
    double CenterY = 0;
    double Speed = 0;
    double Speed1 = 0;
    double Speed2 = 0;
    double TrapDistance = 0;
    double TrapProbability = 0;
    platform::core::Dynamic Post;
    bool Active = false;

private:
    void log(const std::string& message, const platform::core::DynamicArray& args);
};

}  // namespace scripts::enginetest
