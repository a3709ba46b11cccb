/*
 * Checks what a bare engine holds right after construction: the order of the layers under the
 * root, the registration as the current engine, the sound channels and the predefined groups. The
 * root's child order is the drawing order, back to front.
 */
#include "../support/EngineTestSupport.h"

#include "com/quorbel/models/SoundChannel.h"
#include "com/quorbel/models/actor/Group.h"

#include <gtest/gtest.h>

namespace {

using com::quorbel::Engine;

TEST(BareEngine, BuildsTheRootsChildrenInOrderAndIsTheEngine) {
    testsupport::BareEngine t;
    auto& root = *t.root;
    // Headless there is no GL, so no shader layer between the debug layer and the mask.
    ASSERT_EQ(t.engine->shaderLayer, nullptr);
    ASSERT_EQ(root.getNumChildren(), 6);
    EXPECT_EQ(root.getChildAt(0), t.engine->colorLayer);
    EXPECT_EQ(root.getChildAt(1), t.engine->master);
    EXPECT_EQ(root.getChildAt(2), t.engine->hudLayer);
    EXPECT_EQ(root.getChildAt(3), t.engine->transitionLayer);
    EXPECT_EQ(root.getChildAt(4), t.engine->debugLayer);
    EXPECT_EQ(root.getChildAt(5), t.root->mask);
    EXPECT_EQ(Engine::get(), t.engine.get());
    ASSERT_EQ(t.engine->channels->size(), 32u);
    // A channel's number must equal its place in the list, from 0 to 31.
    for (int n = 0; n < 32; ++n) EXPECT_EQ(t.engine->channels->items[n]->channelNum, n);
    EXPECT_EQ(t.engine->groups->get(-2)->name, "Regions");
}

}  // namespace
