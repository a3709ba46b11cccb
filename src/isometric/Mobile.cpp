#include "isometric/Mobile.h"

#include "isometric/CharacterData.h"
#include "isometric/IsoFields.h"
#include "isometric/MapNode.h"
#include "isometric/World.h"
#include "isometric/Sector.h"
#include "isometric/VActor.h"
#include "isometric/VGraphNode.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/ClassRegistry.h"

#include <algorithm>

using isometric_fields::notBuiltYet;

void Mobile::makeStates(const std::shared_ptr<VActor>&) { notBuiltYet("Mobile.makeStates"); }
void Mobile::do_walk() { notBuiltYet("Mobile.do_walk"); }
void Mobile::scan_on_frame_while_walking() { notBuiltYet("Mobile.scan_on_frame_while_walking"); }
void Mobile::start_damage(std::int32_t) { notBuiltYet("Mobile.start_damage"); }
void Mobile::clear() {
    // The death listener unregisters first; without a world (no game begun) there is none to leave.
    if (auto world = World::currentWorld()) {
        world->unregisterMobile(std::static_pointer_cast<Mobile>(shared_from_this()));
    }
}
void Mobile::update() { notBuiltYet("Mobile.update"); }
void Mobile::enable() { notBuiltYet("Mobile.enable"); }

void Mobile::disable() {
    if (vactor) {
        // TEMPORARY: by name until VActor.physicsClear is on main.
        const platform::core::Dynamic va(vactor);
        if (auto* info = platform::core::classOf(va); info && info->hasMethod("physicsClear")) {
            platform::core::DynamicArray none;
            platform::core::callMember(va, "physicsClear", none);
        }
    }
    vactor.reset();
}

void Mobile::pullFromMap() {
    auto m = map.lock();
    if (!m) return;
    auto self = shared_from_this();
    auto removeFirst = [&](std::vector<std::shared_ptr<Mobile>>& list) {
        auto it = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.get() == self.get(); });
        if (it != list.end()) list.erase(it);
    };
    if (auto s = sector.lock()) removeFirst(s->mobiles);
    removeFirst(m->mobiles);
    map.reset();
}

ORVINT_REGISTER_CLASS(MobileIndexData, "MobileIndexData", platform::core::Object) {
    c.field("defaultstate", &MobileIndexData::defaultstate).field("defaultdir", &MobileIndexData::defaultdir);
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
    isometric_fields::weakField(c, "map", &Mobile::map);
    isometric_fields::weakField(c, "node", &Mobile::node);
    isometric_fields::weakField(c, "sector", &Mobile::sector);
}
