/*
 * Draws shapes, polygons, bitmaps and text into a display `Graphics`, from an origin set to the
 * screen or to an actor. Shape calls scale their logical coordinates, add the origin and run
 * between `startGraphics` and `endGraphics`, which take the camera off the origin and put it back;
 * images and text do the same on local copies. An open polygon keeps the camera off until
 * `endDrawingPolygon`. Rendered text goes into a cache shared by all contexts, where each draw
 * renews an entry and `visitStringCache` drops those left undrawn too long.
 */
#include "com/quorbel/graphics/G.h"

#include "com/quorbel/Config.h"
#include "com/quorbel/Engine.h"
#include "com/quorbel/models/Actor.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <initializer_list>

namespace com::quorbel::graphics {

using platform::display::BitmapData;
using platform::core::truncTo;

namespace {

constexpr const char* G_CLASS = "G";

// Shortest text that reads back as the same double, so different values give different keys.
std::string num(double v) {
    // The shortest form of a double takes at most 24 characters, so the conversion cannot run out
    // of room.
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Scripts reach every operation by name: a NaN or infinite value is traced with the operation
// and nothing is drawn (a non-finite path would put the renderer in an error state).
bool finite(const char* op, std::initializer_list<double> values) {
    // Callers test before `startGraphics`, so a refused call returns with the camera still on the
    // origin and no fill open.
    for (double v : values) {
        if (!std::isfinite(v)) {
            TRACE_CLASS(G_CLASS, std::string("G.") + op + ": " + num(v) + " is not a finite number; nothing drawn");
            return false;
        }
    }
    return true;
}

// Drops the top byte, as opacity is passed separately: -1 becomes 0xFFFFFF.
std::uint32_t rgb(std::int32_t colour) { return static_cast<std::uint32_t>(colour) & 0xFFFFFFu; }

// A script may set any opacity: text is rendered (and keyed) at one from 0 to 1, NaN as 0.
double opacity(double alpha) { return std::isnan(alpha) ? 0.0 : std::clamp(alpha, 0.0, 1.0); }

}  // namespace

G::State& G::state() {
    static State s;
    return s;
}

// The cache and its key list are kept as a pair: `visitStringCache` reaches entries only through
// the keys, so a text without its key would never expire.
void G::resetStatics() {
    platform::core::resetKeeping(state(), &State::drawnStringCache, &State::drawnStringCacheKeys);
}

void G::resetAllStatics() {
    for (auto& [key, entry] : state().drawnStringCache) {
        // Disposed whoever else still holds it, unlike in `visitStringCache`, which spares a
        // bitmap in use elsewhere.
        if (entry && entry->img) entry->img->dispose();
    }
    state() = State{};
}

G::G() {
    // A copy of the engine's scale at this moment. `fillPixel`, `resetFont` and the text keys read
    // the engine's current value instead.
    scaleX = scaleY = Engine::state().SCALE;
    defaultFont = std::make_shared<models::Font>(-1, 0, "", true);
    font = defaultFont;
}

// ---- origin and settings ----

void G::actorOrigin(double& ox, double& oy) const {
    // Without an actor the origin is the zero point.
    ox = oy = 0;
    if (!actor) return;
    const models::Actor& a = *actor;
    if (a.smoothMove) {
        // The drawn position is the actor's centre, so half its size comes off, rounded down to
        // keep whole pixels: drawX 100, cacheWidth 33 and no offset give 84, or 168 at scale 2.
        ox = (a.drawX - std::floor(0.5 * a.cacheWidth) - a.currOffset.x) * scaleX;
        oy = (a.drawY - std::floor(0.5 * a.cacheHeight) - a.currOffset.y) * scaleY;
    } else {
        // `colX` and `colY` are used as they are, with no half size to take off.
        ox = a.colX * scaleX;
        oy = a.colY * scaleY;
    }
}

// Tested once when the camera is taken off and again when it is put back, so `drawActor` and
// `actor` must not change in between, or the origin would keep a camera's worth of error.
bool G::cameraApplies() const { return drawActor && !(actor && actor->isHUD); }

void G::translate(double dx, double dy) {
    // Adds to the present origin, so repeated calls accumulate; `moveTo` starts again from the
    // base.
    x += dx * scaleX;
    y += dy * scaleY;
}

// Measured from the actor's present corner in actor mode, or from the screen's corner otherwise.
// Whatever earlier `translate` calls added is dropped.
void G::moveTo(double nx, double ny) {
    double ox = 0, oy = 0;
    if (drawActor) actorOrigin(ox, oy);
    x = ox + nx * scaleX;
    y = oy + ny * scaleY;
}

void G::translateToScreen() {
    // A polygon left open is abandoned with the origin it was begun at.
    polygonOpen = false;
    drawActor = false;
    actor = nullptr;
    // An abandoned polygon had taken the camera off x and y. Setting both outright clears that
    // too, so `endGraphics` need not run for it.
    x = y = 0;
}

void G::translateToActor(const std::shared_ptr<models::Actor>& a) {
    if (!a) {
        // Actor mode needs an actor: the context stays where it is.
        TRACE_CLASS(G_CLASS, "G.translateToActor: the actor is null; the context stays where it is");
        return;
    }
    polygonOpen = false;
    drawActor = true;
    actor = a;
    // Overwrites x and y, so earlier translations and a camera offset left by an open polygon both
    // go.
    actorOrigin(x, y);
}

// Changes x and y in place, so the shape code only has to add them: x 300 with cameraX 120 becomes
// 180. The camera is subtracted unscaled, being in the same pixels as the origin. Each call needs
// one `endGraphics`.
void G::startGraphics() {
    if (cameraApplies()) {
        x -= Engine::state().cameraX;
        y -= Engine::state().cameraY;
    }
    // Tested after the camera step, in step with `endGraphics`, which puts the camera back even
    // when there is no target.
    if (!graphics) return;
    if (strokeSize != 0) {
        graphics->lineStyle(strokeSize, rgb(strokeColor), alpha);
    } else {
        // A stroke size of 0 means no outline, so filled shapes are drawn without a border.
        graphics->lineStyle();
    }
}

// Adds back what `startGraphics` took off, which comes out right only if the engine's camera has
// not moved in between.
void G::endGraphics() {
    if (cameraApplies()) {
        x += Engine::state().cameraX;
        y += Engine::state().cameraY;
    }
    // Clears the outline so that later drawing on the same target does not inherit it.
    if (graphics) graphics->lineStyle();
}

// Leaves the origin, the scale and the actor mode as they are.
void G::resetGraphicsSettings() {
    strokeSize = 0;
    alpha = 1;
    fillColor = 0;
    strokeColor = 0;
    font = defaultFont;
}

void G::setFont(const models::FontPtr& f) {
    // A null font is ignored and the current one stays.
    if (f) font = f;
}

// Also brings the default font to the engine's current scale. As the font scale is part of a
// text's cache key, texts rendered at the old scale are not used again.
void G::resetFont() {
    font = defaultFont;
    const double scale = Engine::state().SCALE;
    if (defaultFont && defaultFont->fontScale != scale) defaultFont->fontScale = scale;
}

// The opacity is added above the colour, so `rgbValue` must have its top byte clear: 0x00FF00 with
// 128 gives 0x8000FF00. Unsigned arithmetic keeps values of 128 and more from overflowing a signed
// integer.
std::int32_t G::toARGB(std::int32_t rgbValue, std::int32_t a) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(rgbValue) + (static_cast<std::uint32_t>(a) << 24));
}

// Not the key `drawString` uses: this one holds a size and no opacity. "Hi" in font 3 at size 12,
// spacing 0 and SCALE 2 gives "Hi:3:12:0:2".
std::string G::getCacheKey(std::string_view text, const models::FontPtr& f, double size) {
    std::string key(text);
    key += ':';
    key += f ? std::to_string(f->ID) : std::string("null");
    key += ':' + num(size) + ':' + std::to_string(f ? f->letterSpacing : 0) + ':' + num(Engine::state().SCALE);
    return key;
}

// ---- shapes ----

void G::drawLine(double x1, double y1, double x2, double y2) {
    if (!graphics || !finite("drawLine", {x1, y1, x2, y2})) return;
    x1 *= scaleX, x2 *= scaleX, y1 *= scaleY, y2 *= scaleY;
    // From here until `endGraphics` x and y are without the camera, so they must be read after
    // this call.
    startGraphics();
    graphics->moveTo(x + x1, y + y1);
    graphics->lineTo(x + x2, y + y2);
    endGraphics();
}

void G::fillPixel(double px, double py) {
    if (!graphics || !finite("fillPixel", {px, py})) return;
    // Uses the engine's scale, and truncates to whole pixels: at SCALE 2, px 3.3 gives an offset
    // of 6 and a side of 2.
    const double s = Engine::state().SCALE;
    const double side = truncTo<std::int32_t>(s);
    const double tx = truncTo<std::int32_t>(px * s);
    const double ty = truncTo<std::int32_t>(py * s);
    startGraphics();
    // Takes off the outline `startGraphics` may have set, which would make the square larger than
    // its pixel.
    graphics->lineStyle();
    graphics->beginFill(rgb(fillColor), alpha);
    graphics->drawRect(x + tx, y + ty, side, side);
    graphics->endFill();
    endGraphics();
}

// No fill is begun, so only the outline shows, and with a stroke size of 0 nothing does.
void G::drawRect(double rx, double ry, double w, double h) {
    if (!graphics || !finite("drawRect", {rx, ry, w, h})) return;
    startGraphics();
    graphics->drawRect(x + rx * scaleX, y + ry * scaleY, w * scaleX, h * scaleY);
    endGraphics();
}

void G::fillRect(double rx, double ry, double w, double h) {
    if (!graphics || !finite("fillRect", {rx, ry, w, h})) return;
    // The current outline applies to filled shapes too: with a stroke size other than 0 the
    // rectangle gets a border as well as its fill.
    startGraphics();
    graphics->beginFill(rgb(fillColor), alpha);
    graphics->drawRect(x + rx * scaleX, y + ry * scaleY, w * scaleX, h * scaleY);
    graphics->endFill();
    endGraphics();
}

void G::drawRoundRect(double rx, double ry, double w, double h, double arc) {
    if (!graphics || !finite("drawRoundRect", {rx, ry, w, h, arc})) return;
    startGraphics();
    graphics->drawRoundRect(x + rx * scaleX, y + ry * scaleY, w * scaleX, h * scaleY, arc, arc);
    endGraphics();
}

void G::fillRoundRect(double rx, double ry, double w, double h, double arc) {
    if (!graphics || !finite("fillRoundRect", {rx, ry, w, h, arc})) return;
    startGraphics();
    graphics->beginFill(rgb(fillColor), alpha);
    graphics->drawRoundRect(x + rx * scaleX, y + ry * scaleY, w * scaleX, h * scaleY, arc, arc);
    graphics->endFill();
    endGraphics();
}

void G::drawCircle(double cx, double cy, double r) {
    if (!graphics || !finite("drawCircle", {cx, cy, r})) return;
    startGraphics();
    // The radius takes scaleX alone, so the circle stays round even if the two scales differ.
    graphics->drawCircle(x + cx * scaleX, y + cy * scaleY, r * scaleX);
    endGraphics();
}

void G::fillCircle(double cx, double cy, double r) {
    if (!graphics || !finite("fillCircle", {cx, cy, r})) return;
    startGraphics();
    graphics->beginFill(rgb(fillColor), alpha);
    graphics->drawCircle(x + cx * scaleX, y + cy * scaleY, r * scaleX);
    graphics->endFill();
    endGraphics();
}

// ---- polygons ----

void G::beginFillPolygon() {
    if (!graphics) return;
    // A polygon begun over an open one closes the old one first, so the camera is taken off once.
    if (polygonOpen) endDrawingPolygon();
    drawPoly = false;
    // Stays in force until `endDrawingPolygon`. Another shape drawn before that would have the
    // camera taken off twice, so only points belong in between.
    startGraphics();
    graphics->moveTo(x, y);
    pointCounter = 0;
    polygonOpen = true;
}

void G::beginDrawPolygon() {
    if (!graphics) return;
    if (polygonOpen) endDrawingPolygon();
    // Tells `addPointToPolygon` and `endDrawingPolygon` that there is no fill to open or close.
    drawPoly = true;
    startGraphics();
    graphics->moveTo(x, y);
    pointCounter = 0;
    polygonOpen = true;
}

void G::addPointToPolygon(double px, double py) {
    // A point outside an open polygon or with a non-finite coordinate is skipped, and the polygon
    // goes on with its other points.
    if (!graphics || !polygonOpen || !finite("addPointToPolygon", {px, py})) return;
    const double sx = px * scaleX;
    const double sy = py * scaleY;
    if (pointCounter == 0) {
        // Kept without the origin, already scaled, for the closing line in `endDrawingPolygon`.
        firstX = sx;
        firstY = sy;
        graphics->moveTo(x + sx, y + sy);
        if (!drawPoly) graphics->beginFill(rgb(fillColor), alpha);
        // The pen is there already: a line of no length would leave a dot of the outline's caps.
        ++pointCounter;
        return;
    }
    ++pointCounter;
    graphics->lineTo(x + sx, y + sy);
}

void G::endDrawingPolygon() {
    if (!polygonOpen) return;
    polygonOpen = false;
    if (graphics) {
        // The outline returns to its first point: a square given as four points gets three lines
        // while it is built and the fourth here. A single point has no line to close.
        if (pointCounter > 1) graphics->lineTo(x + firstX, y + firstY);
        // A filled polygon opened its fill at its first point.
        if (!drawPoly && pointCounter >= 1) graphics->endFill();
    }
    // Runs even without a target, so the camera goes back onto the origin.
    endGraphics();
}

// ---- images ----

void G::drawImage(const std::shared_ptr<BitmapData>& img, double px, double py, double angle) {
    if (!graphics || !img) return;
    if (!finite("drawImage", {px, py, angle})) return;
    // The bitmap's own pixels are drawn one for one: only its position is scaled, so it is
    // expected at the asset scale already.
    const int w = img->getWidth();
    const int h = img->getHeight();
    if (w <= 0 || h <= 0) return;

    // Worked out in locals, so the origin itself is not touched and no `endGraphics` is needed.
    double tx = px * scaleX + x;
    double ty = py * scaleY + y;
    if (cameraApplies()) {
        tx -= Engine::state().cameraX;
        ty -= Engine::state().cameraY;
    }
    point.setTo(tx, ty);
    mtx.identity();
    // Turned before it is moved, so the image turns about its own corner and not about the
    // target's zero point.
    mtx.rotate(angle);
    mtx.translate(tx, ty);

    std::shared_ptr<BitmapData> shown = img;
    if (alpha != 1) {
        // An opacity outside 0..1 (or NaN) would shift into the colour bits of the mask.
        const double a = opacity(alpha);
        point2.setTo(0, 0);
        rect2.setTo(0, 0, w, h);
        // A mask of one even opacity: 0.5 gives 127, so 0x7F000000. It is applied to a new bitmap,
        // leaving the caller's image as it was.
        const BitmapData mask(w, h, true, static_cast<std::uint32_t>(toARGB(0, static_cast<std::int32_t>(a * 255))));
        auto faded = std::make_shared<BitmapData>(w, h, true, 0);
        faded->copyPixels(*img, rect2, point2, &mask, &point2, true);
        shown = std::move(faded);
    }

    // Unturned, the box matches the bitmap exactly, so the fill needs neither a border nor
    // smoothing.
    if (angle == 0) {
        graphics->beginBitmapFill(shown, &mtx, true, false);
        graphics->drawRect(tx, ty, w, h);
        graphics->endFill();
        return;
    }
    // The fill extends its edge pixels past the bitmap: a transparent border keeps that clear.
    auto padded = std::make_shared<BitmapData>(w + 2, h + 2, true, 0);
    padded->copyPixels(*shown, {0, 0, static_cast<double>(w), static_cast<double>(h)}, {1, 1});
    graphics->beginBitmapFill(padded, &mtx, false, Config::state().antialias);
    // The copy turns about its own top-left corner, so a square about the origin would cut it:
    // the box that bounds the turned copy shows all of it, wherever the camera puts it.
    double minX = tx, minY = ty, maxX = tx, maxY = ty;
    // The fourth corner, (0, 0), lands on (tx, ty), where the bounds start. A 10 x 20 image, 12 x
    // 22 with its border, turned a quarter covers about tx - 22 to tx and ty to ty + 12.
    for (const platform::geom::Point& c : {platform::geom::Point{static_cast<double>(w + 2), 0},
                                           platform::geom::Point{0, static_cast<double>(h + 2)},
                                           platform::geom::Point{static_cast<double>(w + 2), static_cast<double>(h + 2)}}) {
        const platform::geom::Point p = mtx.transformPoint(c);
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    // Low edges round down and high edges up, so no partly covered pixel is cut: 10.3 to 20.2
    // becomes x 10, width 11.
    rect.setTo(std::floor(minX), std::floor(minY), std::ceil(maxX) - std::floor(minX), std::ceil(maxY) - std::floor(minY));
    graphics->drawRect(rect.x, rect.y, rect.width, rect.height);
    graphics->endFill();
}

// ---- text ----

std::string G::drawnStringKey(std::string_view text) const {
    std::string key;
    writeDrawnStringKey(key, text);
    return key;
}

void G::writeDrawnStringKey(std::string& out, std::string_view text) const {
    // Appended piece by piece through stack buffers: no temporary string per part.
    char buf[32];
    // The same shortest form as `num`, so equal values give equal text.
    const auto number = [&](double v) {
        const auto r = std::to_chars(buf, buf + sizeof buf, v);
        out.append(buf, r.ptr);
    };
    const auto integer = [&](long long v) {
        const auto r = std::to_chars(buf, buf + sizeof buf, v);
        out.append(buf, r.ptr);
    };
    // Replaces the old content but can reuse its storage, which suits the scratch string
    // `drawString` passes. "Hi" in font 3, opaque, with spacing 0 and both scales 2 gives
    // "Hi:3:1:0:2:2:" and then the glyph set's address.
    out.assign(text);
    out += ':';
    if (font) {
        integer(font->ID);
    } else {
        out += "null";
    }
    out += ':';
    // The clamped value, so an alpha of 1.5 shares the entry made at 1.
    number(opacity(alpha));
    out += ':';
    integer(font ? font->letterSpacing : 0);
    out += ':';
    number(Engine::state().SCALE);
    // The font's scale and glyph set too: a text is never drawn from glyphs its font no longer holds.
    out += ':';
    number(font ? font->fontScale : 0);
    out += ':';
    std::snprintf(buf, sizeof buf, "%p", font ? static_cast<const void*>(font->font.get()) : nullptr);
    out += buf;
}

void G::drawString(std::string_view text, double px, double py) {
    // `font` may have been set to null. If there is no default font either, the next test ends the
    // call.
    if (!font) resetFont();
    if (!graphics || !font || !font->font) return;
    if (!finite("drawString", {px, py})) return;
    const fonts::BitmapFontPtr glyphs = font->font;

    double tx = px * scaleX + x;
    double ty = py * scaleY + y;
    if (cameraApplies()) {
        tx -= Engine::state().cameraX;
        ty -= Engine::state().cameraY;
    }
    mtx.identity();
    mtx.translate(tx, ty);

    State& s = state();
    writeDrawnStringKey(keyScratch, text);
    // Refers to the scratch string, so it holds only until the next key is written; the cache
    // stores copies.
    const std::string& key = keyScratch;
    std::shared_ptr<BitmapData> image;
    auto it = s.drawnStringCache.find(key);
    // An equal key is not enough, since it holds only the glyph set's address. The entry must also
    // lock to the very set in use now.
    if (it != s.drawnStringCache.end() && it->second && it->second->glyphs.lock() == glyphs) {
        // Each draw renews the entry, so a text drawn between every two visits does not expire.
        it->second->lifetime = STRING_LIFETIME;
        image = it->second->img;
    } else {
        const double fontScale = font->fontScale;
        const std::int32_t w = glyphs->getTextWidth(text, font->letterSpacing, fontScale);
        const std::int32_t h = truncTo<std::int32_t>(glyphs->getFontHeight() * fontScale);
        // Empty text or a scale too small for one pixel ends here, before anything is rendered or
        // cached.
        if (w < 1 || h < 1) return;
        if (w > MAX_TEXT_SIDE || h > MAX_TEXT_SIDE) {
            TRACE_CLASS(G_CLASS, "G.drawString: the text would be " + std::to_string(w) + " x " + std::to_string(h) +
                                     " pixels, more than " + std::to_string(MAX_TEXT_SIDE) +
                                     " a side; nothing drawn (a smaller font scale or a shorter text)");
            return;
        }
        image = std::make_shared<BitmapData>(w, h, true, 0);
        // The opacity is rendered into the bitmap, so the fill below needs none. A fading text
        // therefore makes one entry per opacity, each left to expire.
        glyphs->renderToImg(*image, text, 0, opacity(alpha), 0, 0, font->letterSpacing, fontScale, 0, false);
        if (it != s.drawnStringCache.end()) {
            // Same key, other glyphs (a freed glyph set's address taken again): replaced in place.
            if (it->second && it->second->img) it->second->img->dispose();
        } else {
            // Map and key list grow together. The replacement above adds no key, so each key is
            // listed once.
            it = s.drawnStringCache.emplace(key, nullptr).first;
            s.drawnStringCacheKeys.push_back(key);
        }
        auto entry = std::make_shared<TemporaryImage>();
        entry->lifetime = STRING_LIFETIME;
        entry->img = image;
        // Held weakly, so a cached text does not keep a discarded glyph set alive.
        entry->glyphs = glyphs;
        it->second = std::move(entry);
    }

    graphics->beginBitmapFill(image, &mtx, false, Config::state().antialias);
    graphics->drawRect(tx, ty, image->getWidth(), image->getHeight());
    graphics->endFill();
}

// Each call takes one from every entry's lifetime. An entry with a lifetime of 3 survives two
// visits without a draw and goes at the third.
void G::visitStringCache() {
    State& s = state();
    auto& keys = s.drawnStringCacheKeys;
    for (std::size_t i = keys.size(); i-- > 0;) {
        auto it = s.drawnStringCache.find(keys[i]);
        // The count goes down inside the test. A key with no entry, or with a null one, falls
        // through and is removed.
        if (it != s.drawnStringCache.end() && it->second && --it->second->lifetime > 0) continue;
        if (it != s.drawnStringCache.end()) {
            // The engine's surfaces were cleared since it was last drawn, so the cache holds the
            // last reference and the bitmap goes. A surface a script drew into and keeps (not
            // cleared every frame) keeps its text: it is not disposed under it.
            if (it->second && it->second->img && it->second->img.use_count() == 1) it->second->img->dispose();
            s.drawnStringCache.erase(it);
        }
        // The last key takes the slot; it was visited already, walking from the end.
        keys[i] = std::move(keys.back());
        // If slot i is itself the last, the string was moved onto itself; whatever it then holds
        // is dropped here.
        keys.pop_back();
    }
}

}  // namespace com::quorbel::graphics

ORVINT_STATIC_STATE_SURVIVING(com::quorbel::graphics::G, "G");

using com::quorbel::graphics::G;
using com::quorbel::graphics::TemporaryImage;
using platform::core::Dynamic;
using platform::core::DynamicArray;

ORVINT_REGISTER_CLASS(TemporaryImage, "com.quorbel.graphics.TemporaryImage", platform::core::Object) {
    c.field("lifetime", &TemporaryImage::lifetime).field("img", &TemporaryImage::img);
}

namespace {

// A missing argument and one that is not a number are treated alike, so an image given without
// coordinates is drawn at the origin.
double numArg(const DynamicArray& args, std::size_t i, double otherwise = 0) {
    return i < args.size() && args[i].isNumber() ? args[i].numberOrZero() : otherwise;
}

// A copy: writing to the map does not reach the point.
Dynamic pointMap(const platform::geom::Point& p) { return Dynamic::map({{"x", p.x}, {"y", p.y}}); }

}  // namespace

ORVINT_REGISTER_CLASS(G, "com.quorbel.graphics.G", platform::core::Object) {
    // These fields are plain and writable, so a drawing call may find any scale or opacity in
    // them, or a null font.
    c.field("x", &G::x)
        .field("y", &G::y)
        .field("scaleX", &G::scaleX)
        .field("scaleY", &G::scaleY)
        .field("alpha", &G::alpha)
        .field("strokeSize", &G::strokeSize)
        .field("fillColor", &G::fillColor)
        .field("strokeColor", &G::strokeColor)
        .field("defaultFont", &G::defaultFont)
        .field("font", &G::font)
        .field("drawActor", &G::drawActor)
        .field("actor", &G::actor)
        .field("drawPoly", &G::drawPoly)
        .field("pointCounter", &G::pointCounter)
        .field("firstX", &G::firstX)
        .field("firstY", &G::firstY)
        .property("point", [](G& g) { return pointMap(g.point); }, nullptr)
        .property("point2", [](G& g) { return pointMap(g.point2); }, nullptr)
        .method("translate", &G::translate)
        .method("moveTo", &G::moveTo)
        .method("translateToScreen", &G::translateToScreen)
        .method("translateToActor", &G::translateToActor)
        .method("startGraphics", &G::startGraphics)
        .method("endGraphics", &G::endGraphics)
        .method("resetGraphicsSettings", &G::resetGraphicsSettings)
        .method("setFont", &G::setFont)
        .method("resetFont", &G::resetFont)
        .method("drawLine", &G::drawLine)
        .method("fillPixel", &G::fillPixel)
        .method("drawRect", &G::drawRect)
        .method("fillRect", &G::fillRect)
        .method("drawRoundRect", &G::drawRoundRect)
        .method("fillRoundRect", &G::fillRoundRect)
        .method("drawCircle", &G::drawCircle)
        .method("fillCircle", &G::fillCircle)
        .method("beginFillPolygon", &G::beginFillPolygon)
        .method("beginDrawPolygon", &G::beginDrawPolygon)
        .method("addPointToPolygon", &G::addPointToPolygon)
        .method("endDrawingPolygon", &G::endDrawingPolygon)
        // (img, x, y, angle?, matrix?): an absent angle is 0; the matrix is accepted and ignored.
        .rawMethod("drawImage",
                   [](G& g, DynamicArray& args) {
                       // With no arguments the image is null, and `drawImage` then draws nothing.
                       auto img = args.empty() ? nullptr : args[0].getObjectAs<platform::display::BitmapData>();
                       g.drawImage(img, numArg(args, 1), numArg(args, 2), numArg(args, 3));
                       return Dynamic();
                   })
        .method("drawString", &G::drawString)
        .staticMethod("toARGB", &G::toARGB)
        .staticMethod("getCacheKey", &G::getCacheKey)
        .staticMethod("visitStringCache", &G::visitStringCache)
        .staticMethod("resetStatics", &G::resetStatics)
        .staticProperty(
            "drawnStringCache",
            [] {
                Dynamic m = Dynamic::map();
                // The map is new on each read but its values are the live entries, so a lifetime
                // written through it changes when that text expires.
                for (const auto& [key, entry] : G::state().drawnStringCache) m.set(key, Dynamic(entry));
                return m;
            },
            nullptr)
        .staticProperty("drawnStringCacheKeys", [] { return G::state().drawnStringCacheKeys; }, nullptr)
        .staticProperty("fontCache", [] { return Dynamic(G::state().fontCache); }, nullptr);
}
