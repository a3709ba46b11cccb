/*
 * Builds a wall face's unlit source images from the tile images of its wall planes, and passes the
 * face to the lighting kernels that draw it lit. drawGeneralTP either composes each image at once
 * or, inside a beginSharing/endSharing scope, records a Composition that faces with identical
 * content share and leaves an empty slot for it. composeSources later fills those slots, for one
 * face or for many walls with the help of worker threads. drawWall composes whatever is still
 * pending before it renders, so lighting can rely on the slots. The setters drop pending work, so
 * an image set from outside is not overwritten.
 */
#include "isometric/light/WallFace.h"

#include "com/quorbel/graphics/BitmapWrapper.h"
#include "isometric/nav/GenNode.h"
#include "isometric/resource/ImageResource.h"
#include "isometric/core/IsoFields.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/render/SectorRenderer.h"
#include "isometric/map/TilePlane.h"
#include "isometric/map/TilePlaneInstance.h"
#include "isometric/light/VLight.h"
#include "isometric/light/Wall.h"
#include "isometric/light/WallFaceLighting.h"
#include "isometric/core/VThreadPool.h"
#include "isometric/map/WallPlane.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <string>

using platform::display::BitmapData;

// The origin is copied from the wall here and not read through it later. A face made without a
// wall keeps the default origin.
WallFace::WallFace(const std::shared_ptr<SectorRenderer>& renderer, std::int32_t id, const std::shared_ptr<Wall>& wall)
    : id(id), renderer(renderer), wall(wall) {
    if (wall) {
        origin_x = wall->origin_x;
        origin_y = wall->origin_y;
    }
}

// The first wall plane speaks for the whole wall. The result is -1 when the wall is gone or a link
// on the way to its tile plane is missing.
std::int32_t WallFace::lightModelOfWall() const {
    auto w = wall.lock();
    if (!w || w->wallPlanes.empty() || !w->wallPlanes.front() || !w->wallPlanes.front()->tilePlane) return -1;
    auto plane = w->wallPlanes.front()->tilePlane->index;
    return plane ? plane->lightModel : -1;
}

// The product is taken in 64 bits because two large 32-bit sides can overflow: 70000 x 70000 is
// 4.9 billion. A face of exactly MAX_PIXELS still passes. The flag limits the error to one report,
// although drawGeneralTP may ask once per tile image.
bool WallFace::sizeAllowed() {
    if (std::int64_t(width) * std::int64_t(height) <= MAX_PIXELS) return true;
    if (!reportedTooLarge) {
        reportedTooLarge = true;
        auto w = wall.lock();
        IsoErrors::report("WA03", "Wall face too large " + std::to_string(w ? w->id : -1) + ".");
    }
    return false;
}

namespace {

// Each member plane's tile image `index` and where its corner lands in the face, in plane order:
// what a composed image is made of.
template <class Fn>
void forEachPlaced(const WallFace& f, std::int32_t index, Fn&& fn) {
    for (const auto& plane : f.memberWallPlanes) {
        if (!plane || !plane->tilePlane) continue;
        const auto& instance = *plane->tilePlane;
        auto tp = instance.index;
        // A plane whose tile has fewer images than the first plane's simply adds nothing at this
        // index.
        if (!tp || tp->images.size() <= static_cast<std::size_t>(index)) continue;
        if (plane->vertices.empty()) continue;
        const auto& v = plane->vertices[0];
        const auto& resource = tp->images[static_cast<std::size_t>(index)];
        if (!resource || !resource->image) continue;
        // The plane's corner 0, in sector bitmap pixels, is shifted by the tile's own offset and
        // then made relative to the face. A corner at 120 with offset -8 in a face whose x is 100
        // lands at 12.
        const std::int64_t bx = std::int64_t(SectorRenderer::bitmapX(f.origin_x, v.x, v.y, v.z)) + instance.normalXOffset;
        const std::int64_t by = std::int64_t(SectorRenderer::bitmapY(f.origin_y, v.x, v.y, v.z)) + instance.normalYOffset;
        fn(resource->image, bx - f.x, by - f.y);
    }
}

// Unscaled: the face bitmap is in scene pixels whatever the engine's scale.
void copyPlaced(BitmapData& out, const BitmapData& src, std::int64_t dx, std::int64_t dy) {
    // The last argument asks for alpha merging, so where tiles overlap, the clear pixels of a
    // later one leave the earlier one visible. Plane order therefore matters.
    out.copyPixels(src, src.getRect(), {double(dx), double(dy)}, nullptr, nullptr, true);
}

// Appends the raw bytes of a value. Fixed sizes make separators unnecessary, but a type with
// padding would bring in undefined bytes and make equal keys differ.
template <class T>
void append(std::string& key, const T& v) {
    key.append(reinterpret_cast<const char*>(&v), sizeof v);
}

}  // namespace

// One source image to be composed: first its recipe (size and placed parts), then its pixels.
// Several faces may hold the same one, so it is composed once and they all receive the same
// bitmap.
struct WallFace::Composition {
    struct Part {
        std::shared_ptr<const BitmapData> image;
        std::int64_t dx = 0, dy = 0;
    };
    std::int32_t width = 0, height = 0;
    std::vector<Part> parts;
    BitmapPtr image;
    bool composed = false;

    const BitmapPtr& compose() {
        if (composed) return image;
        allocate();
        fill();
        return image;
    }
    // The image, made where its memory is to come from (the main thread's heap); its pixels are
    // cleared by whoever fills it, so a pool's thread touches the memory once, clearing and
    // composing in its own cache.
    void allocate() {
        if (!image) image = std::make_shared<BitmapData>(width, height, BitmapData::Unset{});
    }
    void fill() {
        const std::size_t n = std::size_t(image->getWidth()) * std::size_t(image->getHeight());
        // The bitmap was made with its pixels unset, and the copies below merge with what lies
        // under them, so clearing must come first.
        if (n > 0) std::memset(image->getPixelBuffer(), 0, n * sizeof(std::uint32_t));
        for (const auto& p : parts) copyPlaced(*image, *p.image, p.dx, p.dy);
        composed = true;
        // The tile images are not held once their pixels are in.
        parts = {};
    }
};

WallFace::State& WallFace::state() {
    static State s;
    return s;
}

void WallFace::resetStatics() { state() = State{}; }

// Scopes nest: after two begins, the first end leaves the count at 1 and the shared compositions
// in place, and the second clears them.
void WallFace::beginSharing() { ++state().sharing; }

void WallFace::endSharing() {
    auto& s = state();
    // The last scope forgets what the images are made of: the faces hold what they still need.
    if (s.sharing > 0 && --s.sharing == 0) s.composed.clear();
}

// Composes at once into a bitmap of its own, outside any sharing. A face that is too large gives
// null; a negative index gives a blank bitmap of the face's size.
WallFace::BitmapPtr WallFace::drawTPImage(std::int32_t index) {
    if (!sizeAllowed()) return nullptr;
    auto out = std::make_shared<BitmapData>(std::max(0, width), std::max(0, height), true, 0);
    if (index < 0) return out;
    forEachPlaced(*this, index, [&](const BitmapPtr& src, std::int64_t dx, std::int64_t dy) { copyPlaced(*out, *src, dx, dy); });
    return out;
}

// Appends one source image, or an empty slot for one, per image of the first plane's tile plane.
// Slots already in the list stay.
void WallFace::drawGeneralTP() {
    auto w = wall.lock();
    if (!w || w->wallPlanes.empty() || !w->wallPlanes.front() || !w->wallPlanes.front()->tilePlane) return;
    auto tp = w->wallPlanes.front()->tilePlane->index;
    if (!tp) return;
    const std::size_t n = tp->images.size();
    // Where this call's images begin. With 2 entries already present and 3 tile images, the new
    // ones take slots 2 to 4, and image_0 below comes from slot 2.
    const std::size_t first = image_source_pixels.size();
    auto& shared = state();
    std::string key;
    std::shared_ptr<Composition> firstPending;
    for (std::size_t i = 0; i < n; ++i) {
        const auto index = static_cast<std::int32_t>(i);
        // Outside a sharing scope the image is drawn now. A face that is too large also goes this
        // way and gets a null entry, which keeps slots in step with tile image indices.
        if (shared.sharing == 0 || !sizeAllowed()) {
            image_source_pixels.push_back(drawTPImage(index));
            continue;
        }
        // The same size and the same images (at the same version) at the same places: the same
        // pixels.
        key.clear();
        append(key, width);
        append(key, height);
        forEachPlaced(*this, index, [&](const BitmapPtr& src, std::int64_t dx, std::int64_t dy) {
            append(key, src.get());
            append(key, src->getVersion());
            append(key, dx);
            append(key, dy);
        });
        // The first face with this key creates the entry, and later ones find it. They end up with
        // the same bitmap object, so writing into one face's source image would change the others.
        auto& c = shared.composed[key];
        if (!c) {
            c = std::make_shared<Composition>();
            c->width = std::max(0, width);
            c->height = std::max(0, height);
            forEachPlaced(*this, index, [&](const BitmapPtr& src, std::int64_t dx, std::int64_t dy) {
                c->parts.push_back({src, dx, dy});
            });
        }
        if (i == 0) firstPending = c;
        // The slot number is read before the push, so it names the null entry added on the next
        // line.
        pendingSources.push_back({image_source_pixels.size(), c});
        image_source_pixels.push_back(nullptr);
    }
    // Nothing else fills image_0: a plain-image face shows its composed first image.
    if (tp->lightModel == TilePlane::MODEL_0 && n > 0) {
        // When the image was deferred, this slot is still null and firstPending completes it
        // later. When it was drawn at once, firstPending is null and the image is already here.
        image_0 = image_source_pixels[first];
        image0Pending = firstPending;
    }
}

void WallFace::composeSources() {
    if (image0Pending) {
        // An image_0 that is already set wins over the pending one.
        if (!image_0) image_0 = image0Pending->compose();
        image0Pending = nullptr;
    }
    if (pendingSources.empty()) return;
    // The list is moved out and then cleared explicitly, because a moved-from vector has no
    // guaranteed content.
    const auto pending = std::move(pendingSources);
    pendingSources.clear();
    for (const auto& p : pending) {
        const auto& image = p.composition->compose();
        // Only a slot that still exists and is still empty is filled.
        if (p.slot < image_source_pixels.size() && !image_source_pixels[p.slot]) image_source_pixels[p.slot] = image;
    }
}

// Works in three steps: collect the uncomposed compositions of all the walls, fill them on several
// threads if that is possible, then let each face take its images on the calling thread.
void WallFace::composeSources(const std::vector<std::shared_ptr<Wall>>& walls) {
    // Plain pointers suffice because the faces' pending entries keep the compositions alive until
    // the last loop.
    std::vector<Composition*> todo;
    const auto add = [&](const std::shared_ptr<Composition>& c) {
        if (c && !c->composed) todo.push_back(c.get());
    };
    for (const auto& w : walls) {
        if (!w || !w->wallFaces) continue;
        for (const auto& f : *w->wallFaces) {
            if (!f) continue;
            for (const auto& p : f->pendingSources) add(p.composition);
            add(f->image0Pending);
        }
    }
    // Each once, the biggest first so the threads finish together.
    std::sort(todo.begin(), todo.end());
    // Sorting by address puts duplicates side by side for removal. Without this, two threads could
    // fill the same shared bitmap at once.
    todo.erase(std::unique(todo.begin(), todo.end()), todo.end());
    std::sort(todo.begin(), todo.end(), [](const Composition* a, const Composition* b) {
        return std::int64_t(a->width) * a->height > std::int64_t(b->width) * b->height;
    });
    auto& lighting = WallFaceLighting::state();
    // With 4 threads and 3 images this gives 2 helpers. A thread setting of 0 counts as 1 and
    // gives 0, and an empty list gives -1; both skip the parallel step.
    const auto helpers = std::int32_t(std::min<std::size_t>(std::size_t(std::max(lighting.threads, 1)), todo.size())) - 1;
    if (helpers > 0) {
        // Made here, so their memory comes from the heap every later load reuses; only their
        // pixels are written on the workers, and the faces take them below, here.
        for (auto* c : todo) c->allocate();
        // The counter gives each index to one thread only, and each fill writes only to its own
        // composition, so no lock is needed.
        std::atomic<std::size_t> next{0};
        const std::function<void()> work = [&] {
            for (std::size_t k; (k = next.fetch_add(1)) < todo.size();) todo[k]->fill();
        };
        // The work refers to locals of this call, so it relies on runShared returning only after
        // the helpers have finished.
        WallFaceLighting::pool().runShared(work, helpers);
    }
    for (const auto& w : walls) {
        if (!w || !w->wallFaces) continue;
        for (const auto& f : *w->wallFaces) {
            // Compositions already filled are just handed over. If no helpers ran, they are
            // composed here, one after another.
            if (f) f->composeSources();
        }
    }
}

// Pending entries refer to slots of the old list; if kept, they could fill null entries of the new
// one.
void WallFace::setSourceImages(const std::vector<BitmapPtr>& images) {
    pendingSources.clear();
    image_source_pixels = images;
}

// Dropping the pending image also lets a null stay null, where composeSources would otherwise fill
// it in.
void WallFace::setImage0(const BitmapPtr& image) {
    image0Pending = nullptr;
    image_0 = image;
}

void WallFace::drawWall() {
    auto w = wall.lock();
    if (!w || w->wallPlanes.empty()) return;
    // Must come before rendering, since source slots may still be empty after a shared
    // drawGeneralTP.
    composeSources();
    switch (lightModelOfWall()) {
        case TilePlane::MODEL_11: render11(); break;
        case TilePlane::MODEL_VG: render17(); break;
        // An unlit face shows its first image as it is: image_light refers to that image and no
        // lit copy is made.
        case TilePlane::MODEL_0: image_light = render0(); break;
        default: break;
    }
    // Set even when the light model matches no case, but not when the wall is gone or has no
    // planes.
    isCurrent = true;
}

WallFace::BitmapPtr WallFace::render0() { return image0(); }

// The lit image is the lighting kernels' work; a face only hands itself to them.
void WallFace::render17() { WallFaceLighting::render(*this, false); }
// Differs from render17 only in the flag handed to the kernels.
void WallFace::render11() { WallFaceLighting::render(*this, true); }
void WallFace::updateLights(const std::vector<std::shared_ptr<VLight>>& lights,
                            std::vector<std::vector<std::shared_ptr<VLight>>>& pixelLists) {
    WallFaceLighting::updateLights(*this, lights, pixelLists);
}

void WallFace::setWrapper(const BitmapPtr& image) {
    instance = std::make_shared<com::quorbel::graphics::BitmapWrapper>(std::make_shared<platform::display::Bitmap>(image));
}

// Inverts P = O + s b0 + t b1 on the screen, given d = b0_y b1_x - b0_x b1_y and q1 = O_x b1_y -
// O_y b1_x. With O at 0, b0 = (2, 0) and b1 = (0, 1), d is -2, and the point (1, 0) gives s = -1 /
// -2 = 0.5.
double WallFace::reverse_s(double sx, double sy) const { return (b1_x * sy + (q1 - b1_y * sx)) / d; }
// The companion of reverse_s, with q2 = b0_x O_y - b0_y O_x. Both need d to be nonzero, which
// fails when the two axes fall on one line on the screen.
double WallFace::reverse_t(double sx, double sy) const { return (b0_y * sx + q2 - b0_x * sy) / d; }
// The same formula on values passed in, for callers that hold the basis themselves. Keep it in
// step with reverse_s.
double WallFace::reverse_s2(double sx, double sy, double q1, double b1x, double b1y, double d) {
    return (b1x * sy + (q1 - b1y * sx)) / d;
}
double WallFace::reverse_t2(double sx, double sy, double q2, double b0x, double b0y, double d) {
    return (b0y * sx + q2 - b0x * sy) / d;
}

ORVINT_STATIC_STATE(WallFace, "WallFace");

ORVINT_REGISTER_CLASS(WallFace, "WallFace", platform::core::Object) {
    using platform::core::Dynamic;
    using platform::core::DynamicArray;
    c.constructor<std::shared_ptr<SectorRenderer>, std::int32_t, std::shared_ptr<Wall>>();
    c.field("id", &WallFace::id);
    isometric_fields::weakField(c, "renderer", &WallFace::renderer);
    // The wall holds its faces by shared pointers, so a strong link back would form a cycle that
    // is never freed.
    isometric_fields::weakField(c, "wall", &WallFace::wall);
    // image_0 and image_source_pixels are registered as properties rather than fields, so writing
    // them by name goes through the setters and drops pending compositions.
    c.field("clippingPolygon", &WallFace::clippingPolygon)
        .field("memberWallPlanes", &WallFace::memberWallPlanes)
        .field("isCurrent", &WallFace::isCurrent)
        .field("solid_dark", &WallFace::solid_dark)
        .property("image_0", &WallFace::image0, &WallFace::setImage0)
        .field("image_light", &WallFace::image_light)
        .field("instance", &WallFace::instance)
        .field("nodeRCLSum", &WallFace::nodeRCLSum)
        .field("origin_x", &WallFace::origin_x)
        .field("origin_y", &WallFace::origin_y)
        .field("px0", &WallFace::px0)
        .field("py0", &WallFace::py0)
        .field("px1", &WallFace::px1)
        .field("py1", &WallFace::py1)
        .field("px2", &WallFace::px2)
        .field("py2", &WallFace::py2)
        .field("px3", &WallFace::px3)
        .field("py3", &WallFace::py3)
        .field("x", &WallFace::x)
        .field("y", &WallFace::y)
        .field("maxX", &WallFace::maxX)
        .field("maxY", &WallFace::maxY)
        .field("width", &WallFace::width)
        .field("height", &WallFace::height)
        .field("wallGraphNode", &WallFace::wallGraphNode)
        .field("shadow_blocker", &WallFace::shadow_blocker)
        .field("v0_x", &WallFace::v0_x)
        .field("v0_y", &WallFace::v0_y)
        .field("v0_z", &WallFace::v0_z)
        .field("v1_x", &WallFace::v1_x)
        .field("v1_y", &WallFace::v1_y)
        .field("v1_z", &WallFace::v1_z)
        .field("v2_x", &WallFace::v2_x)
        .field("v2_y", &WallFace::v2_y)
        .field("v2_z", &WallFace::v2_z)
        .field("v3_x", &WallFace::v3_x)
        .field("v3_y", &WallFace::v3_y)
        .field("v3_z", &WallFace::v3_z)
        .field("s0_x", &WallFace::s0_x)
        .field("s0_y", &WallFace::s0_y)
        .field("s1_x", &WallFace::s1_x)
        .field("s1_y", &WallFace::s1_y)
        .field("s2_x", &WallFace::s2_x)
        .field("s2_y", &WallFace::s2_y)
        .field("s3_x", &WallFace::s3_x)
        .field("s3_y", &WallFace::s3_y)
        .field("b0_x", &WallFace::b0_x)
        .field("b0_y", &WallFace::b0_y)
        .field("b1_x", &WallFace::b1_x)
        .field("b1_y", &WallFace::b1_y)
        .field("q1", &WallFace::q1)
        .field("q2", &WallFace::q2)
        .field("d", &WallFace::d)
        .field("gb1_x", &WallFace::gb1_x)
        .field("gb1_y", &WallFace::gb1_y)
        .field("gb1_z", &WallFace::gb1_z)
        .field("gb2_x", &WallFace::gb2_x)
        .field("gb2_y", &WallFace::gb2_y)
        .field("gb2_z", &WallFace::gb2_z)
        .field("pb1_x", &WallFace::pb1_x)
        .field("pb1_y", &WallFace::pb1_y)
        .field("pb2_x", &WallFace::pb2_x)
        .field("pb2_y", &WallFace::pb2_y)
        .field("light_count", &WallFace::light_count)
        .field("draw_count", &WallFace::draw_count)
        .property("image_source_pixels", &WallFace::sourceImages, &WallFace::setSourceImages)
        .field("image_light_pixels", &WallFace::image_light_pixels)
        .field("ds", &WallFace::ds)
        .field("dt", &WallFace::dt);
    c.method("drawTPImage", &WallFace::drawTPImage)
        .method("drawGeneralTP", &WallFace::drawGeneralTP)
        .method("drawWall", &WallFace::drawWall)
        .method("render0", &WallFace::render0)
        .method("render11", &WallFace::render11)
        .method("render17", &WallFace::render17)
        .method("setWrapper", &WallFace::setWrapper)
        .method("reverse_s", &WallFace::reverse_s)
        .method("reverse_t", &WallFace::reverse_t)
        .staticMethod("reverse_s2", &WallFace::reverse_s2)
        .staticMethod("reverse_t2", &WallFace::reverse_t2);
    // Pixel lists by name: a list of lists, each changed in place.
    c.rawMethod("updateLights", [](WallFace& f, DynamicArray& args) {
        auto lights = args.size() > 0 ? platform::core::fromDynamic<std::vector<std::shared_ptr<VLight>>>(args[0])
                                      : std::vector<std::shared_ptr<VLight>>{};
        auto outer = args.size() > 1 ? args[1].getArray() : nullptr;
        if (!outer) {
            TRACE_CLASS("WallFace", "updateLights: argument 2 is not a list of pixel lists; nothing done");
            return Dynamic();
        }
        // Null lights are removed before the kernels see the list; the others keep their order.
        std::erase(lights, nullptr);
        // The kernels fill fresh typed lists, one per outer entry, and the results are then
        // appended to the caller's lists. An inner list of 2 lights that gains 1 ends with 3.
        std::vector<std::vector<std::shared_ptr<VLight>>> lists(outer->size());
        f.updateLights(lights, lists);
        for (std::size_t k = 0; k < lists.size(); ++k) {
            auto inner = (*outer)[k].getArray();
            // An entry that is not a list is skipped along with its results, and the other entries
            // keep their positions.
            if (!inner) continue;
            for (const auto& l : lists[k]) inner->emplace_back(l);
        }
        return Dynamic();
    });
}
