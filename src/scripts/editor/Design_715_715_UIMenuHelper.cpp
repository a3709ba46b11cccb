/*
 * Builds a menu bar at the top of the screen and opens drop-downs from it. The add methods store
 * entries as four-slot arrays in _SubmenuRegistry, and a click looks its entry up there by label:
 * an action entry closes the drop-downs and sends its event, while a menu entry gathers the
 * entries belonging to it and shows them as rows. The bar has to be initialized before options are
 * added, since they become its children and are placed by _NextX. _Elements remembers the names of
 * opened drop-downs for closing. Without a usable font the registry still fills, but no element is
 * created.
 */
#include "scripts/editor/Design_715_715_UIMenuHelper.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/graphics/fonts/BitmapFont.h"
#include "com/quorbel/models/Font.h"
#include "isometric/ui/InterfaceElement.h"
#include "isometric/ui/InterfaceManager.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <cmath>

namespace scripts {

using com::quorbel::Engine;
using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using IM = InterfaceManager;
using Menu = Design_715_715_UIMenuHelper;

namespace {

std::int32_t menuWhole(double v) { return platform::core::truncTo<std::int32_t>(v); }

// A scale of zero, below zero or NaN counts as 1, so the divisions by it stay defined.
double menuScale() {
    const double s = Engine::state().SCALE;
    return s > 0 ? s : 1;
}

// Goes through the scene by this behaviour's own name, so the event must be one registered below
// as "_customEvent_...".
void sayToSelf(const char* event) { Script::sayToScene(Menu::NAME, std::string("_customEvent_") + event, Dynamic()); }

}  // namespace

Menu::Design_715_715_UIMenuHelper(std::int32_t unused, com::quorbel::Engine* engine) : SceneScript(unused, engine) {
    nameMap["Menu Font"] = "_MenuFont";
    nameMap["Auto Initialize"] = "_AutoInitialize";
    nameMap["Elements"] = "_Elements";
    nameMap["Menu Name"] = "_MenuName";
    nameMap["Border Size"] = "_BorderSize";
    nameMap["Background Color"] = "_BackgroundColor";
    nameMap["Border Color"] = "_BorderColor";
    nameMap["Mouseover Color"] = "_MouseoverColor";
    nameMap["Mousedown Color"] = "_MousedownColor";
    nameMap["Next X"] = "_NextX";
    nameMap["Submenu Registry"] = "_SubmenuRegistry";
    nameMap["Submenu Item"] = "_SubmenuItem";
    nameMap["x"] = "_x";
    nameMap["y"] = "_y";
    nameMap["Submenu Width"] = "_SubmenuWidth";
}

void Menu::init() {
    _Elements = Dynamic::array();
    _SubmenuRegistry = Dynamic::array();
    // Cleared together with the registry: its keys are addresses of the old registry's arrays and
    // would mean nothing for new ones.
    itemMenus.clear();
    // Sent last, because a bar built by this event needs the empty lists above.
    if (_AutoInitialize) sayToSelf("Initialize");
}

// Requires the inner bitmap font as well, since textWidth measures with it. Callers take null as
// the sign to build nothing.
std::shared_ptr<com::quorbel::models::Font> Menu::menuFont() {
    auto f = _MenuFont.getObjectAs<com::quorbel::models::Font>();
    if (f && f->font) return f;
    // The bar is sized by its font: without one nothing is built, and saying so once is enough.
    if (!fontTraced) platform::core::trace(Dynamic("UI Menu Helper: no \"Menu Font\"; the menu bar is not built"));
    fontTraced = true;
    return nullptr;
}

double Menu::textWidth(const std::string& text) {
    const auto f = _MenuFont.getObjectAs<com::quorbel::models::Font>();
    if (!f || !f->font) return 0;
    // Divided by the scale to get layout units: a measured 120 at scale 2 counts as 60.
    return f->font->getTextWidth(text, f->letterSpacing, 1.0) / menuScale();
}

double Menu::lineHeight() {
    const auto f = _MenuFont.getObjectAs<com::quorbel::models::Font>();
    return f ? f->getHeight() / menuScale() : 0;
}

// The element keeps this function, so it holds the behaviour weakly and a click after the
// behaviour is gone does nothing. The entry name is copied for the same long life.
// shared_from_this needs an instance owned by a shared_ptr, as the factory makes it.
Dynamic Menu::clickOpens(const std::string& entry) {
    std::weak_ptr<Menu> weak = std::static_pointer_cast<Menu>(shared_from_this());
    return Dynamic::function([weak, entry](DynamicArray&) {
        if (auto me = weak.lock()) me->openMenuItem(entry);
        return Dynamic();
    });
}

void Menu::initialize() {
    IM::initialize(true);
    // The name must be settled before the bar is created, because main options use it both as
    // their parent and as their owner slot.
    if (_MenuName.empty()) _MenuName = "menu";
    const auto font = menuFont();
    // Set before the font check, so the running position restarts at 2 even when no bar is built.
    _NextX = 2;
    if (!font) return;
    IM::createInterfaceElementWithName(0, 0, _MenuName, -1, IM::TYPEID_NORMAL);
    IM::setTitleFont(_MenuName, font);
    IM::setBodyFont(_MenuName, font);
    IM::setParameter(6, _MenuName, _BorderSize);
    IM::setSizeWidth(_MenuName, Script::getScreenWidth());
    // Text height plus 2, cut to a whole number: a line height of 10.6 gives 12. Options and rows
    // use the same sum, so they match the bar.
    IM::setSizeHeight(_MenuName, menuWhole(lineHeight() + 2));
    IM::setTitleJustifyH(_MenuName, 0);
    IM::setTitleJustifyV(_MenuName, 1);
    IM::setColorBackground(_MenuName, _BackgroundColor);
    IM::setColorBorder(_MenuName, _BorderColor);
    IM::setColorMouseover(_MenuName, _MouseoverColor);
    IM::setColorMousedown(_MenuName, _MousedownColor);
    IM::setParameter(0, _MenuName, 2);
    IM::renderElement(_MenuName);
}

void Menu::closeAllMenus() {
    const auto list = _Elements.getArray();
    if (!list) return;
    // Deleting may run scripts; walk a copy.
    const DynamicArray names = *list;
    for (const auto& n : names) {
        const std::string name = n.toString();
        // Names stay in _Elements after their drop-down is deleted, so one that is already gone is
        // passed over.
        if (IM::isInterfaceByName(name)) IM::deleteInterfaceByName(name);
    }
}

void Menu::styleOption(const std::string& element, const std::string& entry, std::int32_t width) {
    // Used without a check because both callers have already had a font from menuFont.
    const auto font = _MenuFont.getObjectAs<com::quorbel::models::Font>();
    IM::setTitleFont(element, font);
    IM::setBodyFont(element, font);
    IM::setParameter(6, element, 0);
    IM::setSizeWidth(element, width);
    IM::setSizeHeight(element, menuWhole(lineHeight() + 2));
    IM::setTitleJustifyH(element, 1);
    IM::setTitleJustifyV(element, 1);
    IM::setTitleText(element, entry);
    IM::setColorBackground(element, _BackgroundColor);
    IM::setColorMouseover(element, _MouseoverColor);
    IM::setColorMousedown(element, _MousedownColor);
    IM::setClick(element, true);
    // The click carries the entry's label, which openMenuItem then searches for in the registry.
    IM::setMouseFunction(element, clickOpens(entry));
    IM::renderElement(element);
}

void Menu::addMainOption(const std::string& label) {
    const double width = textWidth(label);
    // Only the drawing depends on the font; the position and the registry entry below are updated
    // either way.
    if (menuFont()) {
        IM::createChildInterfaceElementWithName(menuWhole(_NextX), 0, label, _MenuName, IM::TYPEID_NORMAL);
        styleOption(label, label, menuWhole(width + 4));
    }
    // The option itself is 4 wider than its text, which leaves a gap of 4. With text 30 wide at
    // position 2, the option ends at 36 and the next one starts at 40.
    _NextX += width + 8;
    // Kind 0 marks an entry that opens a drop-down, and true marks it as standing on the bar.
    _SubmenuItem = Dynamic::array({Dynamic(label), Dynamic(0), Dynamic(true), Dynamic(_MenuName)});
    if (!_SubmenuRegistry.isArray()) _SubmenuRegistry = Dynamic::array();
    _SubmenuRegistry.push(_SubmenuItem);
}

// Draws nothing; it only moves the place of the next main option.
void Menu::addSpace(double width) { _NextX += width; }

// The menu argument must equal the label of the entry that opens it, because openDropDown compares
// the owner slot with that label. The false in the third slot tells it apart from a main option.
void Menu::addSubmenuItem(const std::string& name, const std::string& menu) {
    _SubmenuItem = Dynamic::array({Dynamic(name), Dynamic(0), Dynamic(false), Dynamic(menu)});
    if (!_SubmenuRegistry.isArray()) _SubmenuRegistry = Dynamic::array();
    _SubmenuRegistry.push(_SubmenuItem);
}

void Menu::addMenuItem(const std::string& name, const std::string& menu, const std::string& event,
                       const std::string& behavior) {
    // Kind 1 uses the last two slots for the event and the receiving behaviour.
    _SubmenuItem = Dynamic::array({Dynamic(name), Dynamic(1), Dynamic(event), Dynamic(behavior)});
    if (!_SubmenuRegistry.isArray()) _SubmenuRegistry = Dynamic::array();
    _SubmenuRegistry.push(_SubmenuItem);
    // The array's address is the key, so items with equal labels in different menus stay distinct.
    // This relies on the registry holding this same array, not a copy.
    itemMenus.emplace_back(_SubmenuItem.getArray().get(), menu);
}

void Menu::openMenuItem(const std::string& name) {
    // Cleared first, so that an earlier hit cannot pass for a match.
    _SubmenuItem = Dynamic();
    if (const auto list = _SubmenuRegistry.getArray()) {
        // The search runs to the end, so of several entries with one label the last added wins.
        for (const auto& entry : *list)
            if (entry.isArray() && entry.get(LABEL).toString() == name) _SubmenuItem = entry;
    }
    if (_SubmenuItem.isNull()) {
        platform::core::trace(Dynamic(name + " not found in menu."));
        sayToSelf("CloseAllMenus");
        return;
    }
    // Kept in a local, since scripts run by the messages below may add entries and so replace
    // _SubmenuItem.
    const Dynamic entry = _SubmenuItem;
    if (entry.get(KIND).asInt() == 1) {
        sayToSelf("CloseAllMenus");
        // The event gets its prefix here: an entry with event "Save" calls "_customEvent_Save" on
        // the behaviour in its owner slot.
        Script::sayToScene(entry.get(OWNER).toString(), "_customEvent_" + entry.get(ARG).toString(), Dynamic());
        return;
    }
    // The toolkit's absolute x of a child is its offset in its parent: right for an option on the
    // bar at (0, 0), not for a row of a drop-down, so the element's place on screen is taken.
    const auto element = IM::getInterfaceByName(name);
    const double X = element ? element->screenX() : IM::getAbsoluteX(name);
    const double Y = element ? element->screenY() : IM::getAbsoluteY(name);
    const double W = _SubmenuWidth;
    const double screen = Script::getScreenWidth();
    const bool mainOption = entry.get(ARG).asBoolean();
    if (mainOption) {
        // Keeps the right edge on screen: with a screen of 480 and a width of 160, an option at
        // 400 opens its drop-down at 320.
        _x = std::min(X, screen - W);
        _y = IM::getSizeHeight(_MenuName);
    } else {
        // Opens to the right if a second column fits, otherwise to the left. With the same sizes,
        // a row at 100 opens at 260, but one at 200 would reach 520 and so opens at 40.
        _x = X + 2 * W < screen ? X + W : X - W;
        _y = Y;
    }
    openDropDown(name, mainOption);
}

void Menu::openDropDown(const std::string& name, bool mainOption) {
    // One drop-down at a time from the bar; a submenu opens beside the one it stands in.
    if (mainOption) sayToSelf("CloseAllMenus");
    if (!menuFont()) return;
    std::vector<std::string> rows;
    if (const auto list = _SubmenuRegistry.getArray()) {
        for (const auto& entry : *list) {
            if (!entry.isArray()) continue;
            const void* key = entry.getArray().get();
            bool inMenu = false;
            if (entry.get(KIND).asInt() == 1) {
                // An action item's owner slot names a behaviour, so its menu is found through
                // itemMenus by address.
                for (const auto& [item, menu] : itemMenus) inMenu = inMenu || (item == key && menu == name);
            } else {
                // The flag keeps main options out, whose owner is the bar.
                inMenu = !entry.get(ARG).asBoolean() && entry.get(OWNER).toString() == name;
            }
            const std::string label = entry.get(LABEL).toString();
            // A label is taken once, because rows are created under their labels as element names.
            // Rows keep the order of the registry.
            if (inMenu && std::find(rows.begin(), rows.end(), label) == rows.end()) rows.push_back(label);
        }
    }
    // An entry with nothing under it shows no drop-down, though a main option has by now asked for
    // the others to be closed.
    if (rows.empty()) return;
    const std::string dd = name + DROP_DOWN;
    // Reopening replaces the old element, so the name is free for the new one.
    if (IM::isInterfaceByName(dd)) IM::deleteInterfaceByName(dd);
    const std::int32_t rowHeight = menuWhole(lineHeight() + 2);
    const std::int32_t width = menuWhole(_SubmenuWidth);
    const auto font = _MenuFont.getObjectAs<com::quorbel::models::Font>();
    IM::createInterfaceElementWithName(menuWhole(_x), menuWhole(_y), dd, -1, IM::TYPEID_NORMAL);
    IM::setTitleFont(dd, font);
    IM::setBodyFont(dd, font);
    IM::setParameter(6, dd, _BorderSize);
    IM::setSizeWidth(dd, width);
    // Exactly as high as its rows: three rows of 12 give 36, placed at 0, 12 and 24.
    IM::setSizeHeight(dd, rowHeight * static_cast<std::int32_t>(rows.size()));
    IM::setColorBackground(dd, _BackgroundColor);
    IM::setColorBorder(dd, _BorderColor);
    IM::renderElement(dd);
    std::int32_t y = 0;
    // A row is named as its entry, as a main option is: a submenu row then opens beside itself.
    for (const auto& label : rows) {
        IM::createChildInterfaceElementWithName(0, y, label, dd, IM::TYPEID_NORMAL);
        styleOption(label, label, width);
        y += rowHeight;
    }
    // Shown only once all its rows are in place.
    IM::showElement(dd, true);
    if (!_Elements.isArray()) _Elements = Dynamic::array();
    bool listed = false;
    for (const auto& e : *_Elements.getArray()) listed = listed || e.toString() == dd;
    // Listed once however often it is opened, since closing does not remove names.
    if (!listed) _Elements.push(Dynamic(dd));
}

}  // namespace scripts

ORVINT_REGISTER_CLASS(scripts::Design_715_715_UIMenuHelper, "scripts.Design_715_715_UIMenuHelper",
                      com::quorbel::behavior::SceneScript) {
    using B = scripts::Design_715_715_UIMenuHelper;
    using platform::core::Dynamic;
    using platform::core::DynamicArray;
    c.factory([](DynamicArray&) { return std::make_shared<B>(0, nullptr); });
    c.field("_MenuFont", &B::_MenuFont)
        .field("_AutoInitialize", &B::_AutoInitialize)
        .field("_Elements", &B::_Elements)
        .field("_MenuName", &B::_MenuName)
        .field("_BorderSize", &B::_BorderSize)
        .field("_BackgroundColor", &B::_BackgroundColor)
        .field("_BorderColor", &B::_BorderColor)
        .field("_MouseoverColor", &B::_MouseoverColor)
        .field("_MousedownColor", &B::_MousedownColor)
        .field("_NextX", &B::_NextX)
        .field("_SubmenuRegistry", &B::_SubmenuRegistry)
        .field("_SubmenuItem", &B::_SubmenuItem)
        .field("_x", &B::_x)
        .field("_y", &B::_y)
        .field("_SubmenuWidth", &B::_SubmenuWidth);
    // The wrappers below copy these two helpers, as they run long after this registration has
    // returned. A short list reads as empty text and 0.
    auto text = [](const DynamicArray& a, std::size_t i) {
        return i < a.size() && !a[i].isNull() ? a[i].toString() : std::string();
    };
    auto number = [](const DynamicArray& a, std::size_t i) { return i < a.size() ? a[i].numberOrZero() : 0.0; };
    c.rawMethod("_customEvent_Initialize", [](B& s, DynamicArray&) {
        s.initialize();
        return Dynamic();
    });
    c.rawMethod("_customEvent_CloseAllMenus", [](B& s, DynamicArray&) {
        s.closeAllMenus();
        return Dynamic();
    });
    c.rawMethod("_customBlock_add_main_option", [=](B& s, DynamicArray& a) {
        s.addMainOption(text(a, 0));
        return Dynamic();
    });
    c.rawMethod("_customBlock_add_space", [=](B& s, DynamicArray& a) {
        s.addSpace(number(a, 0));
        return Dynamic();
    });
    c.rawMethod("_customBlock_add_submenu_item", [=](B& s, DynamicArray& a) {
        s.addSubmenuItem(text(a, 0), text(a, 1));
        return Dynamic();
    });
    c.rawMethod("_customBlock_add_menu_item", [=](B& s, DynamicArray& a) {
        s.addMenuItem(text(a, 0), text(a, 1), text(a, 2), text(a, 3));
        return Dynamic();
    });
    // Takes the same path as a click, so a sender can open a menu or fire an action by its label.
    c.rawMethod("_customBlock_open_menu_item", [=](B& s, DynamicArray& a) {
        s.openMenuItem(text(a, 0));
        return Dynamic();
    });
}
