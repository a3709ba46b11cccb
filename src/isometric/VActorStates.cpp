// The states of an isometric actor: the state queue, direction codes and animation names.
#include "isometric/VActor.h"

#include "isometric/VAState.h"

// The setters and requests here, from statesHook through describeStates, ignore their arguments
// and leave the actor as it was.
void VActor::statesHook() {}
void VActor::initializeVAState(bool) {}
void VActor::forceState(const std::string&, std::int32_t, bool) {}
void VActor::requestState(const std::string&, std::int32_t) {}
void VActor::nextState() {}
// Returns null for every name, so a caller must test the result before using it; the same holds
// for currentState.
std::shared_ptr<VAState> VActor::getState(const std::string&) const { return nullptr; }
std::shared_ptr<VAState> VActor::currentState() const { return nullptr; }
// A constant that no earlier requestState or forceState call changes.
std::string VActor::getStateName() const { return "idle"; }
std::string VActor::stateString() const { return "idle-1"; }
void VActor::setAnimation() {}
void VActor::copyAnimation(const ActorPtr&) {}
void VActor::setDirection(std::int32_t) {}
void VActor::setDirectionToAngle(double) {}
void VActor::setDirectionToPoint(double, double) {}
void VActor::fireSlot(VAStateSlot) {}

void VActor::describeStates(Builder&) {}
