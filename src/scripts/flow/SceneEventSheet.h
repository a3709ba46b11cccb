// What every scene event sheet does, from its row of the table (SceneSheetRow.h): register its
// triggers (a mouse press, any key, a one-shot timer) in the row's order; each trigger, while the
// sheet is enabled, asks for the row's target scene with a crossfade. A row without triggers is an
// empty sheet.
#pragma once

#include "com/quorbel/behavior/SceneScript.h"

#include <cstdint>
#include <string>

namespace scripts {

class SceneEventSheet : public com::quorbel::behavior::SceneScript {
public:
    explicit SceneEventSheet(std::int32_t scene);

    void init() override;
    void forwardMessage(const std::string& message) override;
    std::string toString() const override;

    // The one action of every trigger.
    void guardedSwitch();

    const std::int32_t scene;
};

}  // namespace scripts
