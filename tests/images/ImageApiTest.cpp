// The scripting calls on attached images: attaching to actors, the HUD and layers, the order among
// the parent's children, removal, moves, tweens and filters on the image's bitmap.
#include "../support/EngineTestSupport.h"
#include "../support/TraceRecorder.h"

#include "com/quorbel/Config.h"
#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/graphics/BitmapWrapper.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/scene/Layer.h"
#include "com/quorbel/utils/motion/TweenManager.h"
#include "platform/core/ClassRegistry.h"
#include "platform/display/BitmapData.h"
#include "platform/display/ColorMatrixFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using com::quorbel::Config;
using com::quorbel::Engine;
using com::quorbel::behavior::Script;
using com::quorbel::graphics::BitmapWrapper;
using com::quorbel::models::Actor;
using com::quorbel::models::scene::Layer;
using com::quorbel::utils::motion::TweenManager;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using platform::display::BitmapData;

Dynamic wrapper() {
    return Dynamic(std::make_shared<BitmapWrapper>(
        std::make_shared<platform::display::Bitmap>(std::make_shared<BitmapData>(2, 2, true, 0xFF808080u))));
}
std::shared_ptr<BitmapWrapper> of(const Dynamic& d) { return d.getObjectAs<BitmapWrapper>(); }

// The list is a Dynamic that may hold no array, which counts as 0, so a layer without a list and
// one with an emptied list read the same.
std::size_t listed(const Layer& layer) {
    auto list = layer.attachedImages.getArray();
    return list ? list->size() : 0;
}

// Calls a Script method as a script does, by its name in the class registry. The array is taken by
// value, so whatever the call does to it does not reach the caller's.
Dynamic callByName(const char* name, DynamicArray args = {}) {
    const auto* info = platform::core::ClassRegistry::find("com.quorbel.behavior.Script");
    return info->callStatic(name, args);
}

class ImageApiTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::state().SCALE = 1; }

    testsupport::BareEngine bare;
    // Has to stay below bare: members are built in declaration order, and this one reads the
    // engine that bare holds.
    std::shared_ptr<Layer> layer = std::dynamic_pointer_cast<Layer>(bare.engine->topLayer);
};

TEST_F(ImageApiTest, OrderAmongTheParentsChildren) {
    auto a = wrapper();
    // The order is the image's index among its parent's children, so 0 is the back; an image with
    // no parent, like a null, answers -1.
    EXPECT_EQ(Script::getOrderForImage(a), -1) << "never attached";
    EXPECT_EQ(Script::getOrderForImage(Dynamic()), -1);

    // The layer shows its tiles, actors and overlay already: an image at the back goes under them.
    const int before = layer->getNumChildren();
    Script::attachImageToLayer(a, layer, 0, 0, Script::BACK);
    EXPECT_EQ(Script::getOrderForImage(a), 0);
    auto b = wrapper();
    Script::attachImageToLayer(b, layer, 0, 0, Script::FRONT);
    // The layer now holds before + 2 children, so the last index is before + 1: with 3 children at
    // first, a makes 4, b makes 5, and b sits at 4.
    EXPECT_EQ(Script::getOrderForImage(b), before + 1);

    Script::bringImageBack(a);
    EXPECT_EQ(Script::getOrderForImage(a), 0) << "already at the back";
    Script::bringImageForward(b);
    EXPECT_EQ(Script::getOrderForImage(b), before + 1) << "already at the front";
    Script::bringImageForward(a);
    EXPECT_EQ(Script::getOrderForImage(a), 1);
    Script::bringImageBack(a);
    EXPECT_EQ(Script::getOrderForImage(a), 0);
    Script::bringImagetoFront(a);
    EXPECT_EQ(Script::getOrderForImage(a), before + 1);
    Script::bringImageToBack(a);
    EXPECT_EQ(Script::getOrderForImage(a), 0);

    // Indexes run from 0 to before + 1 here, so before + 2 is the first one past the end. All
    // three orders end with b at the front.
    for (int order : {-1, before + 2, 1 << 30}) {
        Script::setOrderForImage(b, order);
        EXPECT_EQ(Script::getOrderForImage(b), before + 1) << order;
    }
    Script::setOrderForImage(b, 2);
    EXPECT_EQ(Script::getOrderForImage(b), 2);
}

TEST_F(ImageApiTest, AttachingToLayersAndTheHudListsEachImageOnce) {
    Config::state().antialias = true;
    Engine::state().SCALE = 2;
    auto img = wrapper();
    Script::attachImageToLayer(img, layer, 3, 4);
    // The image is already on this layer: it takes the new position, 5 * 2 = 10 and 6 * 2 = 12,
    // and the list keeps a single entry.
    Script::attachImageToLayer(img, layer, 5, 6);
    EXPECT_EQ(listed(*layer), 1u);
    EXPECT_EQ(of(img)->getParent(), layer.get());
    EXPECT_DOUBLE_EQ(of(img)->getX(), 10) << "logical positions times the scale";
    EXPECT_DOUBLE_EQ(of(img)->getY(), 12);
    EXPECT_TRUE(of(img)->get_smoothing());

    // Moving to the HUD takes it off the layer and its list.
    Script::attachImageToHUD(img, 1, 1);
    // The parent pointer and the layer's list are separate records, so the move has to update
    // both; a stale entry would show in the count for layer.
    auto hud = bare.engine->hudLayer;
    EXPECT_EQ(of(img)->getParent(), hud.get());
    EXPECT_EQ(listed(*hud), 1u);
    EXPECT_EQ(listed(*layer), 0u);

    Script::removeImage(img);
    EXPECT_EQ(of(img)->getParent(), nullptr);
    EXPECT_EQ(listed(*hud), 0u);
    Script::removeImage(img);  // detached: nothing to leave

    // A layer cleared at a scene change drops its images.
    Script::attachImageToLayer(img, layer, 0, 0);
    layer->clear();
    EXPECT_EQ(of(img)->getParent(), nullptr);
    EXPECT_EQ(listed(*layer), 0u);
}

// Unlike a layer's list, an actor's gains another entry when the same image is attached again, so
// its length is not the number of different images attached.
TEST_F(ImageApiTest, AttachingToAnActorListsEveryAttachAndRemovesTheFirst) {
    auto actor = std::make_shared<Actor>();
    actor->cacheAnchor = {16, 24};
    auto front = wrapper();
    auto img = wrapper();
    Script::attachImageToActor(front, actor, 0, 0);
    Script::attachImageToActor(img, actor, 0, 0, Script::BACK);
    EXPECT_EQ(actor->getChildIndex(of(img)), 0) << "behind what the actor shows";
    EXPECT_DOUBLE_EQ(of(img)->getX(), -16) << "against the actor's anchor";
    EXPECT_DOUBLE_EQ(of(img)->getY(), -24);
    // updatePosition() works the position out again from the actor's current anchor, giving 0 - 0
    // = 0; a copy taken at the attach would still give -16.
    actor->cacheAnchor = {0, 0};
    of(img)->updatePosition();
    EXPECT_DOUBLE_EQ(of(img)->getX(), 0) << "the anchor is held, not copied";

    Script::attachImageToActor(img, actor, 0, 0);
    EXPECT_EQ(actor->attachedImages.size(), 3u) << "no check for an earlier entry";
    const auto byName = platform::core::getMember(Dynamic(std::static_pointer_cast<platform::core::Object>(actor)),
                                                  "attachedImages")
                            .getArray();
    ASSERT_TRUE(byName);
    ASSERT_EQ(byName->size(), 3u);
    EXPECT_EQ((*byName)[1].getObjectAs<BitmapWrapper>(), of(img)) << "scripts see the images themselves";
    Script::removeImage(img);
    ASSERT_EQ(actor->attachedImages.size(), 2u);
    EXPECT_EQ(actor->attachedImages[0], of(front));
    EXPECT_EQ(actor->attachedImages[1], of(img)) << "only the first entry goes";

    // To a layer: the actor's list lets go of it, and the layer's anchor is the zero point.
    auto other = wrapper();
    Script::attachImageToActor(other, actor, 2, 2);
    Script::attachImageToLayer(other, layer, 2, 2);
    EXPECT_EQ(actor->attachedImages.size(), 2u);
    EXPECT_DOUBLE_EQ(of(other)->getX(), 2);

    // Recycling takes every image off the actor.
    actor->removeAttachedImages();
    EXPECT_EQ(of(front)->getParent(), nullptr);
    EXPECT_TRUE(actor->attachedImages.empty());
    // This image left the actor's list when it went to the layer, so clearing that list does not
    // reach it.
    EXPECT_EQ(of(other)->getParent(), layer.get()) << "an image that moved away stays where it is";
}

TEST_F(ImageApiTest, MovesAndOrigins) {
    Engine::state().SCALE = 2;
    auto img = wrapper();
    Script::setXForImage(img, 10);
    Script::setYForImage(img, 2.5);
    EXPECT_DOUBLE_EQ(of(img)->getX(), 20);
    EXPECT_DOUBLE_EQ(of(img)->getY(), 5);
    // An origin of 8 at scale 2 moves the wrapper by +16, from 20 to 36, and the bitmap inside it
    // by -16. The two cancel, so the picture stays at 36 - 16 = 20. get_imgX() leaves the origin
    // out and still gives 10.
    Script::setOriginForImage(img, 8, 8);
    EXPECT_DOUBLE_EQ(of(img)->getX(), 36);
    EXPECT_DOUBLE_EQ(of(img)->img->getX(), -16);
    EXPECT_DOUBLE_EQ(of(img)->get_imgX(), 10);
}

struct TweenCase {
    const char* name;
    std::function<void(const Dynamic&)> start;
    int endMs;
    std::function<double(BitmapWrapper&)> value;
    double atEnd;
};

TEST_F(ImageApiTest, TweensRunForTheirTruncatedMilliseconds) {
    // Some values fold two properties into one number. Growing reads scaleX * 10 + scaleY, 2 * 10
    // + 3 = 23, so swapped axes would give 32; moving adds x and y, 100 + 50 = 150. The first case
    // starts from a rotation of 30 to show that 90 is added to it, giving 120.
    const std::vector<TweenCase> cases = {
        {"spinImageBy 90 from 30", [](const Dynamic& i) { of(i)->setRotation(30), Script::spinImageBy(i, 90); }, 1000,
         [](BitmapWrapper& w) { return w.getRotation(); }, 120},
        {"spinImageTo", [](const Dynamic& i) { Script::spinImageTo(i, 45, 0.5); }, 500,
         [](BitmapWrapper& w) { return w.getRotation(); }, 45},
        {"moveImageTo over 1.5 ms runs 1 ms", [](const Dynamic& i) { Script::moveImageTo(i, 100, 50, 0.0015); }, 1,
         [](BitmapWrapper& w) { return w.get_imgX() + w.get_imgY(); }, 150},
        {"moveImageBy", [](const Dynamic& i) { Script::setXForImage(i, 5), Script::moveImageBy(i, 10, 1); }, 1000,
         [](BitmapWrapper& w) { return w.get_imgX(); }, 15},
        {"fadeImageTo", [](const Dynamic& i) { Script::fadeImageTo(i, 0.25, 0.1); }, 100,
         [](BitmapWrapper& w) { return w.getAlpha(); }, 0.25},
        {"growImageTo", [](const Dynamic& i) { Script::growImageTo(i, 2, 3, 0.2); }, 200,
         [](BitmapWrapper& w) { return w.getScaleX() * 10 + w.getScaleY(); }, 23},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The tween manager is static, so a tween left from the case before could go on running
        // beside this one.
        TweenManager::resetStatics();
        auto img = wrapper();
        c.start(img);
        const double start = c.value(*of(img));
        if (c.endMs > 1) {
            // Stops one millisecond short, so a tween of 1000 ms is seen at 999, neither at its
            // start nor at its end, and then at 1000. The 1 ms case has no such point, hence the
            // branch.
            TweenManager::update(c.endMs - 1);
            EXPECT_NE(c.value(*of(img)), c.atEnd) << "still running a millisecond before the end";
            EXPECT_NE(c.value(*of(img)), start);
            TweenManager::update(1);
        } else {
            TweenManager::update(1);
        }
        EXPECT_DOUBLE_EQ(c.value(*of(img)), c.atEnd);
    }
    // A new tween of the same property replaces the running one.
    auto img = wrapper();
    Script::moveImageTo(img, 100, 0, 1);
    TweenManager::update(500);
    // Starts halfway through the first move. Were that one still running, it would pull x towards
    // 100 during the next 1000 ms; x ends at 0, the second target.
    Script::moveImageTo(img, 0, 0, 1);
    TweenManager::update(1000);
    EXPECT_DOUBLE_EQ(of(img)->get_imgX(), 0);
    // Durations NaN or huge convert without undefined behaviour.
    Script::fadeImageTo(img, 0, std::nan(""));
    // In C++ converting a NaN or a value beyond an integer type's range is undefined, so both must
    // be caught before the seconds become whole milliseconds.
    Script::fadeImageTo(img, 0, 1e300);
}

TEST_F(ImageApiTest, FiltersSitOnTheImagesBitmapInCallOrder) {
    auto img = wrapper();
    auto negative = Script::createNegativeFilter();
    auto sepia = Script::createSepiaFilter();
    Script::setFilterForImage(img, negative);
    // The second call adds to the end of the list instead of replacing the negative filter, so the
    // list keeps the call order.
    Script::setFilterForImage(img, sepia);
    ASSERT_EQ(of(img)->img->getFilters().size(), 2u);
    EXPECT_EQ(of(img)->img->getFilters()[0], negative);
    EXPECT_EQ(of(img)->img->getFilters()[1], sepia);
    EXPECT_TRUE(of(img)->getFilters().empty()) << "not on the wrapper";
    Script::clearFiltersForImage(img);
    EXPECT_TRUE(of(img)->img->getFilters().empty());

    testsupport::TraceRecorder trace;
    Script::setFilterForImage(img, nullptr);
    EXPECT_TRUE(of(img)->img->getFilters().empty());
    EXPECT_TRUE(trace.has("setFilterForImage: no filter given; the image's filters are left as they are"));
}

TEST_F(ImageApiTest, NullsWrongKindsAndMissingArgumentsByName) {
    testsupport::TraceRecorder trace;
    const char* ops[] = {"setOrderForImage",   "getOrderForImage", "bringImageBack",     "bringImageForward",
                         "bringImageToBack",   "bringImagetoFront", "attachImageToActor", "attachImageToHUD",
                         "attachImageToLayer", "removeImage",      "setXForImage",       "setYForImage",
                         "setOriginForImage",  "fadeImageTo",      "growImageTo",        "spinImageTo",
                         "spinImageBy",        "moveImageTo",      "moveImageBy",        "setFilterForImage",
                         "clearFiltersForImage"};
    // Anything that is not an attached image counts as none: nothing happens, nothing is traced.
    const Dynamic notImages[] = {Dynamic(), Dynamic(std::make_shared<BitmapData>(1, 1)), Dynamic("img"),
                                 Dynamic::array()};
    for (const char* op : ops) {
        SCOPED_TRACE(op);
        callByName(op);
        // The attach calls get a number where the actor or layer belongs and still trace nothing,
        // so the image is checked before the other arguments.
        for (const auto& img : notImages) callByName(op, {img, 1, 2, 3, 4});
    }
    EXPECT_TRUE(trace.lines.empty());

    // A real image with every other argument missing or of the wrong kind.
    auto img = wrapper();
    // One image goes through the whole list, so each call meets the state the ones before it left,
    // attached or not.
    for (const char* op : ops) {
        SCOPED_TRACE(op);
        callByName(op, {img});
        callByName(op, {img, "x", Dynamic::map(), std::nan(""), 1e300});
    }
    EXPECT_TRUE(trace.has("attachImageToActor: no actor given; the image is not attached"));
    EXPECT_TRUE(trace.has("attachImageToLayer: no layer given; the image is not attached"));
}

// A plain TEST without the fixture, so no BareEngine is built and there is no HUD layer to attach
// to.
TEST(ImageApiNoEngine, TheHudNeedsAnEngine) {
    testsupport::TraceRecorder trace;
    auto img = wrapper();
    Script::attachImageToHUD(img, 0, 0);
    EXPECT_EQ(of(img)->getParent(), nullptr);
    EXPECT_TRUE(trace.has("attachImageToHUD: there is no HUD layer before the engine starts; the image is not attached"));
}

}  // namespace
