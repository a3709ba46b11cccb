#include "scripts/player/Design_647_647_PlayerStartFlag.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/models/Actor.h"
#include "isometric/OrvintEngine.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"

#include <cmath>

namespace scripts {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;

namespace {

// The value when the attribute holds a number (a boolean or a text is no number here).
bool numberIn(const char* name, double& out) {
    const Dynamic v = Script::getGameAttribute(name);
    if (!v.isNumber()) return false;
    out = v.asNumber();
    return !std::isnan(out);
}

double numberOrZero(const char* name) {
    double v = 0;
    return numberIn(name, v) ? v : 0;
}

}  // namespace

Design_647_647_PlayerStartFlag::Design_647_647_PlayerStartFlag(std::int32_t unused,
                                                               const com::quorbel::ActorPtr& actor,
                                                               com::quorbel::Engine* engine)
    : ActorScript(unused, actor, engine) {
    nameMap["Actor"] = "actor";
    nameMap["x"] = "_x";
    nameMap["y"] = "_y";
    nameMap["z"] = "_z";
}

void Design_647_647_PlayerStartFlag::init() {
    if (auto actor = getActor()) actor->makeAlwaysSimulate();
}

void Design_647_647_PlayerStartFlag::forwardMessage(const std::string&) {}

void Design_647_647_PlayerStartFlag::_customEvent_PlacePlayer() {
    auto actor = getActor();
    if (!actor) return;
    TRACE("Player Start Flag.PlacePlayer");
    double entranceX = 0;
    if (numberIn("Entrance X", entranceX) && entranceX < 0) {
        TRACE("First Place");
        _x = actor->getX();
        _y = actor->getY();
    } else {
        TRACE("Secondary Place");
        double v = 0;
        if (numberIn("Entrance X", v) && v > FAR_EDGE) {
            const double width = OrvintEngine::getDimension(0);
            const double level = OrvintEngine::levelAtGridZ(numberOrZero("Entrance Z"));
            Script::setGameAttribute("Entrance X", Dynamic(level * width + (width - 16)));
        }
        if (numberIn("Entrance Y", v) && v > FAR_EDGE) {
            Script::setGameAttribute("Entrance Y", Dynamic(OrvintEngine::getDimension(1) - 16.0));
        }
        _x = numberOrZero("Entrance X");
        _y = numberOrZero("Entrance Y");
    }
    const bool lab = Script::getGameAttribute("Lab Mode").asBoolean();
    if (auto* e = Script::engine()) {
        Script::createRecycledActorOnLayer(Script::getActorType(lab ? LAB_PLAYER_TYPE : PLAYER_TYPE), _x, _y,
                                           e->getLayerById(0, true));
    }
    Script::recycleActor(actor);
}

void Design_647_647_PlayerStartFlag::_customEvent_Discard() {
    if (auto actor = getActor()) Script::recycleActor(actor);
}

}  // namespace scripts

using scripts::Design_647_647_PlayerStartFlag;

ORVINT_REGISTER_CLASS(Design_647_647_PlayerStartFlag, "scripts.Design_647_647_PlayerStartFlag",
                      com::quorbel::behavior::ActorScript) {
    using F = Design_647_647_PlayerStartFlag;
    c.factory([](platform::core::DynamicArray& args) {
        return std::make_shared<F>(
            0, platform::core::fromDynamic<com::quorbel::ActorPtr>(args.size() > 1 ? args[1] : platform::core::Dynamic()),
            nullptr);
    });
    c.field("_x", &F::_x)
        .field("_y", &F::_y)
        .field("_z", &F::_z)
        .method("_customEvent_PlacePlayer", &F::_customEvent_PlacePlayer)
        .method("_customEvent_Discard", &F::_customEvent_Discard);
}
