/*
 * Builds menus as ordered lists of items, where an item can carry a submenu, and registers the
 * class for scripts. Items are appended by addItem, which addSubmenu also uses before it attaches
 * the nested menu.
 */
#include "isometric/ui/Menu.h"

#include "isometric/core/IsoFields.h"
#include "isometric/ui/InterfaceElement.h"
#include "platform/core/ClassBuilder.h"

Menu::Menu(std::string id, const std::shared_ptr<InterfaceElement>& owner, const std::shared_ptr<Menu>& parent)
    : id(std::move(id)), parent(parent), owner(owner) {}

std::shared_ptr<MenuItem> Menu::addItem(const std::string& itemId, const std::string& text) {
    auto item = std::make_shared<MenuItem>(itemId, text);
    // Ids are not checked for duplicates; a repeated id adds a second item that getItem does not
    // reach.
    items.push_back(item);
    return item;
}

void Menu::addSubmenu(const std::string& itemId, const std::string& text) {
    auto item = addItem(itemId, text);
    // The submenu takes its item's id and gets no owner of its own, only a parent.
    // shared_from_this requires this menu to be held by a shared_ptr already, so addSubmenu cannot
    // be called from the constructor.
    item->menu = std::make_shared<Menu>(itemId, nullptr, std::static_pointer_cast<Menu>(shared_from_this()));
}

std::shared_ptr<MenuItem> Menu::getItem(const std::string& itemId) const {
    for (const auto& item : items) {
        // Searches this menu only, not its submenus. Null entries are skipped because scripts can
        // reach the items field.
        if (item && item->id == itemId) return item;
    }
    return nullptr;
}

std::int32_t Menu::greatestWidth(bool) {
    width = 0;
    return 0;
}

ORVINT_REGISTER_CLASS(Menu, "Menu", platform::core::Object) {
    c.factory([](platform::core::DynamicArray& args) {
        auto arg = [&](std::size_t i) { return i < args.size() ? args[i] : platform::core::Dynamic(); };
        return std::make_shared<Menu>(arg(0).toString(), arg(1).getObjectAs<InterfaceElement>(),
                                      arg(2).getObjectAs<Menu>());
    });
    c.field("id", &Menu::id).field("items", &Menu::items);
    isometric_fields::weakField(c, "parent", &Menu::parent);
    isometric_fields::weakField(c, "owner", &Menu::owner);
    c.field("hspacing", &Menu::hspacing)
        .field("vspacing", &Menu::vspacing)
        .field("height", &Menu::height)
        .field("width", &Menu::width)
        .method("addItem", &Menu::addItem)
        .method("addSubmenu", &Menu::addSubmenu)
        .method("getItem", &Menu::getItem)
        .method("greatestWidth", &Menu::greatestWidth);
}
