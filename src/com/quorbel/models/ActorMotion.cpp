// The actor's logic step, its real position and what derives from it, smooth drawn motion,
// following and moving to a point.
#include "com/quorbel/models/Actor.h"

#include <cmath>

#include "platform/core/ClassBuilder.h"

namespace com::quorbel::models {

void Actor::update(double elapsed) { innerUpdate(elapsed, true); }
void Actor::innerUpdate(double, bool) {}
void Actor::internalUpdate(double, bool) {}
void Actor::resetReal(double x, double y) {
    realX = x;
    realY = y;
    colX = x - std::floor(cacheWidth * 0.5) - currOffset.x;
    colY = y - std::floor(cacheHeight * 0.5) - currOffset.y;
}
double Actor::getX(bool) { return realX; }
double Actor::getY(bool) { return realY; }
double Actor::getXCenter() { return realX; }
double Actor::getYCenter() { return realY; }
double Actor::getScreenX() { return realX; }
double Actor::getScreenY() { return realY; }
void Actor::setX(double, bool, bool) {}
void Actor::setY(double, bool, bool) {}
void Actor::setXY(double, double, bool, bool) {}
void Actor::setXCenter(double) {}
void Actor::setYCenter(double) {}
void Actor::setScreenX(double) {}
void Actor::setScreenY(double) {}
void Actor::setLocation(double x, double y) { resetReal(x, y); }
void Actor::follow(const ActorPtr&) {}
void Actor::followWithOffset(const ActorPtr&, std::int32_t, std::int32_t) {}
void Actor::moveActorTo(double, double, bool, bool) {}
void Actor::moveActorTowards(double, double, double, bool, bool) {}
void Actor::updateChildrenPositions() {}
void Actor::advanceSmoothMotion() {}

void Actor::describeMotion(Builder&) {}

}  // namespace com::quorbel::models
