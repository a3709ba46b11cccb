/*
 * Creates the isometric record of an engine actor, ties it to its map cell, sector, physics and
 * draw wrapper, and takes it out of them again. makeVActor is the full route: it finds the cell,
 * calls create, derives the grid position from the engine actor, then installs collision handlers
 * and the release listener. From then on the owner reaches the record through orvintData, while
 * the record holds its owner weakly. The light methods remember what was last cast, so that
 * sectors are flagged for recasting only on a change. The closing block exposes the class by name.
 */
#include "isometric/actor/VActor.h"

#include "com/quorbel/models/Actor.h"
#include "isometric/render/DrawStackWrapper.h"
#include "isometric/core/IsoFields.h"
#include "isometric/map/MapNode.h"
#include "isometric/character/Mobile.h"
#include "isometric/map/Sector.h"
#include "isometric/map/Subsector.h"
#include "isometric/actor/VAState.h"
#include "isometric/actor/VActorType.h"
#include "isometric/geom/VCylinder.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/ui/VLabel.h"
#include "isometric/light/VLight.h"
#include "isometric/actor/VPhysics.h"
#include "com/quorbel/behavior/Script.h"
#include "isometric/core/OrvintIsometric.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/character/Player.h"
#include "isometric/render/SectorDrawStack.h"
#include "isometric/render/SectorRenderer.h"
#include "isometric/actor/VActorInternal.h"
#include "isometric/geom/IsometricUtils.h"
#include "isometric/world/VObject.h"
#include "isometric/world/World.h"
#include "isometric/render/VCamera.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using com::quorbel::behavior::Script;
using com::quorbel::models::Actor;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using platform::core::floorTo;
using platform::core::truncTo;
using vactor_detail::drawStackOf;
using vactor_detail::eraseFirst;

VActor::State& VActor::state() {
    static State s;
    return s;
}

// Assigns into the existing object instead of replacing it, so references from state(), and the
// field addresses registered at the bottom, stay valid across a reset.
void VActor::resetStatics() { state() = State{}; }

VActor::VActor(const ActorPtr& owner, const std::shared_ptr<VActorType>& vat, const std::shared_ptr<VCylinder>& cylinder,
               const std::shared_ptr<VGraphNode>& node)
    : owner(owner), node(node), vat(vat), bounding_cyl(cylinder) {
    // Sector and map are taken from the cell once, as shared pointers. Without a node both keep
    // their initial values, and the physics link below depends on the map.
    if (node) {
        sector = node->sector.lock();
        map = node->map.lock();
    }
    if (map) physics = map->physics;
    dsWrapper = std::make_shared<DrawStackWrapper>(DrawStackWrapper::DS_ACTOR);
    dsWrapper->setActor(owner);
    position_updated = true;
    if (owner) {
        // Drawing is on only for an actor in the sector the camera shows. The comparison is by
        // pointer, so an actor without a sector is also drawn while the camera has none.
        if (sector == VCamera::state().currentSector) {
            owner->enableActorDrawing();
        } else {
            owner->disableActorDrawing();
        }
    }
    states.clear();
    stateQueue.clear();
    // The kind flags are copied from the type here; later code, such as killMe and getCharData,
    // reads the copies and not the type.
    if (vat) {
        isPlayer = vat->player;
        isNPC = vat->npc;
        isProjectile = vat->projectile;
        isObject = vat->vobject;
    }
}

// Does what the constructor cannot: the sector's population and the owner need a shared pointer to
// the record, which exists only after make_shared returns. It installs no collision handlers and
// no release listener itself; makeVActor adds those.
VActor::VActorPtr VActor::create(const ActorPtr& owner, const std::shared_ptr<VActorType>& vat,
                                 const std::shared_ptr<VCylinder>& cylinder, const std::shared_ptr<VGraphNode>& node) {
    // Every operation reads the cylinder and its base; a by-name call may give neither.
    auto cyl = cylinder ? cylinder : std::make_shared<VCylinder>(std::make_shared<VCircle>(0, 0, 1), 0);
    if (!cyl->base) cyl->base = std::make_shared<VCircle>(0, 0, 1);
    auto va = std::make_shared<VActor>(owner, vat, cyl, node);
    if (va->sector) va->sector->population.push_back(va);
    // This is the link by which the release listener finds the record when the owner goes.
    if (owner) owner->orvintData = va;
    // Runs last, when the record can already be reached from its sector and its owner.
    va->statesHook();
    return va;
}

namespace {

// Runs when the owner dies or is recycled: the record leaves the map's structures and the world,
// and the owner lets go of it. Holds the owner weakly (the owner holds the listener).
Dynamic releaseListener(const std::weak_ptr<Actor>& weakOwner) {
    return Dynamic::function([weakOwner](DynamicArray&) -> Dynamic {
        auto a = weakOwner.lock();
        if (!a) return Dynamic();
        // The record is looked up when the listener runs, not captured when it is made, so a
        // second run finds orvintData empty and does nothing.
        auto v = std::dynamic_pointer_cast<VActor>(a->orvintData);
        if (!v) return Dynamic();
        // The local pointer v keeps the record alive through all the steps below, including the
        // one that clears the owner's link.
        v->clear();
        auto world = World::currentWorld();
        if (auto m = v->mob.lock()) {
            // The world lets go of the character before the character clears itself; without a
            // current world, only the clearing is done.
            if (world) world->unregisterMobile(m);
            m->clear();
        }
        if (auto p = v->projectile.lock()) {
            if (world) world->unregisterProjectile(p);
        }
        // A dropped object holds its actor, which holds the map that holds the object.
        if (auto o = v->vobject.lock(); o && o->vactor == v) o->vactor = nullptr;
        a->orvintData = nullptr;
        return Dynamic();
    });
}

// A damage operation bound to the actor it is installed on, as a handler of one VActor; holds
// the actor weakly (the actor holds its handlers).
Dynamic handler(const std::shared_ptr<VActor>& self, void (VActor::*op)(const VActor::VActorPtr&)) {
    std::weak_ptr<VActor> weakSelf = self;
    return Dynamic::function([weakSelf, op](DynamicArray& args) -> Dynamic {
        auto me = weakSelf.lock();
        // The other actor of the collision is the first argument; a call without arguments passes
        // null, so the operations must cope with that.
        if (me) ((*me).*op)(args.empty() ? nullptr : args[0].getObjectAs<VActor>());
        return Dynamic();
    });
}

// Turns the handler names in the type into bound operations. A type without a name leaves the slot
// as it was, and an unknown name is reported and also leaves it, so the actor is still made.
void installCollisionHandlers(const std::shared_ptr<VActor>& va, const VActorType& vat) {
    if (vat.onXYCollision) {
        const std::string& name = *vat.onXYCollision;
        if (name == "npcprojectiledamage") {
            // The same damage operation as the next case, but in the separate NPC slot; the name
            // in the type decides which slot reacts.
            va->xyCollisionHandlerNPC = handler(va, &VActor::projectileDamage);
        } else if (name == "projectiledamage") {
            va->xyCollisionHandler = handler(va, &VActor::projectileDamage);
        } else if (name == "spikedamage") {
            va->xyCollisionHandler = handler(va, &VActor::spikeDamage);
        } else if (name == "spikeskill") {
            va->xyCollisionHandler = handler(va, &VActor::spikesInstaKill);
        } else {
            IsoErrors::report("VA14", "No onXYCollision \"" + name + "\" defined.");
        }
    }
    if (vat.onZCollision) {
        const std::string& name = *vat.onZCollision;
        // Only one name is known on this axis, and it uses the same operation as the horizontal
        // case, so a type may name it for both.
        if (name == "spikeskill") {
            va->zCollisionHandler = handler(va, &VActor::spikesInstaKill);
        } else {
            IsoErrors::report("VA15", "No onZCollision \"" + name + "\" defined.");
        }
    }
}

}  // namespace

// The grid coordinates passed in only choose the cell, and through it the sector and map. The
// position stored in the record is worked out from the engine actor further down, so the caller
// has to place that actor first.
VActor::VActorPtr VActor::makeVActor(const ActorPtr& actor, double gx, double gy, double gz,
                                     const std::shared_ptr<VActorType>& vat) {
    if (!actor || !vat) {
        TRACE(std::string("VActor.makeVActor: null ") + (actor ? "type" : "actor"));
        return nullptr;
    }
    auto map = MapNode::state().currentMap;
    if (!map) {
        IsoErrors::report("VA00", "null map");
        return nullptr;
    }
    auto cell = map->nodeAtGridXYZ(gx, gy, gz);
    if (!cell) {
        // The message gives row, column and level, so y comes before x: with a tile size of 32, gx
        // 70 and gy 40 print as "1,2".
        IsoErrors::report(
            "VA01", "null node " + std::to_string(truncTo<std::int32_t>(gy / map->tileSize)) + "," +
                        std::to_string(truncTo<std::int32_t>(gx / map->tileSize)) + "," +
                        std::to_string(truncTo<std::int32_t>(gz / map->tileDepth)) + "@" + map->name);
        return nullptr;
    }
    // Starts as a placeholder with radius 1 and depth 0. The record shares this object, so filling
    // it in below, once the position is known, also changes bounding_cyl.
    auto cylinder = std::make_shared<VCylinder>(std::make_shared<VCircle>(0, 0, 1), 0);
    auto va = create(actor, vat, cylinder, cell);

    // The position comes from the engine actor: its level strip along the scene's x is its level.
    const double x = actor->getX(true);
    const double y = actor->getY(true);
    // Levels lie side by side along the scene's x. If both widths are 640 and the tile depth is
    // 32, x = 1500 is in strip 2: gx is the origin plus 220 and gz is 64.
    const double strip = floorTo<std::int32_t>(x / OrvintIsometric::state().gridWidth);
    const double mapWidth = map->gridWidth();
    // The fields are written directly, not through the setters: position_updated is already true
    // from the constructor, and the cylinder is set by hand below.
    va->gx = vat->gridOriginX() + x - mapWidth * strip;
    va->gy = vat->gridOriginY() + y;
    va->gz = double(truncTo<std::int32_t>(x / mapWidth)) * map->tileDepth;
    // Where it is made is where an undone first move returns to: left at 0, a first step into a
    // wall (a player arriving at a wall's very face) sent it to the map's corner, inside the wall.
    if (const auto start = map->nodeAtGridXYZ(va->gx, va->gy, va->gz);
        start && VGraphNode::isOccupiableType(start->nodeType)) {
        // Only an occupiable cell becomes the return point; otherwise the last position keeps its
        // initial values.
        va->last_gx = va->gx;
        va->last_gy = va->gy;
        va->last_gz = va->gz;
    }
    // Collision tests use the cylinder, so its base must match the record's position from the
    // start; set_gx and set_gy keep it so afterwards.
    cylinder->base->x = va->gx;
    cylinder->base->y = va->gy;
    cylinder->base->radius = vat->gridRadius();
    cylinder->depth = vat->gridDepth();
    actor->drawBottom = vat->drawBottom;
    installCollisionHandlers(va, *vat);
    // Comes last, when the record is complete. The listener is given the actor as a weak pointer,
    // so the two do not keep each other alive.
    IsometricUtils::addWhenKilledListener(actor, releaseListener(actor));
    return va;
}

// Moves the base of the bounding cylinder together with the field; writing gx directly would leave
// the cylinder behind. The last position is not touched, so a move can still be undone.
void VActor::set_gx(double v) {
    gx = v;
    if (auto* c = vactor_detail::baseOf(*this)) c->x = v;
    position_updated = true;
}

void VActor::set_gy(double v) {
    gy = v;
    if (auto* c = vactor_detail::baseOf(*this)) c->y = v;
    position_updated = true;
}

void VActor::set_gz(double v) {
    gz = v;
    // The height is stored in any case, but tiny changes do not count as a move: with last_gz at
    // 32, 32.005 leaves the flag alone and 32.02 sets it. The flag is never lowered here.
    if (std::abs(v - last_gz) > 0.01) position_updated = true;
}

// Takes the record out of the draw stack, the physics and the sector's population, but keeps its
// own pointers to them. It must be owned by a shared pointer, since shared_from_this is used.
void VActor::clear() {
    if (auto ds = drawStackOf(sector); ds && dsWrapper) ds->pullActorWrapper(dsWrapper);
    if (physics) physics->removeVActor(std::static_pointer_cast<VActor>(shared_from_this()));
    if (sector) eraseFirst(sector->population, this);
}

// Like clear, but the draw wrapper stays in its stack, so the actor leaves the simulation without
// leaving the picture.
void VActor::physicsClear() {
    if (physics) physics->removeVActor(std::static_pointer_cast<VActor>(shared_from_this()));
    if (sector) eraseFirst(sector->population, this);
}

// Removes what hangs on the actor from outside, the hit point label and the player state, and then
// recycles the engine actor. The record itself is released by the listener that makeVActor
// installed.
void VActor::killMe() {
    if (hpmsg) {
        eraseFirst(VLabel::state().messages, hpmsg.get());
        hpmsg = nullptr;
    }
    if (isPlayer) Player::clear();
    Script::recycleActor(owner.lock());
}

void VActor::doLater(double delay, const Dynamic& fn) {
    if (!fn.isFunction()) {
        TRACE("VActor.doLater: not a function");
        return;
    }
    // The wrapper holds its own copy of the function and calls it with no arguments, whatever the
    // scheduler passes, and drops the result. The owner is handed over along with the delay.
    Script::runLater(delay, Dynamic::function([fn](DynamicArray&) -> Dynamic {
                         DynamicArray none;
                         fn.call(none);
                         return Dynamic();
                     }),
                     owner.lock());
}

// A live character comes first, even if the player flag is set; the shared player data is used
// only without one. Objects and projectiles with neither get null.
std::shared_ptr<CharacterData> VActor::getCharData() const {
    if (auto m = mob.lock()) return m->charData;
    if (isPlayer) return Player::state().charData;
    return nullptr;
}

// Gives the map the game is on now, not this record's own map field; in_sector likewise gives the
// camera's sector. The two can differ for an actor that is elsewhere.
std::shared_ptr<MapNode> VActor::in_map() const { return MapNode::state().currentMap; }

std::shared_ptr<Sector> VActor::in_sector() const { return VCamera::state().currentSector; }

void VActor::makeLight(double radius, double fRadius, double power, double sectorAmbient) {
    // An existing light is kept and the new values are ignored; call removeLight first to change
    // them.
    if (light) return;
    // The light sits at the top of the bounding cylinder: gz 32 with a depth of 20 puts it at 52.
    // No sector is flagged yet; the next updateLight does that, because this light has not been
    // recorded as cast.
    light = VLight::create(gx, gy, gz + vactor_detail::cylinderDepth(*this));
    light->radius = radius;
    light->fRadius = fRadius;
    light->power = power;
    light->sectorAmbient = sectorAmbient;
}

namespace {

// The snapshot that decides whether a light must be recast. A new VLight field that affects the
// cast has to be added here, with the array size raised in each place, or a change to it would go
// unnoticed.
std::array<double, 15> castFields(const VLight& l) {
    return {l.x, l.y, l.z, l.radius, l.sectorAmbient, l.mapAmbient, l.fRadius, l.power, l.redMultiplier,
            l.greenMultiplier, l.blueMultiplier, l.spot, l.dirx, l.diry, l.dirz};
}

// Bit for bit, so a NaN field that stays NaN counts as unchanged.
bool sameFields(const std::array<double, 15>& a, const std::array<double, 15>& b) {
    // Comparing bits also makes 0.0 and -0.0 differ, which costs no more than one extra recast.
    return std::memcmp(a.data(), b.data(), sizeof(double) * a.size()) == 0;
}

void flagLights(const std::shared_ptr<Sector>& s) {
    if (auto ds = drawStackOf(s)) ds->updateLightsFlag();
}

}  // namespace

// Moves the light to the actor and flags sectors only if the light object, the sector or one of
// the compared fields has changed. An actor that stands still flags nothing after its first call;
// one that crosses from one sector to another flags both.
void VActor::updateLight() {
    if (!light) return;
    light->x = gx;
    light->y = gy;
    light->z = gz + vactor_detail::cylinderDepth(*this);
    auto fields = castFields(*light);
    auto castIn = lightAsCast.sector.lock();
    if (lightAsCast.light.lock() == light && castIn == sector && sameFields(lightAsCast.fields, fields)) return;
    // The sector it left still shows the light until it is recast there.
    if (castIn && castIn != sector) flagLights(castIn);
    flagLights(sector);
    // Recorded only after flagging, since the old entry is needed to find the sector that was
    // left.
    lightAsCast = {light, sector, fields};
}

void VActor::removeLight() {
    if (light) {
        auto castIn = lightAsCast.sector.lock();
        // The sector to refresh is the one that last showed the light, which may not be the
        // present one; a light that was never cast falls back to the present sector.
        flagLights(castIn ? castIn : sector);
    }
    light = nullptr;
    // Forgetting the snapshot makes a later light count as new, so its first update flags the
    // sector.
    lightAsCast = {};
}

ORVINT_STATIC_STATE(VActor, "VActor");

ORVINT_REGISTER_CLASS(VActor, "VActor", platform::core::Object) {
    using isometric_fields::numberArg;
    using isometric_fields::weakField;
    using platform::core::Dynamic;
    using platform::core::DynamicArray;
    // Creation by name goes through create, so such a record also joins its sector and owner and
    // gets a usable cylinder. Missing arguments are read as empty values instead of running past
    // the list.
    c.factory([](DynamicArray& args) {
        auto arg = [&args](std::size_t i) { return i < args.size() ? args[i] : Dynamic(); };
        return VActor::create(arg(0).getObjectAs<com::quorbel::models::Actor>(), arg(1).getObjectAs<VActorType>(),
                              arg(2).getObjectAs<VCylinder>(), arg(3).getObjectAs<VGraphNode>());
    });
    weakField(c, "owner", &VActor::owner);
    c.field("map", &VActor::map)
        .field("sector", &VActor::sector)
        .field("subsector", &VActor::subsector)
        .field("node", &VActor::node)
        .field("vat", &VActor::vat);
    weakField(c, "mob", &VActor::mob);
    isometric_fields::linkField(c, "projectile", &VActor::projectile);
    isometric_fields::linkField(c, "vobject", &VActor::vobject);
    c.field("freeze", &VActor::freeze)
        .field("gravity", &VActor::gravity)
        .field("movable", &VActor::movable)
        .field("vaSensor", &VActor::vaSensor)
        .field("sx", &VActor::sx)
        .field("sy", &VActor::sy)
        .field("gx", &VActor::gx)
        .field("gy", &VActor::gy)
        .field("gz", &VActor::gz)
        .field("last_gx", &VActor::last_gx)
        .field("last_gy", &VActor::last_gy)
        .field("last_gz", &VActor::last_gz)
        .field("vx", &VActor::vx)
        .field("vy", &VActor::vy)
        .field("vz", &VActor::vz)
        .field("do_jump_to", &VActor::do_jump_to)
        .field("jump_to_x", &VActor::jump_to_x)
        .field("jump_to_y", &VActor::jump_to_y)
        .field("hang", &VActor::hang)
        .field("position_updated", &VActor::position_updated)
        .field("bounding_cyl", &VActor::bounding_cyl);
    weakField(c, "imageActor", &VActor::imageActor);
    c.field("dsWrapper", &VActor::dsWrapper)
        .field("physics", &VActor::physics)
        .field("layerIndex", &VActor::layerIndex)
        .field("states", &VActor::states)
        .field("stateQueue", &VActor::stateQueue)
        .field("idleState", &VActor::idleState)
        .field("lastState", &VActor::lastState)
        .field("direction", &VActor::direction)
        .field("hpmsg", &VActor::hpmsg)
        .field("isPlayer", &VActor::isPlayer)
        .field("isNPC", &VActor::isNPC)
        .field("isProjectile", &VActor::isProjectile)
        .field("isObject", &VActor::isObject)
        .field("player_collide", &VActor::player_collide)
        .field("player_collide_temp", &VActor::player_collide_temp)
        .field("player_zcollide", &VActor::player_zcollide)
        .field("player_zcollide_temp", &VActor::player_zcollide_temp)
        .field("onGround", &VActor::onGround)
        .field("onGround_temp", &VActor::onGround_temp)
        .field("xyCollisionHandler", &VActor::xyCollisionHandler)
        .field("zCollisionHandler", &VActor::zCollisionHandler)
        .field("xyCollisionHandlerNPC", &VActor::xyCollisionHandlerNPC)
        .field("recastMe", &VActor::recastMe)
        .field("light", &VActor::light);
    auto& s = VActor::state();
    c.staticField("dirLookupCodes", &s.dirLookupCodes).staticField("rev_dirLookupCodes", &s.rev_dirLookupCodes);
    // Whether a flag argument is set: any value that converts to a non-zero whole number.
    auto flagArg = [](DynamicArray& args, std::size_t i) { return i < args.size() && args[i].asInt() != 0; };
    c.staticMethod("makeVActor", &VActor::makeVActor)
        .method("set_gx", &VActor::set_gx)
        .method("set_gy", &VActor::set_gy)
        .method("set_gz", &VActor::set_gz)
        .method("clear", &VActor::clear)
        .method("physicsClear", &VActor::physicsClear)
        .method("killMe", &VActor::killMe)
        .method("doLater", &VActor::doLater);
    isometric_fields::linkMethod(c, "getCharData", &VActor::getCharData);
    c.method("in_map", &VActor::in_map)
        .method("in_sector", &VActor::in_sector)
        .method("makeLight", &VActor::makeLight)
        .method("updateLight", &VActor::updateLight)
        .method("removeLight", &VActor::removeLight)
        .rawMethod("xy_move_by",
                   [flagArg](VActor& self, DynamicArray& args) {
                       // Unpacked by hand so that the flag may be left out: a call with only the
                       // two distances passes false.
                       self.xy_move_by(numberArg(args, 0), numberArg(args, 1), flagArg(args, 2));
                       return Dynamic();
                   })
        .method("XYAccelerate", &VActor::XYAccelerate)
        .method("XYDecelerate", &VActor::XYDecelerate)
        .method("velocity", &VActor::velocity)
        .method("jump_to", &VActor::jump_to)
        .rawMethod("z_move_by",
                   [flagArg](VActor& self, DynamicArray& args) {
                       self.z_move_by(numberArg(args, 0), flagArg(args, 1));
                       return Dynamic();
                   })
        .method("positionUpdate", &VActor::positionUpdate)
        .method("positionActor", &VActor::positionActor)
        .method("update", &VActor::update)
        .method("facing_angle", &VActor::facing_angle)
        .method("turn_by", &VActor::turn_by)
        .method("angle_to", &VActor::angle_to)
        .method("is_facing_h", &VActor::is_facing_h, {Dynamic(), 0})
        .method("is_facing_v", &VActor::is_facing_v, {Dynamic(), 0})
        .method("is_facing", &VActor::is_facing, {Dynamic(), 0, 0})
        .method("proximity_to", &VActor::proximity_to)
        .method("z_proximity_to", &VActor::z_proximity_to)
        .method("is_close_to", &VActor::is_close_to, {Dynamic(), 0.375})
        .method("is_close_to_object", &VActor::is_close_to_object)
        .method("spikesInstaKill", &VActor::spikesInstaKill)
        .method("spikeDamage", &VActor::spikeDamage)
        .method("projectileDamage", &VActor::projectileDamage);
    // Gets the same builder, so whatever it registers becomes part of this class's by-name
    // interface too.
    VActor::describeStates(c);
}
