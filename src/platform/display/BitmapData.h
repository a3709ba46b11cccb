// Pixels in straight (not premultiplied) ARGB32: each pixel is a<<24 | r<<16 | g<<8 | b, rows
// top to bottom. Every change bumps a version counter; the renderer keeps a premultiplied copy
// per bitmap and rebuilds it only when the version moved, so a changed pixel shows at the next
// render with no call. Bitmap operations, PNG encoding and decoding live here.
#pragma once

#include "platform/core/Object.h"
#include "platform/display/BlendMode.h"
#include "platform/display/PixelOps.h"
#include "platform/geom/ColorTransform.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"
#include "platform/io/ByteArray.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform::display {

class BitmapFilter;
class DisplayObject;
struct Surface;

class BitmapData : public core::Object {
public:
    // 0 × 0 is allowed. A bitmap that is not transparent keeps every pixel opaque.
    BitmapData(int width, int height, bool transparent = true, uint32_t fillColor = 0xFFFFFFFF);
    // A transparent bitmap whose pixels hold whatever its memory held: for a maker that writes
    // every pixel before any is read, so the memory is touched once, where the pixels are made.
    struct Unset {};
    BitmapData(int width, int height, Unset);
    ~BitmapData() override;
    BitmapData(const BitmapData&) = delete;
    BitmapData& operator=(const BitmapData&) = delete;

    int getWidth() const { return width; }
    int getHeight() const { return height; }
    bool isTransparent() const { return transparent; }
    geom::Rectangle getRect() const { return {0, 0, static_cast<double>(width), static_cast<double>(height)}; }
    // Moves on every change of the pixels.
    uint64_t getVersion() const { return version; }
    // Every pixel has alpha 255 (always so for a bitmap made not transparent). Scans the pixels
    // once per version.
    bool isOpaque() const;

    // False after dispose() or setReadable(false). A bitmap made unreadable keeps its pixels
    // and still displays (its texture copy in a GL renderer); a disposed one has none.
    bool isReadable() const { return readable; }
    void setReadable(bool v) { readable = v; }
    // Frees the pixels: size 0 × 0, not readable; it draws nothing from then on.
    void dispose();

    // Replaces every pixel of the rectangle (clipped) with the colour, alpha included.
    void fillRect(const geom::Rectangle& rect, uint32_t argb);
    // Copies a rectangle of source to destPoint. Without mergeAlpha the pixels are replaced;
    // with it they are composited over the destination. An alpha source multiplies the source
    // alpha by its own alpha at alphaPoint + (the offset inside sourceRect); outside it the
    // alpha is 0.
    void copyPixels(const BitmapData& source, const geom::Rectangle& sourceRect, const geom::Point& destPoint,
                    const BitmapData* alphaBitmapData = nullptr, const geom::Point* alphaPoint = nullptr,
                    bool mergeAlpha = false);
    // Renders a display object (its children and content, not its own transform, opacity,
    // colour transform or blend mode) through matrix, with a colour transform, a blend mode
    // and a clip rectangle in this bitmap's pixels.
    void draw(const DisplayObject& source, const geom::Matrix* matrix = nullptr,
              const geom::ColorTransform* colorTransform = nullptr, std::optional<BlendMode> blendMode = std::nullopt,
              const geom::Rectangle* clipRect = nullptr, bool smoothing = false);
    void draw(const BitmapData& source, const geom::Matrix* matrix = nullptr,
              const geom::ColorTransform* colorTransform = nullptr, std::optional<BlendMode> blendMode = std::nullopt,
              const geom::Rectangle* clipRect = nullptr, bool smoothing = false);
    // One channel of source (a BitmapDataChannel flag) into one channel here.
    void copyChannel(const BitmapData& source, const geom::Rectangle& sourceRect, const geom::Point& destPoint,
                     uint32_t sourceChannel, uint32_t destChannel);
    // ch = ch × multiplier + offset per channel, clamped, over the rectangle.
    void colorTransform(const geom::Rectangle& rect, const geom::ColorTransform& ct);
    // Writes filter(source's rectangle) at destPoint, replacing the pixels there.
    void applyFilter(const BitmapData& source, const geom::Rectangle& sourceRect, const geom::Point& destPoint,
                     const BitmapFilter& filter);

    // Outside the bitmap: 0; writes outside do nothing.
    uint32_t getPixel(int x, int y) const { return getPixel32(x, y) & 0xFFFFFF; }
    uint32_t getPixel32(int x, int y) const;
    // Sets the colour and keeps the pixel's alpha.
    void setPixel(int x, int y, uint32_t rgb);
    void setPixel32(int x, int y, uint32_t argb);

    // Bytes A, R, G, B per pixel, rows top to bottom, of the rectangle clipped to the bitmap.
    std::vector<uint8_t> getPixels(const geom::Rectangle& rect) const;
    // Reads 4 bytes per pixel of the clipped rectangle from bytes[position...] and advances
    // position. Too few bytes throw core::Error (the end-of-data error) after writing the
    // pixels that were complete.
    void setPixels(const geom::Rectangle& rect, const uint8_t* bytes, std::size_t size, std::size_t& position);
    void setPixels(const geom::Rectangle& rect, const std::vector<uint8_t>& bytes);

    // The storage itself: width × height pixels, row stride = width. Write freely, then call
    // writeBack() once so the change shows.
    uint32_t* getPixelBuffer() { return pixels.data(); }
    const uint32_t* getPixelBuffer() const { return pixels.data(); }
    void writeBack() { ++version; }
    // The buffer was written over with the very values it held: the version moves as with
    // writeBack (a write, for whoever watches it), while the premultiplied copy and the opacity
    // found for the old version stay valid and are not made again.
    void writeBackUnchanged() {
        const uint64_t next = version + 1;
        if (surfaceVersion == version) surfaceVersion = next;
        if (opaqueVersion == version) opaqueVersion = next;
        version = next;
    }

    std::shared_ptr<BitmapData> clone() const;
    // Batch hints; rendering reads the live pixels, so these only count.
    void lock() { ++lockCount; }
    void unlock() { if (lockCount > 0) --lockCount; }
    bool isLocked() const { return lockCount > 0; }

    // PNG with straight alpha. An empty bitmap throws core::Error.
    std::vector<uint8_t> encodePng() const;
    // Atomic (io::Files::writeBytes): a failed or interrupted write leaves the old file whole.
    void savePng(const std::string& path) const;
    // PNG only (PngCodec): images beyond PngCodec::MAX_SIDE per side or MAX_PIXELS in all,
    // damaged or cut-short data throw core::Error naming the file (or `name`) and the fault.
    static std::shared_ptr<BitmapData> loadPng(const std::string& path);
    static std::shared_ptr<BitmapData> decodeImage(const uint8_t* bytes, std::size_t size,
                                                   const std::string& name = "from memory");

    // Renderer use: the premultiplied copy, rebuilt when the version moved. Null when empty.
    const Surface* getSurface() const;

    static constexpr const char* END_OF_DATA = io::ByteArray::END_OF_DATA;

private:
    // The rectangle clipped to the bitmap, in whole pixels.
    struct Span { int x0, y0, x1, y1; bool empty() const { return x1 <= x0 || y1 <= y0; } };
    Span clip(const geom::Rectangle& r) const;
    uint32_t fix(uint32_t argb) const { return transparent ? argb : (argb | 0xFF000000u); }
    // Renderer use, after a draw wrote pixels both here and, premultiplied, into the copy: the
    // version moves while the copy stays current, so the next draw need not make it again.
    // `opaqueWrites`: every pixel written has alpha 255.
    void writeBackDrawn(bool opaqueWrites);
    friend class Renderer;

    // Leaves a new pixel as its memory was when no value is given (resize), for Unset.
    template <class T>
    struct UnsetAllocator : std::allocator<T> {
        template <class U>
        struct rebind {
            using other = UnsetAllocator<U>;
        };
        UnsetAllocator() = default;
        template <class U>
        UnsetAllocator(const UnsetAllocator<U>&) noexcept {}
        template <class U>
        void construct(U* p) noexcept {
            ::new (static_cast<void*>(p)) U;
        }
        template <class U, class... Args>
        void construct(U* p, Args&&... args) {
            ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
        }
    };
    void checkSize(int w, int h) const;

    int width, height;
    bool transparent;
    bool readable = true;
    int lockCount = 0;
    uint64_t version = 1;
    std::vector<uint32_t, UnsetAllocator<uint32_t>> pixels;
    mutable std::unique_ptr<Surface> surface;
    mutable uint64_t surfaceVersion = 0;
    mutable uint64_t opaqueVersion = 0;
    mutable bool opaque = false;
};

using BitmapDataPtr = std::shared_ptr<BitmapData>;

}  // namespace platform::display
