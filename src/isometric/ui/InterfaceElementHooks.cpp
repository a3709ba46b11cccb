// `InterfaceElement`: the place its text field fills in.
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

// The field is reached by name: its class lives beside this one and registers `tifActive`,
// `content`, `reset` and `processKeyboard`.
bool InterfaceElement::tifActive() const {
    return tif && platform::core::getMember(Dyn(tif), "tifActive").asBoolean();
}

void InterfaceElement::tifReset() {
    if (!tif) return;
    platform::core::DynamicArray none;
    platform::core::callMember(Dyn(tif), "reset", none);
}

void InterfaceElement::tifProcessKeyboard(const Dyn& event) {
    if (!tif) return;
    platform::core::DynamicArray args{event};
    platform::core::callMember(Dyn(tif), "processKeyboard", args);
}
