/*
 * Carries a mobile from creation out of its kind, through placement on a map and its steps there,
 * to its removal. `create` fills the data, `putInMap` sets map, cell and sector, and `enable`
 * needs a number, the current map and a cell, so it comes after both. From then on `update` drives
 * the isometric actor and the brain, which it makes on the first step that finds none. `disable`
 * drops the actors, `pullFromMap` leaves the map's lists and `clear` unregisters. A reported fault
 * ends the method at that point and keeps what was already set.
 */
#include "isometric/character/Mobile.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "isometric/actor/VActorType.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/character/AIHandler.h"
#include "isometric/character/AICamera.h"
#include "isometric/character/AINull.h"
#include "isometric/character/AIPawn.h"
#include "isometric/character/AISpikeTrap.h"
#include "isometric/character/AITask.h"
#include "isometric/map/MetaActor.h"
#include "isometric/map/PlaceNode.h"
#include "isometric/render/MapDrawStack.h"
#include "isometric/world/IsometricActor.h"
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


// Sets the idle state, then appends one state per name in the kind's list, in list order. The list
// is not cleared first, so the method is meant for an actor whose states are still empty.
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
    // Idle is made before the kind is looked at, so a mobile without a kind still has it;
    // `do_strike` gives no blow without one.
    vactor->idleState = VAStateLibrary::make_npc_idle(vactor);
    if (!index) return;
    for (const auto& listed : index->states) {
        Factory make = nullptr;
        // The names in the table are unique, so running on after a match cannot change the result.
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

void Mobile::clear() {
    // The death listener unregisters first; without a world (no game begun) there is none to leave.
    if (auto world = World::currentWorld()) {
        world->unregisterMobile(std::static_pointer_cast<Mobile>(shared_from_this()));
    }
}
// --- life on a map ---

namespace {

using BrainMaker = std::shared_ptr<AIHandler> (*)(const std::shared_ptr<Mobile>&);
// Gives every brain class a maker of the same signature, so that the table in `initBrain` can hold
// plain function pointers. A new brain needs a table entry there.
template <class Brain>
std::shared_ptr<AIHandler> makeBrain(const std::shared_ptr<Mobile>& owner) {
    return std::make_shared<Brain>(owner);
}

}  // namespace

void Mobile::initBrain() {
    static const std::pair<const char*, BrainMaker> brains[] = {{"AICamera", &makeBrain<AICamera>},
                                                                 {"AIPawn", &makeBrain<AIPawn>},
                                                                 {"AISensor", &makeBrain<AISensor>},
                                                                 {"AISpikeTrap", &makeBrain<AISpikeTrap>},
                                                                 {"none", &makeBrain<AINull>}};
    // Null when there is no kind or the kind names no brain. That is a fault and reported as
    // "null"; a mobile meant to have no behavior must say "none".
    const auto* kindBrain = index && index->AIHandler ? &*index->AIHandler : nullptr;
    BrainMaker make = nullptr;
    for (const auto& [n, f] : brains) {
        if (kindBrain && *kindBrain == n) make = f;
    }
    if (!make) {
        // The flag is read here but set in `update`, after MB09. On the first failing step both
        // messages therefore appear, and the retries on later steps are silent.
        if (!brainFaultReported) {
            IsoErrors::report("MB12", "Mobile " + name + " no such AI Handler \"" + (kindBrain ? *kindBrain : "null") +
                                          "\"");
        }
        return;
    }
    // The brain is stored before it is initialized, so whatever `initialize` reaches through the
    // mobile already finds it.
    brain = make(std::static_pointer_cast<Mobile>(shared_from_this()));
    brain->initialize();
}

std::shared_ptr<MapSpecial> Mobile::getSpecialByName(const std::string& specialName) const {
    for (const auto& s : mapSpecials) {
        if (s && s->name == specialName) return s;
    }
    return nullptr;
}

void Mobile::update() {
    // The mobile may lose its last owner inside the step (its death unregisters it).
    auto self = shared_from_this();
    // Stops at the largest value instead of overflowing, which would be undefined for a signed
    // integer.
    if (ticks < INT32_MAX) ++ticks;
    // An interval of 0 or below (never set by the game) gives no refresh.
    if (charData && charData->en_refresh > 0 && ticks % charData->en_refresh == 0 && charData->en < charData->max_en) {
        // With `en_refresh` 20 this is reached at ticks 20, 40, 60 and so on, until `en` has come
        // up to `max_en`. It needs no actor, so a disabled mobile that is still updated recovers
        // too.
        charData->increase_mv(1);
    }
    if (!vactor) return;
    // Hands over the walking mark. A `do_walk` during one step sets the temporary flag; the next
    // update takes it and does not brake; the update after that finds it cleared and brakes,
    // unless another walking step ran in between.
    in_moving_state = in_moving_state_temp;
    in_moving_state_temp = false;
    // At a velocity of 0.3 or more the actor is passed 0.7; below that it gets 0, the value
    // `stop_walk` uses to stop.
    if (!in_moving_state) vactor->XYDecelerate(vactor->velocity() < 0.3 ? 0 : 0.7);
    // The copy keeps the actor alive through its own update even if that update leads to
    // `disable`. The member is then null, which is why it is tested again right after.
    auto va = vactor;
    va->update();
    if (!vactor) return;
    // Stun runs in updates, not milliseconds: a timer of 65 skips the brain for 65 updates and
    // lets it think on the 66th. The count stands still while there is no actor, because the
    // method has returned before this.
    if (charData && charData->stunTimer > 0) {
        --charData->stunTimer;
        return;
    }
    // The copy keeps the handler alive while it thinks, even if a thought replaces or drops the
    // mobile's brain.
    if (auto b = brain) {
        b->think();
        return;
    }
    // A brain made here gets its first regular thought on the next update.
    initBrain();
    if (!brain && !brainFaultReported) {
        IsoErrors::report("MB09", "No brain. " + name);
        brainFaultReported = true;
    }
}

void Mobile::enable() {
    using Script = com::quorbel::behavior::Script;
    if (vnum < 0) {
        IsoErrors::report("MB00", "Mobile " + name + " no vnum or not initialized");
        return;
    }
    auto onMap = map.lock();
    // With neither a map of its own nor a current one the two nulls compare equal, so that case
    // passes here and is caught by the next test.
    if (onMap != MapNode::state().currentMap) {
        IsoErrors::report("MB01", "Mobile " + name + " cannot enable( ) not in MapNode.currentMap");
        return;
    }
    auto cell = node.lock();
    if (!onMap || !cell) {
        // Its placement failed at the cell: there is nowhere to make it.
        IsoErrors::report("MB06", "Mobile " + name + " put into null node");
        return;
    }
    const std::int32_t r = cell->gridr, c = cell->gridc, l = cell->gridl;
    const std::int32_t t = onMap->tileSize, d = onMap->tileDepth, w = onMap->gridWidth();
    if (!index || !index->template_) {
        IsoErrors::report("MB08", "Mobile " + name + " no actor type for template");
        return;
    }
    auto* engine = com::quorbel::Engine::get();
    if (!engine) return;
    // The engine's plane has the levels side by side, so each level shifts x by one grid width.
    // With a tile size of 32 and a grid width of 640, column 3 on level 2 lies at 3 * 32 + 2 * 640
    // = 1376.
    Script::createRecycledActorOnLayer(index->template_, double(c) * t + double(l) * w, double(r) * t,
                                       engine->getLayerById(MapDrawStack::state().renderingLayerID, true));
    // The creation call hands nothing back here, so the actor must be fetched before anything else
    // creates another one.
    auto made = Script::getLastCreatedActor();
    if (!made) return;
    if (pNode) {
        const auto& asset = pNode->asset;
        if (!asset || !asset->event) {
            IsoErrors::report("MB02", "No event for \"" + index->template_->toString() + "\".");
            return;
        }
        IsometricActor::setDataFromMeta2(made, asset, "");
        made->sectorData = pNode->sectors;
        // An actor tied to sectors starts hidden.
        if (!pNode->sectors.empty()) IsometricActor::setSectorVisible(made, false);
        const auto settings = pNode->toNodeVector();
        for (std::size_t i = 0; i < settings.size(); ++i) {
            // Of a setting, entry 0 is the behavior, 1 the attribute and 3 the value; entry 2 is
            // not used. The first behavior the actor lacks ends `enable`, before the event is said
            // and before the isometric actor is made.
            const auto setting = settings.get(i);
            const std::string behavior = setting.get(std::size_t(0)).toString();
            if (!made->hasBehavior(behavior)) {
                IsoErrors::report("MB03", "setDataFromMeta: no behavior \"" + behavior + "\" for \"" + made->toString() + "\".");
                return;
            }
            made->setValue(behavior, setting.get(std::size_t(1)).toString(), setting.get(std::size_t(3)));
        }
        // Said after all the settings are in, so the behaviors handle the event with their final
        // values. An event "open" goes out as "_customEvent_open".
        for (const auto& b : asset->behaviors) made->say(b, "_customEvent_" + *asset->event, nullptr);
    }
    // From here a missing isometric type leaves the mobile with an engine actor but no `vactor`.
    // `update` then does no more than count ticks and refresh move points.
    actor = made;
    const std::string vatName = index->vatname.value_or("null");
    auto vat = index->vatname ? ResourceHandler::getVActorTypeByName(*index->vatname) : nullptr;
    if (!vat) {
        IsoErrors::report("MB04", "Could not makeVActor (" + made->toString() + "," + vatName + ") vat not found.");
        return;
    }
    // Unlike the engine's plane, the isometric position keeps x free of the level and puts the
    // level into z, as level times tile depth.
    auto va = VActor::makeVActor(made, double(c) * t, double(r) * t, double(l) * d, vat);
    if (!va) return;
    vactor = va;
    // The link back, gravity and movability go in before the first state is initialized, so that
    // step already finds the actor complete.
    va->mob = std::static_pointer_cast<Mobile>(shared_from_this());
    va->gravity = gravity;
    va->movable = movable;
    va->initializeVAState(vat->player);
}

void Mobile::disable() {
    if (vactor) vactor->physicsClear();
    // Scheduled steps test `vactor`, so clearing it is what turns those still pending into no-ops.
    // The brain stays, and a later `enable` goes on with its memory.
    vactor.reset();
    actor.reset();
}

void Mobile::pullFromMap() {
    auto m = map.lock();
    if (!m) return;
    // The lists hold owning pointers, so erasing the entries could destroy the mobile in the
    // middle of this method without this one.
    auto self = shared_from_this();
    auto removeFirst = [&](std::vector<std::shared_ptr<Mobile>>& list) {
        // Removes one entry, matching the single one `putInMap` adds to each list; a mobile not
        // listed is left alone.
        auto it = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.get() == self.get(); });
        if (it != list.end()) list.erase(it);
    };
    if (auto s = sector.lock()) removeFirst(s->mobiles);
    removeFirst(m->mobiles);
    // With `map` cleared a second call does nothing. `node` and `sector` keep their old values
    // until the next `putInMap`.
    map.reset();
}

std::shared_ptr<Mobile> Mobile::create(const std::shared_ptr<MobileIndexData>& kind, bool registerNow) {
    auto m = std::make_shared<Mobile>();
    auto world = World::currentWorld();
    // Registration comes before the data is filled in, so the world receives a mobile without
    // name, kind or character data and must not depend on them at that moment.
    if (registerNow && world) {
        world->registerMobile(m);
    } else {
        World::registerMobile_0(m);
    }
    m->charData = std::make_shared<CharacterData>();
    m->charData->owning_mobile = m;
    m->index = kind;
    // Without a kind the mobile keeps the defaults of its members and has bare character data.
    // `enable` will refuse it with MB08.
    if (!kind) return m;
    m->name = kind->name;
    m->displayName = kind->displayName;
    m->gravity = kind->gravity;
    m->movable = kind->movable;
    auto& cd = *m->charData;
    cd.level = kind->level;
    // All five stats equal the level: a kind of level 7 gives 7 for each.
    cd.stat_str = cd.stat_int = cd.stat_wis = cd.stat_dex = cd.stat_con = kind->level;
    // Hit points and move points start full.
    cd.hp = cd.max_hp = kind->maxHP;
    cd.en = cd.max_en = kind->maxEN;
    cd.armor = kind->armor;
    cd.strikeMean = kind->strikeMean;
    cd.strikeCriticalStd = kind->strikeCriticalStd;
    cd.strikeMissStd = kind->strikeMissStd;
    cd.strikeDmgVsArmor = kind->strikeDmgVsArmor;
    cd.strikeTime = kind->strikeTime;
    cd.strikeAnimationTime = kind->strikeAnimationTime;
    cd.strikeDelay = kind->strikeDelay;
    cd.strikeWarmup = kind->strikeWarmup;
    cd.strikeMoves = kind->strikeMoves;
    cd.stunResist = kind->stunResist;
    m->angle_hfov = kind->angle_hfov;
    m->angle_vfov = kind->angle_vfov;
    m->soundDelay = kind->soundDelay;
    m->walk_speed = kind->walk_speed;
    if (const auto sounds = kind->soundMap.getMap()) {
        // Copies the entries into the mobile's own map, so giving one mobile another sound under a
        // name does not change its kind.
        for (const auto& [key, sound] : *sounds) m->soundMap.set(key, sound);
    }
    return m;
}

void Mobile::putInMap(const std::shared_ptr<MapNode>& onMap, std::int32_t row, std::int32_t column,
                      std::int32_t level) {
    // Set before the checks, so a failed placement still leaves the mobile with a map. It joins
    // neither list in that case, and if it has no cell `enable` stops with MB06.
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
    // Both lists are joined together and only once cell and sector are known, so a listed mobile
    // has both. Placing it again without `pullFromMap` first would list it twice.
    onMap->mobiles.push_back(self);
    s->mobiles.push_back(self);
}

// Makes the class reachable by name. The strings are the names other code looks the members up by,
// so they must stay even if a C++ member is renamed.
ORVINT_REGISTER_CLASS(Mobile, "Mobile", platform::core::Object) {
    c.classInfo().setFactory([](platform::core::DynamicArray& args) -> platform::core::ObjectPtr {
        // `new Mobile(kind, register)`: register is true unless its integer value is 0 (null: true).
        const bool registerNow = args.size() < 2 || args[1].isNull() || args[1].asInt() != 0;
        // Without arguments the kind is null and the mobile is registered at once.
        return Mobile::create(args.empty() ? nullptr : args[0].getObjectAs<MobileIndexData>(), registerNow);
    });
    c.field("vactor", &Mobile::vactor)
        .field("charData", &Mobile::charData)
        .field("name", &Mobile::name)
        .field("soundMap", &Mobile::soundMap)
        .field("index", &Mobile::index)
        .method("makeStates", &Mobile::makeStates)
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
        .field("actor", &Mobile::actor)
        .field("pNode", &Mobile::pNode)
        .field("in_moving_state", &Mobile::in_moving_state)
        .field("in_moving_state_temp", &Mobile::in_moving_state_temp)
        .method("initBrain", &Mobile::initBrain)
        .method("getSpecialByName", &Mobile::getSpecialByName)
        .method("startWalkingTo", &Mobile::startWalkingTo)
        .method("do_walk", &Mobile::do_walk)
        .method("scan_on_frame_while_walking", &Mobile::scan_on_frame_while_walking)
        .rawMethod("stop_walk",
                   [](Mobile& self, platform::core::DynamicArray& a) {
                       // Registered raw because the flag may be any value. A missing argument is
                       // passed on as null, which counts as true, the same as the C++ default.
                       self.stop_walk(AITask::flag(a.empty() ? platform::core::Dynamic() : a[0], true));
                       return platform::core::Dynamic();
                   })
        .method("setDirectionToPoint", &Mobile::setDirectionToPoint)
        .method("do_walk_and_strike", &Mobile::do_walk_and_strike)
        .method("do_stand_and_strike", &Mobile::do_stand_and_strike)
        .method("do_strike", &Mobile::do_strike)
        .method("end_strike", &Mobile::end_strike)
        .method("shootToward", &Mobile::shootToward)
        .method("do_shoot", &Mobile::do_shoot)
        .method("resume_shoot", &Mobile::resume_shoot)
        .method("start_damage", &Mobile::start_damage, {0})
        .method("end_damage", &Mobile::end_damage)
        .method("uniqueName", &Mobile::uniqueName);
    isometric_fields::weakField(c, "map", &Mobile::map);
    isometric_fields::weakField(c, "node", &Mobile::node);
    isometric_fields::weakField(c, "sector", &Mobile::sector);
}
