/*
 * Checks a mask that takes its size from a bitmap but takes no part in collisions. The cases build
 * masks over blank images, assign them to actors from the shared fixture and ask for collisions in
 * both directions. They also swap the image, which must carry through to the list holding the
 * mask, and pass null or wrongly typed images, which must end in a script error.
 */
#include "MaskFixture.h"

#include "com/quorbel/models/collision/Hitbox.h"
#include "com/quorbel/models/collision/Masklist.h"
#include "com/quorbel/models/collision/Pixelmask.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/ScriptError.h"
#include "platform/display/BitmapData.h"

#include <gtest/gtest.h>

namespace {

using com::quorbel::models::collision::Hitbox;
using com::quorbel::models::collision::Mask;
using com::quorbel::models::collision::Masklist;
using com::quorbel::models::collision::Pixelmask;
using maskfixture::actorAt;
using platform::display::BitmapData;

std::shared_ptr<BitmapData> image(int w, int h) { return std::make_shared<BitmapData>(w, h); }

TEST(Pixelmask, TakesItsSizeFromTheImage) {
    Pixelmask p(image(32, 16), 5, 7);
    EXPECT_EQ(p.get_width(), 32);
    EXPECT_EQ(p.get_height(), 16);
    EXPECT_EQ(p.get_x(), 5);
    EXPECT_EQ(p.get_y(), 7);
    EXPECT_EQ(p.threshold, 1);
    EXPECT_TRUE(p.solid);
    EXPECT_EQ(p.groupID, 0);
}

TEST(Pixelmask, NeverCollidesWithAnyKind) {
    maskfixture::matrix(4, {{0, 0}});
    auto a = actorAt(0, 0, 40, 40);
    auto b = actorAt(0, 0, 40, 40);
    auto p = std::make_shared<Pixelmask>(image(32, 32));
    // Both actors are placed alike and the masks are 32 by 32, so a false answer does not come
    // from distance.
    p->assignTo(a.get());
    Hitbox h(32, 32);
    Mask plain;
    Pixelmask q(image(32, 32));
    auto member = std::make_shared<Hitbox>(32, 32);
    Masklist list({member}, b.get());
    for (Mask* other : std::initializer_list<Mask*>{&h, &plain, &q}) {
        other->assignTo(b.get());
        // Asked both ways round, because each kind of mask has its own collide and either side may
        // be the caller.
        EXPECT_FALSE(p->collide(*other)) << other->className();
        EXPECT_FALSE(other->collide(*p)) << other->className();
    }
    EXPECT_FALSE(p->collide(list));
    EXPECT_FALSE(list.collide(*p));
    p->threshold = 0;
    EXPECT_FALSE(p->collide(h));
    // A refused check leaves no trace: neither mask remembers the other as last checked.
    EXPECT_EQ(h.lastCheckedMask, nullptr);
    EXPECT_EQ(p->lastCheckedMask, nullptr);
}

TEST(Pixelmask, NewDataResizesAndUpdatesTheList) {
    auto a = actorAt(0, 0);
    auto p = std::make_shared<Pixelmask>(image(10, 10));
    Masklist list({p}, a.get());
    EXPECT_EQ(list.get_width(), 10);
    p->set_data(image(64, 8));
    EXPECT_EQ(p->get_width(), 64);
    EXPECT_EQ(p->get_height(), 8);
    // Nothing is called on the list in between, so the mask itself must tell it. The height goes
    // from 10 to 8, which shows that the list shrinks as well as grows.
    EXPECT_EQ(list.get_width(), 64);
    EXPECT_EQ(list.get_height(), 8);
}

TEST(Pixelmask, ANullImageIsTheConstructorsError) {
    try {
        Pixelmask p(nullptr);
        FAIL() << "no error";
    } catch (const platform::core::ScriptError& e) {
        EXPECT_STREQ(e.what(), "Invalid Pixelmask source image.");
    }
    Pixelmask p(image(12, 4));
    try {
        p.set_data(nullptr);
        FAIL() << "no error";
    } catch (const platform::core::ScriptError& e) {
        EXPECT_STREQ(e.what(), "Invalid Pixelmask source image.");
    }
    // The image is checked before anything changes, so a failed set_data leaves the old size and
    // data in place.
    EXPECT_EQ(p.get_width(), 12);
    EXPECT_NE(p.get_data(), nullptr);

    const auto* cls = platform::core::ClassRegistry::find("com.quorbel.models.collision.Pixelmask");
    ASSERT_NE(cls, nullptr);
    platform::core::DynamicArray notAnImage{platform::core::Dynamic("picture.png")};
    // Creation by class name takes untyped arguments, so a string can arrive where an image
    // belongs; it must raise the script error too.
    EXPECT_THROW(cls->create(notAnImage), platform::core::ScriptError);
}

}  // namespace
