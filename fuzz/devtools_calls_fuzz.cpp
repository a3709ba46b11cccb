// libFuzzer target for the developer tools' behaviours, one a run: fuzzed hand-over attributes
// ("maptoload", "sectortoload", "imagetoload"), then a sequence of events said by name, fields
// written by name with fuzzed values, controls pressed (Shift held or not), mouse presses at
// fuzzed places, drawn frames and logic steps. Nothing may crash, hang or trip a sanitizer. Kept
// inputs live in tests/data/fuzz/devtools_calls/.
#include "../tests/support/EngineTestSupport.h"
#include "CharFuzzInput.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/Input.h"
#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/BehaviorManager.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/graphics/G.h"
#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/models/Scene.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"
#include "platform/core/TracePosition.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#ifndef LLVMFuzzerTestOneInput
// A nonzero answer here makes LeakSanitizer skip its check, so memory still held at exit is not
// reported as a failure of this target.
extern "C" int __lsan_is_turned_off() { return 1; }
#endif

namespace {

using com::quorbel::behavior::Behavior;
using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;

// A tool: its display name, class, the messages said to it and the fields written.
struct Tool {
    // Passed to the Behavior and later to sayToScene, so the two must be the same text for a
    // message to arrive.
    const char* name;
    const char* className;
    // Neither this list nor fields may be empty, since both are indexed by a byte modulo their
    // size. A list with one entry makes every byte pick it.
    std::vector<const char*> messages;
    std::vector<const char*> fields;
};

// The first input byte modulo the 11 entries chooses the tool for the whole run: byte 13 gives
// index 2, "Bresenham Test Behavior". A twelfth entry would turn the same byte into index 1, so
// kept inputs follow the length and order of this list.
const std::vector<Tool>& tools() {
    static const std::vector<Tool> list = {
        // --- tools45a ---
        {"Sector Viewer Behavior",
         "scripts.Design_704_704_SectorViewerBehavior",
         {"_customEvent_Initialize", "_customEvent_UpdateImage", "_customEvent_UpdateFace", "_customEvent_UpdateShadow",
          "_customEvent_UpdateOV", "_customEvent_dtest", "_customEvent_nothing"},
         {"_MapName", "_Sector", "_SectorImage", "_SectorImageInstance", "_Mode", "_Face", "_Faces", "_FaceImage",
          "_FaceImageInstance", "_WallFacesShowing", "_Fx", "_Fy", "_ShadowsShowing", "_Frames", "_FPS",
          "_WallVisibleCode", "_Repeats", "_SHtest", "_ly", "_OV", "_OVs"}},
        {"Graphics Test Behavior",
         "scripts.Design_696_696_GraphicsTestBehavior",
         {"_customEvent_updateshadow", "_customEvent_nothing"},
         {"_r", "_c", "_inst", "_redraw", "_D", "_DLit", "_Repats", "_Frames", "_FPS", "_div", "_cnt", "_cnt2",
          "_pinst", "_SortedChildren"}},
        {"Bresenham Test Behavior",
         "scripts.Design_694_694_BresenhamTestBehavior",
         {"_customEvent_reset", "_customEvent_bresenham"},
         {"_r1", "_c1", "_r2", "_c2", "_PathList"}},
        {"Growing Squares Behavior",
         "scripts.Design_706_706_GrowingSquaresBehavior",
         {"_customEvent_nothing"},
         {"_r", "_c", "_NumberofColors", "_MaxColors", "_Tileset"}},
        {"Editor Behavior",
         "scripts.Design_150_150_EditorBehavior",
         {"_customEvent_UpdateCursor", "_customEvent_Stairs1", "_customEvent_Delete", "_customEvent_StructureButton",
          "_customEvent_ThingsButton", "_customEvent_ClearPalette", "_customBlock_eb_getblock"},
         {"_Cursor", "_CusorRow", "_CursorColumn", "_CursorLevel", "_Rows", "_Columns", "_Levels", "_SelectedBlock",
          "_A", "_Palette1", "_SelectedImage", "_Special", "_PaletteStart", "_Col1"}},
        // --- tools45b ---
        // The lighting scene is left out: its "escape" ends the process by design.
        {"Simple GUI",
         "scripts.Design_714_714_SimpleGUI",
         {"_customBlock_add_widget", "_customBlock_get_widget_by_name", "_customBlock_set_widget_title",
          "_customBlock_make_child", "_customBlock_draw_widget", "_customEvent_nothing"},
         {"_RenderingLayer", "_GUIElements", "_GUIElement", "_GUIDisplayProperties", "_DefaultBackgroundColor",
          "_DefaultBorderColor", "_DefaultBorderStroke", "_DefaultFont", "_Title", "_DefaultFont2", "_x", "_y", "_w",
          "_h", "_x2", "_y2", "_TopMargin", "_VerticalLineSpacing", "_WidgetImage", "_WidgetInstance", "_Font1",
          "_Font2", "_Scale", "_GUIChild", "_GUIParent", "_xp", "_yp"}},
        {"UI Menu Helper",
         "scripts.Design_715_715_UIMenuHelper",
         {"_customEvent_Initialize", "_customEvent_CloseAllMenus", "_customBlock_add_main_option",
          "_customBlock_add_space", "_customBlock_add_submenu_item", "_customBlock_add_menu_item",
          "_customBlock_open_menu_item"},
         {"_MenuFont", "_AutoInitialize", "_Elements", "_MenuName", "_BorderSize", "_BackgroundColor",
          "_BorderColor", "_MouseoverColor", "_MousedownColor", "_NextX", "_SubmenuRegistry", "_SubmenuItem", "_x",
          "_y", "_SubmenuWidth"}},
        {"VSound Editor Behavior",
         "scripts.Design_732_732_VSoundEditorBehavior",
         {"_customEvent_MakeQuitDialog", "_customEvent_MakeSaveDialog", "_customEvent_MakeMenu",
          "_customEvent_MakeGraphs", "_customEvent_MakeLabel", "_customEvent_Export", "_customEvent_Quit",
          "_customEvent_Close", "_customBlock_display_gen", "_customBlock_vseb_make_graph"},
         {"_OpenUIs", "_CanPlay", "_EditorFont", "_EditorFont2", "_Menu", "_HideMe", "_YesButton", "_NoButton",
          "_w", "_h", "_x", "_y", "_m", "_UIEName", "_t", "_TN", "_ShortcutsEnabled"}},
        {"Camera Test", "scripts.Design_146_146_Test3", {"_customEvent_nothing"}, {"_x", "_y", "_z", "_TestColor"}},
        // No attribute of its own: a field of every script stands in.
        {"Light Update Test", "scripts.Design_203_203_Test6B", {"_customEvent_nothing"}, {"checkProperties"}},
        {"Gravity Test", "scripts.Design_1_1_Test1", {"_customEvent_nothing"}, {"_ag"}},
    };
    return list;
}

// The input can write up to three times from these names, and the same name may come up again with
// another value.
const char* const ATTRIBUTES[] = {"maptoload", "sectortoload", "imagetoload"};

// Keys into the engine's table of key listeners, not controls defined in Input: the control step
// looks a name up here and calls its listeners directly.
const char* const CONTROLS[] = {"up",     "down", "left", "right", "action1", "action2", "visible", "enter", "restart",
                                "escape", "1",    "2",    "3",     "4",       "5",       "6",       "Palette"};

}  // namespace

// Runs once, before any input, and swaps the trace handler for one that does nothing, so tools
// that trace heavily do not slow each run.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::core::Trace::setHandler([](const Dynamic&, const platform::core::TracePosition&) {});
    return 0;
}

// Bytes are used in this order: the tool, the number of attributes, the attributes, then the
// steps. Kept inputs depend on that order.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Clears the statics of the run before, so that a finding depends on its own input alone.
    platform::core::StaticStates::resetAll();
    charfuzz::Bytes in{data, size};
    {
        com::quorbel::models::GameModel::makeEmpty();
        // Empty scenes registered under these ids, so a lookup of one of them finds a scene. This
        // has to follow makeEmpty, which sets up the model instance they are stored in.
        for (int id : {6, 20, 21}) {
            com::quorbel::models::GameModel::state().instance->scenes[id] =
                std::make_shared<com::quorbel::models::Scene>(id, "Scene " + std::to_string(id));
        }
        testsupport::BareEngine bare;
        // The chosen tool is added to this manager, and sayToScene later reaches it by name, so it
        // must exist before the Behavior is added.
        bare.engine->behaviors = std::make_shared<com::quorbel::behavior::BehaviorManager>();
        // Shift is the one control defined here, because it alone is pressed through Input; the
        // other controls are played by calling their listeners.
        com::quorbel::Input::define(com::quorbel::Engine::state().INTERNAL_SHIFT, {16});
        auto stage = std::make_shared<platform::display::Stage>(480, 432, 0x000000);
        auto shape = std::make_shared<platform::display::Shape>();
        stage->addChild(shape);
        auto g = std::make_shared<com::quorbel::graphics::G>();
        // G gets a plain pointer that does not keep the graphics alive. The shape owns them and is
        // held by a local and by the stage, so it must stay in place for as long as frames are
        // drawn.
        g->graphics = shape->getGraphics().get();
        bare.engine->g = g;

        // Just one tool is built per input, so tools do not disturb each other and a failure
        // belongs to the tool chosen here.
        const Tool& tool = tools()[in.next() % tools().size()];
        // Zero to three writes, made before the tool is built and its script initialised, so that
        // a tool reading them as it starts finds the fuzzed values.
        const std::uint8_t attributes = in.next() % 4;
        for (std::uint8_t i = 0; i < attributes && !in.empty(); ++i) {
            Script::setGameAttribute(ATTRIBUTES[in.next() % std::size(ATTRIBUTES)], charfuzz::value(in, 2));
        }
        auto b = std::make_shared<Behavior>(Dynamic(bare.engine), bare.engine.get(), 1, tool.name, tool.className, true,
                                            false, Behavior::Attributes{}, "scene", false);
        bare.engine->behaviors->add(b);
        b->initScript(false);
        auto script = std::dynamic_pointer_cast<Script>(b->script);
        // The class names come from the table and not from the input, so a missing script means a
        // wrong entry and stops the run.
        if (!script) std::abort();
        // typeid of the dereferenced pointer gives the script's actual class and not the Script
        // base, so the record found here is the one used to write the tool's own fields by name.
        const auto* info = platform::core::ClassRegistry::findByType(typeid(*script));
        if (!info) std::abort();

        // At most 64 steps, however long the input. A step that begins on the last byte still runs
        // to its end.
        for (int step = 0; step < 64 && !in.empty(); ++step) {
            const std::uint8_t op = in.next();
            // For example, bytes 3, 16, 20 are one mouse press: 3 % 6 is case 3, x is 16 * 2.5 -
            // 40 = 0 and y is 20 * 2 - 40 = 0, the stage's top left corner.
            switch (op % 6) {
                case 0: {
                    DynamicArray args;
                    const std::uint8_t n = in.next() % 3;
                    // The arguments are complete before the message is chosen, so their bytes come
                    // first in the input and the message byte last.
                    for (std::uint8_t a = 0; a < n; ++a) args.push_back(charfuzz::value(in, 1));
                    Script::sayToScene(tool.name, tool.messages[in.next() % tool.messages.size()],
                                       Dynamic::array(std::move(args)));
                    break;
                }
                case 1:
                    // Writes to the script object through its class record, without going through
                    // the behaviour manager. The value can be of a kind the field was not meant
                    // for, and the tool meets it at its next event, frame or update.
                    info->setField(*script, tool.fields[in.next() % tool.fields.size()], charfuzz::value(in, 2));
                    break;
                case 2: {
                    const bool shift = in.next() % 2;
                    // Shift goes down before the listeners run, so handlers that ask Input for it
                    // see it held. The same flag releases it at the end of the step, which keeps
                    // it from leaking into later ones.
                    if (shift) Script::simulateKeyPress(com::quorbel::Engine::state().INTERNAL_SHIFT);
                    const Dynamic list =
                        bare.engine->whenKeyPressedListeners.get(CONTROLS[in.next() % std::size(CONTROLS)]);
                    // A full tap: the listeners hear the press first, then the release, both from
                    // the one list looked up above.
                    com::quorbel::Engine::invokeListeners3(list, Dynamic(true), Dynamic(false));
                    com::quorbel::Engine::invokeListeners3(list, Dynamic(false), Dynamic(true));
                    if (shift) Script::simulateKeyRelease(com::quorbel::Engine::state().INTERNAL_SHIFT);
                    break;
                }
                case 3: {
                    // Bytes 0 to 255 give x from -40 to 597.5 and y from -40 to 470, so presses
                    // also land outside all four edges of the 480 by 432 stage. Both are set
                    // before the listeners run, since handlers can read the position from Input.
                    com::quorbel::Input::state().mouseX = double(in.next()) * 2.5 - 40;
                    com::quorbel::Input::state().mouseY = double(in.next()) * 2 - 40;
                    com::quorbel::Engine::invokeListeners(bare.engine->whenMousePressedListeners);
                    break;
                }
                case 4: {
                    // Without this, the shapes drawn by each frame would pile up on those before
                    // and make later frames slower. The next line points G back at this shape,
                    // whatever an earlier handler left there.
                    shape->getGraphics()->clear();
                    g->graphics = shape->getGraphics().get();
                    com::quorbel::Engine::invokeListeners4(bare.engine->whenDrawingListeners, Dynamic(g), Dynamic(0),
                                                           Dynamic(0));
                    break;
                }
                default: {
                    // From 1 to 30 updates, at most 1920 in a run. There is no player here, so the
                    // engine's update is the whole logic step.
                    const int steps = 1 + in.next() % 30;
                    for (int s = 0; s < steps; ++s) bare.engine->update(10);
                }
            }
        }
    }
    return 0;
}
