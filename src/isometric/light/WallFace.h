// The drawable part of a wall: a screen-aligned bitmap over a parallelogram of the wall, composed
// from the tile-plane images of its member wall planes and lit pixel by pixel by the light model of
// the wall's first plane (0 plain, 11 banded grey over five images, 17 colour over two). Made and
// shaped by the wall's face assembly; drawn by Wall.drawWall; shown through `instance`.
//
// Files: data, composition, dispatch (WallFace.cpp) | light models (WallFaceLighting.cpp).
// Pixels are straight ARGB32 (a << 24 | r << 16 | g << 8 | b). A face's pixel buffers are its
// bitmaps' own storage, row stride = the face's width; the lit image is written back once a draw.
// Main thread; the light models may split a big face into column bands on the lighting's worker
// pool, joined before they return.
#pragma once

#include "platform/core/Dynamic.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform::display {
class BitmapData;
}
namespace com::quorbel::graphics {
class BitmapWrapper;
}
class SectorRenderer;
class Wall;
class WallPlane;
class GenNode;
class VLight;

class WallFace : public platform::core::Object {
public:
    using BitmapPtr = std::shared_ptr<platform::display::BitmapData>;

    WallFace(const std::shared_ptr<SectorRenderer>& renderer = nullptr, std::int32_t id = 0,
             const std::shared_ptr<Wall>& wall = nullptr);

    // Faces larger than this get no bitmap (WA03).
    static constexpr std::int64_t MAX_PIXELS = 16LL * 1024 * 1024;

    // ---- fields (in declaration order) ----
    std::int32_t id = 0;
    std::weak_ptr<SectorRenderer> renderer;  // back-references: the sector owns both
    std::weak_ptr<Wall> wall;
    platform::core::Dynamic clippingPolygon;
    std::vector<std::shared_ptr<WallPlane>> memberWallPlanes;
    bool isCurrent = false;
    bool solid_dark = true;
    BitmapPtr image_0;
    BitmapPtr image_light;
    std::shared_ptr<com::quorbel::graphics::BitmapWrapper> instance;
    double nodeRCLSum = std::numeric_limits<double>::infinity();
    std::int32_t origin_x = 0, origin_y = 0;
    double px0 = 0, py0 = 0, px1 = 0, py1 = 0, px2 = 0, py2 = 0, px3 = 0, py3 = 0;
    std::int32_t x = 0, y = 0;
    std::int32_t maxX = 0, maxY = 0;
    std::int32_t width = 0, height = 0;
    std::shared_ptr<GenNode> wallGraphNode;
    bool shadow_blocker = false;
    double v0_x = 0, v0_y = 0, v0_z = 0;
    double v1_x = 0, v1_y = 0, v1_z = 0;
    double v2_x = 0, v2_y = 0, v2_z = 0;
    double v3_x = 0, v3_y = 0, v3_z = 0;
    std::int32_t s0_x = 0, s0_y = 0, s1_x = 0, s1_y = 0, s2_x = 0, s2_y = 0, s3_x = 0, s3_y = 0;
    std::int32_t b0_x = 0, b0_y = 0, b1_x = 0, b1_y = 0;
    double q1 = 0, q2 = 0, d = 0;
    double gb1_x = 0, gb1_y = 0, gb1_z = 0, gb2_x = 0, gb2_y = 0, gb2_z = 0;
    double pb1_x = 0, pb1_y = 0, pb2_x = 0, pb2_y = 0;
    double light_count = 0;
    std::int32_t draw_count = 0;
    // One buffer per tile-plane image index (a null entry reads 0 everywhere); appended to. Those
    // the map load asked for are composed when first needed: read them through sourceImages().
    std::vector<BitmapPtr> image_source_pixels;
    // The buffer over image_light: the same bitmap.
    BitmapPtr image_light_pixels;
    double ds = 0, dt = 0;

    // What a composed image is made of (its size and each tile image at its place), and the image
    // once composed; faces that share one compose it once (WallFace.cpp).
    struct Composition;

    // While a sharing scope lives (WallFaceSharing, the map load's), faces whose images are
    // composed of the same tile images at the same places share the composed bitmaps: a map
    // repeats its walls, and each copy costs a face-sized bitmap per image. The lights only read
    // them; a script that draws into one draws into every face that shares it. Inside the scope
    // an image is not composed yet, only written down: a face is composed when it is first lit,
    // drawn or read (sourceImages, image0, by name), so the faces of a map nobody enters cost
    // no pixels. The tile images' pixels are those of that time.
    struct State {
        std::int32_t sharing = 0;
        std::unordered_map<std::string, std::shared_ptr<Composition>> composed;  // by what went into it
    };
    static State& state();
    static void resetStatics();
    static void beginSharing();
    static void endSharing();

    // ---- composition and dispatch (WallFace.cpp) ----
    // A new width x height bitmap with image `index` of every member plane's tile plane copied in
    // at its place (unscaled, alpha merged); null (WA03) for a face over MAX_PIXELS.
    BitmapPtr drawTPImage(std::int32_t index);
    void drawGeneralTP();
    // Composes the images written down by drawGeneralTP (once for all the faces that share one),
    // each into its own entry, unless that entry was set meanwhile; image_0 likewise. Main thread:
    // the lighting composes a face before its pixels go to the pool.
    void composeSources();
    // The same for every face of these walls, the images shared out over the lighting's pool
    // (each composed by one thread, each once), before the faces are lit.
    static void composeSources(const std::vector<std::shared_ptr<Wall>>& walls);
    bool sourcesPending() const { return !pendingSources.empty() || image0Pending; }
    const std::vector<BitmapPtr>& sourceImages() {
        composeSources();
        return image_source_pixels;
    }
    const BitmapPtr& image0() {
        composeSources();
        return image_0;
    }
    // Setting the list or image_0 replaces what is still to be composed for it.
    void setSourceImages(const std::vector<BitmapPtr>& images);
    void setImage0(const BitmapPtr& image);
    void drawWall();
    BitmapPtr render0();
    void setWrapper(const BitmapPtr& image);
    double reverse_s(double sx, double sy) const;
    double reverse_t(double sx, double sy) const;
    static double reverse_s2(double sx, double sy, double q1, double b1x, double b1y, double d);
    static double reverse_t2(double sx, double sy, double q2, double b0x, double b0y, double d);

    // ---- light models (WallFaceLighting.cpp) ----
    void render11();
    void render17();
    // For every pixel, appends the lights that reach it (the render17 reach test) to the pixel's
    // list, index i + j * width; lists missing at the end are left alone.
    void updateLights(const std::vector<std::shared_ptr<VLight>>& lights,
                      std::vector<std::vector<std::shared_ptr<VLight>>>& pixelLists);

    // The light model of the wall's first wall plane; -1 without one.
    std::int32_t lightModelOfWall() const;

    // The face may get a bitmap: WA03 (once per face) otherwise.
    bool sizeAllowed();

    // Not the face's data: the lighting's record of what its last lit draw read, so that a draw
    // from the same inputs keeps the image (WallFaceLighting.cpp).
    struct LitInputs;
    std::shared_ptr<LitInputs> litInputs;

private:
    bool reportedTooLarge = false;
    struct Pending {
        std::size_t slot = 0;  // its entry in image_source_pixels
        std::shared_ptr<Composition> composition;
    };
    std::vector<Pending> pendingSources;
    // A plain-image face's image_0, still to be composed.
    std::shared_ptr<Composition> image0Pending;
};
