// The per-step update of an isometric actor.
#include "isometric/VActor.h"

void VActor::update() {}
