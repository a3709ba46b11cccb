// An animated image that keeps updating while off screen; it sends no "Ready".
#pragma once

#include <cstdint>
#include <string>

#include "com/quorbel/behavior/ActorScript.h"

namespace scripts {

class Design_320_320_AnimatedImageBehavior : public com::quorbel::behavior::ActorScript {
public:
    Design_320_320_AnimatedImageBehavior(std::int32_t unused, const com::quorbel::ActorPtr& actor,
                                         com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string& message) override;
};

}  // namespace scripts
