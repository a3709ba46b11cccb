#include "com/quorbel/io/FontReader.h"

#include "com/quorbel/io/mbs/MbsFont.h"
#include "com/quorbel/models/Font.h"

namespace com::quorbel::io {

models::ResourcePtr FontReader::read(::mbs::core::MbsObject& record) {
    // Only the resource part: the glyph metrics come from the font's own description file.
    auto& font = static_cast<mbs::MbsFont&>(record);
    return std::make_shared<models::Font>(font.getId(), font.getAtlasID(), font.getName(), false);
}

}  // namespace com::quorbel::io
