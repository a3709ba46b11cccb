// Sections: construction · start and listeners · menu and dialogs · track dialogs and plots ·
// playing and the help label · heading and leaving · registration
#include "scripts/editor/Design_732_732_VSoundEditorBehavior.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/graphics/G.h"
#include "com/quorbel/graphics/fonts/BitmapFont.h"
#include "com/quorbel/models/Font.h"
#include "isometric/OrvintEngine.h"
#include "isometric/sound/VSEdit.h"
#include "isometric/ui/InterfaceMGraph.h"
#include "isometric/ui/InterfaceManager.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>
#include <vector>

namespace scripts {

using com::quorbel::Engine;
using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using platform::core::numberToString;
using IM = InterfaceManager;
using Editor = Design_732_732_VSoundEditorBehavior;

namespace {

constexpr const char* QUIT_DIALOG = "Quit Dialog";
constexpr const char* SAVE_DIALOG = "SaveDialog";
constexpr const char* SAVE_FIELD = "SaveDialog.TIF1";
constexpr const char* HELP_LABEL = "helplabel";
constexpr const char* LETTERS[] = {"a", "b", "c", "d", "e", "f"};

std::int32_t soundWhole(double v) { return platform::core::truncTo<std::int32_t>(v); }

double soundScale() {
    const double s = Engine::state().SCALE;
    return s > 0 ? s : 1;
}

std::shared_ptr<com::quorbel::models::Font> fontOf(const Dynamic& d) {
    return d.getObjectAs<com::quorbel::models::Font>();
}

Dynamic fontValue(std::int32_t id) {
    const auto f = Script::getFont(id);
    return f ? Dynamic(std::static_pointer_cast<platform::core::Object>(f)) : Dynamic();
}

void helper(const char* block, DynamicArray args) {
    Script::sayToScene(Editor::UI_HELPER, std::string("_customBlock_") + block, Dynamic::array(std::move(args)));
}

void soundSay(const char* event) { Script::sayToScene(Editor::NAME, std::string("_customEvent_") + event, Dynamic()); }

std::string graphName(std::int32_t n) { return "graph" + numberToString(n); }

// How many track dialogs stand one under the other above the help label: three on the game's
// screen. A sound with more tracks shows them a page of that many at a time.
std::int32_t tracksPerPage() {
    const double room = Script::getScreenHeight() - 16 - 14 - 104;
    return room < 0 ? 1 : platform::core::truncTo<std::int32_t>(room / 108) + 1;
}

std::int32_t pageOf(std::int32_t track) { return track / tracksPerPage(); }

std::int32_t pageCount() {
    const std::int32_t tracks = OrvintEngine::vsedit_numTracks();
    return tracks <= 0 ? 1 : (tracks - 1) / tracksPerPage() + 1;
}

// A typed coefficient: the longest leading number ("1.2.3" is 1.2, "-.5" is -0.5); nothing
// readable, or a number too large to hold, writes 0.
double typedNumber(const Dynamic& value) {
    if (!value.isString()) return 0;
    const double v = platform::core::parseDecimalPrefix(value.getString());
    return std::isfinite(v) ? v : 0;
}

}  // namespace

// --- construction ---

Editor::Design_732_732_VSoundEditorBehavior(std::int32_t unused, com::quorbel::Engine* engine)
    : SceneScript(unused, engine) {
    nameMap["Open UIs"] = "_OpenUIs";
    nameMap["Can Play"] = "_CanPlay";
    nameMap["Editor Font"] = "_EditorFont";
    nameMap["Editor Font 2"] = "_EditorFont2";
    nameMap["Menu"] = "_Menu";
    nameMap["Hide Me"] = "_HideMe";
    nameMap["Yes Button"] = "_YesButton";
    nameMap["No Button"] = "_NoButton";
    nameMap["w"] = "_w";
    nameMap["h"] = "_h";
    nameMap["x"] = "_x";
    nameMap["y"] = "_y";
    nameMap["m"] = "_m";
    nameMap["UIE Name"] = "_UIEName";
    nameMap["t"] = "_t";
    nameMap["TN"] = "_TN";
    nameMap["Shortcuts Enabled"] = "_ShortcutsEnabled";
}

Dynamic Editor::bound(void (Editor::*op)()) {
    std::weak_ptr<Editor> weak = std::static_pointer_cast<Editor>(shared_from_this());
    return Dynamic::function([weak, op](DynamicArray&) {
        if (auto me = weak.lock()) ((*me).*op)();
        return Dynamic();
    });
}

// --- start and listeners ---

void Editor::init() {
    OrvintEngine::jukebox_enableClock();
    _OpenUIs = Dynamic::array();
    IM::initialize(true);
    _CanPlay = true;
    _EditorFont = fontValue(FONT);
    _EditorFont2 = fontValue(FONT2);
    soundSay("MakeQuitDialog");
    soundSay("MakeSaveDialog");
    soundSay("MakeMenu");
    std::weak_ptr<Editor> weak = std::static_pointer_cast<Editor>(shared_from_this());
    Script::runLater(10, Dynamic::function([weak](DynamicArray&) {
                         if (auto me = weak.lock()) {
                             soundSay("MakeGraphs");
                             me->_t = -1;
                             soundSay("MakeLabel");
                         }
                         return Dynamic();
                     }));
    addMouseReleasedListener(bound(&Editor::released));
    addWhenDrawingListener(nullptr, Dynamic::function([weak](DynamicArray& args) {
                               auto me = weak.lock();
                               auto* g = args.empty() ? nullptr
                                                      : dynamic_cast<com::quorbel::graphics::G*>(args[0].getObject().get());
                               if (me && g) me->heading(*g);
                               return Dynamic();
                           }));
    addKeyStateListener("escape", Dynamic::function([weak](DynamicArray& args) {
                            auto me = weak.lock();
                            if (me && me->wrapperEnabled() && !args.empty() && args[0].asBoolean()) soundSay("Quit");
                            return Dynamic();
                        }));
    for (const auto& [control, step] : {std::pair{"PgDN", 1}, std::pair{"PgUP", -1}}) {
        addKeyStateListener(control, Dynamic::function([weak, step = step](DynamicArray& args) {
                                auto me = weak.lock();
                                if (me && me->wrapperEnabled() && !args.empty() && args[0].asBoolean())
                                    me->showPage(me->page + step);
                                return Dynamic();
                            }));
    }
}

void Editor::keepUnexportedWorkOnExit() { VSEdit::keepUnexportedWork(); }

void Editor::openUI(const std::string& name) { _OpenUIs.push(Dynamic(name)); }

void Editor::closeUI(const std::string& name) {
    const auto list = _OpenUIs.getArray();
    if (!list) return;
    for (auto it = list->begin(); it != list->end(); ++it) {
        if (it->toString() != name) continue;
        list->erase(it);
        return;
    }
}

double Editor::textWidth(const std::string& text) const {
    const auto f = fontOf(_EditorFont);
    if (!f || !f->font) return 0;
    return f->font->getTextWidth(text, f->letterSpacing, 1.0) / soundScale();
}

// --- menu and dialogs ---

void Editor::makeMenu() {
    _Menu = "Menu";
    IM::createInterfaceElementWithName(0, 0, _Menu, -1, IM::TYPEID_NORMAL);
    IM::setSizeWidth(_Menu, Script::getScreenWidth());
    IM::setSizeHeight(_Menu, 12);
    IM::setTitleFont(_Menu, fontOf(_EditorFont));
    IM::setParameter(6, _Menu, 0);
    IM::makeMenu(_Menu);
    IM::addSubmenuToMenu(_Menu, "FileMenu", "File");
    std::weak_ptr<Editor> weak = std::static_pointer_cast<Editor>(shared_from_this());
    for (const auto& [item, title, event] : {std::tuple{"FileMenu.Export", "Export Library", "Export"},
                                             std::tuple{"FileMenu.Quit", "Quit", "Quit"}}) {
        IM::addItemToMenu(_Menu, item, title, Dynamic::function([weak, event = event](DynamicArray&) {
                              if (auto me = weak.lock()) me->takeThisRelease();
                              soundSay(event);
                              return Dynamic();
                          }));
    }
    // More tracks than the screen holds: the pages are reached from the menu as well as by the keys.
    if (pageCount() > 1) {
        IM::addSubmenuToMenu(_Menu, "TracksMenu", "Tracks");
        for (const auto& [item, title, step] : {std::tuple{"TracksMenu.Next", "Next Tracks (PgDn)", 1},
                                                std::tuple{"TracksMenu.Previous", "Previous Tracks (PgUp)", -1}}) {
            IM::addItemToMenu(_Menu, item, title, Dynamic::function([weak, step = step](DynamicArray&) {
                                  if (auto me = weak.lock()) {
                                      me->takeThisRelease();
                                      me->showPage(me->page + step);
                                  }
                                  return Dynamic();
                              }));
        }
    }
    IM::renderElement(_Menu);
    IM::showElement(_Menu, true);
}

void Editor::makeQuitDialog() {
    _YesButton = "Yes Button";
    _NoButton = "No Button";
    _w = 128;
    _h = 48;
    _x = (Script::getScreenWidth() - _w) * 0.5;
    _y = (Script::getScreenHeight() - _h) / 3;
    const auto font = fontOf(_EditorFont);
    IM::createInterfaceElementWithName(soundWhole(_x), soundWhole(_y), QUIT_DIALOG, -1, IM::TYPEID_NORMAL);
    IM::setSizeWidth(QUIT_DIALOG, soundWhole(_w));
    IM::setSizeHeight(QUIT_DIALOG, soundWhole(_h));
    IM::setTitleFont(QUIT_DIALOG, font);
    IM::setTitleText(QUIT_DIALOG, "Really Exit?");
    IM::renderElement(QUIT_DIALOG);
    const struct {
        const std::string& name;
        double x;
        const char* title;
        void (Editor::*click)();
    } buttons[] = {{_YesButton, (_w - 32) * 0.25, "Yes", &Editor::yes}, {_NoButton, (_w - 32) * 0.75, "No", &Editor::no}};
    for (const auto& b : buttons) {
        IM::createChildInterfaceElementWithName(soundWhole(b.x), soundWhole(_h - 17), b.name, QUIT_DIALOG, IM::TYPEID_NORMAL);
        IM::setSizeWidth(b.name, 32);
        IM::setSizeHeight(b.name, 14);
        IM::setTitleFont(b.name, font);
        IM::setTitleText(b.name, b.title);
        IM::setTitleJustifyV(b.name, 1);
        IM::setClick(b.name, true);
        IM::setMouseFunction(b.name, bound(b.click));
        IM::renderElement(b.name);
    }
}

void Editor::makeSaveDialog() {
    _w = 188;
    _h = 60;
    _x = (Script::getScreenWidth() - _w) * 0.5;
    _y = (Script::getScreenHeight() - _h) / 3;
    const auto font = fontOf(_EditorFont);
    IM::createInterfaceElementWithName(soundWhole(_x), soundWhole(_y), SAVE_DIALOG, -1, IM::TYPEID_NORMAL);
    IM::setSizeWidth(SAVE_DIALOG, soundWhole(_w));
    IM::setSizeHeight(SAVE_DIALOG, soundWhole(_h));
    IM::setTitleFont(SAVE_DIALOG, font);
    IM::setTitleText(SAVE_DIALOG, "Export Library To File");
    IM::renderElement(SAVE_DIALOG);
    IM::createChildInterfaceElementWithName(soundWhole((_w - 160) * 0.5), soundWhole(_h - 38), SAVE_FIELD, SAVE_DIALOG,
                                            IM::TYPEID_NORMAL);
    IM::setSizeWidth(SAVE_FIELD, 160);
    IM::setSizeHeight(SAVE_FIELD, 14);
    IM::setBodyFont(SAVE_FIELD, font);
    IM::setBodyJustifyV(SAVE_FIELD, 1);
    IM::setClick(SAVE_FIELD, true);
    // Kind 6: letters, digits, ".", "_" and "-", so a typed name cannot leave the data folder.
    IM::makeTextInputField(SAVE_FIELD, "", Dynamic(6));
    IM::setColorInputActive(SAVE_FIELD, IM::COLOR_TYPING_DARK);
    IM::renderElement(SAVE_FIELD);
    const struct {
        const char* name;
        double x;
        std::int32_t width;
        const char* title;
        void (Editor::*click)();
    } buttons[] = {{"SaveDialog.SaveButton", (_w - 32) * 0.25, 32, "Save", &Editor::save},
                   {"SaveDialog.CancelButton", (_w - 48) * 0.75, 48, "Cancel", &Editor::cancel}};
    for (const auto& b : buttons) {
        IM::createChildInterfaceElementWithName(soundWhole(b.x), soundWhole(_h - 17), b.name, SAVE_DIALOG, IM::TYPEID_NORMAL);
        IM::setSizeWidth(b.name, b.width);
        IM::setSizeHeight(b.name, 14);
        IM::setTitleFont(b.name, font);
        IM::setTitleText(b.name, b.title);
        IM::setTitleJustifyV(b.name, 1);
        IM::setClick(b.name, true);
        IM::setMouseFunction(b.name, bound(b.click));
        IM::renderElement(b.name);
    }
}

void Editor::takeThisRelease() {
    // Only a click function that a mouse release ran: one run by a key leaves the next release
    // to the plots.
    if (Script::isMouseReleased()) releaseTaken = true;
}

bool Editor::overOpenDialog() const {
    const auto hit = IM::hitElement(platform::core::truncTo<std::int32_t>(Script::getMouseX()),
                                    platform::core::truncTo<std::int32_t>(Script::getMouseY()));
    for (auto e = hit; e; e = e->getParent()) {
        if (e->id == SAVE_DIALOG || e->id == QUIT_DIALOG) return true;
    }
    return false;
}

void Editor::yes() {
    takeThisRelease();
    _CanPlay = true;
    IM::hideElement(QUIT_DIALOG, true);
    closeUI(QUIT_DIALOG);
    Script::shoutToScene("_customEvent_Close", Dynamic());
}

void Editor::no() {
    takeThisRelease();
    _CanPlay = true;
    IM::hideElement(QUIT_DIALOG, true);
    closeUI(QUIT_DIALOG);
}

void Editor::quit() {
    if (IM::showingInterfaceByName(QUIT_DIALOG)) {
        no();
        return;
    }
    _CanPlay = false;
    IM::showElement(QUIT_DIALOG, true);
    openUI(QUIT_DIALOG);
}

void Editor::exportDialog() {
    if (IM::showingInterfaceByName(SAVE_DIALOG)) return;
    IM::showElement(SAVE_DIALOG, true);
    openUI(SAVE_DIALOG);
}

void Editor::closeDialog(const std::string& name) {
    _ShortcutsEnabled = true;
    IM::hideElement(name, true);
    closeUI(name);
}

void Editor::save() {
    takeThisRelease();
    const Dynamic typed = IM::getValue(SAVE_FIELD);
    const std::string name = typed.isString() ? typed.getString() : std::string();
    // The facade refuses a bad name or a failed write with a coded error; the label tells which.
    // Once told there, the refusal is the user's to mend, not an engine fault: left in the error
    // state it met the user back at the console as "ENGINE HALT". An error state from before the
    // export is left as it was.
    const std::size_t before = OrvintEngine::errors().size();
    const bool faultBefore = OrvintEngine::errorState();
    OrvintEngine::vsedit_export(name);
    const auto errors = OrvintEngine::errors();
    notice = errors.size() > before ? errors.back() : "Exported ./assets/data/" + name;
    if (!faultBefore && errors.size() > before) OrvintEngine::resetErrors();
    closeDialog(SAVE_DIALOG);
    if (IM::isInterfaceByName(HELP_LABEL)) IM::deleteInterfaceByName(HELP_LABEL);
    soundSay("MakeLabel");
}

void Editor::cancel() {
    takeThisRelease();
    closeDialog(SAVE_DIALOG);
}

// --- track dialogs and plots ---

void Editor::makeGraphs() {
    const std::int32_t tracks = OrvintEngine::vsedit_numTracks();
    if (tracks <= 0) notice = NO_SOUND;
    for (std::int32_t n = 0; n < tracks; ++n) displayGen(n);
}

void Editor::displayGen(double track) {
    const std::int32_t n = soundWhole(track);
    const std::string g = graphName(n);
    _UIEName = g;
    _h = 104;
    _x = 4;
    _w = Script::getScreenWidth() - 8;
    _y = 108.0 * (n % tracksPerPage()) + 14;
    helper("MEUI_MakeDialog", {Dynamic(g), Dynamic(_x), Dynamic(_y), Dynamic(_w), Dynamic(_h),
                               Dynamic("Track " + numberToString(n))});
    IM::renderElement(g);
    makeGraph(n);
    helper("MEUI_label2", {Dynamic(g + "F"), Dynamic(g), Dynamic(260), Dynamic(16), Dynamic(_w - 264), Dynamic(16),
                           Dynamic("Filename: " + OrvintEngine::vsedit_getFilename(n))});
    IM::renderElement(g + "F");
    const double columns[] = {_w - 234, _w - 184, _w - 134};
    auto row = [&](std::size_t first, double y) {
        for (std::size_t i = 0; i < 3; ++i) {
            const char* letter = LETTERS[first + i];
            helper("meui_num_input",
                   {Dynamic(g + "c" + letter), Dynamic(g), Dynamic(columns[i]), Dynamic(y), Dynamic(48), Dynamic(14),
                    Dynamic(numberToString(OrvintEngine::vsedit_getCoefficient(letter, n)))});
        }
    };
    row(3, _h - 18);
    helper("meui_button", {Dynamic(g + "cbtn"), Dynamic(g), Dynamic(_w - 84), Dynamic(_h - 18), Dynamic(80),
                           Dynamic(14), Dynamic("<< Update")});
    IM::setbdata(g + "cbtn", Dynamic(n));
    row(0, _h - 34);
    const std::pair<const char*, double> labels[] = {
        {"Coefficients: ", _h - 50}, {"Near: t=[0,1]:", _h - 34}, {"Dist: t=[1,3]:", _h - 18}};
    int k = 1;
    for (const auto& [text, y] : labels) {
        _m = text;
        const double tw = textWidth(_m);
        helper("MEUI_label2", {Dynamic(g + "cl" + std::to_string(k++)), Dynamic(g), Dynamic(_w - (tw + 6 + 234)),
                               Dynamic(y), Dynamic(tw + 4), Dynamic(14), Dynamic(_m)});
    }
    IM::setMouseFunction(g + "cbtn", bound(&Editor::update));
    if (pageOf(n) == page) IM::showElement(g, true);
}

void Editor::makeGraph(double track) {
    const std::int32_t n = soundWhole(track);
    const std::string plot = graphName(n) + "G";
    helper("MEUI_blank", {Dynamic(plot), Dynamic(graphName(n)), Dynamic(4), Dynamic(16), Dynamic(256), Dynamic(84)});
    auto& p = InterfaceMGraph::state();
    p.img_width = 256;
    p.img_height = 84;
    p.back_color = 0x263248;
    p.axes_color = p.grid_color = p.bord_color = 0x070D19;
    p.plot_color = 0xFFE0E0;
    p.plt2_color = 0x7E97A2;
    p.obar_color = 0xCC4400;
    p.bord_stroke = 2;
    p.axes_stroke = 2;
    p.grid_stroke = 1;
    p.plot_stroke = 1;
    p.obar_stroke = 2;
    p.x_min = -0.1;
    p.x_max = 3.1;
    p.y_min = -0.1;
    p.y_max = 1.1;
    p.x_spacing = 0.1;
    p.y_spacing = 0.1;
    double* coefficients[] = {&p.a, &p.b, &p.c, &p.d, &p.e, &p.f};
    for (std::size_t i = 0; i < 6; ++i) *coefficients[i] = OrvintEngine::vsedit_getCoefficient(LETTERS[i], n);
    IM::setBackgroundImage(plot, InterfaceMGraph::render());
    IM::renderElement(plot);
}

void Editor::update() {
    const double track = IM::getbdata(IM::getLastClicked()).numberOrZero();
    _TN = track;
    const std::int32_t n = soundWhole(track);
    const std::string g = graphName(n);
    for (const char* letter : LETTERS)
        OrvintEngine::vsedit_setCoefficient(letter, n, typedNumber(IM::getValue(g + "c" + letter)));
    IM::deleteInterfaceByName(g + "G");
    makeGraph(n);
    showPlot(n);
    keepDialogsOnTop();
}

// --- playing and the help label ---

void Editor::released() {
    if (!wrapperEnabled()) return;
    // A release on an open dialog, or one that a dialog's button or a menu item took (the
    // toolkit's listener runs first, and may have closed the dialog already), was meant for them:
    // the plot under them plays nothing, and the label keeps what it shows.
    if (std::exchange(releaseTaken, false) || overOpenDialog()) return;
    std::weak_ptr<Editor> weak = std::static_pointer_cast<Editor>(shared_from_this());
    Script::runLater(10, Dynamic::function([weak](DynamicArray&) {
                         if (auto me = weak.lock()) me->clickToPlay(Script::getMouseX(), Script::getMouseY());
                         return Dynamic();
                     }));
}

namespace {
// Hiding a field gives it back the text it was made with: a field put back on top keeps what
// was typed into it by making that its text to come back to.
void keepTypedText(const std::string& field) {
    if (IM::isInterfaceByName(field)) IM::updateTIFStart(field, IM::getValue(field).toString());
}
}  // namespace

void Editor::keepDialogsOnTop() {
    // A plot made anew is shown above everything shown before it, an open dialog too, and would
    // take the dialog's clicks: the dialog goes back on top, its field's text kept. Two open
    // dialogs go back in the order they stood, or the one below would take the upper one's clicks.
    const auto& active = IM::state().activeInterfaceElements;
    const auto standing = [&](const char* dialog) {
        const auto at = std::find_if(active.begin(), active.end(), [&](const auto& e) { return e && e->id == dialog; });
        return at - active.begin();
    };
    std::vector<const char*> open;
    for (const char* dialog : {SAVE_DIALOG, QUIT_DIALOG})
        if (IM::showingInterfaceByName(dialog)) open.push_back(dialog);
    std::sort(open.begin(), open.end(), [&](const char* a, const char* b) { return standing(a) < standing(b); });
    for (const char* dialog : open) {
        if (dialog == SAVE_DIALOG) keepTypedText(std::string(SAVE_DIALOG) + ".TIF1");
        IM::hideElement(dialog, true);
        IM::showElement(dialog, true);
    }
}

void Editor::showPlot(std::int32_t n) {
    IM::showElement(graphName(n) + "G", true);
    raiseOverPlot(n);
}

void Editor::raiseOverPlot(std::int32_t n) {
    const std::string g = graphName(n);
    // The first column of fields and the row labels reach over the plot's right edge: a plot made
    // anew would lie over them and take their clicks, so they go back on top of it.
    for (const char* part : {"ca", "cd", "cl1", "cl2", "cl3"}) {
        const std::string name = g + part;
        if (!IM::showingInterfaceByName(name)) continue;
        if (std::string(part) == "ca" || std::string(part) == "cd") keepTypedText(name);
        IM::hideElement(name, true);
        IM::showElement(name, true);
    }
}

void Editor::showPage(std::int32_t wanted) {
    const std::int32_t tracks = OrvintEngine::vsedit_numTracks();
    const std::int32_t to = std::clamp(wanted, 0, pageCount() - 1);
    if (to == page || _HideMe) return;
    const std::int32_t per = tracksPerPage();
    const auto onPage = [&](std::int32_t p, auto&& each) {
        for (std::int32_t n = p * per; n < std::min(tracks, (p + 1) * per); ++n) each(n);
    };
    // Hiding gives a field back its start text: what was typed and not yet Updated is made the
    // start text first, and is there when the page comes back. A field still taking keys stops:
    // releases deactivate shown fields only, so it would come back taking them.
    onPage(page, [](std::int32_t n) {
        for (const char* letter : LETTERS) {
            const std::string field = graphName(n) + "c" + letter;
            keepTypedText(field);
            if (const auto e = IM::getInterfaceByName(field); e && e->tifActive()) e->deactivateTIF();
        }
        IM::hideElement(graphName(n), true);
    });
    page = to;
    onPage(page, [this](std::int32_t n) {
        IM::showElement(graphName(n), true);
        // A plot made anew while its page was away is the dialog's last child, above the fields.
        raiseOverPlot(n);
    });
    keepDialogsOnTop();
}

void Editor::clickToPlay(double mouseX, double mouseY) {
    // A release just before leaving comes due after the elements are gone.
    if (!_CanPlay || _HideMe) return;
    _t = -1;
    notice.clear();
    if (mouseY > 16 && mouseY < Script::getScreenHeight() - 16 && mouseX >= 8 && mouseX <= 264) {
        _t = (mouseX - 8) * T_PER_PIXEL - 0.1;
        if (_t >= 0 && _t <= 3) {
            InterfaceMGraph::state().obar = _t;
            OrvintEngine::vsedit_playVS(_t);
            const std::int32_t tracks = OrvintEngine::vsedit_numTracks();
            for (std::int32_t i = 0; i < tracks; ++i) {
                IM::deleteInterfaceByName(graphName(i) + "G");
                makeGraph(i);
                // The plot of a dialog on another page is shown with its dialog.
                if (pageOf(i) == page) showPlot(i);
            }
            keepDialogsOnTop();
        }
    }
    if (OrvintEngine::vsedit_numTracks() <= 0) notice = NO_SOUND;
    IM::deleteInterfaceByName(HELP_LABEL);
    soundSay("MakeLabel");
}

// A text wider than the screen loses its middle: its first word (what happened: "Exported", or a
// refusal's code) and as much of its end (the file name, the reason) as fits stay in sight.
std::string Editor::fittedToScreen(const std::string& text) const {
    const double room = Script::getScreenWidth() - 8;
    if (textWidth(text) <= room) return text;
    const std::string gap = "...";
    const std::size_t blank = text.find(' ');
    std::string head = blank == std::string::npos ? std::string() : text.substr(0, blank + 1);
    if (textWidth(head + gap) > room) head.clear();
    std::size_t from = text.size();
    while (from > head.size() && textWidth(head + gap + text.substr(from - 1)) <= room) --from;
    return head + gap + text.substr(from);
}

void Editor::makeLabel() {
    if (IM::isInterfaceByName(HELP_LABEL)) return;
    if (!notice.empty()) {
        _m = notice;
    } else if (_t >= 0 && _t <= 3) {
        _m = "Played sample at t=" + numberToString(std::floor(_t * 1000 + 0.5) / 1000);
    } else {
        _m = HELP;
    }
    _m = fittedToScreen(_m);
    const double tw = textWidth(_m);
    helper("MEUI_MakeDialog", {Dynamic(HELP_LABEL), Dynamic(Script::getScreenWidth() - (tw + 6)),
                               Dynamic(Script::getScreenHeight() - 16), Dynamic(tw + 4), Dynamic(16), Dynamic(_m)});
    IM::showElement(HELP_LABEL, true);
}

// --- heading and leaving ---

void Editor::heading(com::quorbel::graphics::G& g) {
    if (!wrapperEnabled()) return;
    const Dynamic sound = Script::getGameAttribute("vsedit_sound");
    _UIEName = "VS-EDIT: " + (sound.isNull() ? std::string() : sound.toString());
    const double screen = Script::getScreenWidth();
    g.translateToScreen();
    // The second face is drawn one unit above the first, over it.
    const std::pair<const Dynamic*, double> passes[] = {{&_EditorFont2, 2}, {&_EditorFont, 1}};
    for (const auto& [face, y] : passes) {
        if (const auto f = fontOf(*face)) g.setFont(f);
        const auto& f = g.font;
        const double width = f && f->font ? f->font->getTextWidth(_UIEName, f->letterSpacing, 1.0) : 0.0;
        g.drawString(_UIEName, screen - width / soundScale(), y);
    }
}

void Editor::close() {
    IM::clearElements();
    _HideMe = true;
    Script::fadeToScene(CONSOLE_SCENE, 0.25);
}

}  // namespace scripts

// --- registration ---

ORVINT_REGISTER_CLASS(scripts::Design_732_732_VSoundEditorBehavior, "scripts.Design_732_732_VSoundEditorBehavior",
                      com::quorbel::behavior::SceneScript) {
    using B = scripts::Design_732_732_VSoundEditorBehavior;
    using platform::core::Dynamic;
    using platform::core::DynamicArray;
    c.factory([](DynamicArray&) { return std::make_shared<B>(0, nullptr); });
    c.field("_OpenUIs", &B::_OpenUIs)
        .field("_CanPlay", &B::_CanPlay)
        .field("_EditorFont", &B::_EditorFont)
        .field("_EditorFont2", &B::_EditorFont2)
        .field("_Menu", &B::_Menu)
        .field("_HideMe", &B::_HideMe)
        .field("_YesButton", &B::_YesButton)
        .field("_NoButton", &B::_NoButton)
        .field("_w", &B::_w)
        .field("_h", &B::_h)
        .field("_x", &B::_x)
        .field("_y", &B::_y)
        .field("_m", &B::_m)
        .field("_UIEName", &B::_UIEName)
        .field("_t", &B::_t)
        .field("_TN", &B::_TN)
        .field("_ShortcutsEnabled", &B::_ShortcutsEnabled);
    auto event = [&](const char* name, void (B::*op)()) {
        c.rawMethod(std::string("_customEvent_") + name, [op](B& self, DynamicArray&) {
            (self.*op)();
            return Dynamic();
        });
    };
    event("MakeQuitDialog", &B::makeQuitDialog);
    event("MakeSaveDialog", &B::makeSaveDialog);
    event("MakeMenu", &B::makeMenu);
    event("MakeGraphs", &B::makeGraphs);
    event("MakeLabel", &B::makeLabel);
    event("Export", &B::exportDialog);
    event("Quit", &B::quit);
    event("Close", &B::close);
    auto track = [](const DynamicArray& a) { return a.empty() ? 0.0 : a[0].numberOrZero(); };
    c.rawMethod("_customBlock_display_gen", [=](B& self, DynamicArray& a) {
        self.displayGen(track(a));
        return Dynamic();
    });
    c.rawMethod("_customBlock_vseb_make_graph", [=](B& self, DynamicArray& a) {
        self.makeGraph(track(a));
        return Dynamic();
    });
}
