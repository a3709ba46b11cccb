// IsoLink: the links of the characters, defined once for the areas that only declare them.
#include "isometric/core/IsoLinkDefinition.h"

#include "isometric/character/CharacterData.h"
#include "isometric/character/Mobile.h"
#include "isometric/character/Projectile.h"

ORVINT_ISO_LINK(CharacterData);
ORVINT_ISO_LINK(Mobile);
ORVINT_ISO_LINK(Projectile);
