// The actor behaviour "Die on Leave Scene": armed 50 ms after start-up, it recycles its actor once
// the actor's top edge leaves the grid's rows or its left edge reaches the first column of a level
// strip or passes the scene's origin.
#pragma once

#include "com/quorbel/behavior/ActorScript.h"

#include <cstdint>
#include <string>

namespace scripts {

class Design_415_415_DieonLeaveScene : public com::quorbel::behavior::ActorScript {
public:
    static constexpr double ARMING_MS = 50;

    Design_415_415_DieonLeaveScene(std::int32_t unused, const com::quorbel::ActorPtr& actor,
                                   com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string& message) override;
    void leaveTest();

    bool _Ready = false;
    double _x = 0;
    double _lv = 0;
};

}  // namespace scripts
