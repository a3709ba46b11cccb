#include "com/quorbel/models/GameModel.h"

#include "platform/core/StaticState.h"

namespace com::quorbel::models {

GameModel::GameModel() = default;

GameModel& GameModel::get() {
    auto& s = state();
    if (!s.instance) s.instance.reset(new GameModel());
    return *s.instance;
}

void GameModel::loadScenes() {}

GameModel::State& GameModel::state() {
    static State s;
    return s;
}

void GameModel::resetStatics() { state() = State{}; }

}  // namespace com::quorbel::models

using com::quorbel::models::GameModel;

ORVINT_STATIC_STATE(GameModel, "GameModel");
