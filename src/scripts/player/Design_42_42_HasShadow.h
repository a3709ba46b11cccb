// The actor behaviour "Has Shadow": a marker with three attributes that nothing reads; it does
// nothing.
#pragma once

#include "com/quorbel/behavior/ActorScript.h"

#include <cstdint>
#include <string>

namespace scripts {

class Design_42_42_HasShadow : public com::quorbel::behavior::ActorScript {
public:
    Design_42_42_HasShadow(std::int32_t unused, const com::quorbel::ActorPtr& actor, com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string& message) override;

    platform::core::Dynamic _Shadow;
    double _Level = 0;
    bool _Ready = false;
};

}  // namespace scripts
