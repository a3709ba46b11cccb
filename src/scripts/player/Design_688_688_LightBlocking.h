// The actor behaviour "Light Blocking": its actor blocks light from its start on.
#pragma once

#include <cstdint>
#include <string>

#include "com/quorbel/behavior/ActorScript.h"

namespace scripts {

class Design_688_688_LightBlocking : public com::quorbel::behavior::ActorScript {
public:
    Design_688_688_LightBlocking(std::int32_t unused, const com::quorbel::ActorPtr& actor,
                                 com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string& message) override;
};

}  // namespace scripts
