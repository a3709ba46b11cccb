// A bare engine for the isometric actor data, floor grids and vertical physics: the built-in
// "Actors" group, actor types made here (simple physics), the projection constants of a small
// stacked grid, and helpers to read the isometric engine's error lists.
#pragma once

#include "../../support/EngineTestSupport.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/BehaviorManager.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "com/quorbel/models/actor/Group.h"
#include "isometric/render/DrawStack.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/world/IsometricActor.h"
#include "isometric/world/IsometricFloor.h"
#include "isometric/core/OrvintIsometric.h"
#include "platform/core/ClassRegistry.h"

#include <box2d/b2_body.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace isotest {

using com::quorbel::ActorPtr;
using com::quorbel::ActorTypePtr;
using com::quorbel::models::Actor;
using com::quorbel::models::actor::ActorType;
using Script = com::quorbel::behavior::Script;

inline ActorTypePtr makeType(int id, const std::string& name) {
    return std::make_shared<ActorType>(id, 0, name, 3, -1, ActorType::BehaviorValues{}, b2BodyDef{}, 1, false, true,
                                       false);
}

// The codes reported since the last reset, in order.
inline std::vector<std::string> errorCodes() { return IsoErrors::state().errorCodes; }
inline std::string lastError() {
    const auto& e = IsoErrors::state().errorStrings;
    return e.empty() ? std::string() : e.back();
}

// Calls a static of a registered class by name.
inline platform::core::Dynamic callStatic(const char* cls, const std::string& name, platform::core::DynamicArray args) {
    const auto* info = platform::core::ClassRegistry::find(cls);
    EXPECT_NE(info, nullptr) << cls;
    return info ? info->callStatic(name, args) : platform::core::Dynamic();
}

// Grid: 10 x 10 cells of 32 pixels, 7 levels of 16 (the start-up values), stacked.
struct IsoEngine : ::testing::Test {
    IsoEngine() {
        com::quorbel::Engine::state().NO_PHYSICS = true;
        engine.groups->set(3, actorsGroup);
        engine.reverseGroups->set("Actors", actorsGroup);
        DrawStack::resetErrors();
    }

    // A live actor of the plain type with its top-left at (x, y) (an actor without a sprite is
    // made at the origin, so it is moved there).
    ActorPtr actorAt(double x, double y) {
        ActorPtr a = Script::createActor(plain, 0, 0, 0);
        a->setXY(x, y);
        return a;
    }

    // A behaviour named `name` on the actor, whose script is `script`.
    static void attach(const ActorPtr& actor, const std::string& name, std::shared_ptr<platform::core::Object> script) {
        if (!actor->behaviors) actor->behaviors = std::make_shared<com::quorbel::behavior::BehaviorManager>();
        auto b = std::make_shared<com::quorbel::behavior::Behavior>();
        b->name = name;
        b->enabled = true;
        b->script = std::move(script);
        actor->addBehavior(b);
    }

    testsupport::BareEngine bare{960, 256};
    com::quorbel::Engine& engine = *bare.engine;
    std::shared_ptr<com::quorbel::models::actor::Group> actorsGroup =
        std::make_shared<com::quorbel::models::actor::Group>(3, "Actors");
    ActorTypePtr plain = makeType(20, "Plain");
    ActorTypePtr imageType = makeType(21, "Image");
    ActorTypePtr imageType2 = makeType(22, "Image2");
    ActorTypePtr lightType = makeType(23, "Light");
    OrvintIsometric::State& iso = OrvintIsometric::state();
};

}  // namespace isotest
