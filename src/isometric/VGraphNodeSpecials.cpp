// The tile specials a map cell carries.
#include "isometric/VGraphNode.h"

#include "isometric/IsoFields.h"
#include "isometric/MapNode.h"
#include "isometric/MapSpecial.h"

void VGraphNode::addSpecial(const std::shared_ptr<MapSpecial>& special) {
    if (!special) return;
    mapSpecials.push_back(special);
    if (special->name != "fbwall") return;
    if (auto m = map.lock()) m->activeTiles.push_back(std::static_pointer_cast<VGraphNode>(shared_from_this()));
    // The wall's firing step is the characters' work; until it lands the cell carries no action.
    isometric_fields::notBuiltYet("the fire-ball wall action of an \"fbwall\" special");
}
