/*
 * Gives a non-player character its actor states, unties it from its surroundings, and keeps the
 * registry of character types. makeStates reads the state names listed by the type in index and
 * fills the actor with matching state objects. clear, pullFromMap and disable each undo a separate
 * tie: to the world, to the map's and sector's lists, and to the actor.
 */
#include "isometric/Mobile.h"

#include "isometric/CharacterData.h"
#include "isometric/IsoFields.h"
#include "isometric/MapNode.h"
#include "isometric/OrvintIsometric.h"
#include "isometric/Sector.h"
#include "isometric/VAState.h"
#include "isometric/VAStateLibrary.h"
#include "isometric/VActor.h"
#include "isometric/VGraphNode.h"
#include "isometric/World.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <utility>

using isometric_fields::notBuiltYet;

// The states go to the actor passed in, which need not be the one stored in the member of the same
// name. They are appended without clearing the list, so a second call on the same actor adds them
// again.
void Mobile::makeStates(const std::shared_ptr<VActor>& vactor) {
    if (!vactor) {
        TRACE("Mobile.makeStates: no actor; no states made");
        return;
    }
    using Factory = std::shared_ptr<VAState> (*)(const std::shared_ptr<VActor>&);
    static const std::pair<const char*, Factory> factories[] = {
        {"alert", &VAStateLibrary::make_npc_alert},       {"attack", &VAStateLibrary::make_npc_attack},
        {"damage", &VAStateLibrary::make_npc_damage},     {"lowering", &VAStateLibrary::make_npc_lowering},
        {"raised", &VAStateLibrary::make_npc_raised},     {"raising", &VAStateLibrary::make_npc_raising},
        {"shoot", &VAStateLibrary::make_npc_shoot},       {"walk", &VAStateLibrary::make_npc_walk}};
    // Idle is made before the index check, so an actor whose mobile has no type still gets it. It
    // has no row in the table, so a type that lists "idle" runs into the unknown-name branch.
    vactor->idleState = VAStateLibrary::make_npc_idle(vactor);
    if (!index) return;
    for (const auto& listed : index->states) {
        Factory make = nullptr;
        for (const auto& [n, f] : factories) {
            if (listed == n) make = f;
        }
        // With the states "alert", "fly", "walk" the actor keeps alert, "fly" reports MB13, and
        // walk is not made.
        if (!make) {
            // The names after an unknown one get no state.
            OrvintIsometric::orvintError("MB13", "Mobile " + name + " invalid state \"" + listed + "\"");
            return;
        }
        vactor->states.push_back(make(vactor));
    }
}
void Mobile::do_walk() { notBuiltYet("Mobile.do_walk"); }
void Mobile::scan_on_frame_while_walking() { notBuiltYet("Mobile.scan_on_frame_while_walking"); }
void Mobile::start_damage(std::int32_t) { notBuiltYet("Mobile.start_damage"); }
void Mobile::clear() {
    // The death listener unregisters first; without a world (no game begun) there is none to leave.
    if (auto world = World::currentWorld()) {
        // shared_from_this needs a shared_ptr that already owns the mobile; without one it throws.
        world->unregisterMobile(std::static_pointer_cast<Mobile>(shared_from_this()));
    }
}
void Mobile::update() { notBuiltYet("Mobile.update"); }
void Mobile::enable() { notBuiltYet("Mobile.enable"); }

void Mobile::disable() {
    // Physics must be cleared while the pointer still reaches the actor. A repeated call finds
    // null and does nothing.
    if (vactor) vactor->physicsClear();
    vactor.reset();
}

void Mobile::pullFromMap() {
    auto m = map.lock();
    // Without a live map the method stops here, so the sector's list is left alone too.
    if (!m) return;
    // Holds the mobile for the whole method: the lists may own the last references, and an erase
    // would then destroy it while it is still running.
    auto self = shared_from_this();
    auto removeFirst = [&](std::vector<std::shared_ptr<Mobile>>& list) {
        auto it = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.get() == self.get(); });
        // Removes one entry at most, which matches putInMap adding one to each list; a mobile that
        // is not listed is no error.
        if (it != list.end()) list.erase(it);
    };
    if (auto s = sector.lock()) removeFirst(s->mobiles);
    removeFirst(m->mobiles);
    // Only map is cleared; node and sector keep pointing at the last cell and sector. A second
    // call then ends at the map check.
    map.reset();
}

MobileIndexData::State& MobileIndexData::state() {
    static State s;
    return s;
}

// Assigns into the same object, so the registry address given to the class registration stays
// valid. A type dropped here lives on while a mobile still holds it in index.
void MobileIndexData::resetStatics() { state() = State{}; }

std::shared_ptr<MobileIndexData> MobileIndexData::getMobileIndexData(const std::string& typeName) {
    for (const auto& m : state().registry) {
        // Null entries are skipped, and the comparison is exact, including case.
        if (m && m->name == typeName) return m;
    }
    return nullptr;
}

ORVINT_STATIC_STATE(MobileIndexData, "MobileIndexData");

ORVINT_REGISTER_CLASS(MobileIndexData, "MobileIndexData", platform::core::Object) {
    c.field("name", &MobileIndexData::name)
        .field("defaultstate", &MobileIndexData::defaultstate)
        .field("defaultdir", &MobileIndexData::defaultdir)
        .field("states", &MobileIndexData::states)
        .staticMethod("getMobileIndexData", &MobileIndexData::getMobileIndexData)
        .staticField("registry", &MobileIndexData::state().registry);
}

ORVINT_REGISTER_CLASS(Mobile, "Mobile", platform::core::Object) {
    c.field("vactor", &Mobile::vactor)
        .field("charData", &Mobile::charData)
        .field("name", &Mobile::name)
        .field("soundMap", &Mobile::soundMap)
        .field("index", &Mobile::index)
        .method("makeStates", &Mobile::makeStates)
        .method("do_walk", &Mobile::do_walk)
        .method("scan_on_frame_while_walking", &Mobile::scan_on_frame_while_walking)
        .method("start_damage", &Mobile::start_damage, {0})
        .field("vnum", &Mobile::vnum)
        .method("clear", &Mobile::clear)
        .method("update", &Mobile::update)
        .method("enable", &Mobile::enable)
        .method("disable", &Mobile::disable)
        .method("pullFromMap", &Mobile::pullFromMap);
    // The three weak pointers are bound through their own helper, not through field. They hold no
    // ownership, so the map and sector lists that own mobiles form no cycle with them.
    isometric_fields::weakField(c, "map", &Mobile::map);
    isometric_fields::weakField(c, "node", &Mobile::node);
    isometric_fields::weakField(c, "sector", &Mobile::sector);
}
