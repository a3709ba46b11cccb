// "Cursor Movement": the debug overlay's cursor. Released arrows step its actor one tile over the
// grid, Shift with up or down one level; after each tile step the overlay recomputes around it.
#pragma once

#include "com/quorbel/behavior/ActorScript.h"

#include <cstdint>
#include <string>

namespace scripts {

class Design_686_686_CursorMovement : public com::quorbel::behavior::ActorScript {
public:
    static constexpr const char* NAME = "Cursor Movement";

    Design_686_686_CursorMovement(std::int32_t unused, const com::quorbel::ActorPtr& actor,
                                  com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string&) override {}

    void keyReleased();

    double _K = 0;
    double _XVar = 0;
    double _YVar = 0;
};

}  // namespace scripts
