// The actor's Box2D body: making it, its shapes and scaling, mass, forces and impulses.
#include "com/quorbel/models/Actor.h"

#include "platform/core/ClassBuilder.h"

#include "com/quorbel/models/physics/PhysicsData.h"

namespace com::quorbel::models {

void Actor::initFromBody(const std::shared_ptr<physics::BodyDef>&) {}
void Actor::initBody(std::int32_t, bool, bool, bool, bool, const ShapeArg&) {}
bool Actor::defaultShapeChanged() { return false; }
double Actor::getAngle() { return physicsMode == 0 && body ? body->GetAngle() : realAngle * 0.01745329251994278; }
void Actor::updateBodyScale() {}
bool Actor::shapesDiffer(const Dyn&, const Dyn&) { return true; }
void Actor::rebuildFixtures(const Dyn&, const platform::geom::Point&, double, double) {}

void Actor::describeBody(Builder&) {}

}  // namespace com::quorbel::models
