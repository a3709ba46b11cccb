// IsoLink: the links of the renderer's classes, defined once for the areas that only declare them.
#include "isometric/core/IsoLinkDefinition.h"

#include "isometric/render/SectorCanvas.h"
#include "isometric/render/SectorRenderer.h"
#include "isometric/render/SortableCanvas.h"

ORVINT_ISO_LINK(SortableCanvas);
ORVINT_ISO_LINK(SectorRenderer);
ORVINT_ISO_LINK(SectorCanvas);
