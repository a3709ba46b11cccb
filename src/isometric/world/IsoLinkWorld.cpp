// IsoLink: the links of the world's classes, defined once for the areas that only declare them.
#include "isometric/core/IsoLinkDefinition.h"

#include "isometric/world/Game.h"
#include "isometric/world/VObject.h"

ORVINT_ISO_LINK(Game);
ORVINT_ISO_LINK(VObject);
