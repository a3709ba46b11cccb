// libFuzzer target for the navigation classes reached by name, as scripts reach them: the bytes are
// a sequence of calls and field writes on the navigation statics (the cell and tile graph
// registries, their searches, the spanning copy, the generic search and its cost functions, the
// tile graph builders) and on navigation objects made by name (cell, generic and tile graphs,
// nodes, connections, doorways, steps) or returned by earlier calls, with fuzzed Dynamic
// arguments (nulls, NaN, infinities, huge and negative numbers, texts, lists, the objects made so
// far, an empty current map and two sectors, and objects of the wrong class). Each call may end in a script
// error; nothing may crash, hang or trip a sanitizer. Kept inputs live in tests/data/fuzz/nav_calls/.
#include "../tests/support/EngineTestSupport.h"

#include "isometric/nav/AITools.h"
#include "isometric/nav/AStar.h"
#include "isometric/nav/AutoGraph.h"
#include "isometric/nav/GraphConnection.h"
#include "isometric/nav/GraphContainer.h"
#include "isometric/nav/GraphNode.h"
#include "isometric/nav/HashGraph.h"
#include "isometric/nav/PrimCopy.h"
#include "isometric/render/DrawStack.h"
#include "isometric/map/MapNode.h"
#include "isometric/core/OrvintIsometric.h"
#include "isometric/map/Sector.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Error.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"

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

// Field writes by name can tie objects into cycles no code of the engine made (a node's field set
// to a list holding the node); those are not faults of the classes, so the exit leak check is off.
extern "C" int __lsan_is_turned_off() { return 1; }

namespace {

const char* const STATICS[] = {"VGraphTools", "VAStar", "AITools", "AStar", "PrimCopy", "GAStar", "AutoGraph"};
// The classes made by name; each takes what its constructor takes from the fuzzed arguments.
const char* const MADE[] = {"VGraph",    "VGraphNode", "VGraphConnection", "GenGraph", "GenNode",
                            "GenConnection", "HashGraph", "GraphNode",      "GraphConnection", "Doorway",
                            "GAStep",    "VGraphStep", "GraphContainer",    "VGraphContainer"};
constexpr std::size_t CALLS = 64;
constexpr std::size_t POOL = 24;

struct Bytes {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    bool empty() const { return at >= size; }
    std::uint8_t next() { return at < size ? data[at++] : 0; }
};

struct Scene {
    std::shared_ptr<MapNode> map;                  // an empty map, current, as before a map is read
    std::vector<std::shared_ptr<Sector>> sectors;  // two sectors for the doorways
    std::vector<Dynamic> pool;  // the objects made or returned so far
    void keep(const Dynamic& v) {
        if (!v.isObject()) return;
        if (pool.size() < POOL) {
            pool.push_back(v);
        } else {
            pool[std::hash<const void*>{}(v.objectPointer()) % POOL] = v;
        }
    }
};

Dynamic argument(Bytes& in, const Scene& w, int depth = 0) {
    const std::uint8_t kind = in.next();
    const std::uint8_t b = in.next();
    switch (kind % 18) {
    case 0: return Dynamic();
    case 1: return Dynamic(static_cast<std::int32_t>(static_cast<std::int8_t>(b) % 6));
    case 2: return Dynamic(double(b % 12) * 0.5 - 1);
    case 3: return Dynamic(std::numeric_limits<double>::quiet_NaN());
    case 4: return Dynamic(b % 2 ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity());
    case 5: return Dynamic(b % 2 ? 1e300 : -1e300);
    case 6: return Dynamic(b % 2 ? std::numeric_limits<std::int32_t>::max() : std::numeric_limits<std::int32_t>::min());
    case 7: return Dynamic(b % 2 == 0);
    case 8: {
        static const char* const texts[] = {"a", "b", "a", "", "start", "cfMap", "cfDijkstra", "cfSector", "x y", "F"};
        return Dynamic(std::string(texts[b % 10]));
    }
    case 9: case 10: case 11: return w.pool.empty() ? Dynamic() : w.pool[b % w.pool.size()];
    case 12: return Dynamic(w.map);
    case 13: return Dynamic(w.sectors[b % w.sectors.size()]);
    case 14: {
        // A path-like list: rows of numbers and names, sometimes short or of the wrong kinds.
        DynamicArray rows;
        for (int i = 0; i < b % 4; ++i)
            rows.push_back(depth < 2 ? argument(in, w, depth + 1)
                                     : Dynamic::array({Dynamic(i), Dynamic(b % 3), Dynamic("n"), Dynamic("e"), Dynamic(1.5)}));
        return Dynamic::array(std::move(rows));
    }
    case 15: return Dynamic::map({{"r", Dynamic(b % 4)}, {"c", Dynamic(b % 3)}});
    case 16: return Dynamic(static_cast<std::int32_t>(b % 4));
    default: return Dynamic(double(b) / 7);
    }
}

template <class Names>
const std::string* pick(const Names& names, std::uint8_t b) {
    return names.empty() ? nullptr : &names[b % names.size()];
}

// One call, field write or construction; script errors are a normal outcome of a bad call.
void step(Bytes& in, Scene& w) {
    const std::uint8_t op = in.next();
    const std::uint8_t which = in.next();
    DynamicArray args;
    const std::uint8_t count = in.next() % 7;
    try {
        switch (op % 4) {
        case 0: {  // make an object by name
            const ClassInfo* info = ClassRegistry::find(MADE[which % std::size(MADE)]);
            if (!info || !info->canCreate()) return;
            for (int i = 0; i < count % 3; ++i) args.push_back(argument(in, w));
            w.keep(Dynamic(info->create(args)));
            return;
        }
        case 1: {  // a method or field of an object of the pool
            if (w.pool.empty()) return;
            const Dynamic& self = w.pool[(op >> 2) % w.pool.size()];
            auto target = self.getObject();
            if (!target) return;
            const ClassInfo* info = ClassRegistry::findByType(typeid(*target));
            if (!info) return;
            if (op & 0x80) {
                const auto fields = info->fieldNames();
                if (const auto* name = pick(fields, which)) info->setField(*target, *name, argument(in, w));
            } else if (op & 0x40) {
                const auto fields = info->fieldNames();
                if (const auto* name = pick(fields, which)) w.keep(info->getMember(*target, *name));
            } else {
                const auto methods = info->methodNames();
                const auto* name = pick(methods, which);
                if (!name) return;
                for (int i = 0; i < count; ++i) args.push_back(argument(in, w));
                w.keep(info->callMethod(*target, *name, args));
            }
            return;
        }
        default: {  // a static
            const ClassInfo* info = ClassRegistry::find(STATICS[(op >> 2) % std::size(STATICS)]);
            if (!info) return;
            const auto names = info->staticNames();
            const auto* name = pick(names, which);
            if (!name) return;
            if (op & 0x80) {
                info->setStatic(*name, argument(in, w));
            } else {
                for (int i = 0; i < count; ++i) args.push_back(argument(in, w));
                const Dynamic out = info->callStatic(*name, args);
                w.keep(out);
                if (out.isArray() && !out.getArray()->empty()) w.keep((*out.getArray())[0]);
            }
            return;
        }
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
        w.map = std::make_shared<MapNode>("F");
        w.sectors = {std::make_shared<Sector>(0), std::make_shared<Sector>(1)};
        MapNode::state().currentMap = w.map;

        Bytes in{data, size};
        for (std::size_t i = 0; i < CALLS && !in.empty(); ++i) step(in, w);

        // What the registries hold goes with the statics; the pool's own graphs are emptied as
        // their owners would.
        w.pool.clear();
        MapNode::state().currentMap = nullptr;
    }
    DrawStack::resetErrors();
    platform::core::StaticStates::resetAll();
    return 0;
}
