// A steady frame allocates nothing: heap allocations on the main thread (malloc, calloc,
// realloc, operator new, pixman's and Cairo's included) counted over frames after a warm-up.
// Each hot path the engine adds gets a case here.
#include "../support/AllocCounter.h"
#include "../support/CompositeScene.h"

#include "platform/display/Bitmap.h"
#include "platform/display/Stage.h"
#include "platform/events/EventDispatcher.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

// The whole file in a namespace of its own: the test build compiles it in one unit with other
// files, and its names and the namespaces it opens stay out of theirs.
namespace framealloctest {

using namespace platform::display;
using orvint::test::AllocCounter;
using orvint::test::CompositeScene;

namespace {

constexpr int STEADY_FRAMES = 10;

}  // namespace

TEST(AllocCounterTest, SeesTheCLibraryAllocatorAndOperatorNew) {
    // Without this, a counter blind to malloc would pass every frame test below.
    AllocCounter counter;
    // Volatile, so an optimiser may not drop an allocation whose result is only freed.
    void* volatile p = std::malloc(24);
    EXPECT_EQ(counter.count(), 1);
    void* volatile q = std::calloc(3, 8);
    EXPECT_EQ(counter.count(), 2);
    p = std::realloc(p, 4096);
    EXPECT_EQ(counter.count(), 3);
    int* volatile n = new int(7);
    EXPECT_EQ(counter.count(), 4);
    delete n;
    std::free(q);
    std::free(p);
    EXPECT_EQ(counter.count(), 4);
}

TEST(FrameAllocTest, CompositeSceneWithTranslucentAndFadingSpritesAllocatesNothing) {
    CompositeScene scene(300);
    // Warm-up: one whole fade cycle, so every alpha level the steady frames meet has been seen.
    int n = 0;
    for (; n < 64; ++n) scene.frame(n);
    AllocCounter counter;
    for (int i = 0; i < STEADY_FRAMES; ++i, ++n) scene.frame(n);
    EXPECT_EQ(counter.count(), 0) << "allocations in " << STEADY_FRAMES << " steady frames";
}

TEST(FrameAllocTest, AFadeThroughLevelsNotSeenBeforeAllocatesOnlyOncePerLevel) {
    // Masks are made once per 8-bit alpha: a second pass through the same levels is free.
    auto stage = std::make_shared<Stage>(4, 4, 0);
    auto bmp = std::make_shared<Bitmap>(std::make_shared<BitmapData>(2, 2, true, 0xFFFF8040));
    stage->addChild(bmp);
    stage->render();
    for (int level = 1; level < 255; ++level) {
        bmp->setAlpha(level / 255.0);
        stage->render();
    }
    AllocCounter counter;
    for (int level = 254; level > 0; --level) {
        bmp->setAlpha(level / 255.0);
        stage->render();
    }
    EXPECT_EQ(counter.count(), 0);
}

TEST(FrameAllocTest, StaticBitmapsAndEnterFrameToThreeListenersAllocateNothing) {
    auto stage = std::make_shared<Stage>(CompositeScene::W, CompositeScene::H, 0x102030);
    auto art = CompositeScene::sheet(32, 32, 3);
    for (int i = 0; i < 50; ++i) {
        auto b = std::make_shared<Bitmap>(art);
        b->setX((i * 41) % (CompositeScene::W - 32));
        b->setY((i * 29) % (CompositeScene::H - 32));
        stage->addChild(b);
    }
    int calls = 0;
    std::vector<platform::events::Listener> listeners;
    for (int i = 0; i < 3; ++i) {
        listeners.push_back(platform::events::makeListener([&calls](platform::events::Event&) { ++calls; }));
        stage->addEventListener(platform::events::Event::ENTER_FRAME, listeners.back());
    }
    platform::events::Event enterFrame(platform::events::Event::ENTER_FRAME);
    auto frame = [&] {
        stage->dispatchEvent(enterFrame);
        stage->render();
    };
    frame();
    frame();
    AllocCounter counter;
    for (int i = 0; i < STEADY_FRAMES; ++i) frame();
    EXPECT_EQ(counter.count(), 0);
    EXPECT_EQ(calls, 3 * (STEADY_FRAMES + 2));
}

}  // namespace framealloctest
