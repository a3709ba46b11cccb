// `Design_202_202_LoadGameBehavior`: the screen, drawn once per frame: the banner box (or the
// error view) and the last "Rows" rows of the lines, a line wider than the screen wrapped over
// several. A warm frame allocates nothing: every text is built in the reused "m".
#include "scripts/boot/Design_202_202_LoadGameBehavior.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/graphics/G.h"
#include "com/quorbel/graphics/fonts/BitmapFont.h"
#include "com/quorbel/models/Font.h"
#include "isometric/OrvintEngine.h"
#include "isometric/ui/ColorConvert.h"
#include "platform/core/DynamicConvert.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace scripts {

using com::quorbel::behavior::Script;
using com::quorbel::graphics::G;
using platform::core::Dynamic;

namespace {

constexpr std::int32_t ERROR_COLOUR = 0x111E25;
constexpr std::int32_t NORMAL_COLOUR = 0x263248;
constexpr std::int32_t NO_DRAW_TRANSITION_COLOUR = 0xDFF9D1;
const std::string CREDIT_LINE = "Orvint isometric engine -- orvint.invalid";
const std::string NOTICE_LINE = "Made to be played, read and shared.";
constexpr const char* RAM_LABEL = "RAM Usage Megabytes: ";

// Names made once: a warm frame builds no string.
const std::string DEBUG_ENABLED = "Debug Enabled";
const std::string LAB_MODE = "Lab Mode";
const std::string GAME_INITIALIZED = "Game Initialized";

bool consoleFlag(const std::string& name) { return Script::asBoolean(Script::getGameAttribute(name)); }

std::int32_t consoleHsl(double hue) {
    const std::int32_t c = ColorConvert::getColorHSL(hue, 100, 100);
    return c < 0 ? static_cast<std::int32_t>(static_cast<std::int64_t>(c) + (std::int64_t(1) << 24)) : c;
}

double consoleScale() {
    const double s = com::quorbel::Engine::state().SCALE;
    return s > 0 ? s : 1;
}

double fontHeight(const G& g) { return g.font ? g.font->getHeight() / consoleScale() : 0; }

double textWidthIn(const G& g, std::string_view text) {
    if (!g.font || !g.font->font) return 0;
    return g.font->font->getTextWidth(text, g.font->letterSpacing) / consoleScale();
}

// One screen row of a message line: the row shows [begin, end), the next row starts at next.
struct RowBreak {
    std::size_t end;
    std::size_t next;
};

// A line wider than `width` goes on in the next row, broken after its last blank that fits
// (the blank itself is dropped), or inside a word too long for a row at its last character that
// fits; a row holds one character at least. An error naming a file must be read to the end.
RowBreak rowBreak(const G& g, std::string_view text, std::size_t begin, double width) {
    if (textWidthIn(g, text.substr(begin)) <= width) return {text.size(), text.size()};
    using com::quorbel::graphics::fonts::BitmapFont;
    std::size_t blank = std::string_view::npos;
    for (std::size_t at = begin; at < text.size();) {
        const std::size_t end = BitmapFont::characterEnd(text, at);
        if (textWidthIn(g, text.substr(begin, end - begin)) > width) {
            if (at == begin) return {end, end};
            if (text[at] == ' ') return {at, at + 1};
            if (blank != std::string_view::npos) return {blank, blank + 1};
            return {at, at};
        }
        if (text[at] == ' ' && at > begin) blank = at;
        at = end;
    }
    return {text.size(), text.size()};
}

std::int64_t rowsOf(const G& g, std::string_view text, double width) {
    std::int64_t rows = 1;
    for (RowBreak r = rowBreak(g, text, 0, width); r.next < text.size(); r = rowBreak(g, text, r.next, width)) ++rows;
    return rows;
}

std::string_view entryText(const Dynamic& entry, std::string& scratch) {
    if (entry.isString()) return entry.getString();
    scratch = entry.toString();
    return scratch;
}

}  // namespace

std::int32_t Design_202_202_LoadGameBehavior::boxColour() {
    if (OrvintEngine::errorState()) return ERROR_COLOUR;
    if (consoleFlag(DEBUG_ENABLED)) return consoleHsl(200);
    if (consoleFlag(LAB_MODE)) return consoleHsl(130);
    return NORMAL_COLOUR;
}

void Design_202_202_LoadGameBehavior::drawLine(G& g, const std::string& text, double x, double y) {
    _m = text;
    if (!_m.empty()) g.drawString(_m, x, y);
}

void Design_202_202_LoadGameBehavior::drawCentred(G& g, const std::string& text, double y) {
    const double sw = Script::getScreenWidth();
    drawLine(g, text, (sw - textWidthIn(g, text)) * 0.5, y);
}

void Design_202_202_LoadGameBehavior::draw(G& g) {
    g.translateToScreen();
    const auto font = Script::getFont(1304);
    const auto font2 = Script::getFont(1305);
    _TheFont = font ? Dynamic(std::static_pointer_cast<platform::core::Object>(font)) : Dynamic();
    _TheFont2 = font2 ? Dynamic(std::static_pointer_cast<platform::core::Object>(font2)) : Dynamic();
    const double sw = Script::getScreenWidth();
    const double sh = Script::getScreenHeight();

    if (_NoDraw) {
        if (!OrvintEngine::errorState()) return;
        if (Script::isTransitioning()) {
            g.fillColor = NO_DRAW_TRANSITION_COLOUR;
            g.fillRect(0, 0, sw, sh);
            return;
        }
        Script::switchSceneIfPresent(33, Script::createFadeOut(0.05), Script::createFadeIn(0.05));
        disableThisBehavior();
        return;
    }

    const std::int32_t colour = boxColour();
    _Hue += 1;
    if (_Hue >= 360) _Hue = 0;

    const bool errorView = consoleFlag(GAME_INITIALIZED) && OrvintEngine::errorState();
    if (errorView) {
        g.setFont(font2);
        const double h = fontHeight(g);
        g.strokeSize = 4;
        g.fillColor = ERROR_COLOUR;
        g.strokeColor = ERROR_COLOUR;
        g.drawRect(8, 4, sw - 16, 3 * h + 9);
        _Row = -0.2;
        drawCentred(g, "ENGINE HALT.  GURU MEDITATION:", _Row * h + _StartY + 6);
        _Row += 1.4;
        drawCentred(g, OrvintEngine::errorCodes(), _Row * h + _StartY + 6);
        _Row += 2.8;
    } else {
        g.setFont(font);
        const double h = fontHeight(g);
        g.fillColor = colour;
        g.fillRect(8, 4, sw - 16, 3 * h + 9);
        _Row = 0;
        drawCentred(g, CREDIT_LINE, _Row * h + 3 + 6);
        _Row += 1;
        drawCentred(g, NOTICE_LINE, _Row * h + 3 + 6);
        _Row += 1;
        // Built in a buffer of its own: "m" is the line being drawn.
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits,
                                       platform::core::truncTo<std::int64_t>(OrvintEngine::ramusage()));
        ramLine.assign(RAM_LABEL);
        ramLine.append(digits, end.ptr);
        drawCentred(g, ramLine, _Row * h + 3 + 6);
        _Row += 2;
    }

    // The message rows, always in the first font: the last "Rows" rows of the screen, a line too
    // long for one row taking as many as it needs (the oldest line shown may show only its end).
    g.setFont(font);
    const double h = fontHeight(g);
    const double width = sw - _StartX - 8;
    const auto& list = lines();
    const auto n = static_cast<std::int64_t>(list.size());
    const auto wanted = _Rows > 0 ? platform::core::truncTo<std::int64_t>(_Rows) : 0;
    std::int64_t first = n;
    std::int64_t rows = 0;
    while (first > 0 && rows < wanted) {
        --first;
        rows += rowsOf(g, entryText(list[static_cast<std::size_t>(first)], entryScratch), width);
    }
    _start = static_cast<double>(first);
    std::int64_t skip = rows - wanted;
    for (std::int64_t i = first; i < n; ++i) {
        const std::string_view text = entryText(list[static_cast<std::size_t>(i)], entryScratch);
        std::size_t begin = 0;
        do {
            const RowBreak r = rowBreak(g, text, begin, width);
            if (skip > 0) {
                --skip;
            } else {
                _m.assign(text.substr(begin, r.end - begin));
                if (!_m.empty()) g.drawString(_m, _StartX, _Row * h + _StartY);
                _Row += 1;
            }
            begin = r.next;
        } while (begin < text.size());
    }
}

}  // namespace scripts
