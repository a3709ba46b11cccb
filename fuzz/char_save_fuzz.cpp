// libFuzzer target for what a save game brings back to the characters: fuzzed Dynamic values as
// the saved inventory (Player.setInventoryFromList) and as map flags' string lists
// (ResourceHandler.newFlagFromStringArray, reached by name as the save code reaches it), each then
// written out in its list form and read in again. A value read once must come back unchanged from
// its own list form; nothing may crash, hang or trip a sanitizer. Kept inputs live in
// tests/data/fuzz/char_save/.
#include "CharFuzzInput.h"

#include "isometric/assets/ResourceHandler.h"
#include "isometric/character/Player.h"
#include "isometric/map/MapNode.h"
#include "isometric/world/Flag.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Error.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using platform::core::Dynamic;
using platform::core::DynamicArray;

namespace {

// The flags' list form as a script holds it: a list of lists of texts.
Dynamic flagsAsDynamic(const std::shared_ptr<MapNode>& map) {
    DynamicArray out;
    for (const auto& row : ResourceHandler::exportFlagsToArray(map, false)) {
        DynamicArray texts;
        for (const auto& t : row) texts.push_back(Dynamic(t));
        out.push_back(Dynamic::array(std::move(texts)));
    }
    return Dynamic::array(std::move(out));
}

void restoreFlags(const std::shared_ptr<MapNode>& map, const Dynamic& rows) {
    const auto* info = platform::core::ClassRegistry::find("ResourceHandler");
    if (!info) std::abort();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        DynamicArray args{Dynamic(map), rows.get(i)};
        try {
            info->callStatic("newFlagFromStringArray", args);
        } catch (const platform::core::Error&) {
            // A value that is no list of texts is refused by the call's conversion.
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::core::Trace::setHandler({});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::core::StaticStates::resetAll();
    charfuzz::defineKit();
    Player::initialize();
    charfuzz::Bytes in{data, size};

    // The inventory: restored, written out, restored from that, written out the same.
    Player::setInventoryFromList(charfuzz::value(in, 3));
    const Dynamic once = Player::inventoryAsList();
    Player::setInventoryFromList(once);
    // Lists compare by identity; their text forms compare what they hold.
    if (Player::inventoryAsList().toString() != once.toString()) std::abort();
    Player::savableInventoryAsList();
    Player::getInventoryDisplayList();
    Player::shieldBlockStrike();
    Player::parrySkill();

    // The flags: each fuzzed row rebuilt, the map's flags written out and read into a second map;
    // it writes the same rows.
    auto map = std::make_shared<MapNode>("Saved");
    Dynamic rows = charfuzz::value(in, 3);
    if (!rows.isArray()) rows = Dynamic::array({rows});
    restoreFlags(map, rows);
    auto again = std::make_shared<MapNode>("Again");
    restoreFlags(again, flagsAsDynamic(map));
    if (ResourceHandler::exportFlagsToArray(again, false) != ResourceHandler::exportFlagsToArray(map, false)) std::abort();

    platform::core::StaticStates::resetAll();
    return 0;
}
