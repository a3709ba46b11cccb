// libFuzzer target for the scripting facade reached by name, as the scripts and the boot console
// reach it: the bytes are a sequence of calls on every static of OrvintEngine, VJukebox, VSound
// and VSEdit, on a composite sound's members, and of messages said to the "Jukebox" scene
// behaviour, with fuzzed Dynamic arguments (nulls, NaN, infinities, huge and negative numbers,
// texts that name the scene's sound, map and tracks or are no plain file name, lists longer than
// five, the scene's actors, map, sectors and sound, objects of the wrong class), between engine
// steps, over a two-sector map made in code and shown by the draw stack, in a scratch game
// directory holding a sound library. Each call may end in a script error; nothing may crash, hang,
// trip a sanitizer or write a file outside the scratch directory. Kept inputs live in
// tests/data/fuzz/facade_calls/.
#include "IsoAssetTarget.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/BehaviorManager.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "isometric/OrvintEngine.h"
#include "isometric/core/OrvintIsometric.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/Sector.h"
#include "isometric/render/DrawStack.h"
#include "isometric/resource/VSound.h"
#include "isometric/sound/VJukebox.h"
#include "platform/audio/Mixer.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Error.h"
#include "platform/display/BitmapData.h"
#include "scripts/enginetest/IsoTestMap.h"
#include "scripts/iso/Design_406_406_Jukebox2.h"

#include <box2d/b2_body.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using com::quorbel::behavior::Behavior;
using com::quorbel::behavior::BehaviorManager;
using com::quorbel::behavior::Script;
using com::quorbel::models::Actor;
using com::quorbel::models::actor::ActorType;
using platform::core::ClassInfo;
using platform::core::ClassRegistry;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using platform::core::Object;
using scripts::enginetest::IsoTestMap;

// Scripts may build reference cycles through the values they hand over; those are not faults of
// the code under test, so the leak check at exit stays off. The replay program shares other
// targets' switch, which a second definition would clash with.
#ifndef LLVMFuzzerTestOneInput
extern "C" int __lsan_is_turned_off() { return 1; }
#endif

namespace {

const char* const STATICS[] = {"OrvintEngine", "VJukebox", "VSound", "VSEdit"};
const char* const JUKEBOX = "scripts.Design_406_406_Jukebox2";
constexpr std::size_t CALLS = 48;

// The library the scratch game directory holds: a composite sound of two tracks whose files are
// missing (tracks without data), and one of a factor 0.5.
constexpr std::string_view SOUNDS = R"(<library>
<asset type="sound" name="probe-chord">
<track filename="near" coeff="1,-1,0,0,0,0"/><track filename="far" coeff="0,0,0,-1,1,0"/></asset>
<asset type="sound" name="probe-half"><track filename="near" volumefactor="0.5"/></asset>
</library>
)";

// Texts a script may pass: the scene's sound, tracks, map and a library; names that are no plain
// file name; numbers and words the messages know.
const char* const TEXTS[] = {"probe-chord", "probe-half", "near", "far", "F", "snd.xml", "out.xml", "", "/tmp/x",
                             "../x.xml", "a/b.xml", ".", "..", "a", "d", "f", "1.5", "nan", "-1", "playerwalk",
                             "Music Mute", "SFX Mute", "light", "probe"};

struct Bytes {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    bool empty() const { return at >= size; }
    std::uint8_t next() { return at < size ? data[at++] : 0; }
};

struct Scene {
    std::shared_ptr<MapNode> map;
    std::shared_ptr<Actor> iso;    // an isometric actor on the map
    std::shared_ptr<Actor> plain;  // an engine actor never made isometric
    std::shared_ptr<ActorType> type;
    std::shared_ptr<VSound> sound;
    std::shared_ptr<Object> jukebox;
    std::shared_ptr<platform::display::BitmapData> bitmap;
};

Dynamic argument(Bytes& in, const Scene& w, int depth = 1) {
    const std::uint8_t kind = in.next();
    const std::uint8_t b = in.next();
    switch (kind % 20) {
    case 0: return Dynamic();
    case 1: return Dynamic(static_cast<std::int32_t>(static_cast<std::int8_t>(b)));
    case 2: return Dynamic(double(b) * 1.5 - 64);
    case 3: return Dynamic(std::numeric_limits<double>::quiet_NaN());
    case 4: return Dynamic(b % 2 ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity());
    case 5: return Dynamic(b % 2 ? 1e300 : -1e300);
    case 6: return Dynamic(b % 2 ? std::numeric_limits<std::int32_t>::max() : std::numeric_limits<std::int32_t>::min());
    case 7: return Dynamic(b % 2 == 0);
    case 8:
    case 9: return Dynamic(std::string(TEXTS[b % std::size(TEXTS)]));
    case 10: return Dynamic(w.iso);
    case 11: return Dynamic(w.plain);
    case 12: return Dynamic(w.type);
    case 13: return Dynamic(w.map);
    case 14: return Dynamic(w.map && !w.map->sectors.empty() ? w.map->sectors[b % w.map->sectors.size()] : nullptr);
    case 15: return Dynamic(w.sound);
    case 16: return Dynamic(b % 2 ? std::static_pointer_cast<Object>(w.bitmap) : w.jukebox);
    case 17: {
        // A list, as members past five parameters take their arguments: up to nine values.
        if (depth <= 0) return Dynamic::array({});
        DynamicArray items;
        for (int i = 0; i < b % 10; ++i) items.push_back(argument(in, w, depth - 1));
        return Dynamic::array(std::move(items));
    }
    case 18: return Dynamic(double(b) / 7);
    default: return Dynamic(double(b) * 16);
    }
}

template <class Names>
const std::string* pick(const Names& names, std::uint8_t b) {
    return names.empty() ? nullptr : &names[b % names.size()];
}

void steps(com::quorbel::Engine& engine, int n) {
    for (int i = 0; i < n; ++i) engine.update(10);
}

// One call, message or run of engine steps; script errors are a normal outcome of a bad call.
void step(Bytes& in, const Scene& w, com::quorbel::Engine& engine) {
    const std::uint8_t op = in.next();
    const std::uint8_t which = in.next();
    const std::uint8_t count = in.next() % 8;
    DynamicArray args;
    try {
        switch (op % 8) {
        case 7: steps(engine, 1 + which % 16); return;
        case 6: {
            // A message to the scene's Jukebox behaviour, by one of its members' names.
            const ClassInfo* info = ClassRegistry::find(JUKEBOX);
            if (!info) return;
            const auto names = info->methodNames();
            const auto* name = pick(names, which);
            if (!name) return;
            for (int i = 0; i < count; ++i) args.push_back(argument(in, w));
            Script::sayToScene("Jukebox", *name, Dynamic::array(std::move(args)));
            return;
        }
        case 5: {
            const ClassInfo* info = ClassRegistry::find("VSound");
            if (!info || !w.sound) return;
            const auto names = info->methodNames();
            const auto* name = pick(names, which);
            if (!name) return;
            for (int i = 0; i < count; ++i) args.push_back(argument(in, w));
            info->callMethod(*w.sound, *name, args);
            return;
        }
        default: {
            // OrvintEngine on half of the operations: it has most of the members, and bit 0x40
            // reaches those past the first 256 names.
            const char* cls = op % 8 < 4 ? STATICS[0] : STATICS[1 + (op >> 3) % 3];
            const ClassInfo* info = ClassRegistry::find(cls);
            if (!info) return;
            const auto names = info->staticNames();
            if (names.empty()) return;
            const std::string& name = names[(which + (op & 0x40 ? 256u : 0u)) % names.size()];
            if (op & 0x80 && count == 7) {
                info->setStatic(name, argument(in, w));
                return;
            }
            for (int i = 0; i < count; ++i) args.push_back(argument(in, w));
            info->callStatic(name, args);
            return;
        }
        }
    } catch (const platform::core::Error&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    isofuzz::quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        isofuzz::Session session;
        isofuzz::writeData("snd.xml", reinterpret_cast<const std::uint8_t*>(SOUNDS.data()), SOUNDS.size());
        ResourceHandler::readAssets("snd.xml");
        auto& engine = session.engine();
        com::quorbel::Engine::state().NO_PHYSICS = true;
        auto& mixer = platform::audio::Mixer::shared();
        mixer.close();
        mixer.stopAll();
        mixer.setRate(44100);

        Scene w;
        w.map = IsoTestMap::build("F", {{".1 .1 .2", ".1 #- .2", ">1 .1 .2"}, {"_1 _1 _2", "_1 #- _2", "_1 .1 _2"}});
        OrvintIsometric::state().gridWidth = w.map->gridWidth();
        MapNode::state().currentMap = w.map;
        DrawStack::state().currentMap = w.map;
        w.type = std::make_shared<ActorType>(21, 0, "Image", 3, -1, ActorType::BehaviorValues{}, b2BodyDef{}, 1, false,
                                             true, false);
        w.iso = Script::createActor(w.type, 0, 0, 0);
        if (w.iso) {
            w.iso->setXY(40, 40);
            OrvintEngine::makeActorIsometric(w.iso, 0, w.type, false);
        }
        w.plain = Script::createActor(w.type, 0, 0, 0);
        for (const auto& s : ResourceHandler::state().sounds) {
            if (s && s->name == "probe-chord") w.sound = s;
        }
        w.bitmap = std::make_shared<platform::display::BitmapData>(8, 8, true, 0u);

        engine.behaviors = std::make_shared<BehaviorManager>();
        VJukebox::initialize();
        auto jukebox = std::make_shared<Behavior>(Dynamic(session.engineShared()), &engine, 406, "Jukebox", JUKEBOX,
                                                  true, false, Behavior::Attributes{}, "scene", false);
        engine.behaviors->add(jukebox);
        jukebox->initScript(true);
        w.jukebox = jukebox->script;
        if (auto j = std::dynamic_pointer_cast<scripts::Design_406_406_Jukebox2>(w.jukebox)) j->init();

        // The scene must be whole, or every input tests less than it seems to.
        if (!w.iso || !w.plain || !w.sound || w.sound->tracks.size() != 2 || !w.jukebox || w.map->sectors.size() < 2) {
            std::abort();
        }

        Bytes in{data, size};
        for (std::size_t i = 0; i < CALLS && !in.empty(); ++i) step(in, w, engine);
        steps(engine, 10);

        mixer.stopAll();
        for (const auto& a : {w.iso, w.plain}) {
            if (a) a->orvintData = nullptr;
        }
        DrawStack::state().currentMap = nullptr;
        MapNode::state().currentMap = nullptr;
        IsoTestMap::release(w.map);
    }
    return 0;
}
