// The start-up hook of a general sprite: it keeps updating off screen and its behaviours hear
// "Ready" in its first logic step.
#pragma once

#include <cstdint>
#include <string>

#include "com/quorbel/behavior/ActorScript.h"

namespace scripts {

class Design_742_742_GeneralSprite : public com::quorbel::behavior::ActorScript {
public:
    Design_742_742_GeneralSprite(std::int32_t unused, const com::quorbel::ActorPtr& actor,
                                 com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string& message) override;
};

}  // namespace scripts
