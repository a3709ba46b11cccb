// The actor's animations: what adding one files per physics mode, what a switch does to size,
// origin, shapes, filters and visibility, the frame operations, moving the origin while the
// actor stays where it is drawn, the drawing transform's numbers, drawing into a context, the
// refresh after a sprite reload, blend modes, and the operations by name.
#include "../support/TraceRecorder.h"

#include "com/quorbel/Config.h"
#include "com/quorbel/Engine.h"
#include "com/quorbel/graphics/BitmapAnimation.h"
#include "com/quorbel/graphics/G.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/models/actor/Animation.h"
#include "com/quorbel/models/actor/Sprite.h"
#include "com/quorbel/models/collision/Grid.h"
#include "com/quorbel/models/collision/Hitbox.h"
#include "com/quorbel/models/collision/Masklist.h"
#include "com/quorbel/models/physics/BodyData.h"
#include "com/quorbel/models/physics/BodyDef.h"
#include "com/quorbel/models/physics/FixtureDef.h"
#include "com/quorbel/models/physics/PhysicsWorld.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/ScriptError.h"
#include "platform/display/BitmapData.h"
#include "platform/display/ColorMatrixFilter.h"
#include "platform/display/Graphics.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using com::quorbel::Config;
using com::quorbel::Engine;
using com::quorbel::graphics::BitmapAnimation;
using com::quorbel::graphics::G;
using com::quorbel::models::Actor;
using com::quorbel::models::actor::Animation;
using com::quorbel::models::actor::AnimationPtr;
using com::quorbel::models::actor::Sprite;
using com::quorbel::models::collision::Grid;
using com::quorbel::models::collision::Hitbox;
using com::quorbel::models::collision::Mask;
using com::quorbel::models::collision::Masklist;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using platform::display::BitmapData;
using platform::geom::Point;
namespace physics = com::quorbel::models::physics;

// Radians per degree, for setting body angles and checking the sine in a fill matrix: 90 * RAD is
// a quarter turn.
constexpr double RAD = 0.01745329251994278;

// Opaque, with the lowest byte counting up, so the frames of one animation differ in content as
// well as in identity.
std::uint32_t colour(int i) { return 0xFF405060u + static_cast<std::uint32_t>(i); }

// A fresh fixture object, and so a fresh sprite, exists for each test. anim() registers animations
// on that sprite, and actor() builds an actor whose animations all come from it.
class ActorDrawingTest : public ::testing::Test {
protected:
    void SetUp() override { com::quorbel::models::GameModel::makeEmpty(); }

    // Tests fill this with designated initializers, which must follow the declaration order:
    // .frames after .oy, .simple before .physics. A new field has to be placed with that in mind.
    struct AnimRecipe {
        std::string name;
        int w = 32, h = 32;  // frame size in scene pixels
        // The centre of the default 32 by 32 frame. A recipe with another size must give its own
        // origin to stay centred, as 20 by 10 does with (10, 5).
        double ox = 16, oy = 16;
        int frames = 1;
        bool loaded = true;  // frames made at the current scale; else the placeholders stay
        Animation::MaskMap simple = nullptr;
        Animation::FixtureMap physics = nullptr;
    };
    // Makes the animation and registers it on the sprite, but not on an actor. Tests that need one
    // without shapes or origin filed can pass the result to addAnimation inside a display object.
    AnimationPtr anim(const AnimRecipe& s) {
        // The next free id, as nothing is removed from the sprite: the first recipe of a test gets
        // 0, the second 1. The reload test relies on this numbering.
        const int id = static_cast<int>(sprite->animations.size());
        // The sheet is one row, frames * w wide and one frame high, and each frame gets the
        // duration 10. The sprite is passed as a raw pointer, so the fixture has to keep it alive.
        auto a = Animation::make(id, s.name, sprite.get(), s.simple, s.physics, true, false, s.w * s.frames, s.h, s.ox,
                                 s.oy, std::vector<std::int32_t>(static_cast<std::size_t>(s.frames), 10), s.frames,
                                 s.frames, 1);
        // Read at the moment of the call, so a test must set SCALE before it makes an actor. At
        // SCALE 2 a 20 by 10 recipe gets bitmaps of 40 by 20.
        const double scale = Engine::state().SCALE;
        if (s.loaded) {
            for (int i = 0; i < s.frames; ++i) {
                a->frames[static_cast<std::size_t>(i)] = std::make_shared<BitmapData>(
                    static_cast<int>(s.w * scale), static_cast<int>(s.h * scale), true, colour(i));
            }
        }
        sprite->animations[id] = a;
        return a;
    }
    // The animations of several actors in one test pile up on the same sprite, so ids go on
    // counting from one actor to the next.
    std::shared_ptr<Actor> actor(int mode, std::vector<AnimRecipe> anims = {}) {
        auto a = std::make_shared<Actor>();
        // Has to be set before addAnim, which decides by the mode which shapes it files.
        a->physicsMode = mode;
        a->sprite = sprite;
        // The position of the origin point. With a centred 32 by 32 frame the top-left is then at
        // (84, 34), the number many cases below start from.
        a->realX = 100;
        a->realY = 50;
        for (const auto& s : anims) a->addAnim(anim(s));
        return a;
    }

    // The name ends the trace about images that can't be read, which two tests compare word for
    // word.
    std::shared_ptr<Sprite> sprite = std::make_shared<Sprite>(3, 0, "Knight", 0, true);
};

// ---- adding ----

TEST_F(ActorDrawingTest, AddingFilesShapesPerPhysicsMode) {
    // Width 10 and x 1 are what the actor's clone is checked for below.
    auto box = std::make_shared<Hitbox>(10, 12, 1, 2, true, 3);
    auto grid = std::make_shared<Grid>(64, 32, 32, 32);
    auto simple = std::make_shared<std::map<std::int32_t, std::shared_ptr<Mask>>>();
    (*simple)[0] = box;
    (*simple)[1] = grid;
    auto def = std::make_shared<physics::FixtureDef>();
    auto fixtures = std::make_shared<std::map<std::int32_t, std::shared_ptr<physics::FixtureDef>>>();
    (*fixtures)[4] = def;

    // Simple: own clones of plain hitboxes, assigned to the actor; other masks as they are.
    auto s = actor(1, {{.name = "walk", .simple = simple, .physics = fixtures}});
    // The entry is a dynamic value whose content depends on the mode: a mask list in simple and
    // minimal physics, an array of definitions in normal physics.
    auto list = s->shapeMap.at("walk").getObjectAs<Masklist>();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->get_count(), 2);
    // The clone is needed because filing assigns a parent. The hitbox of the type is shared by
    // every actor using the animation, so assigning it directly would tie it to one of them.
    auto own = std::dynamic_pointer_cast<Hitbox>(list->getMask(0));
    ASSERT_TRUE(own);
    EXPECT_NE(own, box);
    // The cast would accept a subclass too; the class name shows that the clone is a plain hitbox.
    EXPECT_EQ(own->className(), Mask::HITBOX_CLASS);
    EXPECT_EQ(own->get_width(), 10);
    EXPECT_EQ(own->get_x(), 1);
    EXPECT_EQ(own->parent, s.get());
    // The grid is the same object, not a clone, so a change to it reaches every actor that holds
    // it.
    EXPECT_EQ(list->getMask(1), grid);
    EXPECT_EQ(list->parent, s.get());
    EXPECT_EQ(box->parent, nullptr) << "the type's hitbox stays unassigned";

    // Minimal: an empty list, whatever the animation holds.
    auto m = actor(2, {{.name = "walk", .simple = simple}});
    ASSERT_TRUE(m->shapeMap.at("walk").getObjectAs<Masklist>());
    EXPECT_EQ(m->shapeMap.at("walk").getObjectAs<Masklist>()->get_count(), 0);

    // Normal: the very definitions, shared.
    auto n = actor(0, {{.name = "walk", .simple = simple, .physics = fixtures}});
    auto defs = n->shapeMap.at("walk").getArray();
    ASSERT_TRUE(defs);
    // The key 4 of the fixture map does not become an index: the array has one entry, at 0.
    ASSERT_EQ(defs->size(), 1u);
    EXPECT_EQ((*defs)[0].getObjectAs<physics::FixtureDef>(), def);

    // No shapes for the mode: no entry; the origin and the display object are filed anyway.
    auto none = actor(0, {{.name = "idle", .ox = 3, .oy = 4, .simple = simple}});
    EXPECT_FALSE(none->shapeMap.contains("idle"));
    EXPECT_EQ(none->originMap.at("idle"), Point(3, 4));
    ASSERT_TRUE(none->animationMap.at("idle"));
    // The last entry of the sprite's map has the highest id, so it is the animation added most
    // recently, here "idle".
    EXPECT_EQ(none->animationMap.at("idle")->model, sprite->animations.rbegin()->second);

    // A name added again replaces its entries, a shape entry the new one lacks included.
    s->addAnim(anim({.name = "walk", .ox = 1, .oy = 1}));
    EXPECT_FALSE(s->shapeMap.contains("walk"));
    EXPECT_EQ(s->originMap.at("walk"), Point(1, 1));
}

TEST_F(ActorDrawingTest, AddingRefusesWhatAListCannotHoldBeforeFilingAnything) {
    // Key 0 is acceptable and key 1 is not. As the map is walked in key order, the refusal comes
    // after a good mask has been seen, which is when a half-filed animation could be left behind.
    auto simple = std::make_shared<std::map<std::int32_t, std::shared_ptr<Mask>>>();
    (*simple)[0] = std::make_shared<Hitbox>();
    (*simple)[1] = std::make_shared<Mask>();
    auto a = actor(1);
    try {
        a->addAnim(anim({.name = "walk", .simple = simple}));
        FAIL() << "a plain mask was taken";
    } catch (const platform::core::ScriptError& e) {
        // The error has to name the operation, so that a script's author can tell which call was
        // refused.
        EXPECT_NE(e.value().toString().find("addAnim"), std::string::npos) << e.value().toString();
    }
    // All three maps must agree: a name present in one and absent in another would make a later
    // switch work with half of its data.
    EXPECT_TRUE(a->animationMap.empty());
    EXPECT_TRUE(a->shapeMap.empty());
    EXPECT_TRUE(a->originMap.empty());
    EXPECT_THROW(a->addAnim(nullptr), platform::core::ScriptError);
    EXPECT_THROW(a->addAnimation("x", nullptr), platform::core::ScriptError);

    // addAnimation files a display object only.
    auto shown = std::make_shared<BitmapAnimation>(anim({.name = "other"}));
    // The key is the name given here, not the "other" of the animation inside.
    a->addAnimation("alias", shown);
    EXPECT_EQ(a->animationMap.at("alias"), shown);
    EXPECT_FALSE(a->originMap.contains("alias"));
}

// ---- switching ----

TEST_F(ActorDrawingTest, SwitchingShowsTheAnimationOnTopAndTakesItsSize) {
    // Set before actor(), because the frame bitmaps are made at this scale.
    Engine::state().SCALE = 2;
    auto a = actor(1, {{.name = "walk", .w = 20, .h = 10, .ox = 10, .oy = 5, .frames = 3}, {.name = "run", .w = 8, .h = 6, .ox = 4, .oy = 3}});
    auto below = std::make_shared<platform::display::Sprite>();
    a->addChild(below);  // an attached image, say
    // Cleared so that the true found after the switch can come from the switch alone.
    a->updateMatrix = false;

    a->switchAnimation("walk");
    const auto walk = a->animationMap.at("walk");
    EXPECT_EQ(a->currAnimation, walk);
    EXPECT_EQ(a->getAnimation(), "walk");
    EXPECT_EQ(a->getChildIndex(walk), 1) << "above the children added before";
    // Sizes are kept in scene pixels: the 40 by 20 bitmap divided by SCALE 2 gives 20 by 10.
    EXPECT_DOUBLE_EQ(a->cacheWidth, 20);
    EXPECT_DOUBLE_EQ(a->cacheHeight, 10);
    EXPECT_TRUE(a->updateMatrix);
    EXPECT_DOUBLE_EQ(a->realX, 100) << "origin at the centre: no move";

    // A frame other than 0 makes a restart visible: it must survive the plain switch to the same
    // name and be lost in the forced one.
    walk->setFrame(2);
    a->switchAnimation("walk");
    EXPECT_EQ(a->getCurrentFrame(), 2) << "the current name again changes nothing";
    a->switchAnimation("walk", true);
    EXPECT_EQ(a->getCurrentFrame(), 0) << "forced: restarted";

    // An unknown name leaves the current animation in place rather than hiding the actor.
    a->switchAnimation("nothing");
    EXPECT_EQ(a->currAnimation, walk);

    a->switchAnimation("run");
    EXPECT_FALSE(a->contains(walk));
    EXPECT_EQ(a->getChildIndex(a->animationMap.at("run")), 1);
    EXPECT_DOUBLE_EQ(a->cacheWidth, 8);
    EXPECT_DOUBLE_EQ(a->cacheHeight, 6);
    // The child added first and "run". A "walk" left behind would make three.
    EXPECT_EQ(a->getNumChildren(), 2);
}

TEST_F(ActorDrawingTest, PlaceholderFramesGiveOneDisplayPixel) {
    Engine::state().SCALE = 2;
    auto a = actor(2, {{.name = "walk", .loaded = false}});
    a->switchAnimation("walk");
    // The size is taken from the frame's bitmap, not from the 32 of the recipe: one pixel divided
    // by SCALE 2 is 0.5.
    EXPECT_DOUBLE_EQ(a->cacheWidth, 0.5);
    EXPECT_DOUBLE_EQ(a->cacheHeight, 0.5);
}

TEST_F(ActorDrawingTest, SwitchingInSimplePhysicsMakesTheListTheShape) {
    auto simple = std::make_shared<std::map<std::int32_t, std::shared_ptr<Mask>>>();
    (*simple)[0] = std::make_shared<Hitbox>(10, 10);
    auto a = actor(1, {{.name = "walk", .simple = simple}, {.name = "bare"}});
    a->switchAnimation("walk");
    const auto list = a->shapeMap.at("walk").getObjectAs<Mask>();
    // The actor's shape is the very list filed by addAnim, so its masks need no new parent at a
    // switch.
    EXPECT_EQ(a->get_shape(), list);
    EXPECT_EQ(a->HITBOX, list);
    a->switchAnimation("bare");
    EXPECT_EQ(a->get_shape(), list) << "an animation without shapes keeps the mask";

    // Minimal physics never changes the mask.
    auto m = actor(2, {{.name = "walk", .simple = simple}});
    auto before = std::make_shared<Hitbox>();
    // A known mask to compare with. The shape map does hold an empty list for "walk" in this mode,
    // and that list must not take the mask's place.
    m->set_shape(before);
    m->switchAnimation("walk");
    EXPECT_EQ(m->get_shape(), before);
}

TEST_F(ActorDrawingTest, SwitchingHandsOverFiltersAndVisibility) {
    auto a = actor(1, {{.name = "walk"}, {.name = "run"}});
    // Called while there is no current animation, so the actor has to remember the choice and
    // apply it at the first switch.
    a->disableActorDrawing();
    a->switchAnimation("walk");
    EXPECT_FALSE(a->currAnimation->getVisible()) << "hidden before the switch: starts hidden";
    a->enableActorDrawing();
    EXPECT_TRUE(a->currAnimation->getVisible());
    EXPECT_TRUE(a->drawsImage());

    auto f1 = std::make_shared<platform::display::ColorMatrixFilter>();
    auto f2 = std::make_shared<platform::display::ColorMatrixFilter>();
    a->setFilter({f1});
    // The second call adds to the first instead of replacing it, which is why both filters are
    // expected, in call order.
    a->setFilter({f2});
    ASSERT_TRUE(a->bitmapFilters);
    EXPECT_EQ(*a->bitmapFilters, (std::vector<platform::display::BitmapFilterPtr>{f1, f2}));
    EXPECT_EQ(a->currAnimation->get_filter(), a->bitmapFilters);
    a->switchAnimation("run");
    EXPECT_EQ(a->currAnimation->get_filter(), a->bitmapFilters) << "the next animation gets the same filters";
    // With filters the display object shows a bitmap of its own, which leaves the frame shared
    // through the model untouched. Without them it shows the model's frame itself again.
    EXPECT_NE(a->currAnimation->getBitmapData(), a->currAnimation->model->frames[0]);
    a->clearFilters();
    EXPECT_FALSE(a->bitmapFilters);
    EXPECT_FALSE(a->currAnimation->get_filter());
    EXPECT_EQ(a->currAnimation->getBitmapData(), a->currAnimation->model->frames[0]);

    a->disableActorDrawing();
    a->switchAnimation("walk");
    EXPECT_FALSE(a->currAnimation->getVisible());
    // "walk" was given filters while it was current earlier in this test. Switching back must take
    // them off, since the actor has none by now.
    EXPECT_FALSE(a->animationMap.at("walk")->get_filter());
}

TEST_F(ActorDrawingTest, TheDefaultAnimationStartsOnItsFirstFrame) {
    auto a = actor(1, {{.name = "walk", .frames = 3}});
    a->switchToDefaultAnimation();
    EXPECT_FALSE(a->currAnimation) << "no default animation: nothing";
    a->defaultAnim = "walk";
    a->switchToDefaultAnimation();
    EXPECT_EQ(a->getAnimation(), "walk");
    // The default is already current here. A plain switch to the current name would keep frame 2,
    // so the return to 0 shows that the default is entered by force.
    a->setCurrentFrame(2);
    a->switchToDefaultAnimation();
    EXPECT_EQ(a->getCurrentFrame(), 0);
}

TEST_F(ActorDrawingTest, FrameOperationsForwardAndAreNeutralWithoutAnAnimation) {
    // No animation was added or chosen, so each call below meets a missing current animation and
    // must neither throw nor draw.
    auto bare = actor(1);
    EXPECT_FALSE(bare->isAnimationPlaying());
    EXPECT_EQ(bare->getCurrentFrame(), 0);
    EXPECT_EQ(bare->getNumFrames(), 0);
    bare->setCurrentFrame(3);
    EXPECT_FALSE(bare->getCurrentImage());
    bare->setFilter({std::make_shared<platform::display::ColorMatrixFilter>()});
    bare->clearFilters();
    bare->reloadAnimationGraphics(-1);
    G g;
    platform::display::Graphics surface;
    // The context keeps a plain pointer, so the surface has to live as long as it is drawn into.
    g.graphics = &surface;
    bare->drawImage(g);
    EXPECT_TRUE(surface.isEmpty());

    auto a = actor(1, {{.name = "walk", .frames = 4}});
    a->switchAnimation("walk");
    EXPECT_EQ(a->getNumFrames(), 4);
    EXPECT_TRUE(a->isAnimationPlaying());
    // A frame outside 0 to 3 falls back to 0 rather than to the nearest valid one: 4 gives 0, not
    // 3.
    for (auto [set, shown] : {std::pair{2, 2}, {-1, 0}, {4, 0}, {3, 3}}) {
        a->setCurrentFrame(set);
        EXPECT_EQ(a->getCurrentFrame(), shown) << set;
        EXPECT_EQ(a->getCurrentImage(), a->currAnimation->model->frames[static_cast<std::size_t>(shown)]) << set;
    }
    Config::state().disposeImages = true;
    testsupport::TraceRecorder trace;
    // The loop left frame 3 current, while it is frame 0 that becomes unreadable. The shared
    // placeholder is still expected in place of the frame.
    a->currAnimation->model->frames[0]->setReadable(false);
    EXPECT_EQ(a->getCurrentImage(), Animation::UNLOADED());
    EXPECT_TRUE(trace.has("Can't get actor image with disposeImages enabled: Knight"));
}

// ---- the origin ----

// Where the frame's top-left is drawn (display pixels), by the actor's drawing transform.
Point drawnTopLeft(Actor& a) {
    // Forced, so the numbers are fresh even for a paused actor.
    a.updateDrawingMatrix(true);
    const double scale = Engine::state().SCALE;
    // The transform takes points measured from the frame's centre. For 32 by 32 at scale 1 the
    // corner is (-16, -16), which an unturned actor centred at (100, 50) shows at (84, 34).
    return a.transformMatrix.transformPoint({-0.5 * a.cacheWidth * scale, -0.5 * a.cacheHeight * scale});
}

TEST_F(ActorDrawingTest, MovingTheOriginKeepsTheActorWhereItIsDrawn) {
    // Moving the origin from the centre to (0, 0) is an offset of (-16, -16), and the position
    // follows that offset turned by the angle. At 90 degrees it becomes (16, -16), giving (116,
    // 34); at -90 it is (-16, 16), giving (84, 66).
    struct Case {
        const char* name;
        double angle;        // degrees
        int x, y;            // the new origin, from the top-left
        double realX, realY; // the origin point afterwards (was the centre at (100, 50))
    } cases[] = {
        {"unturned, to the top-left", 0, 0, 0, 84, 34},
        {"unturned, to the right edge", 0, 32, 16, 116, 50},
        {"under a whole degree: the offset only", 0.5, 0, 0, 84, 34},
        {"turned 90, to the top-left", 90, 0, 0, 116, 34},
        {"turned -90, to the top-left", -90, 0, 0, 84, 66},
        {"turned 180, to the top-left", 180, 0, 0, 116, 66},
        {"the current origin again", 90, 16, 16, 100, 50},
    };
    for (const auto& c : cases) {
        auto a = actor(1, {{.name = "walk"}});
        a->switchAnimation("walk");
        a->realAngle = c.angle;
        const Point before = drawnTopLeft(*a);
        // Cleared so that the call has to raise it, even in the case that sets the current origin
        // again.
        a->resetOrigin = false;
        a->setOriginPoint(c.x, c.y);
        EXPECT_DOUBLE_EQ(a->realX, c.realX) << c.name;
        EXPECT_DOUBLE_EQ(a->realY, c.realY) << c.name;
        EXPECT_EQ(a->currOrigin, Point(c.x, c.y)) << c.name;
        // The offset is the origin measured from the frame's centre (16, 16), before any turn.
        EXPECT_EQ(a->currOffset, Point(c.x - 16, c.y - 16)) << c.name;
        EXPECT_TRUE(a->resetOrigin) << c.name;
        // The half-degree case is left out: its offset is applied without a turn while the image
        // is drawn turned, so the corner shifts by a fraction of a pixel.
        if (c.angle == std::trunc(c.angle)) {
            const Point after = drawnTopLeft(*a);
            EXPECT_NEAR(after.x, before.x, 1e-9) << c.name;
            EXPECT_NEAR(after.y, before.y, 1e-9) << c.name;
        }
    }
}

TEST_F(ActorDrawingTest, ATurnedOriginMoveStaysWithinAPixel) {
    // Whole pixels in the turn correction: at 30 degrees the image may move by less than a pixel.
    for (double angle : {30.0, -30.0, 135.0}) {
        auto a = actor(1, {{.name = "walk", .w = 40, .h = 24, .ox = 20, .oy = 12}});
        a->switchAnimation("walk");
        a->realAngle = angle;
        const Point before = drawnTopLeft(*a);
        // The offset is (-17, 9). Turned by 30 degrees that is about (-19.22, -0.71), which a
        // correction in whole pixels cannot meet exactly.
        a->setOriginPoint(3, 21);
        const Point after = drawnTopLeft(*a);
        EXPECT_LT(std::abs(after.x - before.x), 1.0) << angle;
        EXPECT_LT(std::abs(after.y - before.y), 1.0) << angle;
    }
}

TEST_F(ActorDrawingTest, ASwitchPutsTheAnimationsOriginInPlace) {
    auto a = actor(1, {{.name = "walk", .ox = 0, .oy = 0}, {.name = "run", .ox = 16, .oy = 16}});
    // The actor starts with its origin at the centre, so the first switch already moves it: 100 -
    // 16 = 84 and 50 - 16 = 34.
    a->switchAnimation("walk");
    EXPECT_EQ(a->currOffset, Point(-16, -16));
    EXPECT_DOUBLE_EQ(a->realX, 84);
    EXPECT_DOUBLE_EQ(a->realY, 34);
    // The move is the difference between the two origins, so going back to the centre restores
    // 100. Without it the image would jump at each switch between animations with different
    // origins.
    a->switchAnimation("run");
    EXPECT_EQ(a->currOffset, Point(0, 0));
    EXPECT_DOUBLE_EQ(a->realX, 100);
    // A display object filed without an origin pivots on its top-left.
    a->addAnimation("alias", std::make_shared<BitmapAnimation>(anim({.name = "x"})));
    // The animation inside has its origin at (16, 16), but addAnimation filed none under "alias",
    // and the filed origin is what a switch uses.
    a->switchAnimation("alias");
    EXPECT_EQ(a->currOrigin, Point(0, 0));
}

// Normal physics: a body of the engine's world carries the origin point.
struct BodyFixture {
    // Must stay above the world, which is built on a reference to it: members are made in
    // declaration order.
    b2World library{b2Vec2(0, 0)};
    physics::PhysicsWorld world{library};
    // Position in metres, angle in radians. The tests below work with 10 scene pixels to the
    // metre.
    b2Body* body(double x, double y, double angle = 0) {
        physics::BodyDef def;
        def.def.type = b2_dynamicBody;
        def.def.position.Set(static_cast<float>(x), static_cast<float>(y));
        def.def.angle = static_cast<float>(angle);
        return world.createBody(def);
    }
};

TEST_F(ActorDrawingTest, InNormalPhysicsTheBodyCarriesTheOrigin) {
    // Declared before the actors, so the bodies they point to outlive them.
    BodyFixture f;
    auto a = actor(0, {{.name = "walk", .w = 40, .h = 20, .ox = 20, .oy = 10}, {.name = "corner", .w = 40, .h = 20, .ox = 0, .oy = 0}});
    // Set before the switch, since the switch writes the animation's size into the body's data.
    a->body = f.body(10, 5);
    a->switchAnimation("walk");
    const auto* data = physics::bodyData(a->body);
    ASSERT_TRUE(data);
    // 40 by 20 pixels at 10 pixels to the metre.
    EXPECT_FLOAT_EQ(data->size.x, 4.0f);
    EXPECT_FLOAT_EQ(data->size.y, 2.0f);
    EXPECT_FLOAT_EQ(a->body->GetPosition().x, 10.0f);
    a->switchAnimation("corner");
    // The origin moves by (-20, -10) pixels, that is (-2, -1) metres: from (10, 5) to (8, 4).
    EXPECT_FLOAT_EQ(a->body->GetPosition().x, 8.0f);
    EXPECT_FLOAT_EQ(a->body->GetPosition().y, 4.0f);
    // A wrong value on purpose. The body must still return from 8 to 10, which shows that the move
    // starts from the body's position and not from this field.
    a->realX = 0;
    a->setOriginPoint(20, 10);
    EXPECT_FLOAT_EQ(a->body->GetPosition().x, 10.0f);
    EXPECT_FLOAT_EQ(a->body->GetPosition().y, 5.0f);

    // Turned a quarter: the body's own angle counts.
    auto t = actor(0, {{.name = "walk"}});
    t->body = f.body(10, 5, 90 * RAD);
    t->switchAnimation("walk");
    t->setOriginPoint(0, 0);
    // The offset (-16, -16) turned a quarter is (16, -16) pixels, or (1.6, -1.6) metres, added to
    // (10, 5).
    EXPECT_NEAR(t->body->GetPosition().x, 11.6, 1e-5);
    EXPECT_NEAR(t->body->GetPosition().y, 3.4, 1e-5);
    EXPECT_NEAR(t->body->GetAngle(), 90 * RAD, 1e-6);
}

// ---- the drawing transform ----

TEST_F(ActorDrawingTest, TheDrawingTransformPivotsOnTheOriginAtTheDrawnPosition) {
    struct Case {
        const char* name;
        double scale, sx, sy, angle, ox, oy, x, y;
        // Rounding happens in scene pixels, before the screen scale. With scale 2, 10.4 becomes 10
        // and then 20, and 3.6 becomes 4 and then 8; scaling first would give 21 and 7.
        bool snap;
        // In the order a, b, c, d, tx, ty. For a quarter turn with x scale 2, a and d vanish, b is
        // 2 and c is -1.
        platform::geom::Matrix expected;
    } cases[] = {
        // The origin at the centre: scaled and placed only.
        {"centred", 1, 1, 1, 0, 16, 16, 100, 50, false, {1, 0, 0, 1, 100, 50}},
        {"scaled", 1, 2, 3, 0, 16, 16, 100, 50, false, {2, 0, 0, 3, 100, 50}},
        // Origin at the top-left: (16, 16) display pixels to the pivot, scaled, then placed.
        {"top-left origin", 1, 2, 1, 0, 0, 0, 10, 5, false, {2, 0, 0, 1, 42, 21}},
        // Screen scale 2: the pivot (-32, -32) → (32, 32), x scale 2 → (64, 32), turned a quarter
        // → (-32, 64), placed at (20, 10).
        {"turned at scale 2", 2, 2, 1, 90, 0, 0, 10, 5, false, {0, 2, -1, 0, -12, 74}},
        {"pixel snap rounds halves up", 1, 1, 1, 0, 16, 16, 10.5, -0.5, true, {1, 0, 0, 1, 11, 0}},
        {"pixel snap before the scale", 2, 1, 1, 0, 16, 16, 10.4, 3.6, true, {1, 0, 0, 1, 20, 8}},
    };
    for (const auto& c : cases) {
        Engine::state().SCALE = c.scale;
        Config::state().pixelsnap = c.snap;
        auto a = actor(1, {{.name = "walk", .ox = c.ox, .oy = c.oy}});
        a->switchAnimation("walk");
        // Set after the switch, which moves the position when the origin is off the centre; set
        // earlier, these numbers would be shifted by that move.
        a->realX = c.x, a->realY = c.y;
        a->realScaleX = c.sx, a->realScaleY = c.sy;
        a->realAngle = c.angle;
        a->updateDrawingMatrix();
        const auto& m = a->transformMatrix;
        EXPECT_NEAR(m.a, c.expected.a, 1e-9) << c.name;
        EXPECT_NEAR(m.b, c.expected.b, 1e-9) << c.name;
        EXPECT_NEAR(m.c, c.expected.c, 1e-9) << c.name;
        EXPECT_NEAR(m.d, c.expected.d, 1e-9) << c.name;
        EXPECT_NEAR(m.tx, c.expected.tx, 1e-9) << c.name;
        EXPECT_NEAR(m.ty, c.expected.ty, 1e-9) << c.name;
        // The drawn position stays unrounded even when snapping: 10.5 here, while tx is 11.
        EXPECT_DOUBLE_EQ(a->drawX, c.x) << c.name;
        EXPECT_NEAR(a->getTransformMatrix().tx, c.expected.tx, 1e-9) << c.name << ": the actor's own transform";
        // The origin point is shown at the drawn position.
        const Point origin = m.transformPoint({(c.ox - 16) * c.scale, (c.oy - 16) * c.scale});
        // With snapping the origin lands on the rounded position, so it would not match the
        // unrounded one.
        if (!c.snap) {
            EXPECT_NEAR(origin.x, c.x * c.scale, 1e-9) << c.name;
            EXPECT_NEAR(origin.y, c.y * c.scale, 1e-9) << c.name;
        }
    }
}

TEST_F(ActorDrawingTest, APausedActorKeepsItsTransformUnlessForced) {
    auto a = actor(1, {{.name = "walk"}});
    a->switchAnimation("walk");
    a->updateDrawingMatrix();
    a->paused = true;
    // The transform must stay at 100 through both unforced updates and take this value at the
    // forced one.
    a->realX = 300;
    a->updateDrawingMatrix();
    EXPECT_DOUBLE_EQ(a->transformMatrix.tx, 100);
    a->updateDrawingMatrix(false);
    EXPECT_DOUBLE_EQ(a->transformMatrix.tx, 100);
    a->updateDrawingMatrix(true);
    EXPECT_DOUBLE_EQ(a->transformMatrix.tx, 300);
}

TEST_F(ActorDrawingTest, InNormalPhysicsTheBodyIsDrawn) {
    BodyFixture f;
    auto a = actor(0, {{.name = "walk"}});
    a->switchAnimation("walk");
    // 7 and 3 metres are drawn at 70 and 30 pixels. The actor's own position is set to a different
    // value below, to show that it is not used.
    a->body = f.body(7, 3);
    a->realX = 1;
    a->updateDrawingMatrix();
    // The tolerance is wider than elsewhere because the body stores its position in single
    // precision.
    EXPECT_NEAR(a->drawX, 70, 1e-4);
    EXPECT_NEAR(a->drawY, 30, 1e-4);
    EXPECT_NEAR(a->transformMatrix.tx, 70, 1e-4);
}

// ---- drawing into a context ----

TEST_F(ActorDrawingTest, DrawingIntoAContextPutsTheTurnedFrameWhereTheActorIsShown) {
    struct Case {
        double scale, angle;
    } cases[] = {{1, 30}, {1, -30}, {2, 30}, {2, -90}, {1.5, 45}};
    for (const auto& c : cases) {
        Engine::state().SCALE = c.scale;
        auto a = actor(1, {{.name = "walk", .w = 20, .h = 12, .ox = 4, .oy = 3}});
        a->switchAnimation("walk");
        a->realAngle = c.angle;
        // The switch moved the origin from the centre (10, 6) to (4, 3), so the position is now
        // (94, 47). Taking the origin off again gives the unturned frame's top-left, (90, 44).
        a->colX = a->realX - 4, a->colY = a->realY - 3;
        a->updateDrawingMatrix();
        platform::display::Graphics surface;
        G g;
        g.graphics = &surface;
        g.scaleX = g.scaleY = c.scale;
        g.x = a->colX * c.scale, g.y = a->colY * c.scale;  // the context on the actor
        a->drawImage(g);
        ASSERT_EQ(surface.getBitmapFills().size(), 1u) << c.angle;
        const auto& fill = surface.getBitmapFills()[0];
        // A turned frame is drawn from a copy two pixels wider than the frame's bitmap, not from
        // that bitmap itself.
        EXPECT_EQ(fill.bitmap->getWidth(), a->currAnimation->getBitmapData()->getWidth() + 2);
        // The frame's turned top-left, as the actor's own transform shows it.
        const Point shown = a->transformMatrix.transformPoint({-10 * c.scale, -6 * c.scale});
        EXPECT_NEAR(g.point.x, shown.x, 1e-9) << c.scale << " " << c.angle;
        EXPECT_NEAR(g.point.y, shown.y, 1e-9) << c.scale << " " << c.angle;
        // The turn is carried by the matrix of the fill; the pixels of the copy are not turned.
        EXPECT_NEAR(fill.matrix.b, std::sin(c.angle * RAD), 1e-12);
    }

    // Unturned: no offset, the frame at the context's origin.
    auto a = actor(1, {{.name = "walk"}});
    a->switchAnimation("walk");
    a->colX = 84, a->colY = 34;
    platform::display::Graphics surface;
    G g;
    g.graphics = &surface;
    g.x = 84, g.y = 34;
    a->drawImage(g);
    // One bitmap fill takes three commands, and the middle one carries the place in its first two
    // values.
    ASSERT_EQ(surface.getCommands().size(), 3u);
    // Without a turn no copy is made: the fill uses the displayed bitmap itself.
    EXPECT_EQ(surface.getBitmapFills()[0].bitmap, a->currAnimation->getBitmapData());
    EXPECT_DOUBLE_EQ(surface.getCommands()[1].v[0], 84);
    EXPECT_DOUBLE_EQ(surface.getCommands()[1].v[1], 34);

    // Unreadable frames under disposeImages: nothing drawn, one trace.
    Config::state().disposeImages = true;
    a->currAnimation->model->frames[0]->setReadable(false);
    testsupport::TraceRecorder trace;
    // A new surface, because the first one already holds the commands of the draw above.
    platform::display::Graphics other;
    g.graphics = &other;
    a->drawImage(g);
    EXPECT_TRUE(other.isEmpty());
    EXPECT_EQ(trace.count("Can't get actor image with disposeImages enabled: Knight"), 1);
}

// ---- reload, blend modes, attached images ----

TEST_F(ActorDrawingTest, AReloadShowsTheNewFramesWithoutResizing) {
    auto a = actor(1, {{.name = "walk", .frames = 2}, {.name = "run"}});
    a->switchAnimation("walk");
    const auto walk = sprite->animations.at(0);
    const auto run = sprite->animations.at(1);
    // Twice the old size, so that any resizing during the reload would show in the checks at the
    // end.
    auto newWalk = std::make_shared<BitmapData>(64, 64, true, 0xFF00FF00u);
    auto newRun = std::make_shared<BitmapData>(8, 8, true, 0xFF0000FFu);
    // Exchanging the model's frame does not change what is shown: the display object keeps the
    // bitmap it took until it is told to reload.
    walk->frames[0] = newWalk;
    run->frames[0] = newRun;

    a->reloadAnimationGraphics(1);
    EXPECT_EQ(a->animationMap.at("run")->getBitmapData(), newRun);
    EXPECT_NE(a->currAnimation->getBitmapData(), newWalk) << "only the animation named";
    a->reloadAnimationGraphics(42);  // not the sprite's: nothing
    EXPECT_NE(a->currAnimation->getBitmapData(), newWalk);
    // -1 stands for all animations of the sprite, the current one included.
    a->reloadAnimationGraphics(-1);
    EXPECT_EQ(a->currAnimation->getBitmapData(), newWalk);
    EXPECT_DOUBLE_EQ(a->cacheWidth, 32) << "size, shapes and origin are not recomputed";
    // Still minus half of the old width 32, although the new frame is 64 wide.
    EXPECT_DOUBLE_EQ(a->currAnimation->getX(), -16);
}

TEST_F(ActorDrawingTest, BlendModesByCodeOrNameAndBackToNormal) {
    auto a = actor(1);
    const Dynamic self(std::static_pointer_cast<platform::core::Object>(a));
    // Goes through the class registry as a script would, so argument conversion and defaults are
    // tested along with the operation.
    auto call = [&](const char* name, DynamicArray args) { return platform::core::callMember(self, name, args); };
    call("setBlendMode", {"multiply"});
    EXPECT_EQ(a->getBlendMode(), platform::display::BlendMode::MULTIPLY);
    call("setBlendMode", {0});
    EXPECT_EQ(a->getBlendMode(), platform::display::BlendMode::ADD);
    // Started after the valid calls, so the three lines counted below belong to the three refused
    // ones.
    testsupport::TraceRecorder trace;
    // An unknown name, an unknown code and a missing argument each leave one trace and keep the
    // mode that was set, instead of throwing or falling back to normal.
    call("setBlendMode", {"glow"});
    call("setBlendMode", {99});
    call("setBlendMode", {});
    EXPECT_EQ(trace.lines.size(), 3u);
    EXPECT_EQ(a->getBlendMode(), platform::display::BlendMode::ADD);
    call("resetBlendMode", {});
    EXPECT_EQ(a->getBlendMode(), platform::display::BlendMode::NORMAL);
    // The number is part of the interface, since scripts may pass modes by code.
    EXPECT_EQ(static_cast<int>(a->getBlendMode()), 10);
    a->removeAttachedImages();
    EXPECT_TRUE(a->attachedImages.empty());
}

TEST_F(ActorDrawingTest, OperationsByNameTakeTheirDefaults) {
    auto a = actor(1, {{.name = "walk", .frames = 3}, {.name = "run"}});
    const Dynamic self(std::static_pointer_cast<platform::core::Object>(a));
    auto call = [&](const char* name, DynamicArray args) { return platform::core::callMember(self, name, args); };
    call("switchAnimation", {"walk"});
    EXPECT_EQ(call("getAnimation", {}).toString(), "walk");
    call("setCurrentFrame", {2});
    call("switchAnimation", {"walk"});
    EXPECT_EQ(call("getCurrentFrame", {}).asInt(), 2) << "force defaults to false";
    call("switchAnimation", {"walk", true});
    EXPECT_EQ(call("getCurrentFrame", {}).asInt(), 0);
    call("setAnimation", {"run"});
    EXPECT_EQ(a->getAnimation(), "run");
    EXPECT_EQ(call("getNumFrames", {}).asInt(), 1);
    EXPECT_TRUE(call("getCurrentImage", {}).getObjectAs<BitmapData>());
    // Paused before the first update, so the drawn position is still its initial 0 when the
    // default call does nothing.
    a->paused = true;
    a->realX = 5;
    call("updateDrawingMatrix", {});
    EXPECT_DOUBLE_EQ(a->drawX, 0);
    call("updateDrawingMatrix", {true});
    EXPECT_DOUBLE_EQ(a->drawX, 5);
    call("setOriginPoint", {0.9, 0});
    // The arguments become whole numbers by cutting off the fraction: 0.9 gives 0, where rounding
    // would give 1.
    EXPECT_EQ(a->currOrigin, Point(0, 0));
    call("disableActorDrawing", {});
    EXPECT_FALSE(call("drawsImage", {}).asBoolean());
    EXPECT_THROW(call("drawImage", {5}), platform::core::ScriptError);
    EXPECT_THROW(call("setFilter", {"sepia"}), platform::core::ScriptError);
    // The entries are checked as well as the array: an actor is an object, but not a filter.
    EXPECT_THROW(call("setFilter", {Dynamic::array({Dynamic(a)})}), platform::core::ScriptError);
    call("setFilter", {Dynamic::array()});
    ASSERT_TRUE(a->bitmapFilters);
    // The list exists but is empty, so the refused calls before it left nothing behind.
    // clearFilters goes further and removes the list itself.
    EXPECT_TRUE(a->bitmapFilters->empty());
    call("clearFilters", {});
    EXPECT_FALSE(a->bitmapFilters);
}

}  // namespace
