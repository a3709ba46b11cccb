// The title screen's menu (scene 15): "NewGame" writes and saves a new game into "mySave" and
// goes to the loading scene; "ContinueGame" restores the saved one, or shakes the screen when no
// game was ever started; "Instructions", "About" and "Quit" open the manual, the about screen and
// the console. The buttons of the scene send these events; the behaviour draws nothing.
#pragma once

#include "com/quorbel/behavior/SceneScript.h"

#include <cstdint>
#include <string>

namespace scripts {

class Design_438_438_TitleScreenBehavior : public com::quorbel::behavior::SceneScript {
public:
    static constexpr const char* SLOT = "mySave";
    static constexpr std::int32_t LOADING_SCENE = 30;
    static constexpr std::int32_t MANUAL_SCENE = 29;
    static constexpr std::int32_t ABOUT_SCENE = 32;
    static constexpr std::int32_t CONSOLE_SCENE = 6;

    Design_438_438_TitleScreenBehavior(std::int32_t unused, com::quorbel::Engine* engine);

    void forwardMessage(const std::string& message) override;

    void _customEvent_NewGame();
    void _customEvent_ContinueGame();
    void _customEvent_Instructions();
    void _customEvent_About();
    void _customEvent_Quit();
    void _customEvent_Options();

private:
    // The hand-over to the loading scene once the game is in the slot.
    static void enterGame();
    static void refuse();
};

}  // namespace scripts
