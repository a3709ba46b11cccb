// Attached images: the position against the parent's anchor and the origin, the screen-scale
// change, the anchor an actor shares with its images, the tweens and the class by name.
#include "../support/EngineTestSupport.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/graphics/BitmapWrapper.h"
#include "com/quorbel/graphics/BitmapTweenProperties.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/models/actor/Animation.h"
#include "com/quorbel/models/actor/Sprite.h"
#include "com/quorbel/utils/motion/TweenManager.h"
#include "platform/core/ClassRegistry.h"
#include "platform/display/BitmapData.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using com::quorbel::Engine;
using com::quorbel::graphics::BitmapWrapper;
using com::quorbel::models::Actor;
using com::quorbel::models::actor::Animation;
using com::quorbel::models::actor::Sprite;
using com::quorbel::utils::motion::TweenManager;
using platform::display::Bitmap;
using platform::display::BitmapData;
using platform::geom::Point;

// Shared ownership matters here: the tween properties reach the wrapper back through bmp.lock(), a
// weak link that needs a shared_ptr owner.
std::shared_ptr<BitmapWrapper> wrapper(int w = 4, int h = 4) {
    return std::make_shared<BitmapWrapper>(std::make_shared<Bitmap>(std::make_shared<BitmapData>(w, h, true, 0xFF112233u)));
}

// An actor showing one animation of w × h scene pixels, so its frame sits at (−w/2, −h/2).
std::shared_ptr<Actor> actorWithFrame(const std::shared_ptr<Sprite>& sprite, const std::string& name, int w, int h) {
    // The next id is the number of animations the sprite already has, so repeated calls on one
    // sprite give 0, 1, 2… and the newest animation has the highest id.
    const int id = static_cast<int>(sprite->animations.size());
    auto a = Animation::make(id, name, sprite.get(), nullptr, nullptr, true, false, w, h, w / 2.0, h / 2.0, {10}, 1, 1, 1);
    const double s = Engine::state().SCALE;
    // Frames are stored in screen pixels, scene size times the current scale: 32 × 48 gives 64 ×
    // 96 at scale 2. The scale therefore has to be set before this helper is called.
    a->frames[0] = std::make_shared<BitmapData>(static_cast<int>(w * s), static_cast<int>(h * s), true, 0xFF445566u);
    sprite->animations[id] = a;
    auto actor = std::make_shared<Actor>();
    actor->physicsMode = 2;
    actor->sprite = sprite;
    actor->addAnim(a);
    return actor;
}

// The scale lives in the engine's global state and outlasts a test, so each test starts from an
// empty model and scale 1 whatever the one before it left behind.
class BitmapWrapperTest : public ::testing::Test {
protected:
    void SetUp() override {
        com::quorbel::models::GameModel::makeEmpty();
        Engine::state().SCALE = 1;
    }
};

// Each step runs at the scale given, against the zero anchor; the expected numbers are the
// wrapper's position and the image's offset inside it after the last step.
struct PlaceCase {
    const char* name;
    // Run in order on one wrapper, which starts fresh for each case; an empty list checks the
    // state straight after construction.
    std::vector<std::function<void(BitmapWrapper&)>> steps;
    double x, y, imgX, imgY;
};

// The scale is set when the step runs, not when the table is built, and is captured by value so
// the step can outlive this call. It isn't put back afterwards: the next step or the next case
// sets its own.
std::function<void(BitmapWrapper&)> atScale(double s, std::function<void(BitmapWrapper&)> f) {
    return [s, f](BitmapWrapper& w) {
        Engine::state().SCALE = s;
        f(w);
    };
}

TEST_F(BitmapWrapperTest, PositionFollowsImgOriginAndScale) {
    // With the zero anchor the numbers follow position = (img + origin) × scale and image offset =
    // −origin × scale. For imgX 10, origin (8, 8) and scale 2 that is x = 18 × 2 = 36, y = 8 × 2 =
    // 16 and offset −16, so the image's corner shows at 36 − 16 = 20 = 10 × 2. Both orders of the
    // two setters must give the same result.
    const std::vector<PlaceCase> cases = {
        {"fresh: at the sprite's place, image at its corner", {}, 0, 0, 0, 0},
        {"imgX 10 at scale 2", {atScale(2, [](BitmapWrapper& w) { w.set_imgX(10); })}, 20, 0, 0, 0},
        // The origin moves the wrapper onto it and the image back: the image stays at 20.
        {"imgX 10 then origin (8, 8) at scale 2",
         {atScale(2, [](BitmapWrapper& w) { w.set_imgX(10); }), atScale(2, [](BitmapWrapper& w) { w.setOrigin(8, 8); })},
         36, 16, -16, -16},
        {"origin (8, 8) then imgX 10 at scale 2",
         {atScale(2, [](BitmapWrapper& w) { w.setOrigin(8, 8); }), atScale(2, [](BitmapWrapper& w) { w.set_imgX(10); })},
         36, 16, -16, -16},
        {"scale 1 to 2: updateScale doubles the position",
         {atScale(1, [](BitmapWrapper& w) { w.set_imgX(10); }), atScale(2, [](BitmapWrapper& w) { w.updateScale(); })},
         20, 0, 0, 0},
        // The image's offset follows the scale too, so its corner lands on imgX × 2 = 20 and the
        // origin keeps its image point.
        {"scale 1 to 2 with origin (8, 8)",
         {atScale(1, [](BitmapWrapper& w) { w.set_imgX(10), w.set_imgY(5), w.setOrigin(8, 8); }),
          atScale(2, [](BitmapWrapper& w) { w.updateScale(); })},
         36, 26, -16, -16},
        {"updatePosition re-places at the current scale",
         {atScale(1, [](BitmapWrapper& w) { w.set_imgY(3); }), atScale(3, [](BitmapWrapper& w) { w.updatePosition(); })},
         0, 9, 0, 0},
        {"a second origin moves by the difference only",
         {atScale(2, [](BitmapWrapper& w) { w.set_imgX(1), w.setOrigin(2, 0), w.setOrigin(5, 1); })}, 12, 2, -10, -2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once for the whole table, and the previous case may have ended at scale 2 or
        // 3, so the scale is reset before the wrapper is built.
        Engine::state().SCALE = 1;
        auto w = wrapper();
        for (const auto& step : c.steps) step(*w);
        EXPECT_DOUBLE_EQ(w->getX(), c.x);
        EXPECT_DOUBLE_EQ(w->getY(), c.y);
        // The image's own coordinates are relative to the wrapper; its place in the parent is the
        // sum of the two.
        EXPECT_DOUBLE_EQ(w->img->getX(), c.imgX);
        EXPECT_DOUBLE_EQ(w->img->getY(), c.imgY);
    }
}

TEST_F(BitmapWrapperTest, TheImageIsTheOnlyChildAndSmoothingIsTheImages) {
    // Smoothing is passed as true so that the first check can tell the bitmap's own flag from a
    // plain false default.
    auto bitmap = std::make_shared<Bitmap>(std::make_shared<BitmapData>(2, 2, true, 0), Bitmap::PixelSnapping::AUTO, true);
    BitmapWrapper w(bitmap);
    ASSERT_EQ(w.getNumChildren(), 1);
    EXPECT_EQ(w.getChildAt(0), bitmap);
    EXPECT_TRUE(w.get_smoothing()) << "starts with the bitmap's own flag";
    w.set_smoothing(false);
    // Set through the wrapper but read from the bitmap, which shows the flag is handed on and not
    // kept as a separate copy.
    EXPECT_FALSE(bitmap->getSmoothing());
    EXPECT_EQ(w.get_imgX(), 0);
    EXPECT_EQ(w.get_imgY(), 0);

    // No bitmap: an empty one, so every operation has an image to work on.
    BitmapWrapper empty(nullptr);
    ASSERT_TRUE(empty.img);
    empty.setOrigin(1, 1);
    empty.set_smoothing(true);
    EXPECT_TRUE(empty.get_smoothing());
}

TEST_F(BitmapWrapperTest, AnActorsImagesShareItsAnchorAndFollowItsAnimation) {
    auto sprite = std::make_shared<Sprite>(3, 0, "Knight", 0, true);
    auto actor = actorWithFrame(sprite, "tall", 32, 48);
    // Called only for its effect on the sprite: the returned actor is dropped, while the animation
    // stays registered. A size of 0 × 0 puts the origin, and so the later anchor, at (0, 0).
    actorWithFrame(sprite, "wide", 0, 0);
    // The last entry has the highest id, which is the animation just added.
    auto wide = sprite->animations.rbegin()->second;
    actor->addAnim(wide);
    actor->switchAnimation("tall");
    // Half of 32 × 48. An ASSERT, since every position below is worked out from this anchor.
    ASSERT_EQ(actor->cacheAnchor, Point(16, 24));

    auto w = wrapper();
    // An aliasing pointer: it points at the anchor inside the actor but shares the actor's
    // ownership count. The wrapper thus sees the anchor change in place and can tell when the
    // actor is gone.
    w->setCacheParentAnchor(std::shared_ptr<const Point>(actor, &actor->cacheAnchor));
    actor->addChild(w);
    actor->attachedImages.push_back(w);
    // The value is still 0, but the wrapper must now land at 0 − 16 and 0 − 24, because the anchor
    // is subtracted from the position.
    w->set_imgX(0);
    w->set_imgY(0);
    EXPECT_DOUBLE_EQ(w->getX(), -16) << "on the frame's top-left corner";
    EXPECT_DOUBLE_EQ(w->getY(), -24);

    // A switch to a frame of another size moves the anchor in place and re-places the image.
    actor->switchAnimation("wide");
    EXPECT_EQ(actor->cacheAnchor, Point(0, 0));
    EXPECT_DOUBLE_EQ(w->getX(), 0);
    EXPECT_DOUBLE_EQ(w->getY(), 0);

    // The actor gone: the image falls back to the zero anchor instead of reading freed memory.
    actor->switchAnimation("tall");
    // The actor is back on "tall", so its anchor is (16, 24) again. Under "wide" the final x would
    // be 0 with or without the fallback, and the last check would prove nothing.
    actor->removeAttachedImages();
    EXPECT_EQ(w->getParent(), nullptr) << "recycling takes the images off the actor";
    actor.reset();
    w->updatePosition();
    EXPECT_DOUBLE_EQ(w->getX(), 0);
}

TEST_F(BitmapWrapperTest, TweensMoveTheWrapperAtEveryStep) {
    // At scale 2 the scene value and the screen position differ, so imgX 50 and x 100 can't be
    // mistaken for each other.
    Engine::state().SCALE = 2;
    auto w = wrapper();
    auto props = w->get_tweenProps();
    EXPECT_EQ(w->get_tweenProps(), props) << "made once and kept";
    EXPECT_EQ(props->bmp.lock(), w);

    props->cancel();  // nothing ran: nothing to do
    EXPECT_FALSE(props->xy->active);

    // The arguments are from and to for x, then from and to for y, the easing and the duration.
    // With a null easing the values run linearly, as the halfway numbers below show.
    props->xy->tween(0, 100, 0, 50, nullptr, 100);
    props->angle->tween(0, 90, nullptr, 100);
    props->alpha->tween(1, 0, nullptr, 100);
    props->scaleXY->tween(1, 3, 1, 2, nullptr, 100);
    // The test moves the tween clock by hand: 50 of 100 is exactly halfway, so the angle is 45 and
    // the scales are 1 + 2 × 0.5 = 2 and 1 + 1 × 0.5 = 1.5.
    TweenManager::update(50);
    EXPECT_DOUBLE_EQ(w->get_imgX(), 50);
    EXPECT_DOUBLE_EQ(w->getX(), 100) << "repositioned through the setter";
    EXPECT_DOUBLE_EQ(w->getRotation(), 45);
    EXPECT_DOUBLE_EQ(w->getAlpha(), 0.5);
    EXPECT_DOUBLE_EQ(w->getScaleX(), 2);
    EXPECT_DOUBLE_EQ(w->getScaleY(), 1.5);

    props->pause();
    // Time passed while paused must not count; otherwise imgX would already be 60.
    TweenManager::update(10);
    EXPECT_DOUBLE_EQ(w->get_imgX(), 50);
    props->unpause();
    // 50 + 100 runs past the duration of 100, so the values must stop at their ends, 100 and 50,
    // and not overshoot.
    TweenManager::update(100);
    EXPECT_DOUBLE_EQ(w->get_imgX(), 100);
    EXPECT_DOUBLE_EQ(w->get_imgY(), 50);
    EXPECT_DOUBLE_EQ(w->getY(), 100);

    // Cancelled mid-way: the values stay as reached.
    props->xy->tween(100, 0, 50, 0, nullptr, 100);
    // 10 of 100 on the way from 100 down to 0 gives 90. Without the cancel, the next update of 50
    // would take it on to 40.
    TweenManager::update(10);
    props->cancel();
    TweenManager::update(50);
    EXPECT_DOUBLE_EQ(w->get_imgX(), 90);
    EXPECT_FALSE(props->xy->active);
}

TEST_F(BitmapWrapperTest, ARunningTweenOutlivesItsWrapperHarmlessly) {
    auto w = wrapper();
    // A copy of the shared pointer keeps the tween alive after the wrapper and its properties are
    // released.
    auto tween = w->get_tweenProps()->xy;
    tween->tween(0, 10, 0, 10, nullptr, 100);
    w.reset();
    // Two updates, so that both a step on the way and the finish at 50 + 60 = 110, past the
    // duration, happen with no wrapper left to move.
    TweenManager::update(50);
    TweenManager::update(60);
    EXPECT_DOUBLE_EQ(tween->value1, 10);
}

TEST_F(BitmapWrapperTest, TheScreenReloadReachesWrappersOnActorsAndLayers) {
    testsupport::BareEngine bare;
    auto& s = Engine::state();
    s.SCALE = 1;
    // Changes the scale in the middle of the reload, so the wrappers have to be re-placed after
    // this callback has run.
    bare.root->onInitScreen = [&](bool) { s.SCALE = 2; };
    auto layer = bare.engine->topLayer;
    auto onLayer = wrapper();
    layer->addChild(onLayer);
    onLayer->set_imgX(10);
    auto actor = std::make_shared<Actor>();
    // One wrapper sits directly on the layer and the other two levels further down, under an actor
    // in the actor container, so the reload has to search the tree in depth.
    layer->actorContainer->addChild(actor);
    auto onActor = wrapper();
    actor->addChild(onActor);
    onActor->set_imgY(7);
    // A raw pointer: bare keeps ownership of the root. It has to be set before the reload, which
    // reaches the callback through it.
    bare.engine->root = bare.root.get();
    bare.engine->reloadScreen();
    // Checked first, so that a callback that never ran isn't taken for wrappers that were missed.
    ASSERT_EQ(s.SCALE, 2);
    EXPECT_DOUBLE_EQ(onLayer->getX(), 20);
    EXPECT_DOUBLE_EQ(onActor->getY(), 14);
}

TEST_F(BitmapWrapperTest, ReachableByNameWithNullsAndMissingArguments) {
    using platform::core::ClassRegistry;
    using platform::core::Dynamic;
    using platform::core::DynamicArray;
    Engine::state().SCALE = 2;
    const auto* info = ClassRegistry::find(BitmapWrapper::CLASS_NAME);
    ASSERT_TRUE(info);
    DynamicArray none;
    auto w = std::dynamic_pointer_cast<BitmapWrapper>(info->create(none));
    ASSERT_TRUE(w);
    // By name the wrapper also takes bare bitmap data, which ends up in an image of its own, as
    // the width of 3 shows.
    DynamicArray withData{Dynamic(std::make_shared<BitmapData>(3, 3, true, 0))};
    auto w2 = std::dynamic_pointer_cast<BitmapWrapper>(info->create(withData));
    ASSERT_TRUE(w2);
    EXPECT_EQ(w2->img->getBitmapData()->getWidth(), 3);

    const Dynamic self(std::static_pointer_cast<platform::core::Object>(w));
    for (const char* op : {"set_imgX", "set_imgY", "get_imgX", "get_imgY", "set_smoothing", "get_smoothing",
                           "setOrigin", "updatePosition", "updateScale", "get_tweenProps"}) {
        SCOPED_TRACE(op);
        DynamicArray args;
        EXPECT_NO_THROW(platform::core::callMember(self, op, args));
        // Two nulls, enough for setOrigin, which takes the most arguments here; for the getters
        // they are surplus and must be ignored.
        DynamicArray nulls{Dynamic(), Dynamic()};
        EXPECT_NO_THROW(platform::core::callMember(self, op, nulls));
    }
    // (5 + 0) × 2 = 10 holds only if the null and missing arguments above left the origin at 0.
    // Reading imgX back gives the unscaled 5.
    platform::core::setMember(self, "imgX", Dynamic(5));
    EXPECT_DOUBLE_EQ(w->getX(), 10);
    EXPECT_EQ(platform::core::getMember(self, "imgX").asNumber(), 5);
    EXPECT_TRUE(platform::core::getMember(self, "tweenProps").getObjectAs<com::quorbel::graphics::BitmapTweenProperties>());
    EXPECT_EQ(platform::core::getMember(self, "img").getObjectAs<BitmapData>(), nullptr) << "the empty bitmap";

    const auto* propsInfo = ClassRegistry::find(com::quorbel::graphics::BitmapTweenProperties::CLASS_NAME);
    ASSERT_TRUE(propsInfo);
    // Created without arguments, these properties have no wrapper to write to, so the update
    // callbacks must cope with that.
    const Dynamic props(propsInfo->create(none));
    for (const char* op : {"pause", "unpause", "cancel", "onUpdateXY", "onUpdateAngle", "onUpdateAlpha", "onUpdateScaleXY"}) {
        SCOPED_TRACE(op);
        DynamicArray args;
        EXPECT_NO_THROW(platform::core::callMember(props, op, args));
    }
}

}  // namespace
