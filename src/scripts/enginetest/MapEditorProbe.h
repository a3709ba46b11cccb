// The map editor test game's driver, one behaviour in four roles set by its "Mode":
// - "new" (scene 260): the new map "Probe" made in the stages of the console's new-map dialogue
//   (12 x 20 x 3 cells, tiles 16 / 32), then the editor, scene 27;
// - "editor" (scene 27, beside the editor's own behaviours): traces what the editor shows as it
//   changes (the overlay's sector, mode and palette lines, the newest alert, the open dialogs, the
//   buttons and items a click can reach with their boxes) and each save of the map's file;
// - "console" (scene 6, standing for the boot console): traces the arrival and reads the saved map
//   back, then ends a headless run;
// - "round trip" (scene 261): "EdAll" saved, read back after a restart of the asset registry,
//   compared with the model it was saved from, saved again, and names the writer must refuse.
// The facade, the asset registry, the editor's state and the behaviour's attributes by name: no
// class of the editor's behaviour.
#pragma once

#include "com/quorbel/behavior/SceneScript.h"

#include <cstdint>
#include <string>

namespace scripts::enginetest {

class MapEditorProbe : public com::quorbel::behavior::SceneScript {
public:
    MapEditorProbe(std::int32_t unused, com::quorbel::Engine* engine);

    void init() override;

    std::string _Mode;

private:
    void step();
    void newMap();
    void watchEditor();
    void arrive();
    void roundTrip();
    void traceSavedFile(const std::string& file);

    int steps = 0;
    bool headless = false;
    bool done = false;
    std::string lastStatus;
    std::string lastShown;
    std::string lastFile;
};

}  // namespace scripts::enginetest
