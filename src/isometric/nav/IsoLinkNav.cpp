// IsoLink: the links of the generic graph, defined once for the areas that only declare them.
#include "isometric/core/IsoLinkDefinition.h"

#include "isometric/nav/GenGraph.h"

ORVINT_ISO_LINK(GenGraph);
