// The title screen's menu (scene 15): "NewGame" writes and saves a new game into "mySave" and
// goes to the loading scene; "ContinueGame" restores the saved one, or shakes the screen when no
// game was ever started; "Instructions", "About" and "Quit" open the manual, the about screen and
// the console. The buttons of the scene send these events; the behaviour draws only the line
// that tells why a Continue found no game in a save file that could not be read.
#pragma once

#include "com/quorbel/behavior/SceneScript.h"

#include <cstdint>
#include <string>

namespace com::quorbel::graphics {
class G;
}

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

    // The line under the menu that says why a choice was refused; empty while none is shown.
    static constexpr std::int32_t NOTE_FONT = 1385;
    static constexpr std::int32_t NOTE_MS = 3000;
    static constexpr const char* UNREADABLE_NOTE = "The saved game could not be read.";
    const std::string& note() const { return _note; }

private:
    void showNote(const std::string& text);
    void drawNote(com::quorbel::graphics::G& g);

    std::string _note;
    bool _noteDrawn = false;
    std::uint64_t _noteCount = 0;

    // The hand-over to the loading scene once the game is in the slot.
    static void enterGame();
    static void refuse();
};

}  // namespace scripts
