// One entry of an interface menu: its key, its caption, and either the submenu it opens or the
// callable a click on it runs. Held by its `Menu`; turned into an item element when the menu's
// element is rendered (InterfaceElementMenu.cpp).
#pragma once

#include "platform/core/Dynamic.h"
#include "platform/core/Object.h"

#include <memory>
#include <string>

class Menu;

class MenuItem : public platform::core::Object {
public:
    MenuItem(std::string id, std::string text) : id(std::move(id)), text(std::move(text)) {}

    // The key inside its menu and the last part of its elements' names.
    std::string id;
    std::string text;
    // The submenu this item opens; null for a plain item.
    std::shared_ptr<Menu> menu;
    // A callable without arguments, run when a plain item is clicked; null for none.
    platform::core::Dynamic on_click;
};
