// `InterfaceElement`: the places its text field fills in.
// The text field reaches the element through these members only; until its class exists a field
// draws nothing of its own.
#include "isometric/ui/InterfaceElement.h"
#include "platform/core/ClassRegistry.h"

void InterfaceElement::renderTIF() {}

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
