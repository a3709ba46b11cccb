// `InterfaceElement`: its text input field.
// A click activates the field with the cursor where it landed; every release first deactivates
// it (the routing runs all not-click callables before the click one). Both draw and show.
#include "com/quorbel/behavior/Script.h"
#include "isometric/ui/InterfaceElement.h"
#include "isometric/ui/TextInputField.h"
#include "platform/core/DynamicConvert.h"

namespace {
std::shared_ptr<TextInputField> fieldOf(const std::shared_ptr<platform::core::Object>& tif) {
    return std::dynamic_pointer_cast<TextInputField>(tif);
}
}  // namespace

void InterfaceElement::makeTextInputField(const std::string& initcontent, const Dyn& tiftype) {
    const auto self = std::static_pointer_cast<InterfaceElement>(weak_from_this().lock());
    tif = std::make_shared<TextInputField>(self, initcontent, tiftype);
    on_click = callableOf(self, &InterfaceElement::activateTIF);
    on_not_click = callableOf(self, &InterfaceElement::deactivateTIF);
}

void InterfaceElement::updateTIFStart(const std::string& text) {
    const auto field = fieldOf(tif);
    if (!field) return;
    field->initcontent = text;
    field->reset();
}

void InterfaceElement::activateTIF() {
    // A deleted element stays off the screen for good, whoever still holds its callable.
    if (is_deleting) return;
    if (const auto field = fieldOf(tif)) {
        field->tifActive = true;
        const double px = static_cast<double>(platform::core::truncTo<std::int64_t>(
            com::quorbel::behavior::Script::getMouseX() - static_cast<double>(screenX())));
        field->updateCursorPositionOnClick(px);
    }
    render();
    show();
}

void InterfaceElement::deactivateTIF() {
    const auto field = fieldOf(tif);
    if (field) field->tifActive = false;
    if (is_deleting) return;
    render();
    show();
}
