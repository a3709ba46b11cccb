// The game scene's room exits, "Grid Scene Exit": the four neighbour rooms and the doors of their
// sides, and a table of exit records tied to cells. An exit tile under the player registers with
// it and records the entrance; a plain side is taken on contact, a door side by the Enter key (a
// locked door needs its key). Leaving writes "Current Scene", then 30 ms later lets the HUD keep
// its cards ("PrepExitReload") and reloads the game scene, or changes the world's map when the
// target is another registered map. Exits are refused for the first second of the scene.
#pragma once

#include "com/quorbel/behavior/SceneScript.h"
#include "platform/core/Dynamic.h"

#include <cstdint>
#include <string>

namespace scripts {

class Design_325_325_GridSceneExit : public com::quorbel::behavior::SceneScript {
public:
    static constexpr const char* NAME = "Grid Scene Exit";
    static constexpr std::int32_t OPEN_SOUND = 783;
    static constexpr std::int32_t LOCKED_SOUND = 782;
    static constexpr double READY_DELAY = 1000;  // ms
    static constexpr double EXIT_DELAY = 30;     // ms
    static constexpr double CROSSFADE = 0.05;    // s
    static constexpr double FAR_EDGE = 1000000;

    Design_325_325_GridSceneExit(std::int32_t unused, com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string& message) override;

    void _customBlock_gse_register(const platform::core::Dynamic& tile);
    void _customBlock_doExit(const platform::core::Dynamic& tile);
    void _customBlock_do_exit3(const platform::core::Dynamic& direction, const platform::core::Dynamic& unused1,
                               const platform::core::Dynamic& unused2);
    void _customEvent_PrepExitReload();
    void _customEvent_ExitReload();

    // The listeners' work (nothing while disabled): one logic step, the Enter key, the start delay.
    void step();
    void enterPressed();
    void becomeReady();
    // "Exit Data String" split into records of texts.
    void parseExits();
    // A door number or offset as the scripts read a number: a map's text "1" is 1.
    template <double Design_325_325_GridSceneExit::*Field>
    void setNumber(const platform::core::Dynamic& value);

    std::string NorthExit;
    std::string EastExit;
    std::string SouthExit;
    std::string WestExit;
    double NorthDoorNumber = 0;
    double EastDoorNumber = 0;
    double SouthDoorNumber = 0;
    double WestDoorNumber = 0;
    double NorthExitOffset = 0;
    double EastExitOffset = 0;
    double SouthExitOffset = 0;
    double WestExitOffset = 0;
    std::string ExitDataString;
    bool _Ready = false;
    bool _Closing = false;
    double _dir = 0;
    platform::core::Dynamic _RegisteredExit;
    bool _Enter = false;
    bool _EnterTemp = false;
    platform::core::Dynamic _Player;
    platform::core::Dynamic _Exits;
    platform::core::Dynamic _ExitData;
    platform::core::Dynamic _ETemp;
    std::string _SceneExit;
    double _XYOffset = 0;
    double _ZOffset = 0;
    bool _ExitFound = false;

private:
    bool enabled() const;
    // The exit goes through: "Current Scene", not ready, the reload after 30 ms.
    void leaveFor(const std::string& room);
    // After 30 ms, "ExitReload", unless she died meanwhile (her death's reload then stands).
    void leaveSoon();
};

}  // namespace scripts
