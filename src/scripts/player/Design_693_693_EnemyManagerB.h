// An actor behaviour that does nothing: an actor carrying it behaves as without it.
#pragma once

#include <cstdint>
#include <string>

#include "com/quorbel/behavior/ActorScript.h"

namespace scripts {

class Design_693_693_EnemyManagerB : public com::quorbel::behavior::ActorScript {
public:
    Design_693_693_EnemyManagerB(std::int32_t unused, const com::quorbel::ActorPtr& actor,
                                 com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string& message) override;
};

}  // namespace scripts
