// The toolkit test game's scene 110, "Toolkit": reads the interface library "probe.xml" and builds
// a menu bar (File: Export, Quit; View: Zoom: In, Out, its lists pushed in at the right edge), a
// dialog from the library's "Dialog" entry with a justified body, OK and Cancel and two text
// fields (a decimal number, a file name), a 2 x 3 keyboard grid, a focused three-item list, a
// clickable bar half the screen wide and a sound-track plot whose clicks set its marker. It
// traces every callable it stored with `getLastClicked`, and each change of the fields' values,
// the grid's and the list's marks, the open lists and the cursor's shape. Headless, a fixed input
// script pushes SDL mouse and key events at fixed frames and ends the run; in a window the
// player's own mouse and keys drive it.
#pragma once

#include "com/quorbel/behavior/SceneScript.h"
#include "platform/core/Dynamic.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace scripts::enginetest {

class UIProbe : public com::quorbel::behavior::SceneScript {
public:
    UIProbe(std::int32_t unused, com::quorbel::Engine* engine);
    ~UIProbe() override;

    void init() override;

    Dyn _Plain;
    Dyn _Title;

    // The plot's x range over its 256 pixels, as the sound-library editor maps its clicks.
    static constexpr double PLOT_X_MIN = -0.1;
    static constexpr double PLOT_X_PER_PIXEL = 0.0125;

private:
    // A click's press or release, pushed into SDL's queue at its frame.
    struct Push {
        int frame;
        bool down;
        int x, y;
    };

    void frame();
    void step();

    void build();
    void buildMenu();
    void buildDialog();
    void buildGrid();
    void buildList();
    void buildBarAndPlot();
    void renderPlot();

    // The callables the elements run, each tracing what ran and `getLastClicked`.
    Dyn bound(void (UIProbe::*op)());
    Dyn traced(const std::string& what);
    void onQuit();
    void onOk();
    void onBar();
    void onPlot();

    void watch();
    void runScript();
    std::string at() const;

    bool headless = false;
    bool quitAsked = false;
    int frames = 0;
    std::size_t next = 0;
    std::vector<Push> pending;
    // What the watch saw last, to trace only changes.
    std::string lastCursor;
    std::vector<std::string> lastValues;
    std::string lastGridMark;
    std::string lastListMark;
    std::vector<bool> lastOpen;
};

}  // namespace scripts::enginetest
