// Sections: tables · values · targets and bounds · events and steps · the scene · entry points
// libFuzzer target for the interface toolkit reached by name, as scripts, the boot console and the
// editors reach it: the bytes are a sequence of calls and field writes on the toolkit's classes
// (the manager, elements, menus and their items, text fields, the plot, texts, prompt lines,
// labels, maths, colours and shapes), on objects made by name, and on a scene made in code (a
// menu bar with File and View lists, a dialog with two buttons and two fields, a 2 x 3 grid, a
// three-item list, a plot), between synthetic mouse moves, presses, releases and keys that reach
// the toolkit through the engine's listener lists. Arguments are fuzzed Dynamic values (nulls,
// NaN, infinities, huge and negative numbers, texts, element names, elements, fonts, bitmaps,
// key events, lists, an engine actor, objects of the wrong class) and callables that delete,
// hide, clear, rebuild, re-enter a pass or raise a script error while a pass walks its list.
// Nothing may crash, hang or trip a sanitizer. Kept inputs live in tests/data/fuzz/ui_calls/.
#include "../tests/support/EngineTestSupport.h"
#include "UiFuzzKit.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/Input.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/GameModel.h"
#include "isometric/ui/InterfaceElement.h"
#include "isometric/ui/InterfaceMGraph.h"
#include "isometric/ui/InterfaceManager.h"
#include "isometric/ui/Menu.h"
#include "isometric/ui/MenuItem.h"
#include "isometric/ui/TextInputField.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Error.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"
#include "platform/display/BitmapData.h"
#include "platform/events/KeyboardEvent.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

using platform::core::ClassInfo;
using platform::core::ClassRegistry;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using platform::core::Object;
using M = InterfaceManager;

// Scripts may build reference cycles through the fields they set (an element made its own child,
// a menu its own parent); those are not faults of the code under test, so the leak check at exit
// stays off. The replay program shares iso_calls' switch, which a second definition would clash with.
#ifndef LLVMFuzzerTestOneInput
extern "C" int __lsan_is_turned_off() { return 1; }
#endif

namespace {

// --- tables ---

// The classes whose statics are called and written.
const char* const STATICS[] = {
    "InterfaceManager", "InterfaceElement", "TextUtils",       "VLabel",         "VPrompt", "EasyMath", "MathUtils",
    "ColorConvert", "BitmapDrawingUtilities", "VStringUtils", "InterfaceMGraph", "TextInputField", "Menu", "MenuItem"};
// The classes a script may make with `new`; what is made joins the pool of call targets.
const char* const MADE[] = {"InterfaceElement", "Menu", "MenuItem", "TextInputField", "VLabel", "VPrompt"};
constexpr std::size_t CALLS = 64;
constexpr std::size_t POOL = 16;

// Texts a script may pass: the scene's element names, menu keys and captions, number and colour
// texts, a two-byte character and a body long enough to wrap.
const char* const TEXTS[] = {
    "bar", "dlg", "ok", "cancel", "f5", "f6", "grid", "g00", "g12", "list", "i0", "i2", "plot", "", "nosuch",
    "file", "file.export", "view", "view.zoom", "view.zoom.in", "Export", "1.5", "-3", "map_01", "1,234.5", "#F80",
    "0xFF8000", "\xC3\xA9", "a few words to wrap over two lines", "40px", "UI", "x.y.z"};

// Key codes with their characters: the arrows, enter, backspace, delete, a letter, a digit, the
// point, the minus, "é" and a code beyond the keyboard.
const std::pair<int, int> KEYS[] = {{37, 0},   {38, 0},   {39, 0},   {40, 0},    {13, 13},   {8, 8},   {46, 127},
                                    {65, 97},  {49, 49},  {190, 46}, {189, 45}, {0, 0xE9}, {9999, 65}};

// Calls that read the game directory's files are the library target's.
bool refused(const std::string& name) { return name.rfind("read", 0) == 0; }

// --- values ---

struct Bytes {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    bool empty() const { return at >= size; }
    std::uint8_t next() { return at < size ? data[at++] : 0; }
};

struct Made {
    std::shared_ptr<Object> object;
    const ClassInfo* info;
};

struct Scene {
    com::quorbel::models::FontPtr font;
    com::quorbel::models::FontPtr bareFont;  // no bitmap font: the "Null font." roads
    std::shared_ptr<platform::display::BitmapData> bitmap;
    std::shared_ptr<platform::display::BitmapData> empty;  // 0 x 0
    std::shared_ptr<com::quorbel::models::Actor> actor;
    std::vector<Dynamic> callables;
    std::vector<Made> pool;
    // Every element the scene made, deleted ones too: a script may still hold them.
    std::vector<InterfaceElementPtr> held;
};

// Re-entered passes are bounded: a release whose callable releases again would never end.
int depth = 0;

InterfaceElementPtr live(std::uint8_t b) {
    const auto& all = M::state().interfaceElements;
    return all.empty() ? nullptr : all[b % all.size()];
}

std::shared_ptr<platform::events::KeyboardEvent> keyOf(std::uint8_t b, bool down) {
    const auto& [code, ch] = KEYS[b % std::size(KEYS)];
    return std::make_shared<platform::events::KeyboardEvent>(down ? "keyDown" : "keyUp", code, down ? ch : 0);
}

Dynamic argument(Bytes& in, const Scene& w) {
    const std::uint8_t kind = in.next();
    const std::uint8_t b = in.next();
    switch (kind % 20) {
    case 0: return Dynamic();
    case 1: return Dynamic(static_cast<std::int32_t>(static_cast<std::int8_t>(b)));
    case 2: return Dynamic(double(b) * 1.5 - 64);
    case 3: return Dynamic(std::numeric_limits<double>::quiet_NaN());
    case 4: return Dynamic(b % 2 ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity());
    case 5: return Dynamic(b % 2 ? 1e300 : -1e300);
    case 6: return Dynamic(b % 2 ? std::numeric_limits<std::int32_t>::max() : std::numeric_limits<std::int32_t>::min());
    case 7: return Dynamic(b % 2 == 0);
    case 8:
    case 9: return Dynamic(std::string(TEXTS[b % std::size(TEXTS)]));
    case 10: {
        const auto e = live(b);
        return Dynamic(e ? e->id : std::string("nosuch"));
    }
    case 11: return Dynamic(b % 4 == 3 || w.held.empty() ? live(b) : w.held[b % w.held.size()]);
    case 12: return Dynamic(b % 2 ? w.font : w.bareFont);
    case 13: return Dynamic(b % 3 == 0 ? w.empty : w.bitmap);
    case 14: return w.callables[b % w.callables.size()];
    case 15: {
        DynamicArray items;
        for (int i = 0; i < b % 8; ++i) items.push_back(Dynamic(double(in.next()) - 100));
        return Dynamic::array(std::move(items));
    }
    case 16: return Dynamic::map({{"x", Dynamic(b)}, {"y", Dynamic(-b)}});
    case 17: return Dynamic(w.actor);
    case 18: return w.pool.empty() ? Dynamic() : Dynamic(w.pool[b % w.pool.size()].object);
    case 19: return Dynamic(std::make_shared<com::quorbel::Input::KeyEvent>(*keyOf(b, true)));
    default: return Dynamic(double(b) / 7);
    }
}

// --- targets and bounds ---

template <class Names>
const std::string* pick(const Names& names, std::uint8_t b) {
    return names.empty() ? nullptr : &names[b % names.size()];
}

// An object to call: a registered or held element, a pool object, or an element's menu, a menu
// item or text field.
Made target(std::uint8_t b, std::uint8_t sub, const Scene& w) {
    auto info = [](const char* name) { return ClassRegistry::find(name); };
    switch (b % 4) {
    case 0:
        if (auto e = live(sub)) return {e, info("InterfaceElement")};
        return {};
    case 1:
        if (w.held.empty()) return {};
        return {w.held[sub % w.held.size()], info("InterfaceElement")};
    case 2:
        if (w.pool.empty()) return {};
        return w.pool[sub % w.pool.size()];
    default: {
        const auto e = w.held.empty() ? nullptr : w.held[sub % w.held.size()];
        if (!e) return {};
        if (sub & 0x80 && e->tif) return {e->tif, e->tif->getClass()};
        if (!e->menu) return {};
        if (sub & 0x40 && !e->menu->items.empty()) {
            return {e->menu->items[sub % e->menu->items.size()], info("MenuItem")};
        }
        return {e->menu, info("Menu")};
    }
    }
}

// Holds every side an input can set, through fields, properties, menus or the plot, to the
// bounded range before the next call renders.
void boundSizes(const Scene& w) {
    std::set<const void*> seen;
    std::vector<InterfaceElementPtr> todo(M::state().interfaceElements);
    todo.insert(todo.end(), w.held.begin(), w.held.end());
    for (const auto& m : w.pool) {
        if (auto e = std::dynamic_pointer_cast<InterfaceElement>(m.object)) todo.push_back(e);
    }
    auto boundMenu = [&](auto& self, const std::shared_ptr<Menu>& menu) -> void {
        if (!menu || !seen.insert(menu.get()).second) return;
        menu->hspacing = uifuzz::boundSide(menu->hspacing);
        menu->vspacing = uifuzz::boundSide(menu->vspacing);
        for (const auto& item : menu->items) {
            if (item) self(self, item->menu);
        }
    };
    while (!todo.empty()) {
        const auto e = todo.back();
        todo.pop_back();
        if (!e || !seen.insert(e.get()).second) continue;
        uifuzz::boundSides(*e);
        for (auto* margin : {&e->margin_top, &e->margin_bottom, &e->margin_left, &e->margin_right, &e->margin_title}) {
            *margin = uifuzz::boundSide(*margin);
        }
        boundMenu(boundMenu, e->menu);
        todo.insert(todo.end(), e->children.begin(), e->children.end());
    }
    for (const auto& m : w.pool) {
        if (auto menu = std::dynamic_pointer_cast<Menu>(m.object)) boundMenu(boundMenu, menu);
    }
    auto& plot = InterfaceMGraph::state();
    plot.img_width = uifuzz::boundSide(plot.img_width);
    plot.img_height = uifuzz::boundSide(plot.img_height);
}

// --- events and steps ---

void mouseAt(Bytes& in) {
    // Read apart: the order two reads in one expression run in is the compiler's.
    const double x = double(in.next()) * 2 - 16;
    const double y = double(in.next()) * 2 - 16;
    com::quorbel::Input::state().mouseX = x;
    com::quorbel::Input::state().mouseY = y;
}

// A mouse or key event through the engine's lists, as a frame delivers it.
void event(Bytes& in, std::uint8_t which) {
    auto* engine = com::quorbel::Engine::get();
    if (!engine) return;
    switch (which % 5) {
    case 0:
        mouseAt(in);
        com::quorbel::Engine::invokeListeners(engine->whenMouseMovedListeners);
        break;
    case 1:
        mouseAt(in);
        com::quorbel::Engine::invokeListeners(engine->whenMousePressedListeners);
        break;
    case 2:
        mouseAt(in);
        com::quorbel::Engine::invokeListeners(engine->whenMouseReleasedListeners);
        break;
    case 3: {
        // A whole click: move, press, release at one place.
        mouseAt(in);
        com::quorbel::Engine::invokeListeners(engine->whenMouseMovedListeners);
        com::quorbel::Engine::invokeListeners(engine->whenMousePressedListeners);
        com::quorbel::Engine::invokeListeners(engine->whenMouseReleasedListeners);
        break;
    }
    default: {
        const std::uint8_t key = in.next();
        com::quorbel::Input::onKeyDown(*keyOf(key, true));
        if (!(which & 0x80)) com::quorbel::Input::onKeyUp(*keyOf(key, false));
        break;
    }
    }
    com::quorbel::Input::update();
}

// One call, field write, construction or event; script errors are a normal outcome of a bad call.
void step(Bytes& in, Scene& w) {
    const std::uint8_t op = in.next();
    const std::uint8_t which = in.next();
    const std::uint8_t sub = in.next();
    const std::uint8_t count = in.next() % 6;
    boundSizes(w);
    DynamicArray args;
    try {
        switch (op % 8) {
        case 0:
        case 1: {
            event(in, which);
            return;
        }
        case 2: {
            // Made by name: the constructors run their own rules (a label appends itself).
            const ClassInfo* info = ClassRegistry::find(MADE[which % std::size(MADE)]);
            if (!info || !info->canCreate()) return;
            for (int i = 0; i < count; ++i) args.push_back(argument(in, w));
            auto made = info->create(args);
            if (!made) return;
            if (w.pool.size() < POOL) {
                w.pool.push_back({made, info});
            } else {
                w.pool[sub % POOL] = {made, info};
            }
            return;
        }
        case 3:
        case 4: {
            const Made t = target(which, sub, w);
            if (!t.object || !t.info) return;
            if (op & 0x80) {
                const auto fields = t.info->fieldNames();
                if (const auto* name = pick(fields, in.next())) t.info->setField(*t.object, *name, argument(in, w));
            } else {
                const auto methods = t.info->methodNames();
                const auto* name = pick(methods, in.next());
                if (!name || refused(*name)) return;
                for (int i = 0; i < count; ++i) args.push_back(argument(in, w));
                t.info->callMethod(*t.object, *name, args);
            }
            return;
        }
        default: {
            const ClassInfo* info = ClassRegistry::find(STATICS[which % std::size(STATICS)]);
            if (!info) return;
            const auto names = info->staticNames();
            const auto* name = pick(names, sub);
            if (!name || refused(*name)) return;
            if (op & 0x80) {
                info->setStatic(*name, argument(in, w));
            } else {
                for (int i = 0; i < count; ++i) args.push_back(argument(in, w));
                info->callStatic(*name, args);
            }
            return;
        }
        }
    } catch (const platform::core::Error&) {
    }
}

// --- the scene ---

Dynamic callable(std::function<void()> body) {
    return Dynamic::function([body = std::move(body)](DynamicArray&) {
        body();
        return Dynamic();
    });
}

// What a click may run: nothing, deletions (of the dialog, of the clicked element, of the grid),
// hiding the bar, clearing every element, showing the dialog again, rebuilding the bar's menu,
// a field made on a button, a nested release pass, and a script error.
std::vector<Dynamic> callables() {
    auto* engine = com::quorbel::Engine::get();
    return {
        callable([] {}),
        callable([] { M::deleteInterfaceByName("dlg"); }),
        callable([] { M::deleteInterfaceByName(M::getLastClicked()); }),
        callable([] { M::hideElement("bar", true); }),
        callable([] { M::clearElements(); }),
        callable([] {
            M::renderElement("dlg");
            M::showElement("dlg", true);
        }),
        callable([] {
            if (auto bar = M::getInterfaceByName("bar")) bar->renderMenuChildren();
        }),
        callable([] { M::makeTextInputField("ok", "1.5", Dynamic(5)); }),
        callable([engine] {
            if (depth >= 2 || !engine) return;
            ++depth;
            try {
                com::quorbel::Engine::invokeListeners(engine->whenMouseReleasedListeners);
            } catch (...) {
                --depth;
                throw;
            }
            --depth;
        }),
        callable([] { M::deleteInterfaceByName("grid"); }),
        callable([] { platform::core::fail("a callable's script error"); }),
    };
}

InterfaceElementPtr element(Scene& w, const std::string& name, int x, int y, int width, int height,
                            const std::string& parent = "") {
    auto e = parent.empty() ? M::createInterfaceElementWithName(x, y, name, -1, M::TYPEID_NORMAL)
                            : M::createChildInterfaceElementWithName(x, y, name, parent, M::TYPEID_NORMAL);
    if (!e) return e;
    e->width = width;
    e->height = height;
    e->title_font = e->body_font = w.font;
    w.held.push_back(e);
    return e;
}

// The scene a script of the editors builds: a bar with File (Export, Quit) and View (Zoom: In,
// Out); a dialog with a title, a body, OK, Cancel and two fields; a 2 x 3 grid; a focused list
// of three; a plot as an element's background.
void build(Scene& w) {
    auto bar = element(w, "bar", 0, 0, -100, 12);
    M::makeMenu("bar");
    M::addSubmenuToMenu("bar", "file", "File");
    M::addItemToMenu("bar", "file.export", "Export", w.callables[0]);
    M::addItemToMenu("bar", "file.quit", "Quit", w.callables[1]);
    M::addSubmenuToMenu("bar", "view", "View");
    M::addSubmenuToMenu("bar", "view.zoom", "Zoom");
    M::addItemToMenu2("bar", "view.zoom.in", "In");
    M::addItemToMenu("bar", "view.zoom.out", "Out", w.callables[2]);
    M::renderElement("bar");
    M::showElement("bar", true);

    auto dlg = element(w, "dlg", 96, 120, 288, 81);
    dlg->title = "Dialog";
    dlg->body = "a few words to wrap";
    dlg->body_justify = InterfaceElement::JUSTIFY_FULL;
    for (const auto& [name, x] : {std::pair{"ok", 40}, std::pair{"cancel", 200}}) {
        element(w, name, x, 60, 32, 14, "dlg");
        M::setClick(name, true);
    }
    M::setMouseFunction("ok", w.callables[5]);
    M::setMouseFunction("cancel", w.callables[1]);
    element(w, "f5", 10, 24, 60, 14, "dlg");
    element(w, "f6", 120, 24, 60, 14, "dlg");
    for (const auto* name : {"f5", "f6"}) M::setClick(name, true);
    M::makeTextInputField("f5", "1.5", Dynamic(5));
    M::makeTextInputField("f6", "map_01", Dynamic(6));
    for (const auto* name : {"ok", "cancel", "f5", "f6", "dlg"}) M::renderElement(name);
    M::showElement("dlg", true);

    element(w, "grid", 300, 20, 100, 80);
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 3; ++c) {
            const std::string id = "g" + std::to_string(r) + std::to_string(c);
            element(w, id, 12 * c, 12 * r, 10, 10, "grid");
            M::setClick(id, true);
            M::setKeyboardScrollable2D(id, true);
            M::setKBParameter(0, id, r);
            M::setKBParameter(1, id, c);
            M::setKBParameter(2, id, 2);
            M::setKBParameter(3, id, 3);
            M::renderElement(id);
        }
    }
    M::setMouseFunction("g12", w.callables[9]);
    M::showElement("grid", true);

    element(w, "list", 20, 300, 80, 40);
    for (int i = 0; i < 3; ++i) {
        const std::string id = "i" + std::to_string(i);
        element(w, id, 0, 12 * i, 60, 10, "list");
        M::setClick(id, true);
        M::setKeyboardScrollable(id, true);
        M::renderElement(id);
    }
    M::setMouseFunction("i1", w.callables[6]);
    M::setMouseNotFunction("list", w.callables[3]);
    M::showElement("list", true);
    M::focusElement("i0");

    auto plot = element(w, "plot", 200, 300, 250, 85);
    M::setClick("plot", true);
    M::setMouseFunction("plot", w.callables[8]);
    plot->background_image = InterfaceMGraph::render();
    M::renderElement("plot");
    M::showElement("plot", false);
}

}  // namespace

// --- entry points ---

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Bad calls trace; the log is not what is tested.
    platform::core::Trace::setHandler({});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::core::StaticStates::resetAll();
    {
        com::quorbel::models::GameModel::makeEmpty();
        testsupport::BareEngine bare;
        auto& engine = com::quorbel::Engine::state();
        engine.screenWidth = 480;
        engine.screenHeight = 432;
        engine.SCALE = 1;
        com::quorbel::Input::define("left", {37});
        com::quorbel::Input::define("up", {38});
        com::quorbel::Input::define("right", {39});
        com::quorbel::Input::define("down", {40});
        com::quorbel::Input::define("enter", {13});
        depth = 0;

        Scene w;
        w.font = uifuzz::blockFont();
        w.bareFont = std::make_shared<com::quorbel::models::Font>(1305, 1, "bare", false);
        w.bitmap = std::make_shared<platform::display::BitmapData>(16, 16, true, 0xFF336699u);
        w.empty = std::make_shared<platform::display::BitmapData>(0, 0, true, 0u);
        w.actor = std::make_shared<com::quorbel::models::Actor>();
        w.actor->setX(40, false, true);
        w.actor->setY(60, false, true);
        w.callables = callables();
        M::initialize(true);
        build(w);

        Bytes in{data, size};
        for (std::size_t i = 0; i < CALLS && !in.empty(); ++i) step(in, w);

        M::clearElements();
        w.pool.clear();
        w.held.clear();
    }
    platform::core::StaticStates::resetAll();
    return 0;
}
