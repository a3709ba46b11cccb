// Script: its image family. New and loaded images, their order, the actor, HUD or layer they
// attach to, and their tweens of position, alpha, size and angle.
#include "com/quorbel/behavior/ScriptRegistration.h"

#include "com/quorbel/Config.h"
#include "com/quorbel/graphics/BitmapWrapper.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/scene/Layer.h"
#include "com/quorbel/utils/Assets.h"
#include "com/quorbel/utils/motion/EasingFunction.h"
#include "platform/core/Error.h"
#include "platform/core/ScriptError.h"
#include "platform/core/Trace.h"
#include "platform/display/BitmapData.h"
#include "platform/io/Files.h"
#include "platform/io/MainThreadQueue.h"
#include "platform/io/WorkerPool.h"
#include "platform/net/URLLoader.h"
#include "platform/net/URLRequest.h"

#include <cmath>

namespace com::quorbel::behavior {

using platform::display::BitmapData;
using platform::display::BitmapDataPtr;
using graphics::BitmapWrapper;
using graphics::BitmapWrapperPtr;

namespace {

// One side of a new bitmap in pixels: below 0 counts as 0; autoscale multiplies by the asset
// scale first, so the limit is on the pixels that would be allocated.
std::int32_t imageSide(const char* call, const char* what, std::int32_t given) {
    // Clamped before scaling, so a negative side ends as 0 pixels and is not an error.
    const double logical = given < 0 ? 0.0 : static_cast<double>(given);
    const double scale = Script::state().imageApiAutoscale ? Engine::state().SCALE : 1.0;
    // The fraction is dropped after scaling: 101 at scale 1.5 is 151.5 and makes 151 pixels.
    const double pixels = std::trunc(logical * scale);
    // Written as a negated test so that a NaN product is refused as well; a plain greater-than
    // comparison would let it through.
    if (!(pixels <= Script::MAX_IMAGE_SIDE)) {
        throw platform::core::ScriptError::text(
            std::string(call) + ": " + what + " " + std::to_string(given) + " makes " +
            std::to_string(platform::core::truncTo<std::int64_t>(pixels)) + " pixels at scale " +
            platform::core::Dynamic(scale).toString() + "; a side holds at most " +
            std::to_string(Script::MAX_IMAGE_SIDE) + " pixels");
    }
    // Already whole and within the limit, so this conversion only changes the type.
    return platform::core::truncTo<std::int32_t>(pixels);
}

// A caller's file name, printable: a NUL shows as "\0".
std::string printable(const std::string& name) {
    std::string out;
    for (char ch : name) {
        // The loop walks the string's full length, so text after an embedded NUL still shows in
        // the trace instead of being cut off there.
        if (ch == '\0') {
            out += "\\0";
        } else {
            out += ch;
        }
    }
    return out;
}

// An attached image given by a script: anything that is not one counts as null.
BitmapWrapperPtr wrapperOf(const Script::Dyn& img) { return img.getObjectAs<BitmapWrapper>(); }

// Tween durations are seconds, run in whole milliseconds (saturating: NaN and huge values are
// safe).
int tweenMs(double seconds) { return platform::core::truncTo<int>(seconds * 1000); }

// The image leaves the attached-image list of the actor or layer it is shown on (the first entry
// of it), so no list keeps an image that another parent now shows.
void leaveOwnerList(BitmapWrapper& w) {
    // The list is found through the current parent, so this must run before the image is added
    // elsewhere or removed. The callers hold their own pointer to the image, so erasing an entry
    // cannot destroy it midway.
    auto* parent = w.getParent();
    if (auto* actor = dynamic_cast<models::Actor*>(parent)) {
        auto& list = actor->attachedImages;
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (it->get() == &w) {
                // The erase invalidates the iterator, so the loop has to stop here.
                list.erase(it);
                break;
            }
        }
    } else if (auto* layer = dynamic_cast<models::scene::Layer*>(parent)) {
        // A layer may have no array yet, as attachImageToLayer makes one on demand; then there is
        // nothing to leave.
        if (auto list = layer->attachedImages.getArray()) {
            for (auto it = list->begin(); it != list->end(); ++it) {
                // Entries are dynamic values here, so the match is on the address of the object
                // they hold.
                if (it->objectPointer() == &w) {
                    list->erase(it);
                    break;
                }
            }
        }
    }
}

// Before showing the image on `next`: a move from another parent leaves that parent's list.
void moveFrom(BitmapWrapper& w, const platform::display::DisplayObjectContainer* next) {
    // When the image is already on `next`, its list entry stays where it is; attachImageToLayer
    // counts on this and looks for an existing entry before adding one.
    if (w.getParent() && w.getParent() != next) leaveOwnerList(w);
}

}  // namespace

BitmapDataPtr Script::newImage(std::int32_t width, std::int32_t height) {
    // Both sides are checked before anything is allocated, so a side that is too large throws and
    // leaves nothing behind. At scale 1, a request for -5 by 20 yields a bitmap of 0 by 20.
    const std::int32_t w = imageSide("newImage", "width", width);
    const std::int32_t h = imageSide("newImage", "height", height);
    return std::make_shared<BitmapData>(w, h, true, 0);
}

BitmapDataPtr Script::getImageForActor(const ActorPtr& actor) {
    return actor ? actor->getCurrentImage() : nullptr;
}

BitmapDataPtr Script::getExternalImage(const std::string& fileName) {
    // Tested before the name is joined to the folder, so a refused name never reaches the asset
    // loader.
    if (!platform::io::Files::isSafeRelativeId(fileName)) {
        TRACE("getExternalImage: refused file name \"" + printable(fileName) +
              "\": give a relative name under assets/data with no \"..\", backslash or NUL");
        return nullptr;
    }
    try {
        return utils::Assets::getBitmapData("assets/data/" + fileName, false);
    } catch (const platform::core::Error& e) {
        // A failed load is traced and turned into null, so a script sees the same result as for a
        // refused name.
        TRACE("getExternalImage: " + fileName + ": " + e.what());
        return nullptr;
    }
}

void Script::loadImageFromURL(const std::string& url, const Dyn& onComplete) {
    using platform::io::MainThreadQueue;
    using platform::net::URLLoader;
    // Declared outside the try block because the listener is added after it.
    std::shared_ptr<URLLoader> loader;
    try {
        loader = URLLoader::load(platform::net::URLRequest(url));
    } catch (const platform::core::Error&) {
        // A request that cannot be started ends here: onComplete is not called, and the trace is
        // the only sign.
        TRACE("Cannot open URL.");
        return;
    }
    // The loader keeps itself alive while its request runs and holds this listener; the event's
    // target is the loader, so the listener holds no reference back to it.
    loader->addEventListener(
        platform::events::Event::COMPLETE, platform::events::makeListener([url, onComplete](platform::events::Event& e) {
            // The cast relies on this listener being added to a URLLoader only.
            auto* done = static_cast<URLLoader*>(e.target);
            if (!done) return;
            // Decoding a large image must not stall the frame: it runs on a worker, and the
            // callable crosses threads only by being moved, so it is never released there.
            platform::io::WorkerPool::submit([url, body = done->data(), callback = onComplete]() mutable {
                // Exactly one of these two carries the outcome to the main thread; a null image is
                // what marks failure there.
                BitmapDataPtr image;
                std::string failure;
                try {
                    image = BitmapData::decodeImage(reinterpret_cast<const std::uint8_t*>(body.data()), body.size(),
                                                    url);
                } catch (const std::exception& err) {
                    // The exception must not leave the worker's task, so its text travels along as
                    // data and is traced on the main thread.
                    failure = err.what();
                }
                // Goes back to the main thread because the script's callable may run and be
                // released only there.
                MainThreadQueue::post([url, image = std::move(image), failure = std::move(failure),
                                       callback = std::move(callback)]() mutable {
                    // Moved into a local so that the callable is released when this function ends,
                    // on the early return as well.
                    Dyn cb = std::move(callback);
                    if (!image) {
                        TRACE("loadImageFromURL: " + url + " is not an image: " + failure);
                        return;
                    }
                    // An error raised by the script's callable is traced with the URL here rather
                    // than passing into the queue that runs this task.
                    if (auto text = platform::core::catchTextError([&] { cb(image); })) {
                        TRACE("loadImageFromURL: " + url + ": " + *text);
                    }
                });
            });
        }));
}

void Script::setOrderForImage(const Dyn& img, std::int32_t order) {
    const auto w = wrapperOf(img);
    auto* parent = w ? w->getParent() : nullptr;
    // Valid positions run from 0 to the child count minus 1. Anything else is ignored, not
    // clamped, and the one-step moves below depend on that at both ends.
    if (!parent || order < 0 || order >= parent->getNumChildren()) return;
    parent->setChildIndex(w, order);
}

std::int32_t Script::getOrderForImage(const Dyn& img) {
    const auto w = wrapperOf(img);
    auto* parent = w ? w->getParent() : nullptr;
    // -1 stands for an image with no parent; the bring... methods test for it.
    return parent ? parent->getChildIndex(w.get()) : -1;
}

void Script::bringImageBack(const Dyn& img) {
    const std::int32_t at = getOrderForImage(img);
    // At position 0 this asks for -1, which setOrderForImage ignores, so the rearmost image stays
    // put.
    if (at >= 0) setOrderForImage(img, at - 1);
}

void Script::bringImageForward(const Dyn& img) {
    const std::int32_t at = getOrderForImage(img);
    // With three children, an image at 2 asks for 3, which is out of range and leaves the order
    // unchanged.
    if (at >= 0) setOrderForImage(img, at + 1);
}

void Script::bringImageToBack(const Dyn& img) {
    if (getOrderForImage(img) >= 0) setOrderForImage(img, 0);
}

void Script::bringImagetoFront(const Dyn& img) {
    const auto w = wrapperOf(img);
    // The last index is the front: with four children the image goes to 3.
    if (auto* parent = w ? w->getParent() : nullptr) setOrderForImage(img, parent->getNumChildren() - 1);
}

void Script::attachImageToActor(const Dyn& img, const ActorPtr& actor, std::int32_t x, std::int32_t y,
                                std::int32_t pos) {
    const auto w = wrapperOf(img);
    if (!w) return;
    if (!actor) {
        TRACE("attachImageToActor: no actor given; the image is not attached");
        return;
    }
    // Must come before addChild, because the old parent's list can be found only while the image
    // still has that parent.
    moveFrom(*w, actor.get());
    actor->addChild(w);
    // addChild puts the image in front, so only BACK needs a further step; every other value of
    // pos leaves it there.
    if (pos == BACK) actor->setChildIndex(w, 0);
    // By reference: the actor updates its anchor in place and re-places its images.
    w->setCacheParentAnchor(std::shared_ptr<const platform::geom::Point>(actor, &actor->cacheAnchor));
    // The position comes after the anchor it is measured against, so an image moved from another
    // parent is not placed by the old one.
    w->set_imgX(x);
    w->set_imgY(y);
    // Read once at this moment; a later change of the setting does not reach the image through
    // this call.
    w->set_smoothing(Config::state().antialias);
    // This entry is what leaveOwnerList looks for when the image is removed or moves to another
    // parent.
    actor->attachedImages.push_back(w);
}

void Script::attachImageToHUD(const Dyn& img, std::int32_t x, std::int32_t y) {
    const auto w = wrapperOf(img);
    if (!w) return;
    Engine* engine = Engine::get();
    // Both the engine and its HUD layer are needed, and either may still be missing.
    if (!engine || !engine->hudLayer) {
        TRACE("attachImageToHUD: there is no HUD layer before the engine starts; the image is not attached");
        return;
    }
    // Takes the ordinary layer route, so a HUD image is listed with its layer and removeImage
    // treats it like any other.
    attachImageToLayer(img, engine->hudLayer, x, y, FRONT);
}

void Script::attachImageToLayer(const Dyn& img, const LayerPtr& layer, std::int32_t x, std::int32_t y,
                                std::int32_t pos) {
    const auto w = wrapperOf(img);
    if (!w) return;
    if (!layer) {
        TRACE("attachImageToLayer: no layer given; the image is not attached");
        return;
    }
    // As with actors, the old list has to be left before the layer becomes the parent.
    moveFrom(*w, layer.get());
    if (pos == BACK) {
        layer->addChildAt(w, 0);
    } else {
        layer->addChild(w);
    }
    auto list = layer->attachedImages.getArray();
    // The first image on a layer may find no array. One is stored and fetched again, since the
    // earlier result was null.
    if (!list) {
        layer->attachedImages = Dyn::array();
        list = layer->attachedImages.getArray();
    }
    // Attaching an image again to the layer it is already on skips the removal in moveFrom, so its
    // entry is still here. Adding another would leave one behind after removeImage, which erases
    // only the first.
    bool listed = false;
    for (const auto& entry : *list) listed = listed || entry.objectPointer() == w.get();
    if (!listed) layer->attachedImages.push(Dyn(w));
    // A layer's images are placed against the layer's own origin.
    w->setCacheParentAnchor(nullptr);
    w->set_imgX(x);
    w->set_imgY(y);
    w->set_smoothing(Config::state().antialias);
}

void Script::removeImage(const Dyn& img) {
    const auto w = wrapperOf(img);
    auto* parent = w ? w->getParent() : nullptr;
    // A detached image has nothing to leave.
    if (!parent) return;
    // Done while the parent is still set; after removeChild the owner could no longer be looked
    // up.
    leaveOwnerList(*w);
    parent->removeChild(w);
}

void Script::setXForImage(const Dyn& img, double x) {
    if (const auto w = wrapperOf(img)) w->set_imgX(x);
}

void Script::setYForImage(const Dyn& img, double y) {
    if (const auto w = wrapperOf(img)) w->set_imgY(y);
}

void Script::setOriginForImage(const Dyn& img, double x, double y) {
    if (const auto w = wrapperOf(img)) w->setOrigin(x, y);
}

void Script::fadeImageTo(const Dyn& img, double alpha, double duration,
                         const std::shared_ptr<utils::motion::EasingFunction>& easing) {
    const auto w = wrapperOf(img);
    if (!w) return;
    // Starts from the alpha the image has now, so a fade begun halfway through another continues
    // without a jump. A duration of 0.5 becomes 500 ms.
    w->get_tweenProps()->alpha->tween(w->getAlpha(), alpha, easing, tweenMs(duration));
}

void Script::growImageTo(const Dyn& img, double scaleX, double scaleY, double duration,
                         const std::shared_ptr<utils::motion::EasingFunction>& easing) {
    const auto w = wrapperOf(img);
    if (!w) return;
    // The arguments go in pairs, from and to for x, then from and to for y.
    w->get_tweenProps()->scaleXY->tween(w->getScaleX(), scaleX, w->getScaleY(), scaleY, easing, tweenMs(duration));
}

void Script::spinImageTo(const Dyn& img, double angle, double duration,
                         const std::shared_ptr<utils::motion::EasingFunction>& easing) {
    const auto w = wrapperOf(img);
    if (!w) return;
    w->get_tweenProps()->angle->tween(w->getRotation(), angle, easing, tweenMs(duration));
}

void Script::spinImageBy(const Dyn& img, double angle, double duration,
                         const std::shared_ptr<utils::motion::EasingFunction>& easing) {
    const auto w = wrapperOf(img);
    if (!w) return;
    // The angle is added to the rotation at the time of the call, not to the target of a running
    // spin: 90 more while the image stands at 30 aims for 120.
    spinImageTo(img, w->getRotation() + angle, duration, easing);
}

void Script::moveImageTo(const Dyn& img, double x, double y, double duration,
                         const std::shared_ptr<utils::motion::EasingFunction>& easing) {
    const auto w = wrapperOf(img);
    if (!w) return;
    // Works on the image's own imgX and imgY, the values that setXForImage and setYForImage write,
    // and not on the display object's raw position.
    w->get_tweenProps()->xy->tween(w->get_imgX(), x, w->get_imgY(), y, easing, tweenMs(duration));
}

void Script::moveImageBy(const Dyn& img, double x, double y, double duration,
                         const std::shared_ptr<utils::motion::EasingFunction>& easing) {
    const auto w = wrapperOf(img);
    if (!w) return;
    // Relative to where the image is now: from x 100, a move by 20 aims for 120. A call made
    // during another move measures from the point reached so far.
    moveImageTo(img, w->get_imgX() + x, w->get_imgY() + y, duration, easing);
}

namespace registration {

void images(ScriptBuilder& c) {
    // An empty dynamic value used as the default for missing images, actors, layers and easings.
    // The methods above drop a call whose image is null.
    const Script::Dyn none;
    // Publishes the same limit that newImage enforces, so a script can check a size first. It
    // counts pixels after scaling.
    c.staticReadOnly("MAX_IMAGE_SIDE", &Script::MAX_IMAGE_SIDE)
        .staticMethod("newImage", &Script::newImage)
        .staticMethod("getImageForActor", &Script::getImageForActor)
        .staticMethod("getExternalImage", &Script::getExternalImage)
        .staticMethod("loadImageFromURL", &Script::loadImageFromURL)
        .staticMethod("setOrderForImage", &Script::setOrderForImage)
        .staticMethod("getOrderForImage", &Script::getOrderForImage)
        .staticMethod("bringImageBack", &Script::bringImageBack)
        .staticMethod("bringImageForward", &Script::bringImageForward)
        .staticMethod("bringImageToBack", &Script::bringImageToBack)
        .staticMethod("bringImagetoFront", &Script::bringImagetoFront)
        .staticMethod("attachImageToActor", &Script::attachImageToActor, {none, none, 0, 0, Script::FRONT})
        .staticMethod("attachImageToHUD", &Script::attachImageToHUD)
        .staticMethod("attachImageToLayer", &Script::attachImageToLayer, {none, none, 0, 0, Script::FRONT})
        .staticMethod("removeImage", &Script::removeImage)
        .staticMethod("setXForImage", &Script::setXForImage)
        .staticMethod("setYForImage", &Script::setYForImage)
        .staticMethod("setOriginForImage", &Script::setOriginForImage)
        .staticMethod("fadeImageTo", &Script::fadeImageTo, {none, 0.0, 1.0, none})
        .staticMethod("growImageTo", &Script::growImageTo, {none, 1.0, 1.0, 1.0, none})
        .staticMethod("spinImageTo", &Script::spinImageTo, {none, 0.0, 1.0, none})
        .staticMethod("spinImageBy", &Script::spinImageBy, {none, 0.0, 1.0, none})
        .staticMethod("moveImageTo", &Script::moveImageTo, {none, 0.0, 0.0, 1.0, none})
        .staticMethod("moveImageBy", &Script::moveImageBy, {none, 0.0, 0.0, 1.0, none});
}

}  // namespace registration

}  // namespace com::quorbel::behavior
