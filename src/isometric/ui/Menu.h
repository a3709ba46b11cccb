// One level of an interface element's menu: its items in display order, the menu that holds the
// item opening it, and the element whose own menu it is. Made and filled by InterfaceElement's
// menu operations (the manager's makeMenu and add calls by name); the element turns it into item
// and list elements when it is rendered. A menu without a parent is laid out as a bar.
#pragma once

#include "isometric/ui/MenuItem.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class InterfaceElement;

class Menu : public platform::core::Object {
public:
    Menu(std::string id, const std::shared_ptr<InterfaceElement>& owner, const std::shared_ptr<Menu>& parent);

    // Appends a plain item and returns it.
    std::shared_ptr<MenuItem> addItem(const std::string& id, const std::string& text);
    // Appends an item that opens a new, empty submenu of the same id.
    void addSubmenu(const std::string& id, const std::string& text);
    // The first item of that id; null for none. Ids need not differ: later ones are unreachable.
    std::shared_ptr<MenuItem> getItem(const std::string& id) const;
    // Sets `width` to 0 and returns 0; the flag is not read.
    std::int32_t greatestWidth(bool flag);

    // ---- fields, in declared order ----
    std::string id;
    std::vector<std::shared_ptr<MenuItem>> items;
    // Weak: the parent's items hold their submenus, so a strong link back would be a cycle.
    std::weak_ptr<Menu> parent;
    // The element whose own menu this is; empty for a submenu.
    std::weak_ptr<InterfaceElement> owner;
    // Pixels on each side of an item's caption, and the vertical unit of a list item.
    std::int32_t hspacing = 4;
    std::int32_t vspacing = 1;
    std::int32_t height = 0;
    std::int32_t width = 0;
};
