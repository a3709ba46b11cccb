// The scene behaviour "Load Meta Scene" of the loading and game scene: it restores the saved game
// when "Load Bit" is set (keeping the running game's lives, timer and sound settings), loads the
// world's current map one step per drawn frame while it shows the map's name and a progress
// display, and when the map is complete starts the room: "Initialize" to the scene, then
// "EnableVelocity", "PlacePlayer" (the player from its start flags, or carried over) and
// "InitVariables" (the wielded weapon's game attributes). A map that cannot load or a room
// without a start flag leaves for the boot console.
#pragma once

#include "com/quorbel/behavior/SceneScript.h"
#include "platform/core/Dynamic.h"

#include <cstdint>
#include <string>

namespace com::quorbel::graphics {
class G;
}

namespace scripts {

class Design_207_207_LoadMetaScene : public com::quorbel::behavior::SceneScript {
public:
    using Dyn = platform::core::Dynamic;

    static constexpr std::int32_t CONSOLE_SCENE = 6;
    static constexpr std::int32_t PROGRESS_TYPE = 1491;
    static constexpr std::int32_t NAME_FONT = 1385;
    static constexpr std::int32_t LOW_TIMER_SOUND = 797;
    static constexpr std::int32_t START_FLAG_TYPE = 1195;
    static constexpr std::int32_t DEFAULT_PLAYER_TYPE = 37;
    // How long after the room starts the restore's lives text is shown: after the HUD's room
    // name (100 ms), which it would otherwise hide at once.
    static constexpr std::int32_t LIVES_MESSAGE_DELAY = 1500;

    // The restore's lives text, held until a room is up: said during the load it reached the
    // HUD before the room was drawn and was gone by the time it was. Kept across scene loads, as
    // a restore may enter another map first (Continue into the Vault loads the Foyer, then the
    // Vault); said and cleared by the first room that stays up long enough.
    struct State {
        std::string livesText;
    };
    static State& state();
    static void resetStatics();

    Design_207_207_LoadMetaScene(std::int32_t unused, com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string& message) override;

    void _customEvent_Initialize();
    void _customEvent_PlacePlayer();
    void _customEvent_InitVariables();
    void _customEvent_RegenerateSightMap();

    // The start-up task (10 ms after init), the restore callback and one drawn frame.
    void startUp();
    void restored();
    void drawFrame(com::quorbel::graphics::G* g);

    double _RenderingLayer = 0;
    double _ChunkSize = 0;
    double _cIndex = 0;
    bool _LoadingComplete = false;
    double _p = 0;
    std::string _m;
    Dyn _LL;
    double _Timer = 0;
    bool _MuteTemp1 = false;
    bool _MuteTemp2 = false;
    std::string _TrackTemp;
    double _Lives = 0;
    bool _RestoreHP = false;
    // The player's actor type; a scene's data may name another.
    Dyn _Player;
    double _x = 0;
    double _y = 0;
    Dyn _A;
    double _CNT = 0;
    // Declared, never read.
    double _PercentLoaded = 0;
    double _BarWidth = 120;
    double _XVar = 0;
    double _YVar = 0;
    double _BarHeight = 16;
    double _InnerXMargin = 4;
    double _InnerYMargin = 4;
    Dyn _IsoActors, _IsoFloors, _IsoWalls;
    bool _LoadSceneComplete = false;
    std::string _LoadingMessage;
    double _dIndex = 0;
    double _TilesWidth = 0, _TilesHeight = 0, _TilesDepth = 0;
    Dyn _LevelMaps;
    std::string _GraphName;
    bool _GraphStage = false;
    double _l = 0, _d = 0, _r = 0, _c = 0;
    Dyn _ImageActors;
    bool _SightMapComplete = false;
    double _siIndex = 0;
    double _ChunkSize2 = 0;
    Dyn _MainFont;

private:
    bool roomStarted = false;  // "Initialize" shouted once, at the load's first completion
    void backToConsole();
    void sayLivesText();
};

}  // namespace scripts
