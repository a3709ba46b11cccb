#include "scripts/viewers/Design_686_686_CursorMovement.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "isometric/OrvintEngine.h"
#include "isometric/actor/VActor.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"

namespace scripts {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using Cursor = Design_686_686_CursorMovement;

Cursor::Design_686_686_CursorMovement(std::int32_t unused, const com::quorbel::ActorPtr& actor,
                                      com::quorbel::Engine* engine)
    : ActorScript(unused, actor, engine) {
    nameMap["Actor"] = "actor";
    nameMap["K"] = "_K";
    nameMap["X"] = "_XVar";
    nameMap["Y"] = "_YVar";
}

void Cursor::init() {
    std::weak_ptr<Cursor> weak = std::static_pointer_cast<Cursor>(shared_from_this());
    addAnyKeyReleasedListener(Dynamic::function([weak](DynamicArray&) {
        if (auto me = weak.lock()) me->keyReleased();
        return Dynamic();
    }));
}

void Cursor::keyReleased() {
    auto* engine = Script::engine();
    const auto a = getActor();
    if (!wrapperEnabled() || !a || (engine && engine->isPaused())) return;
    // An actor the world places from its own record (the lab's player, walked by its controller)
    // is not stepped: a tile's jump at the end of every walk, or a level's, would be wrong. Each
    // released arrow still has the overlay follow it.
    if (std::dynamic_pointer_cast<VActor>(a->orvintData)) {
        if (Script::isShiftDown()) return;
        for (const char* control : {"up", "right", "down", "left"})
            if (Script::isKeyReleased(control))
                Script::sayToScene("Debug Behavior", "_customEvent_UpdateViewSGraph", Dynamic::array());
        return;
    }
    if (Script::isShiftDown()) {
        // A level step leaves the overlay alone: the next tile step updates it.
        const double depth = OrvintEngine::getTileDimension(2);
        if (Script::isKeyReleased("up")) {
            OrvintEngine::setActorPosition(2, a, OrvintEngine::gridActorPosition(2, a) + depth);
        } else if (Script::isKeyReleased("down")) {
            OrvintEngine::setActorPosition(2, a, OrvintEngine::gridActorPosition(2, a) - depth);
        }
        return;
    }
    _XVar = 1;
    _YVar = 1;
    const double w = Script::getTileWidth();
    const double h = Script::getTileHeight();
    const auto update = [] { Script::sayToScene("Debug Behavior", "_customEvent_UpdateViewSGraph", Dynamic::array()); };
    // Each released control steps on its own, from the position the one before left.
    if (Script::isKeyReleased("up")) {
        a->setY(a->getY() - h * _YVar);
        update();
    }
    if (Script::isKeyReleased("right")) {
        a->setX(a->getX() + w * _XVar);
        update();
    }
    if (Script::isKeyReleased("down")) {
        a->setY(a->getY() + h * _YVar);
        update();
    }
    if (Script::isKeyReleased("left")) {
        a->setX(a->getX() - w * _XVar);
        update();
    }
}

}  // namespace scripts

ORVINT_REGISTER_CLASS(scripts::Design_686_686_CursorMovement, "scripts.Design_686_686_CursorMovement",
                      com::quorbel::behavior::ActorScript) {
    using C = scripts::Design_686_686_CursorMovement;
    c.factory([](platform::core::DynamicArray& args) {
        return std::make_shared<C>(
            0, platform::core::fromDynamic<com::quorbel::ActorPtr>(args.size() > 1 ? args[1] : platform::core::Dynamic()),
            nullptr);
    });
    c.field("_K", &C::_K).field("_XVar", &C::_XVar).field("_YVar", &C::_YVar);
}
