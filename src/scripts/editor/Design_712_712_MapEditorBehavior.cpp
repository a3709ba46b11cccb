// Sections: helpers · construction and init · keys · the alert box · editing commands · registration
#include "scripts/editor/Design_712_712_MapEditorBehavior.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/graphics/G.h"
#include "com/quorbel/models/Font.h"
#include "isometric/OrvintEngine.h"
#include "isometric/editor/MapEditor.h"
#include "isometric/ui/InterfaceManager.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"

#include <algorithm>
#include <cmath>

namespace scripts {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using IM = InterfaceManager;
using MapEd = Design_712_712_MapEditorBehavior;

// --- helpers ---

namespace {

constexpr int MEB_HUD_LAYER = -1;

// Wraps a function as a script callback that holds the behavior weakly. Once the behavior is gone
// the call does nothing. The wrapper does not test wrapperEnabled, so a handler that must rest
// while the behavior is disabled has to test it itself.
template <class F>
Dynamic mebBound(const std::shared_ptr<MapEd>& self, F fn) {
    std::weak_ptr<MapEd> weak = self;
    return Dynamic::function([weak, fn](DynamicArray& args) {
        if (auto me = weak.lock()) fn(*me, args);
        return Dynamic();
    });
}

// A key state listener gets two flags, pressed first and released second. A missing argument
// counts as false.
bool mebPressed(const DynamicArray& args) { return !args.empty() && args[0].asBoolean(); }
bool mebReleased(const DynamicArray& args) { return args.size() > 1 && args[1].asBoolean(); }

}  // namespace

MapEd::FontPtr MapEd::font() const { return _EditorFont.getObjectAs<com::quorbel::models::Font>(); }
MapEd::FontPtr MapEd::font2() const { return _EditorFont2.getObjectAs<com::quorbel::models::Font>(); }

// Makes a method without arguments usable as a mouse function of an interface element. It runs
// whether or not the behavior is enabled.
Dynamic MapEd::handler(void (MapEd::*fn)()) {
    return mebBound(std::static_pointer_cast<MapEd>(shared_from_this()),
                    [fn](MapEd& me, DynamicArray&) { (me.*fn)(); });
}

// Goes through the scene by name, so an event reaches its method only if it is registered at the
// end of this file: "MakeMenu" becomes "_customEvent_MakeMenu".
void MapEd::sayToSelf(const std::string& event) { Script::sayToScene(NAME, "_customEvent_" + event, Dynamic()); }

// Drops each entry with this name, so a dialog opened twice is fully forgotten by one close.
// Entries that are not strings stay.
void MapEd::removeOpenUI(const std::string& name) {
    auto list = _OpenUIs.getArray();
    if (!list) return;
    list->erase(std::remove_if(list->begin(), list->end(),
                               [&](const Dynamic& d) { return d.isString() && d.getString() == name; }),
                list->end());
}

// The editing keys go off while a dialog is open, so that typing into it does not edit the map.
// The name is kept in _OpenUIs because escapePressed and dismissAlert work from that list.
void MapEd::openDialog(const std::string& name) {
    _ShortcutsEnabled = false;
    IM::showElement(name, true);
    if (!_OpenUIs.isArray()) _OpenUIs = Dynamic::array();
    _OpenUIs.push(Dynamic(name));
}

void MapEd::closeDialog(const std::string& name) {
    _ShortcutsEnabled = true;
    IM::hideElement(name, true);
    removeOpenUI(name);
}

// Uses _w and _h, which the caller must set first. The box is centred across, with a third of the
// free height above it: a 200 by 60 box on a 640 by 480 screen goes to (220, 140).
void MapEd::centreBox() {
    _x = (Script::getScreenWidth() - _w) * 0.5;
    _y = (Script::getScreenHeight() - _h) * 0.3333333333333333;
}

// Calls a block of the interface helper by name. The arguments travel as a plain array, so their
// order and number must match what that block expects.
void MapEd::block(const std::string& name, std::initializer_list<Dynamic> args) {
    Script::sayToScene(UI_HELPER, "_customBlock_" + name, Dynamic::array(args));
}

// The button is made first and its mouse function attached second, as the second call finds it by
// name. The height is fixed at 14.
void MapEd::dialogButton(const std::string& name, const std::string& parent, double x, double y, double w,
                        const std::string& text, void (MapEd::*fn)()) {
    block("meui_button",
          {Dynamic(name), Dynamic(parent), Dynamic(x), Dynamic(y), Dynamic(w), Dynamic(14), Dynamic(text)});
    IM::setMouseFunction(name, handler(fn));
}

// --- construction and init ---

MapEd::Design_712_712_MapEditorBehavior(std::int32_t unused, com::quorbel::Engine* engine)
    : SceneScript(unused, engine) {
    static const std::pair<const char*, const char*> NAMES[] = {
        {"Editor Font", "_EditorFont"},
        {"Editor Font 2", "_EditorFont2"},
        {"m", "_m"},
        {"Ready", "_Ready"},
        {"img", "_img"},
        {"Hide Me", "_HideMe"},
        {"x", "_x"},
        {"y", "_y"},
        {"w", "_w"},
        {"h", "_h"},
        {"Quit Dialog", "_QuitDialog"},
        {"Yes Button", "_YesButton"},
        {"No Button", "_NoButton"},
        {"Palette Dialog", "_PaletteDialog"},
        {"Menu", "_Menu"},
        {"L", "_LVar"},
        {"Columns", "_Columns"},
        {"Column Width", "_ColumnWidth"},
        {"N", "_NVar"},
        {"Current Palette", "_CurrentPalette"},
        {"Skip", "_Skip"},
        {"r", "_r"},
        {"c", "_c"},
        {"Rows", "_Rows"},
        {"y2", "_y2"},
        {"x2", "_x2"},
        {"Row Height", "_RowHeight"},
        {"Current Tile", "_CurrentTile"},
        {"l", "_l"},
        {"Header Height", "_HeaderHeight"},
        {"Column Header", "_ColumnHeader"},
        {"Valid Special", "_ValidSpecial"},
        {"UIE Name", "_UIEName"},
        {"Current Data", "_CurrentData"},
        {"b", "_b"},
        {"Shortcuts Enabled", "_ShortcutsEnabled"},
        {"Open UIs", "_OpenUIs"},
        {"Repeat Ticks", "_RepeatTicks"},
    };
    for (const auto& [display, field] : NAMES) nameMap[display] = field;
}

void MapEd::forwardMessage(const std::string&) {}

// Works through the scene by the behavior's name and not through this object's fields. Nothing is
// saved when the scene lacks the behavior, when it is disabled or when _HideMe is set.
void MapEd::keepUnsavedWorkOnExit() {
    if (!Script::sceneHasBehavior(NAME) || !Script::isBehaviorEnabledForScene(NAME)) return;
    if (Script::getValueForScene(NAME, "_HideMe").asBoolean()) return;
    // A map as it was opened or last saved has nothing to keep: no stray copy beside it.
    if (MapEditor::hasUnsavedChanges()) MapEditor::saveRecoveryCopy();
}

void MapEd::init() {
    // The empty list, the interface manager and the fonts are all prepared before the events below
    // build the dialogs and the menu.
    _OpenUIs = Dynamic::array();
    IM::initialize(true);
    _ShortcutsEnabled = true;
    const auto f1 = Script::getFont(1304);
    const auto f2 = Script::getFont(1305);
    _EditorFont = f1 ? Dynamic(std::static_pointer_cast<platform::core::Object>(f1)) : Dynamic();
    _EditorFont2 = f2 ? Dynamic(std::static_pointer_cast<platform::core::Object>(f2)) : Dynamic();
    // The scene entered without the console's `viver` has no map: no view, rather than an engine
    // error that would send the editor straight back to the console.
    if (OrvintEngine::mapSectorTally() >= 0) {
        // The five layer numbers are assigned before the drawing layer is initialised; keep that
        // order when adding a layer.
        OrvintEngine::setMapEditorRenderingLayer(0);
        OrvintEngine::setMapEditorSpriteLayer(1);
        OrvintEngine::setMapEditorGridLayer(2);
        OrvintEngine::setMapEditorCursorLayer(3);
        OrvintEngine::setMapEditorfxLayer(4);
        OrvintEngine::initMapDrawingLayer();
    }
    // These are sent even when there is no map, so the menu and dialogs are still asked for. They
    // need their registered names, like other events sent through sayToSelf.
    for (const char* event : {"MakeQuitDialog", "MakeDialogs", "MakeMenu", "SectorInit"}) sayToSelf(event);

    auto self = std::static_pointer_cast<MapEd>(shared_from_this());
    addWhenDrawingListener(nullptr, mebBound(self, [](MapEd& me, DynamicArray& args) {
                               using com::quorbel::graphics::G;
                               // The cast gives null for an argument that is not a G, and the
                               // frame is then skipped.
                               auto* g = args.empty() ? nullptr : dynamic_cast<G*>(args[0].getObject().get());
                               if (g && me.wrapperEnabled()) me.draw(*g);
                           }));
    // A key or a mouse press clears the map editor's alerts, whatever else that press does;
    // _ShortcutsEnabled plays no part.
    addAnyKeyPressedListener(mebBound(self, [](MapEd& me, DynamicArray&) {
        if (me.wrapperEnabled()) OrvintEngine::mapEditorClearAlerts();
    }));
    addMousePressedListener(mebBound(self, [](MapEd& me, DynamicArray&) {
        if (me.wrapperEnabled()) OrvintEngine::mapEditorClearAlerts();
    }));
    // Drives the repeated steps while Ctrl is held. The test for an enabled behavior is inside
    // repeatTick, not here.
    Script::runPeriodically(50, mebBound(self, [](MapEd& me, DynamicArray&) { me.repeatTick(); }));

    // The key table: control, gated, what a press does.
    using Action = void (*)(MapEd&);
    // A gated control is ignored while _ShortcutsEnabled is false, that is, while a dialog or the
    // alert box has the keyboard. The action is a plain function pointer, so its lambda cannot
    // capture and gets the behavior as its argument.
    struct Key {
        const char* control;
        bool gated;
        Action act;
    };
    // The table must stay static: the listeners below keep references to its entries and go on
    // using them after init has returned.
    static const Key KEYS[] = {
        {"left", true, [](MapEd&) { step(0, -1, 0); }},
        {"right", true, [](MapEd&) { step(0, 1, 0); }},
        {"up", true, [](MapEd&) { step(-1, 0, 0); }},
        {"down", true, [](MapEd&) { step(1, 0, 0); }},
        {"Grid Toggle", true, [](MapEd& me) { me.sayToSelf("ToggleGrid"); }},
        {"Sector View", true, [](MapEd& me) { me.sayToSelf("ToggleSectorView"); }},
        {"Sector Follow", true, [](MapEd& me) { me.sayToSelf("ToggleFollowSector"); }},
        {"PgUP", false,
         [](MapEd&) {
             // With Ctrl the page keys move the sector instead of the cursor. They are not gated,
             // so they also work while a dialog is open.
             if (Script::isCtrlDown()) {
                 OrvintEngine::moveSectorUp();
             } else {
                 step(0, 0, 1);
             }
         }},
        {"PgDN", false,
         [](MapEd&) {
             if (Script::isCtrlDown()) {
                 OrvintEngine::moveSectorDown();
             } else {
                 step(0, 0, -1);
             }
         }},
        {"Palette", true, [](MapEd& me) { me.sayToSelf("SelectPalette"); }},
        {"Tile", true, [](MapEd& me) { me.sayToSelf("SelectTile"); }},
        {"enter", true,
         [](MapEd& me) {
             // With no tile chosen, enter does nothing at all; the alert is kept for a tile that
             // the engine refuses to set.
             if (me._CurrentTile.empty()) return;
             if (!OrvintEngine::mapSetTile()) me._customBlock_makeAlertBox("Could not set tile!");
         }},
        {"Delete", true, [](MapEd&) { OrvintEngine::mapDeleteTile(); }},
        {"Add", true, [](MapEd& me) { me.sayToSelf("SectorAddTile"); }},
        {"Subtract", true, [](MapEd& me) { me.sayToSelf("SectorDeleteTile"); }},
        {"Shifty", false, [](MapEd& me) { me.shiftWentDown(); }},
    };
    for (const Key& key : KEYS) {
        // One listener for each entry acts on presses only. Releases are dropped here, which is
        // why "Shifty" needs a second listener for its release.
        addKeyStateListener(key.control, mebBound(self, [&key](MapEd& me, DynamicArray& args) {
                                if (!me.wrapperEnabled() || !mebPressed(args)) return;
                                if (key.gated && !me._ShortcutsEnabled) return;
                                key.act(me);
                            }));
    }
    // Not gated, so a dialog that opens while the key is held cannot leave the highlight extending
    // after the release.
    addKeyStateListener("Shifty", mebBound(self, [](MapEd& me, DynamicArray& args) {
                            if (me.wrapperEnabled() && mebReleased(args)) OrvintEngine::endHighlight();
                        }));
    // The engine keeps the Shift key for a control of its own, so a "Shifty" bound to Shift never
    // sees it: the box also spans while that control is held.
    addKeyStateListener(com::quorbel::Engine::state().INTERNAL_SHIFT, mebBound(self, [](MapEd& me, DynamicArray& args) {
                            if (!me.wrapperEnabled()) return;
                            if (mebPressed(args)) me.shiftWentDown();
                            if (mebReleased(args)) OrvintEngine::endHighlight();
                        }));
    // Escape is never gated, since closing a dialog is its main work and the gate is shut just
    // then.
    addKeyStateListener("escape", mebBound(self, [](MapEd& me, DynamicArray& args) {
                            if (me.wrapperEnabled() && mebPressed(args)) me.escapePressed();
                        }));
}

// --- keys ---

void MapEd::step(std::int32_t rows, std::int32_t columns, std::int32_t levels) {
    OrvintEngine::moveCursorBy(rows, columns, levels);
}

// With a dialog open, Shift goes down for a capital typed into its field: a box anchored then at
// the cursor would be taken by the dialog's command (a new sector's OK takes the cursor cell out
// of its sector). A finished box still resumes, and the release always ends the extending.
void MapEd::shiftWentDown() {
    if (!_ShortcutsEnabled && !MapEditor::state().doHighlight) return;
    OrvintEngine::beginHighlight();
}

// Without Ctrl a press steps once, through the key table; with Ctrl held, each tick steps again.
// Ticks do nothing while a dialog keeps the editing keys off.
void MapEd::repeatTick() {
    if (!wrapperEnabled() || !_ShortcutsEnabled || !Script::isCtrlDown()) return;
    struct Held {
        const char* control;
        std::int32_t r, c, l;
    };
    // Ctrl with a page key steps the opposite way of the plain press: kept as the editor always did.
    static const Held HELD[] = {{"left", 0, -1, 0}, {"right", 0, 1, 0}, {"up", -1, 0, 0},
                                {"down", 1, 0, 0},  {"PgUP", 0, 0, -1}, {"PgDN", 0, 0, 1}};
    // The first held control in table order wins and the tick ends there, so left and up held
    // together move left and not diagonally.
    for (const Held& h : HELD) {
        if (Script::isKeyDown(h.control)) {
            step(h.r, h.c, h.l);
            return;
        }
    }
}

// Escape does one thing for each press, in this order: it hides the quit dialog if that is
// showing, else closes all the open dialogs, else offers to quit.
void MapEd::escapePressed() {
    if (IM::showingInterfaceByName(_QuitDialog)) {
        IM::hideElement(_QuitDialog, true);
        return;
    }
    auto list = _OpenUIs.getArray();
    if (list && !list->empty()) {
        // The loop walks a copy because the calls inside it may change _OpenUIs; the list itself
        // is emptied only at the end.
        const DynamicArray names = *list;
        for (const auto& name : names) {
            // These two dialogs belong to something already added to the map, a light or an exit.
            // Leaving by Escape counts as a cancel, so the new item is taken out again before its
            // dialog is hidden.
            if (name.toString() == "AddSectorLight2") dropJustAddedLight();
            if (name.toString() == "ConfigureExit") dropJustAddedExit();
            _ShortcutsEnabled = true;
            IM::hideElement(name.toString(), true);
        }
        list->clear();
        return;
    }
    showQuitDialog();
}

// --- the alert box ---

void MapEd::_customBlock_makeAlertBox(const std::string& message) {
    // The box is always built under the same name, so one still showing is taken down first. A new
    // message therefore replaces the old one and does not queue behind it.
    if (IM::showingInterfaceByName("alertbox")) {
        _ShortcutsEnabled = true;
        IM::hideElement("alertbox", true);
        IM::deleteInterfaceByName("alertbox");
    }
    const auto f = font();
    const double scale = com::quorbel::Engine::state().SCALE;
    // The measured width is divided by SCALE to get the units of the screen size. Without a font
    // it is 0, which leads to the smallest box, 128 by 22.
    const double tw = f && f->font ? f->font->getTextWidth(message, f->letterSpacing) / scale : 0;
    // The width is the text plus 24, held between 128 and 320: text of 60 gives 128, text of 200
    // gives 224 and text of 400 gives 320.
    const double w = tw + 24 > 320 ? 320 : std::max(tw + 24, 128.0);
    _w = w;
    const double lh = (f ? f->getHeight() : 0) / scale + 1;
    // An estimate of the wrapped lines: text of 400 in a box of 320 is 1.25, so 2 lines. With a
    // line height of 11 the box is then 2 * 11 + 22 = 44 high, the 22 leaving room for the button.
    const double n = std::ceil(tw / w);
    const double h = n * lh + 22;
    _h = h;
    // centreBox reads _w and _h, so both are stored before this call, and the element is created
    // from the _x and _y it works out.
    centreBox();
    using platform::core::truncTo;
    IM::createInterfaceElementWithName(truncTo<std::int32_t>(_x), truncTo<std::int32_t>(_y), "alertbox", MEB_HUD_LAYER,
                                       IM::TYPEID_NORMAL);
    IM::setSizeWidth("alertbox", truncTo<std::int32_t>(w));
    IM::setSizeHeight("alertbox", truncTo<std::int32_t>(h));
    IM::setBodyFont("alertbox", f);
    IM::setBodyText("alertbox", message);
    IM::setParameter(5, "alertbox", 1);
    // This and the button below share one handler, so both ways of closing the box restore the
    // keys by the same rule.
    IM::setMouseNotFunction("alertbox", handler(&MapEd::dismissAlert));
    IM::renderElement("alertbox");
    // The position is relative to the box: in one 320 wide the button of 32 starts at 144. It
    // starts 17 above the bottom edge and is 14 high, which leaves 3 below it.
    IM::createChildInterfaceElementWithName(truncTo<std::int32_t>((w - 32) * 0.5), truncTo<std::int32_t>(h - 17),
                                            "alertboxbutton", "alertbox", IM::TYPEID_NORMAL);
    IM::setSizeWidth("alertboxbutton", 32);
    IM::setSizeHeight("alertboxbutton", 14);
    IM::setTitleFont("alertboxbutton", f);
    IM::setTitleText("alertboxbutton", "OK");
    IM::setTitleJustifyV("alertboxbutton", 1);
    IM::setClick("alertboxbutton", true);
    IM::setMouseFunction("alertboxbutton", handler(&MapEd::dismissAlert));
    IM::renderElement("alertboxbutton");
    // The alert turns the keys off but does not enter itself in _OpenUIs, so dismissAlert can tell
    // from that list whether a dialog lies beneath.
    _ShortcutsEnabled = false;
    IM::showElement("alertbox", true);
}

void MapEd::dismissAlert() {
    // An alert over a dialog left open (an invalid light type) keeps the editing keys off: on,
    // the text typed into the dialog after moved the cursor and a "-" in a number field took the
    // cursor cell out of its sector.
    const auto open = _OpenUIs.getArray();
    // A missing list counts as no open dialog. With one name still listed, the keys stay off until
    // that dialog closes.
    _ShortcutsEnabled = !open || open->empty();
    IM::hideElement("alertbox", true);
    IM::deleteInterfaceByName("alertbox");
}

// --- editing commands ---

void MapEd::_customEvent_ToggleGrid() { OrvintEngine::cycleSectorGridTypes(); }
// These commands go straight to the engine and do not look at _ShortcutsEnabled. The gate is in
// the key table, so a message sent by name runs them even while the keys are off.
void MapEd::_customEvent_ToggleSectorView() { OrvintEngine::toggleSectorView(); }
void MapEd::_customEvent_ToggleFollowSector() { OrvintEngine::toggleFollowSector(); }
void MapEd::_customEvent_ToggleShowDoors() { OrvintEngine::toggleShowDoors(); }
void MapEd::_customEvent_SectorAddTile() { OrvintEngine::mapAddTileSector(); }
void MapEd::_customEvent_SectorDeleteTile() { OrvintEngine::mapDeleteTileSector(); }
void MapEd::_customEvent_BuildDoorways() { OrvintEngine::findDoorways(); }
void MapEd::_customEvent_MakeInvis() { OrvintEngine::makeInvisibleWalls(); }
void MapEd::_customEvent_DelInvis() { OrvintEngine::deleteInvisibleWalls(); }
void MapEd::_customEvent_MakeAir() { OrvintEngine::makeAirTiles(); }
void MapEd::_customEvent_DelAir() { OrvintEngine::deleteAirTiles(); }

}  // namespace scripts

// --- registration ---

ORVINT_REGISTER_CLASS(scripts::Design_712_712_MapEditorBehavior, "scripts.Design_712_712_MapEditorBehavior",
                      com::quorbel::behavior::SceneScript) {
    using B = scripts::Design_712_712_MapEditorBehavior;
    // The engine argument is null, and the arguments passed in are ignored.
    c.factory([](platform::core::DynamicArray&) { return std::make_shared<B>(0, nullptr); });
    // The strings are the names by which scene values and messages find these members:
    // keepUnsavedWorkOnExit reads "_HideMe" this way, and init sends four of the events below. A
    // new event needs its entry here as well as its method.
    c.field("_EditorFont", &B::_EditorFont)
        .field("_EditorFont2", &B::_EditorFont2)
        .field("_m", &B::_m)
        .field("_Ready", &B::_Ready)
        .field("_img", &B::_img)
        .field("_HideMe", &B::_HideMe)
        .field("_x", &B::_x)
        .field("_y", &B::_y)
        .field("_w", &B::_w)
        .field("_h", &B::_h)
        .field("_QuitDialog", &B::_QuitDialog)
        .field("_YesButton", &B::_YesButton)
        .field("_NoButton", &B::_NoButton)
        .field("_PaletteDialog", &B::_PaletteDialog)
        .field("_Menu", &B::_Menu)
        .field("_LVar", &B::_LVar)
        .field("_Columns", &B::_Columns)
        .field("_ColumnWidth", &B::_ColumnWidth)
        .field("_NVar", &B::_NVar)
        .field("_CurrentPalette", &B::_CurrentPalette)
        .field("_Skip", &B::_Skip)
        .field("_r", &B::_r)
        .field("_c", &B::_c)
        .field("_Rows", &B::_Rows)
        .field("_y2", &B::_y2)
        .field("_x2", &B::_x2)
        .field("_RowHeight", &B::_RowHeight)
        .field("_CurrentTile", &B::_CurrentTile)
        .field("_l", &B::_l)
        .field("_HeaderHeight", &B::_HeaderHeight)
        .field("_ColumnHeader", &B::_ColumnHeader)
        .field("_ValidSpecial", &B::_ValidSpecial)
        .field("_UIEName", &B::_UIEName)
        .field("_CurrentData", &B::_CurrentData)
        .field("_b", &B::_b)
        .field("_ShortcutsEnabled", &B::_ShortcutsEnabled)
        .field("_OpenUIs", &B::_OpenUIs)
        .field("_RepeatTicks", &B::_RepeatTicks)
        .method("_customBlock_makeAlertBox", &B::_customBlock_makeAlertBox)
        .method("_customEvent_ToggleGrid", &B::_customEvent_ToggleGrid)
        .method("_customEvent_ToggleSectorView", &B::_customEvent_ToggleSectorView)
        .method("_customEvent_ToggleFollowSector", &B::_customEvent_ToggleFollowSector)
        .method("_customEvent_ToggleShowDoors", &B::_customEvent_ToggleShowDoors)
        .method("_customEvent_SectorAddTile", &B::_customEvent_SectorAddTile)
        .method("_customEvent_SectorDeleteTile", &B::_customEvent_SectorDeleteTile)
        .method("_customEvent_BuildDoorways", &B::_customEvent_BuildDoorways)
        .method("_customEvent_MakeInvis", &B::_customEvent_MakeInvis)
        .method("_customEvent_DelInvis", &B::_customEvent_DelInvis)
        .method("_customEvent_MakeAir", &B::_customEvent_MakeAir)
        .method("_customEvent_DelAir", &B::_customEvent_DelAir)
        .method("_customEvent_MakeMenu", &B::_customEvent_MakeMenu)
        .method("_customEvent_MakeQuitDialog", &B::_customEvent_MakeQuitDialog)
        .method("_customEvent_MakeDialogs", &B::_customEvent_MakeDialogs)
        .method("_customEvent_SaveMap", &B::_customEvent_SaveMap)
        .method("_customEvent_ExportMap", &B::_customEvent_ExportMap)
        .method("_customEvent_Quit", &B::_customEvent_Quit)
        .method("_customEvent_Close", &B::_customEvent_Close)
        .method("_customEvent_SectorInit", &B::_customEvent_SectorInit)
        .method("_customEvent_DefineSector", &B::_customEvent_DefineSector)
        .method("_customEvent_ConfigureSector", &B::_customEvent_ConfigureSector)
        .method("_customEvent_SectorAmbient", &B::_customEvent_SectorAmbient)
        .method("_customEvent_SelectPalette", &B::_customEvent_SelectPalette)
        .method("_customEvent_SelectTile", &B::_customEvent_SelectTile)
        .method("_customEvent_AddSectorLight", &B::_customEvent_AddSectorLight)
        .method("_customEvent_MakeExits", &B::_customEvent_MakeExits)
        .method("_customEvent_AddSectorLight2", &B::_customEvent_AddSectorLight2)
        .method("_customEvent_MakeExits2", &B::_customEvent_MakeExits2)
        .method("_customEvent_ConfigureTile", &B::_customEvent_ConfigureTile)
        .method("_customEvent_ConfigureSprite", &B::_customEvent_ConfigureSprite)
        .method("_customEvent_CFG_SPEC_FBWALL", &B::_customEvent_CFG_SPEC_FBWALL)
        .method("_customEvent_CFG_SPEC_SPIKES", &B::_customEvent_CFG_SPEC_SPIKES)
        .method("_customEvent_CFG_SPEC_SENSOR", &B::_customEvent_CFG_SPEC_SENSOR)
        .method("_customEvent_CFG_SPEC_DOOR", &B::_customEvent_CFG_SPEC_DOOR)
        .method("_customEvent_CFG_SPEC_SWITCH", &B::_customEvent_CFG_SPEC_SWITCH)
        .method("_customEvent_CFG_SPEC_CHEST", &B::_customEvent_CFG_SPEC_CHEST)
        .method("_customEvent_CFG_SPEC_FLAG", &B::_customEvent_CFG_SPEC_FLAG)
        .method("_customEvent_AIMapRebuild", &B::_customEvent_AIMapRebuild)
        .method("_customEvent_AIMapRebuild2", &B::_customEvent_AIMapRebuild2)
        .method("_customEvent_AIMapView", &B::_customEvent_AIMapView)
        .method("_customEvent_AIMapView2", &B::_customEvent_AIMapView2);
    // The events whose bodies are empty: named, so a menu item or a message finds them.
    for (const char* event : {"Properties", "ImportMap", "DeleteSector", "ConfigureSpecial", "BuildMap", "MakeVolumes",
                              "ViewSector", "SelectTool", "Copy", "Paste", "MapAmbient", "AddMapLight"}) {
        // The names in this list all share one method. To give one a body, take it out of the list
        // and register it with its own method in the chain above.
        c.method(std::string("_customEvent_") + event, &B::_customEvent_Nothing);
    }
}
