// One world step over 500 dynamic boxes settling on a floor, all in view: the engine's wrapped
// step (screen bounds, sliding motors, the step, the paused restore, the contact listener and
// group filter) beside the library's bare Step of an identical world with its own listener and
// filter. /1 also pauses one box in ten and leaves half the boxes out of view. The counters give
// the contacts and the bodies simulated at the end, to tell the worlds alike.
#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/models/physics/PhysicsWorld.h"
#include "com/quorbel/models/physics/PhysicsBody.h"

#include <box2d/box2d.h>
#include <benchmark/benchmark.h>

#include <memory>

using namespace com::quorbel::models::physics;
using com::quorbel::models::GameModel;

namespace {

constexpr int BODIES = 500;
constexpr int COLUMNS = 25;
constexpr int SETTLE_STEPS = 60;

std::unique_ptr<b2World> makeLibraryWorld() {
    auto world = std::make_unique<b2World>(b2Vec2(0, 10));
    // As the engine makes its world.
    world->SetAllowSleeping(false);
    world->SetContinuousPhysics(false);
    world->SetWarmStarting(true);
    return world;
}

b2Vec2 boxPlace(int i) { return b2Vec2(static_cast<float>(i % COLUMNS) * 1.2f, -1.0f - static_cast<float>(i / COLUMNS) * 1.2f); }

void WrappedStep(benchmark::State& state) {
    const bool mixed = state.range(0) != 0;
    auto library = makeLibraryWorld();
    PhysicsWorld world(*library);
    world.getContactFilter().collisionMap = [](std::int32_t, std::int32_t) { return true; };
    b2PolygonShape floorShape;
    floorShape.SetAsBox(40, 0.5f, b2Vec2(15, 0.5f), 0);
    FixtureDef floor;
    floor.def.shape = &floorShape;
    floor.groupID = GameModel::TERRAIN_ID;
    world.createFixture(world.getGround(), floor);
    b2PolygonShape boxShape;
    boxShape.SetAsBox(0.5f, 0.5f);
    for (int i = 0; i < BODIES; ++i) {
        BodyDef def;
        def.def.type = b2_dynamicBody;
        def.def.position = boxPlace(i);
        b2Body* body = world.createBody(def);
        FixtureDef fixture;
        fixture.def.shape = &boxShape;
        fixture.def.density = 1;
        fixture.def.friction = 0.5f;
        fixture.groupID = GameModel::INHERIT_ID;
        world.createFixture(body, fixture);
        PhysicsBody(body).setOrigin(-0.5, -0.5);
        PhysicsBody(body).setSize(1, 1);
        if (mixed && i % 10 == 0) PhysicsBody(body).setPaused(true);
    }
    if (mixed) {
        world.setScreenBounds(-5, -40, 15, 5);
    } else {
        // Far beyond the pile: the boxes it sheds stay in view, simulated as in the bare world.
        world.setScreenBounds(-1e4, -1e4, 1e4, 1e4);
    }
    for (int i = 0; i < SETTLE_STEPS; ++i) world.step();
    for (auto _ : state) {
        world.step();
        library->ClearForces();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * BODIES);
    state.counters["contacts"] = library->GetContactCount();
    int enabled = 0;
    for (b2Body* b = library->GetBodyList(); b; b = b->GetNext()) enabled += b->IsEnabled() && b->IsAwake();
    state.counters["simulated"] = enabled;
}

void BareStep(benchmark::State& state) {
    auto world = makeLibraryWorld();
    b2BodyDef groundDef;
    b2Body* ground = world->CreateBody(&groundDef);
    b2PolygonShape floorShape;
    floorShape.SetAsBox(40, 0.5f, b2Vec2(15, 0.5f), 0);
    ground->CreateFixture(&floorShape, 0);
    b2PolygonShape boxShape;
    boxShape.SetAsBox(0.5f, 0.5f);
    for (int i = 0; i < BODIES; ++i) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position = boxPlace(i);
        b2Body* body = world->CreateBody(&def);
        b2FixtureDef fixture;
        fixture.shape = &boxShape;
        fixture.density = 1;
        fixture.friction = 0.5f;
        body->CreateFixture(&fixture);
    }
    for (int i = 0; i < SETTLE_STEPS; ++i) world->Step(PhysicsWorld::TIME_STEP, 3, 3);
    for (auto _ : state) {
        world->Step(PhysicsWorld::TIME_STEP, 3, 3);
        world->ClearForces();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * BODIES);
    state.counters["contacts"] = world->GetContactCount();
    int enabled = 0;
    for (b2Body* b = world->GetBodyList(); b; b = b->GetNext()) enabled += b->IsEnabled() && b->IsAwake();
    state.counters["simulated"] = enabled;
}

}  // namespace

BENCHMARK(WrappedStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BareStep)->Unit(benchmark::kMicrosecond);
