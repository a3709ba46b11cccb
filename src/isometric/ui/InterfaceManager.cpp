// Sections: statics · creation and look-up · display · removal · interface libraries · registration
#include "isometric/ui/InterfaceManager.h"

#include "com/quorbel/graphics/BitmapWrapper.h"
#include "com/quorbel/models/Font.h"
#include "isometric/ui/InterfaceMGraph.h"
#include "isometric/ui/InterfaceReader.h"
#include "isometric/ui/Menu.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"
#include "platform/display/BitmapData.h"

#include <algorithm>

// --- statics ---

InterfaceManager::State& InterfaceManager::state() {
    // Built on the first call and kept at one address for the rest of the run. The registration at
    // the end of the file binds references and pointers to its members, so they must go on naming
    // this same object.
    static State s;
    return s;
}

// Assigns an empty State into the existing object, which keeps the bound members valid. Elements
// leave both lists without hide or kill being called on them. The walks are emptied too, so a
// reset belongs outside a running pass over the active list.
void InterfaceManager::resetStatics() { state() = State{}; }

namespace {
void traceMissing(const std::string& name) { TRACE("WARNING: No InterfaceElement by name \"" + name + "\"."); }
void traceTaken(const std::string& name) { TRACE("WARNING: InterfaceElement by name \"" + name + "\" already defined."); }

// Scans in list order, so the oldest entry wins when names repeat. Creation refuses a taken name,
// but a list assigned through the registered field is not checked for duplicates. Entries are
// dereferenced directly and must not be null.
InterfaceManager::Element firstByName(const std::vector<InterfaceManager::Element>& list, const std::string& name) {
    for (const auto& e : list) {
        if (e->id == name) return e;
    }
    return nullptr;
}
}  // namespace

// --- creation and look-up ---

InterfaceManager::Element InterfaceManager::getInterfaceByName(const std::string& name) {
    return firstByName(state().interfaceElements, name);
}

// Reads only the active list. An element can be found here and not by getInterfaceByName, for
// instance after removeChildren, which edits the registry alone.
InterfaceManager::Element InterfaceManager::getShowingInterfaceByName(const std::string& name) {
    return firstByName(state().activeInterfaceElements, name);
}

// Silent when the name is absent, unlike find, so it suits a check where absence is an ordinary
// answer.
bool InterfaceManager::isInterfaceByName(const std::string& name) { return getInterfaceByName(name) != nullptr; }

bool InterfaceManager::showingInterfaceByName(const std::string& name) {
    return getShowingInterfaceByName(name) != nullptr;
}

InterfaceManager::Element InterfaceManager::find(const std::string& name) {
    auto e = getInterfaceByName(name);
    if (!e) traceMissing(name);
    return e;
}

// The unnamed last parameter is ignored, so the type passed in has no effect on the element. A
// taken name gives a warning and null, and the element that already has the name is left
// untouched.
InterfaceManager::Element InterfaceManager::createInterfaceElementWithName(std::int32_t x, std::int32_t y,
                                                                           const std::string& name,
                                                                           std::int32_t layer, std::int32_t) {
    if (getInterfaceByName(name)) {
        traceTaken(name);
        return nullptr;
    }
    auto e = InterfaceElement::make(name, x, y, nullptr);
    // Creation enters the element in the registry only. It joins the active list, and with it the
    // mouse and key passes, once one of the show methods runs.
    state().interfaceElements.push_back(e);
    e->attachToLayer(layer);
    return e;
}

InterfaceManager::Element InterfaceManager::createChildInterfaceElementWithName(std::int32_t x, std::int32_t y,
                                                                                const std::string& name,
                                                                                const std::string& parentName,
                                                                                std::int32_t) {
    // The parent is checked before the name, so a call with both a missing parent and a taken name
    // warns about the parent only.
    auto parent = find(parentName);
    if (!parent) return nullptr;
    if (getInterfaceByName(name)) {
        traceTaken(name);
        return nullptr;
    }
    auto e = InterfaceElement::make(name, x, y, parent);
    // The registry is flat: children stand in it beside their parents, which lets every by-name
    // method reach them directly. Unlike a top-level element, a child is not attached to a layer
    // here.
    state().interfaceElements.push_back(e);
    return e;
}

std::string InterfaceManager::createInterfaceElement(std::int32_t x, std::int32_t y, std::int32_t layer,
                                                     std::int32_t type) {
    // The number is the registry size before the new element is added, children included: with
    // three elements registered the name is "GUI.3". The caller gets the name back as its handle,
    // or an empty string if creation was refused.
    const std::string name = "GUI." + std::to_string(state().interfaceElements.size());
    return createInterfaceElementWithName(x, y, name, layer, type) ? name : std::string();
}

std::string InterfaceManager::createChildInterfaceElement(std::int32_t x, std::int32_t y,
                                                          const std::string& parentName, std::int32_t type) {
    auto parent = find(parentName);
    if (!parent) return {};
    // The parent's full id goes into the name, so prefixes pile up with depth: a parent "GUI.3"
    // that has two children gives "GUI.GUI.3.2".
    const std::string name = "GUI." + parent->id + "." + std::to_string(parent->children.size());
    return createChildInterfaceElementWithName(x, y, name, parentName, type) ? name : std::string();
}

// --- display ---

void InterfaceManager::renderElement(const std::string& name) {
    auto e = find(name);
    if (!e) return;
    e->render();
    if (e->menu) e->renderMenuChildren();
}

void InterfaceManager::showElement(const std::string& name, bool withChildren) {
    if (auto e = find(name)) showElement2(e, withChildren);
}

void InterfaceManager::hideElement(const std::string& name, bool withChildren) {
    if (auto e = find(name)) hideElement2(e, withChildren);
}

void InterfaceManager::showElement2(const Element& element, bool withChildren) {
    if (!element) {
        TRACE("InterfaceManager.showElement2: needs an InterfaceElement; nothing shown");
        return;
    }
    if (withChildren) {
        showChildren(element);
        return;
    }
    // No check for an earlier entry is made, so each call appends one more. Two shows followed by
    // one hide leave one entry in the active list.
    element->show();
    state().activeInterfaceElements.push_back(element);
}

void InterfaceManager::hideElement2(const Element& element, bool withChildren) {
    if (!element) {
        TRACE("InterfaceManager.hideElement2: needs an InterfaceElement; nothing hidden");
        return;
    }
    if (withChildren) {
        hideChildren(element);
        return;
    }
    element->hide();
    removeFirstActive(element);
}

// The parent is appended before its children, depth first. hitElement picks the last entry under
// the mouse, so this order lets a child win over the parent it lies on.
void InterfaceManager::showChildren(const Element& element) {
    if (!element) return;
    element->show();
    state().activeInterfaceElements.push_back(element);
    // Iterates over a copy, so the loop stays valid if showing a child changes the element's own
    // list of children.
    const auto children = element->children;
    for (const auto& c : children) showChildren(c);
}

// Runs in the opposite order to showChildren: the deepest elements are hidden first and the
// element itself last. Each element visited loses at most one active entry.
void InterfaceManager::hideChildren(const Element& element) {
    if (!element) return;
    const auto children = element->children;
    for (const auto& c : children) hideChildren(c);
    element->hide();
    removeFirstActive(element);
}

void InterfaceManager::hideNotClicked(const Element& element, bool withChildren) {
    if (!element) {
        TRACE("InterfaceManager.hideNotClicked: needs an InterfaceElement; nothing hidden");
        return;
    }
    // processMouseRelease sets this flag on every active element under the mouse, not just the
    // topmost, before it runs the not-clicked callables. A callable that calls this method
    // therefore sees the result of the current release.
    if (element->was_clicked) return;
    hideElement2(element, withChildren);
}

void InterfaceManager::closeSubmenus() {
    // Collected first: hiding changes the active list.
    std::vector<Element> lists;
    for (const auto& e : state().activeInterfaceElements) {
        // A menu whose parent is still alive counts as a submenu. A menu without a living parent
        // is passed over, so top-level menus keep their items.
        if (e->menu && !e->menu->parent.expired()) lists.push_back(e);
    }
    for (const auto& list : lists) {
        const auto children = list->children;
        // Only the children are hidden, each with its own subtree; the list element keeps its
        // active entry. A list that is active twice was collected twice, so its children can lose
        // two entries each.
        for (const auto& c : children) hideElement2(c, true);
    }
}

// --- removal ---

void InterfaceManager::removeActiveAt(std::size_t index) {
    auto& active = state().activeInterfaceElements;
    // An index past the end is ignored, and no walk is moved for it.
    if (index >= active.size()) return;
    active.erase(active.begin() + static_cast<std::ptrdiff_t>(index));
    for (auto* walk : state().walks) {
        // With a walk at 4, removing entry 2 or entry 4 moves it to 3, and the walk's next step
        // lands on 4, where the old entry 5 now stands. Removing entry 6 leaves it alone.
        // Positions are signed because removing entry 0 during a walk at 0 gives -1.
        if (static_cast<std::ptrdiff_t>(index) <= *walk) --*walk;
    }
}

bool InterfaceManager::removeFirstActive(const Element& element) {
    const auto& active = state().activeInterfaceElements;
    const auto it = std::find(active.begin(), active.end(), element);
    if (it == active.end()) return false;
    // Goes through removeActiveAt instead of erasing directly, so passes that are running have
    // their positions corrected. Any new code that takes single entries off the active list needs
    // the same route.
    removeActiveAt(static_cast<std::size_t>(it - active.begin()));
    return true;
}

// Despite the name, the element itself leaves the registry along with its whole subtree: an
// element with two childless children takes out three entries. The active list and the parent's
// list of children are untouched; deleteInterfaceByName deals with those.
void InterfaceManager::removeChildren(const Element& element) {
    if (!element) {
        TRACE("InterfaceManager.removeChildren: needs an InterfaceElement; nothing removed");
        return;
    }
    const auto children = element->children;
    for (const auto& c : children) removeChildren(c);
    auto& registry = state().interfaceElements;
    const auto it = std::find(registry.begin(), registry.end(), element);
    if (it != registry.end()) registry.erase(it);
}

namespace {
void dropFromActive(const InterfaceManager::Element& element) {
    // Repeats until no entry is left, since an element shown several times has several entries.
    // The descent below uses the children links, which removeChildren does not cut.
    while (InterfaceManager::removeFirstActive(element)) {}
    const auto children = element->children;
    for (const auto& c : children) dropFromActive(c);
}
}  // namespace

void InterfaceManager::deleteInterfaceByName(const std::string& name) {
    // Each round takes one element of that name out of the registry, so the loop ends.
    while (auto e = getInterfaceByName(name)) {
        // The local pointer e keeps the element alive through the steps below, after the registry
        // has let go of it.
        removeChildren(e);
        e->kill();
        // Deleted for good: a listed element would still be hit, and a field's callables would
        // draw and show it again.
        dropFromActive(e);
        // If the parent kept this child, a later showChildren on the parent would show the deleted
        // element and put it back on the active list.
        if (auto parent = e->getParent()) {
            auto& siblings = parent->children;
            const auto it = std::find(siblings.begin(), siblings.end(), e);
            if (it != siblings.end()) siblings.erase(it);
        }
    }
}

// Hides whatever is active first, so that hide runs on those elements before the lists let go of
// them. Registered elements that are not shown are simply dropped, and kill is not called on any
// element here.
void InterfaceManager::clearElements() {
    // hideChildren takes the first entry of its element, so each round shortens the list.
    while (!state().activeInterfaceElements.empty()) hideChildren(state().activeInterfaceElements.front());
    state().interfaceElements = {};
    state().activeInterfaceElements = {};
}

// --- interface libraries ---

void InterfaceManager::readLibrary(const std::string& fileName) { InterfaceReader::readLibrary(fileName); }

void InterfaceManager::clearLibrary() { InterfaceReader::clearLibrary(); }

void InterfaceManager::configureFromName(const std::string& name, const std::string& entry) {
    if (auto e = find(name)) InterfaceReader::configureFromName(e, entry);
}

// --- registration ---

ORVINT_STATIC_STATE(InterfaceManager, "InterfaceManager");

namespace {
// The two lists set by name keep their elements only, in order: every look-up and pass trusts its
// entries, and a null one crashed the next of them.
void addElementList(platform::core::ClassInfo& c, const char* name, std::vector<InterfaceManager::Element>& list) {
    // Both closures hold the list by reference and the name as a bare pointer, so each must
    // outlive the registration. The callers pass members of the static State and string literals.
    c.addStaticField(
        name, [&list] { return platform::core::toDynamic(list); },
        [&list, name](const platform::core::Dynamic& value) {
            std::vector<InterfaceManager::Element> kept;
            // Null means an empty list and is accepted silently. A single value that is not an
            // array counts as one dropped value and also empties the list.
            std::size_t dropped = value.isNull() || value.isArray() ? 0 : 1;
            if (const auto items = value.getArray()) {
                for (const auto& item : *items) {
                    // An item of another type, or null, yields no element and is counted instead
                    // of kept. Assigning an array of one element, a null and the number 5 keeps
                    // one entry and reports two dropped.
                    if (auto e = item.getObjectAs<InterfaceElement>()) {
                        kept.push_back(std::move(e));
                    } else {
                        ++dropped;
                    }
                }
            }
            if (dropped > 0) {
                TRACE(std::string("WARNING: InterfaceManager.") + name + ": " + std::to_string(dropped) +
                      " value(s) that are not InterfaceElements left out; set a list of elements");
            }
            // Replaces the list whole. The assignment only changes membership: it calls neither
            // show nor hide on the elements that enter or leave.
            list = std::move(kept);
        });
}
}  // namespace

// Binds the class for access by name, so the strings are what callers depend on, and a new method
// needs its own entry here to be reachable this way. Internal helpers such as find, hitElement and
// removeActiveAt are left unbound, as are the walks and the listeners.
ORVINT_REGISTER_STATICS(InterfaceManager, "InterfaceManager") {
    using M = InterfaceManager;
    c.staticReadOnly("TYPEID_NORMAL", &M::TYPEID_NORMAL)
        .staticReadOnly("TYPEID_MENUITEM", &M::TYPEID_MENUITEM)
        .staticReadOnly("TYPEID_SUBMENU", &M::TYPEID_SUBMENU);
    // The two lists go through addElementList instead of staticField, so that assigned values are
    // filtered before the look-ups and passes dereference them.
    addElementList(c.classInfo(), "interfaceElements", M::state().interfaceElements);
    addElementList(c.classInfo(), "activeInterfaceElements", M::state().activeInterfaceElements);
    c.staticField("mouseEnabled", &M::state().mouseEnabled)
        .staticField("last_ie_clicked", &M::state().last_ie_clicked)
        .staticMethod("createInterfaceElement", &M::createInterfaceElement)
        .staticMethod("createChildInterfaceElement", &M::createChildInterfaceElement)
        .staticMethod("createInterfaceElementWithName", &M::createInterfaceElementWithName)
        .staticMethod("createChildInterfaceElementWithName", &M::createChildInterfaceElementWithName)
        .staticMethod("getInterfaceByName", &M::getInterfaceByName)
        .staticMethod("getShowingInterfaceByName", &M::getShowingInterfaceByName)
        .staticMethod("isInterfaceByName", &M::isInterfaceByName)
        .staticMethod("showingInterfaceByName", &M::showingInterfaceByName)
        .staticMethod("renderElement", &M::renderElement)
        .staticMethod("showElement", &M::showElement)
        .staticMethod("hideElement", &M::hideElement)
        .staticMethod("showElement2", &M::showElement2)
        .staticMethod("hideElement2", &M::hideElement2)
        .staticMethod("showChildren", &M::showChildren)
        .staticMethod("hideChildren", &M::hideChildren)
        .staticMethod("hideNotClicked", &M::hideNotClicked)
        .staticMethod("closeSubmenus", &M::closeSubmenus)
        // ---- menus ----
        .staticMethod("makeMenu", &M::makeMenu)
        .staticMethod("addItemToMenu2", &M::addItemToMenu2)
        .staticMethod("addItemToMenu", &M::addItemToMenu)
        .staticMethod("addSubmenuToMenu", &M::addSubmenuToMenu)
        .staticMethod("removeChildren", &M::removeChildren)
        .staticMethod("deleteInterfaceByName", &M::deleteInterfaceByName)
        .staticMethod("clearElements", &M::clearElements)
        .staticMethod("readLibrary", &M::readLibrary)
        .staticMethod("clearLibrary", &M::clearLibrary)
        .staticMethod("configureFromName", &M::configureFromName)
        // ---- input routing ----
        .staticMethod("initialize", &M::initialize)
        .staticMethod("processMouseMotion", &M::processMouseMotion)
        .staticMethod("processMousePress", &M::processMousePress)
        .staticMethod("processMouseRelease", &M::processMouseRelease)
        .staticMethod("processKeyboard", &M::processKeyboard)
        .staticMethod("processKeyboard2", &M::processKeyboard2)
        .staticMethod("setClick", &M::setClick)
        .staticMethod("setMouseFunction", &M::setMouseFunction)
        .staticMethod("setMouseNotFunction", &M::setMouseNotFunction)
        .staticMethod("setCloseNotClick", &M::setCloseNotClick)
        .staticMethod("setHideNotClick", &M::setHideNotClick)
        .staticMethod("setKeyboardScrollable", &M::setKeyboardScrollable)
        .staticMethod("setKeyboardScrollable2D", &M::setKeyboardScrollable2D)
        .staticMethod("setKBParameter", &M::setKBParameter)
        .staticMethod("focusElement", &M::focusElement)
        .staticMethod("getLastClicked", &M::getLastClicked)
        // ---- text input fields ----
        .staticMethod("makeTextInputField", &M::makeTextInputField)
        .staticMethod("updateTIFStart", &M::updateTIFStart)
        // ---- properties ----
        .staticMethod("setTitleFont", &M::setTitleFont)
        .staticMethod("setBodyFont", &M::setBodyFont)
        .staticMethod("setTitleText", &M::setTitleText)
        .staticMethod("setBodyText", &M::setBodyText)
        .staticMethod("setTitleJustifyH", &M::setTitleJustifyH)
        .staticMethod("setTitleJustifyV", &M::setTitleJustifyV)
        .staticMethod("setBodyJustifyH", &M::setBodyJustifyH)
        .staticMethod("setBodyJustifyV", &M::setBodyJustifyV)
        .staticMethod("setSizeWidth", &M::setSizeWidth)
        .staticMethod("setSizeWidthP", &M::setSizeWidthP)
        .staticMethod("setSizeHeight", &M::setSizeHeight)
        .staticMethod("setSizeHeightP", &M::setSizeHeightP)
        .staticMethod("getSizeWidth", &M::getSizeWidth)
        .staticMethod("getSizeHeight", &M::getSizeHeight)
        .staticMethod("setPosition", &M::setPosition)
        .staticMethod("setPositionX", &M::setPositionX)
        .staticMethod("setPositionY", &M::setPositionY)
        .staticMethod("getAbsoluteX", &M::getAbsoluteX)
        .staticMethod("getAbsoluteY", &M::getAbsoluteY)
        .staticMethod("getLocalX", &M::getLocalX)
        .staticMethod("getLocalY", &M::getLocalY)
        .staticMethod("getbdata", &M::getbdata)
        .staticMethod("setbdata", &M::setbdata)
        .staticMethod("getBitmapWrapper", &M::getBitmapWrapper)
        .staticMethod("getValue", &M::getValue)
        .staticMethod("setBackgroundImage", &M::setBackgroundImage)
        .staticMethod("setColorBackground", &M::setColorBackground)
        .staticMethod("setColorBorder", &M::setColorBorder)
        .staticMethod("setColorMouseover", &M::setColorMouseover)
        .staticMethod("setColorMousedown", &M::setColorMousedown)
        .staticMethod("setColorInputActive", &M::setColorInputActive)
        .staticMethod("setAlphaBackground", &M::setAlphaBackground)
        .staticMethod("setAlphaBorder", &M::setAlphaBorder)
        .staticMethod("setAlphaMouseover", &M::setAlphaMouseover)
        .staticMethod("setAlphaMousedown", &M::setAlphaMousedown)
        .staticMethod("setAlphaInputActive", &M::setAlphaInputActive)
        .staticMethod("setParameter", &M::setParameter);
    // The sound-library editor plots through the manager.
    InterfaceMGraph::addPlotOperations(c.classInfo());
}
