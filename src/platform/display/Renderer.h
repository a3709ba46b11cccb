// The software renderer: walks a display tree in painter's order and composites it into a
// premultiplied surface with Cairo, using pixman directly for plain blits (untransformed
// bitmaps, translated bitmap fills over rectangles, untransformed tiles). A tile map drawn first
// on the stage is kept composited over the stage colour and copied while nothing it depends on
// changes. A stage frame drawn wholly through pixman is gathered as a list of plain operations
// first; when the previous frame was too and the buffer still holds it, only where the two lists
// differ is drawn again. Stage::render and BitmapData::draw use it; nothing else should.
#pragma once

#include "platform/display/BlendMode.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Surface.h"
#include "platform/display/Tile.h"
#include "platform/geom/ColorTransform.h"
#include "platform/geom/Matrix.h"

#include <array>
#include <pixman.h>
#include <memory>
#include <vector>

typedef struct _cairo cairo_t;

namespace platform::display {

class BitmapData;
class Bitmap;
class CustomDisplayObject;
class Graphics;
class Stage;
class Tilemap;
class Tileset;

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Fills target with the stage colour and draws the stage's children. With an overlay,
    // everything after the first custom display object goes there instead (transparent
    // background). Every custom object met is appended to `customs`.
    void renderStage(const Stage& stage, Surface& target, Surface* overlay, std::vector<CustomDisplayObject*>& customs);

    // BitmapData::draw: exactly one of object and bitmap is set. Its work is bounded by the box
    // the call can reach (reachOf), not by the target's size.
    void drawInto(BitmapData& target, const DisplayObject* object, const BitmapData* bitmap, const geom::Matrix& matrix,
                  const geom::ColorTransform* colorTransform, BlendMode mode, const geom::Rectangle* clipRect,
                  bool smoothing);

    struct IRect {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool empty() const { return x1 <= x0 || y1 <= y0; }
        IRect intersect(const IRect& o) const {
            const IRect r{x0 > o.x0 ? x0 : o.x0, y0 > o.y0 ? y0 : o.y0, x1 < o.x1 ? x1 : o.x1, y1 < o.y1 ? y1 : o.y1};
            return r.empty() ? IRect{} : r;
        }
    };

private:
    struct State {
        geom::Matrix m;
        double alpha = 1;
        geom::ColorTransform ct;  // its alpha multiplier is kept at 1; alpha carries it
        bool colored = false;     // ct is not the identity (tested once, where it is set)
        bool smooth = false;
    };
    struct Target {
        Surface* surface = nullptr;
        cairo_t* cr = nullptr;
    };
    struct ClipEntry {
        geom::Matrix m;
        geom::Rectangle r;
        IRect box;     // the running intersection, in device pixels (rounded out)
        IRect inner;   // whole pixels fully inside every clip so far (axis-aligned clips only)
        bool axis;     // every clip so far is axis-aligned in device space
        cairo_t* owner;
    };
    struct Group {
        Surface surface;
        cairo_t* cr = nullptr;
        ~Group();
    };

    void renderObject(const DisplayObject& o, const State& parent, bool isRoot, BlendMode rootMode);
    void renderContent(const DisplayObject& o, const State& s, BlendMode mode);
    void drawBitmapObject(const Bitmap& b, const State& s, BlendMode mode);
    void drawGraphics(const Graphics& g, const State& s, BlendMode mode);
    void drawTilemap(const Tilemap& t, const State& s, BlendMode mode);
    void drawTiles(const Tilemap& t, const State& s, BlendMode mode);
    // The stage's base tile map: its kept pixels copied when its key still holds, else the stage
    // colour and the map drawn and kept.
    void drawBase(const Tilemap& t, const State& s);
    void renderCustom(const CustomDisplayObject& o);
    // The device pixels drawing o through m may change, as a box: what drawInto copies, compares
    // and writes back. The whole of `whole` where that cannot be told.
    IRect reachOf(const DisplayObject& o, const geom::Matrix& m, bool isRoot, BlendMode mode, bool colored,
                  const IRect& whole, int level) const;
    // An object past the depth the walk goes to: traced unless it was the last one refused.
    void refuseDeep(const DisplayObject& o);

    // src's rectangle (x, y, w, h) drawn with its corner at the origin of m.
    void blit(const Surface& src, int sx, int sy, int w, int h, const geom::Matrix& m, double alpha, BlendMode mode,
              bool smooth);
    // Plain pixman composite for whole-pixel translations and mirrors; false when the case
    // needs Cairo.
    bool fastBlit(const Surface& src, int sx, int sy, int w, int h, const geom::Matrix& m, double alpha, bool smooth);
    // A solid fill of an axis-aligned whole-pixel rectangle; false when the case needs Cairo.
    bool fastFill(const geom::Rectangle& r, const geom::Matrix& m, uint32_t rgb, double alpha);
    pixman_image_t* solidFill(const pixman_color_t& c);
    void compositeGroup(const Surface& group, const IRect& box, BlendMode mode, double alpha);
    void pixelLoop(Surface& s, const IRect& box, const std::vector<BitmapFilterPtr>* filters, const geom::ColorTransform* ct);

    void pushClip(const geom::Matrix& m, const geom::Rectangle& r);
    void popClip();
    void applyClips(cairo_t* cr, std::size_t count) const;
    const ClipEntry& clip() const { return clips.back(); }
    void resetClips(const Surface& target, const IRect* limit);

    Group& acquireGroup(std::size_t depth, int w, int h);
    cairo_t* contextFor(Surface& s, std::size_t slot);
    const Surface* transformedBitmap(const Bitmap& b, const BitmapData& bd, const std::vector<BitmapFilterPtr>& filters,
                                     const geom::ColorTransform& ct);
    pixman_image_t* alphaMask(double alpha);
    static uint32_t alphaLevel(double alpha);

    // What the pixels of a stage's first tile map over the stage colour depend on. Objects are
    // held weakly so that one freed and another made at its address is never taken for it;
    // numbers are compared bit for bit.
    struct BaseKey {
        std::weak_ptr<const DisplayObject> map;
        std::weak_ptr<const Tileset> tileset;
        std::weak_ptr<const BitmapData> sheet;
        uint64_t sheetVersion = 0;
        int rects = 0;
        std::array<double, 9> numbers{};  // matrix, alpha, map width and height
        bool smooth = false;
        uint32_t background = 0;
        int width = 0, height = 0, stride = 0;
        std::vector<Tile> tiles;
    };
    struct BaseLayer {
        // Found before the walk; drawBase fills the stage colour in when it is drawn.
        const Tilemap* candidate = nullptr;
        geom::Matrix m;
        double alpha = 1;
        bool valid = false;
        BaseKey key, scratch;
        std::vector<uint32_t> pixels;
        uint64_t generation = 0;  // moves each time the pixels are kept anew
    } base;
    bool sameBase(const BaseKey& a, const BaseKey& b) const;
    void findBase(const Stage& stage);

    // One pixman operation of a stage frame, with what its pixels depend on: the source surface
    // and its stamp, the mask (alpha masks live as long as the renderer), the colour.
    struct PixelOp {
        enum Kind : uint8_t { FILL, COPY_BASE, SOLID, BLIT, MIRROR } kind = FILL;
        pixman_op_t op = PIXMAN_OP_OVER;
        const Surface* src = nullptr;
        uint64_t stamp = 0;  // the source's, or the base layer's generation
        pixman_image_t* mask = nullptr;
        uint32_t level = 255;  // the mask's alpha byte
        pixman_color_t colour{};
        uint32_t fill = 0;
        int sx = 0, sy = 0;     // BLIT: the source pixel at dst's corner; MIRROR: the transform's offsets
        bool flipX = false, flipY = false;
        IRect dst;
    };
    static bool sameOp(const PixelOp& a, const PixelOp& b);
    // True when op sets every pixel of its rectangle without reading the target.
    static bool coversOpaque(const PixelOp& op);
    // Runs op now or adds it to the frame's list.
    void pixelOp(const PixelOp& op);
    // Runs op over the part `r` of its rectangle.
    void runOp(const PixelOp& op, const IRect& r);
    // Something pixman alone cannot draw comes: what was gathered is drawn, the rest at once.
    void undefer();
    void finishFrame(Surface& target, bool reusable);
    bool deferring = false;
    bool lastValid = false;  // lastOps drew what the stage buffer holds
    const Surface* lastTarget = nullptr;
    uint64_t lastTargetStamp = 0;
    std::vector<PixelOp> frameOps, lastOps;
    std::vector<IRect> damageScratch;
    // A damage rectangle as its bands list it: the first band it reaches and the last operation
    // that paints every pixel of it whatever was there (those before it are not drawn there).
    struct BandEntry {
        IRect r;
        uint32_t firstBand;
        uint32_t firstOp;
    };
    std::vector<BandEntry> bandEntries;  // by band, each band's from bandStart[b] to bandStart[b + 1]
    std::vector<uint32_t> bandStart;
    std::vector<uint32_t> damageFirstOp;

    Target current;
    Target stageTarget;
    Surface* overlaySurface = nullptr;
    bool switchedToOverlay = false;
    std::vector<CustomDisplayObject*>* customsOut = nullptr;
    std::vector<ClipEntry> clips;
    std::vector<std::unique_ptr<Group>> groups;
    std::size_t groupDepth = 0;
    // The objects being drawn, one inside the other, and those left out for their depth: each is
    // said once while it lives (a chain met by two passes a frame, or by every frame, says it
    // once); an object no shared pointer owns is compared by address with the last one said.
    int depth = 0;
    std::vector<std::weak_ptr<const core::Object>> refused;
    const DisplayObject* lastRefused = nullptr;
    // Cached contexts for the stage buffer and overlay.
    struct CachedContext {
        cairo_surface_t* surface = nullptr;
        cairo_t* cr = nullptr;
    } contexts[2];
    // Solid masks by 8-bit alpha, made on first use.
    std::array<pixman_image_t*, 256> masks{};
    struct SolidSlot {
        pixman_color_t color{};
        pixman_image_t* image = nullptr;
    };
    std::array<SolidSlot, 16> solids{};
    std::size_t nextSolid = 0;
    // Reused scratch: path points, keys, rows.
    std::vector<double> keyScratch;
    std::vector<uint32_t> rowScratch;
    std::vector<uint32_t> beforeScratch;
    struct PathOp {
        enum Type : uint8_t { MOVE, LINE, CURVE, CLOSE } type;
        double x, y, c1x, c1y, c2x, c2y;
    };
    std::vector<PathOp> fillPath, strokePath;
};

}  // namespace platform::display
