// libFuzzer target for the texts the room set-up reads: fuzzed "Data Array" texts of "Enemy
// Placement", "Spikeball Handler" and "Shooter Handler" and a wall's "Timing Data", on game data
// listing every monster, spikeball and shooter type, then 300 logic steps. Nothing may crash, hang
// or trip a sanitizer, and no more monsters or spikeballs may stand than the texts have records.
// Kept inputs live in tests/data/fuzz/enemy_data/.
#include "../tests/actors/ActorsTestSupport.h"
#include "EnemyFuzzKit.h"

#include "com/quorbel/Data.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"
#include "platform/core/TracePosition.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#ifndef LLVMFuzzerTestOneInput
extern "C" int __lsan_is_turned_off() { return 1; }
#endif

namespace {

using enemyfuzz::ActorPtr;
using enemyfuzz::Script;
using platform::core::Dynamic;

constexpr int MONSTERS[] = {738, 741, 749, 751, 753, 755};
constexpr char ALPHABET[] = "0123456789,,,,.-e x n\t+";

// Up to `limit` characters of the alphabet, ended by a byte of 0xFF or the input's end.
std::string text(const std::uint8_t*& p, const std::uint8_t* end, std::size_t limit) {
    std::string out;
    while (p < end && out.size() < limit) {
        const std::uint8_t b = *p++;
        if (b == 0xFF) break;
        out += ALPHABET[b % (sizeof(ALPHABET) - 1)];
    }
    return out;
}

std::size_t records(const std::string& data, std::size_t width) {
    if (data.empty()) return 0;
    std::size_t pieces = 1;
    for (char c : data) pieces += c == ',';
    return (pieces + width - 1) / width;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::core::Trace::setHandler([](const Dynamic&, const platform::core::TracePosition&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::core::StaticStates::resetAll();
    const std::uint8_t* p = data;
    const std::uint8_t* end = data + size;
    const std::string placement = text(p, end, 160);
    const std::string spikeballs = text(p, end, 160);
    const std::string shooters = text(p, end, 40);
    const std::string timing = text(p, end, 40);
    {
        actors_test::GameDir dir;
        std::map<int, int> types;
        for (int id : MONSTERS) types[id] = -1;
        for (int id : {734, 667, 669, 732}) types[id] = -1;
        actors_test::writeGameData(dir, {}, types);
        enemyfuzz::Room room;
        Script::setGameAttribute("Game Timer", Dynamic(100));
        auto type = [](int id) {
            return std::dynamic_pointer_cast<com::quorbel::models::actor::ActorType>(
                com::quorbel::Data::get().resources.get(id));
        };
        for (int id : {667, 667, 669}) {
            ActorPtr wall = Script::createActor(type(id), 0, 0, 0);
            wall->setXY(50, 50);
            room.attach(wall, "Projectile Wall", "scripts.Design_415_415_ProjectileWall");
            wall->setValue("Projectile Wall", "TimingData", Dynamic(timing));
        }
        struct SceneBehaviour {
            const char* name;
            const char* cls;
            const std::string* data;
        };
        const SceneBehaviour scenes[] = {{"Enemy Placement", "scripts.Design_423_423_EnemyPlacement", &placement},
                                         {"Spikeball Handler", "scripts.Design_419_419_SpikeballHandler", &spikeballs},
                                         {"Shooter Handler", "scripts.Design_416_416_ShooterHandler", &shooters}};
        for (const auto& s : scenes) {
            room.scene(s.name, s.cls);
            Script::setValueForScene(s.name, "DataArray", Dynamic(*s.data));
            if (auto script = std::dynamic_pointer_cast<com::quorbel::behavior::Script>(
                    room.bare.engine->behaviors->cache.at(s.name)->script)) {
                script->init();
            }
        }
        room.steps(30);
        for (auto& a : Script::getActorsOfType(type(667))->items) {
            a->say("Projectile Wall", "_customEvent_CheckPlayerSector", Dynamic());
        }
        room.steps(270);
        std::size_t monsters = 0;
        for (int id : MONSTERS) monsters += Script::getActorsOfType(type(id))->size();
        if (monsters > records(placement, 5)) std::abort();
        if (Script::getActorsOfType(type(734))->size() > records(spikeballs, 5)) std::abort();
    }
    com::quorbel::Data::resetStatics();
    return 0;
}
