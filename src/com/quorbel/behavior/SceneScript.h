// The base of everything attached to the scene: scene behaviours and the scene event sheets. Also
// the placeholder script of a behaviour whose script cannot be made.
#pragma once

#include "com/quorbel/behavior/Script.h"

namespace com::quorbel::behavior {

class SceneScript : public Script {
public:
    SceneScript() = default;
    // The generated classes' constructor form; neither argument is used.
    SceneScript(std::int32_t /*unused*/, Engine* /*unused*/) {}
};

using SceneScriptPtr = std::shared_ptr<SceneScript>;

}  // namespace com::quorbel::behavior
