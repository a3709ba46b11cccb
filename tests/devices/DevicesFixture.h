// The devices' suites: the isometric actor fixture's bare engine, with behaviours attached to
// actors by class name as the game data attaches them, their fields given values as a placement
// gives them (after construction, before start-up), a stand-in "General Game Manager" answering
// "GMM_Sector" from a table, and the camera's sector set by hand.
#pragma once

#include "../isometric/actor/IsoActorFixture.h"
#include "../support/TraceRecorder.h"

#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/BehaviorManager.h"
#include "com/quorbel/behavior/SceneScript.h"
#include "isometric/OrvintEngine.h"
#include "isometric/render/DrawStack.h"
#include "platform/core/ClassRegistry.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace devicestest {

using platform::core::Dynamic;
using Script = com::quorbel::behavior::Script;
using Values = std::vector<std::pair<std::string, Dynamic>>;

// The scene's "General Game Manager" as the sector-bound behaviours see it: a sector per actor,
// -1 for an actor it was not told of; every question counted.
class SectorManager : public com::quorbel::behavior::SceneScript {
public:
    Dynamic _customBlock_GMM_Sector(const Dynamic& actor) {
        ++asked;
        auto a = actor.getObjectAs<com::quorbel::models::Actor>();
        auto it = sectors.find(a.get());
        return Dynamic(it == sectors.end() ? -1.0 : it->second);
    }
    std::map<const com::quorbel::models::Actor*, double> sectors;
    int asked = 0;
};

struct Devices : isotest::IsoEngine {
    Devices() { engine.behaviors = std::make_shared<com::quorbel::behavior::BehaviorManager>(); }

    // The behaviour of that class attached to the actor under `name`, its fields given `values`,
    // then started (unless `start` is false).
    template <class T>
    std::shared_ptr<T> attachTo(const isotest::ActorPtr& actor, const std::string& name, const std::string& cls,
                                const Values& values = {}, bool start = true) {
        if (!actor->behaviors) actor->behaviors = std::make_shared<com::quorbel::behavior::BehaviorManager>();
        auto b = std::make_shared<com::quorbel::behavior::Behavior>(Dynamic(actor), &engine, 1, name, cls, true, false,
                                                                    com::quorbel::behavior::Behavior::Attributes{},
                                                                    "actor", false);
        actor->behaviors->add(b);
        b->initScript(true);
        auto s = std::dynamic_pointer_cast<T>(b->script);
        EXPECT_TRUE(s) << cls;
        if (!s) return s;
        const auto* info = platform::core::ClassRegistry::findByType(typeid(*s));
        for (const auto& [field, value] : values) info->setField(*s, field, value);
        if (start) s->init();
        return s;
    }
    // The stand-in manager, attached to the scene once.
    SectorManager& manager() {
        if (!gmm) {
            auto b = std::make_shared<com::quorbel::behavior::Behavior>(
                Dynamic(bare.engine), &engine, 651, "General Game Manager", "tests.devices.SectorManager", true, false,
                com::quorbel::behavior::Behavior::Attributes{}, "scene", false);
            engine.behaviors->add(b);
            b->initScript(true);
            gmm = std::dynamic_pointer_cast<SectorManager>(b->script);
        }
        return *gmm;
    }
    // The actor in that sector, for the manager and for the engine's same-sector test.
    void inSector(const isotest::ActorPtr& a, double sector) {
        manager().sectors[a.get()] = sector;
        OrvintEngine::addSector(a, sector);
    }
    static void cameraIn(int sector) { DrawStack::state().cameraSector = sector; }
    // Logic steps of 10 ms: timed tasks, listeners, the actors' own updates.
    void steps(int n) {
        for (int i = 0; i < n; ++i) engine.update(10);
    }

    std::shared_ptr<SectorManager> gmm;
    testsupport::TraceRecorder trace;
};

}  // namespace devicestest
