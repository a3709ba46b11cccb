// An actor behaviour with one attribute of every kind; at start it traces what
// the runtime wrote into each field and listens for its actor's death.
#pragma once

#include "com/quorbel/behavior/ActorScript.h"

#include <string>
#include <utility>
#include <vector>

namespace scripts::enginetest {

class EveryType : public com::quorbel::behavior::ActorScript {
public:
    EveryType(std::int32_t unused, const com::quorbel::ActorPtr& actor, com::quorbel::Engine* engine);

    void init() override;

    // The attribute fields in attribute order, with their names.
    std::vector<std::pair<std::string, Dyn*>> fields();

    Dyn _Int;
    Dyn _Float;
    Dyn _Number;
    Dyn _Bool;
    Dyn _Boolean;
    Dyn _Color;
    Dyn _Sound;
    Dyn _Font;
    Dyn _Type;
    Dyn _Group;
    Dyn _Control;
    Dyn _Effect;
    Dyn _Animation;
    Dyn _GameAttribute;
    Dyn _Scene;
    Dyn _Text;
    Dyn _List;
    Dyn _Map;
    Dyn _Self;
    Dyn _Other;
    Dyn _Joint;
    Dyn _Region;
};

}  // namespace scripts::enginetest
