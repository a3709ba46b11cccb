// One named rectangle of the interface toolkit: it draws its fill, border, title and wrapped body
// into a bitmap of its own (render) and shows that bitmap on the HUD, an engine layer or inside
// its parent's picture (show). Scripts never hold one: InterfaceManager creates, finds and routes
// input to elements by name; menus and text fields attach to `menu` and `tif`.
#pragma once

#include "platform/core/Dynamic.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace com::quorbel::graphics {
class BitmapWrapper;
}
namespace com::quorbel::models {
class Font;
}
namespace platform::display {
class BitmapData;
}
class Menu;

class InterfaceElement : public platform::core::Object {
public:
    using Dyn = platform::core::Dynamic;
    using FontPtr = std::shared_ptr<com::quorbel::models::Font>;
    using BitmapPtr = std::shared_ptr<platform::display::BitmapData>;

    static constexpr std::int32_t JUSTIFY_LEFT = 0;
    static constexpr std::int32_t JUSTIFY_CENTER = 1;
    static constexpr std::int32_t JUSTIFY_RIGHT = 2;
    static constexpr std::int32_t JUSTIFY_FULL = 3;
    static constexpr std::int32_t JUSTIFY_TOP = 0;
    static constexpr std::int32_t JUSTIFY_MIDDLE = 1;
    static constexpr std::int32_t JUSTIFY_BOTTOM = 2;
    static constexpr std::int32_t JUSTIFY_VERTFILL = 3;
    // A resolved side above this is cut to it (a 2^28-pixel bitmap is the display layer's limit).
    static constexpr std::int32_t MAX_SIDE = 16384;

    // Not rendered, shown or registered; with a parent it appends itself to the parent's children.
    static std::shared_ptr<InterfaceElement> make(const std::string& id, std::int32_t x, std::int32_t y,
                                                  const std::shared_ptr<InterfaceElement>& parent);
    InterfaceElement(std::string id, std::int32_t x, std::int32_t y);

    // ---- tree, display, positions ----
    void attachToLayer(std::int32_t layer) { layerID = layer; }
    // A child that is this element or holds it below is refused (one trace): the tree would loop.
    // `parent` and `children` set by name keep the same rule.
    void addChild(const std::shared_ptr<InterfaceElement>& child);
    void show();
    // Children are not hidden by it.
    void hide();
    // Marks the tree as deleting and hides it in post-order, this element last.
    void kill();
    void setPosition(std::int32_t x, std::int32_t y);
    // Moves only this element: children are placed relative to it and follow on screen.
    void moveBy(std::int32_t dx, std::int32_t dy);
    void moveChild(std::int32_t dx, std::int32_t dy);
    std::int32_t screenX() const;
    std::int32_t screenY() const;
    // The text field's `content`; null without a field.
    Dyn getValue() const;
    Dyn getbdata() const { return bdata; }
    void setbdata(const Dyn& value) { bdata = value; }
    std::shared_ptr<InterfaceElement> getParent() const { return parent.lock(); }

    // ---- rendering ----
    void render();
    void renderInit();
    void renderBackground();
    void renderNormal();
    void renderTitle();
    void renderBodyText();
    void fillRectangle(double x, double y, double w, double h, std::int32_t colour, double alpha);
    void drawRectangle(double x, double y, double w, double h, std::int32_t colour, double alpha, double stroke);
    void drawLine(double x1, double y1, double x2, double y2, std::int32_t colour, double alpha, double stroke);
    // Draws each code point of text alone from x = start, spread by gap (the full justification).
    void spreadText(const std::string& text, double start, double gap, std::int32_t y, const FontPtr& font);
    // Width of text in the font's bitmap pixels over the engine scale; 0 without a font.
    static double textWidth(const FontPtr& font, const std::string& text);

    // ---- menu (InterfaceElementMenu.cpp) ----
    // A new own menu; its parent is the parent element's menu, so it is laid out as a list then.
    void addMenu();
    // The menu the item ids lead to from the own menu; the own menu for none; null when they lead
    // to no submenu.
    std::shared_ptr<Menu> getMenu(const std::vector<std::string>& path) const;
    // path: item ids joined by "."; the last is the new item's, the others lead to its menu.
    void addItemToMenu(const std::string& path, const std::string& text);
    void addItemAndFunctionToMenu(const std::string& path, const std::string& text, const Dyn& onClick);
    void addSubmenuToMenu(const std::string& path, const std::string& text);
    // One item's measures in the title font; -1 after a trace without a menu or a title font.
    std::int32_t menuItemWidth(const std::string& text) const;
    std::int32_t menuItemHeight() const;
    // The own image and layout cursor of a menu element: a bar keeps its size, a list takes the
    // widest item's width and grows as its items are made.
    void renderMenu();
    // Deletes what the last call made, then makes, sizes and renders an item element per item
    // and a hidden top-level list element per submenu, all levels deep.
    void renderMenuChildren();
    // What built menus store: show the list named after this item, hide the items of every shown
    // list, hide this list unless the release being handled hit it.
    void openMenu();
    void closeSubmenus();
    void hideNotClicked();
    // This element with its descendants; only the children, with theirs.
    void deepClose();
    void closeChildren();

    // ---- what the text field part fills in ----
    void renderTIF();
    bool tifActive() const;
    void tifReset();
    void tifProcessKeyboard(const Dyn& event);

    // ---- text input field ----
    // A new field (TextInputField's types); the click callables become activateTIF and
    // deactivateTIF, holding this element weakly.
    void makeTextInputField(const std::string& initcontent, const Dyn& tiftype = Dyn());
    // A new start text, shown with the cursor at its end; nothing without a field.
    void updateTIFStart(const std::string& text);
    // Activates the field with the cursor at the mouse, then draws and shows this element.
    void activateTIF();
    void deactivateTIF();

    // ---- mouse and keyboard focus ----
    void setMouseHover(bool flag);
    void setMouseDown(bool flag);
    void doMouseReleased(bool fire);
    void doMouseNotClicked();
    void ksFocusInit();
    void focusFirstChild();
    void focusLastChild();
    void focusNextChild();
    void focusPrevChild();
    void focusUpChild();
    void focusDownChild();
    void focusLeftChild();
    void focusRightChild();
    bool focusRowColChild(std::int32_t row, std::int32_t col);
    // The hit box's side: the declared one, or the drawn one for a percentage.
    std::int64_t hitWidth() const { return width < 0 ? rwidth : width; }
    std::int64_t hitHeight() const { return height < 0 ? rheight : height; }

    // A callable without arguments that runs op on this element while it lives and does nothing
    // after: what the toolkit stores in elements must not keep them alive.
    static Dyn callableOf(const std::shared_ptr<InterfaceElement>& element, void (InterfaceElement::*op)());
    // Runs a stored callable when it is one.
    static void runCallable(const Dyn& fn);

    // ---- fields, in declared order ----
    std::string id;
    std::weak_ptr<InterfaceElement> parent;
    std::vector<std::shared_ptr<InterfaceElement>> children;
    bool is_deleting = false;
    std::int32_t layerID = 0;
    std::int32_t sx = 0, sy = 0;
    std::int32_t lx = 0, ly = 0;
    std::int32_t width = 32, height = 32;
    std::int32_t margin_top = 4, margin_bottom = 4, margin_left = 4, margin_right = 4;
    std::int32_t margin_title = 4;
    std::shared_ptr<Menu> menu;
    std::int32_t rwidth = 0, rheight = 0;
    BitmapPtr image;
    std::shared_ptr<com::quorbel::graphics::BitmapWrapper> imageInstance;
    bool draw_background = true;
    std::int32_t background_color = 0x263248;
    double background_alpha = 1.0;
    BitmapPtr background_image;
    bool draw_border = true;
    std::int32_t border_color = 0x7E97A2;
    std::int32_t border_stroke = 1;
    double border_alpha = 1.0;
    bool draw_mouseover = false;
    std::int32_t mouseover_color = 0x070D19;
    double mouseover_alpha = 1.0;
    bool draw_mousedown = false;
    std::int32_t mousedown_color = 0xFFE0E0;
    double mousedown_alpha = 1.0;
    std::int32_t inputactive_color = 0xFFE0E0;
    double inputactive_alpha = 1.0;
    bool can_click = false;
    bool mouse_is_over = false;
    bool mouse_is_down = false;
    Dyn on_click;
    Dyn on_not_click;
    Dyn internal_on_click;
    bool was_clicked = false;
    bool close_not_click = false, hide_not_click = false;
    bool keyboardScroll = false, keyboardScroll2D = false;
    std::int32_t ks_row_dim = 0, ks_col_dim = 0, ks_row = 0, ks_col = 0;
    std::optional<std::string> title;
    FontPtr title_font;
    std::int32_t title_justify = JUSTIFY_CENTER;
    std::int32_t title_vjustify = JUSTIFY_TOP;
    std::optional<std::string> body;
    FontPtr body_font;
    std::int32_t body_justify = JUSTIFY_CENTER;
    std::int32_t body_vjustify = JUSTIFY_TOP;
    std::int32_t line_spacing = 0;
    bool horizontal = false;
    std::int32_t x = 0, y = 0;
    bool opens_menu = false;
    // The item and list elements the last renderMenuChildren made, so a rebuild can delete them.
    std::vector<std::weak_ptr<InterfaceElement>> menu_elements;
    std::shared_ptr<platform::core::Object> tif;
    std::int32_t cursorColor = 0xFFFFFF;
    Dyn bdata;

private:
    // Adds a new wrapper to the parent's wrapper or the layer's container, or traces why not.
    void attachWrapper();
    std::vector<std::shared_ptr<InterfaceElement>> listItems() const;
    std::vector<std::shared_ptr<InterfaceElement>> gridItems() const;
    // renderMenuChildren with the menus being built above this one, which a submenu must not be.
    void buildMenu(std::vector<const Menu*>& building);
};

using InterfaceElementPtr = std::shared_ptr<InterfaceElement>;
