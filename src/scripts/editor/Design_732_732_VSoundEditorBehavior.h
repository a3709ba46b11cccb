// "VSound Editor Behavior", the sound-library editor of scene 28: one dialog per track of the
// sound the console handed over, with a plot of its near and distant fall-off curves and its six
// coefficients; Update writes the fields into the sound, a release over the plot band plays every
// track as heard at the distance under the pointer, and the File menu exports the library or
// leaves. Its track dialogs and help label are built by "Map Editor UI Helper"; everything else
// goes through the facade and the interface toolkit by name.
#pragma once

#include "com/quorbel/behavior/SceneScript.h"
#include "platform/core/Dynamic.h"

#include <cstdint>
#include <string>

namespace com::quorbel::graphics {
class G;
}

namespace scripts {

class Design_732_732_VSoundEditorBehavior : public com::quorbel::behavior::SceneScript {
public:
    using Dyn = platform::core::Dynamic;

    static constexpr const char* NAME = "VSound Editor Behavior";
    static constexpr const char* UI_HELPER = "Map Editor UI Helper";
    static constexpr std::int32_t FONT = 1304;
    static constexpr std::int32_t FONT2 = 1305;
    static constexpr std::int32_t CONSOLE_SCENE = 6;
    // The plot band: screen columns 8 to 264 map onto t from -0.1 to 3.1.
    static constexpr double T_PER_PIXEL = 0.0125;
    static constexpr const char* HELP =
        "Click graph to play samples at near (t=0...1) or distant (t=1...3)";
    static constexpr const char* NO_SOUND = "No sound to edit: vsedit <sound> at the console";

    Design_732_732_VSoundEditorBehavior(std::int32_t unused, com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string&) override {}
    // The program ending (its window closed, `exit` at the console): coefficient edits not yet
    // exported are kept beside the library rather than lost with the memory they live in, in the
    // editor or after it, since leaving the editor leaves the edits in the loaded sound.
    static void keepUnexportedWorkOnExit();

    void makeQuitDialog();
    void makeSaveDialog();
    void makeMenu();
    void makeGraphs();
    void makeLabel();
    void exportDialog();
    void quit();
    void close();
    void displayGen(double track);
    void makeGraph(double track);
    // The click functions and listeners, callable by tests as the toolkit and engine call them.
    void update();
    void yes();
    void no();
    void save();
    void cancel();
    void released();
    void clickToPlay(double mouseX, double mouseY);
    // The page of track dialogs shown (0 first), for a sound with more tracks than the screen
    // holds; the "PgDN" and "PgUP" controls and the menu's Tracks items turn it.
    void showPage(std::int32_t page);
    std::int32_t page = 0;
    void heading(com::quorbel::graphics::G& g);

    Dyn _OpenUIs;
    bool _CanPlay = false;
    Dyn _EditorFont;
    Dyn _EditorFont2;
    std::string _Menu;
    bool _HideMe = false;
    std::string _YesButton;
    std::string _NoButton;
    double _w = 0;
    double _h = 0;
    double _x = 0;
    double _y = 0;
    std::string _m;
    std::string _UIEName;
    double _t = 0;
    double _TN = 0;
    bool _ShortcutsEnabled = false;

private:
    void openUI(const std::string& name);
    void closeUI(const std::string& name);
    void closeDialog(const std::string& name);
    void keepDialogsOnTop();
    void showPlot(std::int32_t track);
    void raiseOverPlot(std::int32_t track);
    double textWidth(const std::string& text) const;
    std::string fittedToScreen(const std::string& text) const;
    Dyn bound(void (Design_732_732_VSoundEditorBehavior::*op)());
    // What the help label shows in place of the sample's t until the next release: the outcome
    // of an export, or that there is no sound.
    std::string notice;
    // Set by the click functions of the dialogs' buttons and the menu's items, taken by the
    // release that ran them: Yes, No, Save and the menu's items lie in the plot band.
    bool releaseTaken = false;
    void takeThisRelease();
    bool overOpenDialog() const;
};

}  // namespace scripts
