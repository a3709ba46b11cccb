// A scene behaviour that answers the probe: an event and a block by name, a
// trace of every message it has no method for, and a trace of each outside
// write of its room name.
#pragma once

#include "com/quorbel/behavior/SceneScript.h"

#include <string>

namespace scripts::enginetest {

class ProbeListener : public com::quorbel::behavior::SceneScript {
public:
    ProbeListener(std::int32_t unused, com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string& message) override;

    double _customEvent_Ping(double n);
    std::string _customBlock_Echo(const std::string& text);

    std::string RoomName = "Cellar";
};

}  // namespace scripts::enginetest
