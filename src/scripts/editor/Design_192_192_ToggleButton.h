// "Toggle Button": an on-screen button with the looks "off", "over" and "on". The pointer over it
// lights it; a release while it is lit latches it on, turns off the other buttons of its group
// (actor group 12, the same Group Number) and shouts its Scene Event to the scene.
#pragma once

#include "com/quorbel/behavior/ActorScript.h"

#include <cstdint>
#include <string>

namespace scripts {

class Design_192_192_ToggleButton : public com::quorbel::behavior::ActorScript {
public:
    static constexpr const char* NAME = "Toggle Button";
    static constexpr std::int32_t BUTTONS_GROUP = 12;

    Design_192_192_ToggleButton(std::int32_t unused, const com::quorbel::ActorPtr& actor,
                                com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string&) override {}

    void pointer(std::int32_t state);
    void released();

    double _GroupNumber = 0;
    std::string _SceneEvent;
    bool _Enabled = false;
    bool _Over = false;

private:
    void turnOffGroup();
    bool groupTraced = false;
};

}  // namespace scripts
