// The characters test game's HUD, the scene behaviour "HUD Behavior" the character code talks to
// by name: it traces every event it hears (the bars with the points read back through the facade,
// the lantern icon with the lamp's fuel, the inventory and card events) and draws the hit-point
// and move-point bars and the lantern icon on the "UI" layer each frame.
#pragma once

#include "com/quorbel/behavior/SceneScript.h"
#include "platform/core/Dynamic.h"

#include <cstdint>
#include <string>

namespace com::quorbel::graphics {
class G;
}

namespace scripts::enginetest {

class CharHud : public com::quorbel::behavior::SceneScript {
public:
    CharHud(std::int32_t unused, com::quorbel::Engine* engine);

    void init() override;

    // One trace line per event heard; the bars and the icon redraw from the values read.
    void heard(const std::string& event);

    // The rows an opened container shows, set by the "open" action.
    platform::core::Dynamic _Inventory;

private:
    void draw(com::quorbel::graphics::G& g) const;
};

}  // namespace scripts::enginetest
