// What the engine's start and scene loads ask of the game data: reading it (the loader, then the
// game model's scene table) and an atlas's graphics in or out. Each call goes to the game data
// unless a replacement is installed; tests install their own to run the engine on objects they
// made and to see the atlas calls.
#pragma once

#include <cstdint>
#include <functional>

namespace com::quorbel {

class EngineData {
public:
    struct State {
        std::function<void()> loadGame;
        std::function<void(std::int32_t id)> loadAtlas;
        std::function<void(std::int32_t id)> unloadAtlas;
    };
    static State& state();
    static void resetStatics();

    // Data::get(), then GameModel::get().loadScenes().
    static void loadGame();
    static void loadAtlas(std::int32_t id);
    static void unloadAtlas(std::int32_t id);
};

}  // namespace com::quorbel
