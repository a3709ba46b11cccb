// On a clickable actor: a release of the mouse button over it opens one card of its "Card Type",
// unless a live one already stands in the HUD's group of cards and buttons.
#pragma once

#include "com/quorbel/behavior/ActorScript.h"
#include "platform/core/Dynamic.h"

#include <cstdint>
#include <string>

namespace scripts {

class Design_552_552_CardonClick : public com::quorbel::behavior::ActorScript {
public:
    Design_552_552_CardonClick(std::int32_t unused, const com::quorbel::ActorPtr& actor, com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string&) override {}
    void mouseOver(double state);

    platform::core::Dynamic _CardType;
};

}  // namespace scripts
