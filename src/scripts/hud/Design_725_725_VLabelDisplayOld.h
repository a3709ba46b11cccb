// The older overlay of the isometric engine's on-screen texts: ages them each logic step and
// draws every floating label at its place and every prompt line stacked up from the bottom edge,
// in three fonts by type; nothing while the engine is paused.
#pragma once

#include "com/quorbel/behavior/SceneScript.h"
#include "platform/core/Dynamic.h"

#include <cstdint>
#include <string>

namespace com::quorbel::graphics {
class G;
}

namespace scripts {

class Design_725_725_VLabelDisplayOld : public com::quorbel::behavior::SceneScript {
public:
    using Dyn = platform::core::Dynamic;

    Design_725_725_VLabelDisplayOld(std::int32_t unused, com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string&) override {}

    void onUpdate();
    void onDraw(com::quorbel::graphics::G& g);

    Dyn _MessageFont1;
    Dyn _MessageFont0;
    Dyn _MessageFont2;

private:
    bool running() const;
    const Dyn& fontForType(std::int32_t type) const;
};

}  // namespace scripts
