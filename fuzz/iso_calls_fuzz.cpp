// libFuzzer target for the isometric engine reached by name, as scripts and the authoring-tool link
// reach it: the bytes are a sequence of calls and field writes on the static classes (set-up,
// geometry and sight, floors, vertical physics, actor data, the world, the player) and on a VActor,
// its engine actor and its map, a two-sector map built from pictures, a sector canvas and one of its
// pixels, with fuzzed Dynamic arguments (nulls, NaN, infinities, huge and negative numbers, texts,
// lists, the map's own objects, a small bitmap and objects of the wrong class). The raster drawing
// class PolyDraw is called by name with the rest of the statics. Each call may end in a script error; nothing may crash, hang or
// trip a sanitizer. Kept inputs live in tests/data/fuzz/iso_calls/.
#include "../tests/support/EngineTestSupport.h"

#include "com/quorbel/models/Actor.h"
#include "isometric/map/MapNode.h"
#include "isometric/core/OrvintIsometric.h"
#include "isometric/render/SCPixel.h"
#include "isometric/map/Sector.h"
#include "isometric/render/SectorCanvas.h"
#include "isometric/actor/VActor.h"
#include "isometric/actor/VActorType.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Error.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"
#include "platform/display/BitmapData.h"
#include "scripts/enginetest/IsoTestMap.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using platform::core::ClassInfo;
using platform::core::ClassRegistry;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using scripts::enginetest::IsoTestMap;

// Scripts may build reference cycles through the fields they set; those are not faults of the code
// under test, so the leak check at exit stays off for this target.
extern "C" int __lsan_is_turned_off() { return 1; }

namespace {

// The static classes called by name.
const char* const STATICS[] = {"OrvintIsometric", "IsometricUtils", "IsometricFloor", "IsometricPhysics",
                               "IsometricActor",  "World",          "Player",         "VActor"};
// Reached with bit 0x20 of the operation byte, which the first calls left unread: the seeds that
// do not set it make the calls they made before these joined.
const char* const MORE_STATICS[] = {"PolyDraw"};
constexpr std::size_t CALLS = 48;

struct Bytes {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    bool empty() const { return at >= size; }
    std::uint8_t next() { return at < size ? data[at++] : 0; }
};

struct Scene {
    std::shared_ptr<MapNode> map;
    std::shared_ptr<com::quorbel::models::Actor> actor;
    std::shared_ptr<VActor> va;
    std::shared_ptr<SectorCanvas> canvas;
    std::shared_ptr<platform::display::BitmapData> bitmap;
};

Dynamic argument(Bytes& in, const Scene& w) {
    const std::uint8_t kind = in.next();
    const std::uint8_t b = in.next();
    if (kind >= 240) {
        // The objects that joined later, on the top kinds only, for the same reason.
        switch (kind % 3) {
        case 0: return Dynamic(w.bitmap);
        case 1: return Dynamic(w.canvas);
        default: return Dynamic(w.canvas ? w.canvas->scPixelAt(b % 8, b / 8 % 4) : nullptr);
        }
    }
    switch (kind % 16) {
    case 0: return Dynamic();
    case 1: return Dynamic(static_cast<std::int32_t>(static_cast<std::int8_t>(b)));
    case 2: return Dynamic(double(b) * 1.5 - 64);
    case 3: return Dynamic(std::numeric_limits<double>::quiet_NaN());
    case 4: return Dynamic(b % 2 ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity());
    case 5: return Dynamic(b % 2 ? 1e300 : -1e300);
    case 6: return Dynamic(b % 2 ? std::numeric_limits<std::int32_t>::max() : std::numeric_limits<std::int32_t>::min());
    case 7: return Dynamic(b % 2 == 0);
    case 8: {
        static const char* const texts[] = {"", "idle", "walk", "actor=IsoFloor", "a=b=c", "A", "1", "-1e9", "..", "/etc"};
        return Dynamic(std::string(texts[b % 10]));
    }
    case 9: return Dynamic(w.actor);
    case 10: return Dynamic(w.va);
    case 11: return Dynamic(w.map);
    case 12: return Dynamic(w.map && !w.map->sectors.empty() ? w.map->sectors[b % w.map->sectors.size()] : nullptr);
    case 13: return Dynamic::array({Dynamic(b), Dynamic(), Dynamic("x")});
    case 14: return Dynamic::map({{"k", Dynamic(b)}});
    default: return Dynamic(double(b) / 7);
    }
}

template <class Names>
const std::string* pick(const Names& names, std::uint8_t b) {
    return names.empty() ? nullptr : &names[b % names.size()];
}

// One call or field write; script errors are a normal outcome of a bad call.
void step(Bytes& in, const Scene& w) {
    const std::uint8_t op = in.next();
    const std::uint8_t which = in.next();
    DynamicArray args;
    const std::uint8_t count = in.next() % 5;
    try {
        if (op % 4 == 3) {
            // An instance: the VActor, its engine actor, its map or a sector; with 0x20 the
            // canvas or one of its pixels.
            platform::core::Object* target = nullptr;
            const ClassInfo* info = nullptr;
            std::shared_ptr<SCPixel> pixel;  // held: a call may take it out of the canvas
            if (op & 0x20) {
                if (!w.canvas) return;
                if (op & 0x10) {
                    pixel = w.canvas->scPixelAt(which % 8, 0);
                    target = pixel.get(), info = ClassRegistry::find("SCPixel");
                } else {
                    target = w.canvas.get(), info = ClassRegistry::find("SectorCanvas");
                }
            } else {
                switch ((op >> 2) % 4) {
                case 0: target = w.va.get(), info = ClassRegistry::find("VActor"); break;
                case 1: target = w.map.get(), info = ClassRegistry::find("MapNode"); break;
                case 2: target = w.map && !w.map->sectors.empty() ? w.map->sectors[0].get() : nullptr, info = ClassRegistry::find("Sector"); break;
                default: target = w.actor.get(), info = w.actor ? ClassRegistry::find("com.quorbel.models.Actor") : nullptr; break;
                }
            }
            if (!target || !info) return;
            if (op & 0x40) {
                const auto fields = info->fieldNames();
                if (const auto* name = pick(fields, which)) info->setField(*target, *name, argument(in, w));
            } else {
                const auto methods = info->methodNames();
                const auto* name = pick(methods, which);
                if (!name) return;
                for (int i = 0; i < count; ++i) args.push_back(argument(in, w));
                info->callMethod(*target, *name, args);
            }
            return;
        }
        const ClassInfo* info = ClassRegistry::find(op & 0x20 ? MORE_STATICS[(op >> 2) % std::size(MORE_STATICS)]
                                                               : STATICS[(op >> 2) % std::size(STATICS)]);
        if (!info) return;
        const auto names = info->staticNames();
        const auto* name = pick(names, which);
        if (!name) return;
        if (op & 0x80) {
            info->setStatic(*name, argument(in, w));
        } else {
            for (int i = 0; i < count; ++i) args.push_back(argument(in, w));
            info->callStatic(*name, args);
        }
    } catch (const platform::core::Error&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Bad calls trace; the log is not what is tested.
    platform::core::Trace::setHandler({});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::core::StaticStates::resetAll();
    {
        testsupport::BareEngine bare(960, 256);
        Scene w;
        w.map = IsoTestMap::build("F", {{".1 .1 .2", ".1 #- .2", ">1 .1 .2"}, {"_1 _1 _2", "_1 #- _2", "_1 .1 _2"}});
        OrvintIsometric::state().gridWidth = w.map->gridWidth();
        MapNode::state().currentMap = w.map;
        w.actor = std::make_shared<com::quorbel::models::Actor>();
        auto type = std::make_shared<VActorType>("F");
        type->radius = 0.25;
        type->depth = 1.5;
        w.actor->setX(16, false, true);
        w.actor->setY(16, false, true);
        w.va = VActor::makeVActor(w.actor, 16, 16, 0, type);
        if (w.va) w.va->positionUpdate();
        if (!w.map->sectors.empty()) w.canvas = SectorCanvas::make(w.map->sectors[0], 8, 4);
        w.bitmap = std::make_shared<platform::display::BitmapData>(16, 16, true, 0u);

        Bytes in{data, size};
        for (std::size_t i = 0; i < CALLS && !in.empty(); ++i) step(in, w);

        if (w.actor) w.actor->orvintData = nullptr;
        IsoTestMap::release(w.map);
    }
    platform::core::StaticStates::resetAll();
    return 0;
}
