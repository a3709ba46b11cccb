/*
 * Keeps one block of pixels, owned by the Cairo surface and aliased by the pixman images. Code
 * that writes pixels directly reports it through markDirty() for the whole surface, or through
 * noteWrite() and a later settle() for a rectangle. Both reports move the stamp, and the cached
 * ink box is reused only while its stamp matches. An unreported write therefore leaves Cairo and
 * the ink box out of date.
 */
#include "platform/display/Surface.h"

#include "platform/core/Error.h"

#include <atomic>
#include <cairo.h>
#include <pixman.h>

namespace platform::display {

uint64_t Surface::nextStamp() {
    // Shared by every surface, so a surface made where a freed one was never repeats its stamp.
    static std::atomic<uint64_t> counter{0};
    // Adding 1 keeps 0 out of the results, so a stamp of 0 means a surface that was never created.
    return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

void Surface::create(int w, int h) {
    release();
    if (w <= 0 || h <= 0) return;
    cairo = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    // Cairo signals failure with a surface in an error state, not a null pointer; nulling it makes
    // empty() hold when the error is thrown.
    if (const cairo_status_t status = cairo_surface_status(cairo); status != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(cairo);
        cairo = nullptr;
        throw core::Error("Cannot allocate a " + std::to_string(w) + " x " + std::to_string(h) + " pixel surface (" +
                          cairo_status_to_string(status) + "); draw into a smaller one");
    }
    data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(cairo));
    const int strideBytes = cairo_image_surface_get_stride(cairo);
    stride = strideBytes / 4;
    width = w;
    height = h;
    pixman = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, data, strideBytes);
    stamp = nextStamp();
}

void Surface::release() {
    stamp = nextStamp();
    pendingX0 = pendingY0 = 1 << 30;
    pendingX1 = pendingY1 = -(1 << 30);
    // The pixman images go first, since they point into memory owned by the Cairo surface.
    if (transformed) pixman_image_unref(transformed);
    transformed = nullptr;
    if (pixman) pixman_image_unref(pixman);
    if (cairo) cairo_surface_destroy(cairo);
    pixman = nullptr;
    cairo = nullptr;
    data = nullptr;
    width = height = stride = 0;
    opaque = false;
}

void Surface::markDirty() const {
    stamp = nextStamp();
    if (cairo) cairo_surface_mark_dirty(cairo);
    pendingX0 = pendingY0 = 1 << 30;
    pendingX1 = pendingY1 = -(1 << 30);
}

void Surface::settle() const {
    if (pendingX1 <= pendingX0 || pendingY1 <= pendingY0) return;
    // Gathered writes merge into one bounding box: (0,0)-(10,10) and (20,5)-(30,15) are reported
    // as 30 x 15 pixels from (0,0).
    if (cairo) cairo_surface_mark_dirty_rectangle(cairo, pendingX0, pendingY0, pendingX1 - pendingX0, pendingY1 - pendingY0);
    pendingX0 = pendingY0 = 1 << 30;
    pendingX1 = pendingY1 = -(1 << 30);
}

pixman_image_t* Surface::sampler() const {
    if (!transformed && data) {
        transformed = pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, data, stride * 4);
        pixman_image_set_filter(transformed, PIXMAN_FILTER_NEAREST, nullptr, 0);
    }
    return transformed;
}

const Surface::Box& Surface::ink() const {
    if (inkStamp == stamp && stamp != 0) return inkBox;
    inkStamp = stamp;
    inkBox = {};
    if (!data) return inkBox;
    // Rows from each end until one holds a pixel, then each row only as far in as the columns
    // found so far: a sprite with a clear border costs its border, not its area.
    auto any = [&](int y) {
        const uint32_t* r = row(y);
        for (int x = 0; x < width; ++x) {
            if (r[x]) return true;
        }
        return false;
    };
    int y0 = 0, y1 = height;
    while (y0 < y1 && !any(y0)) ++y0;
    if (y0 == y1) return inkBox;
    while (!any(y1 - 1)) --y1;
    int x0 = width, x1 = 0;
    for (int y = y0; y < y1; ++y) {
        const uint32_t* r = row(y);
        for (int x = 0; x < x0; ++x) {
            if (r[x]) {
                x0 = x;
                break;
            }
        }
        // x1 is exclusive. If the first inked row of a 10-wide surface spans columns 3 to 6, x0
        // becomes 3 and x1 becomes 7, so the next row tests at most columns 0 to 2 and 9 down to
        // 7.
        for (int x = width - 1; x >= x1; --x) {
            if (r[x]) {
                x1 = x + 1;
                break;
            }
        }
    }
    bool opaque = true;
    for (int y = y0; y < y1 && opaque; ++y) {
        // ANDing keeps the top byte at 0xFF only if each pixel has alpha 255; a single alpha of
        // 0x80 brings it down to 0x80000000.
        uint32_t all = 0xFF000000u;
        for (const uint32_t* r = row(y) + x0, *end = row(y) + x1; r != end; ++r) all &= *r;
        opaque = all >= 0xFF000000u;
    }
    inkBox = {x0, y0, x1, y1, opaque};
    return inkBox;
}

const Surface::Box* Surface::steadyInk() const {
    if (inkAsked != stamp) {
        inkAsked = stamp;
        return nullptr;
    }
    return &ink();
}

void Surface::flush() const {
    if (cairo) cairo_surface_flush(cairo);
}

}  // namespace platform::display
