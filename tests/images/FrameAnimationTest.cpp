// Frame animation after its model's frames were rebuilt (a graphics reload): the filtered images
// of the old frames go, and each new frame is filtered when it is shown.
#include "com/quorbel/Engine.h"
#include "com/quorbel/graphics/BitmapAnimation.h"
#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/models/actor/Animation.h"
#include "com/quorbel/models/actor/Sprite.h"
#include "platform/core/ClassRegistry.h"
#include "platform/display/BitmapData.h"
#include "platform/display/ColorMatrixFilter.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using com::quorbel::Engine;
using com::quorbel::graphics::BitmapAnimation;
using com::quorbel::models::actor::Animation;
using com::quorbel::models::actor::Sprite;
using platform::core::Dynamic;
using platform::display::BitmapData;

// Inverts red, green and blue.
BitmapAnimation::FilterList negative() {
    auto list = std::make_shared<std::vector<platform::display::BitmapFilterPtr>>();
    list->push_back(std::make_shared<platform::display::ColorMatrixFilter>(std::initializer_list<double>{
        -1, 0, 0, 0, 255, 0, -1, 0, 0, 255, 0, 0, -1, 0, 255, 0, 0, 0, 1, 0}));
    return list;
}

TEST(FrameAnimationTest, FramesUpdatedDropsFilteredImagesOfTheOldFrames) {
    com::quorbel::models::GameModel::makeEmpty();
    Engine::state().SCALE = 1;
    Sprite sprite{7, 0, "Hero", 0, true};
    auto m = Animation::make(0, "walk", &sprite, nullptr, nullptr, true, false, 4, 2, 0, 0, {10, 10}, 2, 2, 1);
    m->frames[0] = std::make_shared<BitmapData>(2, 2, true, 0xFF102030u);
    m->frames[1] = std::make_shared<BitmapData>(2, 2, true, 0xFF405060u);
    sprite.animations[0] = m;
    auto anim = std::make_shared<BitmapAnimation>(m);
    BitmapAnimation& b = *anim;
    b.set_filter(negative());
    b.setFrame(1);
    b.setFrame(0);
    ASSERT_EQ(b.getBitmapData()->getPixel32(0, 0), 0xFFEFDFCFu);
    ASSERT_TRUE(b.filteredFrames[1]);
    const auto byName = platform::core::getMember(Dynamic(std::static_pointer_cast<platform::core::Object>(anim)),
                                                  "filter");
    ASSERT_TRUE(byName.getArray());
    EXPECT_EQ(byName.getArray()->size(), 1u) << "scripts read the filter list";

    // The graphics reload: new bitmaps, new colours.
    m->frames[0] = std::make_shared<BitmapData>(2, 2, true, 0xFF000000u);
    m->frames[1] = std::make_shared<BitmapData>(2, 2, true, 0xFFFFFFFFu);
    b.framesUpdated();
    EXPECT_EQ(b.getBitmapData()->getPixel32(0, 0), 0xFFFFFFFFu) << "the frame on show filtered from its new bitmap";
    EXPECT_FALSE(b.filteredFrames[1]) << "the other frame waits for its next showing";
    b.setFrame(1);
    EXPECT_EQ(b.getBitmapData()->getPixel32(0, 0), 0xFF000000u);

    // Without a filter the new frames show as they are.
    b.set_filter(nullptr);
    b.framesUpdated();
    EXPECT_EQ(b.getBitmapData(), m->frames[1]);
}

}  // namespace
