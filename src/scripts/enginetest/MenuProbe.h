// The devtools test game's scene 271, "Menu Probe": beside "UI Menu Helper" (on "Auto
// Initialize", so the bar is built by itself), it sends the helper every block by name: two main
// options with a space between, a submenu entry and action items naming this probe, then opens
// entries by name (a main option, a submenu, an action item, one it never registered) and closes
// all, tracing after each the helper's elements and whether each is shown. An action item's event
// reaches "_customEvent_Picked", traced. Then it ends the run.
#pragma once

#include "com/quorbel/behavior/SceneScript.h"

#include <cstdint>
#include <string>

namespace scripts::enginetest {

class MenuProbe : public com::quorbel::behavior::SceneScript {
public:
    static constexpr const char* NAME = "Menu Probe";

    MenuProbe(std::int32_t unused, com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string&) override {}

    void drive();
    void picked(const std::string& what);

private:
    void traceElements(const std::string& after);
};

}  // namespace scripts::enginetest
