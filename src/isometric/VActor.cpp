#include "isometric/VActor.h"

#include "com/quorbel/models/Actor.h"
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

VActor::State& VActor::state() {
    static State s;
    return s;
}

void VActor::resetStatics() { state() = State{}; }

VActor::VActor(const ActorPtr& owner, const std::shared_ptr<VActorType>& vat, const std::shared_ptr<VCylinder>& cylinder,
               const std::shared_ptr<VGraphNode>& node)
    : owner(owner), node(node), vat(vat), bounding_cyl(cylinder) {}

void VActor::killMe() { isometric_fields::notBuiltYet("VActor.killMe"); }

ORVINT_STATIC_STATE(VActor, "VActor");

ORVINT_REGISTER_CLASS(VActor, "VActor", platform::core::Object) {
    using isometric_fields::weakField;
    c.noFactory();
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
    auto& s = VActor::state();
    c.staticField("dirLookupCodes", &s.dirLookupCodes).staticField("rev_dirLookupCodes", &s.rev_dirLookupCodes);
    VActor::describeStates(c);
}
