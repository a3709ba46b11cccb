// `EngineData`: the game data's reading and an atlas's graphics in or out, unless a replacement is
// installed.
#include "com/quorbel/EngineData.h"

#include "com/quorbel/Data.h"
#include "com/quorbel/models/GameModel.h"
#include "platform/core/StaticState.h"

namespace com::quorbel {

EngineData::State& EngineData::state() {
    static State s;
    return s;
}

void EngineData::resetStatics() { state() = State{}; }

void EngineData::loadGame() {
    if (state().loadGame) return state().loadGame();
    Data::get();
    models::GameModel::get().loadScenes();
}

void EngineData::loadAtlas(std::int32_t id) {
    if (state().loadAtlas) return state().loadAtlas(id);
    Data::get().loadAtlas(id);
}

void EngineData::unloadAtlas(std::int32_t id) {
    if (state().unloadAtlas) return state().unloadAtlas(id);
    Data::get().unloadAtlas(id);
}

}  // namespace com::quorbel

using com::quorbel::EngineData;

ORVINT_STATIC_STATE_PROCESS(EngineData, "EngineData");
