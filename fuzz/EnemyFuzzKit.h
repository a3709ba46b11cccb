// The enemies' fuzz kit: a bare engine with the player's, the monsters' and the burst groups, a
// small floor grid, actors of three plain types, and the behaviours of the enemy area attached to
// them by class name, as the game data attaches them.
#pragma once

#include "../tests/support/EngineTestSupport.h"
#include "../tests/support/IsoFloorGrid.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/BehaviorManager.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "com/quorbel/models/actor/Group.h"
#include "com/quorbel/models/GameModel.h"

#include <box2d/b2_body.h>

#include <memory>
#include <string>
#include <vector>

namespace enemyfuzz {

using com::quorbel::ActorPtr;
using com::quorbel::behavior::Behavior;
using com::quorbel::behavior::Script;
using platform::core::Dynamic;

struct Room {
    testsupport::BareEngine bare{960, 256};
    std::vector<std::shared_ptr<com::quorbel::models::actor::ActorType>> types;
    std::vector<ActorPtr> actors;
    std::vector<std::shared_ptr<Behavior>> behaviours;

    Room() {
        com::quorbel::models::GameModel::makeEmpty();
        com::quorbel::Engine::state().NO_PHYSICS = true;
        bare.engine->behaviors = std::make_shared<com::quorbel::behavior::BehaviorManager>();
        for (int group : {0, 3, 6, 9}) {
            auto g = std::make_shared<com::quorbel::models::actor::Group>(group, "G" + std::to_string(group));
            bare.engine->groups->set(group, g);
        }
        for (int group : {0, 9, 6}) {
            types.push_back(std::make_shared<com::quorbel::models::actor::ActorType>(
                40 + group, 0, "T" + std::to_string(group), group, -1,
                com::quorbel::models::actor::ActorType::BehaviorValues{}, b2BodyDef{}, 1, false, true, false));
        }
        testsupport::layIsoFloorGrid(2, 10);
    }
    ActorPtr actor(int typeIndex, double x, double y) {
        ActorPtr a = Script::createActor(types[static_cast<std::size_t>(typeIndex)], 0, 0, 0);
        a->setXY(x, y);
        a->makeAlwaysSimulate();
        actors.push_back(a);
        return a;
    }
    // The behaviour of that class on the actor, under its display name, its init run.
    void attach(const ActorPtr& a, const char* name, const char* cls) {
        if (!a->behaviors) a->behaviors = std::make_shared<com::quorbel::behavior::BehaviorManager>();
        auto b = std::make_shared<Behavior>(Dynamic(a), bare.engine.get(), 1, name, cls, true, false,
                                            Behavior::Attributes{}, "actor", false);
        a->addBehavior(b);
        b->initScript(false);
        behaviours.push_back(b);
    }
    void scene(const char* name, const char* cls) {
        auto b = std::make_shared<Behavior>(Dynamic(bare.engine), bare.engine.get(), 1, name, cls, true, false,
                                            Behavior::Attributes{}, "scene", false);
        bare.engine->behaviors->add(b);
        b->initScript(true);
        behaviours.push_back(b);
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) bare.engine->update(10);
    }
};

}  // namespace enemyfuzz
