// The scene event sheet of scene Id ("scripts.SceneEvents_<Id>"): a type of its own per scene, as
// the class registry keys classes by type; all it does is its row of SCENE_SHEETS.
#pragma once

#include "scripts/flow/SceneEventSheet.h"

namespace scripts {

template <std::int32_t Id>
class SceneEvents final : public SceneEventSheet {
public:
    SceneEvents(std::int32_t /*unused*/ = 0, com::quorbel::Engine* /*unused*/ = nullptr) : SceneEventSheet(Id) {}
};

}  // namespace scripts
