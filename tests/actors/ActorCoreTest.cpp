// The actor's construction, identity, layers, z-order, pause, statics and its fields by name, on
// a bare engine with a real Box2D world where a body matters.
#include "../support/EngineTestSupport.h"
#include "../support/TraceRecorder.h"

#include "com/quorbel/behavior/ActorScript.h"
#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/BehaviorManager.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/models/Region.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "com/quorbel/models/actor/Animation.h"
#include "com/quorbel/models/actor/Sprite.h"
#include "com/quorbel/models/collision/Hitbox.h"
#include "com/quorbel/models/collision/Mask.h"
#include "com/quorbel/models/physics/PhysicsWorld.h"
#include "com/quorbel/models/physics/PhysicsBody.h"
#include "com/quorbel/utils/Utils.h"
#include "com/quorbel/utils/motion/TweenFloat.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/ScriptError.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using com::quorbel::Engine;
using com::quorbel::models::Actor;
using com::quorbel::models::GameModel;
using com::quorbel::models::Region;
using com::quorbel::models::actor::ActorType;
using com::quorbel::models::actor::Animation;
using com::quorbel::models::actor::Sprite;
using com::quorbel::models::collision::Hitbox;
using com::quorbel::models::collision::Mask;
using platform::core::Dynamic;
using platform::core::DynamicArray;
namespace physics = com::quorbel::models::physics;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// A region made the way its class makes it: the construction runs from the subclass.
struct TestRegion : Region {
    // By the time a constructor's body runs, the Region part is finished, so type tests and
    // virtual calls made from construct see a region. Called from Actor's own constructor they
    // would see a plain Actor.
    TestRegion(Engine* e, const Actor::Args& args) { construct(e, 7, GameModel::REGION_ID, args); }
};

// Every test gets its own engine. e is a plain alias initialised from bare, so bare has to be
// declared first. There is no physics world until a test calls initPhysics or giveBody.
struct Core : ::testing::Test {
    testsupport::BareEngine bare;
    Engine* e = bare.engine.get();

    // Leaves every other argument at its default. Mode 0 is normal physics, which uses a body, and
    // 1 is simple physics; many tests that need no body pass 2.
    Actor::Args mode(std::int32_t physicsMode) {
        Actor::Args a;
        a.physicsMode = physicsMode;
        return a;
    }

    // A dynamic body of group `group` at (x, y) physics units, attached as the actor's body.
    b2Body* giveBody(Actor& a, double x, double y, std::int32_t group = GameModel::ACTOR_ID) {
        // The world is made on first need, so a test can attach a body without calling
        // initPhysics. The body is set straight on the actor, not through its own set-up, so
        // bodyDef stays as it was.
        if (!e->physics) e->initPhysics();
        physics::BodyDef def;
        def.def.type = b2_dynamicBody;
        def.def.position.Set(static_cast<float>(x), static_cast<float>(y));
        def.groupID = group;
        a.body = e->physics->createBody(def, &a);
        // The shape may live on the stack because Box2D clones it when it creates the fixture. Its
        // half size of 1 makes a box 2 units wide.
        b2PolygonShape box;
        box.SetAsBox(1, 1);
        physics::FixtureDef fixture;
        fixture.def.shape = &box;
        fixture.def.density = 1;
        // The fixture defers to its body, so the group passed to giveBody is the one that matters.
        fixture.groupID = GameModel::INHERIT_ID;
        e->physics->createFixture(a.body, fixture, &a);
        return a.body;
    }

    // Both flags given here are read back elsewhere: type 41 becomes the actor's typeID, and
    // pausable decides whether pause() has any effect.
    std::shared_ptr<ActorType> pausableType(bool pausable) {
        auto t = std::make_shared<ActorType>(41, 0, "Walker");
        t->pausable = pausable;
        return t;
    }
};

// --- [construction] ---------------------------------------------------------------------------

TEST_F(Core, AnActorOfEngineIDAndGroupOnlyHasTheDocumentedDefaults) {
    // These values are what game code meets when it passes no arguments at all, so changing a
    // default in the constructor should fail here first.
    auto a = Actor::create(e, 12, 3);
    EXPECT_EQ(a->ID, 12);
    EXPECT_EQ(a->groupID, 3);
    EXPECT_EQ(a->engine, e);
    EXPECT_EQ(a->typeID, -1);
    EXPECT_EQ(a->getName(), "Unknown");
    EXPECT_EQ(a->toString(), "[Actor 12,Unknown]");
    EXPECT_TRUE(a->autoScale);
    EXPECT_FALSE(a->ignoreGravity);
    EXPECT_FALSE(a->defaultGravity);
    EXPECT_EQ(a->physicsMode, 0);
    EXPECT_EQ(a->realX, 0);
    EXPECT_EQ(a->realY, 0);
    EXPECT_EQ(a->getLayerID(), -1);
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(a->lastX, -1000);
    EXPECT_EQ(a->lastY, -1000);
    EXPECT_EQ(a->lastScale, platform::geom::Point(1, 1));
    EXPECT_EQ(a->moveMultiplier, 0.33);
    EXPECT_EQ(a->minMove, 3);
    EXPECT_EQ(a->maxMove, 99999);
    EXPECT_TRUE(a->solid);
    EXPECT_TRUE(a->collidable);
    EXPECT_TRUE(a->updateMatrix);
    EXPECT_TRUE(a->resetOrigin);
    EXPECT_TRUE(a->drawActor);
    EXPECT_TRUE(a->handlesCollisions);
    EXPECT_FALSE(a->recycled || a->paused || a->destroyed || a->dead || a->dying || a->isHUD || a->isRegion ||
                 a->isTerrainRegion || a->isTerrain || a->isCamera);
    ASSERT_NE(a->HITBOX, nullptr);
    // HITBOX is present but a plain mask: only a region built without a physics world gets a
    // Hitbox of its own, as a later test shows.
    EXPECT_EQ(std::dynamic_pointer_cast<Hitbox>(a->HITBOX), nullptr);
    EXPECT_EQ(a->get_shape(), a->HITBOX);
    EXPECT_NE(a->behaviors, nullptr);
    EXPECT_TRUE(a->registry.isMap());
    // The lists must exist as empty arrays, not as null, so that a listener can be added without
    // first checking for one.
    for (const Dynamic* list : {&a->whenCreatedListeners, &a->whenUpdatedListeners, &a->whenDrawingListeners,
                                &a->whenKilledListeners, &a->mouseOverListeners, &a->positionListeners,
                                &a->collisionListeners}) {
        ASSERT_TRUE(list->isArray());
        EXPECT_TRUE(list->getArray()->empty());
    }
    EXPECT_FALSE(a->defaultAnim.has_value());
    EXPECT_EQ(a->sprite, nullptr);
    // The scratch point belongs to Utils and is the same object for every actor, so a value left
    // in it lasts only until the next user writes to it.
    EXPECT_EQ(a->_point, &com::quorbel::utils::Utils::state().point);
    // create() also runs the second stage of construction, which an actor made with make_shared
    // alone still lacks.
    EXPECT_TRUE(a->isConstructionComplete());
}

TEST_F(Core, WithoutAPhysicsWorldNormalPhysicsBecomesSimple) {
    struct Case {
        bool noPhysics;
        std::int32_t requested;
        std::int32_t built;
    };
    // The flag turns only mode 0 into 1; modes 1 and 2 pass through unchanged with or without it.
    const Case cases[] = {{true, 0, 1}, {true, 1, 1}, {true, 2, 2}, {false, 0, 0}, {false, 1, 1}, {false, 2, 2}};
    for (const auto& c : cases) {
        // This is static state and not part of the engine object, so each case sets it explicitly
        // instead of inheriting it from the case before.
        Engine::state().NO_PHYSICS = c.noPhysics;
        auto a = Actor::create(e, 1, 3, mode(c.requested));
        EXPECT_EQ(a->physicsMode, c.built) << "no physics " << c.noPhysics << ", requested " << c.requested;
        EXPECT_EQ(a->body, nullptr);
    }
}

// The size is cut to whole pixels and not rounded: 40.7 gives 40 where rounding would give 41, and
// 20.9 gives 20. The hitbox is not solid, so the region reports overlaps without blocking
// movement.
TEST_F(Core, ARegionWithoutPhysicsWorldGetsATruncatedHitboxOfGroupRegions) {
    Engine::state().NO_PHYSICS = true;
    Actor::Args args;
    args.width = 40.7;
    args.height = 20.9;
    TestRegion r(e, args);
    auto hitbox = std::dynamic_pointer_cast<Hitbox>(r.HITBOX);
    ASSERT_NE(hitbox, nullptr);
    EXPECT_EQ(hitbox->get_width(), 40);
    EXPECT_EQ(hitbox->get_height(), 20);
    EXPECT_EQ(hitbox->get_x(), 0);
    EXPECT_EQ(hitbox->get_y(), 0);
    EXPECT_FALSE(hitbox->solid);
    EXPECT_EQ(hitbox->groupID, GameModel::REGION_ID);
    EXPECT_EQ(r.get_shape(), r.HITBOX);
    EXPECT_TRUE(r.isRegion);
    EXPECT_TRUE(r.isTerrain);
    // The arguments ask for the default mode 0, and the missing world turns it into 1, as for any
    // other actor.
    EXPECT_EQ(r.physicsMode, 1);
}

TEST_F(Core, ARegionWithAPhysicsWorldKeepsThePlainMask) {
    // The world has to exist before the region is built, because the choice between a Hitbox and a
    // plain mask is made during construction. With a world the region is not marked as terrain
    // either.
    e->initPhysics();
    TestRegion r(e, Actor::Args{});
    EXPECT_NE(r.HITBOX, nullptr);
    EXPECT_EQ(std::dynamic_pointer_cast<Hitbox>(r.HITBOX), nullptr);
    EXPECT_TRUE(r.isRegion);
    EXPECT_FALSE(r.isTerrain);
}

// Half the size in pixels over ten: 40 by 20 gives corners at (-2, -1) and (2, 1). Zero, negative,
// NaN and infinite sides return null with one trace line each, so callers must check the result.
TEST_F(Core, CreateBoxHasHalfTheSizeInPhysicsUnitsAndRefusesBoxesWithoutArea) {
    struct Case {
        double w, h;
        bool made;
        float hx, hy;
    };
    const Case cases[] = {{40, 20, true, 2, 1},   {10, 10, true, 0.5f, 0.5f}, {0, 10, false, 0, 0},
                          {-4, 4, false, 0, 0},   {NaN, 4, false, 0, 0},      {4, Inf, false, 0, 0}};
    for (const auto& c : cases) {
        testsupport::TraceRecorder trace;
        auto shape = Actor::createBox(c.w, c.h);
        ASSERT_EQ(shape != nullptr, c.made) << c.w << " x " << c.h;
        if (!c.made) {
            EXPECT_EQ(trace.lines.size(), 1u);
            continue;
        }
        auto* box = static_cast<b2PolygonShape*>(shape.get());
        ASSERT_EQ(box->m_count, 4);
        // Box2D lists a box's corners from the lower one, so index 0 holds both minima and index 2
        // both maxima; these two fix the whole rectangle.
        EXPECT_FLOAT_EQ(box->m_vertices[2].x, c.hx);
        EXPECT_FLOAT_EQ(box->m_vertices[2].y, c.hy);
        EXPECT_FLOAT_EQ(box->m_vertices[0].x, -c.hx);
        EXPECT_FLOAT_EQ(box->m_vertices[0].y, -c.hy);
    }
}

TEST_F(Core, AMaskShapeMakesNoBodyAndGivesAnActorWithoutSpriteItsSize) {
    // With a world available and mode 0 asked for, the missing body below can be due only to the
    // mask.
    e->initPhysics();
    auto mask = std::make_shared<Hitbox>(50, 30);
    Actor::Args args;
    args.width = 50;
    args.height = 30;
    args.shape.mask = mask;
    auto a = Actor::create(e, 3, 1, args);
    EXPECT_TRUE(a->isTerrain);
    EXPECT_EQ(a->body, nullptr);
    EXPECT_EQ(a->physicsMode, 0);
    EXPECT_EQ(a->get_shape(), mask);
    EXPECT_EQ(a->cacheWidth, 50);
    EXPECT_EQ(a->cacheHeight, 30);
    // An actor without a sprite has nothing to give it an extent. A fully transparent bitmap at
    // (50, 30), the far corner, does so without drawing anything.
    ASSERT_EQ(a->getNumChildren(), 1);
    auto pixel = std::dynamic_pointer_cast<platform::display::Bitmap>(a->getChildAt(0));
    ASSERT_NE(pixel, nullptr);
    EXPECT_EQ(pixel->getX(), 50);
    EXPECT_EQ(pixel->getY(), 30);
    ASSERT_NE(pixel->getBitmapData(), nullptr);
    EXPECT_EQ(pixel->getBitmapData()->getPixel32(0, 0), 0u);
}

// The animation is shared by all actors through the static state: the first construction makes it
// and the later ones reuse it. resetStatics has to leave it in place while clearing what belongs
// to the finished scene.
TEST_F(Core, TheRecyclingAnimationIsMadeOnceAndSurvivesResetStatics) {
    auto first = Actor::create(e, 1, 3, mode(2));
    auto made = Actor::state().recycledAnimation;
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->animID, -1);
    EXPECT_EQ(made->animName, "recyclingDefault");
    EXPECT_EQ(made->parent, nullptr);
    EXPECT_FALSE(made->looping);
    EXPECT_EQ(made->durations, std::vector<std::int32_t>{10});
    EXPECT_EQ(made->frameCount, 1);
    auto second = Actor::create(e, 2, 3, mode(2));
    EXPECT_EQ(Actor::state().recycledAnimation, made);
    // lastCollided is a raw pointer that keeps nothing alive. If resetStatics left it set, it
    // would dangle once the actor was gone.
    Actor::state().lastCollided = first.get();
    Actor::resetStatics();
    EXPECT_EQ(Actor::state().recycledAnimation, made);
    EXPECT_EQ(Actor::state().lastCollided, nullptr);
}

TEST_F(Core, TheSpriteNamesTheDefaultAnimationAndAnActorWithASpriteIsPlaced) {
    auto sprite = std::make_shared<Sprite>(8, 0, "Hero", 5, false);
    // Two animations are stored so that the test proves a lookup by id: the sprite's default is 5,
    // which is neither the first nor the only entry.
    for (int id : {2, 5}) {
        sprite->animations[id] = Animation::make(id, "anim" + std::to_string(id), nullptr, nullptr, nullptr,
                                                 false, false, 1, 1, 0, 0, {10}, 1, 1, 1);
    }
    Actor::Args args = mode(2);
    args.sprite = sprite;
    args.x = 30;
    args.y = 40;
    auto a = Actor::create(e, 1, 3, args);
    EXPECT_EQ(a->sprite, sprite);
    EXPECT_EQ(a->defaultAnim, std::optional<std::string>("anim5"));
    // Placed by its top-left: with no size yet the origin is there too.
    EXPECT_EQ(a->realX, 30);
    EXPECT_EQ(a->realY, 40);

    // args shares this sprite, so the change reaches the next actor built from it. An id that
    // matches no animation leaves the default name empty and does not fall back to another one.
    sprite->defaultAnimation = 99;
    EXPECT_FALSE(Actor::create(e, 2, 3, args)->defaultAnim.has_value());

    // x and y are still 30 and 40 in args, but without a sprite the constructor does not place the
    // actor and it stays at (0, 0).
    args.sprite = nullptr;
    auto unplaced = Actor::create(e, 3, 3, args);
    EXPECT_EQ(unplaced->realX, 0);
    EXPECT_EQ(unplaced->realY, 0);
}

// One argument feeds two fields: ignoreGravity sets the current flag and also defaultGravity.
// isSensor arrives inverted, as solid false.
TEST_F(Core, TheTypeGivesTypeIDAndTheFlagsComeFromTheArguments) {
    Actor::Args args = mode(1);
    args.actorType = pausableType(true);
    args.ignoreGravity = true;
    args.autoScale = false;
    args.isSensor = true;
    auto a = Actor::create(e, 1, 3, args);
    EXPECT_EQ(a->typeID, 41);
    EXPECT_EQ(a->getType(), args.actorType);
    EXPECT_TRUE(a->ignoreGravity);
    EXPECT_TRUE(a->defaultGravity);
    EXPECT_FALSE(a->autoScale);
    EXPECT_FALSE(a->solid);
}

// The sprite is needed here, since without one the position is not applied at all. Each bad
// coordinate is replaced by 0 on its own and traced on its own, hence two lines.
TEST_F(Core, NonFiniteConstructorValuesAreTracedAndReplaced) {
    testsupport::TraceRecorder trace;
    Actor::Args args = mode(2);
    args.sprite = std::make_shared<Sprite>(8, 0, "S", 0, false);
    args.x = NaN;
    args.y = Inf;
    auto a = Actor::create(e, 1, 3, args);
    EXPECT_EQ(a->realX, 0);
    EXPECT_EQ(a->realY, 0);
    EXPECT_EQ(trace.lines.size(), 2u);
}

// While a constructor runs, no shared_ptr owns the object yet, so construction has a second stage
// that waits for an owner. Calling completeConstruction again leaves the actor complete.
TEST_F(Core, AnActorNotYetSharedFinishesItsConstructionOnce) {
    auto shared = std::make_shared<Actor>(e, 1, 3, mode(2));
    EXPECT_FALSE(shared->isConstructionComplete());
    shared->completeConstruction();
    EXPECT_TRUE(shared->isConstructionComplete());
    shared->completeConstruction();
    EXPECT_TRUE(shared->isConstructionComplete());

    testsupport::TraceRecorder trace;
    // An actor on the stack will not get an owner, so the second stage is refused with one trace
    // line and the actor stays incomplete.
    Actor onStack(e, 2, 3, mode(2));
    onStack.completeConstruction();
    EXPECT_FALSE(onStack.isConstructionComplete());
    EXPECT_EQ(trace.lines.size(), 1u);
}

// The constructor writes into the definition it is handed: its group changes from 0 to 5. A
// definition reused for another actor therefore carries the last actor's group until it is
// overwritten.
TEST_F(Core, ABodyDefinitionTakesTheActorsGroupAndItsBulletFlag) {
    e->initPhysics();
    // Turned off first so that the test can see the bullet flag switch the world's continuous
    // physics on.
    e->world->SetContinuousPhysics(false);
    auto def = std::make_shared<physics::BodyDef>();
    def->def.bullet = true;
    def->groupID = 0;
    Actor::Args args;
    args.bodyDef = def;
    auto a = Actor::create(e, 1, 5, args);
    EXPECT_EQ(def->groupID, 5);
    EXPECT_TRUE(e->world->GetContinuousPhysics());
    EXPECT_FALSE(a->continuousCollision);  // the body carries it in normal physics

    // In simple physics the definition is not used for a body, only for the option.
    auto simpleDef = std::make_shared<physics::BodyDef>();
    simpleDef->def.bullet = true;
    args.bodyDef = simpleDef;
    args.physicsMode = 1;
    auto b = Actor::create(e, 2, 5, args);
    EXPECT_TRUE(b->continuousCollision);
    EXPECT_EQ(b->body, nullptr);
    // In simple physics no body is made from the definition, so its group is left as it was and
    // does not become 5.
    EXPECT_EQ(simpleDef->groupID, GameModel::ACTOR_ID);
}

// --- [identity] -------------------------------------------------------------------------------

TEST_F(Core, TextForm) {
    // An empty name drops the bracketed form altogether. This differs from an actor that was not
    // named at all, whose name is "Unknown" and whose text is "[Actor 12,Unknown]".
    struct Case {
        std::int32_t ID;
        std::string name;
        std::string text;
    };
    const Case cases[] = {{12, "Hero", "[Actor 12,Hero]"}, {12, "", "Unknown Actor 12"}, {-3, "a b", "[Actor -3,a b]"}};
    for (const auto& c : cases) {
        Actor a;
        a.ID = c.ID;
        a.setName(c.name);
        EXPECT_EQ(a.toString(), c.text);
    }
}

// In normal physics the body's group wins as soon as there is a body, so the answer goes from 3 to
// 0 while the field stays 3. In simple physics the field counts again, even with the body still
// attached.
TEST_F(Core, TheGroupIDOfANormalPhysicsActorIsItsBodys) {
    auto a = Actor::create(e, 1, 3, mode(0));
    EXPECT_EQ(a->getGroupID(), 3);  // no body: its own
    giveBody(*a, 0, 0, 0);
    EXPECT_EQ(a->getGroupID(), 0);
    EXPECT_EQ(a->groupID, 3);
    a->physicsMode = 1;
    EXPECT_EQ(a->getGroupID(), 3);
}

TEST_F(Core, TheGroupComesFromTheEnginesTable) {
    auto regions = Actor::create(e, 1, GameModel::REGION_ID, mode(2));
    ASSERT_NE(e->groups->get(GameModel::REGION_ID), nullptr);
    EXPECT_EQ(regions->getGroup(), e->groups->get(GameModel::REGION_ID));
    // 777 is not in the engine's table, so the lookup gives null. The actor below has no engine to
    // ask and must answer null as well.
    EXPECT_EQ(Actor::create(e, 2, 777, mode(2))->getGroup(), nullptr);
    Actor bare;
    EXPECT_EQ(bare.getGroup(), nullptr);
}

TEST_F(Core, LayerQueriesReadTheLayerAndAnActorInNoneGivesNeutralValues) {
    auto a = Actor::create(e, 1, 3, mode(2));
    EXPECT_EQ(a->getLayerID(), -1);
    EXPECT_EQ(a->getLayerName(), "");
    EXPECT_EQ(a->getLayerOrder(), -1);
    EXPECT_EQ(a->getLayer(), nullptr);
    auto layer = std::dynamic_pointer_cast<com::quorbel::models::scene::Layer>(e->layers->get(0));
    ASSERT_NE(layer, nullptr);
    // Only the field is set and the actor is not added to the layer's children, so the queries are
    // shown to read the field and not the display tree.
    a->layer = layer;
    EXPECT_EQ(a->getLayerID(), 0);
    EXPECT_EQ(a->getLayerName(), "default");
    EXPECT_EQ(a->getLayerOrder(), 0);
    EXPECT_EQ(a->getLayer(), layer);
}

// --- [pause] ----------------------------------------------------------------------------------

TEST_F(Core, OnlyPausableTypesPauseWithTheirScriptsTweensAndNormalPhysicsMarksTheBody) {
    // The destroyed row is pausable by type and still must not pause, so isPausable() and the
    // effect of pause() are checked separately: the first looks at the type alone, the second at
    // the actor's state too.
    struct Case {
        const char* what;
        bool hasType;
        bool pausable;
        bool destroyed;
        bool pauses;
    };
    const Case cases[] = {{"pausable", true, true, false, true},
                          {"not pausable", true, false, false, false},
                          {"no type", false, false, false, false},
                          {"destroyed", true, true, true, false}};
    for (const auto& c : cases) {
        Actor::Args args = mode(0);
        if (c.hasType) args.actorType = pausableType(c.pausable);
        auto a = Actor::create(e, 1, 3, args);
        giveBody(*a, 1, 1);
        // Behaviours: a script tweening an attribute, one without a script, and an object in
        // place of a script that is none; the tween pauses with the actor.
        const auto tween = std::make_shared<com::quorbel::utils::motion::TweenFloat>();
        auto script = std::make_shared<com::quorbel::behavior::ActorScript>(a);
        // The tween is reachable only through the script's attribute table, so its paused flag
        // shows whether pause() went from the actor through its behaviours and their scripts.
        script->attributeTweens["hp"] = tween;
        if (!a->behaviors) a->behaviors = std::make_shared<com::quorbel::behavior::BehaviorManager>();
        for (const char* name : {"Tweening", "Scriptless", "Other"}) {
            auto b = std::make_shared<com::quorbel::behavior::Behavior>();
            b->name = name;
            a->behaviors->add(b);
        }
        // The indices follow the order of the loop above: 0 is "Tweening" and 2 is "Other", while
        // "Scriptless" at 1 keeps a null script. Reordering the names would attach the scripts to
        // the wrong ones.
        a->behaviors->behaviors[0]->script = script;
        // A script that is not an ActorScript must be passed over, so pausing has to test the type
        // before it touches any tweens.
        a->behaviors->behaviors[2]->script = std::make_shared<platform::core::Object>();
        a->destroyed = c.destroyed;
        EXPECT_EQ(a->isPausable(), c.hasType && c.pausable) << c.what;
        a->pause();
        EXPECT_EQ(a->isPaused(), c.pauses) << c.what;
        EXPECT_EQ(physics::PhysicsBody(a->body).isPaused(), c.pauses) << c.what;
        EXPECT_EQ(tween->paused, c.pauses) << c.what;
        // Runs for the rows that did not pause as well: unpausing an actor that is not paused must
        // leave every flag false.
        a->unpause();
        EXPECT_FALSE(a->isPaused()) << c.what;
        EXPECT_FALSE(physics::PhysicsBody(a->body).isPaused()) << c.what;
        EXPECT_FALSE(tween->paused) << c.what;
    }
}

// --- [order] ----------------------------------------------------------------------------------

TEST_F(Core, OrderInsideTheLayerIsClampedAndStopsAtTheEnds) {
    // Every row runs on three siblings, so valid places are 0 to 2. Out of range values are
    // clamped, -5 to 0 and 1000 to 2, and a move past either end leaves the actor where it is.
    struct Case {
        const char* op;
        int start;
        int end;
    };
    const Case cases[] = {{"setZIndex(-5)", 1, 0}, {"setZIndex(1000)", 0, 2}, {"setZIndex(1)", 2, 1},
                          {"moveUp", 2, 2},        {"moveUp", 0, 1},          {"moveDown", 0, 0},
                          {"moveDown", 2, 1},      {"moveToTop", 0, 2},       {"moveToBottom", 2, 0}};
    for (const auto& c : cases) {
        // A new container for every row, so the order left by one operation cannot affect the
        // next.
        auto container = std::make_shared<platform::display::Sprite>();
        std::vector<std::shared_ptr<Actor>> actors;
        for (int i = 0; i < 3; ++i) {
            actors.push_back(Actor::create(e, i, 3, mode(2)));
            container->addChild(actors.back());
        }
        auto& a = actors[static_cast<std::size_t>(c.start)];
        const std::string op = c.op;
        if (op == "setZIndex(-5)") a->setZIndex(-5);
        if (op == "setZIndex(1000)") a->setZIndex(1000);
        if (op == "setZIndex(1)") a->setZIndex(1);
        if (op == "moveUp") a->moveUp();
        if (op == "moveDown") a->moveDown();
        if (op == "moveToTop") a->moveToTop();
        if (op == "moveToBottom") a->moveToBottom();
        EXPECT_EQ(a->getZIndex(), c.end) << op << " from " << c.start;
        // A move must neither lose the actor nor add it twice, so the number of children is
        // checked along with the place.
        EXPECT_EQ(container->getNumChildren(), 3);
    }
}

// The actor starts at 0 below the other one. bringToFront, sendToBack and moveToLayer all concern
// scene layers and must leave its parent and place alone, while moveToTop works among siblings and
// takes it from 0 to 1.
TEST_F(Core, AHUDActorReordersInsideTheHUDLayerButDoesNotChangeLayers) {
    auto hud = std::make_shared<platform::display::Sprite>();
    auto other = Actor::create(e, 1, 3, mode(2));
    auto a = Actor::create(e, 2, 3, mode(2));
    hud->addChild(a);
    hud->addChild(other);
    a->isHUD = true;
    a->bringToFront();
    a->sendToBack();
    a->moveToLayer(std::dynamic_pointer_cast<com::quorbel::models::scene::Layer>(e->layers->get(0)));
    EXPECT_EQ(a->getParent(), hud.get());
    EXPECT_EQ(a->getZIndex(), 0);
    a->moveToTop();
    EXPECT_EQ(a->getZIndex(), 1);
}

TEST_F(Core, AnActorWithoutParentIgnoresOrderCalls) {
    auto a = Actor::create(e, 1, 3, mode(2));
    a->setZIndex(3);
    a->moveUp();
    a->moveDown();
    a->moveToTop();
    a->moveToBottom();
    // Without a parent there is no place to report, so the index is -1 and not 0, which would mean
    // the bottom of a container.
    EXPECT_EQ(a->getZIndex(), -1);
    Actor onStack;
    onStack.bringToFront();  // not shared: nothing to hand the engine
    onStack.moveToLayer(nullptr);
}

// --- [by name] --------------------------------------------------------------------------------

const platform::core::ClassInfo& actorClass() {
    const auto* info = platform::core::ClassRegistry::find("com.quorbel.models.Actor");
    EXPECT_NE(info, nullptr);
    return *info;
}

// Scripts reach these fields by text, so a field that is renamed or not registered compiles
// without complaint and shows up only here. Each one is also read once, since a getter could throw
// even where the name is known.
TEST_F(Core, EveryFieldOfTheDataModelIsReachableByName) {
    const char* const names[] = {
        "engine", "createTime", "ID", "groupID", "cachedLayer", "layer", "typeID", "type", "recycled", "paused",
        "isRegion", "isTerrainRegion", "isTerrain", "destroyed", "drawActor", "isHUD", "alwaysSimulate", "isCamera",
        "killLeaveScreen", "physicsMode", "autoScale", "dead", "dying", "fixedRotation", "ignoreGravity",
        "defaultGravity", "collidable", "solid", "resetOrigin", "realX", "realY", "realAngle", "realScaleX",
        "realScaleY", "lastX", "lastY", "lastAngle", "lastScale", "colX", "colY", "xSpeed", "ySpeed", "rSpeed",
        "continuousCollision", "tweenProps", "cacheWidth", "cacheHeight", "currAnimation", "currAnimationName",
        "animationMap", "bitmapFilters", "sprite", "shapeMap", "originMap", "defaultAnim", "currOrigin", "currOffset",
        "cacheAnchor", "transformObj", "transformPoint", "transformMatrix", "updateMatrix", "drawMatrix", "label",
        "attachedImages", "smoothMove", "firstMove", "snapOnSet", "drawX", "drawY", "moveMultiplier",
        "moveXDistance", "moveYDistance", "minMove", "maxMove", "behaviors", "registry", "allListeners",
        "allListenerReferences", "whenCreatedListeners", "whenUpdatedListeners", "whenDrawingListeners",
        "whenKilledListeners", "mouseOverListeners", "positionListeners", "collisionListeners",
        "positionListenerCount", "collisionListenerCount", "mouseState", "lastScreenState", "lastSceneState",
        "isOnScreenCache", "body", "bodyDef", "md", "bodyScale", "handlesCollisions", "contacts", "regionContacts",
        "collisions", "dummy", "zero", "defaultHitbox", "defaultMasklist", "contactCount", "collisionsCount", "shape",
        "HITBOX", "_mask", "colMask", "_x", "_y", "_moveX", "_moveY", "_point", "simpleCollisions", "collidedList",
        "listChecked"};
    const auto& info = actorClass();
    auto a = Actor::create(e, 1, 3, mode(2));
    for (const char* name : names) {
        EXPECT_TRUE(info.hasField(name)) << name;
        EXPECT_NO_THROW(info.getMember(*a, name)) << name;
    }
    EXPECT_TRUE(info.problems().empty());
}

// A write by name can end in three ways: it converts and is stored, it cannot be converted and is
// traced with the old value kept, or the field is read only and a ScriptError is thrown.
TEST_F(Core, FieldsByNameReadAndWriteTheActor) {
    const auto& info = actorClass();
    auto a = Actor::create(e, 1, 3, mode(2));
    info.setField(*a, "realX", 12.5);
    EXPECT_EQ(a->realX, 12.5);
    // A point is passed as a map with x and y and arrives as a real Point. Reading lastScale below
    // goes the other way and gives a map again.
    info.setField(*a, "currOffset", Dynamic::map({{"x", 2}, {"y", -3}}));
    EXPECT_EQ(a->currOffset, platform::geom::Point(2, -3));
    EXPECT_EQ(info.getMember(*a, "lastScale").getMap()->find("x")->numberOrZero(), 1);
    {
        testsupport::TraceRecorder trace;
        info.setField(*a, "currOffset", Dynamic("nowhere"));
        EXPECT_EQ(a->currOffset, platform::geom::Point(2, -3));
        EXPECT_EQ(trace.lines.size(), 1u);
    }
    auto mask = std::make_shared<Hitbox>(4, 4);
    info.setField(*a, "shape", Dynamic(mask));
    EXPECT_EQ(a->get_shape(), mask);
    // The engine is compared by object address, so the value must wrap this very engine and not
    // another object. A missing body reads as null.
    EXPECT_EQ(info.getMember(*a, "engine").objectPointer(), e);
    EXPECT_EQ(info.getMember(*a, "body"), Dynamic());
    for (const char* readOnly : {"mouseState", "collisions", "smoothMove"}) {
        EXPECT_THROW(info.setField(*a, readOnly, 1), platform::core::ScriptError) << readOnly;
    }
    EXPECT_EQ(info.getMember(*a, "smoothMove"), Dynamic(false));
}

TEST_F(Core, MethodsByName) {
    auto a = Actor::create(e, 9, 3, mode(2));
    a->setName("Hero");
    DynamicArray none;
    EXPECT_EQ(platform::core::callMember(Dynamic(a), "toString", none), Dynamic("[Actor 9,Hero]"));
    EXPECT_EQ(platform::core::callMember(Dynamic(a), "getGroupID", none), Dynamic(3));
    EXPECT_EQ(platform::core::callMember(Dynamic(a), "getLayerID", none), Dynamic(-1));
    EXPECT_EQ(actorClass().getStatic("GROUP_OFFSET"), Dynamic(1000000));
}

TEST_F(Core, TheConstructorByNameTakesDefaultsAndRefusesWrongKinds) {
    const auto& info = actorClass();
    // The arguments are positional: engine, ID and group. Everything after them may be left out
    // and takes the constructor's default. create also finishes the construction, so the actor is
    // ready to use.
    DynamicArray args{Dynamic(bare.engine), 4, 3};
    auto made = std::dynamic_pointer_cast<Actor>(info.create(args));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->ID, 4);
    EXPECT_EQ(made->engine, e);
    EXPECT_TRUE(made->isConstructionComplete());

    // The seventeenth value stands in the shape's place. An array is not accepted there, and the
    // call throws where it could have carried on without a shape. The same holds below for an ID
    // given as text.
    DynamicArray badShape{Dynamic(), 4, 3, 0, 0, -1, 32, 32, Dynamic(), Dynamic(), Dynamic(), Dynamic(),
                          false,     false, false, false, Dynamic::array()};
    EXPECT_THROW(info.create(badShape), platform::core::ScriptError);
    DynamicArray badID{Dynamic(), "four", 3};
    EXPECT_THROW(info.create(badID), platform::core::ScriptError);

    // A mask in that same place is accepted. The values after it run on to the last one, 1, which
    // is the physics mode, and the width of 20 given earlier becomes cacheWidth.
    DynamicArray maskShape{Dynamic(), 5, 1, 0, 0, -1, 20, 10, Dynamic(), Dynamic(), Dynamic(), Dynamic(),
                           false,     false, false, false, Dynamic(std::make_shared<Mask>()), true, false, 1};
    auto terrain = std::dynamic_pointer_cast<Actor>(info.create(maskShape));
    ASSERT_NE(terrain, nullptr);
    EXPECT_TRUE(terrain->isTerrain);
    EXPECT_EQ(terrain->cacheWidth, 20);
    EXPECT_EQ(terrain->physicsMode, 1);
}

// --- [isometric fields] -----------------------------------------------------------------------

const char* const ISOMETRIC_FIELDS[] = {
    "orvintData", "owner", "imageActor", "imageActor2", "isometricActor", "redrawFlag", "visibility",
    "zGravityEnabled", "usesRawImage", "secondaryImageEnabled", "fullBit", "sectorVisible", "lightUpdateFlag",
    "wallBit", "onFloorBit", "onFloorTemp", "isZFloor", "Lit", "XYLit", "XZLit", "YZLit", "illuminates",
    "illuminable", "direction", "drawTrace", "lightBlocker", "drawBottom", "isometricType", "plane", "dsOffset",
    "illuminableType", "bucket", "xOffset", "yOffset", "lightLevels", "gridZ", "gridVelocityZ", "ioriginX",
    "ioriginY", "zBoundMin", "zBoundMax", "directionX", "directionY", "directionZ", "directionA",
    "shadowMultiplier", "lightReach", "lightSpecular", "lightPower", "lightAmbient", "lightLevel", "lightX",
    "lightY", "lightZ", "redrawFlagSector", "sectorData", "lightOpacity", "lightActor", "lightImage",
    "hasSectorXY", "hasSectorXZ", "hasSectorYZ", "diffuse", "currentSector"};

TEST_F(Core, AFreshActorHasEveryIsometricFieldAtZeroFalseOrNull) {
    // The loop below counts to 64, so this stops the build if the list grows or shrinks without
    // the count being changed.
    static_assert(std::size(ISOMETRIC_FIELDS) == 64);
    const auto& info = actorClass();
    auto a = Actor::create(e, 1, 3);
    // Registered first, in declaration order.
    auto names = info.fieldNames();
    // Checked with ASSERT because the loop indexes names up to 63 and would read past the end of a
    // shorter list. More fields may follow; only the first 64 must match in order.
    ASSERT_GE(names.size(), 64u);
    for (std::size_t i = 0; i < 64; ++i) {
        EXPECT_EQ(names[i], ISOMETRIC_FIELDS[i]);
        const Dynamic v = info.getMember(*a, ISOMETRIC_FIELDS[i]);
        EXPECT_TRUE(v.isNull() || v == Dynamic(0) || v == Dynamic(false)) << ISOMETRIC_FIELDS[i] << " " << v.toString();
        EXPECT_FALSE(v.isString()) << ISOMETRIC_FIELDS[i];
    }
    // An absent list is not the same as an empty one: these fields are optional, and a new actor
    // has no value in them until something writes one.
    for (auto* list : {&a->redrawFlagSector, &a->hasSectorXY, &a->hasSectorXZ, &a->hasSectorYZ}) {
        EXPECT_FALSE(list->has_value());
    }
    EXPECT_FALSE(a->sectorData.has_value());
    EXPECT_FALSE(a->lightOpacity.has_value());
    EXPECT_FALSE(a->lightActor.has_value());
    EXPECT_FALSE(a->lightImage.has_value());
}

TEST_F(Core, IsometricListsAndLinksWrittenByNameReadBack) {
    const auto& info = actorClass();
    auto a = Actor::create(e, 1, 3);
    auto light = Actor::create(e, 2, 3);
    info.setField(*a, "redrawFlagSector", Dynamic::array(DynamicArray(100, Dynamic(false))));
    // Eighteen slots with only number 4 filled. The others stay null, which the conversion into
    // the actor's list of links has to accept.
    DynamicArray slots(18);
    slots[4] = Dynamic(light);
    info.setField(*a, "lightActor", Dynamic::array(slots));
    info.setField(*a, "lightOpacity", Dynamic::array(DynamicArray(18, Dynamic(0.0))));
    info.setField(*a, "sectorData", Dynamic::array());
    info.setField(*a, "imageActor", Dynamic(a));
    info.setField(*a, "gridZ", 12.5);
    ASSERT_TRUE(a->redrawFlagSector.has_value());
    EXPECT_EQ(a->redrawFlagSector->size(), 100u);
    ASSERT_TRUE(a->lightActor.has_value());
    // The list holds weak links, so each one has to be locked before use and gives null once that
    // actor is gone. Read by name, the link comes back as an ordinary reference to the actor.
    EXPECT_EQ((*a->lightActor)[4].lock(), light);
    EXPECT_EQ(info.getMember(*a, "lightActor").getArray()->at(4), Dynamic(light));
    EXPECT_EQ(info.getMember(*a, "lightOpacity").getArray()->size(), 18u);
    EXPECT_TRUE(info.getMember(*a, "sectorData").isArray());
    EXPECT_EQ(a->imageActor.lock(), a);
    EXPECT_EQ(a->gridZ, 12.5);
    // The link to itself does not keep the actor alive.
    std::weak_ptr<Actor> gone = a;
    // This drops the test's own pointer. The actor's imageActor points back at itself, so if that
    // link were a strong one the actor would own itself and would not be freed.
    a.reset();
    EXPECT_TRUE(gone.expired());
    // Writing null by name removes the list altogether, taking the field back to the absent state
    // of a new actor and not to an empty list.
    info.setField(*light, "lightOpacity", Dynamic());
    EXPECT_FALSE(light->lightOpacity.has_value());
}

}  // namespace
