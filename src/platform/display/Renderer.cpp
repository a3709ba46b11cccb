// Renderer, part one: the tree walk and everything but vector drawing (RendererGraphics.cpp).
// Sections:
//   helpers      the stage-cover test, masks and solid fills, cached contexts and groups
//   clips        the clip stack, kept both in Cairo and as whole-pixel boxes for the fast roads
//   entry points renderStage (the stage buffer, the overlay split), drawInto (BitmapData::draw)
//                and the box of target pixels a draw can reach
//   tree walk    renderObject: transform, opacity, colour, blend mode; whether to draw in a group
//   leaves       bitmaps (pixman first, Cairo otherwise) and tile maps
//   base layer   the stage's first tile map, kept over the stage colour and copied while unchanged
//   pixel list   a frame's pixman operations gathered, and drawn only where they differ from the last frame's
//   groups       pixel loops for filters and colour transforms, compositing a group back
#include "platform/display/Renderer.h"

#include "platform/core/Trace.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/CompositeRow.h"
#include "platform/display/CustomDisplayObject.h"
#include "platform/display/Graphics.h"
#include "platform/display/PixelOps.h"
#include "platform/display/RendererDetail.h"
#include "platform/display/Stage.h"
#include "platform/display/Tilemap.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstring>
#include <string>
#include <pixman.h>

namespace platform::display {

// Per-Bitmap cache of its pixels after its filters and colour transform.
struct DisplayObject::RenderCache {
    Surface surface;
    const BitmapData* source = nullptr;
    uint64_t version = 0;
    std::vector<double> key;
};

using namespace detail;

namespace {

// Modes Cairo has no operator for, or whose operator is unbounded.
bool needsOwnLoop(BlendMode mode) { return mode == BlendMode::INVERT || mode == BlendMode::SUBTRACT; }

bool invertible(const geom::Matrix& m) { return std::abs(m.a * m.d - m.b * m.c) > 1e-12; }

Renderer::IRect roundOut(const geom::Rectangle& r) {
    const Tileset::PixelRect p = Tileset::roundOut(r);
    return {p.x0, p.y0, p.x1, p.y1};
}

geom::ColorTransform colorPart(const geom::ColorTransform& ct) {
    geom::ColorTransform c = ct;
    c.alphaMultiplier = 1;
    return c;
}

// True when the first thing the stage draws is an opaque bitmap at whole pixels over every
// pixel of the buffer, unchanged on the way down: the stage colour would be painted over at once.
bool opaqueCover(const DisplayObjectContainer& stage, int w, int h) {
    const DisplayObjectContainer* parent = &stage;
    geom::Matrix m;
    for (int depth = 0; depth < 64; ++depth) {
        const DisplayObject* first = nullptr;
        for (const auto& c : parent->getChildren()) {
            if (c->getVisible()) {
                first = c.get();
                break;
            }
        }
        if (!first || first->getAlpha() != 1 || !first->getColorTransform().isIdentity() ||
            first->getBlendMode() != BlendMode::NORMAL || !first->getFilters().empty() || first->getScrollRect()) {
            return false;
        }
        geom::Matrix fm = first->getTransformMatrix();
        fm.concat(m);
        m = fm;
        if (first->getKind() == DisplayObject::Kind::CONTAINER) {
            if (first->getOwnGraphics() && !first->getOwnGraphics()->isEmpty()) return false;
            parent = static_cast<const DisplayObjectContainer*>(first);
            continue;
        }
        if (first->getKind() != DisplayObject::Kind::BITMAP) return false;
        const BitmapData* bd = static_cast<const Bitmap*>(first)->getBitmapData().get();
        if (!bd || !m.isTranslation() || !isIntegral(m.tx) || !isIntegral(m.ty) || !bd->isOpaque()) return false;
        return m.tx < 0.5 && m.ty < 0.5 && m.tx + bd->getWidth() > w - 0.5 && m.ty + bd->getHeight() > h - 0.5;
    }
    return false;
}

// A device rectangle in whole pixels, grown by one for antialiased and smoothed edges and
// snapped positions; one too large or not a number reaches all of `whole`.
Renderer::IRect reachBox(const geom::Rectangle& r, const Renderer::IRect& whole) {
    if (!(std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.right()) && std::isfinite(r.bottom()))) return whole;
    auto c = [](double v) { return static_cast<int>(std::clamp(v, -1e9, 1e9)); };
    return {c(std::floor(r.x)) - 1, c(std::floor(r.y)) - 1, c(std::ceil(r.right())) + 1, c(std::ceil(r.bottom())) + 1};
}

Renderer::IRect unite(const Renderer::IRect& a, const Renderer::IRect& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

bool sameBits(const double* a, const double* b, std::size_t n) { return std::memcmp(a, b, n * sizeof(double)) == 0; }

bool sameTile(const Tile& a, const Tile& b) {
    const double da[] = {a.x, a.y, a.scaleX, a.scaleY, a.alpha}, db[] = {b.x, b.y, b.scaleX, b.scaleY, b.alpha};
    return a.id == b.id && a.visible == b.visible && sameBits(da, db, 5);
}

}  // namespace

Renderer::Group::~Group() {
    if (cr) cairo_destroy(cr);
}

Renderer::Renderer() = default;

Renderer::~Renderer() {
    for (auto& c : contexts) {
        if (c.cr) cairo_destroy(c.cr);
    }
    for (pixman_image_t* m : masks) {
        if (m) pixman_image_unref(m);
    }
    for (SolidSlot& slot : solids) {
        if (slot.image) pixman_image_unref(slot.image);
    }
}

cairo_t* Renderer::contextFor(Surface& s, std::size_t slot) {
    CachedContext& c = contexts[slot];
    if (c.surface != s.cairo) {
        if (c.cr) cairo_destroy(c.cr);
        c.cr = cairo_create(s.cairo);
        c.surface = s.cairo;
    }
    return c.cr;
}

Renderer::Group& Renderer::acquireGroup(std::size_t depth, int w, int h) {
    while (groups.size() <= depth) groups.push_back(std::make_unique<Group>());
    Group& g = *groups[depth];
    if (g.surface.width != w || g.surface.height != h) {
        if (g.cr) cairo_destroy(g.cr);
        g.cr = nullptr;
        g.surface.create(w, h);
        g.cr = cairo_create(g.surface.cairo);
    }
    return g;
}

uint32_t Renderer::alphaLevel(double alpha) {
    // pixman keeps the top byte of a solid fill's 16-bit alpha, so one mask per 8-bit level
    // draws exactly what a fill made from the exact alpha would, and a fading sprite makes
    // each level once instead of a fill per blit.
    return static_cast<uint32_t>(std::lround(std::clamp(alpha, 0.0, 1.0) * 65535)) >> 8;
}

pixman_image_t* Renderer::alphaMask(double alpha) {
    const uint32_t level = alphaLevel(alpha);
    pixman_image_t*& m = masks[level];
    if (!m) {
        pixman_color_t c{0, 0, 0, static_cast<uint16_t>(level << 8 | level)};
        m = pixman_image_create_solid_fill(&c);
    }
    return m;
}

// ---- clips ----------------------------------------------------------------------------------

void Renderer::resetClips(const Surface& target, const IRect* limit) {
    clips.clear();
    IRect box{0, 0, target.width, target.height};
    if (limit) box = box.intersect(*limit);
    clips.push_back({geom::Matrix(), geom::Rectangle(), box, box, true, nullptr});
}

void Renderer::pushClip(const geom::Matrix& m, const geom::Rectangle& r) {
    const geom::Rectangle dev = transformBounds(m, r);
    const bool axis = clip().axis && m.b == 0 && m.c == 0;
    IRect inner{};
    if (axis) {
        auto in = [](double v, bool up) {
            const double c = std::clamp(up ? std::ceil(v - 1e-9) : std::floor(v + 1e-9), -1e9, 1e9);
            return static_cast<int>(c);
        };
        inner = clip().inner.intersect({in(dev.x, true), in(dev.y, true), in(dev.right(), false), in(dev.bottom(), false)});
    }
    ClipEntry e{m, r, clip().box.intersect(roundOut(dev)), inner, axis, current.cr};
    cairo_save(current.cr);
    setMatrix(current.cr, m);
    cairo_new_path(current.cr);
    cairo_rectangle(current.cr, r.x, r.y, r.width, r.height);
    cairo_identity_matrix(current.cr);
    cairo_clip(current.cr);
    clips.push_back(e);
}

void Renderer::popClip() {
    ClipEntry e = clips.back();
    clips.pop_back();
    cairo_restore(e.owner);
    if (e.owner != current.cr) {
        // Pushed on the stage buffer before the overlay took over: the overlay holds every
        // clip in one saved block, so rebuild it without this one.
        cairo_restore(current.cr);
        cairo_save(current.cr);
        applyClips(current.cr, clips.size());
    }
}

void Renderer::applyClips(cairo_t* cr, std::size_t count) const {
    for (std::size_t i = 1; i < count; ++i) {
        setMatrix(cr, clips[i].m);
        cairo_new_path(cr);
        cairo_rectangle(cr, clips[i].r.x, clips[i].r.y, clips[i].r.width, clips[i].r.height);
        cairo_identity_matrix(cr);
        cairo_clip(cr);
    }
    cairo_identity_matrix(cr);
}

// ---- entry points ---------------------------------------------------------------------------

void Renderer::renderStage(const Stage& stage, Surface& target, Surface* overlay, std::vector<CustomDisplayObject*>& customs) {
    if (target.empty()) return;
    // The buffer still holds the last frame when nothing but this renderer wrote to it since.
    const bool reusable = lastValid && lastTarget == &target && target.stamp == lastTargetStamp;
    lastValid = false;
    target.flush();
    if (overlay && !overlay->empty()) {
        overlay->flush();
        std::memset(overlay->data, 0, static_cast<std::size_t>(overlay->stride) * overlay->height * 4);
        overlay->markDirty();
    } else {
        overlay = nullptr;
    }
    stageTarget = {&target, contextFor(target, 0)};
    current = stageTarget;
    // What goes to the overlay is drawn over the GL passes: never gathered.
    deferring = !overlay;
    frameOps.clear();
    const uint32_t bg = 0xFF000000u | (stage.getColor() & 0xFFFFFF);
    findBase(stage);
    // With a base tile map the stage colour goes in when the map is drawn, or comes with its copy.
    if (!base.candidate && !opaqueCover(stage, target.width, target.height)) {
        PixelOp fill;
        fill.kind = PixelOp::FILL;
        fill.fill = bg;
        fill.dst = {0, 0, target.width, target.height};
        pixelOp(fill);
    }
    target.markDirty();
    overlaySurface = overlay;
    switchedToOverlay = false;
    customsOut = &customs;
    groupDepth = 0;
    resetClips(target, nullptr);
    cairo_save(current.cr);
    State s;
    for (const auto& child : stage.getChildren()) renderObject(*child, s, false, BlendMode::NORMAL);
    while (clips.size() > 1) popClip();
    if (deferring) finishFrame(target, reusable);
    cairo_restore(current.cr);
    if (switchedToOverlay) cairo_restore(stageTarget.cr);
    target.settle();
    cairo_surface_flush(target.cairo);
    lastTarget = &target;
    lastTargetStamp = target.stamp;
    if (overlay) {
        overlay->settle();
        cairo_surface_flush(overlay->cairo);
    }
    customsOut = nullptr;
    overlaySurface = nullptr;
    base.candidate = nullptr;
}

Renderer::IRect Renderer::reachOf(const DisplayObject& o, const geom::Matrix& parentM, bool isRoot, BlendMode mode,
                                  bool addsAlpha, const IRect& whole, int level) const {
    // The same objects renderObject leaves out; a custom object may draw anything.
    if (level >= DisplayObjectContainer::MAX_DEPTH || (!isRoot && !o.getVisible())) return {};
    if (o.getKind() == DisplayObject::Kind::CUSTOM) return whole;
    geom::Matrix m = parentM;
    bool filtered = false;
    if (!isRoot) {
        m = o.getTransformMatrix();
        m.concat(parentM);
        mode = o.getBlendMode();
        addsAlpha = addsAlpha || o.getColorTransform().alphaOffset > 0;
        filtered = !o.getFilters().empty();
    }
    geom::Matrix content = m;
    IRect limit = whole;
    const bool scrolled = !isRoot && o.getScrollRect();
    if (scrolled) {
        const geom::Rectangle& sr = *o.getScrollRect();
        limit = reachBox(transformBounds(m, {0, 0, sr.width, sr.height}), whole);
        content = geom::Matrix(1, 0, 0, 1, -sr.x, -sr.y);
        content.concat(m);
    }
    IRect r{};
    const DisplayObject::Kind kind = o.getKind();
    if (kind == DisplayObject::Kind::BITMAP) {
        const BitmapData* bd = static_cast<const Bitmap&>(o).getBitmapData().get();
        if (bd && bd->getWidth() > 0 && bd->getHeight() > 0) r = reachBox(transformBounds(content, bd->getRect()), whole);
    } else if (kind == DisplayObject::Kind::TILEMAP) {
        // The tiles, as drawTiles places them, clipped to the map's size: a map as large as the
        // bitmap holding one glyph reaches the glyph.
        const auto& map = static_cast<const Tilemap&>(o);
        const Tileset* ts = map.getTileset().get();
        if (ts && ts->getBitmapData()) {
            for (const Tile& tile : map.getTiles()) {
                const Tileset::PixelRect* p = ts->getPixelRect(tile.id);
                if (!tile.visible || tile.alpha <= 0 || !p) continue;
                geom::Matrix tm(tile.scaleX, 0, 0, tile.scaleY, tile.x, tile.y);
                tm.concat(content);
                r = unite(r, reachBox(transformBounds(tm, {0, 0, double(p->x1 - p->x0), double(p->y1 - p->y0)}), whole));
            }
        }
        r = r.intersect(reachBox(transformBounds(content, o.getContentBounds()), whole));
    }
    // A command list's bounds hold its strokes: each point is taken with the line width it is drawn with.
    if (const Graphics* g = o.getOwnGraphics(); g && !g->isEmpty()) {
        r = unite(r, reachBox(transformBounds(content, g->getBounds()), whole));
    }
    if (kind == DisplayObject::Kind::CONTAINER) {
        const auto& children = static_cast<const DisplayObjectContainer&>(o).getChildren();
        for (const auto& c : children) {
            r = unite(r, reachOf(*c, content, false, BlendMode::NORMAL, addsAlpha, whole, level + 1));
            // Reaching everything already, the rest of the tree can add nothing.
            if (r.x0 <= whole.x0 && r.y0 <= whole.y0 && r.x1 >= whole.x1 && r.y1 >= whole.y1) break;
        }
    }
    // A group's empty pixels change the target only when a filter or an alpha offset colours
    // them, or when the alpha mode keeps the target only where the group covers it: then the
    // group's whole box is reached. Elsewhere an empty pixel composites to what was there.
    if (mode == BlendMode::ALPHA || (kind != DisplayObject::Kind::BITMAP && (filtered || addsAlpha))) {
        r = unite(r, reachBox(o.getBoundsThrough(m), whole));
    }
    return scrolled ? r.intersect(limit) : r;
}

void Renderer::drawInto(BitmapData& target, const DisplayObject* object, const BitmapData* bitmap,
                        const geom::Matrix& matrix, const geom::ColorTransform* ct, BlendMode mode,
                        const geom::Rectangle* clipRect, bool smoothing) {
    Surface& t = *const_cast<Surface*>(target.getSurface());
    if (t.empty()) return;
    IRect limit{};
    if (clipRect) limit = roundOut(*clipRect);
    // Only the pixels the call can reach are kept, compared and written back, so a glyph drawn
    // into a large bitmap costs the glyph's area, not the bitmap's.
    const IRect whole{0, 0, t.width, t.height};
    const IRect open = clipRect ? whole.intersect(limit) : whole;
    const bool colored = ct && !colorPart(*ct).isIdentity();
    IRect box{};
    if (object) {
        box = reachOf(*object, matrix, true, mode, ct && ct->alphaOffset > 0, open, 0);
    } else if (bitmap && bitmap->getWidth() > 0 && bitmap->getHeight() > 0) {
        box = reachBox(transformBounds(matrix, bitmap->getRect()), open);
    }
    box = box.intersect(open);
    if (box.empty()) return;
    t.flush();
    const int bw = box.x1 - box.x0;
    beforeScratch.resize(static_cast<std::size_t>(bw) * (box.y1 - box.y0));
    for (int y = box.y0; y < box.y1; ++y) {
        std::memcpy(beforeScratch.data() + static_cast<std::ptrdiff_t>(y - box.y0) * bw, t.row(y) + box.x0,
                    static_cast<std::size_t>(bw) * 4);
    }

    cairo_t* cr = cairo_create(t.cairo);
    current = {&t, cr};
    stageTarget = current;
    switchedToOverlay = false;
    overlaySurface = nullptr;
    customsOut = nullptr;
    groupDepth = 0;
    // The box bounds the walk's own boxes too (groups, the pixman roads): what lies outside it
    // is left as it was either way.
    resetClips(t, &box);
    cairo_save(cr);
    if (clipRect) {
        cairo_rectangle(cr, clipRect->x, clipRect->y, clipRect->width, clipRect->height);
        cairo_clip(cr);
        auto in = [](double v, bool up) { return static_cast<int>(std::clamp(up ? std::ceil(v - 1e-9) : std::floor(v + 1e-9), -1e9, 1e9)); };
        clips.back().inner = clips.back().box.intersect(
            {in(clipRect->x, true), in(clipRect->y, true), in(clipRect->right(), false), in(clipRect->bottom(), false)});
    }
    State s;
    s.m = matrix;
    s.smooth = smoothing;
    if (ct) {
        s.ct = colorPart(*ct);
        s.colored = colored;
        s.alpha = ct->alphaMultiplier;
    }
    if (object) {
        renderObject(*object, s, true, mode);
    } else if (bitmap) {
        // A non-owning handle: the caller keeps the bitmap alive for the call.
        Bitmap wrapper(std::shared_ptr<BitmapData>(std::shared_ptr<BitmapData>(), const_cast<BitmapData*>(bitmap)),
                       Bitmap::PixelSnapping::NEVER, smoothing);
        renderObject(wrapper, s, true, mode);
    }
    while (clips.size() > 1) popClip();
    cairo_restore(cr);
    t.settle();
    cairo_destroy(cr);
    cairo_surface_flush(t.cairo);
    current = {};
    stageTarget = {};

    // Write back only the pixels the draw changed: a round trip through premultiplied form
    // would alter untouched translucent pixels. The copy takes what the buffer now holds, as a
    // copy made afresh from it would.
    bool changed = false, opaqueWrites = true;
    uint32_t* px = target.getPixelBuffer();
    for (int y = box.y0; y < box.y1; ++y) {
        uint32_t* now = t.row(y) + box.x0;
        const uint32_t* was = beforeScratch.data() + static_cast<std::ptrdiff_t>(y - box.y0) * bw;
        uint32_t* out = px + static_cast<std::ptrdiff_t>(y) * t.width + box.x0;
        for (int x = 0; x < bw; ++x) {
            if (now[x] != was[x]) {
                uint32_t v = unpremultiply(now[x]);
                if (!target.isTransparent()) v |= 0xFF000000u;
                out[x] = v;
                now[x] = premultiply(v);
                opaqueWrites = opaqueWrites && v >= 0xFF000000u;
                changed = true;
            }
        }
    }
    if (changed) {
        t.markDirty();
        target.writeBackDrawn(opaqueWrites);
    }
}

// ---- tree walk ------------------------------------------------------------------------------

void Renderer::renderObject(const DisplayObject& o, const State& parent, bool isRoot, BlendMode rootMode) {
    if (!isRoot && !o.getVisible()) return;
    // A stack frame a level: a deeper object is left out, and said once.
    if (depth >= DisplayObjectContainer::MAX_DEPTH) {
        refuseDeep(o);
        return;
    }
    ++depth;
    struct Leave {
        int& depth;
        ~Leave() { --depth; }
    } leave{depth};
    State s = parent;
    BlendMode mode = rootMode;
    const std::vector<BitmapFilterPtr>* filters = nullptr;
    bool clipped = false;
    if (!isRoot) {
        if (!o.getVisible()) return;
        s.m = o.getTransformMatrix();
        s.m.concat(parent.m);
        const geom::ColorTransform& own = o.getColorTransform();
        s.alpha = parent.alpha * o.getAlpha() * own.alphaMultiplier;
        if (!own.isIdentity()) {
            geom::ColorTransform c = colorPart(own);
            c.concat(parent.ct);
            s.ct = c;
            s.colored = !s.ct.isIdentity();
        }
        mode = o.getBlendMode();
        if (!o.getFilters().empty()) {
            for (const auto& f : o.getFilters()) {
                if (f && !f->isIdentity()) {
                    filters = &o.getFilters();
                    break;
                }
            }
        }
    }
    if (s.alpha <= 0 && mode != BlendMode::ALPHA) return;
    if (mode == BlendMode::LAYER || mode == BlendMode::SHADER) mode = BlendMode::NORMAL;
    if (o.getKind() == DisplayObject::Kind::CUSTOM) {
        renderCustom(static_cast<const CustomDisplayObject&>(o));
        return;
    }
    if (!invertible(s.m)) return;

    const geom::Matrix world = s.m;
    if (!isRoot && o.getScrollRect()) {
        const geom::Rectangle& sr = *o.getScrollRect();
        pushClip(world, {0, 0, sr.width, sr.height});
        clipped = true;
        geom::Matrix content(1, 0, 0, 1, -sr.x, -sr.y);
        content.concat(world);
        s.m = content;
    }

    const DisplayObject::Kind kind = o.getKind();
    const bool isBitmap = kind == DisplayObject::Kind::BITMAP;
    const Graphics* g = o.getOwnGraphics();
    const bool colorCT = s.colored;
    const bool leafNeedsCT = colorCT && (kind == DisplayObject::Kind::SHAPE || kind == DisplayObject::Kind::TILEMAP ||
                                         (g && !g->isEmpty()));
    bool group = false;
    if (needsOwnLoop(mode) || mode == BlendMode::ALPHA) group = true;
    else if (mode != BlendMode::NORMAL && !isBitmap) group = true;
    if (filters && !isBitmap) group = true;
    if (leafNeedsCT) group = true;

    if (!group) {
        renderContent(o, s, mode);
    } else {
        IRect box = roundOut(o.getBoundsThrough(world));
        // Smoothed edges reach one pixel past the bounds.
        box = IRect{box.x0 - 1, box.y0 - 1, box.x1 + 1, box.y1 + 1}.intersect(clip().box);
        if (!box.empty()) {
            // The group is drawn back through Cairo, over what the list holds so far.
            undefer();
            Target saved = current;
            Group& grp = acquireGroup(groupDepth, saved.surface->width, saved.surface->height);
            for (int y = box.y0; y < box.y1; ++y) std::memset(grp.surface.row(y) + box.x0, 0, static_cast<std::size_t>(box.x1 - box.x0) * 4);
            grp.surface.markDirty();
            ++groupDepth;
            current = {&grp.surface, grp.cr};
            cairo_save(grp.cr);
            applyClips(grp.cr, clips.size());
            // Clips pushed from here on belong to the group's context.
            const std::size_t clipMark = clips.size();
            State inner = s;
            inner.alpha = 1;
            inner.ct = geom::ColorTransform();
            inner.colored = false;
            renderContent(o, inner, BlendMode::NORMAL);
            while (clips.size() > clipMark) popClip();
            cairo_restore(grp.cr);
            grp.surface.settle();
            cairo_surface_flush(grp.surface.cairo);
            current = saved;
            --groupDepth;
            if (filters || colorCT) pixelLoop(grp.surface, box, filters, colorCT ? &s.ct : nullptr);
            compositeGroup(grp.surface, box, mode, std::min(s.alpha, 1.0));
        }
    }
    if (clipped) popClip();
}

void Renderer::refuseDeep(const DisplayObject& o) {
    const std::weak_ptr<const core::Object> self = o.weak_from_this();
    if (self.expired()) {
        if (&o == lastRefused) return;
        lastRefused = &o;
    } else {
        std::erase_if(refused, [](const auto& w) { return w.expired(); });
        const auto owner = self.lock();
        for (const auto& w : refused)
            if (w.lock() == owner) return;
        refused.push_back(self);
    }
    const std::string who = o.getName().empty() ? "a display object without a name" : "the display object \"" + o.getName() + "\"";
    core::trace("Renderer: " + who + " is nested deeper than " + std::to_string(DisplayObjectContainer::MAX_DEPTH) +
                " levels; it and its children are not drawn. Add it to a container nearer the stage.");
}

void Renderer::renderContent(const DisplayObject& o, const State& s, BlendMode mode) {
    switch (o.getKind()) {
        case DisplayObject::Kind::BITMAP:
            drawBitmapObject(static_cast<const Bitmap&>(o), s, mode);
            break;
        case DisplayObject::Kind::SHAPE:
            if (o.getOwnGraphics()) drawGraphics(*o.getOwnGraphics(), s, mode);
            break;
        case DisplayObject::Kind::TILEMAP:
            drawTilemap(static_cast<const Tilemap&>(o), s, mode);
            break;
        case DisplayObject::Kind::CONTAINER: {
            if (o.getOwnGraphics() && !o.getOwnGraphics()->isEmpty()) drawGraphics(*o.getOwnGraphics(), s, mode);
            const auto& children = static_cast<const DisplayObjectContainer&>(o).getChildren();
            // By index: a child list cannot change during a render, but be safe against size.
            for (std::size_t i = 0; i < children.size(); ++i) renderObject(*children[i], s, false, BlendMode::NORMAL);
            break;
        }
        default:
            break;
    }
}

void Renderer::renderCustom(const CustomDisplayObject& o) {
    if (customsOut) customsOut->push_back(const_cast<CustomDisplayObject*>(&o));
    if (!overlaySurface || switchedToOverlay || groupDepth > 0) return;
    undefer();
    // From here the tree draws over the GL passes: into the overlay, with the same clips.
    switchedToOverlay = true;
    current = {overlaySurface, contextFor(*overlaySurface, 1)};
    // One saved block holding every clip so far; renderStage restores it at the end.
    cairo_save(current.cr);
    applyClips(current.cr, clips.size());
}

// ---- leaves ---------------------------------------------------------------------------------

const Surface* Renderer::transformedBitmap(const Bitmap& b, const BitmapData& bd,
                                           const std::vector<BitmapFilterPtr>& filters, const geom::ColorTransform& ct) {
    keyScratch.clear();
    keyScratch.insert(keyScratch.end(), {ct.redMultiplier, ct.greenMultiplier, ct.blueMultiplier, ct.redOffset,
                                         ct.greenOffset, ct.blueOffset, ct.alphaOffset});
    for (const auto& f : filters) {
        if (f) f->appendKey(keyScratch);
    }
    auto& cache = b.renderCache();
    if (!cache) cache = std::make_shared<DisplayObject::RenderCache>();
    DisplayObject::RenderCache& c = *cache;
    if (c.source == &bd && c.version == bd.getVersion() && c.key == keyScratch && !c.surface.empty()) return &c.surface;
    if (c.surface.width != bd.getWidth() || c.surface.height != bd.getHeight()) c.surface.create(bd.getWidth(), bd.getHeight());
    if (c.surface.empty()) return nullptr;
    c.surface.flush();
    rowScratch.resize(static_cast<std::size_t>(bd.getWidth()));
    const bool ctOn = !ct.isIdentity();
    for (int y = 0; y < bd.getHeight(); ++y) {
        std::memcpy(rowScratch.data(), bd.getPixelBuffer() + static_cast<std::ptrdiff_t>(y) * bd.getWidth(), rowScratch.size() * 4);
        for (const auto& f : filters) {
            if (f) f->applyToPixels(rowScratch.data(), rowScratch.size());
        }
        uint32_t* dst = c.surface.row(y);
        for (std::size_t x = 0; x < rowScratch.size(); ++x) dst[x] = premultiply(ctOn ? ct.apply(rowScratch[x]) : rowScratch[x]);
    }
    c.surface.markDirty();
    c.source = &bd;
    c.version = bd.getVersion();
    c.key = keyScratch;
    return &c.surface;
}

void Renderer::drawBitmapObject(const Bitmap& b, const State& s, BlendMode mode) {
    const BitmapData* bd = b.getBitmapData().get();
    if (!bd || bd->getWidth() == 0 || bd->getHeight() == 0) return;
    geom::Matrix m = s.m;
    const auto snap = b.getPixelSnapping();
    const bool plain = std::abs(m.a - 1) < 1e-9 && std::abs(m.d - 1) < 1e-9 && m.b == 0 && m.c == 0;
    if (snap == Bitmap::PixelSnapping::ALWAYS || (snap == Bitmap::PixelSnapping::AUTO && plain)) {
        m.tx = roundPixel(m.tx);
        m.ty = roundPixel(m.ty);
        if (plain) m.a = m.d = 1;
    }
    bool filtered = false;
    for (const auto& f : b.getFilters()) {
        if (f && !f->isIdentity()) filtered = true;
    }
    const Surface* src;
    if (filtered || s.colored) {
        static const std::vector<BitmapFilterPtr> none;
        src = transformedBitmap(b, *bd, filtered ? b.getFilters() : none, s.ct);
    } else {
        src = bd->getSurface();
    }
    if (!src) return;
    blit(*src, 0, 0, src->width, src->height, m, s.alpha, mode, b.getSmoothing() || s.smooth);
}

bool Renderer::fastBlit(const Surface& src, int sx, int sy, int w, int h, const geom::Matrix& m, double alpha, bool smooth) {
    if (m.b != 0 || m.c != 0 || !clip().axis) return false;
    const bool flipX = m.a == -1, flipY = m.d == -1;
    if ((m.a != 1 && !flipX) || (m.d != 1 && !flipY)) return false;
    // A mirror samples pixel centres exactly, so nearest sampling is what Cairo would draw;
    // smoothing there is left to Cairo.
    const bool flipped = flipX || flipY;
    if (flipped && smooth) return false;
    const double rx = roundPixel(m.tx), ry = roundPixel(m.ty);
    if (!(std::abs(m.tx - rx) < 1e-9 && std::abs(m.ty - ry) < 1e-9 && std::abs(rx) < 1e9 && std::abs(ry) < 1e9)) return false;
    const int tx = static_cast<int>(rx), ty = static_cast<int>(ry);
    const IRect dst{flipX ? tx - w : tx, flipY ? ty - h : ty, flipX ? tx : tx + w, flipY ? ty : ty + h};
    const IRect vis = dst.intersect(clip().box);
    if (vis.empty()) return true;
    // Pixels on a fractional clip edge are partly covered: Cairo's job.
    const IRect in = vis.intersect(clip().inner);
    if (in.x0 != vis.x0 || in.y0 != vis.y0 || in.x1 != vis.x1 || in.y1 != vis.y1) return false;
    PixelOp p;
    p.src = &src;
    p.stamp = src.stamp;
    p.mask = alpha >= 1 ? nullptr : alphaMask(alpha);
    p.level = alpha >= 1 ? 255 : alphaLevel(alpha);
    // Over an opaque source is a copy.
    bool copy = !flipped && !p.mask && src.opaque;
    IRect drawn = vis;
    if (!copy && sx == 0 && sy == 0 && w == src.width && h == src.height) {
        // Blended over, the source's clear border leaves the target as it was: only its ink is
        // drawn, and a frame redrawn where it changed redraws no more than that; opaque ink is
        // copied. Pixels seen for the first time are drawn whole.
        const Surface::Box* steady = src.steadyInk();
        const Surface::Box ink = steady ? *steady : Surface::Box{0, 0, src.width, src.height};
        if (ink.empty()) return true;
        copy = !flipped && !p.mask && ink.opaque;
        const IRect at = flipped ? IRect{flipX ? tx - ink.x1 : tx + ink.x0, flipY ? ty - ink.y1 : ty + ink.y0,
                                         flipX ? tx - ink.x0 : tx + ink.x1, flipY ? ty - ink.y0 : ty + ink.y1}
                                 : IRect{tx + ink.x0, ty + ink.y0, tx + ink.x1, ty + ink.y1};
        drawn = vis.intersect(at);
        if (drawn.empty()) return true;
    }
    p.dst = drawn;
    if (!flipped) {
        p.kind = PixelOp::BLIT;
        p.op = copy ? PIXMAN_OP_SRC : PIXMAN_OP_OVER;
        p.sx = sx + drawn.x0 - tx;
        p.sy = sy + drawn.y0 - ty;
    } else {
        p.kind = PixelOp::MIRROR;
        p.flipX = flipX;
        p.flipY = flipY;
        p.sx = flipX ? tx + sx : sx - tx;
        p.sy = flipY ? ty + sy : sy - ty;
    }
    pixelOp(p);
    return true;
}

void Renderer::blit(const Surface& src, int sx, int sy, int w, int h, const geom::Matrix& m, double alpha,
                    BlendMode mode, bool smooth) {
    if (w <= 0 || h <= 0 || alpha <= 0) return;
    if (mode == BlendMode::NORMAL && fastBlit(src, sx, sy, w, h, m, alpha, smooth)) return;
    undefer();
    current.surface->settle();
    src.settle();
    cairo_t* cr = current.cr;
    cairo_save(cr);
    setMatrix(cr, m);
    cairo_set_source_surface(cr, src.cairo, -sx, -sy);
    cairo_pattern_t* p = cairo_get_source(cr);
    cairo_pattern_set_filter(p, smooth ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
    cairo_pattern_set_extend(p, CAIRO_EXTEND_NONE);
    cairo_set_operator(cr, cairoOperator(mode));
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, w, h);
    if (alpha >= 1) {
        cairo_fill(cr);
    } else {
        cairo_clip(cr);
        cairo_paint_with_alpha(cr, alpha);
    }
    cairo_restore(cr);
}

void Renderer::drawTilemap(const Tilemap& t, const State& s, BlendMode mode) {
    if (&t == base.candidate) {
        drawBase(t, s);
        return;
    }
    drawTiles(t, s, mode);
}

void Renderer::drawTiles(const Tilemap& t, const State& s, BlendMode mode) {
    const Tileset* ts = t.getTileset().get();
    if (!ts || !ts->getBitmapData() || t.getTiles().empty()) return;
    const Surface* src = ts->getBitmapData()->getSurface();
    if (!src) return;
    pushClip(s.m, {0, 0, t.getMapWidth(), t.getMapHeight()});
    const bool smooth = t.getSmoothing() || s.smooth;
    const bool translated = s.m.isTranslation();
    const IRect sheet{0, 0, src->width, src->height};
    // What fastBlit asks of every tile and is the same for all of them, asked once: the road
    // below draws an unscaled tile at whole pixels exactly as fastBlit would.
    const bool plainRoad = mode == BlendMode::NORMAL && translated && clip().axis;
    const IRect box = clip().box, inner = clip().inner;
    PixelOp p;
    p.kind = PixelOp::BLIT;
    p.src = src;
    p.stamp = src->stamp;
    for (const Tile& tile : t.getTiles()) {
        if (!tile.visible || tile.alpha <= 0) continue;
        const Tileset::PixelRect* r = ts->getPixelRect(tile.id);
        if (!r) continue;
        const IRect ir = IRect{r->x0, r->y0, r->x1, r->y1}.intersect(sheet);
        if (ir.empty()) continue;
        if (plainRoad && tile.scaleX == 1 && tile.scaleY == 1) {
            const double x = tile.x + s.m.tx, y = tile.y + s.m.ty;
            const double rx = roundPixel(x), ry = roundPixel(y);
            if (std::abs(x - rx) < 1e-9 && std::abs(y - ry) < 1e-9 && std::abs(rx) < 1e9 && std::abs(ry) < 1e9) {
                const double alpha = s.alpha * tile.alpha;
                if (alpha <= 0) continue;
                const int tx = static_cast<int>(rx), ty = static_cast<int>(ry);
                const IRect vis = IRect{tx, ty, tx + ir.x1 - ir.x0, ty + ir.y1 - ir.y0}.intersect(box);
                if (vis.empty()) continue;
                const IRect in = vis.intersect(inner);
                if (in.x0 == vis.x0 && in.y0 == vis.y0 && in.x1 == vis.x1 && in.y1 == vis.y1) {
                    p.mask = alpha >= 1 ? nullptr : alphaMask(alpha);
                    p.level = alpha >= 1 ? 255 : alphaLevel(alpha);
                    p.op = !p.mask && src->opaque ? PIXMAN_OP_SRC : PIXMAN_OP_OVER;
                    p.sx = ir.x0 + vis.x0 - tx;
                    p.sy = ir.y0 + vis.y0 - ty;
                    p.dst = vis;
                    pixelOp(p);
                    continue;
                }
            }
        }
        geom::Matrix tm(tile.scaleX, 0, 0, tile.scaleY, tile.x, tile.y);
        if (translated && tile.scaleX == 1 && tile.scaleY == 1) {
            // What concat gives for two translations, without the multiplications.
            tm.tx += s.m.tx;
            tm.ty += s.m.ty;
        } else {
            tm.concat(s.m);
        }
        blit(*src, ir.x0, ir.y0, ir.x1 - ir.x0, ir.y1 - ir.y0, tm, s.alpha * tile.alpha, mode, smooth);
    }
    popClip();
}

// ---- base layer -----------------------------------------------------------------------------

void Renderer::findBase(const Stage& stage) {
    base.candidate = nullptr;
    // The first leaf drawn, reached through objects that change nothing the map's pixels show
    // but its place, the same way renderObject reaches it: so nothing is drawn before it.
    const DisplayObjectContainer* parent = &stage;
    geom::Matrix m;
    double alpha = 1;
    for (int level = 0; level < 64; ++level) {
        std::shared_ptr<const DisplayObject> first;
        for (const auto& c : parent->getChildren()) {
            if (c->getVisible()) {
                first = c;
                break;
            }
        }
        if (!first || !first->getColorTransform().isIdentity() || first->getBlendMode() != BlendMode::NORMAL ||
            !first->getFilters().empty() || first->getScrollRect()) {
            return;
        }
        geom::Matrix fm = first->getTransformMatrix();
        fm.concat(m);
        m = fm;
        alpha = alpha * first->getAlpha() * first->getColorTransform().alphaMultiplier;
        if (alpha <= 0 || !invertible(m)) return;
        if (first->getKind() == DisplayObject::Kind::CONTAINER) {
            if (first->getOwnGraphics() && !first->getOwnGraphics()->isEmpty()) return;
            parent = static_cast<const DisplayObjectContainer*>(first.get());
            continue;
        }
        if (first->getKind() != DisplayObject::Kind::TILEMAP) return;
        const auto& map = static_cast<const Tilemap&>(*first);
        base.candidate = &map;
        base.m = m;
        base.alpha = alpha;
        BaseKey& k = base.scratch;
        k.map = first;
        k.tileset = map.getTileset();
        k.sheet = map.getTileset() ? map.getTileset()->getBitmapData() : nullptr;
        k.sheetVersion = map.getTileset() && map.getTileset()->getBitmapData() ? map.getTileset()->getBitmapData()->getVersion() : 0;
        k.rects = map.getTileset() ? map.getTileset()->getNumRects() : 0;
        k.numbers = {m.a, m.b, m.c, m.d, m.tx, m.ty, alpha, map.getMapWidth(), map.getMapHeight()};
        k.smooth = map.getSmoothing();
        k.background = 0xFF000000u | (stage.getColor() & 0xFFFFFF);
        k.tiles.assign(map.getTiles().begin(), map.getTiles().end());
        return;
    }
}

bool Renderer::sameBase(const BaseKey& a, const BaseKey& b) const {
    auto same = [](const auto& x, const auto& y) {
        const auto px = x.lock(), py = y.lock();
        return px && px == py;
    };
    if (!same(a.map, b.map) || !same(a.tileset, b.tileset) || !same(a.sheet, b.sheet) || a.sheetVersion != b.sheetVersion ||
        a.rects != b.rects || !sameBits(a.numbers.data(), b.numbers.data(), a.numbers.size()) || a.smooth != b.smooth ||
        a.background != b.background || a.width != b.width || a.height != b.height || a.stride != b.stride ||
        a.tiles.size() != b.tiles.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.tiles.size(); ++i) {
        if (!sameTile(a.tiles[i], b.tiles[i])) return false;
    }
    return true;
}

void Renderer::drawBase(const Tilemap& t, const State& s) {
    Surface& out = *current.surface;
    BaseKey& k = base.scratch;
    k.width = out.width;
    k.height = out.height;
    k.stride = out.stride;
    const std::size_t n = static_cast<std::size_t>(out.stride) * out.height;
    // The walk reaches the map in the state findBase worked out; if it did not, draw and keep nothing.
    const bool asFound = s.m == base.m && s.alpha == base.alpha && !s.smooth && current.surface == stageTarget.surface;
    PixelOp copy;
    copy.kind = PixelOp::COPY_BASE;
    copy.dst = {0, 0, out.width, out.height};
    if (asFound && base.valid && base.pixels.size() == n && sameBase(base.key, k)) {
        copy.stamp = base.generation;
        pixelOp(copy);
        return;
    }
    // Drawn at once, to be read back; nothing was gathered before the first leaf.
    undefer();
    PixelOp fill;
    fill.kind = PixelOp::FILL;
    fill.fill = k.background;
    fill.dst = copy.dst;
    runOp(fill, fill.dst);
    drawTiles(t, s, BlendMode::NORMAL);
    base.valid = false;
    if (!asFound) return;
    out.settle();
    cairo_surface_flush(out.cairo);
    base.pixels.assign(out.data, out.data + n);
    std::swap(base.key, base.scratch);
    base.valid = true;
    ++base.generation;
}

// ---- pixel list -----------------------------------------------------------------------------

bool Renderer::sameOp(const PixelOp& a, const PixelOp& b) {
    return a.kind == b.kind && a.op == b.op && a.src == b.src && a.stamp == b.stamp && a.mask == b.mask &&
           a.colour.red == b.colour.red && a.colour.green == b.colour.green && a.colour.blue == b.colour.blue &&
           a.colour.alpha == b.colour.alpha && a.fill == b.fill && a.sx == b.sx && a.sy == b.sy && a.flipX == b.flipX &&
           a.flipY == b.flipY && a.dst.x0 == b.dst.x0 && a.dst.y0 == b.dst.y0 && a.dst.x1 == b.dst.x1 && a.dst.y1 == b.dst.y1;
}

bool Renderer::coversOpaque(const PixelOp& op) {
    switch (op.kind) {
        case PixelOp::FILL:
        case PixelOp::COPY_BASE:
            return true;
        case PixelOp::SOLID:
            // pixman keeps the top byte of the alpha: a full one leaves nothing of the target.
            return op.op == PIXMAN_OP_SRC || (op.op == PIXMAN_OP_OVER && op.colour.alpha == 0xffff);
        default:
            return false;
    }
}

void Renderer::pixelOp(const PixelOp& op) {
    if (deferring && current.surface == stageTarget.surface) {
        frameOps.push_back(op);
    } else {
        runOp(op, op.dst);
    }
}

void Renderer::runOp(const PixelOp& op, const IRect& r) {
    Surface& out = *current.surface;
    const int w = r.x1 - r.x0, h = r.y1 - r.y0;
    switch (op.kind) {
        case PixelOp::FILL:
            pixman_fill(out.data, out.stride, 32, r.x0, r.y0, w, h, op.fill);
            break;
        case PixelOp::COPY_BASE:
            for (int y = r.y0; y < r.y1; ++y) {
                std::memcpy(out.row(y) + r.x0, base.pixels.data() + static_cast<std::ptrdiff_t>(y) * out.stride + r.x0,
                            static_cast<std::size_t>(w) * 4);
            }
            break;
        case PixelOp::SOLID:
            pixman_image_composite32(op.op, solidFill(op.colour), nullptr, out.pixman, 0, 0, 0, 0, r.x0, r.y0, w, h);
            break;
        case PixelOp::BLIT: {
            // By rows here rather than a library call per rectangle, with the library's bytes;
            // as there, what lies outside the source or the target is not drawn.
            const Surface& src = *op.src;
            const int dx = op.sx - op.dst.x0, dy = op.sy - op.dst.y0;
            const IRect d = r.intersect({-dx, -dy, src.width - dx, src.height - dy}).intersect({0, 0, out.width, out.height});
            if (d.empty()) break;
            const int n = d.x1 - d.x0;
            for (int y = d.y0; y < d.y1; ++y) {
                const uint32_t* from = src.row(y + dy) + d.x0 + dx;
                uint32_t* to = out.row(y) + d.x0;
                if (op.op == PIXMAN_OP_SRC) {
                    std::memcpy(to, from, static_cast<std::size_t>(n) * 4);
                } else {
                    compositeOverRow(from, to, n, op.level);
                }
            }
            break;
        }
        case PixelOp::MIRROR: {
            // Device pixel (x, y) shows source pixel sx + (x - tx), or sx + (tx - 1 - x) mirrored;
            // the transform maps device coordinates (pixel centres) to source coordinates.
            pixman_transform_t t;
            pixman_transform_init_identity(&t);
            t.matrix[0][0] = pixman_int_to_fixed(op.flipX ? -1 : 1);
            t.matrix[0][2] = pixman_int_to_fixed(op.sx);
            t.matrix[1][1] = pixman_int_to_fixed(op.flipY ? -1 : 1);
            t.matrix[1][2] = pixman_int_to_fixed(op.sy);
            pixman_image_t* sampler = op.src->sampler();
            pixman_image_set_transform(sampler, &t);
            pixman_image_composite32(PIXMAN_OP_OVER, sampler, op.mask, out.pixman, r.x0, r.y0, 0, 0, r.x0, r.y0, w, h);
            break;
        }
    }
    out.noteWrite(r.x0, r.y0, r.x1, r.y1);
}

void Renderer::undefer() {
    if (!deferring) return;
    deferring = false;
    for (const PixelOp& op : frameOps) runOp(op, op.dst);
    frameOps.clear();
}

void Renderer::finishFrame(Surface& target, bool reusable) {
    deferring = false;
    // A pixel outside every rectangle where the two lists differ meets the same operations in
    // the same order on the same source pixels as last frame, so it already holds its colour.
    // Overlapping rectangles are merged into the box around both: each pixel is drawn once, and
    // a few larger rectangles cost fewer composites than the many slivers of an exact region.
    std::vector<IRect>& damage = damageScratch;
    damage.clear();
    auto add = [&](IRect r) {
        if (r.empty()) return;
        for (std::size_t i = 0; i < damage.size();) {
            const IRect& d = damage[i];
            if (d.x0 < r.x1 && r.x0 < d.x1 && d.y0 < r.y1 && r.y0 < d.y1) {
                r = {std::min(r.x0, d.x0), std::min(r.y0, d.y0), std::max(r.x1, d.x1), std::max(r.y1, d.y1)};
                damage[i] = damage.back();
                damage.pop_back();
                i = 0;
            } else {
                ++i;
            }
        }
        damage.push_back(r);
    };
    const IRect whole{0, 0, target.width, target.height};
    if (reusable) {
        const std::size_t n = std::max(frameOps.size(), lastOps.size());
        for (std::size_t i = 0; i < n; ++i) {
            const PixelOp* now = i < frameOps.size() ? &frameOps[i] : nullptr;
            const PixelOp* was = i < lastOps.size() ? &lastOps[i] : nullptr;
            if (now && was && sameOp(*now, *was)) continue;
            if (now) add(now->dst.intersect(whole));
            if (was) add(was->dst.intersect(whole));
            if (damage.size() == 1 && damage[0].x0 <= 0 && damage[0].y0 <= 0 && damage[0].x1 >= whole.x1 && damage[0].y1 >= whole.y1) break;
        }
    } else {
        damage.push_back(whole);
    }
    // Each rectangle is listed in every band of BAND rows it reaches, and met by an operation
    // only in the first band both reach, so a pair is drawn once.
    constexpr int BAND = 32;
    const auto bands = static_cast<uint32_t>((target.height + BAND - 1) / BAND);
    auto band = [&](int y) { return static_cast<uint32_t>(std::clamp(y / BAND, 0, static_cast<int>(bands) - 1)); };
    // The stage colour under a full-screen opaque backdrop, or anything under the base layer's
    // copy, would be drawn only to be painted over at once.
    damageFirstOp.assign(damage.size(), 0);
    for (std::size_t n = 0; n < frameOps.size(); ++n) {
        if (!coversOpaque(frameOps[n])) continue;
        const IRect& dst = frameOps[n].dst;
        for (std::size_t k = 0; k < damage.size(); ++k) {
            const IRect& d = damage[k];
            if (dst.x0 <= d.x0 && dst.y0 <= d.y0 && dst.x1 >= d.x1 && dst.y1 >= d.y1) damageFirstOp[k] = static_cast<uint32_t>(n);
        }
    }
    bandStart.assign(bands + 1, 0);
    for (const IRect& d : damage) {
        for (uint32_t b = band(d.y0), last = band(d.y1 - 1); b <= last; ++b) ++bandStart[b + 1];
    }
    for (uint32_t b = 0; b < bands; ++b) bandStart[b + 1] += bandStart[b];
    bandEntries.resize(bandStart[bands]);
    {
        // Filled band by band through a cursor per band, kept in the band's own start for now.
        for (std::size_t k = 0; k < damage.size(); ++k) {
            const uint32_t first = band(damage[k].y0);
            for (uint32_t b = first, last = band(damage[k].y1 - 1); b <= last; ++b) {
                bandEntries[bandStart[b]++] = {damage[k], first, damageFirstOp[k]};
            }
        }
        for (uint32_t b = bands; b > 0; --b) bandStart[b] = bandStart[b - 1];
        bandStart[0] = 0;
    }
    const BandEntry* entries = bandEntries.data();
    const uint32_t* starts = bandStart.data();
    for (std::size_t n = 0; n < frameOps.size(); ++n) {
        const PixelOp& op = frameOps[n];
        const IRect dst = op.dst.intersect(whole);
        if (dst.empty()) continue;
        const uint32_t first = band(dst.y0), last = band(dst.y1 - 1);
        for (uint32_t b = first; b <= last; ++b) {
            for (const BandEntry* e = entries + starts[b], *end = entries + starts[b + 1]; e != end; ++e) {
                if (std::max(first, e->firstBand) != b || n < e->firstOp) continue;
                const IRect r = dst.intersect(e->r);
                if (!r.empty()) runOp(op, r);
            }
        }
    }
    lastOps.swap(frameOps);
    frameOps.clear();
    lastValid = true;
}

// ---- groups: pixel loops, compositing ------------------------------------------------------

void Renderer::pixelLoop(Surface& surf, const IRect& box, const std::vector<BitmapFilterPtr>* filters,
                         const geom::ColorTransform* ct) {
    const int w = box.x1 - box.x0;
    rowScratch.resize(static_cast<std::size_t>(w));
    for (int y = box.y0; y < box.y1; ++y) {
        uint32_t* row = surf.row(y) + box.x0;
        for (int x = 0; x < w; ++x) rowScratch[static_cast<std::size_t>(x)] = unpremultiply(row[x]);
        if (filters) {
            for (const auto& f : *filters) {
                if (f) f->applyToPixels(rowScratch.data(), rowScratch.size());
            }
        }
        if (ct) {
            for (auto& p : rowScratch) {
                // Transparent pixels stay transparent unless the transform adds alpha.
                if ((p >> 24) != 0 || ct->alphaOffset > 0) p = ct->apply(p);
            }
        }
        for (int x = 0; x < w; ++x) row[x] = premultiply(rowScratch[static_cast<std::size_t>(x)]);
    }
    surf.markDirty();
}

void Renderer::compositeGroup(const Surface& group, const IRect& box, BlendMode mode, double alpha) {
    if (needsOwnLoop(mode)) {
        Surface& dst = *current.surface;
        dst.settle();
        cairo_surface_flush(dst.cairo);
        const uint32_t k = static_cast<uint32_t>(std::lround(std::clamp(alpha, 0.0, 1.0) * 255));
        for (int y = box.y0; y < box.y1; ++y) {
            const uint32_t* srow = group.row(y);
            uint32_t* drow = dst.row(y);
            for (int x = box.x0; x < box.x1; ++x) {
                uint32_t s = srow[x];
                if (s == 0) continue;
                if (k != 255) s = scalePixel(s, k);
                const uint32_t d = drow[x];
                const uint32_t sa = s >> 24, da = d >> 24;
                uint32_t out = 0;
                for (int sh = 0; sh < 24; sh += 8) {
                    const uint32_t sc = (s >> sh) & 0xFF, dc = (d >> sh) & 0xFF;
                    uint32_t v;
                    if (mode == BlendMode::SUBTRACT) {
                        v = dc > sc ? dc - sc : 0;
                    } else {
                        // Invert: where the source covers, the backdrop's colour turns to its opposite.
                        const uint32_t inv = da - std::min(dc, da);
                        v = mul255(inv, sa) + mul255(dc, 255 - sa);
                    }
                    out |= std::min(v, 255u) << sh;
                }
                const uint32_t oa = mode == BlendMode::SUBTRACT ? std::min(255u, sa + da - mul255(sa, da)) : da;
                out |= oa << 24;
                // Premultiplied colour never exceeds alpha.
                uint32_t fixed = oa << 24;
                for (int sh = 0; sh < 24; sh += 8) fixed |= std::min((out >> sh) & 0xFF, oa) << sh;
                drow[x] = fixed;
            }
        }
        cairo_surface_mark_dirty_rectangle(dst.cairo, box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
        return;
    }
    if (mode == BlendMode::NORMAL) {
        geom::Matrix at(1, 0, 0, 1, box.x0, box.y0);
        if (fastBlit(group, box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0, at, alpha, false)) return;
    }
    cairo_t* cr = current.cr;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
    cairo_clip(cr);
    group.settle();
    current.surface->settle();
    cairo_set_source_surface(cr, group.cairo, 0, 0);
    cairo_set_operator(cr, cairoOperator(mode));
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

}  // namespace platform::display
