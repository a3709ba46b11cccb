// The probe scene's event sheet: it answers the ping last, so a shout's result
// is its value.
#pragma once

#include "com/quorbel/behavior/SceneScript.h"

#include <string>

namespace scripts::enginetest {

class SceneEvents_44 : public com::quorbel::behavior::SceneScript {
public:
    SceneEvents_44(std::int32_t unused, com::quorbel::Engine* engine) : SceneScript(unused, engine) {}

    void init() override;
    std::string _customEvent_Ping(double n);
};

}  // namespace scripts::enginetest
