// The states of an isometric actor: the state queue, direction codes and animation names.
#include "isometric/VActor.h"

void VActor::statesHook() {}

void VActor::describeStates(Builder&) {}
