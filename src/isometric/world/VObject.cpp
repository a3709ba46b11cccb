#include "isometric/world/VObject.h"

#include <algorithm>

#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/core/ByNameCall.h"
#include "isometric/character/Player.h"
#include "isometric/core/OrvintIsometric.h"
#include "isometric/render/MapDrawStack.h"
#include "isometric/world/Game.h"
#include "isometric/core/IsoFields.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/MetaActor.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/map/PGate.h"
#include "isometric/map/PMotor.h"
#include "isometric/map/PSwitch.h"
#include "isometric/map/Sector.h"
#include "isometric/ui/VPrompt.h"
#include "isometric/world/Statistic.h"
#include "isometric/actor/VAState.h"
#include "isometric/actor/VAStateLibrary.h"
#include "isometric/actor/VActor.h"
#include "isometric/actor/VActorType.h"
#include "isometric/world/VObjectData.h"
#include "isometric/world/World.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Trace.h"

#include <cmath>

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;

VObject::VObject(const std::shared_ptr<VObjectData>& data) : index(data) {
    if (!data) return;
    statistics.reserve(data->statistics.size());
    for (const auto& s : data->statistics) {
        if (s) statistics.push_back(s->copy());
    }
}

std::shared_ptr<VObject> VObject::make(const std::shared_ptr<VObjectData>& data, bool registerNow) {
    auto object = std::make_shared<VObject>(data);
    auto world = World::currentWorld();
    if (registerNow && world) {
        world->registerObject(object);
    } else {
        World::registerObject_0(object);
    }
    return object;
}

std::string VObject::toString() const { return "[VObject " + (index ? index->name : std::string()) + "]"; }

void VObject::putInMap(const std::shared_ptr<MapNode>& map) {
    if (!map || map->tileSize <= 0 || map->tileDepth <= 0) return;
    // A non-finite position has no cell: floorTo saturates it far outside the map.
    const auto row = platform::core::floorTo<std::int32_t>(gy / map->tileSize);
    const auto col = platform::core::floorTo<std::int32_t>(gx / map->tileSize);
    const auto level = platform::core::floorTo<std::int32_t>(gz / map->tileDepth);
    const std::int32_t id = map->safeSectorAt(row, col, level);
    if (id < 0) return;
    auto sector = map->getSector(id);
    if (!sector) return;
    auto self = std::static_pointer_cast<VObject>(shared_from_this());
    sector->addObject(self);
    // The map's own list is what the world steps and the specials search: without it no door
    // read from a map file got its gate.
    if (std::find(map->objects.begin(), map->objects.end(), self) == map->objects.end()) map->objects.push_back(self);
}

void VObject::putInMapRCL(const std::shared_ptr<MapNode>& map, std::int32_t row, std::int32_t col, std::int32_t level) {
    if (!map) return;
    gx = static_cast<double>(col) * map->tileSize;
    gy = static_cast<double>(row) * map->tileSize;
    gz = static_cast<double>(level) * map->tileDepth;
    putInMap(map);
}

void VObject::drop() {
    auto map = MapNode::state().currentMap;
    const std::string what = "VObject.drop: " + toString();
    if (!map || map->tileSize <= 0 || map->tileDepth <= 0) {
        TRACE(what + ": no current map to drop into; it stays without an actor");
        return;
    }
    // A second World.setMap of the same map finds the actor made the first time; a scene loaded
    // again (a death's reload) has dropped that actor, and the object needs a new one.
    if (vactor) {
        if (const auto owner = vactor->owner.lock(); owner && owner->isAlive()) return;
    }
    const auto type = index ? index->template_ : nullptr;
    if (!type) {
        TRACE(what + ": its definition names no engine actor type (template); it stays without an actor");
        return;
    }
    const auto vat = ResourceHandler::getVActorTypeByName(index->vatname);
    if (!vat) {
        TRACE(what + ": no isometric actor type \"" + index->vatname + "\" (vatname); it stays without an actor");
        return;
    }
    // The engine actor stands at the object's point in its level's strip, as a placed character's
    // does, so the isometric actor is that point plus its type's grid origin. Its cell is where the
    // object was placed: a gate raised and left so stands over its cell, in the air, where no cell
    // is, and its actor is made in the cell of its closed point.
    const auto level = platform::core::floorTo<std::int32_t>(gz / map->tileDepth);
    const bool gate = gateControl && gateControl->f_motor;
    const double cx = gate ? gateControl->f_motor->p0x : gx, cy = gate ? gateControl->f_motor->p0y : gy;
    const double cz = gate ? gateControl->f_motor->p0z : double(level) * map->tileDepth;
    auto* engine = com::quorbel::Engine::get();
    auto layer = engine ? engine->getLayerById(MapDrawStack::state().renderingLayerID) : nullptr;
    auto actor =
        Script::createRecycledActorOnLayer(type, gx + double(level) * OrvintIsometric::state().gridWidth, gy, layer);
    auto va = actor ? VActor::makeVActor(actor, cx, cy, cz, vat) : nullptr;
    if (!va) {
        TRACE(what + ": no isometric actor at " + platform::core::numberToString(gx) + "," +
              platform::core::numberToString(gy) + "," + platform::core::numberToString(gz) + "; it stays without one");
        if (actor) Script::recycleActor(actor);
        return;
    }
    va->vobject = std::static_pointer_cast<VObject>(shared_from_this());
    vactor = va;
    va->positionUpdate();
    if (vat->useStateManager) va->initializeVAState(false);
    // A door stands where its gate has moved it, and blocks the way until it is fully open. Its
    // actor goes there along the gate's travel, as the travel took it: a point past the top of its
    // cell is undone to the last one within it, so a raised gate stands where it stopped rising.
    if (gateControl) {
        if (gate) {
            const PMotor& m = *gateControl->f_motor;
            const std::int32_t n = std::max<std::int32_t>(1, m.steps);
            for (std::int32_t i = 1; i <= n; ++i) {
                const double t = m.t * double(i) / double(n);
                gx = m.p0x + (m.p1x - m.p0x) * t;
                gy = m.p0y + (m.p1y - m.p0y) * t;
                gz = m.p0z + (m.p1z - m.p0z) * t;
                gateControl->vactorUpdate();
            }
        }
        gateControl->objPositionUpdate();
        gateControl->vactorUpdate();
    }
}

void VObject::putInObject(const std::shared_ptr<VObject>& container) {
    if (!container) return;
    auto self = std::static_pointer_cast<VObject>(shared_from_this());
    // An object inside itself would make `contents` own its own container.
    if (container.get() == this) return;
    container->contents.push_back(self);
    contained_in = container;
}

void VObject::update() {
    if (gateControl) gateControl->update();
}

namespace {
// A named message of the running game; nothing before a game has begun.
void showGameMessage(const std::string& name, DynamicArray args) {
    if (auto game = OrvintIsometric::state().game) game->showMessage(name, Dynamic::array(std::move(args)));
}


// The map the switch works on: the one being played.
std::shared_ptr<MapNode> playedMap() {
    if (auto m = MapNode::state().currentMap) return m;
    auto world = World::currentWorld();
    return world ? world->map : nullptr;
}
}  // namespace

void VObject::useSwitch() {
    if (!switchControl) return;
    const PSwitch& sw = *switchControl;
    const std::string type = sw.type.value_or("null");
    if (sw.type && *sw.type == "gate") {
        if (sw.key_name && !sw.key_name->empty() && !Player::hasInventoryByName(*sw.key_name)) {
            showGameMessage("nokey", {Dynamic(*sw.key_name)});
            return;
        }
        bool started = false;
        if (auto map = playedMap()) {
            for (const auto& object : map->gatesWithUID(sw.target_uid)) {
                auto gate = object ? object->gateControl : nullptr;
                if (!gate) continue;
                if (gate->opened) started = gate->do_close() || started;
                else if (gate->closed) started = gate->do_open() || started;
            }
        }
        if (!started) showGameMessage("swnone", {});
        return;
    }
    // A goat statue takes the key object (its "trash") for a gold piece.
    if (sw.type && *sw.type == "goat") {
        const bool needsKey = sw.key_name && !sw.key_name->empty();
        if (needsKey && !Player::hasInventoryByName(*sw.key_name)) {
            VPrompt::send_to_char_gb("Need trash");
            return;
        }
        const auto map = playedMap();
        if (!map || !map->getGoat()) {
            showGameMessage("swnone", {});
            return;
        }
        VPrompt::send_to_char_gb("You feed the statue");
        if (sw.key_name) Player::removeInventoryByName(*sw.key_name);
        Player::addGold(1);
        return;
    }
    IsoErrors::report("OB87", "Could not useSwitch( ) (" + type + ") not a valid switchType.");
}

namespace {
template <class List>
std::shared_ptr<Statistic> firstNamed(const List& list, const std::string& name) {
    for (const auto& s : list) {
        if (s && s->name == name) return s;
    }
    return nullptr;
}
}  // namespace

std::shared_ptr<Statistic> VObject::getStatistic(const std::string& name) const { return firstNamed(statistics, name); }

bool VObject::hasStatistic(const std::string& name) const { return getStatistic(name) != nullptr; }

Dynamic VObject::getStatisticValue(const std::string& name) const {
    if (auto s = getStatistic(name)) return s->value;
    IsoErrors::report("OB82", "getStatisticValue: Object \"" + (index ? index->name : std::string()) +
                                             "\" has no statistic: " + name);
    return Dynamic();
}

void VObject::setStatistic(const std::string& name, const Dynamic& value) {
    if (auto s = getStatistic(name)) {
        s->value = value;
    } else {
        statistics.push_back(std::make_shared<Statistic>(name, value));
    }
}

std::string VObject::displayName() const { return index ? index->displayName : std::string(); }

Dynamic VObject::objectAsList() {
    // Without a definition there is no row; the inventory reports that (PL03).
    if (!index) return Dynamic();
    const Dynamic icon(index->icon);
    DynamicArray stats;
    for (const auto& s : statistics) {
        if (s) stats.push_back(Dynamic::array({Dynamic(s->name), s->value, Dynamic(s->hidden)}));
    }
    // The icon's template is read by name: the meta actor's own issue gives it the field.
    const Dynamic iconTemplate = index->icon ? platform::core::getMember(icon, "template") : Dynamic();
    DynamicArray row{
        Dynamic(index->name),
        Dynamic(index->icon ? index->icon->name : std::string()),
        iconTemplate.isNull() ? Dynamic(std::string()) : Dynamic(iconTemplate.toString()),
        Dynamic(1),
        Dynamic(index->description),
        Dynamic(index->actions),
        Dynamic(index->typename_),
        Dynamic(equipped),
        Dynamic::array(std::move(stats)),
        Dynamic(displayName()),
        Dynamic(shared_from_this()),
        Dynamic(!contents.empty()),
        Dynamic(index->displayType),
    };
    return Dynamic::array(std::move(row));
}

bool VObject::isEmpty() const {
    for (const auto& o : contents) {
        if (!o || !o->index || o->index->typename_ != "utility") return false;
    }
    return true;
}

void VObject::makeStates() {
    if (!vactor) {
        TRACE("VObject.makeStates: the object has no actor; no states made");
        return;
    }
    vactor->idleState = VAStateLibrary::make_obj_idle(vactor);
    if (!index) return;
    for (const auto& name : index->states) vactor->states.push_back(VAStateLibrary::make_obj_gen(vactor, name));
}

ORVINT_REGISTER_CLASS(VObject, "VObject", platform::core::Object) {
    c.factory([](DynamicArray& args) {
        auto data = args.empty() ? nullptr : args[0].getObjectAs<VObjectData>();
        const bool now = args.size() > 1 && platform::core::fromDynamic<bool>(args[1]);
        return VObject::make(data, now);
    });
    c.field("index", &VObject::index)
        .field("gx", &VObject::gx)
        .field("gy", &VObject::gy)
        .field("gz", &VObject::gz)
        .field("contents", &VObject::contents);
    isometric_fields::weakField(c, "contained_in", &VObject::contained_in);
    c.field("gateControl", &VObject::gateControl)
        .field("switchControl", &VObject::switchControl)
        .field("vactor", &VObject::vactor)
        .field("equipped", &VObject::equipped)
        .field("statistics", &VObject::statistics)
        .method("putInMap", &VObject::putInMap)
        .method("putInMapRCL", &VObject::putInMapRCL)
        .method("drop", &VObject::drop)
        .method("putInObject", &VObject::putInObject)
        .method("update", &VObject::update)
        .method("useSwitch", &VObject::useSwitch)
        .method("makeStates", &VObject::makeStates)
        .method("getStatistic", &VObject::getStatistic)
        .method("hasStatistic", &VObject::hasStatistic)
        .method("getStatisticValue", &VObject::getStatisticValue)
        .method("setStatistic", &VObject::setStatistic)
        .method("displayName", &VObject::displayName)
        .method("objectAsList", &VObject::objectAsList)
        .method("isEmpty", &VObject::isEmpty);
}
