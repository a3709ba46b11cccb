// DrawStack: its frame.
// Sections: the frame · the error screen · pieces and their light overlays · faded copies ·
// projection · the frame mask. Everything draws through the engine's drawing context, which the
// calling drawing listener prepared; depth order is the bucket walk's alone.
#include "isometric/render/DrawStack.h"

#include "com/quorbel/Config.h"
#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/graphics/BitmapAnimation.h"
#include "com/quorbel/graphics/G.h"
#include "com/quorbel/models/Actor.h"
#include "isometric/world/IsometricActor.h"
#include "isometric/light/IsometricLight.h"
#include "isometric/core/OrvintIsometric.h"
#include "isometric/core/IsoErrors.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Trace.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/display/PixelOps.h"

#include <algorithm>
#include <cmath>

using com::quorbel::Engine;
using com::quorbel::graphics::G;
using com::quorbel::models::Actor;
using platform::core::floorTo;
using platform::core::truncTo;
using Script = com::quorbel::behavior::Script;

namespace {

constexpr const char* DRAW_STACK_FRAME_CLASS = "DrawStack";
// A move toward lower coordinates faster than this widens the lower edge of the view by a tile.
constexpr double LEAD_THRESHOLD = 0.01;
constexpr double OVERLAY_THRESHOLD = 0.05;
constexpr std::int32_t LAST_SLOT = 17;
constexpr std::size_t MAX_FADES = 256;

G* context() {
    Engine* engine = Engine::get();
    return engine ? engine->g.get() : nullptr;
}

// 0..255 as the drawing context fades images: the opacity clamped, NaN as 0, truncated.
std::uint32_t alphaByte(double opacity) {
    const double a = std::isnan(opacity) ? 0.0 : std::clamp(opacity, 0.0, 1.0);
    return static_cast<std::uint32_t>(truncTo<std::int32_t>(a * 255));
}

// A bitmap over the context's target at (x, y) times the context's scale, as a translated fill:
// where the context puts the origin for the same position.
void fillBitmap(G& g, const DrawStack::BitmapPtr& bitmap, double x, double y) {
    if (!g.graphics || !bitmap) return;
    const double px = x * g.scaleX, py = y * g.scaleY;
    if (!std::isfinite(px) || !std::isfinite(py)) {
        TRACE_CLASS(DRAW_STACK_FRAME_CLASS, "drawActor: the position is not finite; nothing drawn");
        return;
    }
    auto& s = DrawStack::state();
    s.p.setTo(px, py);
    s.m.identity();
    s.m.translate(px, py);
    g.graphics->beginBitmapFill(bitmap, &s.m);
    g.graphics->drawRect(px, py, bitmap->getWidth(), bitmap->getHeight());
    g.graphics->endFill();
}

template <class T>
const T* slotOf(const std::optional<std::vector<T>>& list, std::int32_t slot) {
    return list && slot >= 0 && std::size_t(slot) < list->size() ? &(*list)[std::size_t(slot)] : nullptr;
}

}  // namespace

// ---- the frame ----

void DrawStack::doDrawStack() {
    auto& s = state();
    s.population = 0;
    ++s.drawnFrames;
    G* g = context();
    if (!g) {
        TRACE_CLASS(DRAW_STACK_FRAME_CLASS, "doDrawStack: no engine drawing context; nothing drawn");
        return;
    }
    if (IsoErrors::state().errorState) {
        drawErrorScreen(*g);
        return;
    }

    // By index: a listener may not add to the list, but a re-bucketing must not walk a moved one.
    for (std::size_t k = 0; k < s.drawRegistry.size(); ++k) {
        const auto actor = s.drawRegistry[k];
        if (actor && actor->sectorVisible) IsometricActor::updateBucket(actor);
    }

    const auto& iso = OrvintIsometric::state();
    double leadX = 0, leadY = 0, leadZ = 0;
    if (s.movingCamera) {
        if (s.frame >= 0 && std::size_t(s.frame) < s.cameraPositions.size()) {
            const auto& position = s.cameraPositions[std::size_t(s.frame)];
            // The lower edge moves out a tile (a level) on the axes the camera is moving down.
            if (s.xDir < -LEAD_THRESHOLD) leadX = iso.tileSize;
            if (s.yDir < -LEAD_THRESHOLD) leadY = iso.tileSize;
            if (s.zDir < -LEAD_THRESHOLD) leadZ = iso.tileDepth;
            // An entry a script shortened keeps the camera on its missing axes.
            const std::int32_t x = position.size() > 0 ? position[0] : s.cameraX;
            const std::int32_t y = position.size() > 1 ? position[1] : s.cameraY;
            const std::int32_t z = position.size() > 2 ? position[2] : s.cameraZ;
            setCameraX(x);
            setCameraY(y);
            setCameraZ(z);
            ++s.frame;
            if (std::size_t(s.frame) >= s.cameraPositions.size()) s.movingCamera = false;
        } else {
            s.movingCamera = false;
        }
    }

    const double screenWidth = Script::getScreenWidth();
    const double screenHeight = Script::getScreenHeight();
    const double gridWidth = iso.gridWidth;
    // A first bucket written below 0 by name starts the walk at the first bucket there is.
    for (std::int32_t b = std::max(0, s.minBucket); b < s.maxBucket; ++b) {
        if (b >= MBSL) {
            IsoErrors::report("DS00", "Draw Stack Overflow. " + std::to_string(b) + "/" + std::to_string(MBSL) +
                                                     " [" + std::to_string(s.minBucket) + "," +
                                                     std::to_string(s.maxBucket) + "]");
            return;
        }
        const auto& bucket = s.buckets[std::size_t(b)];
        for (std::size_t k = 0; k < bucket.size(); ++k) {
            const auto e = bucket[k];
            if (!e) {
                IsoErrors::report("DS01", "Null pointers are dull pointers. [" + std::to_string(b) + "," +
                                                         std::to_string(bucket.size()) + "]");
                for (const auto& entry : bucket)
                    TRACE_CLASS(DRAW_STACK_FRAME_CLASS, ":" + (entry ? entry->toString() : std::string("null")));
                return;
            }
            const auto o = e->owner.lock();
            // An actor destroyed with the scene that made it stays in the buckets until the next
            // scene sets them up again: a tool scene drew it over its own picture.
            if (!o || o->destroyed || !o->visibility || !o->sectorVisible) continue;
            const double ex = o->getX(), ey = o->getY();
            const double strip = double(floorTo<std::int64_t>(ex / gridWidth));
            const double rx = ex - strip * gridWidth - s.cameraX;
            const double ry = ey - s.cameraY;
            const double rz = o->gridZ - s.cameraZ;
            // Written so that a position that is no number is culled too.
            if (!(rx + leadX >= 0) || !(ry + leadY >= 0) || !(rz + leadZ >= 0)) continue;
            if (!(rx < s.viewWidth) || !(ry < s.viewHeight) || !(rz < s.viewDepth)) continue;
            double sx = iso.startX + (rx - ry) - o->xOffset;
            if (e->plane == 2) sx += iso.tileSize;
            if (sx < -o->getWidth() || sx > screenWidth) continue;
            const double sy = 0.5 * rx + 0.5 * ry + iso.startY - rz - o->yOffset;
            if (sy < -o->getHeight() || sy > screenHeight) continue;

            g->moveTo(s.marginX + sx, s.marginY + sy);
            if (o->isometricType >= 0 && o->isometricType <= 2) drawActor(e, s.marginX + sx, s.marginY + sy);
            if (IsometricActor::isLit(o)) {
                if (s.updateLights && o->lightUpdateFlag) {
                    o->lightUpdateFlag = false;
                    IsometricLight::doOneLightUpdate(o);
                }
                if (o->illuminableType <= 2) drawLight(o, sx, sy, 0, LAST_SLOT);
            }
        }
    }
    s.updateLights = false;
    if (s.drawFrame) doDrawFrame();
}

// ---- the error screen ----

void DrawStack::drawErrorScreen(G& g) {
    const auto& s = IsoErrors::state();
    g.fillColor = ERROR_COLOR;
    g.fillRect(0, 0, Script::getScreenWidth(), Script::getScreenHeight());
    for (std::size_t i = 0; i < s.errorStrings.size(); ++i) g.drawString(s.errorStrings[i], 6, 6 + 20.0 * double(i));
    g.alpha = 1.0;
}

// ---- pieces and their light overlays ----

void DrawStack::drawActor(const ActorPtr& imageActor, double x, double y) {
    if (!imageActor) {
        TRACE_CLASS(DRAW_STACK_FRAME_CLASS, "drawActor: no image actor; nothing drawn");
        return;
    }
    state().population += 1;
    G* g = context();
    if (!g) return;
    if (!imageActor->usesRawImage) {
        imageActor->drawImage(*g);
        return;
    }
    // Without a diffuse bitmap a raw piece draws nothing.
    fillBitmap(*g, imageActor->diffuse, x, y);
}

namespace {

// A light actor's current frame at the context's origin at `opacity`. An unturned frame is drawn
// from a kept faded copy; anything else goes the drawing context's own way, which fades a new
// copy per draw.
using FadeFn = DrawStack::BitmapPtr (*)(const DrawStack::BitmapPtr&, std::uint32_t);

void drawLightActor(G& g, Actor& light, double opacity, FadeFn fade) {
    if (light.realAngle != 0 || !light.currAnimation || com::quorbel::Config::state().disposeImages) {
        light.drawImage(g);
        return;
    }
    const auto& frame = light.currAnimation->getBitmapData();
    const std::uint32_t alpha = alphaByte(opacity);
    if (!frame || alpha == 0) return;
    const auto shown = alpha >= 255 ? frame : fade(frame, alpha);
    if (!shown) return;
    g.alpha = 1;
    g.drawImage(shown, 0, 0);
    g.alpha = opacity;
}

}  // namespace

void DrawStack::drawLight(const ActorPtr& actor, double x, double y, std::int32_t from, std::int32_t to) {
    if (!actor) {
        TRACE_CLASS(DRAW_STACK_FRAME_CLASS, "drawLight: no actor; nothing drawn");
        return;
    }
    G* g = context();
    if (!g) return;
    auto& s = state();
    // Slots outside 0..17 belong to no plane of the three.
    const std::int32_t first = std::max(from, 0), last = std::min(to, LAST_SLOT);
    for (std::int32_t slot = first; slot <= last; ++slot) {
        const std::int32_t plane = slot / IsometricLight::NUM_DIRS;
        if (!IsometricActor::isPlaneLit2(actor, plane)) continue;
        const double ox = x + xShift(plane);
        if (actor->usesRawImage) {
            const auto* image = slotOf(actor->lightImage, slot);
            if (!image || !*image) continue;
            const auto* recorded = slotOf(actor->lightOpacity, slot);
            const double opacity = recorded ? *recorded : 0;
            g->alpha = opacity;
            // The fill itself takes no opacity: a faded copy carries it.
            const std::uint32_t alpha = alphaByte(opacity);
            if (alpha == 0) continue;
            const auto shown = alpha >= 255 ? *image : fadedCopy(*image, alpha);
            fillBitmap(*g, shown, ox, y);
            continue;
        }
        const auto* entry = slotOf(actor->lightActor, slot);
        const auto light = entry ? entry->lock() : nullptr;
        if (!light) continue;
        const auto* recorded = slotOf(actor->lightOpacity, slot);
        if (!recorded || !(*recorded >= OVERLAY_THRESHOLD)) continue;
        s.population += 1;
        g->moveTo(ox, y);
        g->alpha = *recorded;
        drawLightActor(*g, *light, *recorded, &DrawStack::fadedCopy);
    }
    g->alpha = 1.0;
}

double DrawStack::xShift(std::int32_t) { return 0; }

// ---- faded copies ----

DrawStack::BitmapPtr DrawStack::fadedCopy(const BitmapPtr& source, std::uint32_t alpha) {
    if (!source || source->getWidth() <= 0 || source->getHeight() <= 0) return nullptr;
    auto& s = state();
    const std::uint64_t version = source->getVersion();
    Fade* fade = nullptr;
    for (auto& f : s.fades) {
        if (f.sourceKey == source.get() && f.alpha == alpha && !f.source.expired()) {
            fade = &f;
            break;
        }
    }
    if (fade && fade->version == version) {
        fade->usedInFrame = s.drawnFrames;
        return fade->faded;
    }
    if (!fade) {
        if (s.fades.size() < MAX_FADES) {
            fade = &s.fades.emplace_back();
        } else {
            // A gone source's entry first, else the one drawn longest ago; never one this frame
            // drew already, whose pixels the target still has to show.
            for (auto& f : s.fades) {
                if (f.usedInFrame == s.drawnFrames) continue;
                if (f.source.expired()) {
                    fade = &f;
                    break;
                }
                if (!fade || f.usedInFrame < fade->usedInFrame) fade = &f;
            }
        }
    }
    BitmapPtr faded;
    const int w = source->getWidth(), h = source->getHeight();
    if (fade && fade->faded && fade->faded->getWidth() == w && fade->faded->getHeight() == h) {
        faded = fade->faded;
    } else {
        faded = std::make_shared<platform::display::BitmapData>(w, h, true, 0);
    }
    const std::uint32_t* from = source->getPixelBuffer();
    std::uint32_t* to = faded->getPixelBuffer();
    const std::size_t n = std::size_t(w) * std::size_t(h);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t p = from[i];
        to[i] = (p & 0xFFFFFFu) | platform::display::mul255(p >> 24, alpha) << 24;
    }
    faded->writeBack();
    if (fade) {
        fade->source = source;
        fade->sourceKey = source.get();
        fade->version = version;
        fade->alpha = alpha;
        fade->usedInFrame = s.drawnFrames;
        fade->faded = faded;
    }
    return faded;
}

// ---- projection ----

double DrawStack::drawActorX(double x, double y, double) {
    const auto& s = state();
    return s.marginX + ((x - s.cameraX) - (y - s.cameraY) + OrvintIsometric::state().startX);
}

double DrawStack::drawActorY(double x, double y, double z) {
    const auto& s = state();
    return s.marginY + 0.5 * (y - s.cameraY) + 0.5 * (x - s.cameraX) + OrvintIsometric::state().startY -
           (z - s.cameraZ);
}

// ---- the frame mask ----

void DrawStack::doDrawFrame() {
    G* g = context();
    if (!g) return;
    const auto& s = state();
    const auto& iso = OrvintIsometric::state();
    const double X0 = double(s.marginX) + iso.startX, Y0 = double(s.marginY) + iso.startY;
    const double W = Script::getScreenWidth(), H = Script::getScreenHeight();
    const double VW = s.viewWidth, VH = s.viewHeight, VD = s.viewDepth;
    g->fillColor = s.frameColor;
    g->moveTo(0, 0);
    auto polygon = [g](std::initializer_list<double> xy) {
        g->beginFillPolygon();
        for (auto it = xy.begin(); it != xy.end(); it += 2) g->addPointToPolygon(it[0], it[1]);
        g->endDrawingPolygon();
    };
    // Together they cover the screen outside the hexagon of the projected view box.
    if (Y0 >= 1) polygon({0, 0, W, 0, W, Y0 - VD, 0, Y0 - VD});
    polygon({X0, Y0 - VD, W, Y0 - VD, W, Y0 + VW / 2 - VD, X0 + VW, Y0 + VW / 2 - VD});
    polygon({X0 + VW, Y0 + VW / 2 - VD, W, Y0 + VW / 2 - VD, W, Y0 + VW / 2, X0 + VW, Y0 + VW / 2});
    polygon({X0 + VW, Y0 + VW / 2, W, Y0 + VW / 2, W, Y0 + (VH + VW) / 2, X0, Y0 + (VH + VW) / 2});
    polygon({0, Y0 + VH / 2, X0 - VH, Y0 + VH / 2, X0, Y0 + (VH + VW) / 2, 0, Y0 + (VH + VW) / 2});
    polygon({0, Y0 + (VH + VW) / 2, W, Y0 + (VH + VW) / 2, W, H, 0, H});
    polygon({0, Y0 + VH / 2 - VD, X0 - VH, Y0 + VH / 2 - VD, X0 - VH, Y0 + VH / 2, 0, Y0 + VH / 2});
    polygon({0, Y0 - VD, X0, Y0 - VD, X0 - VH, Y0 + VH / 2 - VD, 0, Y0 + VH / 2 - VD});
}
