/*
 * Creates isometric actors, holds the state they share and describes the class for access by name.
 * Construction by name goes through a factory that calls create, the same route C++ callers can
 * take. The shared state is one object behind state(); resetStatics overwrites it in place, and
 * the registered static fields point into it. The position setters write one coordinate each,
 * while the map, sector and light calls have no effect or return null.
 */
#include "isometric/VActor.h"

#include "com/quorbel/models/Actor.h"
#include "isometric/CharacterData.h"
#include "isometric/DrawStackWrapper.h"
#include "isometric/IsoFields.h"
#include "isometric/MapNode.h"
#include "isometric/Mobile.h"
#include "isometric/Projectile.h"
#include "isometric/Sector.h"
#include "isometric/Subsector.h"
#include "isometric/VAState.h"
#include "isometric/VActorType.h"
#include "isometric/VCylinder.h"
#include "isometric/VGraphNode.h"
#include "isometric/VLabel.h"
#include "isometric/VLight.h"
#include "isometric/VObject.h"
#include "isometric/VPhysics.h"
#include "platform/core/StaticState.h"

// The function-local static is built on the first call, so code that runs during static
// initialisation in another source file can use it without depending on link order. It is returned
// by reference, so changes made through it are seen by all actors.
VActor::State& VActor::state() {
    static State s;
    return s;
}

// Assigns a fresh State over the old one instead of making a new object. Its address stays the
// same, so the pointers registered for the direction tables below remain valid.
void VActor::resetStatics() { state() = State{}; }

// In each initialiser the name outside the parentheses is the field and the one inside is the
// parameter. The owner is kept weakly, so an actor does not keep its owner alive; code that uses
// it must lock it and handle null.
VActor::VActor(const ActorPtr& owner, const std::shared_ptr<VActorType>& vat, const std::shared_ptr<VCylinder>& cylinder,
               const std::shared_ptr<VGraphNode>& node)
    : owner(owner), node(node), vat(vat), bounding_cyl(cylinder) {}

// Makes the actor from its parts as given, without checking them for null. Using make_shared means
// that a shared_ptr owns the actor from the start.
VActor::VActorPtr VActor::create(const ActorPtr& owner, const std::shared_ptr<VActorType>& vat,
                                 const std::shared_ptr<VCylinder>& cylinder, const std::shared_ptr<VGraphNode>& node) {
    return std::make_shared<VActor>(owner, vat, cylinder, node);
}
// Returns null for any arguments, unlike create, so a caller must test the result.
VActor::VActorPtr VActor::makeVActor(const ActorPtr&, double, double, double, const std::shared_ptr<VActorType>&) {
    return nullptr;
}
// Writes this coordinate only: last_gx, the sector links and position_updated keep their values,
// and a caller that depends on them must update them itself. The same holds for the other two
// setters.
void VActor::set_gx(double v) { gx = v; }
void VActor::set_gy(double v) { gy = v; }
void VActor::set_gz(double v) { gz = v; }
// Leaves every field as it was, so links such as map and sector are still set after the call.
void VActor::clear() {}
void VActor::physicsClear() {}
void VActor::killMe() {}
// The callback is neither stored nor run.
void VActor::doLater(double, const platform::core::Dynamic&) {}
// Null for every actor; a caller must test the pointer before reading through it.
std::shared_ptr<CharacterData> VActor::getCharData() const { return nullptr; }
std::shared_ptr<MapNode> VActor::in_map() const { return nullptr; }
// Does not consult the sector field, so it returns null even when that field is set.
std::shared_ptr<Sector> VActor::in_sector() const { return nullptr; }
// Leaves the light field unchanged, so a null light is still null after this call.
void VActor::makeLight(double, double, double, double) {}
void VActor::updateLight() {}
void VActor::removeLight() {}

ORVINT_STATIC_STATE(VActor, "VActor");

ORVINT_REGISTER_CLASS(VActor, "VActor", platform::core::Object) {
    using isometric_fields::numberArg;
    using isometric_fields::weakField;
    using platform::core::Dynamic;
    using platform::core::DynamicArray;
    // A factory takes the place of a plain constructor entry, so the arguments can be fewer than
    // four and each is converted to its own type.
    c.factory([](DynamicArray& args) {
        // Stands in an empty value for an absent argument instead of reading past the end: with
        // two arguments given, indexes 2 and 3 give Dynamic().
        auto arg = [&args](std::size_t i) { return i < args.size() ? args[i] : Dynamic(); };
        return VActor::create(arg(0).getObjectAs<com::quorbel::models::Actor>(), arg(1).getObjectAs<VActorType>(),
                              arg(2).getObjectAs<VCylinder>(), arg(3).getObjectAs<VGraphNode>());
    });
    // Weak links are registered one at a time through weakField, which takes the builder as its
    // argument and so breaks the chain of field calls.
    weakField(c, "owner", &VActor::owner);
    c.field("map", &VActor::map)
        .field("sector", &VActor::sector)
        .field("subsector", &VActor::subsector)
        .field("node", &VActor::node)
        .field("vat", &VActor::vat);
    weakField(c, "mob", &VActor::mob);
    weakField(c, "projectile", &VActor::projectile);
    weakField(c, "vobject", &VActor::vobject);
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
    // Must be a reference: a copy would die with this function, and the addresses taken on the
    // next line would dangle.
    auto& s = VActor::state();
    c.staticField("dirLookupCodes", &s.dirLookupCodes).staticField("rev_dirLookupCodes", &s.rev_dirLookupCodes);
    // Whether a flag argument is set: any value that converts to a non-zero whole number.
    auto flagArg = [](DynamicArray& args, std::size_t i) { return i < args.size() && args[i].asInt() != 0; };
    // The brace lists after some methods hold one value for each parameter; for is_close_to they
    // are an empty target and a distance of 0.375.
    c.staticMethod("makeVActor", &VActor::makeVActor)
        .method("set_gx", &VActor::set_gx)
        .method("set_gy", &VActor::set_gy)
        .method("set_gz", &VActor::set_gz)
        .method("clear", &VActor::clear)
        .method("physicsClear", &VActor::physicsClear)
        .method("killMe", &VActor::killMe)
        .method("doLater", &VActor::doLater)
        .method("getCharData", &VActor::getCharData)
        .method("in_map", &VActor::in_map)
        .method("in_sector", &VActor::in_sector)
        .method("makeLight", &VActor::makeLight)
        .method("updateLight", &VActor::updateLight)
        .method("removeLight", &VActor::removeLight)
        .rawMethod("xy_move_by",
                   [flagArg](VActor& self, DynamicArray& args) {
                       // With only two arguments, flagArg finds no index 2 and gives false. The
                       // lambda holds flagArg by copy because it is called after this function has
                       // returned.
                       self.xy_move_by(numberArg(args, 0), numberArg(args, 1), flagArg(args, 2));
                       // The wrapped move returns void, and a raw method has to return a value, so
                       // it gives an empty one.
                       return Dynamic();
                   })
        .method("XYAccelerate", &VActor::XYAccelerate)
        .method("XYDecelerate", &VActor::XYDecelerate)
        .method("velocity", &VActor::velocity)
        .method("jump_to", &VActor::jump_to)
        .rawMethod("z_move_by",
                   [flagArg](VActor& self, DynamicArray& args) {
                       // The flag is at index 1 here, not 2, because a vertical move has a single
                       // distance.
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
    // Passes on the same builder, so what describeStates adds belongs to this class too.
    VActor::describeStates(c);
}
