/*
 * Registers the glyph class under its full name, so that code working by name can create one and
 * reach its four fields.
 */
#include "com/quorbel/graphics/fonts/FontSymbol.h"

#include "platform/core/ClassBuilder.h"

using com::quorbel::graphics::fonts::FontSymbol;

ORVINT_REGISTER_CLASS(FontSymbol, "com.quorbel.graphics.fonts.FontSymbol", platform::core::Object) {
    c.constructor<>()
        .field("xoffset", &FontSymbol::xoffset)
        .field("yoffset", &FontSymbol::yoffset)
        .field("xadvance", &FontSymbol::xadvance)
        .field("tileID", &FontSymbol::tileID);
}
