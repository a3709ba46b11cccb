// Renderer, part two: replaying a Graphics command list. Solid and bitmap fills of one
// whole-pixel rectangle go straight to pixman; everything else becomes a Cairo path, filled
// even-odd, then stroked with round caps and joins.
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/display/Renderer.h"
#include "platform/display/RendererDetail.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <pixman.h>

namespace platform::display {

using namespace detail;

// Commands build up two pending paths in the object's own coordinates, one for the fill and one
// for the line. A change of style or the end of the list flushes them, and a flush reads the style
// variables as they stand, so it has to run before a command overwrites them. The blit and solid
// shortcuts take s.m directly, while the Cairo route relies on the matrix and operator set once
// before the loop.
void Renderer::drawGraphics(const Graphics& g, const State& s, BlendMode mode) {
    if (g.isEmpty()) return;
    cairo_t* cr = current.cr;
    using Op = Graphics::Op;
    enum class Fill { NONE, SOLID, GRADIENT, BITMAP } fill = Fill::NONE;
    uint32_t fillColor = 0;
    double fillAlpha = 1;
    int fillIndex = 0;
    bool line = false;
    double lineWidth = 1, lineAlpha = 1;
    uint32_t lineColor = 0;
    double penX = 0, penY = 0, startX = 0, startY = 0;
    bool fillSingleRect = false;  // the fill path is one drawRect and nothing else
    geom::Rectangle singleRect;
    fillPath.clear();
    strokePath.clear();

    // Coordinates go in untransformed, because the context's matrix is already s.m when a flush
    // calls this.
    auto emit = [&](const std::vector<PathOp>& path) {
        cairo_new_path(cr);
        for (const PathOp& op : path) {
            switch (op.type) {
                case PathOp::MOVE: cairo_move_to(cr, op.x, op.y); break;
                case PathOp::LINE: cairo_line_to(cr, op.x, op.y); break;
                case PathOp::CURVE: cairo_curve_to(cr, op.c1x, op.c1y, op.c2x, op.c2y, op.x, op.y); break;
                case PathOp::CLOSE: cairo_close_path(cr); break;
            }
        }
    };
    auto flushStroke = [&]() {
        // A stroke path is seeded with a MOVE at the pen, so a single entry means nothing was
        // drawn since the last flush.
        if (line && strokePath.size() > 1) {
            // Operations gathered earlier lie beneath this stroke, so they have to reach the
            // surface before Cairo paints on it.
            undefer();
            current.surface->settle();
            emit(strokePath);
            cairo_set_source_rgba(cr, ((lineColor >> 16) & 0xFF) / 255.0, ((lineColor >> 8) & 0xFF) / 255.0,
                                  (lineColor & 0xFF) / 255.0, std::clamp(lineAlpha * s.alpha, 0.0, 1.0));
            // The width is in the object's units and goes through s.m: a width of 3 under a scale
            // of 2 strokes 6 device pixels.
            cairo_set_line_width(cr, lineWidth);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_stroke(cr);
        }
        // The path is dropped even when nothing was stroked; callers that go on with a line seed
        // it again with a MOVE at the pen.
        strokePath.clear();
    };
    auto flushFill = [&]() {
        bool hasShape = false;
        // BEGIN_* leaves a MOVE in the path, so the size alone cannot tell whether there is
        // anything to fill.
        for (const PathOp& op : fillPath) {
            if (op.type != PathOp::MOVE) hasShape = true;
        }
        if (fill != Fill::NONE && hasShape) {
            // For gradients and bitmaps the fillAlpha variable is ignored and the object's alpha
            // alone applies, although BEGIN_* stores c.v[0] there for every kind of fill.
            const double a = std::clamp((fill == Fill::SOLID ? fillAlpha : 1.0) * s.alpha, 0.0, 1.0);
            bool done = false;
            // Neither fastBlit nor fastFill takes a blend mode, so both shortcuts are kept to
            // NORMAL. Whenever a test below fails, done stays false and the Cairo route draws the
            // same fill.
            if (fill == Fill::BITMAP && fillSingleRect && mode == BlendMode::NORMAL) {
                // The hot path: a translated bitmap over a whole-pixel rectangle is a blit.
                const Graphics::BitmapFill& bf = g.getBitmapFills()[static_cast<std::size_t>(fillIndex)];
                const Surface* src = bf.bitmap ? bf.bitmap->getSurface() : nullptr;
                // Bitmap pixels to device pixels: the fill's own matrix first, then the object's.
                geom::Matrix total = bf.matrix;
                total.concat(s.m);
                // With no bitmap surface there is nothing to paint, so the fill counts as
                // finished.
                if (!src) {
                    done = true;
                } else if (total.isTranslation() && s.m.isTranslation() && isIntegral(total.tx) && isIntegral(total.ty)) {
                    const geom::Rectangle dev = transformBounds(s.m, singleRect);
                    if (isIntegral(dev.x) && isIntegral(dev.y) && isIntegral(dev.width) && isIntegral(dev.height)) {
                        // The source pixel under the rectangle's corner is the distance from the
                        // bitmap's device origin. With a fill matrix of tx -32 and an object at x
                        // 100, total.tx is 68; a rectangle at local x 0 has dev.x 100, so sx is
                        // 32.
                        const int sx = static_cast<int>(std::lround(dev.x - total.tx));
                        const int sy = static_cast<int>(std::lround(dev.y - total.ty));
                        const int w = static_cast<int>(std::lround(dev.width)), h = static_cast<int>(std::lround(dev.height));
                        // The blit reads no pixels outside the bitmap. A rectangle reaching past
                        // its edges needs the repeat or pad of the Cairo pattern and is left to
                        // it.
                        if (sx >= 0 && sy >= 0 && sx + w <= src->width && sy + h <= src->height) {
                            geom::Matrix at(1, 0, 0, 1, dev.x, dev.y);
                            // A fully transparent fill is finished without drawing; otherwise
                            // fastBlit may still refuse, which leads to the Cairo route.
                            done = a <= 0 || fastBlit(*src, sx, sy, w, h, at, a, false);
                        }
                    }
                }
            }
            if (!done && fill == Fill::SOLID && fillSingleRect && mode == BlendMode::NORMAL) {
                done = fastFill(singleRect, s.m, fillColor, a);
            }
            if (!done) {
                undefer();
                current.surface->settle();
                emit(fillPath);
                cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
                // cairo_fill has no alpha argument, so a translucent gradient or bitmap is painted
                // through a clip instead. A solid fill carries its alpha in the source colour and
                // goes back to the plain fill.
                bool paint = a < 1;
                if (fill == Fill::SOLID) {
                    cairo_set_source_rgba(cr, ((fillColor >> 16) & 0xFF) / 255.0, ((fillColor >> 8) & 0xFF) / 255.0,
                                          (fillColor & 0xFF) / 255.0, a);
                    paint = false;
                } else if (fill == Fill::GRADIENT) {
                    // Cairo ties a source to the matrix in force when it is set, so the gradient
                    // follows s.m along with the shape.
                    cairo_set_source(cr, g.getGradientFills()[static_cast<std::size_t>(fillIndex)].pattern);
                } else {
                    const Graphics::BitmapFill& bf = g.getBitmapFills()[static_cast<std::size_t>(fillIndex)];
                    const Surface* src = bf.bitmap ? bf.bitmap->getSurface() : nullptr;
                    if (src) {
                        cairo_set_source_surface(cr, src->cairo, 0, 0);
                        cairo_pattern_t* p = cairo_get_source(cr);
                        // A Cairo pattern matrix maps from user space to the pattern, the opposite
                        // direction to bf.matrix. If the fill puts bitmap pixel 0 at local x 10,
                        // the inverse takes local x 10 back to pixel 0.
                        geom::Matrix inv = bf.matrix;
                        inv.invert();
                        cairo_matrix_t cm{inv.a, inv.b, inv.c, inv.d, inv.tx, inv.ty};
                        cairo_pattern_set_matrix(p, &cm);
                        // Without repeat, the area beyond the bitmap takes the colour of its
                        // nearest edge pixel.
                        cairo_pattern_set_extend(p, bf.repeat ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
                        cairo_pattern_set_filter(p, (bf.smooth || s.smooth) ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
                    } else {
                        cairo_set_source_rgba(cr, 0, 0, 0, 0);
                    }
                }
                if (paint) {
                    // cairo_clip consumes the path and narrows the clip; the save and restore keep
                    // that narrowing from reaching later fills and strokes.
                    cairo_save(cr);
                    cairo_clip(cr);
                    cairo_paint_with_alpha(cr, a);
                    cairo_restore(cr);
                } else {
                    // Filling closes open subpaths by itself, so the commands need not return to
                    // their starting point.
                    cairo_fill(cr);
                }
            }
        }
        // Only the path and its flag are reset. The fill style stays, so shapes that follow
        // without an END_FILL still use it.
        fillPath.clear();
        fillSingleRect = false;
    };
    auto addBoth = [&](PathOp op) {
        if (fill != Fill::NONE) fillPath.push_back(op);
        if (line) strokePath.push_back(op);
    };
    // The flag is cleared after the shape is added, so a second shape in the same fill ends the
    // single-rectangle case. RECT may set it again, but only after this returns.
    auto addShape = [&](auto&& build) {
        // A closed shape starts its own subpath in both paths.
        build();
        if (fill != Fill::NONE) fillSingleRect = false;
    };

    cairo_save(cr);
    setMatrix(cr, s.m);
    cairo_set_operator(cr, cairoOperator(mode));
    for (const Graphics::Command& c : g.getCommands()) {
        switch (c.op) {
            case Op::LINE_STYLE:
                flushStroke();
                // A NaN width means no line. The width computed next is then NaN as well, but
                // nothing reads it while line is false.
                line = !std::isnan(c.v[0]);
                // Widths under 1, including 0, are drawn as 1 in the object's units.
                lineWidth = std::max(c.v[0], 1.0);
                lineColor = c.color;
                lineAlpha = c.v[1];
                if (line) strokePath.push_back({PathOp::MOVE, penX, penY, 0, 0, 0, 0});
                break;
            case Op::BEGIN_FILL:
            case Op::BEGIN_GRADIENT_FILL:
            case Op::BEGIN_BITMAP_FILL:
                // The fill goes before the stroke so that the outline lies on top of it, and both
                // go before the new style replaces the old one.
                flushFill();
                flushStroke();
                if (line) strokePath.push_back({PathOp::MOVE, penX, penY, 0, 0, 0, 0});
                fill = c.op == Op::BEGIN_FILL ? Fill::SOLID : c.op == Op::BEGIN_GRADIENT_FILL ? Fill::GRADIENT : Fill::BITMAP;
                fillColor = c.color;
                fillAlpha = c.v[0];
                fillIndex = c.index;
                // Starting at the pen lets a LINE_TO or CURVE_TO follow directly, with no MOVE_TO
                // of its own.
                fillPath.push_back({PathOp::MOVE, penX, penY, 0, 0, 0, 0});
                startX = penX;
                startY = penY;
                fillSingleRect = false;
                break;
            case Op::END_FILL:
                // Both flushes must precede the change to NONE, since flushFill would otherwise
                // discard the shape.
                flushFill();
                flushStroke();
                if (line) strokePath.push_back({PathOp::MOVE, penX, penY, 0, 0, 0, 0});
                fill = Fill::NONE;
                break;
            case Op::MOVE_TO:
                penX = startX = c.v[0];
                penY = startY = c.v[1];
                // A move adds no area, so fillSingleRect may stay set across it.
                addBoth({PathOp::MOVE, penX, penY, 0, 0, 0, 0});
                break;
            case Op::LINE_TO:
                penX = c.v[0];
                penY = c.v[1];
                addBoth({PathOp::LINE, penX, penY, 0, 0, 0, 0});
                fillSingleRect = false;
                break;
            case Op::CURVE_TO: {
                // Quadratic to cubic: control points 2/3 of the way to the quadratic control.
                const double c1x = penX + 2.0 / 3.0 * (c.v[0] - penX), c1y = penY + 2.0 / 3.0 * (c.v[1] - penY);
                // For a curve from x 0 to x 30 with its control at 15, c1x is 10 and c2x is 20.
                // Both points are worked out before the pen moves, because the first depends on
                // its old position.
                const double c2x = c.v[2] + 2.0 / 3.0 * (c.v[0] - c.v[2]), c2y = c.v[3] + 2.0 / 3.0 * (c.v[1] - c.v[3]);
                penX = c.v[2];
                penY = c.v[3];
                addBoth({PathOp::CURVE, penX, penY, c1x, c1y, c2x, c2y});
                fillSingleRect = false;
                break;
            }
            case Op::RECT: {
                const double x = c.v[0], y = c.v[1], w = c.v[2], h = c.v[3];
                // This has to be tested before the rectangle's own lines are added. Earlier moves
                // do no harm, but an earlier line, curve or shape means the fill is more than one
                // rectangle.
                bool onlyMoves = true;
                for (const PathOp& op : fillPath) {
                    if (op.type != PathOp::MOVE) onlyMoves = false;
                }
                addShape([&] {
                    addBoth({PathOp::MOVE, x, y, 0, 0, 0, 0});
                    addBoth({PathOp::LINE, x + w, y, 0, 0, 0, 0});
                    addBoth({PathOp::LINE, x + w, y + h, 0, 0, 0, 0});
                    addBoth({PathOp::LINE, x, y + h, 0, 0, 0, 0});
                    addBoth({PathOp::CLOSE, x, y, 0, 0, 0, 0});
                });
                // With a line style active the rectangle is not marked, and its fill goes through
                // Cairo like its outline.
                if (fill != Fill::NONE && onlyMoves && !line) {
                    fillSingleRect = true;
                    // Negative sizes are normalised: x 10 with w -4 becomes x 6 with width 4.
                    singleRect = {std::min(x, x + w), std::min(y, y + h), std::abs(w), std::abs(h)};
                }
                // Closing the subpath leaves Cairo's current point at this same corner, so a
                // following LINE_TO starts where the pen says.
                penX = x;
                penY = y;
                break;
            }
            case Op::ROUND_RECT: {
                const double x = c.v[0], y = c.v[1], w = c.v[2], h = c.v[3];
                // The two corner values are full widths and heights, halved into radii and capped
                // at half the side. With w 20 and a corner width of 60, rx is 10 rather than 30,
                // and the straight top edge shrinks to nothing.
                const double rx = std::min(std::abs(c.v[4]) / 2, std::abs(w) / 2), ry = std::min(std::abs(c.v[5]) / 2, std::abs(h) / 2);
                constexpr double K = 0.5522847498307936;  // cubic approximation of a quarter circle
                addShape([&] {
                    addBoth({PathOp::MOVE, x + rx, y, 0, 0, 0, 0});
                    addBoth({PathOp::LINE, x + w - rx, y, 0, 0, 0, 0});
                    // PathOp lists the end point first and then the two control points; emit puts
                    // them in Cairo's order. Each control point lies K of a radius along the
                    // tangent from its end of the arc, about 5.52 for a radius of 10.
                    addBoth({PathOp::CURVE, x + w, y + ry, x + w - rx + K * rx, y, x + w, y + ry - K * ry});
                    addBoth({PathOp::LINE, x + w, y + h - ry, 0, 0, 0, 0});
                    addBoth({PathOp::CURVE, x + w - rx, y + h, x + w, y + h - ry + K * ry, x + w - rx + K * rx, y + h});
                    addBoth({PathOp::LINE, x + rx, y + h, 0, 0, 0, 0});
                    addBoth({PathOp::CURVE, x, y + h - ry, x + rx - K * rx, y + h, x, y + h - ry + K * ry});
                    addBoth({PathOp::LINE, x, y + ry, 0, 0, 0, 0});
                    addBoth({PathOp::CURVE, x + rx, y, x, y + ry - K * ry, x + rx - K * rx, y});
                    addBoth({PathOp::CLOSE, x + rx, y, 0, 0, 0, 0});
                });
                penX = x;
                penY = y;
                break;
            }
            case Op::ELLIPSE: {
                // The command gives the bounding box, not the centre: x 10 with width 40 yields rx
                // 20 and cx 30. Four quarter arcs then start and end at the rightmost point, where
                // the pen is left.
                const double rx = c.v[2] / 2, ry = c.v[3] / 2, cx = c.v[0] + rx, cy = c.v[1] + ry;
                constexpr double K = 0.5522847498307936;
                addShape([&] {
                    addBoth({PathOp::MOVE, cx + rx, cy, 0, 0, 0, 0});
                    addBoth({PathOp::CURVE, cx, cy + ry, cx + rx, cy + K * ry, cx + K * rx, cy + ry});
                    addBoth({PathOp::CURVE, cx - rx, cy, cx - K * rx, cy + ry, cx - rx, cy + K * ry});
                    addBoth({PathOp::CURVE, cx, cy - ry, cx - rx, cy - K * ry, cx - K * rx, cy - ry});
                    addBoth({PathOp::CURVE, cx + rx, cy, cx + K * rx, cy - ry, cx + rx, cy - K * ry});
                    addBoth({PathOp::CLOSE, cx + rx, cy, 0, 0, 0, 0});
                });
                penX = cx + rx;
                penY = cy;
                break;
            }
        }
    }
    // A list that ends without END_FILL still has its last shape drawn, again with the fill
    // beneath the line.
    flushFill();
    flushStroke();
    cairo_restore(cr);
}

// True means the fill is dealt with, including when none of it is visible; false means nothing was
// drawn and the caller must use Cairo. It accepts scaling and translation, provided the result
// lands on whole pixels.
bool Renderer::fastFill(const geom::Rectangle& r, const geom::Matrix& m, uint32_t rgb, double alpha) {
    if (m.b != 0 || m.c != 0 || !clip().axis) return false;
    const geom::Rectangle dev = transformBounds(m, r);
    if (!(isIntegral(dev.x) && isIntegral(dev.y) && isIntegral(dev.width) && isIntegral(dev.height))) return false;
    // With both terms below 1e9, the corner plus the size stays below 2e9 and fits in an int.
    if (!(std::abs(dev.x) < 1e9 && std::abs(dev.y) < 1e9 && dev.width < 1e9 && dev.height < 1e9)) return false;
    // isIntegral lets through tiny errors, so the values are rounded: a plain cast would turn
    // 6.9999999999 into 6.
    const int x0 = static_cast<int>(std::lround(dev.x)), y0 = static_cast<int>(std::lround(dev.y));
    const IRect box{x0, y0, x0 + static_cast<int>(std::lround(dev.width)), y0 + static_cast<int>(std::lround(dev.height))};
    const IRect vis = box.intersect(clip().box);
    if (vis.empty()) return true;
    // The clip's box is rounded outwards, while inner holds just the pixels it covers entirely. If
    // a clip starts at x 10.5, box begins at 10 and inner at 11; a fill reaching pixel 10 needs
    // partial coverage there, so it is left to Cairo.
    const IRect in = vis.intersect(clip().inner);
    if (in.x0 != vis.x0 || in.y0 != vis.y0 || in.x1 != vis.x1 || in.y1 != vis.y1) return false;
    // The colour exactly as Cairo quantises a source: premultiplied, each channel to 16 bits.
    auto q = [](double v) { return static_cast<uint16_t>(std::clamp(v, 0.0, 1.0) * 65535.0 + 0.5); };
    const double al = std::clamp(alpha, 0.0, 1.0);
    // Pure red at alpha 0.5 gives 32768 for both red and alpha, and 0 for green and blue.
    const pixman_color_t c{q(((rgb >> 16) & 0xFF) / 255.0 * al), q(((rgb >> 8) & 0xFF) / 255.0 * al), q((rgb & 0xFF) / 255.0 * al), q(al)};
    PixelOp p;
    p.kind = PixelOp::SOLID;
    // The operation holds the colour itself rather than an image from solidFill, so a gathered one
    // does not depend on a slot that may be replaced meanwhile.
    p.colour = c;
    // The rectangle is already cut to the clip, and the operation carries no clip of its own.
    p.dst = vis;
    pixelOp(p);
    return true;
}

// The returned image still belongs to its slot: callers must not release it, and it may go once
// enough new colours have come round to that slot. Colours match on all four 16-bit channels
// exactly.
pixman_image_t* Renderer::solidFill(const pixman_color_t& c) {
    // A few colours recur every frame (HUD panels, fades); the oldest slot is replaced.
    for (SolidSlot& slot : solids) {
        if (slot.image && slot.color.red == c.red && slot.color.green == c.green && slot.color.blue == c.blue &&
            slot.color.alpha == c.alpha) {
            return slot.image;
        }
    }
    SolidSlot& slot = solids[nextSolid];
    // Slots are replaced in the order they were filled, wrapping from 15 to 0; finding a colour
    // again does not extend its stay.
    nextSolid = (nextSolid + 1) % solids.size();
    // This gives up the cache's own reference to the replaced image; slots not yet used hold null
    // and are skipped.
    if (slot.image) pixman_image_unref(slot.image);
    slot.color = c;
    slot.image = pixman_image_create_solid_fill(&c);
    return slot.image;
}

}  // namespace platform::display
