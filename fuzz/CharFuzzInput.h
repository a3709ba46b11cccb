// What the character fuzz targets share: a reader of the input bytes, fuzzed Dynamic values (nulls,
// NaN, infinities, huge and negative numbers, the names of the kit's objects and states, nested
// lists and maps), and a kit of object definitions of every type the inventory and the combat
// rules look at, registered as the asset loader registers them.
#pragma once

#include "isometric/assets/ResourceHandler.h"
#include "isometric/world/Statistic.h"
#include "isometric/world/VObjectData.h"
#include "platform/core/Dynamic.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace charfuzz {

struct Bytes {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    bool empty() const { return at >= size; }
    std::uint8_t next() { return at < size ? data[at++] : 0; }
};

// Texts a save, a special or a script may carry: the kit's names, state and message names, and
// texts that read as numbers or booleans.
inline const char* const TEXTS[] = {"",        "Sword",  "Buckler", "Jerkin", "Lamp",    "Arrow",  "Note",
                                    "true",    "false",  "null",    "1",      "-1",      "1e300",  "nan",
                                    "3abc",    "idle",   "raised",  "alert",  "playerAt", "up",    "down",
                                    "playernear", "lower", "enter-sector", "exit-sector", "Pebble", "x y"};

// A fuzzed value; lists and maps nest up to `depth` deep with up to 7 entries.
inline platform::core::Dynamic value(Bytes& in, int depth = 2) {
    using platform::core::Dynamic;
    const std::uint8_t kind = in.next();
    const std::uint8_t b = in.next();
    switch (kind % 12) {
    case 0: return Dynamic();
    case 1: return Dynamic(static_cast<std::int32_t>(static_cast<std::int8_t>(b)));
    case 2: return Dynamic(double(b) * 0.75 - 32);
    case 3: return Dynamic(std::numeric_limits<double>::quiet_NaN());
    case 4: return Dynamic(b % 2 ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity());
    case 5: return Dynamic(b % 2 ? 1e300 : -1e300);
    case 6: return Dynamic(b % 2 ? std::numeric_limits<std::int32_t>::max() : std::numeric_limits<std::int32_t>::min());
    case 7: return Dynamic(b % 2 == 0);
    case 8:
    case 9: return Dynamic(std::string(TEXTS[b % std::size(TEXTS)]));
    case 10: {
        if (depth <= 0) return Dynamic();
        platform::core::DynamicArray items;
        for (int i = 0; i < b % 8; ++i) items.push_back(value(in, depth - 1));
        return Dynamic::array(std::move(items));
    }
    default: {
        if (depth <= 0) return Dynamic();
        Dynamic m = Dynamic::map();
        for (int i = 0; i < b % 4; ++i) {
            // The key first: the order a call's arguments are evaluated in is the compiler's.
            const char* key = TEXTS[in.next() % std::size(TEXTS)];
            m.set(key, value(in, depth - 1));
        }
        return m;
    }
    }
}

// The kit: a weapon of each subtype the attack knows, a shield and armour with the values the
// combat rules read, a stacking ammunition, a lantern with fuel, a paper that is not saved.
inline void defineKit() {
    using platform::core::Dynamic;
    auto define = [](const char* name, const char* type, std::vector<std::pair<const char*, Dynamic>> stats,
                     bool stacks = false, bool canSave = true) {
        auto d = std::make_shared<VObjectData>(name);
        d->typename_ = type;
        d->stacks = stacks;
        d->canSave = canSave;
        for (auto& [n, v] : stats) d->statistics.push_back(std::make_shared<Statistic>(n, v));
        ResourceHandler::state().objects.push_back(d);
    };
    define("Sword", "weapon", {{"Subtype", Dynamic("strike")}, {"Parry Z", Dynamic(2.7)}, {"Attack Warmup", Dynamic(0.2)}});
    define("Bow", "weapon", {{"Subtype", Dynamic("shoot")}, {"Attack Warmup", Dynamic("nan")}});
    define("Buckler", "shield",
           {{"Shield Block Strike HP", Dynamic("3")}, {"Shield Block Strike Z Modifier", Dynamic(1e300)},
            {"Shield Block Projectile HP", Dynamic(4.9)}, {"AC", Dynamic(-2)}, {"Encumbrance", Dynamic(3)}});
    define("Jerkin", "armor", {{"AC", Dynamic(-3)}, {"Encumbrance", Dynamic(std::numeric_limits<double>::infinity())}});
    define("Arrow", "ammo", {}, true);
    define("Lamp", "light", {{"Fuel", Dynamic(5)}, {"Max Fuel", Dynamic(10)}, {"Burn Rate", Dynamic(1)}});
    define("Note", "paper", {{"Skill", Dynamic("Jump")}, {"Exp Cost", Dynamic(-5)}}, false, false);
}

}  // namespace charfuzz
