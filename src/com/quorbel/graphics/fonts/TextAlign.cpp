/*
 * Registers the alignment constants as read-only statics, so code that looks the class up by name
 * can read them.
 */
#include "com/quorbel/graphics/fonts/TextAlign.h"

#include "platform/core/ClassBuilder.h"

using com::quorbel::graphics::fonts::TextAlign;

ORVINT_REGISTER_STATICS(TextAlign, "com.quorbel.graphics.fonts.TextAlign") {
    c.staticReadOnly("LEFT", &TextAlign::LEFT).staticReadOnly("RIGHT", &TextAlign::RIGHT).staticReadOnly("CENTER", &TextAlign::CENTER);
}
