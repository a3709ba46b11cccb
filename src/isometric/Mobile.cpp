#include "isometric/Mobile.h"

#include "isometric/CharacterData.h"
#include "isometric/IsoFields.h"
#include "isometric/Sector.h"
#include "isometric/VActor.h"
#include "isometric/VActorPending.h"
#include "isometric/VGraphNode.h"
#include "platform/core/ClassBuilder.h"

using isometric_fields::notBuiltYet;

void Mobile::makeStates(const std::shared_ptr<VActor>&) { notBuiltYet("Mobile.makeStates"); }
void Mobile::do_walk() { notBuiltYet("Mobile.do_walk"); }
void Mobile::scan_on_frame_while_walking() { notBuiltYet("Mobile.scan_on_frame_while_walking"); }
void Mobile::start_damage(std::int32_t) { notBuiltYet("Mobile.start_damage"); }
void Mobile::clear() {
    if (vactor_pending::hasCurrentWorld()) {
        vactor_pending::unregisterMobile(std::static_pointer_cast<Mobile>(shared_from_this()));
    }
}

ORVINT_REGISTER_CLASS(MobileIndexData, "MobileIndexData", platform::core::Object) {
    c.field("defaultstate", &MobileIndexData::defaultstate).field("defaultdir", &MobileIndexData::defaultdir);
}

ORVINT_REGISTER_CLASS(Mobile, "Mobile", platform::core::Object) {
    c.field("vactor", &Mobile::vactor)
        .field("charData", &Mobile::charData)
        .field("name", &Mobile::name)
        .field("soundMap", &Mobile::soundMap)
        .field("index", &Mobile::index)
        .method("makeStates", &Mobile::makeStates)
        .method("do_walk", &Mobile::do_walk)
        .method("scan_on_frame_while_walking", &Mobile::scan_on_frame_while_walking)
        .method("start_damage", &Mobile::start_damage, {0})
        .method("clear", &Mobile::clear);
    isometric_fields::weakField(c, "node", &Mobile::node);
    isometric_fields::weakField(c, "sector", &Mobile::sector);
}
