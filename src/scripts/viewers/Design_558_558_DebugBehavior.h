// "Debug Behavior": the developer overlay of the game scenes. Its toggles switch the sight graph
// and the level-of-detail test and report the new state to the HUD's messages; its two
// maintenance commands export or rebuild the current map's sight map 100 ms later. UpdateViewSGraph
// finds the cursor cell (group 0), hides the test groups' actors it cannot see, and stores the
// screen dots of the cells it can see; the drawing listener draws the stored dots every frame.
#pragma once

#include "com/quorbel/behavior/SceneScript.h"
#include "platform/core/Dynamic.h"

#include <cstdint>
#include <string>

namespace com::quorbel::graphics {
class G;
}

namespace scripts {

class Design_558_558_DebugBehavior : public com::quorbel::behavior::SceneScript {
public:
    using Dyn = platform::core::Dynamic;
    static constexpr const char* NAME = "Debug Behavior";
    static constexpr std::int32_t FONT = 1010;

    Design_558_558_DebugBehavior(std::int32_t unused, com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string&) override {}

    void _customEvent_ToggleViewSGraph();
    void _customEvent_ToggleLOD();
    void _customEvent_UpdateViewSGraph();
    void _customEvent_exportSightMap();
    void _customEvent_RegenerateSightMap();
    void draw(com::quorbel::graphics::G& g);
    void onePressed();

    double _IsoActors = 0, _IsoFloors = 0, _IsoWalls = 0, _ImageActors = 0;
    double _CursorRow = 0, _CursorColumn = 0, _CursorLevel = 0;
    bool _DrawSightGraph = false;
    Dyn _DrawPoints;
    Dyn _DrawPoint;
    double _r = 0, _c = 0, _l = 0, _sx = 0, _sy = 0;
    bool _LODTest = false;
    std::string _edata;

private:
    bool enabled() const;
};

}  // namespace scripts
