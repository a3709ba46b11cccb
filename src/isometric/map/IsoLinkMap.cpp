// IsoLink: the links of the map's classes, defined once for the areas that only declare them.
#include "isometric/core/IsoLinkDefinition.h"

#include "isometric/map/Doorway.h"
#include "isometric/map/Sector.h"
#include "isometric/map/VGraphNode.h"

ORVINT_ISO_LINK(Doorway);
ORVINT_ISO_LINK(Sector);
ORVINT_ISO_LINK(VGraphNode);
