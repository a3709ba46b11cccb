// "Editor Behavior": the prototype block editor. A cursor moves over a box of rows x columns x
// levels of an isometric scene of 16-pixel tiles; the enter control places the block chosen in the
// palette at the cursor (or runs the palette's command: a staircase, a delete); the mode buttons
// fill the palette. The isometric engine redraws the scene every frame under a status line.
#pragma once

#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/SceneScript.h"
#include "platform/core/Dynamic.h"

#include <cstdint>
#include <string>

namespace com::quorbel::graphics {
class G;
}

namespace scripts {

class Design_150_150_EditorBehavior : public com::quorbel::behavior::SceneScript {
public:
    static constexpr const char* NAME = "Editor Behavior";
    static constexpr std::int32_t CURSOR_TYPE = 272, GROUND_TYPE = 268;
    static constexpr std::int32_t BLOCKS_GROUP = 11;
    static constexpr std::int32_t FONT = 339;

    Design_150_150_EditorBehavior(std::int32_t unused, com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string&) override {}

    void _customEvent_UpdateCursor();
    void _customEvent_Stairs1();
    void _customEvent_Delete();
    void _customEvent_StructureButton();
    void _customEvent_ThingsButton();
    void _customEvent_SectorsButton();
    void _customEvent_LightingButton();
    void _customEvent_ClearPalette();
    platform::core::Dynamic _customBlock_eb_getblock(double row, double column, double level);

    void setUpPalette();
    void key(const std::string& control);
    void draw(com::quorbel::graphics::G& g);

    double _r = 0, _c = 0;
    com::quorbel::ActorPtr _Cursor;
    double _CusorRow = 0, _CursorColumn = 0, _CursorLevel = 0;
    double _Rows = 20, _Columns = 20, _Levels = 3;
    com::quorbel::ActorTypePtr _SelectedBlock;
    com::quorbel::ActorPtr _A;
    platform::core::Dynamic _Palette1;
    com::quorbel::ActorPtr _SelectedImage;
    std::string _Special;
    double _x = 0, _y = 0;
    std::string _m;
    double _PaletteStart = 0;
    double _Col1 = 16, _Col2 = 0;

private:
    void say(const std::string& event);
    // A new actor of the type at (0, 0) on the world layer, then at the grid point.
    void place(std::int32_t type, double x, double y, double z);
    void place(const com::quorbel::ActorTypePtr& type, double x, double y, double z);
    com::quorbel::ActorPtr createOn(std::int32_t layer, const com::quorbel::ActorTypePtr& type, double x, double y);
    void paletteEntry(std::int32_t type, double x);
};

}  // namespace scripts
