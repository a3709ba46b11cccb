// `InterfaceElement`: its menu.
// A menu is plain records until its element is rendered through the manager; then each item
// becomes a click-enabled child element and each submenu a hidden top-level list element named
// after its item. Opening and closing are only the callables stored in those elements, each
// holding its element weakly.
#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/graphics/fonts/BitmapFont.h"
#include "com/quorbel/models/Font.h"
#include "isometric/ui/InterfaceElement.h"
#include "isometric/ui/InterfaceManager.h"
#include "isometric/ui/Menu.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <cmath>
#include <limits>

using com::quorbel::Engine;
using com::quorbel::behavior::Script;
using platform::core::truncTo;

namespace {

std::int32_t clamp32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// A measure below 0 is laid out as 0: as a side, -1 (a failed measure) would mean 1 % of the
// screen.
std::int32_t laidOut(std::int32_t measure) { return std::max(measure, 0); }

std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = path.find('.', start);
        parts.push_back(path.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos) return parts;
        start = dot + 1;
    }
}

// The menu that receives the item a path names, and the item's id; null after the warning.
std::shared_ptr<Menu> menuOfPath(const InterfaceElement& e, const std::string& path, std::string& itemId) {
    auto parts = splitPath(path);
    itemId = parts.back();
    parts.pop_back();
    auto target = e.getMenu(parts);
    if (!target) TRACE("WARNING: Cannot add menu \"" + path + "\".");
    return target;
}

// The widest item of menu as element measures it (its spacing and title font); 0 for none.
std::int32_t widestItem(const InterfaceElement& element, const Menu& menu) {
    std::int32_t widest = 0;
    for (const auto& item : menu.items) {
        if (item) widest = std::max(widest, laidOut(element.menuItemWidth(item->text)));
    }
    return widest;
}

// Deletes the elements e's last build made, each list's own build first (its deeper lists are
// top-level, so deleting the list alone would leave them).
void deleteBuild(InterfaceElement& e) {
    const auto built = std::move(e.menu_elements);
    e.menu_elements.clear();
    for (const auto& weak : built) {
        const auto made = weak.lock();
        if (!made) continue;
        deleteBuild(*made);
        // Only the element this build made: its name may have been deleted and taken since.
        if (InterfaceManager::getInterfaceByName(made->id) == made) {
            InterfaceManager::deleteInterfaceByName(made->id);
        }
    }
}

}  // namespace

// --- the menu's records ---

void InterfaceElement::addMenu() {
    const auto up = parent.lock();
    menu = std::make_shared<Menu>(id + ".menu", std::static_pointer_cast<InterfaceElement>(shared_from_this()),
                                  up ? up->menu : nullptr);
}

std::shared_ptr<Menu> InterfaceElement::getMenu(const std::vector<std::string>& path) const {
    auto m = menu;
    for (const auto& p : path) {
        if (!m) return nullptr;
        const auto item = m->getItem(p);
        if (!item) return nullptr;
        m = item->menu;
        if (!m || m->id != p) return nullptr;
    }
    return m;
}

void InterfaceElement::addItemToMenu(const std::string& path, const std::string& text) {
    std::string itemId;
    if (auto target = menuOfPath(*this, path, itemId)) target->addItem(itemId, text);
}

void InterfaceElement::addItemAndFunctionToMenu(const std::string& path, const std::string& text,
                                                const Dyn& onClick) {
    if (!onClick.isNull() && !onClick.isFunction()) {
        TRACE("InterfaceElement.addItemAndFunctionToMenu: needs a callable or null; nothing added");
        return;
    }
    std::string itemId;
    if (auto target = menuOfPath(*this, path, itemId)) target->addItem(itemId, text)->on_click = onClick;
}

void InterfaceElement::addSubmenuToMenu(const std::string& path, const std::string& text) {
    std::string itemId;
    if (auto target = menuOfPath(*this, path, itemId)) target->addSubmenu(itemId, text);
}

// --- measures ---

namespace {
bool measurable(const InterfaceElement& e) {
    if (!e.menu) {
        TRACE("Null menu." + e.id);
        return false;
    }
    // A font without its bitmap font has nothing to measure with either.
    if (!e.title_font || !e.title_font->font) {
        TRACE("Null font." + e.id);
        return false;
    }
    return true;
}
}  // namespace

std::int32_t InterfaceElement::menuItemWidth(const std::string& text) const {
    if (!measurable(*this)) return -1;
    // In doubles: a scale of 0 gives an infinite quotient, which saturates.
    const double w = std::trunc(title_font->font->getTextWidth(text) / Engine::state().SCALE);
    return truncTo<std::int32_t>(2.0 * menu->hspacing + w);
}

std::int32_t InterfaceElement::menuItemHeight() const {
    if (!measurable(*this)) return -1;
    const double h = std::trunc(title_font->getHeight() / Engine::state().SCALE);
    return truncTo<std::int32_t>(h + 2.0 * menu->vspacing);
}

// --- building ---

void InterfaceElement::renderMenu() {
    if (!menu) {
        TRACE("InterfaceElement.renderMenu: \"" + id + "\" has no menu; nothing drawn");
        return;
    }
    horizontal = menu->parent.expired();
    x = margin_left;
    if (horizontal) {
        y = 0;
    } else {
        y = margin_top;
        height = 0;
        width = widestItem(*this, *menu);
    }
    renderInit();
    renderBackground();
}

void InterfaceElement::renderMenuChildren() {
    std::vector<const Menu*> building;
    buildMenu(building);
}

void InterfaceElement::buildMenu(std::vector<const Menu*>& building) {
    if (!menu) {
        TRACE("InterfaceElement.renderMenuChildren: \"" + id + "\" has no menu; nothing made");
        return;
    }
    // A second build would find every name taken: what the first made goes first.
    deleteBuild(*this);
    building.push_back(menu.get());
    const std::int32_t hspacing = menu->hspacing;
    const std::int32_t vspacing = menu->vspacing;
    for (const auto& item : menu->items) {
        if (!item) continue;
        // A taken name (two items of one id) gives no element after the manager's warning.
        auto c = InterfaceManager::createChildInterfaceElementWithName(x, y, id + "." + item->id, id,
                                                                       InterfaceManager::TYPEID_MENUITEM);
        if (!c) continue;
        menu_elements.push_back(c);
        c->margin_left = c->margin_right = hspacing;
        c->title = item->text;
        c->title_font = title_font;
        c->title_vjustify = JUSTIFY_MIDDLE;
        c->title_justify = horizontal ? JUSTIFY_CENTER : JUSTIFY_LEFT;
        c->draw_background = true;
        c->background_color = background_color;
        c->background_alpha = background_alpha;
        c->draw_border = false;
        c->can_click = true;
        c->draw_mouseover = true;
        c->mouseover_color = mouseover_color;
        c->mouseover_alpha = mouseover_alpha;
        c->draw_mousedown = true;
        c->mousedown_color = mousedown_color;
        c->mousedown_alpha = mousedown_alpha;
        if (horizontal) {
            c->width = laidOut(menuItemWidth(item->text));
            c->height = height;
        } else {
            c->width = width;
            c->height = clamp32(std::int64_t(vspacing) + laidOut(menuItemHeight()));
        }
        c->render();

        if (const auto sub = item->menu) {
            const std::int32_t widest = widestItem(*this, *sub);
            const std::int64_t screen = Script::getScreenWidth();
            std::int64_t left = 0;
            std::int64_t top = 0;
            if (horizontal) {
                // The list hangs under the bar item, moved left to end at the screen's edge.
                left = std::int64_t(x) + sx - hspacing;
                top = std::int64_t(y) + sy + height - vspacing - margin_bottom;
                if (left + widest > screen) left = screen - widest;
            } else {
                // Beside the parent list, overlapping it by the spacing; to its left at the edge.
                left = std::int64_t(x) + sx + width - hspacing;
                top = std::int64_t(y) + sy - vspacing;
                if (left + widest > screen) left = std::int64_t(x) + sx - widest;
            }
            if (std::find(building.begin(), building.end(), sub.get()) != building.end()) {
                TRACE("WARNING: Cannot build menu \"" + c->id + "\": its item opens a menu above it; no list made.");
            } else if (auto s = InterfaceManager::createInterfaceElementWithName(clamp32(left), clamp32(top),
                                                                                 c->id + ".submenu", layerID,
                                                                                 InterfaceManager::TYPEID_SUBMENU)) {
                menu_elements.push_back(s);
                s->draw_background = true;
                s->background_color = background_color;
                s->background_alpha = background_alpha;
                s->draw_border = false;
                s->can_click = false;
                s->title_font = title_font;
                s->menu = sub;
                s->render();
                s->buildMenu(building);
                s->on_not_click = callableOf(s, &InterfaceElement::hideNotClicked);
            }
            c->on_click = callableOf(c, &InterfaceElement::openMenu);
            c->opens_menu = true;
        } else {
            c->on_click = item->on_click;
            c->internal_on_click = callableOf(c, &InterfaceElement::closeSubmenus);
        }

        if (horizontal) {
            x = clamp32(std::int64_t(x) + c->width);
        } else {
            y = clamp32(std::int64_t(y) + c->height);
            height = clamp32(std::int64_t(height) + c->height);
        }
    }
    building.pop_back();
}

// --- opening and closing ---

void InterfaceElement::openMenu() { InterfaceManager::showElement(id + ".submenu", true); }

void InterfaceElement::closeSubmenus() { InterfaceManager::closeSubmenus(); }

void InterfaceElement::hideNotClicked() {
    InterfaceManager::hideNotClicked(std::static_pointer_cast<InterfaceElement>(shared_from_this()), true);
}

void InterfaceElement::deepClose() {
    InterfaceManager::hideElement2(std::static_pointer_cast<InterfaceElement>(shared_from_this()), true);
}

void InterfaceElement::closeChildren() {
    // A copy: hiding runs a field's reset, which may change the list.
    const auto tree = children;
    for (const auto& child : tree) InterfaceManager::hideChildren(child);
}
