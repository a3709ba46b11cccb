// The interface toolkit's registry and the scripts' way into it: elements are created, found,
// configured, rendered, shown, hidden and deleted by name; the five input listeners route the
// mouse and keys to the shown elements. Called by the boot console, the editors and the HUD.
// Main thread only; the lists outlive scenes, the listeners live in the current scene's lists.
#pragma once

#include "isometric/ui/InterfaceElement.h"
#include "platform/core/Dynamic.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class InterfaceManager {
public:
    using Dyn = platform::core::Dynamic;
    using Element = std::shared_ptr<InterfaceElement>;
    using FontPtr = InterfaceElement::FontPtr;
    using BitmapPtr = InterfaceElement::BitmapPtr;

    static constexpr std::int32_t TYPEID_NORMAL = 0;
    static constexpr std::int32_t TYPEID_MENUITEM = 1;
    static constexpr std::int32_t TYPEID_SUBMENU = 2;
    // A fill for a field taking keys under light glyphs and the white cursor, which the pale
    // default fill of an active field hides; the makers' tools give it to their fields.
    static constexpr std::int32_t COLOR_TYPING_DARK = 0x5C3038;

    struct State {
        std::vector<Element> interfaceElements;
        // Shown through the manager, in showing order; one element may stand in it twice.
        std::vector<Element> activeInterfaceElements;
        bool mouseEnabled = false;
        std::string last_ie_clicked;
        // The five listeners of the last initialize, to tell whether this scene's lists hold them.
        std::array<Dyn, 5> listeners;
        // Positions of the passes walking the active list now; a removal at or before one moves
        // it back, so the element after a removed one is still visited.
        std::vector<std::ptrdiff_t*> walks;
    };
    static State& state();
    static void resetStatics();

    // ---- creation and look-up ----
    static std::string createInterfaceElement(std::int32_t x, std::int32_t y, std::int32_t layer, std::int32_t type);
    static std::string createChildInterfaceElement(std::int32_t x, std::int32_t y, const std::string& parentName,
                                                   std::int32_t type);
    static Element createInterfaceElementWithName(std::int32_t x, std::int32_t y, const std::string& name,
                                                  std::int32_t layer, std::int32_t type);
    static Element createChildInterfaceElementWithName(std::int32_t x, std::int32_t y, const std::string& name,
                                                       const std::string& parentName, std::int32_t type);
    static Element getInterfaceByName(const std::string& name);
    static Element getShowingInterfaceByName(const std::string& name);
    static bool isInterfaceByName(const std::string& name);
    static bool showingInterfaceByName(const std::string& name);

    // ---- rendering and display ----
    static void renderElement(const std::string& name);
    static void showElement(const std::string& name, bool withChildren);
    static void hideElement(const std::string& name, bool withChildren);
    static void showElement2(const Element& element, bool withChildren);
    static void hideElement2(const Element& element, bool withChildren);
    static void showChildren(const Element& element);
    static void hideChildren(const Element& element);
    static void hideNotClicked(const Element& element, bool withChildren);
    static void closeSubmenus();

    // ---- menus (InterfaceManagerMenus.cpp) ----
    static void makeMenu(const std::string& name);
    static void addItemToMenu2(const std::string& name, const std::string& path, const std::string& text);
    // onClick: a callable without arguments, or null.
    static void addItemToMenu(const std::string& name, const std::string& path, const std::string& text,
                              const Dyn& onClick);
    static void addSubmenuToMenu(const std::string& name, const std::string& path, const std::string& text);

    // ---- removal ----
    static void removeChildren(const Element& element);
    // Also takes the deleted tree off the active list and the root out of its parent's children.
    static void deleteInterfaceByName(const std::string& name);
    static void clearElements();

    // ---- interface libraries ----
    static void readLibrary(const std::string& fileName);
    static void clearLibrary();
    // The missing-name warning when no element has that name.
    static void configureFromName(const std::string& name, const std::string& entry);

    // ---- input routing ----
    // A second call while this scene's lists still hold the listeners adds none.
    static void initialize(bool flag);
    static void processMouseMotion();
    static void processMousePress();
    static void processMouseRelease();
    // event: the key event, or null for anything else; handed to an active text field untouched.
    static void processKeyboard(const Dyn& event);
    static void processKeyboard2(const Dyn& event);
    // The last element of the active list whose hit box holds the mouse; null for none.
    static Element hitElement(std::int32_t mx, std::int32_t my);
    static void setClick(const std::string& name, bool flag);
    static void setMouseFunction(const std::string& name, const Dyn& function);
    static void setMouseNotFunction(const std::string& name, const Dyn& function);
    static void setCloseNotClick(const std::string& name, bool flag);
    static void setHideNotClick(const std::string& name, bool flag);
    static void setKeyboardScrollable(const std::string& name, bool flag);
    static void setKeyboardScrollable2D(const std::string& name, bool flag);
    static void setKBParameter(std::int32_t pcode, const std::string& name, double value);
    static void focusElement(const std::string& name);
    static std::string getLastClicked() { return state().last_ie_clicked; }

    // ---- text input fields ----
    // An element that has a field keeps it (one warning).
    static void makeTextInputField(const std::string& name, const std::string& initcontent,
                                   const Dyn& tiftype = Dyn());
    static void updateTIFStart(const std::string& name, const std::string& text);

    // ---- properties by name ----
    static void setTitleFont(const std::string& name, const FontPtr& font);
    static void setBodyFont(const std::string& name, const FontPtr& font);
    static void setTitleText(const std::string& name, const std::string& text);
    static void setBodyText(const std::string& name, const std::string& text);
    static void setTitleJustifyH(const std::string& name, std::int32_t code);
    static void setTitleJustifyV(const std::string& name, std::int32_t code);
    static void setBodyJustifyH(const std::string& name, std::int32_t code);
    static void setBodyJustifyV(const std::string& name, std::int32_t code);
    static void setSizeWidth(const std::string& name, std::int32_t width);
    static void setSizeWidthP(const std::string& name, std::int32_t percent);
    static void setSizeHeight(const std::string& name, std::int32_t height);
    static void setSizeHeightP(const std::string& name, std::int32_t percent);
    static std::int32_t getSizeWidth(const std::string& name);
    static std::int32_t getSizeHeight(const std::string& name);
    static void setPosition(const std::string& name, std::int32_t x, std::int32_t y);
    static void setPositionX(const std::string& name, std::int32_t x);
    static void setPositionY(const std::string& name, std::int32_t y);
    static std::int32_t getAbsoluteX(const std::string& name);
    static std::int32_t getAbsoluteY(const std::string& name);
    static std::int32_t getLocalX(const std::string& name);
    static std::int32_t getLocalY(const std::string& name);
    static Dyn getbdata(const std::string& name);
    static void setbdata(const std::string& name, const Dyn& value);
    static Dyn getBitmapWrapper(const std::string& name);
    static Dyn getValue(const std::string& name);
    static void setBackgroundImage(const std::string& name, const BitmapPtr& image);
    static void setColorBackground(const std::string& name, std::int32_t colour);
    static void setColorBorder(const std::string& name, std::int32_t colour);
    static void setColorMouseover(const std::string& name, std::int32_t colour);
    static void setColorMousedown(const std::string& name, std::int32_t colour);
    static void setColorInputActive(const std::string& name, std::int32_t colour);
    static void setAlphaBackground(const std::string& name, double alpha);
    static void setAlphaBorder(const std::string& name, double alpha);
    static void setAlphaMouseover(const std::string& name, double alpha);
    static void setAlphaMousedown(const std::string& name, double alpha);
    static void setAlphaInputActive(const std::string& name, double alpha);
    static void setParameter(std::int32_t pcode, const std::string& name, double value);

    // The registered element of that name; null after the missing-name warning.
    static Element find(const std::string& name);
    // Removes the entry at index of the active list, moving back every walk at or past it.
    static void removeActiveAt(std::size_t index);
    // Removes the first active entry of element; false when it has none.
    static bool removeFirstActive(const Element& element);
};
