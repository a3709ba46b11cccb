// `InterfaceManager`: element properties by name. Each member only reads or writes fields: the
// screen changes at the element's next render and show.
#include "com/quorbel/graphics/BitmapWrapper.h"
#include "com/quorbel/models/Font.h"
#include "isometric/ui/InterfaceManager.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Trace.h"

#include <cstdint>

namespace {
// Calls set on the named element; a missing name has traced its warning.
template <class F>
void with(const std::string& name, F&& set) {
    // The callback runs before this returns and is not stored, which is why the setters below can
    // capture their arguments by reference.
    if (auto e = InterfaceManager::find(name)) set(*e);
}

template <class F>
std::int32_t readOr(const std::string& name, F&& get) {
    // A result of -1 does not prove that the element is missing: a local x of -1 reads the same,
    // and so does the width after setSizeWidthP with 1.
    auto e = InterfaceManager::find(name);
    return e ? get(*e) : -1;
}
}  // namespace

void InterfaceManager::setTitleFont(const std::string& name, const FontPtr& font) {
    auto e = find(name);
    if (!e) return;
    // The name is looked up first, so when the element and the font are both missing only the
    // lookup's warning appears. A null font never replaces the one in use.
    if (!font) {
        TRACE("InterfaceManager.setTitleFont: needs a Font; \"" + name + "\" keeps its title font");
        return;
    }
    e->title_font = font;
}

void InterfaceManager::setBodyFont(const std::string& name, const FontPtr& font) {
    auto e = find(name);
    if (!e) return;
    // Same rule as for the title font: null is refused, so this call cannot be used to clear the
    // body font.
    if (!font) {
        TRACE("InterfaceManager.setBodyFont: needs a Font; \"" + name + "\" keeps its body font");
        return;
    }
    e->body_font = font;
}

void InterfaceManager::setTitleText(const std::string& name, const std::string& text) {
    with(name, [&](InterfaceElement& e) { e.title = text; });
}
void InterfaceManager::setBodyText(const std::string& name, const std::string& text) {
    with(name, [&](InterfaceElement& e) { e.body = text; });
}
void InterfaceManager::setTitleJustifyH(const std::string& name, std::int32_t code) {
    // The code is stored as given, with no range check here; the same holds for the other three
    // justification setters.
    with(name, [&](InterfaceElement& e) { e.title_justify = code; });
}
void InterfaceManager::setTitleJustifyV(const std::string& name, std::int32_t code) {
    with(name, [&](InterfaceElement& e) { e.title_vjustify = code; });
}
void InterfaceManager::setBodyJustifyH(const std::string& name, std::int32_t code) {
    with(name, [&](InterfaceElement& e) { e.body_justify = code; });
}
void InterfaceManager::setBodyJustifyV(const std::string& name, std::int32_t code) {
    with(name, [&](InterfaceElement& e) { e.body_vjustify = code; });
}
void InterfaceManager::setSizeWidth(const std::string& name, std::int32_t width) {
    with(name, [&](InterfaceElement& e) { e.width = width; });
}
namespace {
// The negation of the lowest integer does not fit: it saturates.
std::int32_t negated(std::int32_t v) { return v == INT32_MIN ? INT32_MAX : -v; }
}  // namespace

void InterfaceManager::setSizeWidthP(const std::string& name, std::int32_t percent) {
    // Percentages share the width field with plain widths and are marked by their sign: 50 is
    // stored as -50. Zero has no sign, so 0 percent and a width of 0 are the same value. The
    // helper is needed because plainly negating INT32_MIN would be signed overflow, which C++
    // leaves undefined.
    with(name, [&](InterfaceElement& e) { e.width = negated(percent); });
}
void InterfaceManager::setSizeHeight(const std::string& name, std::int32_t height) {
    // The sign is not checked, so a height of -25 given here stores exactly what setSizeHeightP
    // stores for 25.
    with(name, [&](InterfaceElement& e) { e.height = height; });
}
void InterfaceManager::setSizeHeightP(const std::string& name, std::int32_t percent) {
    with(name, [&](InterfaceElement& e) { e.height = negated(percent); });
}
std::int32_t InterfaceManager::getSizeWidth(const std::string& name) {
    // Returns the raw field, not a resolved size: after setSizeWidthP with 50 the caller gets -50.
    // Code that does arithmetic on the result has to test the sign first.
    return readOr(name, [](const InterfaceElement& e) { return e.width; });
}
std::int32_t InterfaceManager::getSizeHeight(const std::string& name) {
    return readOr(name, [](const InterfaceElement& e) { return e.height; });
}
void InterfaceManager::setPosition(const std::string& name, std::int32_t x, std::int32_t y) {
    // Moves go through the element's own setPosition instead of assigning lx and ly here; keep to
    // that when adding other position setters.
    with(name, [&](InterfaceElement& e) { e.setPosition(x, y); });
}
void InterfaceManager::setPositionX(const std::string& name, std::int32_t x) {
    // The current ly is passed back in, so only x changes: from local position 10, 20 a call with
    // 50 becomes setPosition(50, 20).
    with(name, [&](InterfaceElement& e) { e.setPosition(x, e.ly); });
}
void InterfaceManager::setPositionY(const std::string& name, std::int32_t y) {
    with(name, [&](InterfaceElement& e) { e.setPosition(e.lx, y); });
}
std::int32_t InterfaceManager::getAbsoluteX(const std::string& name) {
    // Reads the stored sx without recomputing it, so the answer is only as recent as the last code
    // that set that field.
    return readOr(name, [](const InterfaceElement& e) { return e.sx; });
}
std::int32_t InterfaceManager::getAbsoluteY(const std::string& name) {
    return readOr(name, [](const InterfaceElement& e) { return e.sy; });
}
std::int32_t InterfaceManager::getLocalX(const std::string& name) {
    return readOr(name, [](const InterfaceElement& e) { return e.lx; });
}
std::int32_t InterfaceManager::getLocalY(const std::string& name) {
    return readOr(name, [](const InterfaceElement& e) { return e.ly; });
}

InterfaceManager::Dyn InterfaceManager::getbdata(const std::string& name) {
    auto e = find(name);
    // A missing element gives the number -1 here, while getBitmapWrapper and getValue give a null
    // value. Callers must use the matching test for each, and bdata that really holds -1 cannot be
    // told from a missing element.
    return e ? e->bdata : Dyn(-1);
}
void InterfaceManager::setbdata(const std::string& name, const Dyn& value) {
    with(name, [&](InterfaceElement& e) { e.bdata = value; });
}
InterfaceManager::Dyn InterfaceManager::getBitmapWrapper(const std::string& name) {
    auto e = find(name);
    return e ? Dyn(e->imageInstance) : Dyn();
}
InterfaceManager::Dyn InterfaceManager::getValue(const std::string& name) {
    auto e = find(name);
    return e ? e->getValue() : Dyn();
}
void InterfaceManager::setBackgroundImage(const std::string& name, const BitmapPtr& image) {
    // Unlike the font setters, this one accepts null, which leaves the element with no background
    // image.
    with(name, [&](InterfaceElement& e) { e.background_image = image; });
}

void InterfaceManager::setColorBackground(const std::string& name, std::int32_t colour) {
    // Only the colour changes. The draw_background flag is left alone, so an element whose
    // background is off stays off, whereas a background_color attribute applied by InterfaceReader
    // also turns the flag on.
    with(name, [&](InterfaceElement& e) { e.background_color = colour; });
}
void InterfaceManager::setColorBorder(const std::string& name, std::int32_t colour) {
    with(name, [&](InterfaceElement& e) { e.border_color = colour; });
}
void InterfaceManager::setColorMouseover(const std::string& name, std::int32_t colour) {
    with(name, [&](InterfaceElement& e) { e.mouseover_color = colour; });
}
void InterfaceManager::setColorMousedown(const std::string& name, std::int32_t colour) {
    with(name, [&](InterfaceElement& e) { e.mousedown_color = colour; });
}
void InterfaceManager::setColorInputActive(const std::string& name, std::int32_t colour) {
    with(name, [&](InterfaceElement& e) { e.inputactive_color = colour; });
}
void InterfaceManager::setAlphaBackground(const std::string& name, double alpha) {
    // The alpha is stored unclamped and the draw flag is not touched: 0 here leaves
    // draw_background as it was, while InterfaceReader's background_alpha of 0 switches it off.
    with(name, [&](InterfaceElement& e) { e.background_alpha = alpha; });
}
void InterfaceManager::setAlphaBorder(const std::string& name, double alpha) {
    with(name, [&](InterfaceElement& e) { e.border_alpha = alpha; });
}
void InterfaceManager::setAlphaMouseover(const std::string& name, double alpha) {
    with(name, [&](InterfaceElement& e) { e.mouseover_alpha = alpha; });
}
void InterfaceManager::setAlphaMousedown(const std::string& name, double alpha) {
    with(name, [&](InterfaceElement& e) { e.mousedown_alpha = alpha; });
}
void InterfaceManager::setAlphaInputActive(const std::string& name, double alpha) {
    with(name, [&](InterfaceElement& e) { e.inputactive_alpha = alpha; });
}

void InterfaceManager::setParameter(std::int32_t pcode, const std::string& name, double value) {
    auto e = find(name);
    if (!e) return;
    // Every parameter is stored as an integer, so the fraction is dropped before the switch: 2.9
    // becomes 2.
    const auto v = platform::core::truncTo<std::int32_t>(value);
    switch (pcode) {
    case 0: e->margin_left = v; break;
    case 1: e->margin_right = v; break;
    case 2: e->margin_top = v; break;
    case 3: e->margin_bottom = v; break;
    case 4: e->margin_title = v; break;
    case 5: e->line_spacing = v; break;
    // The stroke also decides whether the border is drawn. A value of 0.9 truncates to 0 and turns
    // the border off; 1 turns it on, even if it was off before.
    case 6:
        e->border_stroke = v;
        e->draw_border = v > 0;
        break;
    // An unknown code changes no field. It is reported only when the element exists, because the
    // name is checked first.
    default: TRACE("WARNING: No pcode \"" + std::to_string(pcode) + "\".");
    }
}
