// The scene behaviour "Load Game Behavior" of the boot console (scene 6): loads the isometric
// engine's content one step per drawn frame, then runs the typed command line (the game launch,
// the asset browser, the developer tools' hand-overs). Other scripts reach it only by name: its
// events "_customEvent_<name>" and its block "_customBlock_lgb_append".
#pragma once

#include "com/quorbel/behavior/SceneScript.h"
#include "platform/core/Dynamic.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace com::quorbel::graphics {
class G;
}
namespace com::quorbel::models {
class Font;
}

namespace scripts {

class Design_202_202_LoadGameBehavior : public com::quorbel::behavior::SceneScript {
public:
    using Dyn = platform::core::Dynamic;
    using FontPtr = std::shared_ptr<com::quorbel::models::Font>;

    static constexpr const char* NAME = "Load Game Behavior";
    static constexpr const char* PROMPT = ">> ";

    Design_202_202_LoadGameBehavior(std::int32_t unused, com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string& message) override;

    // ---- the message list ----
    void _customBlock_lgb_append(const std::string& text);

    // ---- start-up (Design_202_202_LoadGameBehavior.cpp) ----
    // One step of the start-up queue: the end of every drawing-listener run.
    void startupStep();
    void _customEvent_Initialize();
    void _customEvent_ReadMaster();
    void _customEvent_ReadLibrary();
    void _customEvent_ProcessMaps();
    void _customEvent_LoadComplete();
    void _customEvent_AutoExecute();
    void _customEvent_ResetPrompt();

    // ---- command line (Design_202_202_LoadGameBehaviorCommands.cpp) ----
    // The any-key listener: line editing on the last line.
    void keyPressed(std::int32_t keyCode, std::int32_t charCode);
    void enterPressed();
    void _customEvent_CommandParser();
    void _customEvent_help();
    void _customEvent_exit();
    void _customEvent_reboot();
    void _customEvent_resize();
    void _customEvent_ladder();
    void _customEvent_marblestone();
    void _customEvent_launch();
    void launchStep();

    // ---- asset commands (Design_202_202_LoadGameBehaviorAssets.cpp) ----
    void _customEvent_ls();
    void _customEvent_cd();
    void _customEvent_errors();
    void _customEvent_import();
    void _customEvent_view();
    void _customEvent_play();
    // The engine's error texts onto the list (untraced), then the engine's list emptied.
    void listErrors();

    // ---- tool commands (Design_202_202_LoadGameBehaviorTools.cpp) ----
    void _customEvent_vmap();
    void _customEvent_viver();
    void _customEvent_bake();
    void _customEvent_vsedit();
    void _customEvent_gtest();
    void _customEvent_bresenham();
    void _customEvent_stest();
    void _customEvent_NewMapParser();

    // ---- screen (Design_202_202_LoadGameBehaviorScreen.cpp) ----
    void draw(com::quorbel::graphics::G& g);
    // The box's fill colour by the engine's error state and the developer switches.
    static std::int32_t boxColour();

    // The fourteen nodes of the asset browser, in listing order.
    static const std::vector<std::string>& assetNodes();

    // ---- attributes (display names in the constructor's name map) ----
    Dyn _MessagesList;
    double _n = 0;
    double _start = 0;
    double _Rows = 20;
    double _Row = 0;
    double _StartY = 3;
    double _StartX = 8;
    Dyn _EventsList;
    std::string _Event;
    Dyn _Libraries;
    std::string _Library;
    std::string _m;
    double _Hue = 0;
    bool _Ready = false;
    Dyn _Command;
    bool _ValidCommand = false;
    std::string _path;
    Dyn _Output;
    bool _Closing = false;
    Dyn _TheFont;
    double _ind = 0;
    double _maxl = 0;
    double _MapCount = 0;
    double _CurrentMap = 0;
    bool _ErrorPause = false;
    Dyn _TheFont2;
    bool _Unrecoverable = false;
    std::string _EnterBehavior = "CommandParser";
    Dyn _SubCommand;
    bool _CanMapEdit = false;
    bool _NoDraw = false;

private:
    bool enabled() const;
    // The message list's entries (made on first use).
    platform::core::DynamicArray& lines();
    std::string lastLine();
    void setLastLine(const std::string& text);
    void removeLastLine();
    void queue(const std::string& event);
    // Word `i` of "Command" as text; "" past its end.
    std::string word(std::size_t i) const;
    std::size_t wordCount() const;
    void setCommand(const std::string& text);
    void sayToSelf(const std::string& event);
    // A one-shot task switching to `scene` with fades of `out` and `in` seconds.
    void handOver(std::int32_t scene, double delayMs, double out, double in);
    // The failure rule of a map or sound the facade refused.
    void refused(const std::string& notFound);
    void drawLine(com::quorbel::graphics::G& g, const std::string& text, double x, double y);
    void drawCentred(com::quorbel::graphics::G& g, const std::string& text, double y);

    // The memory line's text, rebuilt in place every frame.
    std::string ramLine;
    // The text of a list entry that is not a string, made for drawing it.
    std::string entryScratch;
};

}  // namespace scripts
