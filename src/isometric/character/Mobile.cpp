#include "isometric/character/Mobile.h"

#include "isometric/character/AIHandler.h"
#include "isometric/character/CharacterData.h"
#include "isometric/core/IsoFields.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/MapSpecial.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/map/Sector.h"
#include "isometric/actor/VAState.h"
#include "isometric/actor/VAStateLibrary.h"
#include "isometric/actor/VActor.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/world/World.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <utility>

using isometric_fields::notBuiltYet;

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
    vactor->idleState = VAStateLibrary::make_npc_idle(vactor);
    if (!index) return;
    for (const auto& listed : index->states) {
        Factory make = nullptr;
        for (const auto& [n, f] : factories) {
            if (listed == n) make = f;
        }
        if (!make) {
            // The names after an unknown one get no state.
            IsoErrors::report("MB13", "Mobile " + name + " invalid state \"" + listed + "\"");
            return;
        }
        vactor->states.push_back(make(vactor));
    }
}
std::string Mobile::uniqueName() {
    if (vnum < 0) {
        IsoErrors::report("MB07", "Mobile " + name + " call to uniqueName( ) but Mobile not initialized");
        return name + ".ERR";
    }
    return name + "." + std::to_string(vnum);
}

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
    if (vactor) vactor->physicsClear();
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

std::shared_ptr<Mobile> Mobile::create(const std::shared_ptr<MobileIndexData>& kind, bool registerNow) {
    auto m = std::make_shared<Mobile>();
    auto world = World::currentWorld();
    if (registerNow && world) {
        world->registerMobile(m);
    } else {
        World::registerMobile_0(m);
    }
    m->charData = std::make_shared<CharacterData>();
    m->charData->owning_mobile = m;
    m->index = kind;
    if (!kind) return m;
    m->name = kind->name;
    m->displayName = kind->displayName;
    m->gravity = kind->gravity;
    m->movable = kind->movable;
    auto& cd = *m->charData;
    cd.hp = kind->maxHP;
    cd.en = kind->maxEN;
    cd.armor = kind->armor;
    cd.strikeMean = kind->strikeMean;
    cd.strikeCriticalStd = kind->strikeCriticalStd;
    cd.strikeMissStd = kind->strikeMissStd;
    cd.strikeDmgVsArmor = kind->strikeDmgVsArmor;
    m->angle_hfov = kind->angle_hfov;
    m->angle_vfov = kind->angle_vfov;
    m->soundDelay = kind->soundDelay;
    m->walk_speed = kind->walk_speed;
    if (const auto sounds = kind->soundMap.getMap()) {
        for (const auto& [key, sound] : *sounds) m->soundMap.set(key, sound);
    }
    return m;
}

void Mobile::putInMap(const std::shared_ptr<MapNode>& onMap, std::int32_t row, std::int32_t column,
                      std::int32_t level) {
    map = onMap;
    if (!onMap) return;
    auto cell = onMap->nodeAtGrid(row, column, level);
    if (!cell) {
        IsoErrors::report("MB06", "Mobile " + name + " put into null node");
        return;
    }
    node = cell;
    auto s = onMap->getSector(onMap->sectorAt(row, column, level));
    if (!s) {
        IsoErrors::report("MB05", "Mobile " + name + " put into null sector");
        return;
    }
    sector = s;
    auto self = std::static_pointer_cast<Mobile>(shared_from_this());
    onMap->mobiles.push_back(self);
    s->mobiles.push_back(self);
}

ORVINT_REGISTER_CLASS(Mobile, "Mobile", platform::core::Object) {
    c.classInfo().setFactory([](platform::core::DynamicArray& args) -> platform::core::ObjectPtr {
        // `new Mobile(kind, register)`: register is true unless its integer value is 0 (null: true).
        const bool registerNow = args.size() < 2 || args[1].isNull() || args[1].asInt() != 0;
        return Mobile::create(args.empty() ? nullptr : args[0].getObjectAs<MobileIndexData>(), registerNow);
    });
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
        .method("pullFromMap", &Mobile::pullFromMap)
        .field("mapSpecials", &Mobile::mapSpecials)
        .field("init_row", &Mobile::init_row)
        .field("init_col", &Mobile::init_col)
        .field("init_lvl", &Mobile::init_lvl)
        .field("ticks", &Mobile::ticks)
        .field("displayName", &Mobile::displayName)
        .field("gravity", &Mobile::gravity)
        .field("movable", &Mobile::movable)
        .field("soundDelay", &Mobile::soundDelay)
        .field("angle_hfov", &Mobile::angle_hfov)
        .field("angle_vfov", &Mobile::angle_vfov)
        .field("walk_speed", &Mobile::walk_speed)
        .method("putInMap", &Mobile::putInMap)
        .field("brain", &Mobile::brain)
        .method("uniqueName", &Mobile::uniqueName);
    isometric_fields::weakField(c, "map", &Mobile::map);
    isometric_fields::weakField(c, "node", &Mobile::node);
    isometric_fields::weakField(c, "sector", &Mobile::sector);
}
