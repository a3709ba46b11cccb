/*
 * Registers menu entries for use by name, with a factory that builds one from an id and a caption.
 */
#include "isometric/ui/MenuItem.h"

#include "isometric/ui/Menu.h"
#include "platform/core/ClassBuilder.h"

ORVINT_REGISTER_CLASS(MenuItem, "MenuItem", platform::core::Object) {
    c.factory([](platform::core::DynamicArray& args) {
        // A missing argument becomes a null value, so a call with fewer arguments still builds an
        // item.
        auto arg = [&](std::size_t i) { return i < args.size() ? args[i] : platform::core::Dynamic(); };
        return std::make_shared<MenuItem>(arg(0).toString(), arg(1).toString());
    });
    c.field("id", &MenuItem::id)
        .field("text", &MenuItem::text)
        .field("menu", &MenuItem::menu)
        .field("on_click", &MenuItem::on_click);
}
