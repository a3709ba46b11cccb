/*
 * Breaks a label's text into rows, measures them and draws them as font tiles into child tile
 * maps. Changing what is drawn stores the new value and calls relayout, which marks the label
 * pending and has update run updateBitmapData at once. That method gets its rows from layout,
 * sizes the picture, repaints the background and builds fresh tile maps, with the outline and
 * shadow added before the characters. Position is kept apart: it follows the engine scale and
 * needs no redraw.
 */
#include "com/quorbel/graphics/fonts/Label.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/graphics/fonts/DefaultFontGenerator.h"
#include "com/quorbel/graphics/fonts/TextAlign.h"
#include "com/quorbel/models/Font.h"
#include "com/quorbel/utils/ColorMatrix.h"
#include "com/quorbel/utils/Utils.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"
#include "platform/display/ColorMatrixFilter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace com::quorbel::graphics::fonts {

namespace {

using platform::core::truncTo;

// Sizes and positions are summed in 64 bits and brought back here, so a sum past the int range
// sticks at the limit instead of wrapping: 3000000000 becomes 2147483647.
std::int32_t clampInt(std::int64_t v) {
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Returns at least one part, an empty one for empty text; layout relies on this when it keeps just
// the first line. Separators at the end or side by side give empty parts: "a  b" split at spaces
// is "a", "", "b". The parts are views into the text, which must outlive them.
std::vector<std::string_view> split(std::string_view text, char at) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(at, start);
        if (end == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

// ASCII letters and the Latin-1 small letters (two UTF-8 bytes, C3 A0..C3 BE but for ÷).
std::string upperCase(std::string_view text) {
    std::string out(text);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto c = static_cast<unsigned char>(out[i]);
        if (c >= 'a' && c <= 'z') {
            out[i] = static_cast<char>(c - 32);
        } else if (c == 0xC3 && i + 1 < out.size()) {
            const auto d = static_cast<unsigned char>(out[i + 1]);
            // Small and capital letters lie 0x20 apart in the second byte: é (C3 A9) becomes É (C3
            // 89). The length in bytes stays the same, so the change can be made in place. ÿ (C3
            // BF) is left alone, as its capital is outside Latin-1.
            if (d >= 0xA0 && d <= 0xBE && d != 0xB7) out[i + 1] = static_cast<char>(d - 0x20);
            ++i;
        }
    }
    return out;
}

}  // namespace

Label::Label(BitmapFontPtr font) : cacheParentAnchor(&utils::Utils::state().zero), _font(std::move(font)) {
    // With no font given, the stored "default" is used, and it is generated first when the store
    // has none. An existing default is reused, so labels share it.
    if (!_font) {
        if (!BitmapFont::fetch("default")) DefaultFontGenerator::generateAndStoreDefaultFont();
        _font = BitmapFont::fetch("default");
    }
    setCacheAsBitmap(true);
    // update does nothing unless a change is pending, so the flag is set by hand to get the first
    // picture built.
    _pendingTextChange = true;
    update();
}

Label::Layout Label::layout(const BitmapFont& font, std::string_view text, std::int32_t fieldWidth, bool fixedWidth,
                            bool wordWrap, bool multiLine, std::int32_t letterSpacing, double fontScale) {
    Layout out;
    // Starting from the field width means the content is never narrower than the field; wider rows
    // can only push it out.
    out.contentWidth = fieldWidth;
    auto width = [&](std::string_view s) { return font.getTextWidth(s, letterSpacing, fontScale); };
    auto emit = [&](std::string row) {
        // While a row is being filled, each word carries a space after it. The last one is taken
        // off here, before measuring, so that it does not shift centred or right-aligned rows.
        if (!row.empty() && row.back() == ' ') row.pop_back();
        out.contentWidth = std::max(out.contentWidth, width(row));
        out.rows.push_back(std::move(row));
    };
    auto lines = split(text, '\n');
    if (!multiLine) lines.resize(1);
    std::string row;
    std::string candidate;
    for (std::string_view line : lines) {
        // Without a fixed width, a line becomes one row as it stands, spaces at its end included,
        // and the content grows to the widest line.
        if (!fixedWidth) {
            out.rows.emplace_back(line);
            out.contentWidth = std::max(out.contentWidth, width(line));
            continue;
        }
        const auto words = split(line, ' ');
        row.clear();
        std::size_t i = 0;
        while (i < words.size()) {
            candidate.assign(row).append(words[i]).push_back(' ');
            // The space after the word counts in this test. With 10 pixels a character, no letter
            // spacing and a field of 50, "ab cd " measures 60 and does not fit, although "ab cd"
            // alone would be exactly 50.
            if (width(candidate) <= fieldWidth) {
                row.swap(candidate);
                ++i;
                continue;
            }
            if (wordWrap) {
                if (row.empty()) {
                    // Too wide on a row of its own: the word is dropped.
                    ++i;
                } else {
                    // The word index is not advanced here: the same word is tried again on the
                    // new, empty row. It then either fits or is dropped by the branch above, so
                    // the loop ends.
                    emit(row);
                    row.clear();
                }
                // A single-line label stops after its first full row; the remaining words are not
                // shown.
                if (!multiLine) break;
                continue;
            }
            // Cutting: the word's characters while they fit, then the row ends the line. Taking
            // the word again (or an empty word that never fits) would never end.
            const std::string_view word = words[i];
            std::size_t pos = 0;
            while (pos < word.size()) {
                // Stepping by whole characters keeps a UTF-8 sequence or a "~x" escape from being
                // cut in half. With 10 pixels a character and a field of 50, "ab cdef" grows from
                // "ab " to "ab cd" and stops, since "ab cde" would need 60.
                const std::size_t end = BitmapFont::characterEnd(word, pos);
                candidate.assign(row).append(word.substr(pos, end - pos));
                if (width(candidate) > fieldWidth) break;
                row.swap(candidate);
                pos = end;
            }
            emit(row);
            row.clear();
            break;
        }
        // An empty line has one empty word, so its row is a single space when that fits. It gets
        // here, loses the space in emit and still takes up a row.
        if (!row.empty()) emit(row);
    }
    return out;
}

void Label::relayout() {
    _pendingTextChange = true;
    update();
}

const std::string& Label::setText(const std::string& text) {
    std::string normal;
    normal.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash followed by the letter n, as typed in data files, becomes one real line
        // break, so layout has just one kind of break to split at.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            normal.push_back('\n');
            ++i;
        } else {
            normal.push_back(text[i]);
        }
    }
    // The comparison comes before the capitals are applied. With automatic capitals on, setting
    // "abc" over a stored "ABC" therefore counts as a change and redraws.
    if (normal == _text) return _text;
    _text = _autoUpperCase ? upperCase(normal) : std::move(normal);
    relayout();
    return _text;
}

void Label::setFont(const BitmapFontPtr& font) {
    // Fonts are compared by pointer. Setting null is accepted: the picture already drawn stays,
    // and the label remains pending until a font is set again.
    if (font == _font) return;
    _font = font;
    updateGlyphs();
    relayout();
}

void Label::setQuorbelFont(const std::shared_ptr<models::Font>& font) {
    if (font == _quorbelFont) return;
    _quorbelFont = font;
    // A null resource only ends the link; the label goes on drawing with the font it has.
    if (font) setFont(font->font);
}

// Defines a setter that ignores an equal value, stores a new one, runs the extra statements and
// then redraws. The extra statements must come before relayout, because the redraw reads the
// fields they change.
#define LABEL_SETTER(Name, field, extra)      \
    void Label::Name(decltype(field) v) {     \
        if (v == field) return;               \
        field = v;                            \
        extra;                                \
        relayout();                           \
    }

// Outline and shadow exclude each other: a change to either one clears the other before the
// redraw.
LABEL_SETTER(setColor, _color, updateGlyphs())
LABEL_SETTER(setUseColor, _useColor, updateGlyphs())
LABEL_SETTER(setOutline, _outline, _shadow = false; updateGlyphs())
LABEL_SETTER(setOutlineColor, _outlineColor, updateGlyphs())
LABEL_SETTER(setShadow, _shadow, _outline = false; updateGlyphs())
LABEL_SETTER(setShadowColor, _shadowColor, updateGlyphs())
LABEL_SETTER(setBackground, _background, )
LABEL_SETTER(setAlignment, _alignment, )
LABEL_SETTER(setPadding, _padding, )
LABEL_SETTER(setLetterSpacing, _letterSpacing, )
LABEL_SETTER(setWordWrap, _wordWrap, )
LABEL_SETTER(setFixedWidth, _fixedWidth, )
LABEL_SETTER(setMultiLine, _multiLine, )

#undef LABEL_SETTER

void Label::setBackgroundColor(std::int32_t v) {
    if (v == _backgroundColor) return;
    _backgroundColor = v;
    // A hidden background needs no redraw; the stored colour is picked up when setBackground turns
    // it on.
    if (_background) relayout();
}

std::int32_t Label::setLineSpacing(std::int32_t v) {
    if (v == _lineSpacing) return v;
    // The sign is dropped, in 64 bits because the lowest int has no positive counterpart; that
    // value ends as 2147483647. The caller gets back the argument, not the stored value: -4 stores
    // 4 and returns -4.
    _lineSpacing = clampInt(std::abs(static_cast<std::int64_t>(v)));
    relayout();
    return v;
}

double Label::setFontScale(double v) {
    const double scale = std::fabs(v);
    // A scale that is not finite would place every glyph nowhere.
    if (!std::isfinite(scale) || scale == _fontScale) return v;
    _fontScale = scale;
    updateGlyphs();
    relayout();
    return v;
}

void Label::setAutoUpperCase(bool v) {
    if (v == _autoUpperCase) return;
    _autoUpperCase = v;
    // The capitals replace the stored text, so turning the option off later does not bring the
    // small letters back.
    if (v) setText(upperCase(_text));
}

void Label::setLabelX(double v) {
    // The unscaled value is kept so that updatePosition can work out the place again when the
    // engine scale changes.
    labelX = v;
    setX(v * Engine::state().SCALE);
}

void Label::setLabelY(double v) {
    labelY = v;
    setY(v * Engine::state().SCALE);
}

std::int32_t Label::setWidth(std::int32_t width) {
    // The field is at least one pixel wide: 0 or -5 is stored, and returned, as 1.
    if (width <= 0) width = 1;
    if (width != _fieldWidth) {
        _fieldWidth = width;
        relayout();
    }
    return _fieldWidth;
}

void Label::setAlpha(double alpha) {
    // NaN never equals itself, so without the second test setting NaN again would redraw every
    // time. A real change needs a redraw because the alpha is given to each tile and to the
    // background fill.
    if (alpha == _alpha || (std::isnan(alpha) && std::isnan(_alpha))) return;
    _alpha = alpha;
    relayout();
}

void Label::update() {
    if (_pendingTextChange) updateBitmapData();
}

void Label::updateBitmapData() {
    // Leaves before the pending flag is cleared, so a label without a font, as after destroy,
    // keeps its old state and can still be drawn once it gets one.
    if (!_font) return;
    BitmapFont& font = *_font;
    Layout laid = layout(font, _text, _fieldWidth, _fixedWidth, _wordWrap, _multiLine, _letterSpacing, _fontScale);
    const std::int64_t n = static_cast<std::int64_t>(laid.rows.size());
    const std::int64_t padding2 = 2 * static_cast<std::int64_t>(_padding);
    const std::int32_t width = clampInt(laid.contentWidth + padding2 + (_outline ? 2 : 0));
    const double fontHeight = font.getFontHeight();
    // Three rows of a font 8 high at scale 1.5 take 36; an outline makes it 38, a padding of 2
    // gives 42, and a line spacing of 4 adds 8 for the two gaps, 50 in all. The minimum of 1 keeps
    // the picture from vanishing when there are no rows.
    const double inner =
        static_cast<double>(n) * fontHeight * _fontScale + (_shadow ? 1 : 0) + (_outline ? 2 : 0);
    std::int64_t height = truncTo<std::int32_t>(std::floor(static_cast<double>(padding2) + std::max(1.0, inner)));
    if (n >= 1) height += (n - 1) * _lineSpacing;
    _pictureWidth = width;
    _pictureHeight = clampInt(height);

    auto& g = *getGraphics();
    g.clear();
    if (_background) {
        g.beginFill(static_cast<std::uint32_t>(_backgroundColor), _alpha);
        g.drawRect(0, 0, _pictureWidth, _pictureHeight);
        g.endFill();
    }
    // The maps are built anew on each redraw. The old ones must leave the child list first, or the
    // earlier text would stay visible under the new.
    removeChildren();
    _outlineTilemap = nullptr;
    _shadowTilemap = nullptr;
    // Pixel fonts stay sharp when scaled.
    auto makeMap = [&] {
        return std::make_shared<platform::display::Tilemap>(_pictureWidth, _pictureHeight, font.getTileset(), false);
    };
    if (_outline) {
        _outlineTilemap = makeMap();
        tint(*_outlineTilemap, _outlineColor);
        addChild(_outlineTilemap);
    }
    if (_shadow) {
        _shadowTilemap = makeMap();
        tint(*_shadowTilemap, _shadowColor);
        addChild(_shadowTilemap);
    }
    _characterTilemap = makeMap();
    if (_useColor) tint(*_characterTilemap, _color);
    addChild(_characterTilemap);

    // The step is cut to whole pixels before the spacing is added: a font 7 high at scale 1.5
    // gives 10, and with a spacing of 2 the rows start 12 apart.
    const std::int64_t rowStep = std::int64_t{truncTo<std::int32_t>(std::floor(fontHeight * _fontScale))} + _lineSpacing;
    for (std::int64_t i = 0; i < n; ++i) {
        const std::string& row = laid.rows[static_cast<std::size_t>(i)];
        const std::int64_t w = font.getTextWidth(row, _letterSpacing, _fontScale);
        std::int64_t a = 0;
        if (_alignment == TextAlign::CENTER) {
            // Without a fixed width the row is centred between the paddings.
            const std::int64_t room = _fixedWidth ? _fieldWidth : std::int64_t{width} - padding2 - (_outline ? 2 : 0);
            // Rounds down to a whole pixel: a row of 33 in a room of 100 starts at 33, not 33.5.
            a = truncTo<std::int64_t>(std::floor(static_cast<double>(room - w) * 0.5));
        } else if (_alignment == TextAlign::RIGHT) {
            // The padding is added again when drawing, so both sides are taken off here. Without a
            // fixed width or outline, content of 80 and padding 2 make the picture 84 wide; a row
            // of 30 gets 84 - 30 - 4 = 50, is drawn from 52 and ends at 82.
            a = _fixedWidth ? _fieldWidth - w : std::int64_t{width} - w - padding2;
        }
        const std::int64_t t = i * rowStep;
        std::int64_t v = 0;
        auto at = [&](std::int64_t value) { return clampInt(value); };
        if (_outline) {
            // Nine copies, shifted by 0 to 2 pixels each way, form the outline. The characters are
            // then drawn at the middle shift, so one pixel shows on every side. The move by one
            // must therefore come after these loops.
            for (int dx = 0; dx < 3; ++dx) {
                for (int dy = 0; dy < 3; ++dy) {
                    font.render(*_outlineTilemap, row, _alpha, at(a + dx + _padding), at(t + dy + _padding),
                                _letterSpacing, _fontScale);
                }
            }
            a += 1;
            v = 1;
        }
        if (_shadow) {
            font.render(*_shadowTilemap, row, _alpha, at(a + 1 + _padding), at(t + v + 1 + _padding), _letterSpacing,
                        _fontScale);
        }
        font.render(*_characterTilemap, row, _alpha, at(a + _padding), at(t + v + _padding), _letterSpacing, _fontScale);
    }
    // The rows may be moved out only now, as the loop above reads them.
    _rows = std::move(laid.rows);
    _pendingTextChange = false;
}

void Label::updatePosition() {
    const double scale = Engine::state().SCALE;
    const platform::geom::Point zero;
    // The anchor is read through the pointer at each call, so a changed anchor takes effect at the
    // next one. With labelX 10, scale 2 and anchor 5 the label lands at 15.
    const platform::geom::Point& anchor = cacheParentAnchor ? *cacheParentAnchor : zero;
    setX(labelX * scale - anchor.x);
    setY(labelY * scale - anchor.y);
}

void Label::updateScale() {
    updatePosition();
    // The resource is asked for its font again, as it may hold another one by now; setFont returns
    // without a redraw when it is the same.
    if (_quorbelFont) setFont(_quorbelFont->font);
}

void Label::tint(platform::display::Tilemap& tilemap, std::int32_t color) {
    // The colour sits in the map's filter, so the tile set shared with other labels is not
    // recoloured.
    auto matrix = std::make_shared<utils::ColorMatrix>();
    matrix->colorize(color, 1);
    tilemap.setFilters({matrix->getFilter()});
}

void Label::updateGlyphs(bool, bool, bool) {}

void Label::destroy() {
    // With the font gone, later setters still store their values but no longer draw anything.
    _quorbelFont = nullptr;
    _font = nullptr;
    removeChildren();
    _shadowTilemap = nullptr;
    _outlineTilemap = nullptr;
    _characterTilemap = nullptr;
}

}  // namespace com::quorbel::graphics::fonts

using com::quorbel::graphics::fonts::BitmapFont;
using com::quorbel::graphics::fonts::Label;
using com::quorbel::models::Font;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using platform::core::fromDynamic;

// By name the font argument may be null or missing (the default font); tile maps are the
// label's children and read as display objects.
ORVINT_REGISTER_CLASS(Label, "com.quorbel.graphics.fonts.Label", platform::core::Object) {
    c.factory([](DynamicArray& args) {
         return std::make_shared<Label>(args.empty() ? nullptr : args[0].getObjectAs<BitmapFont>());
     })
        .property("text", &Label::getText, &Label::setText)
        .property("font", &Label::getFont, &Label::setFont)
        .property("quorbelFont", &Label::getQuorbelFont, &Label::setQuorbelFont)
        .property("color", &Label::getColor, &Label::setColor)
        .property("useColor", &Label::getUseColor, &Label::setUseColor)
        .property("outline", &Label::getOutline, &Label::setOutline)
        .property("outlineColor", &Label::getOutlineColor, &Label::setOutlineColor)
        .property("shadow", &Label::getShadow, &Label::setShadow)
        .property("shadowColor", &Label::getShadowColor, &Label::setShadowColor)
        .property("background", &Label::getBackground, &Label::setBackground)
        .property("backgroundColor", &Label::getBackgroundColor, &Label::setBackgroundColor)
        .property("alignment", &Label::getAlignment, &Label::setAlignment)
        .property("padding", &Label::getPadding, &Label::setPadding)
        .property("lineSpacing", &Label::getLineSpacing, &Label::setLineSpacing)
        .property("letterSpacing", &Label::getLetterSpacing, &Label::setLetterSpacing)
        .property("fontScale", &Label::getFontScale, &Label::setFontScale)
        .property("autoUpperCase", &Label::getAutoUpperCase, &Label::setAutoUpperCase)
        .property("wordWrap", &Label::getWordWrap, &Label::setWordWrap)
        .property("fixedWidth", &Label::getFixedWidth, &Label::setFixedWidth)
        .property("multiLine", &Label::getMultiLine, &Label::setMultiLine)
        .property("labelX", &Label::getLabelX, &Label::setLabelX)
        .property("labelY", &Label::getLabelY, &Label::setLabelY)
        .property("_fieldWidth", &Label::getFieldWidth, nullptr)
        .property("_pendingTextChange", &Label::pendingTextChange, nullptr)
        .property("_characterTilemap", &Label::characterTilemap, nullptr)
        .property("_outlineTilemap", &Label::outlineTilemap, nullptr)
        .property("_shadowTilemap", &Label::shadowTilemap, nullptr)
        .method("setWidth", static_cast<std::int32_t (Label::*)(std::int32_t)>(&Label::setWidth))
        .method("setAlpha", &Label::setAlpha)
        .method("getAlpha", &Label::getAlpha)
        .method("update", &Label::update)
        .method("updateBitmapData", &Label::updateBitmapData)
        .method("updatePosition", &Label::updatePosition)
        .method("updateScale", &Label::updateScale)
        .rawMethod("tint",
                   [](Label&, DynamicArray& args) {
                       // Called by name, this tints the map passed as the first argument, not the
                       // label's own maps. A missing colour counts as 0.
                       if (args.empty()) return Dynamic();
                       if (auto map = args[0].getObjectAs<platform::display::Tilemap>()) {
                           Label::tint(*map, args.size() > 1 ? fromDynamic<std::int32_t>(args[1]) : 0);
                       }
                       return Dynamic();
                   })
        .rawMethod("updateGlyphs", [](Label&, DynamicArray&) { return Dynamic(); })
        .method("destroy", &Label::destroy);
}
