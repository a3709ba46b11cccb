// Sections: statics · construction · building · callables · watching · the input script
#include "scripts/enginetest/UIProbe.h"

#include "scripts/enginetest/ProbeListeners.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/EngineRoot.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Font.h"
#include "isometric/ui/InterfaceElement.h"
#include "isometric/ui/InterfaceMGraph.h"
#include "isometric/ui/InterfaceManager.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"
#include "platform/input/Cursor.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>

namespace scripts::enginetest {

using com::quorbel::Engine;
using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using M = InterfaceManager;

// --- statics ---

namespace {

// Opens the text of the probe's trace lines, so they can be picked out of the rest of the log.
const std::string P = "UIProbe: ";
constexpr std::int32_t LAYER = 0;  // the scene's "UI" layer

// One move of the input script: a click or a hover on an element (at its middle, or at dx, dy
// from its top-left corner), or on a screen point when `target` is null; keys typed (each
// character of `text`) or one named key pressed and released; a container focused the way a
// script focuses one; the end of the run.
struct Move {
    // Compared with `frames`. runScript() stops at the first entry that is still in the future, so
    // the table has to stay in ascending order of frame; an entry placed too late in it would be
    // run late.
    int frame;
    enum Kind { Click, Hover, Type, Key, Focus, End } kind;
    // An element's full id. For Focus it goes straight to the manager; for Click and Hover
    // runScript() turns it into a screen position.
    const char* target;
    // Offsets from the element's corner, or plain screen coordinates when there is no target.
    // AT_MIDDLE is tested for x and y separately.
    int dx, dy;
    // For Type the characters to type, for Key one of the names keyOf() knows, and null for the
    // other kinds. runScript() reads it without a null test in those two cases.
    const char* text;
    const char* what;
};
// Because -1 is taken as this mark, an offset of one pixel left of or above an element cannot be
// written in the table.
constexpr int AT_MIDDLE = -1;
// A screen point no element covers.
constexpr int EMPTY_X = 470, EMPTY_Y = 424;

// Frames 40, 170 and 420 are the pictures the test keeps: the File list open; the View list with
// the Zoom list beside it; the dialog with both fields typed, Cancel lit under the mouse, the
// grid's mark, the plot's marker and the bar.
constexpr Move MOVES[] = {
    {10, Move::Hover, "Menu.File", AT_MIDDLE, AT_MIDDLE, nullptr, "the mouse over File"},
    {20, Move::Click, "Menu.File", AT_MIDDLE, AT_MIDDLE, nullptr, "open the File list"},
    {50, Move::Click, nullptr, EMPTY_X, EMPTY_Y, nullptr, "a click outside closes it"},
    {70, Move::Click, "Menu.File", AT_MIDDLE, AT_MIDDLE, nullptr, "open it again"},
    {90, Move::Click, "Menu.File.submenu.Export", AT_MIDDLE, AT_MIDDLE, nullptr, "choose Export"},
    {110, Move::Click, nullptr, EMPTY_X, EMPTY_Y, nullptr, "a click outside hides the emptied list"},
    {130, Move::Click, "Menu.View", AT_MIDDLE, AT_MIDDLE, nullptr, "open the View list at the right edge"},
    {150, Move::Click, "Menu.View.submenu.Zoom", AT_MIDDLE, AT_MIDDLE, nullptr, "open the Zoom list"},
    {180, Move::Click, "Menu.View.submenu.Zoom.submenu.In", AT_MIDDLE, AT_MIDDLE, nullptr, "choose Zoom In"},
    {200, Move::Click, nullptr, EMPTY_X, EMPTY_Y, nullptr, "close the lists"},
    {220, Move::Click, "Bar", 200, 8, nullptr, "click the bar past its first 32 pixels"},
    {240, Move::Click, "Plot", 140, 40, nullptr, "click the plot"},
    {260, Move::Click, "Dialog.Scale", 2, 8, nullptr, "activate the scale field"},
    {270, Move::Type, nullptr, 0, 0, "1x.5", "type 1x.5 (x refused)"},
    {300, Move::Click, "Dialog.Name", 2, 8, nullptr, "activate the name field"},
    {310, Move::Type, nullptr, 0, 0, "map_ 01", "type \"map_ 01\" (the blank refused)"},
    {350, Move::Hover, "Grid.r0c0", AT_MIDDLE, AT_MIDDLE, nullptr, "the mouse marks the grid's first cell"},
    {360, Move::Key, nullptr, 0, 0, "right", "right"},
    {366, Move::Key, nullptr, 0, 0, "right", "right"},
    {372, Move::Key, nullptr, 0, 0, "right", "right at the last column"},
    {378, Move::Key, nullptr, 0, 0, "down", "down"},
    {384, Move::Key, nullptr, 0, 0, "down", "down at the last row"},
    {390, Move::Key, nullptr, 0, 0, "left", "left"},
    {396, Move::Hover, "Dialog", 40, 60, nullptr, "the mouse over the dialog's text, which takes no clicks"},
    {400, Move::Hover, "Dialog.Cancel", AT_MIDDLE, AT_MIDDLE, nullptr, "the mouse over Cancel"},
    {430, Move::Key, nullptr, 0, 0, "enter", "enter clicks the marked cell"},
    {450, Move::Click, "Dialog.OK", AT_MIDDLE, AT_MIDDLE, nullptr, "click OK"},
    {470, Move::Focus, "List", 0, 0, nullptr, "focus the list"},
    {480, Move::Key, nullptr, 0, 0, "down", "down"},
    {486, Move::Key, nullptr, 0, 0, "down", "down"},
    {492, Move::Key, nullptr, 0, 0, "down", "down from the last item"},
    {498, Move::Key, nullptr, 0, 0, "up", "up from the first item"},
    {510, Move::Key, nullptr, 0, 0, "enter", "enter clicks the marked item"},
    {530, Move::Focus, "Grid", 0, 0, nullptr, "focus the grid"},
    {532, Move::Focus, "List", 0, 0, nullptr, "focus the list"},
    {540, Move::Key, nullptr, 0, 0, "enter", "enter clicks both marked items"},
    {560, Move::Click, "Dialog.Cancel", AT_MIDDLE, AT_MIDDLE, nullptr, "click Cancel"},
    {580, Move::Click, "Menu.File", AT_MIDDLE, AT_MIDDLE, nullptr, "open the File list"},
    {600, Move::Click, "Menu.File.submenu.Quit", AT_MIDDLE, AT_MIDDLE, nullptr, "choose Quit"},
    {640, Move::End, nullptr, 0, 0, nullptr, "the script is done, but Quit did not end the run"},
};

// A click's press and release follow its motion by these many frames, so each lands in a logic
// step of its own.
constexpr int PRESS_AFTER = 2, RELEASE_AFTER = 4;

// The lists whose opening and closing the probe traces.
constexpr const char* LISTS[] = {"Menu.File.submenu", "Menu.View.submenu", "Menu.View.submenu.Zoom.submenu"};
// watch() keeps the last seen values in `lastValues` by position in this array.
constexpr const char* FIELDS[] = {"Dialog.Scale", "Dialog.Name"};
// Each entry serves twice: as the title of the item, and after "List." as its id.
constexpr const char* LIST_ITEMS[] = {"Alpha", "Beta", "Gamma"};
// Used both to build the cells and to look for the marked one, so building and watching stay in
// step.
constexpr int GRID_ROWS = 2, GRID_COLUMNS = 3;

// The quotes make an empty value or a trailing blank visible in the trace.
std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// Uses the platform's own number formatting instead of std::to_string, which would print six
// decimals.
std::string uiNumber(double value) { return platform::core::numberToString(value); }

// Row and column count from 0 here, while the titles on the cells count rows from 1: "Grid.r1c2"
// is the cell titled "C2".
std::string gridName(int row, int column) { return "Grid.r" + std::to_string(row) + "c" + std::to_string(column); }

// The SDL key of a named control's key, or of a typed character, and the shift it needs.
SDL_Keycode keyOf(const std::string& name) {
    if (name == "up") return SDLK_UP;
    if (name == "down") return SDLK_DOWN;
    if (name == "left") return SDLK_LEFT;
    if (name == "right") return SDLK_RIGHT;
    if (name == "enter") return SDLK_RETURN;
    // An unlisted name is not reported. pushKey() would still send the event, with the unknown key
    // in it, so a new key name in MOVES needs a line above.
    return SDLK_UNKNOWN;
}

SDL_Keycode keyOfCharacter(char c, bool& shift) {
    // The two strings pair up by position, as on a US keyboard: each sign in the first is the
    // shifted form of the key at the same place in the second. They must keep the same length and
    // order.
    static constexpr char shifted[] = "!@#$%^&*()_+";
    static constexpr char plain[] = "1234567890-=";
    shift = false;
    // strchr also finds the terminating zero, so a zero character has to be ruled out separately.
    // The underscore of "map_ 01" is found at index 10, which gives the minus key with shift.
    if (const char* s = std::strchr(shifted, c); s && c != '\0') {
        shift = true;
        return static_cast<SDL_Keycode>(plain[s - shifted]);
    }
    // SDL names letter keys by their lower-case character, so 'A' becomes the key 'a' with shift
    // held.
    if (c >= 'A' && c <= 'Z') {
        shift = true;
        return static_cast<SDL_Keycode>(c - 'A' + 'a');
    }
    // Lower-case letters, digits, the blank and the point are their own SDL key codes. Going
    // through unsigned char keeps a byte above 127 from turning into a negative code.
    return static_cast<SDL_Keycode>(static_cast<unsigned char>(c));
}

// A key going down, the text it typed, and the key coming up, in one pump of the event loop.
void pushKey(SDL_Keycode key, bool shift, const char* typed) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = key;
    // The scancode is looked up from the key in SDL's current keyboard layout, so code that reads
    // either of the two finds a matching pair.
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    e.key.keysym.mod = shift ? KMOD_LSHIFT : KMOD_NONE;
    SDL_PushEvent(&e);
    // Named keys such as the arrows pass null and send no text. For characters the text event goes
    // between press and release, the order in which a real keyboard delivers them.
    if (typed) {
        SDL_Event t{};
        t.type = SDL_TEXTINPUT;
        // Copies into the fixed buffer inside the event, cutting the text if it is too long and
        // ending it with a zero.
        std::snprintf(t.text.text, sizeof t.text.text, "%s", typed);
        SDL_PushEvent(&t);
    }
    // SDL_PushEvent copies the event into the queue, so the same structure can be changed into the
    // release. It keeps the key, scancode and modifier of the press.
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    SDL_PushEvent(&e);
}

void pushMouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    // SDL_Event is a union: the motion and the button fields share memory, so just the member
    // belonging to the type is filled in.
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
    }
    SDL_PushEvent(&e);
}

}  // namespace

// --- construction ---

UIProbe::UIProbe(std::int32_t unused, Engine* engine) : SceneScript(unused, engine) {
    // Maps the display names to the field names under which the registration at the end of the
    // file exposes them.
    nameMap["Plain"] = "_Plain";
    nameMap["Title"] = "_Title";
}

UIProbe::~UIProbe() = default;

// Registers the two listeners, builds the interface and takes a first look at it. The probe has to
// be owned by a shared_ptr by then, because shared_from_this() is used here and in the callables
// made while building.
void UIProbe::init() {
    // Leaves before any listener is registered, so without an engine neither step() nor frame() is
    // ever called.
    if (!Script::engine()) {
        TRACE(P + "there is no engine; nothing to drive");
        return;
    }
    // Read once; frame() uses it to decide whether the input script or the player drives the
    // scene.
    headless = Script::engine()->root->isHeadless();
    // The listeners hold the probe weakly, so being registered does not keep it alive, and a call
    // that comes after its end does nothing.
    const std::weak_ptr<UIProbe> weak = std::static_pointer_cast<UIProbe>(shared_from_this());
    addWhenUpdatedListener(nullptr, stepListener(weak, &UIProbe::step));
    addWhenDrawingListener(nullptr, Dynamic::function([weak](DynamicArray&) {
                               if (auto me = weak.lock()) me->frame();
                               return Dynamic();
                           }));
    TRACE(P + "scene " + std::to_string(Script::getCurrentScene()) + " " + quoted(Script::getCurrentSceneName()) +
          (headless ? " (input script)" : ""));
    build();
    platform::input::Cursor::setShape(platform::input::Cursor::Shape::ARROW);
    // Sets the baselines while `frames` is still 0. The remembered strings start empty, so this
    // pass traces the cursor and both marks, even when a mark is "none"; fields and lists are
    // traced just if they already hold text or are open.
    watch();
    TRACE(P + "ready");
}

// --- building ---

void UIProbe::build() {
    M::initialize(true);
    // Read before the building starts, because buildDialog() takes the "Dialog" and "Button"
    // entries from the library.
    M::readLibrary("probe.xml");
    TRACE(P + "provoking: a library name that leaves the game's data folder");
    // A deliberately bad name. The trace above it announces that whatever the manager reports next
    // was asked for.
    M::readLibrary("../probe.xml");
    buildMenu();
    buildDialog();
    buildGrid();
    buildList();
    buildBarAndPlot();
}

// A strip across the top, and on it a bar as wide as its two items at the right edge, so the
// View list is pushed in from the edge and the Zoom list beside it opens to the left.
void UIProbe::buildMenu() {
    const auto plain = _Plain.getObjectAs<com::quorbel::models::Font>();
    auto strip = M::createInterfaceElementWithName(0, 0, "Strip", LAYER, M::TYPEID_NORMAL);
    // Ends the whole method: without the strip the menu is not built either.
    if (!strip) return;
    strip->width = Script::getScreenWidth();
    strip->height = 14;
    strip->border_stroke = 0;
    strip->draw_border = false;
    strip->title = "Orvint toolkit";
    strip->title_font = plain;
    strip->title_justify = InterfaceElement::JUSTIFY_LEFT;
    strip->title_vjustify = InterfaceElement::JUSTIFY_MIDDLE;
    strip->margin_top = 3;
    M::renderElement("Strip");
    M::showElement("Strip", false);

    auto bar = M::createInterfaceElementWithName(0, 0, "Menu", LAYER, M::TYPEID_NORMAL);
    if (!bar) return;
    bar->height = 14;
    bar->border_stroke = 0;
    bar->draw_border = false;
    bar->margin_left = 0;
    bar->mouseover_color = 0x4060A0;
    bar->mousedown_color = 0xC09040;
    M::setTitleFont("Menu", plain);
    M::makeMenu("Menu");
    // The second argument is a dotted path below the menu. In the element ids the word "submenu"
    // is put in at each level, so "View.Zoom.In" is the element
    // "Menu.View.submenu.Zoom.submenu.In" that MOVES clicks.
    M::addSubmenuToMenu("Menu", "File", "File");
    M::addItemToMenu("Menu", "File.Export", "Export", traced("Export"));
    // The one menu item with an effect of its own: onQuit() asks for the end of the run, while the
    // other items just trace that they were chosen.
    M::addItemToMenu("Menu", "File.Quit", "Quit", bound(&UIProbe::onQuit));
    M::addSubmenuToMenu("Menu", "View", "View");
    M::addSubmenuToMenu("Menu", "View.Zoom", "Zoom level");
    M::addItemToMenu("Menu", "View.Zoom.In", "In", traced("Zoom In"));
    M::addItemToMenu("Menu", "View.Zoom.Out", "Out", traced("Zoom Out"));
    // Can be worked out only now that both items exist, and is needed for the position that
    // follows. Items 40 and 44 pixels wide on a screen of 480 would put the bar at x 396.
    bar->width = bar->menuItemWidth("File") + bar->menuItemWidth("View");
    M::setPosition("Menu", Script::getScreenWidth() - bar->width, 0);
    M::renderElement("Menu");
    M::showElement("Menu", true);
    // Traces where the menu's parts ended up, so a wrong placement shows in the log as well as in
    // the pictures. Names the manager does not find are left out.
    for (const char* name : {"Menu.File", "Menu.View", "Menu.File.submenu", "Menu.View.submenu",
                             "Menu.View.submenu.Zoom.submenu"}) {
        if (auto e = M::find(name))
            TRACE(P + name + " at " + std::to_string(e->screenX()) + "," + std::to_string(e->screenY()) + ", " +
                  std::to_string(e->width) + " x " + std::to_string(e->height));
    }
}

void UIProbe::buildDialog() {
    const auto plain = _Plain.getObjectAs<com::quorbel::models::Font>();
    if (!M::createInterfaceElementWithName(0, 0, "Dialog", LAYER, M::TYPEID_NORMAL)) return;
    M::configureFromName("Dialog", "Dialog");
    TRACE(P + "provoking: a mouse function on the dialog, which takes no clicks");
    M::setMouseFunction("Dialog", traced("the dialog"));
    M::renderElement("Dialog");

    struct Child {
        const char* name;
        int x, y, width;
        const char* title;
        int fieldType;  // 0: a button or a label
    };
    // With 8 pixels between the columns, the labels end at 8 + 80 = 88 and the fields start at 96.
    // Fields and the Cancel button share a right edge: 96 + 184 and 216 + 64 are both 280.
    const Child children[] = {
        {"Dialog.ScaleLabel", 8, 136, 80, "Scale", 0}, {"Dialog.Scale", 96, 136, 184, nullptr, 5},
        {"Dialog.NameLabel", 8, 160, 80, "File name", 0}, {"Dialog.Name", 96, 160, 184, nullptr, 6},
        {"Dialog.OK", 136, 196, 64, "OK", 0},          {"Dialog.Cancel", 216, 196, 64, "Cancel", 0},
    };
    for (const auto& c : children) {
        auto e = M::createChildInterfaceElementWithName(c.x, c.y, c.name, "Dialog", M::TYPEID_NORMAL);
        if (!e) continue;
        const std::string name = c.name;
        // Buttons and labels both have field type 0, so the name tells them apart. A further
        // button has to be named here as well as in the table, or it is built as a label.
        const bool button = c.fieldType == 0 && (name == "Dialog.OK" || name == "Dialog.Cancel");
        if (button) {
            // The element's name comes first, the library entry second: both buttons share one
            // entry. The title is set afterwards so that it has the last word over the entry's.
            M::configureFromName(name, "Button");
            M::setTitleText(name, c.title);
        } else if (c.fieldType == 0) {
            // Every element's picture is opaque: a label takes the dialog's own fill.
            e->background_color = M::find("Dialog")->background_color;
            e->draw_border = false;
            e->title = c.title;
            e->title_font = plain;
            e->title_justify = InterfaceElement::JUSTIFY_LEFT;
        } else {
            e->background_color = 0x101820;
            e->inputactive_color = 0x203858;
            // A field has to take clicks to be activated: the input script clicks each one before
            // typing into it.
            M::setClick(name, true);
            M::setBodyFont(name, plain);
            // The table's type decides which characters the field accepts: 5 is used for the
            // scale, 6 for the file name.
            M::makeTextInputField(name, "", Dynamic(c.fieldType));
        }
        // Set after the library entry was applied, so the table's width counts, and before
        // renderElement(), which draws the picture.
        e->width = c.width;
        e->height = 18;
        // Neither callable hides the dialog, so the input script can click OK at frame 450 and
        // still find Cancel at frame 560.
        if (name == "Dialog.OK") {
            M::setMouseFunction(name, bound(&UIProbe::onOk));
        } else if (name == "Dialog.Cancel") {
            M::setMouseFunction(name, traced("Cancel"));
        }
        M::renderElement(name);
    }
    M::showElement("Dialog", true);
}

// Six cells in two rows of three; the arrows move the mark within the grid, "enter" clicks it.
void UIProbe::buildGrid() {
    const auto plain = _Plain.getObjectAs<com::quorbel::models::Font>();
    auto grid = M::createInterfaceElementWithName(312, 24, "Grid", LAYER, M::TYPEID_NORMAL);
    if (!grid) return;
    grid->width = 160;
    grid->height = 60;
    M::renderElement("Grid");
    for (int r = 0; r < GRID_ROWS; ++r) {
        for (int col = 0; col < GRID_COLUMNS; ++col) {
            const std::string name = gridName(r, col);
            // Cells of 48 by 24 with gaps of 4. The last column starts at 4 + 2 * 52 = 108 and
            // ends at 156, the last row starts at 32 and ends at 56, which leaves 4 pixels inside
            // the 160 by 60 grid.
            auto e = M::createChildInterfaceElementWithName(4 + col * 52, 4 + r * 28, name, "Grid", M::TYPEID_NORMAL);
            if (!e) continue;
            e->width = 48;
            e->height = 24;
            e->title = std::string(1, static_cast<char>('A' + col)) + std::to_string(r + 1);
            e->title_font = plain;
            e->title_vjustify = InterfaceElement::JUSTIFY_MIDDLE;
            e->draw_mouseover = true;
            e->mouseover_color = 0x4060A0;
            M::setClick(name, true);
            M::setKeyboardScrollable2D(name, true);
            // The four numbers give the cell's place and the size of the grid: row, column, rows,
            // columns, with places counted from 0. The last cell gets 1, 2, 2, 3.
            M::setKBParameter(0, name, r);
            M::setKBParameter(1, name, col);
            M::setKBParameter(2, name, GRID_ROWS);
            M::setKBParameter(3, name, GRID_COLUMNS);
            // Reads the title back through the pointer-like field, so it has to stay below the
            // line that sets it.
            M::setMouseFunction(name, traced("cell " + *e->title));
            M::renderElement(name);
        }
    }
    M::showElement("Grid", true);
}

void UIProbe::buildList() {
    const auto plain = _Plain.getObjectAs<com::quorbel::models::Font>();
    auto list = M::createInterfaceElementWithName(312, 96, "List", LAYER, M::TYPEID_NORMAL);
    if (!list) return;
    list->width = 160;
    list->height = 70;
    M::renderElement("List");
    int i = 0;
    for (const char* item : LIST_ITEMS) {
        const std::string name = std::string("List.") + item;
        // The items start at 4, 25 and 46, and the last ends at 66 of the list's 70 pixels. The
        // counter moves on even when an item cannot be created, so the ones after it keep their
        // places.
        auto e = M::createChildInterfaceElementWithName(4, 4 + i++ * 21, name, "List", M::TYPEID_NORMAL);
        if (!e) continue;
        e->width = 152;
        e->height = 20;
        e->title = item;
        e->title_font = plain;
        e->title_justify = InterfaceElement::JUSTIFY_LEFT;
        e->title_vjustify = InterfaceElement::JUSTIFY_MIDDLE;
        e->draw_mouseover = true;
        e->mouseover_color = 0x4060A0;
        M::setClick(name, true);
        // One-dimensional scrolling: unlike the grid's cells, the items are given no row and
        // column numbers.
        M::setKeyboardScrollable(name, true);
        M::setMouseFunction(name, traced(std::string("item ") + item));
        M::renderElement(name);
    }
    M::showElement("List", true);
    // Comes last, when the items exist and the list is shown.
    M::focusElement("List");
}

// The bar is half the screen wide (a percentage width), the plot the sound-library editor's.
void UIProbe::buildBarAndPlot() {
    const auto plain = _Plain.getObjectAs<com::quorbel::models::Font>();
    auto bar = M::createInterfaceElementWithName(8, 262, "Bar", LAYER, M::TYPEID_NORMAL);
    // A missing bar does not stop the plot from being built below.
    if (bar) {
        // The width is declared as a percentage, which is why onBar() traces the declared width
        // and the drawn pixels separately.
        M::setSizeWidthP("Bar", 50);
        bar->height = 16;
        bar->title = "half the screen";
        bar->title_font = plain;
        bar->title_vjustify = InterfaceElement::JUSTIFY_MIDDLE;
        bar->background_color = 0x305030;
        bar->draw_mouseover = true;
        bar->mouseover_color = 0x50A050;
        M::setClick("Bar", true);
        M::setMouseFunction("Bar", bound(&UIProbe::onBar));
        M::renderElement("Bar");
        M::showElement("Bar", false);
    }

    // The graph's settings are shared static state, not the element's. They have to be complete
    // before renderPlot(), and onPlot() later changes just the marker in them.
    auto& g = InterfaceMGraph::state();
    g.img_width = 256;
    g.img_height = 84;
    // The range from -0.1 to 3.1 is 3.2 wide, and 3.2 / 256 is the 0.0125 of PLOT_X_PER_PIXEL.
    // Image width, range and that constant have to change together, or clicks set the marker at
    // the wrong distance.
    g.x_min = PLOT_X_MIN;
    g.x_max = 3.1;
    g.y_min = -0.1;
    g.y_max = 1.1;
    g.x_spacing = 0.1;
    g.y_spacing = 0.1;
    // A track's gain: 1 falling to 0.5 at distance 1, then down to 0 at distance 3.
    g.a = 1, g.b = 0, g.c = -0.5;
    g.d = 0.75, g.e = -0.25, g.f = 0;
    auto plot = M::createInterfaceElementWithName(8, 288, "Plot", LAYER, M::TYPEID_NORMAL);
    if (!plot) return;
    // The same size as the graph's image, so a column of the element is a column of the picture.
    plot->width = 256;
    plot->height = 84;
    plot->draw_background = false;
    plot->draw_border = false;
    M::setClick("Plot", true);
    M::setMouseFunction("Plot", bound(&UIProbe::onPlot));
    renderPlot();
    M::showElement("Plot", false);
}

// Draws the graph from its shared state and gives the image to the element. It does not show the
// element, which is left to the caller.
void UIProbe::renderPlot() {
    M::setBackgroundImage("Plot", InterfaceMGraph::render());
    M::renderElement("Plot");
}

// --- callables ---

// The elements outlive the scene (the manager's lists are static): their callables hold the probe
// weakly and do nothing once it is gone.
Dynamic UIProbe::bound(void (UIProbe::*op)()) {
    const std::weak_ptr<UIProbe> weak = std::static_pointer_cast<UIProbe>(shared_from_this());
    // Both the weak pointer and the member pointer are captured by value, so the callable depends
    // on nothing that ends with this call. The arguments it is run with are ignored.
    return Dynamic::function([weak, op](DynamicArray&) {
        if (auto me = weak.lock()) ((*me).*op)();
        return Dynamic();
    });
}

// Takes its own copy of `what`. The frame number and the last clicked name are read when the
// callable runs, not when it is made.
Dynamic UIProbe::traced(const std::string& what) {
    const std::weak_ptr<UIProbe> weak = std::static_pointer_cast<UIProbe>(shared_from_this());
    return Dynamic::function([weak, what](DynamicArray&) {
        if (auto me = weak.lock()) TRACE(P + me->at() + what + " ran; getLastClicked " + quoted(M::getLastClicked()));
        return Dynamic();
    });
}

// Just raises a flag, which frame() acts on at its next call.
void UIProbe::onQuit() {
    TRACE(P + at() + "Quit ran; getLastClicked " + quoted(M::getLastClicked()));
    quitAsked = true;
}

// Reads both fields through the manager at the moment of the click. With the refusals noted in
// MOVES, the typed "1x.5" and "map_ 01" are expected to read 1.5 and map_01.
void UIProbe::onOk() {
    TRACE(P + at() + "OK ran; getLastClicked " + quoted(M::getLastClicked()) + "; getValue: scale " +
          quoted(M::getValue("Dialog.Scale").toString()) + ", file name " + quoted(M::getValue("Dialog.Name").toString()));
}

void UIProbe::onBar() {
    auto bar = M::getInterfaceByName("Bar");
    // The mouse's place measured from the bar's left edge; if the bar cannot be found, the plain
    // screen position is traced.
    const auto x = static_cast<int>(Script::getMouseX()) - (bar ? bar->screenX() : 0);
    TRACE(P + at() + "the bar ran at x " + std::to_string(x) + " of its " + std::to_string(bar ? bar->rwidth : 0) +
          " drawn pixels (declared width " + std::to_string(M::getSizeWidth("Bar")) + "); getLastClicked " +
          quoted(M::getLastClicked()));
}

// As the sound-library editor: the click's column turned into a distance; within 0 to 3 it moves
// the marker and the plot is drawn again.
void UIProbe::onPlot() {
    auto plot = M::getInterfaceByName("Plot");
    if (!plot) return;
    const double column = static_cast<int>(Script::getMouseX()) - plot->screenX();
    // The input script's click at column 140 gives 140 * 0.0125 - 0.1 = 1.65.
    const double distance = column * PLOT_X_PER_PIXEL + PLOT_X_MIN;
    TRACE(P + at() + "the plot ran at column " + uiNumber(column) + ": distance " + uiNumber(distance) +
          "; getLastClicked " + quoted(M::getLastClicked()));
    // The plot is drawn a little wider than the valid range. Distances 0 and 3 lie at columns 8
    // and 248, so a click in the outer 8 pixels on either side is traced but leaves the marker
    // alone.
    if (distance < 0 || distance > 3) return;
    InterfaceMGraph::state().obar = distance;
    renderPlot();
    // The element's own show replaces its shown picture; the manager's would list it again, and
    // the release pass walking that list would click it once more.
    plot->show();
}

// --- watching ---

std::string UIProbe::at() const { return "frame " + std::to_string(frames) + ": "; }

// Runs on updates, while `frames` is counted by the drawing listener, so a change is traced with
// the number of the frame counted last.
void UIProbe::step() { watch(); }

// Compares the interface with what was remembered from the call before, traces the differences and
// remembers the new state.
void UIProbe::watch() {
    using platform::input::Cursor;
    // Shapes other than the hand are all reported as the arrow.
    const std::string cursor = Cursor::getShape() == Cursor::Shape::HAND ? "hand" : "arrow";
    if (cursor != lastCursor) TRACE(P + at() + "the cursor is the " + cursor);
    lastCursor = cursor;

    // Makes room on the first call and changes nothing later. New entries are empty strings, so a
    // field that starts empty is not traced.
    lastValues.resize(std::size(FIELDS));
    for (std::size_t i = 0; i < std::size(FIELDS); ++i) {
        const std::string value = M::getValue(FIELDS[i]).toString();
        if (value != lastValues[i]) TRACE(P + at() + FIELDS[i] + " reads " + quoted(value));
        lastValues[i] = value;
    }

    // The mark is read from the cells' mouse_is_over flag, whether mouse or keys put it there.
    // Should two cells carry it, the later one in row order is named.
    std::string grid = "none";
    for (int r = 0; r < GRID_ROWS; ++r)
        for (int col = 0; col < GRID_COLUMNS; ++col)
            if (auto e = M::getInterfaceByName(gridName(r, col)); e && e->mouse_is_over)
                grid = "row " + std::to_string(r) + ", column " + std::to_string(col);
    if (grid != lastGridMark) TRACE(P + at() + "the grid's mark: " + grid);
    lastGridMark = grid;

    std::string list = "none";
    for (const char* item : LIST_ITEMS)
        if (auto e = M::getInterfaceByName(std::string("List.") + item); e && e->mouse_is_over) list = item;
    if (list != lastListMark) TRACE(P + at() + "the list's mark: " + list);
    lastListMark = list;

    // A list counts as open while it is shown with its first item.
    lastOpen.resize(std::size(LISTS));
    for (std::size_t i = 0; i < std::size(LISTS); ++i) {
        auto e = M::getInterfaceByName(LISTS[i]);
        // The order of the tests matters: a missing list ends them at once, and front() is reached
        // only when there are children. A list left showing without its items counts as closed.
        const bool open = e && M::showingInterfaceByName(LISTS[i]) && !e->children.empty() &&
                          M::showingInterfaceByName(e->children.front()->id);
        if (open != lastOpen[i]) TRACE(P + at() + LISTS[i] + (open ? " open" : " closed"));
        lastOpen[i] = open;
    }
}

// --- the input script ---

void UIProbe::frame() {
    // Counted before anything else, so the first drawn frame is number 1 and a move listed for
    // frame 10 runs in the tenth call.
    ++frames;
    // Quit ends the run a frame later, outside the release pass that ran it.
    if (quitAsked) {
        TRACE(P + at() + "the run ends");
        Script::exitGame();
    }
    // In a window the method just counts frames and watches for Quit.
    if (headless) runScript();
}

// Sends what is due from earlier clicks first, then starts the new moves, so an old release cannot
// end up behind the motion of the next move.
void UIProbe::runScript() {
    // Presses and releases waiting for their frame.
    for (auto it = pending.begin(); it != pending.end();) {
        // For a click listed at frame 20 the motion goes out at 20, the press at 22 and the
        // release at 24.
        if (it->frame > frames) {
            ++it;
            continue;
        }
        pushMouse(it->down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP, it->x, it->y);
        it = pending.erase(it);
    }
    // The comparison is "at or before", so moves sharing a frame run in one call and none is
    // skipped. `next` moves forward only, so each move runs once.
    while (next < std::size(MOVES) && MOVES[next].frame <= frames) {
        const Move& m = MOVES[next++];
        int x = m.dx, y = m.dy;
        // The position is looked up when the move runs, so the element has to be laid out by then:
        // the File list is opened at frame 70 before Export is clicked at 90. If no element is
        // found, the raw offsets are used as screen coordinates.
        if (m.target && m.kind != Move::Focus) {
            if (auto e = M::find(m.target)) {
                // With the bar at x 8, its offset of 200 becomes screen x 208.
                x = e->screenX() + (m.dx == AT_MIDDLE ? static_cast<int>(e->hitWidth() / 2) : m.dx);
                y = e->screenY() + (m.dy == AT_MIDDLE ? static_cast<int>(e->hitHeight() / 2) : m.dy);
            }
        }
        switch (m.kind) {
            case Move::Click:
                // Press and release keep the point worked out now, so they land together even if
                // the element moves or closes in between.
                pending.push_back({frames + PRESS_AFTER, true, x, y});
                pending.push_back({frames + RELEASE_AFTER, false, x, y});
                // A click begins like a hover: it shares the trace and the motion event below.
                [[fallthrough]];
            case Move::Hover:
                TRACE(P + at() + m.what + " (" + std::to_string(x) + "," + std::to_string(y) + ")");
                pushMouse(SDL_MOUSEMOTION, x, y);
                break;
            case Move::Type:
                TRACE(P + at() + m.what);
                // The characters of a text all go into the queue in this one frame, each with its
                // own press, text and release. Characters the field is meant to refuse are sent
                // like the others.
                for (const char* c = m.text; *c; ++c) {
                    bool shift = false;
                    const SDL_Keycode key = keyOfCharacter(*c, shift);
                    const char typed[2] = {*c, '\0'};
                    pushKey(key, shift, typed);
                }
                break;
            case Move::Key:
                TRACE(P + at() + m.what);
                pushKey(keyOf(m.text), false, nullptr);
                break;
            case Move::Focus:
                TRACE(P + at() + m.what);
                M::focusElement(m.target);
                break;
            case Move::End:
                TRACE(P + at() + m.what);
                // Bounds a headless run: without it, a Quit that had no effect would leave the
                // game running with no more input to come.
                Script::exitGame();
        }
    }
}

}  // namespace scripts::enginetest

using scripts::enginetest::UIProbe;

ORVINT_REGISTER_CLASS(UIProbe, "scripts.enginetest.UIProbe", com::quorbel::behavior::SceneScript) {
    // Creates the probe in a shared_ptr, which init() relies on. The engine argument is null;
    // init() asks Script::engine() instead.
    c.factory([](platform::core::DynamicArray&) { return std::make_shared<UIProbe>(0, nullptr); })
        .field("_Plain", &UIProbe::_Plain)
        .field("_Title", &UIProbe::_Title);
}
