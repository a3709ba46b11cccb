// libFuzzer target for text in bitmap fonts: measuring (getTextWidth), drawing one line into a
// tile map and a bitmap (render, renderToImg) and laying a label out and building its picture.
// The first four bytes choose the settings, the rest is the text (any bytes: broken escapes,
// bytes that are no UTF-8). Kept inputs live in tests/data/fuzz/font_text/.
#include "com/quorbel/graphics/fonts/BitmapFont.h"
#include "com/quorbel/graphics/fonts/DefaultFontGenerator.h"
#include "com/quorbel/graphics/fonts/Label.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Tilemap.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using com::quorbel::graphics::fonts::BitmapFont;
using com::quorbel::graphics::fonts::DefaultFontGenerator;
using com::quorbel::graphics::fonts::Label;

const std::shared_ptr<BitmapFont>& font() {
    static const std::shared_ptr<BitmapFont> f = [] {
        DefaultFontGenerator::generateAndStoreDefaultFont();
        return BitmapFont::fetch("default");
    }();
    return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    const int fieldWidth = data[0];
    const uint8_t flags = data[1];
    const int spacing = static_cast<int8_t>(data[2]);
    static constexpr double SCALES[] = {1, 1.5, 2, 0, 0.25, 3, 1e9, 1e-9};
    const double scale = SCALES[data[3] % 8];
    const std::string text(reinterpret_cast<const char*>(data + 4), size - 4);
    BitmapFont& f = *font();

    const int width = f.getTextWidth(text, spacing, scale);
    platform::display::Tilemap map(256, 16, f.getTileset());
    f.render(map, text, 1, 0, 0, spacing, scale);
    // One drawn tile per visible glyph: never more than the text has bytes.
    if (map.getNumTiles() > static_cast<int>(text.size())) std::abort();
    if (text.empty() && width != 0) std::abort();
    if (size < 512) {
        platform::display::BitmapData target(32, 8, true, 0);
        f.renderToImg(target, text, 0xFF00FF, 1, 1, 1, spacing, scale, 0, (flags & 1) != 0);
    }

    const bool fixedWidth = (flags & 2) != 0, wordWrap = (flags & 4) != 0, multiLine = (flags & 8) != 0;
    const auto laid = Label::layout(f, text, fieldWidth < 1 ? 1 : fieldWidth, fixedWidth, wordWrap, multiLine, spacing, scale);
    // A fixed width holds every row, as long as the spacing cannot make a shorter row wider.
    if (fixedWidth && spacing >= 0) {
        for (const auto& row : laid.rows) {
            if (f.getTextWidth(row, spacing, scale) > (fieldWidth < 1 ? 1 : fieldWidth)) std::abort();
        }
    }

    Label label(font());
    label.setWidth(fieldWidth);
    label.setFixedWidth(fixedWidth);
    label.setWordWrap(wordWrap);
    label.setMultiLine(multiLine);
    label.setOutline((flags & 16) != 0);
    label.setShadow((flags & 32) != 0);
    label.setAlignment(1 + ((flags >> 6) & 3));
    label.setLetterSpacing(spacing);
    label.setPadding(spacing * 1000);
    label.setLineSpacing(spacing);
    label.setFontScale(scale);
    label.setText(text);
    if (label.pictureWidth() < 1 && spacing >= 0) std::abort();
    return 0;
}
