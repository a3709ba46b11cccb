// `InterfaceElement`: the place its text field fills in, and its reads of the field.
// The text field reaches the element through these members only.
#include "com/quorbel/behavior/Script.h"
#include "isometric/ui/InterfaceElement.h"
#include "isometric/ui/TextInputField.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Trace.h"

void InterfaceElement::renderTIF() {
    const auto field = std::dynamic_pointer_cast<TextInputField>(tif);
    if (!field) return;
    if (!body_font) {
        TRACE("WARNING: Cannot render InterfaceElement \"" + id + "\" null body font.");
        return;
    }
    com::quorbel::behavior::Script::drawTextOnImage(image, field->content, margin_left, margin_top, body_font);
    if (!field->tifActive) return;
    // The line ends at the drawn height: a percentage height is negative until resolved.
    const double x = field->cursorPXPosition;
    drawLine(x, double(margin_top) - 1, x, static_cast<double>(hitHeight()) - margin_bottom + 1, cursorColor, 1, 1);
}

namespace {
// `tif` set by name may hold any object: one whose class lacks the member is passed over with one
// trace, where asking it raised a script error out of every render, hide and routing pass.
bool reaches(const InterfaceElement& e, const char* member) {
    if (!e.tif) return false;
    const auto* info = platform::core::classOf(platform::core::Dynamic(e.tif));
    if (info && (info->hasField(member) || info->hasMethod(member))) return true;
    const std::string cls = platform::core::classNameOf(platform::core::Dynamic(e.tif));
    TRACE("WARNING: InterfaceElement \"" + e.id + "\": its tif (" + cls + ") has no " + member + "; passed over");
    return false;
}
}  // namespace

// The field is reached by name: its class lives beside this one and registers `tifActive`,
// `content`, `reset` and `processKeyboard`.
bool InterfaceElement::tifActive() const {
    return reaches(*this, "tifActive") && platform::core::getMember(Dyn(tif), "tifActive").asBoolean();
}

InterfaceElement::Dyn InterfaceElement::getValue() const {
    if (!reaches(*this, "content")) return {};
    return platform::core::getMember(Dyn(tif), "content");
}

void InterfaceElement::tifReset() {
    if (!reaches(*this, "reset")) return;
    platform::core::DynamicArray none;
    platform::core::callMember(Dyn(tif), "reset", none);
}

void InterfaceElement::tifProcessKeyboard(const Dyn& event) {
    if (!reaches(*this, "processKeyboard")) return;
    platform::core::DynamicArray args{event};
    platform::core::callMember(Dyn(tif), "processKeyboard", args);
}
