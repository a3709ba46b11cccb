// `InterfaceElement`: its rendering.
#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/graphics/fonts/BitmapFont.h"
#include "com/quorbel/models/Font.h"
#include "isometric/ui/InterfaceElement.h"
#include "isometric/ui/ColorConvert.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Trace.h"
#include "platform/core/Utf8.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/display/Shape.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using com::quorbel::Engine;
using com::quorbel::behavior::Script;
using platform::core::truncTo;

namespace {

std::int32_t fontHeight(const InterfaceElement::FontPtr& font) { return font ? font->getHeight() : 0; }

// Drawn opacities are 0..1 (NaN as 0): the fields keep what was set.
double alphaOf(double alpha) { return std::isnan(alpha) ? 0.0 : std::clamp(alpha, 0.0, 1.0); }

// Each single blank is a cut, so two blanks in a row leave an empty word: "a  b" gives "a", "" and
// "b". A text without blanks comes back as one word.
std::vector<std::string> splitAtBlanks(const std::string& text) {
    std::vector<std::string> words;
    std::size_t start = 0;
    for (;;) {
        const std::size_t blank = text.find(' ', start);
        words.push_back(text.substr(start, blank == std::string::npos ? std::string::npos : blank - start));
        if (blank == std::string::npos) break;
        start = blank + 1;
    }
    return words;
}

// The resolved side of a declared one; a percentage is taken of the screen side in 64 bits.
std::int64_t resolveSide(std::int32_t declared, std::int32_t screen) {
    // From zero up the side is in pixels; below zero its size is the percentage. On a screen side
    // of 640, -50 gives 640 * -50 / -100 = 320, and -33 gives 211.2, cut to 211.
    if (declared >= 0) return declared;
    return truncTo<std::int64_t>(static_cast<double>(std::int64_t(screen) * declared) / -100.0);
}

}  // namespace

double InterfaceElement::textWidth(const FontPtr& font, const std::string& text) {
    // The font and the bitmap font inside it can each be missing. Both cases count as width 0, so
    // the layout code can measure without a check of its own.
    if (!font || !font->font) return 0;
    return font->font->getTextWidth(text) / Engine::state().SCALE;
}

void InterfaceElement::render() {
    // A menu wins over an input field, and its branch runs neither renderInit nor renderBackground
    // from here. In the other two, renderInit must come first, since it sets the rwidth, rheight
    // and image that later steps read, and the background must come before the text it would
    // otherwise cover.
    if (menu) {
        renderMenu();
    } else if (tif) {
        renderInit();
        renderBackground();
        renderTIF();
    } else {
        renderInit();
        renderBackground();
        renderNormal();
    }
}

void InterfaceElement::renderInit() {
    std::int64_t w = resolveSide(width, Script::getScreenWidth());
    std::int64_t h = resolveSide(height, Script::getScreenHeight());
    if (w > MAX_SIDE || h > MAX_SIDE) {
        TRACE("WARNING: Cannot render InterfaceElement \"" + id + "\" at " + std::to_string(w) + " x " +
              std::to_string(h) + " pixels. Each side is cut to " + std::to_string(MAX_SIDE) + ".");
        w = std::min<std::int64_t>(w, MAX_SIDE);
        h = std::min<std::int64_t>(h, MAX_SIDE);
    }
    // The cut above has to happen while the sides are still 64-bit: -200000000 percent of 1920 is
    // 3840000000, more than 32 bits hold. The declared width and height stay untouched, so the
    // next render resolves percentages again from the screen size of that moment.
    rwidth = static_cast<std::int32_t>(w);
    rheight = static_cast<std::int32_t>(h);
    // Every pass draws on a new bitmap, so half-transparent fills never pile up over an earlier
    // pass. Whoever still holds the former image keeps its old pixels.
    image = std::make_shared<platform::display::BitmapData>(rwidth, rheight, true, 0);
    Script::fillImage(image, 0x070D19);
}

void InterfaceElement::renderBackground() {
    if (background_image) Script::drawImageOnImage(background_image, image, 0, 0, Dyn(10));
    if (draw_background) {
        std::int32_t colour = 0;
        double alpha = 0;
        bool fill = true;
        // The first matching state gives the colour: active input field, then pressed, then
        // hovered. An element that is both pressed and hovered therefore shows the mousedown
        // colour, and one that cannot be clicked ignores the mouse flags.
        if (tif && tifActive()) {
            colour = inputactive_color, alpha = inputactive_alpha;
        } else if (can_click && mouse_is_down) {
            colour = mousedown_color, alpha = mousedown_alpha;
        } else if (can_click && mouse_is_over) {
            colour = mouseover_color, alpha = mouseover_alpha;
        } else if (!background_image) {
            colour = background_color, alpha = background_alpha;
        } else {
            // With a background image and no state to show, the image stays uncovered. The state
            // colours above are laid over the image, which shows through when their alpha is below
            // 1.
            fill = false;
        }
        if (fill) fillRectangle(0, 0, rwidth, rheight, colour, alpha);
    }
    // The outline is one pixel shorter than the bitmap each way so that its right and bottom lines
    // start from the last column and row: with rwidth 100 the right line is at x = 99.
    if (draw_border) drawRectangle(0, 0, rwidth - 1, rheight - 1, border_color, border_alpha, border_stroke);
}

void InterfaceElement::renderNormal() {
    renderTitle();
    renderBodyText();
}

void InterfaceElement::renderTitle() {
    if (!title || title->empty()) return;
    if (!title_font) {
        TRACE("WARNING: Cannot render InterfaceElement \"" + id + "\" null title font.");
        return;
    }
    const double t = textWidth(title_font, *title);
    const double h = fontHeight(title_font) / Engine::state().SCALE;
    std::int64_t tx = margin_left;
    // Centring leaves the margins out: rwidth 200 and a text 51 wide give 74.5, cut to 74.
    // Right-justified with margin_right 10, the same text starts at 200 - 10 - 51 = 139.
    if (title_justify == JUSTIFY_CENTER) tx = truncTo<std::int64_t>((rwidth - t) * 0.5);
    else if (title_justify == JUSTIFY_RIGHT) tx = std::int64_t(rwidth) - margin_right - truncTo<std::int64_t>(t);
    std::int64_t ty = margin_top;
    if (title_vjustify == JUSTIFY_MIDDLE || title_vjustify == JUSTIFY_VERTFILL) {
        ty = truncTo<std::int64_t>((rheight - h) * 0.5);
    } else if (title_vjustify == JUSTIFY_BOTTOM) {
        ty = std::int64_t(rheight) - margin_bottom - truncTo<std::int64_t>(h);
    }
    const auto y32 = truncTo<std::int32_t>(static_cast<double>(ty));
    if (title_justify != JUSTIFY_FULL) {
        Script::drawTextOnImage(image, *title, truncTo<std::int32_t>(static_cast<double>(tx)), y32, title_font);
        return;
    }
    // Full justification shares the free width among the n - 1 gaps between characters: rwidth
    // 200, margins of 10 and a 60 wide text of 5 characters give 120 / 4 = 30. A single character
    // divides by zero in floating point, which does no harm because spreadText draws the first
    // character before it adds any gap.
    const double n = static_cast<double>(platform::core::Utf8::characters(*title).size());
    const double gap =
        (double(rwidth) - margin_right - margin_left - static_cast<double>(truncTo<std::int64_t>(t))) / (n - 1);
    spreadText(*title, margin_left, gap, y32, title_font);
}

void InterfaceElement::renderBodyText() {
    if (!body || body->empty()) return;
    if (!body_font) {
        TRACE("WARNING: Cannot render InterfaceElement \"" + id + "\" null body font.");
        return;
    }
    // Only the title's setting is tested, so these two modes suppress the body even when the title
    // itself is empty.
    if (title_vjustify == JUSTIFY_MIDDLE) {
        TRACE("WARNING: Cannot render InterfaceElement \"" + id +
              "\" no body text support if title is vertical justify middle.");
        return;
    }
    if (title_vjustify == JUSTIFY_VERTFILL) {
        TRACE("WARNING: Cannot render InterfaceElement \"" + id +
              "\" no body text support if title is vertical justify fill.");
        return;
    }
    // One operand is widened first in these sums, so large margins are added in 64 bits. The
    // result may be negative, and then no word fits.
    const std::int64_t available = std::int64_t(rwidth) - (std::int64_t(margin_right) + margin_left);
    const std::int64_t space = truncTo<std::int64_t>(textWidth(body_font, " "));
    std::int64_t height = std::int64_t(rheight) - (std::int64_t(margin_bottom) + margin_top);
    // A title without font counts height 0 here, its gap still taken.
    const std::int64_t titleHeight = title && !title->empty() ? std::int64_t(fontHeight(title_font)) + margin_title : 0;
    height -= titleHeight;
    const std::int64_t lineHeight = std::int64_t(fontHeight(body_font)) + line_spacing;

    std::vector<std::string> lines;
    std::string current;
    bool stopped = false;
    // Words are gathered greedily into current until the next one would pass the available width.
    // Leading blanks vanish because an empty current is simply replaced, while doubled blanks
    // inside a line are kept. A word wider than the line is never split; it becomes current by
    // itself.
    for (const auto& word : splitAtBlanks(*body)) {
        const std::int64_t a = truncTo<std::int64_t>(textWidth(body_font, word));
        const std::int64_t b = truncTo<std::int64_t>(textWidth(body_font, current));
        const bool fits = current.empty() ? a + b <= available : a + b + space <= available;
        if (fits) {
            current = current.empty() ? word : current + " " + word;
            continue;
        }
        lines.push_back(current);
        // The check comes after a line is stored and asks whether one more would fit. With height
        // 50 and lineHeight 20, one line passes (40) and the second stops the loop (60), leaving
        // two lines and dropping the remaining words. The first line is kept however small the
        // height is.
        if (std::int64_t(lines.size() + 1) * lineHeight > height) {
            stopped = true;
            break;
        }
        current = word;
    }
    // After a stop, current still holds the line just stored, so adding it again would print it
    // twice.
    if (!stopped && !current.empty()) lines.push_back(current);

    const std::int64_t count = static_cast<std::int64_t>(lines.size());
    std::int64_t ly64 = titleHeight + margin_top;
    if (body_vjustify == JUSTIFY_MIDDLE) {
        ly64 = titleHeight + margin_top + truncTo<std::int64_t>(static_cast<double>(height) * 0.5);
    } else if (body_vjustify == JUSTIFY_BOTTOM) {
        // The block is measured up from the bottom margin: rheight 100, two lines of 20 and a
        // margin of 5 start at 100 - 45 = 55. Since lineHeight includes line_spacing, that spacing
        // also remains below the last line.
        ly64 = std::int64_t(rheight) - (lineHeight * count + margin_bottom);
    }
    for (std::int64_t i = 0; i < count; ++i, ly64 += lineHeight) {
        const std::string& line = lines[static_cast<std::size_t>(i)];
        const auto y32 = truncTo<std::int32_t>(static_cast<double>(ly64));
        const double t = textWidth(body_font, line);
        std::int64_t lx64 = margin_left;
        if (body_justify == JUSTIFY_CENTER) {
            lx64 = truncTo<std::int64_t>((rwidth - t) * 0.5);
        } else if (body_justify == JUSTIFY_RIGHT) {
            // The last line is left out of full justification and keeps the left margin, so a
            // short ending is not stretched.
            lx64 = std::int64_t(rwidth) - margin_right - truncTo<std::int64_t>(t);
        } else if (body_justify == JUSTIFY_FULL && i + 1 < count) {
            const double m = static_cast<double>(platform::core::Utf8::characters(line).size());
            // An empty line has no characters to divide by. It draws nothing but still takes up
            // its height, as the loop header advances ly64.
            if (m > 0) {
                spreadText(line, margin_left,
                           (static_cast<double>(available) - static_cast<double>(truncTo<std::int64_t>(t))) / m, y32,
                           body_font);
            }
            continue;
        }
        Script::drawTextOnImage(image, line, truncTo<std::int32_t>(static_cast<double>(lx64)), y32, body_font);
    }
}

void InterfaceElement::spreadText(const std::string& text, double start, double gap, std::int32_t y,
                                  const FontPtr& font) {
    double total = 0.0;
    std::int64_t shift = 0;
    std::int64_t before = 0;
    for (const auto& ch : platform::core::Utf8::characters(text)) {
        // The fractional gaps are summed before cutting, so rounding does not build up: a gap of
        // 2.5 gives shifts 0, 2, 5, 7, and with characters 10 wide the offsets 0, 12, 25, 37.
        // Taking the maximum keeps the shift from falling below 0 when the gap is negative, so a
        // text too wide for its space is set at its normal widths instead of overlapping.
        shift = std::max(shift, truncTo<std::int64_t>(total));
        Script::drawTextOnImage(image, ch, truncTo<std::int32_t>(start + static_cast<double>(before + shift)), y, font);
        before += truncTo<std::int64_t>(textWidth(font, ch));
        total += gap;
    }
}

// --- drawing primitives ---

void InterfaceElement::fillRectangle(double fx, double fy, double w, double h, std::int32_t colour, double alpha) {
    // The negated comparisons also turn away NaN sides, which a plain w < 1 would let through.
    if (!image || !(w >= 1) || !(h >= 1)) return;
    platform::display::Shape shape;
    auto& g = *shape.getGraphics();
    g.beginFill(ColorConvert::rgbOf(colour), alphaOf(alpha));
    g.drawRect(fx, fy, w, h);
    g.endFill();
    image->draw(shape);
}

void InterfaceElement::drawRectangle(double fx, double fy, double w, double h, std::int32_t colour, double alpha,
                                     double stroke) {
    if (!image) return;
    platform::display::Shape shape;
    auto& g = *shape.getGraphics();
    // No fill is begun, so only the outline is painted and the pixels inside keep what they had.
    g.lineStyle(stroke, ColorConvert::rgbOf(colour), alphaOf(alpha));
    g.drawRect(fx, fy, w, h);
    image->draw(shape);
}

void InterfaceElement::drawLine(double x1, double y1, double x2, double y2, std::int32_t colour, double alpha,
                                double stroke) {
    if (!image) return;
    platform::display::Shape shape;
    auto& g = *shape.getGraphics();
    g.lineStyle(stroke, ColorConvert::rgbOf(colour), alphaOf(alpha));
    g.moveTo(x1, y1);
    g.lineTo(x2, y2);
    image->draw(shape);
}
