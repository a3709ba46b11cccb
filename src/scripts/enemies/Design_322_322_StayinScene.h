// The actor behaviour "Stay in Scene": attributes only, kept for the game data; nothing reads them.
#pragma once

#include "com/quorbel/behavior/ActorScript.h"

#include <cstdint>
#include <string>

namespace scripts {

class Design_322_322_StayinScene : public com::quorbel::behavior::ActorScript {
public:
    Design_322_322_StayinScene(std::int32_t unused, const com::quorbel::ActorPtr& actor, com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string& message) override;

    double _x = 0;
    double _lv = 0;
    bool _Ready = false;
    bool _DieonLeaveScene = false;
    double _SX = 0;
    double _SY = 0;
};

}  // namespace scripts
