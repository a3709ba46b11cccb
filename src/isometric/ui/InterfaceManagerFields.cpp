// `InterfaceManager`: text input fields by name.
#include "isometric/ui/InterfaceManager.h"
#include "platform/core/Trace.h"

void InterfaceManager::makeTextInputField(const std::string& name, const std::string& initcontent,
                                          const Dyn& tiftype) {
    auto e = find(name);
    if (!e) return;
    // The first field wins: the content and type given in a later call are dropped, and what the
    // field already holds stays.
    if (e->tif) {
        TRACE("WARNING: InterfaceElement \"" + name + "\" already had text input field.");
        return;
    }
    e->makeTextInputField(initcontent, tiftype);
}

// Needs an earlier makeTextInputField on the same element. A missing element and a missing field
// each give their own warning.
void InterfaceManager::updateTIFStart(const std::string& name, const std::string& text) {
    auto e = find(name);
    if (!e) return;
    if (!e->tif) {
        TRACE("WARNING: InterfaceElement \"" + name + "\" no text input field.");
        return;
    }
    e->updateTIFStart(text);
}
