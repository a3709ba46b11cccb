// Calls of five `OrvintEngine` members by name, as scripts make them, on 1,000 isometric actors of
// a shown 32 x 32 x 2 map in two sectors: `gridActorPosition`, `setActorPosition` (each actor's own
// x written back), `isOnFloor`, `sectorFor` and `xSceneAtGridXYZ` through the class registry's
// `callStatic`, the class found once and the member by name on every call, one argument list per
// member reused with only the actor and the values changed. Beside each, "baseline": the same
// member called directly. "per_call" is the time of one call; the aim for one by name is 150 ns.
// Set-up checks that both roads give the same results and that nothing is traced or reported.
#include "../tests/support/EngineTestSupport.h"
#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "com/quorbel/models/actor/Group.h"
#include "isometric/OrvintEngine.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/core/OrvintIsometric.h"
#include "isometric/map/MapNode.h"
#include "isometric/render/DrawStack.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"
#include "platform/core/TracePosition.h"

#include <benchmark/benchmark.h>
#include <box2d/b2_body.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using platform::core::Dynamic;
using platform::core::DynamicArray;
using E = OrvintEngine;

constexpr int ACTORS = 1000;
constexpr int COLUMNS = 32, ROWS = 32, LEVELS = 2, TILE = 32, DEPTH = 16;

[[noreturn]] void refuse(const std::string& why) {
    std::fprintf(stderr, "facade_calls: %s\n", why.c_str());
    std::exit(1);
}

// The bare engine, its "Actors" group and an actor type, the shown map with its left half in
// sector 0 and its right half in sector 1, and the actors made isometric at seeded points on it.
// Traces off while the engine is made (it says what GL it found); from then on any trace stops the run.
struct Quiet {
    Quiet() { platform::core::Trace::silence(); }
    ~Quiet() { platform::core::Trace::restoreDefault(); }
};

struct Crowd {
    Quiet quiet;
    testsupport::BareEngine bare{COLUMNS * TILE, ROWS * TILE};
    std::vector<E::ActorPtr> actors;
    std::vector<Dynamic> handles;  // the same actors as by-name arguments
    std::vector<double> xs;        // each actor's grid x, written back by setActorPosition
    const platform::core::ClassInfo* facade = platform::core::ClassRegistry::find("OrvintEngine");
    std::shared_ptr<MapNode> map = std::make_shared<MapNode>("Crowd");

    Crowd() {
        platform::core::Trace::setHandler(
            [](const Dynamic& line, const platform::core::TracePosition&) { refuse("traced: " + line.toString()); });
        if (!facade) refuse("OrvintEngine is not registered");
        com::quorbel::Engine::state().NO_PHYSICS = true;
        auto group = std::make_shared<com::quorbel::models::actor::Group>(3, "Actors");
        bare.engine->groups->set(3, group);
        bare.engine->reverseGroups->set("Actors", group);
        const auto type = std::make_shared<com::quorbel::models::actor::ActorType>(
            20, 0, "Plain", 3, -1, com::quorbel::models::actor::ActorType::BehaviorValues{}, b2BodyDef{}, 1, false,
            true, false);
        auto& iso = OrvintIsometric::state();
        iso.tileSize = TILE;
        iso.tileDepth = DEPTH;
        iso.gridWidth = 4 * COLUMNS * TILE;  // one strip: the whole map is level 0's
        map->width = COLUMNS;
        map->height = ROWS;
        map->depth = LEVELS;
        map->tileSize = TILE;
        map->tileDepth = DEPTH;
        map->initialize();
        for (int r = 0; r < ROWS; ++r) {
            for (int c = 0; c < COLUMNS; ++c) map->setSectorAt(r, c, 0, c < COLUMNS / 2 ? 0 : 1);
        }
        DrawStack::state().currentMap = map;
        DrawStack::resetErrors();

        std::mt19937 rng(39);
        std::uniform_real_distribution<double> across(0, COLUMNS * TILE - 1), along(0, ROWS * TILE - 1);
        for (int i = 0; i < ACTORS; ++i) {
            auto a = com::quorbel::behavior::Script::createActor(type, 0, 0, 0);
            if (!a) refuse("no actor made");
            a->setXY(across(rng), along(rng));
            E::makeActorIsometric(a, 0, type, false);
            actors.push_back(a);
            handles.emplace_back(a);
            xs.push_back(E::gridActorPosition(0, a));
        }
    }
    ~Crowd() {
        actors.clear();
        handles.clear();
        DrawStack::state().currentMap = nullptr;
    }

    Dynamic call(std::string_view member, DynamicArray& args) const { return facade->callStatic(member, args); }
};

// One member's two roads: `fill` puts actor i's values into the reused list for the call by name,
// `direct` calls the member for actor i and gives its result as a number.
struct Member {
    const char* name;
    DynamicArray (*arguments)();
    void (*fill)(const Crowd&, std::size_t, DynamicArray&);
    double (*direct)(const Crowd&, std::size_t);
};

// A grid y for call i, so the conversion's input changes along the crowd.
double gridYOf(std::size_t i) { return double(i % ROWS) * TILE; }

const Member MEMBERS[] = {
    {"gridActorPosition", [] { return DynamicArray{Dynamic(0), Dynamic()}; },
     [](const Crowd& c, std::size_t i, DynamicArray& a) { a[1] = c.handles[i]; },
     [](const Crowd& c, std::size_t i) { return E::gridActorPosition(0, c.actors[i]); }},
    {"setActorPosition", [] { return DynamicArray{Dynamic(0), Dynamic(), Dynamic(0.0)}; },
     [](const Crowd& c, std::size_t i, DynamicArray& a) {
         a[1] = c.handles[i];
         a[2] = Dynamic(c.xs[i]);
     },
     [](const Crowd& c, std::size_t i) {
         E::setActorPosition(0, c.actors[i], c.xs[i]);
         return 0.0;
     }},
    {"isOnFloor", [] { return DynamicArray{Dynamic()}; },
     [](const Crowd& c, std::size_t i, DynamicArray& a) { a[0] = c.handles[i]; },
     [](const Crowd& c, std::size_t i) { return E::isOnFloor(c.actors[i]) ? 1.0 : 0.0; }},
    {"sectorFor", [] { return DynamicArray{Dynamic()}; },
     [](const Crowd& c, std::size_t i, DynamicArray& a) { a[0] = c.handles[i]; },
     [](const Crowd& c, std::size_t i) { return double(E::sectorFor(c.actors[i])); }},
    {"xSceneAtGridXYZ", [] { return DynamicArray{Dynamic(0.0), Dynamic(0.0), Dynamic(0.0)}; },
     [](const Crowd& c, std::size_t i, DynamicArray& a) {
         a[0] = Dynamic(c.xs[i]);
         a[1] = Dynamic(gridYOf(i));
     },
     [](const Crowd& c, std::size_t i) { return E::xSceneAtGridXYZ(c.xs[i], gridYOf(i), 0); }},
};

// A result by name as the direct road's number: void is 0, a flag 0 or 1.
double numberOf(const Dynamic& d) { return d.isBool() ? (d.asBoolean() ? 1 : 0) : d.numberOrZero(); }

// Both roads agree actor by actor; sectorFor sees both sectors; nothing was reported.
void check(const Crowd& crowd, const Member& m) {
    DynamicArray args = m.arguments();
    int sectors[2] = {0, 0};
    for (std::size_t i = 0; i < crowd.actors.size(); ++i) {
        m.fill(crowd, i, args);
        const double byName = numberOf(crowd.call(m.name, args)), direct = m.direct(crowd, i);
        if (byName != direct) {
            refuse(std::string(m.name) + " of actor " + std::to_string(i) + ": " + std::to_string(byName) +
                   " by name, " + std::to_string(direct) + " direct");
        }
        if (std::string_view(m.name) == "sectorFor" && (direct == 0 || direct == 1)) ++sectors[int(direct)];
    }
    if (std::string_view(m.name) == "sectorFor" && (sectors[0] == 0 || sectors[1] == 0)) {
        refuse("the actors should stand in both sectors");
    }
    if (!IsoErrors::state().errorStrings.empty()) refuse(m.name + std::string(" reported ") + IsoErrors::state().errorStrings[0]);
}

void perCall(benchmark::State& state) {
    state.SetItemsProcessed(std::int64_t(state.iterations()) * ACTORS);
    state.counters["per_call"] =
        benchmark::Counter(ACTORS, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ByName(benchmark::State& state, const Member& m) {
    platform::core::StaticStates::resetAll();
    {
        Crowd crowd;
        check(crowd, m);
        DynamicArray args = m.arguments();
        for (auto _ : state) {
            for (std::size_t i = 0; i < crowd.actors.size(); ++i) {
                m.fill(crowd, i, args);
                benchmark::DoNotOptimize(crowd.call(m.name, args));
            }
        }
        perCall(state);
    }
    platform::core::StaticStates::resetAll();
}

void BM_Direct(benchmark::State& state, const Member& m) {
    platform::core::StaticStates::resetAll();
    {
        Crowd crowd;
        for (auto _ : state) {
            for (std::size_t i = 0; i < crowd.actors.size(); ++i) benchmark::DoNotOptimize(m.direct(crowd, i));
        }
        perCall(state);
    }
    platform::core::StaticStates::resetAll();
}

const bool registered = [] {
    for (const auto& m : MEMBERS) {
        benchmark::RegisterBenchmark((std::string("byName/") + m.name).c_str(), BM_ByName, m);
        benchmark::RegisterBenchmark((std::string("baseline/") + m.name).c_str(), BM_Direct, m);
    }
    return true;
}();

}  // namespace
