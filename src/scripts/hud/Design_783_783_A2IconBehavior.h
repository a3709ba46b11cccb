// "A2 Icon Behavior": on the HUD's weapon icon, the number of stones the player carries, drawn
// over the icon every frame while it shows the sling.
#pragma once

#include "com/quorbel/behavior/ActorScript.h"

#include <cstdint>
#include <string>

namespace com::quorbel::graphics {
class G;
}

namespace scripts {

class Design_783_783_A2IconBehavior : public com::quorbel::behavior::ActorScript {
public:
    static constexpr std::int32_t LABEL_FONT = 1385;

    Design_783_783_A2IconBehavior(std::int32_t unused, const com::quorbel::ActorPtr& actor,
                                  com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string& message) override;
    // The label is redrawn every frame: the HUD's call needs no answer.
    void _customEvent_UpdateLabel() {}

    void draw(com::quorbel::graphics::G& g);

    bool _Active = true;
    bool _Initialized = false;
    double _n = 0;
};

}  // namespace scripts
