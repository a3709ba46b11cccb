// `Design_202_202_LoadGameBehavior`: the screen, drawn once per frame: the banner box (or the
// error view) and the last "Rows" lines. A warm frame allocates nothing: every text is built in the
// reused "m" and the lines are drawn from the list's own strings.
#include "scripts/boot/Design_202_202_LoadGameBehavior.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/graphics/G.h"
#include "com/quorbel/models/Font.h"
#include "isometric/OrvintEngine.h"
#include "isometric/ui/ColorConvert.h"
#include "platform/core/DynamicConvert.h"

#include <algorithm>
#include <charconv>
#include <cmath>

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

double textWidthIn(const G& g, const std::string& text) {
    if (!g.font || !g.font->font) return 0;
    return g.font->font->getTextWidth(text, g.font->letterSpacing) / consoleScale();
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

    // The message rows, always in the first font.
    g.setFont(font);
    const double h = fontHeight(g);
    const auto& list = lines();
    const double n = static_cast<double>(list.size());
    _start = _Rows <= n ? n - _Rows : 0;
    const auto count = platform::core::truncTo<std::int64_t>(std::min(_Rows, n));
    for (std::int64_t i = 0; i < count; ++i) {
        const auto index = platform::core::truncTo<std::int64_t>(_start + static_cast<double>(i));
        if (index >= 0 && static_cast<std::size_t>(index) < list.size()) {
            const Dynamic& entry = list[static_cast<std::size_t>(index)];
            if (entry.isString()) {
                drawLine(g, entry.getString(), _StartX, _Row * h + _StartY);
            } else {
                drawLine(g, entry.toString(), _StartX, _Row * h + _StartY);
            }
        }
        _Row += 1;
    }
}

}  // namespace scripts
