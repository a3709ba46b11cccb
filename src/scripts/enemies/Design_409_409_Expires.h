// The actor behaviour "Expires": recycles its actor "Expire Time" seconds after start-up, unless
// the behaviour is disabled by then.
#pragma once

#include "com/quorbel/behavior/ActorScript.h"

#include <cstdint>
#include <string>

namespace scripts {

class Design_409_409_Expires : public com::quorbel::behavior::ActorScript {
public:
    Design_409_409_Expires(std::int32_t unused, const com::quorbel::ActorPtr& actor, com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string& message) override;
    void expire();

    double _ExpireTime = 1.0;
};

}  // namespace scripts
