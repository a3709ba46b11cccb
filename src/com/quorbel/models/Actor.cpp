// Construction, identity, layers, z-order, pause and the statics of the actor.
#include "com/quorbel/models/Actor.h"

#include "platform/core/ClassBuilder.h"

#include "com/quorbel/behavior/BehaviorManager.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "com/quorbel/models/actor/Animation.h"
#include "com/quorbel/models/actor/Collision.h"
#include "com/quorbel/models/actor/Sprite.h"
#include "com/quorbel/models/collision/Mask.h"
#include "com/quorbel/models/physics/PhysicsData.h"
#include "com/quorbel/models/scene/Layer.h"
#include "platform/core/StaticState.h"

#include <box2d/box2d.h>

namespace com::quorbel::models {

Actor::State& Actor::state() {
    static State s;
    return s;
}

void Actor::resetStatics() {
    auto& s = state();
    s.lastCollided = nullptr;
    s.manifold = b2WorldManifold{};
}

ORVINT_STATIC_STATE(Actor, "Actor");

std::shared_ptr<b2Shape> Actor::createBox(double width, double height) {
    auto box = std::make_shared<b2PolygonShape>();
    box->SetAsBox(static_cast<float>(Engine::toPhysicalUnits(0.5 * width)),
                  static_cast<float>(Engine::toPhysicalUnits(0.5 * height)));
    return box;
}

Actor::Actor(Engine* engine, std::int32_t ID, std::int32_t groupID, const Args& args) {
    construct(engine, ID, groupID, args);
}

Actor::~Actor() { releaseTweens(); }

void Actor::construct(Engine* e, std::int32_t id, std::int32_t group, const Args& args) {
    engine = e;
    ID = id;
    groupID = group;
    type = args.actorType;
    typeID = type ? type->ID : -1;
    sprite = args.sprite;
    physicsMode = args.physicsMode;
    autoScale = args.autoScale;
    ignoreGravity = defaultGravity = args.ignoreGravity;
    solid = !args.isSensor;
    behaviors = std::make_shared<behavior::BehaviorManager>();
    setName("Unknown");
}

std::string Actor::toString() const {
    return "[Actor " + std::to_string(ID) + "," + DisplayObject::getName() + "]";
}

ActorPtr Actor::self() { return std::static_pointer_cast<Actor>(shared_from_this()); }

std::int32_t Actor::getGroupID() const { return groupID; }
GroupPtr Actor::getGroup() const { return nullptr; }
std::int32_t Actor::getLayerID() const { return -1; }
std::string Actor::getLayerName() const { return ""; }
std::int32_t Actor::getLayerOrder() const { return -1; }
double Actor::getWidth() { return cacheWidth; }
double Actor::getHeight() { return cacheHeight; }
bool Actor::isPausable() const { return false; }
void Actor::pause() { paused = true; }
void Actor::unpause() { paused = false; }
void Actor::moveToLayer(const LayerPtr&) {}
void Actor::bringToFront() {}
void Actor::bringForward() {}
void Actor::sendToBack() {}
void Actor::sendBackward() {}
void Actor::moveToBottom() {}
void Actor::moveToTop() {}
void Actor::moveDown() {}
void Actor::moveUp() {}
std::int32_t Actor::getZIndex() const { return 0; }
void Actor::setZIndex(std::int32_t) {}

void Actor::describeCore(Builder& c) {
    c.method("toString", &Actor::toString);
}

}  // namespace com::quorbel::models

namespace {
using com::quorbel::models::Actor;
}

ORVINT_REGISTER_CLASS(Actor, "com.quorbel.models.Actor", platform::core::Object) {
    Actor::describeIsometric(c);
    Actor::describeCore(c);
    Actor::describeMotion(c);
    Actor::describeLife(c);
    Actor::describeSimple(c);
    Actor::describeBody(c);
    Actor::describeContacts(c);
    Actor::describeDrawing(c);
    Actor::describeScripts(c);
    Actor::describeTweens(c);
}
