// `InterfaceManager`: menus by element name.
#include "isometric/ui/InterfaceManager.h"
#include "isometric/ui/Menu.h"
#include "platform/core/Trace.h"

namespace {
// The named element when it has a menu; null after the warning.
InterfaceManager::Element withMenu(const std::string& name) {
    auto e = InterfaceManager::find(name);
    // An unknown name skips this test and returns the null from find, so this warning is traced
    // only for an element that exists without a menu.
    if (e && !e->menu) {
        TRACE("WARNING: InterfaceElement \"" + name + "\" does not have a menu.");
        return nullptr;
    }
    return e;
}
}  // namespace

void InterfaceManager::makeMenu(const std::string& name) {
    auto e = find(name);
    if (!e) return;
    // An existing menu keeps its items: a second call for the same name warns and does not replace
    // it.
    if (e->menu) {
        TRACE("WARNING: InterfaceElement \"" + name + "\" already had menu.");
        return;
    }
    e->addMenu();
}

void InterfaceManager::addItemToMenu2(const std::string& name, const std::string& path, const std::string& text) {
    // withMenu gives null for a missing element and for a missing menu alike, so a menu must
    // exist, for example from makeMenu, before an item is added.
    if (auto e = withMenu(name)) e->addItemToMenu(path, text);
}

void InterfaceManager::addItemToMenu(const std::string& name, const std::string& path, const std::string& text,
                                     const Dyn& onClick) {
    if (auto e = withMenu(name)) e->addItemAndFunctionToMenu(path, text, onClick);
}

void InterfaceManager::addSubmenuToMenu(const std::string& name, const std::string& path, const std::string& text) {
    if (auto e = withMenu(name)) e->addSubmenuToMenu(path, text);
}
