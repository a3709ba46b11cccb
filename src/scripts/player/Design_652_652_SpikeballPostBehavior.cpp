/*
 * Pairs a post with one spikeball and switches that ball's orbit by the camera's sector. The first
 * check made while the post's sector is shown searches for the nearest live ball and keeps it in
 * _Spikeball; later checks reuse it until it is no longer alive. The post moves nothing itself: it
 * writes the settings into the ball's orbit behaviour and then sends activate or deactivate.
 */
#include "scripts/player/Design_652_652_SpikeballPostBehavior.h"

#include "scripts/player/SectorQuery.h"

#include "com/quorbel/Data.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "isometric/OrvintEngine.h"
#include "isometric/actor/StripPoint.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"

namespace scripts {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using Post = Design_652_652_SpikeballPostBehavior;

namespace {

// Names the behaviour on the ball, not on the post, that receives all values and both events
// below.
const char* const ORBIT = "Rotate Around Point";

// Between grid points' strip points, where the ball circles round the post: between where the
// two are drawn the nearest ball was another and its distance no orbit's radius.
double distanceBetween(com::quorbel::models::Actor& a, com::quorbel::models::Actor& b) {
    return strip_point::between(a, b);
}

}  // namespace

Post::Design_652_652_SpikeballPostBehavior(std::int32_t unused, const com::quorbel::ActorPtr& actor,
                                           com::quorbel::Engine* engine)
    : ActorScript(unused, actor, engine) {
    static const std::pair<const char*, const char*> NAMES[] = {
        {"Actor", "actor"},
        {"Player in Sector", "_PlayerinSector"},
        {"Spikeball", "_Spikeball"},
        {"Distance", "_Distance"},
        {"Spikeball Type", "_SpikeballType"},
        {"Speed", "Speed"},
        {"Speed1", "Speed1"},
        {"Speed2", "Speed2"},
        {"Trap Distance", "TrapDistance"},
        {"Trap Probability", "TrapProbability"},
    };
    for (const auto& [display, field] : NAMES) nameMap[display] = field;
    // The type is looked up only when the game data exists. Otherwise _SpikeballType stays empty
    // until it is set through its registered field.
    if (com::quorbel::Data::exists()) {
        if (auto type = Script::getActorType(SPIKEBALL_TYPE)) _SpikeballType = Dynamic(type);
    }
}

void Post::init() {}

void Post::forwardMessage(const std::string&) {}

com::quorbel::ActorPtr Post::search() {
    // -1 stands for nothing found yet. It makes the first live ball win whatever its distance, and
    // it remains when there is none.
    _Distance = -1;
    com::quorbel::ActorPtr best;
    auto self = getActor();
    auto list = Script::getActorsOfType(_SpikeballType.getObjectAs<com::quorbel::models::actor::ActorType>());
    if (!list || !self) return best;
    for (const auto& a : list->items) {
        if (!a || !a->isAlive()) continue;
        const double d = distanceBetween(*self, *a);
        // The strict comparison keeps the earlier of two equal balls: distances 90, 40, 40 choose
        // the second ball, not the third.
        if (_Distance < 0 || d < _Distance) {
            best = a;
            _Distance = d;
        }
    }
    return best;
}

void Post::_customEvent_CheckPlayerSector() {
    auto self = getActor();
    if (!self) return;
    auto ball = _Spikeball.getObjectAs<com::quorbel::models::Actor>();
    // Checked before the sector, so a lost ball is dropped even while another sector is shown and
    // is never sent deactivate.
    if (ball && !ball->isAlive()) {
        TRACE("Spikeball " + ball->toString() + " is gone; searching again");
        ball = nullptr;
        _Spikeball = Dynamic();
    }
    const double s = sectorquery::sectorOf(self);
    // Off camera, only a ball already held is stopped; a post that has none does not search until
    // its own sector is shown.
    if (s != OrvintEngine::getCameraSector()) {
        if (ball) ball->say(ORBIT, "_customEvent_deactivate", Dynamic());
        return;
    }
    // A ball that is held is not compared with others again, so _Distance keeps the value of the
    // search that found it, and the trace below prints that one.
    if (!ball) {
        ball = search();
        if (ball) _Spikeball = Dynamic(ball);
    }
    // Nothing is stored in this case, so the next check searches again.
    if (!ball) {
        TRACE("No spikeball found :(");
        return;
    }
    TRACE("Spikeball is " + ball->toString() + " distance of " + Dynamic(_Distance).toString());
    // All settings are written before activate is sent, so the orbit starts with this post's
    // values. They are sent at every check with the sector in view, which also carries over
    // changes made to the post since the last one.
    ball->setValue(ORBIT, "Speed", Dynamic(Speed));
    // The orbit's centre is the post's centre point, read afresh each time.
    ball->setValue(ORBIT, "CenterX", Dynamic(self->getXCenter()));
    ball->setValue(ORBIT, "CenterY", Dynamic(self->getYCenter()));
    ball->setValue(ORBIT, "Speed1", Dynamic(Speed1));
    ball->setValue(ORBIT, "Speed2", Dynamic(Speed2));
    ball->setValue(ORBIT, "TrapDistance", Dynamic(TrapDistance));
    ball->setValue(ORBIT, "TrapProbability", Dynamic(TrapProbability));
    ball->setValue(ORBIT, "Post", Dynamic(self));
    ball->say(ORBIT, "_customEvent_activate", Dynamic());
}

}  // namespace scripts

using scripts::Design_652_652_SpikeballPostBehavior;

ORVINT_REGISTER_CLASS(Design_652_652_SpikeballPostBehavior, "scripts.Design_652_652_SpikeballPostBehavior",
                      com::quorbel::behavior::ActorScript) {
    using P = Design_652_652_SpikeballPostBehavior;
    c.factory([](platform::core::DynamicArray& args) {
        // The actor is the second argument; the first is ignored and the engine is passed as null.
        return std::make_shared<P>(
            0, platform::core::fromDynamic<com::quorbel::ActorPtr>(args.size() > 1 ? args[1] : platform::core::Dynamic()),
            nullptr);
    });
    c.field("_PlayerinSector", &P::_PlayerinSector)
        .field("_Spikeball", &P::_Spikeball)
        .field("_Distance", &P::_Distance)
        .field("_SpikeballType", &P::_SpikeballType)
        .field("Speed", &P::Speed)
        .field("Speed1", &P::Speed1)
        .field("Speed2", &P::Speed2)
        .field("TrapDistance", &P::TrapDistance)
        .field("TrapProbability", &P::TrapProbability)
        .method("_customEvent_CheckPlayerSector", &P::_customEvent_CheckPlayerSector);
}
