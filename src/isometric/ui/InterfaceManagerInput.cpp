// `InterfaceManager`: its input listeners, the routing passes and the settings of clicking and
// keyboard focus by name.
// Every pass walks the live active list by position: callables may show, hide or delete elements
// while it runs, and a removal at or before the position moves it back (removeActiveAt). Entries
// appended while a pass runs are visited but run no callable.
#include "com/quorbel/Engine.h"
#include "com/quorbel/Input.h"
#include "com/quorbel/behavior/Script.h"
#include "isometric/ui/InterfaceManager.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Trace.h"
#include "platform/input/Cursor.h"

#include <algorithm>
#include <type_traits>

using com::quorbel::behavior::Script;

namespace {

using Element = InterfaceManager::Element;

// Calls visit on each active element, first to last, while it returns true. A visit that takes
// (element, stood) also learns whether the entry stood in the list when the walk began: the passes
// run callables only for those, since a callable that shows its own element again appends an entry
// the walk would reach and run again, for ever.
template <class F>
void walkActive(F&& visit) {
    auto& active = InterfaceManager::state().activeInterfaceElements;
    std::ptrdiff_t i = 0;
    // The last entry that stood at the start; removals before it move it back as they move i.
    std::ptrdiff_t lastStood = static_cast<std::ptrdiff_t>(active.size()) - 1;
    auto& walks = InterfaceManager::state().walks;
    walks.push_back(&i);
    walks.push_back(&lastStood);
    struct Leave {
        std::ptrdiff_t* position;
        std::ptrdiff_t* last;
        ~Leave() {
            auto& w = InterfaceManager::state().walks;
            w.erase(std::remove_if(w.begin(), w.end(), [this](auto* p) { return p == position || p == last; }),
                    w.end());
        }
    } leave{&i, &lastStood};
    for (; i < static_cast<std::ptrdiff_t>(active.size()); ++i) {
        // Held: the visit may take the element out of every list.
        const Element e = active[static_cast<std::size_t>(i)];
        bool going = true;
        if constexpr (std::is_invocable_v<F, const Element&, bool>) {
            going = visit(e, i <= lastStood);
        } else {
            going = visit(e);
        }
        if (!going) break;
    }
}

bool holds(const Element& e, std::int64_t mx, std::int64_t my) {
    const std::int64_t ex = e->screenX();
    const std::int64_t ey = e->screenY();
    return ex <= mx && mx <= ex + e->hitWidth() && ey <= my && my <= ey + e->hitHeight();
}

std::int32_t mouseX() { return platform::core::truncTo<std::int32_t>(Script::getMouseX()); }
std::int32_t mouseY() { return platform::core::truncTo<std::int32_t>(Script::getMouseY()); }

bool inList(const platform::core::Dynamic& list, const platform::core::Dynamic& fn) {
    const auto items = list.getArray();
    if (!items || fn.isNull()) return false;
    return std::any_of(items->begin(), items->end(), [&](const auto& item) { return item == fn; });
}

// The key listeners hand on a key event, and anything else as null.
platform::core::Dynamic keyEventOf(platform::core::DynamicArray& args) {
    if (args.empty() || !args[0].getObjectAs<com::quorbel::Input::KeyEvent>()) return {};
    return args[0];
}

}  // namespace

// --- listeners ---

void InterfaceManager::initialize(bool) {
    auto& s = state();
    auto* engine = com::quorbel::Engine::get();
    if (!engine) {
        TRACE("InterfaceManager.initialize: there is no engine; no listeners added");
        s.mouseEnabled = true;
        return;
    }
    std::array<Dyn*, 5> lists{&engine->whenMouseMovedListeners, &engine->whenMousePressedListeners,
                              &engine->whenMouseReleasedListeners, &engine->whenAnyKeyPressedListeners,
                              &engine->whenAnyKeyReleasedListeners};
    bool present = true;
    for (std::size_t i = 0; i < lists.size(); ++i) present = present && inList(*lists[i], s.listeners[i]);
    if (present) {
        // Doubled listeners would run every callable twice and type each character twice.
        TRACE("InterfaceManager.initialize: this scene's lists hold the toolkit's listeners already; none added");
        s.mouseEnabled = true;
        return;
    }
    s.listeners = {
        Dyn::function([](platform::core::DynamicArray&) { processMouseMotion(); return Dyn(); }),
        Dyn::function([](platform::core::DynamicArray&) { processMousePress(); return Dyn(); }),
        Dyn::function([](platform::core::DynamicArray&) { processMouseRelease(); return Dyn(); }),
        Dyn::function([](platform::core::DynamicArray& a) { processKeyboard(keyEventOf(a)); return Dyn(); }),
        Dyn::function([](platform::core::DynamicArray& a) { processKeyboard2(keyEventOf(a)); return Dyn(); }),
    };
    for (std::size_t i = 0; i < lists.size(); ++i) {
        if (lists[i]->isArray()) lists[i]->push(s.listeners[i]);
    }
    s.mouseEnabled = true;
}

// --- mouse ---

InterfaceManager::Element InterfaceManager::hitElement(std::int32_t mx, std::int32_t my) {
    Element hit;
    for (const auto& e : state().activeInterfaceElements) {
        if (holds(e, mx, my)) hit = e;
    }
    return hit;
}

void InterfaceManager::processMouseMotion() {
    if (!state().mouseEnabled) return;
    const Element over = hitElement(mouseX(), mouseY());
    walkActive([&](const Element& e) {
        const bool listOk = !e->keyboardScroll || (over && over->keyboardScroll);
        const bool gridOk = !e->keyboardScroll2D || (over && over->keyboardScroll2D);
        if (listOk && gridOk) e->setMouseHover(e == over);
        return true;
    });
    platform::input::Cursor::setShape(over && over->can_click ? platform::input::Cursor::Shape::HAND
                                                              : platform::input::Cursor::Shape::ARROW);
}

void InterfaceManager::processMousePress() {
    if (!state().mouseEnabled) return;
    const Element pressed = hitElement(mouseX(), mouseY());
    walkActive([&](const Element& e) {
        e->setMouseDown(e == pressed);
        return true;
    });
}

void InterfaceManager::processMouseRelease() {
    if (!state().mouseEnabled) return;
    const std::int32_t mx = mouseX();
    const std::int32_t my = mouseY();
    Element released;
    for (const auto& e : state().activeInterfaceElements) e->was_clicked = false;
    for (const auto& e : state().activeInterfaceElements) {
        if (!holds(e, mx, my)) continue;
        e->was_clicked = true;
        released = e;
    }
    // Every not-clicked callable runs before any click callable: fields and menus close there.
    walkActive([](const Element& e, bool stood) {
        if (stood) e->doMouseNotClicked();
        return true;
    });
    walkActive([&](const Element& e, bool stood) {
        e->doMouseReleased(stood && e == released);
        return true;
    });
}

// --- keys ---

void InterfaceManager::processKeyboard(const Dyn& event) {
    if (!state().mouseEnabled) return;
    walkActive([&](const Element& e) {
        if (e->mouse_is_over) {
            if (auto parent = e->getParent()) {
                if (e->keyboardScroll) {
                    if (Script::isKeyPressed("up")) return parent->focusPrevChild(), false;
                    if (Script::isKeyPressed("down")) return parent->focusNextChild(), false;
                } else if (e->keyboardScroll2D) {
                    if (Script::isKeyPressed("up")) return parent->focusUpChild(), false;
                    if (Script::isKeyPressed("down")) return parent->focusDownChild(), false;
                    if (Script::isKeyPressed("left")) return parent->focusLeftChild(), false;
                    if (Script::isKeyPressed("right")) return parent->focusRightChild(), false;
                }
            }
        }
        if (e->tif && e->tifActive()) e->tifProcessKeyboard(event);
        return true;
    });
}

void InterfaceManager::processKeyboard2(const Dyn&) {
    if (!state().mouseEnabled) return;
    walkActive([](const Element& e, bool stood) {
        if (stood && e->mouse_is_over && Script::isKeyReleased("enter") && (e->keyboardScroll || e->keyboardScroll2D) &&
            e->mouse_is_over) {
            e->setMouseDown(true);
            e->doMouseReleased(true);
        }
        return true;
    });
}

// --- settings by name ---

void InterfaceManager::setClick(const std::string& name, bool flag) {
    if (auto e = find(name)) e->can_click = flag;
}

namespace {
bool isCallableOrNull(const platform::core::Dynamic& fn, const char* operation) {
    if (fn.isNull() || fn.isFunction()) return true;
    TRACE(std::string("InterfaceManager.") + operation + ": needs a callable or null; nothing stored");
    return false;
}
}  // namespace

void InterfaceManager::setMouseFunction(const std::string& name, const Dyn& function) {
    auto e = find(name);
    if (!e || !isCallableOrNull(function, "setMouseFunction")) return;
    if (!e->can_click) {
        TRACE("WARNING: InterfaceElement \"" + name + "\" has mouse function assigned but is not click enabled.");
        return;
    }
    e->on_click = function;
}

void InterfaceManager::setMouseNotFunction(const std::string& name, const Dyn& function) {
    auto e = find(name);
    if (e && isCallableOrNull(function, "setMouseNotFunction")) e->on_not_click = function;
}

void InterfaceManager::setCloseNotClick(const std::string& name, bool flag) {
    if (auto e = find(name)) e->close_not_click = flag;
}

void InterfaceManager::setHideNotClick(const std::string& name, bool flag) {
    if (auto e = find(name)) e->hide_not_click = flag;
}

void InterfaceManager::setKeyboardScrollable(const std::string& name, bool flag) {
    if (auto e = find(name)) e->keyboardScroll = flag;
}

void InterfaceManager::setKeyboardScrollable2D(const std::string& name, bool flag) {
    if (auto e = find(name)) e->keyboardScroll2D = flag;
}

void InterfaceManager::setKBParameter(std::int32_t pcode, const std::string& name, double value) {
    auto e = find(name);
    if (!e) return;
    const auto v = platform::core::truncTo<std::int32_t>(value);
    switch (pcode) {
    case 0: e->ks_row = v; break;
    case 1: e->ks_col = v; break;
    case 2: e->ks_row_dim = v; break;
    case 3: e->ks_col_dim = v; break;
    default: TRACE("WARNING: No KB pcode \"" + std::to_string(pcode) + "\".");
    }
}

void InterfaceManager::focusElement(const std::string& name) {
    if (auto e = find(name)) e->ksFocusInit();
}
