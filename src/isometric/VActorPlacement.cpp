// Re-homing of an isometric actor into cell, sector, sub-floor and draw layer, and its screen
// placement.
#include "isometric/VActor.h"

void VActor::positionUpdate() {}
void VActor::positionActor() {}
