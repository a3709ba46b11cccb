// IsoLink: the links of the lights and walls, defined once for the areas that only declare them.
#include "isometric/core/IsoLinkDefinition.h"

#include "isometric/light/VLight.h"
#include "isometric/light/Wall.h"

ORVINT_ISO_LINK(Wall);
ORVINT_ISO_LINK(VLight);
