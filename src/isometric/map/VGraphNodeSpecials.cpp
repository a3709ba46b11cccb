// VGraphNode: its specials. What a map cell carries besides its faces: the map's markers on it and
// its placements.
#include "isometric/map/VGraphNode.h"

#include "isometric/map/ActiveAction.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/MapSpecial.h"
#include "isometric/map/PlaceNode.h"
#include "platform/core/Trace.h"

void VGraphNode::addSpecial(const std::shared_ptr<MapSpecial>& special) {
    if (!special) {
        TRACE("VGraphNode.addSpecial: needs a MapSpecial; nothing recorded");
        return;
    }
    mapSpecials.push_back(special);
    if (special->name != "fbwall") return;
    auto me = std::static_pointer_cast<VGraphNode>(shared_from_this());
    // A cell outside any map has no active list; the world step never reaches it, but the cell
    // still gets the wall's action.
    if (auto m = map.lock()) m->activeTiles.push_back(me);
    auto action = std::make_shared<ActiveAction>(me, special);
    action->useFireWall();
    action->activateMessage = special->textParameter(5);
    action->deactivateMessage = special->textParameter(6);
    action->max_life = special->parameters.size() > 7 ? special->parameters[7].asInt() : 0;
    activeActions.push_back(action);
}

void VGraphNode::addPlacement(const std::shared_ptr<PlaceNode>& placement) {
    if (!placement) {
        TRACE("VGraphNode.addPlacement: needs a PlaceNode; nothing recorded");
        return;
    }
    placeNodes.push_back(placement);
}
