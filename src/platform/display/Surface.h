// A premultiplied ARGB32 pixel surface seen both as a Cairo surface and as a pixman image, so
// the renderer can use Cairo for general drawing and pixman for plain blits. Renderer use, and a
// bitmap writer that keeps its copy current itself (PremultiplyRow.h).
#pragma once

#include <cstdint>

typedef struct _cairo_surface cairo_surface_t;
typedef union pixman_image pixman_image_t;

namespace platform::display {

struct Surface {
    cairo_surface_t* cairo = nullptr;
    pixman_image_t* pixman = nullptr;
    uint32_t* data = nullptr;
    int width = 0, height = 0;
    int stride = 0;  // in pixels
    // Every pixel has alpha 255, as far as the owner knows (a bitmap's copy says so); lets a
    // blit without a mask copy instead of blend.
    bool opaque = false;
    // Moves, to a value no surface had before, whenever the pixels are made or said to have
    // changed (create, markDirty, noteWrite): the same stamp on the same surface means the same
    // pixels, which lets the renderer keep a frame drawn from them.
    mutable uint64_t stamp = 0;

    Surface() = default;
    ~Surface() { release(); }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    // Allocates w × h (any old content is dropped), cleared to transparent. A 0-sized request
    // leaves the surface empty.
    void create(int w, int h);
    void release();
    bool empty() const { return !cairo; }
    uint32_t* row(int y) const { return data + static_cast<std::ptrdiff_t>(y) * stride; }
    // Cairo must be told when pixels changed behind its back.
    void markDirty() const;
    void flush() const;
    // Writes through pixman are gathered and told to Cairo once, by settle(), before Cairo
    // next draws on or from the surface: one call per frame instead of one per blit.
    void noteWrite(int x0, int y0, int x1, int y1) const {
        stamp = nextStamp();
        pendingX0 = x0 < pendingX0 ? x0 : pendingX0;
        pendingY0 = y0 < pendingY0 ? y0 : pendingY0;
        pendingX1 = x1 > pendingX1 ? x1 : pendingX1;
        pendingY1 = y1 > pendingY1 ? y1 : pendingY1;
    }
    void settle() const;
    // A second pixman image over the same pixels for sampling through a transform (nearest
    // filter), so the plain image never carries one. Made on first use, kept with the surface.
    pixman_image_t* sampler() const;

    static uint64_t nextStamp();

    // The smallest box holding every pixel that is not all zero, in the surface's own
    // coordinates (empty when every pixel is clear): compositing a clear premultiplied pixel
    // over anything leaves it as it was. Worked out once per stamp.
    struct Box {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool opaque = false;  // every pixel inside has alpha 255: blended over, it is a copy
        bool empty() const { return x1 <= x0 || y1 <= y0; }
    };
    const Box& ink() const;
    // The ink box from the second time the same pixels are asked for on: null the first time,
    // so pixels rewritten for every frame (a relit face) are never scanned for it.
    const Box* steadyInk() const;

private:
    mutable Box inkBox;
    mutable uint64_t inkStamp = 0, inkAsked = 0;
    mutable pixman_image_t* transformed = nullptr;
    mutable int pendingX0 = 1 << 30, pendingY0 = 1 << 30, pendingX1 = -(1 << 30), pendingY1 = -(1 << 30);
};

}  // namespace platform::display
