// The stand-in text field's registration, by the names the element asks for.
#include "UiFixture.h"

ORVINT_REGISTER_CLASS(uitest::StubField, "uitest.StubField", platform::core::Object) {
    c.field("tifActive", &uitest::StubField::tifActive)
        .field("content", &uitest::StubField::content)
        .method("reset", &uitest::StubField::reset)
        .method("processKeyboard", &uitest::StubField::processKeyboard);
}
