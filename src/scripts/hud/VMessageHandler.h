// The scene script that shows the isometric engine's on-screen texts: each logic step it ages the
// floating labels and prompt lines, each frame it draws every label in the font of its type over
// a one-pixel shadow and the newest prompt line on a dark bar along the bottom edge. Attached by
// a scene's behaviour data; nothing names it in code.
#pragma once

#include "com/quorbel/behavior/SceneScript.h"
#include "platform/core/Dynamic.h"

#include <cstdint>

namespace com::quorbel::graphics {
class G;
}

namespace scripts {

class VMessageHandler : public com::quorbel::behavior::SceneScript {
public:
    using Dyn = platform::core::Dynamic;
    static constexpr std::int32_t BAR_COLOUR = 0x111E25;

    VMessageHandler(std::int32_t unused, com::quorbel::Engine* engine);

    void init() override {}
    // The two listeners, registered once the script is shared (they hold it weakly): before the
    // attribute pass, so a behaviour that starts disabled has them too.
    void registerListeners();

    void onUpdate();
    void onDraw(com::quorbel::graphics::G& g);

    Dyn font_normal;
    Dyn font_warning;
    Dyn font_danger;
    Dyn font_endamage;
    Dyn font_pldamage;
    Dyn font_enhps;
    Dyn font_bonus;
    Dyn font_black;

private:
    bool enabled() const;
    const Dyn& fontForType(std::int32_t type) const;
};

}  // namespace scripts
