// Sections: construction and init · activation · the listeners · registration
#include "scripts/enemies/Design_39_39_RotateAroundPoint.h"

#include "isometric/actor/StripPoint.h"
#include "isometric/actor/VActor.h"
#include "scripts/enemies/Design_423_423_EnemyManager.h"

#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/models/Actor.h"
#include "isometric/OrvintEngine.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"

#include <cmath>

namespace scripts {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using RAP = Design_39_39_RotateAroundPoint;

namespace {

// Display names on the left, member names on the right. Apart from "actor", each member name is
// also registered as a field at the end of the file, so a renamed member has to change in both
// lists.
constexpr std::pair<const char*, const char*> ORBIT_NAMES[] = {
    {"Actor", "actor"},
    {"Center X", "CenterX"},
    {"Center Y", "CenterY"},
    {"Distance X", "_DistanceX"},
    {"Distance Y", "_DistanceY"},
    {"Direction", "_Direction"},
    {"Distance", "_Distance"},
    {"Speed", "Speed"},
    {"Facing", "_Facing"},
    {"Point Away", "_PointAway"},
    {"New Distance", "_NewDistance"},
    {"Distance Threshold", "_DistanceThreshold"},
    {"Step Seconds", "_StepSeconds"},
    {"Fixed Radius", "_FixedRadius"},
    {"Rotate Sound", "_RotateSound"},
    {"Rotate Sound Repeat", "_RotateSoundRepeat"},
    {"Active", "_Active"},
    {"Activate SFX", "_ActivateSFX"},
    {"Post", "Post"},
    {"Kill Post", "_KillPost"},
    {"Speed 1", "Speed1"},
    {"Speed 2", "Speed2"},
    {"Trap Distance", "TrapDistance"},
    {"Trap Probability", "TrapProbability"},
    {"P", "_PVar"},
};

// Wraps a method without arguments as a callback, with the method chosen at compile time. The weak
// pointer keeps a timer or listener from prolonging the script's life, and a late call finds
// nothing to run.
template <void (RAP::*Body)()>
Dynamic orbitTask(RAP& self) {
    std::weak_ptr<RAP> weak = std::static_pointer_cast<RAP>(self.shared_from_this());
    return Dynamic::function([weak](DynamicArray&) {
        if (auto me = weak.lock()) ((*me).*Body)();
        return Dynamic();
    });
}

}  // namespace

// --- construction and init ---

Design_39_39_RotateAroundPoint::Design_39_39_RotateAroundPoint(std::int32_t unused, const com::quorbel::ActorPtr& actor,
                                                               com::quorbel::Engine* engine)
    : ActorScript(unused, actor, engine) {
    for (const auto& [display, field] : ORBIT_NAMES) nameMap[display] = field;
}

void Design_39_39_RotateAroundPoint::init() {
    auto actor = getActor();
    // The interval is read once, here, and turned from seconds into milliseconds: 1.5 gives 1500.
    // Changing the attribute later does not alter the running timer, and a zero, negative or
    // infinite interval starts none.
    if (_RotateSound.hasValue() && _RotateSoundRepeat > 0 && std::isfinite(_RotateSoundRepeat)) {
        runPeriodically(1000 * _RotateSoundRepeat, orbitTask<&RAP::rotateSound>(*this), actor);
    }
    // These are installed whether or not the orbit is active; orbitStep and trapCheck test _Active
    // on each call, so activation only has to set the flag.
    addWhenUpdatedListener(nullptr, orbitTask<&RAP::orbitStep>(*this));
    runPeriodically(TRAP_CHECK_MS, orbitTask<&RAP::trapCheck>(*this), actor);
    addWhenKilledListener(actor, orbitTask<&RAP::postRemoval>(*this));
}

void Design_39_39_RotateAroundPoint::forwardMessage(const std::string&) {}

// --- activation ---

void Design_39_39_RotateAroundPoint::measure() {
    auto actor = getActor();
    double x = 0, y = 0;
    // The offset points from the centre to the actor: an actor at x 130 round a centre at 100
    // gives _DistanceX 30.
    Design_423_423_EnemyManager::walkCentre(actor, x, y);
    _DistanceX = x - CenterX;
    _DistanceY = y - CenterY;
}

// The order counts: the centre must be settled before measure() takes the offset, and radius and
// angle both come from that offset. An offset of (30, 40) gives a radius of 50 and an angle of
// about 0.927 radians, so the orbit starts where the actor stands.
void Design_39_39_RotateAroundPoint::_customEvent_activate() {
    if (!getActor()) return;
    // A post an isometric actor type shows writes the centre of where it is drawn, while the orbit
    // runs on the level strips: its centre is its grid point's there. Its step puts it on its cell.
    if (const auto post = Post.getObjectAs<com::quorbel::models::Actor>(); post && post->isAlive()) {
        // A post without a VActor leaves CenterX and CenterY at the values already set.
        if (const auto pv = std::dynamic_pointer_cast<VActor>(post->orvintData)) {
            pv->update();
            Design_423_423_EnemyManager::walkCentre(post, CenterX, CenterY);
        }
    }
    // Milliseconds to seconds, so a step of 10 becomes 0.01. The field is 0 until activation fills
    // it.
    _StepSeconds = Script::getStepSize() / 1000.0;
    measure();
    _Distance = std::sqrt(_DistanceX * _DistanceX + _DistanceY * _DistanceY);
    _Active = true;
    _Direction = std::atan2(_DistanceY, _DistanceX);
}

// Radius and angle stay as they were, but a new activation measures them afresh and so resumes
// from the actor's current place.
void Design_39_39_RotateAroundPoint::_customEvent_deactivate() { _Active = false; }

// --- the listeners ---

void Design_39_39_RotateAroundPoint::orbitStep() {
    auto actor = getActor();
    // A spikeball an isometric actor type shows is stepped here, as a monster steps its own: the
    // world steps no such VActor, and only a step puts its actor where it is drawn.
    const auto va = actor && actor->isAlive() ? std::dynamic_pointer_cast<VActor>(actor->orvintData) : nullptr;
    // While the ball is not orbiting this is its only step; while it orbits, the step waits until
    // the new point is set further down, so it is not stepped twice in one call.
    if (va && !(wrapperEnabled() && _Active)) va->update();
    if (!actor || !wrapperEnabled() || !_Active) return;
    // With a free radius the actor may have been moved by something else. Small drift is ignored
    // and a larger one adopted: with radius 50 and threshold 10, a measured 58 keeps the old
    // orbit, while 61 becomes the new radius along with its angle.
    if (!_FixedRadius) {
        measure();
        _NewDistance = std::sqrt(_DistanceX * _DistanceX + _DistanceY * _DistanceY);
        if (std::fabs(_NewDistance - _Distance) > _DistanceThreshold) {
            _Distance = _NewDistance;
            _Direction = std::atan2(_DistanceY, _DistanceX);
        }
    }
    const double turn = 2 * M_PI;
    // Speed is in degrees per second: 10 over a step of 0.01 turns the ball by 0.1 degrees. A
    // negative speed turns it the other way.
    double direction = _Direction + Speed * _StepSeconds * TO_RADIANS;
    // Folds the angle into one turn starting at 0. Because floor rounds down, negative angles work
    // too: -0.1 becomes about 6.183.
    direction -= std::floor(direction / turn) * turn;
    // A VActor's point is its centre; an actor's corner lies half its size off the centre.
    const double halfW = va ? 0 : 0.5 * actor->getWidth(), halfH = va ? 0 : 0.5 * actor->getHeight();
    // With angle 0, radius 50, centre 100 and an actor 32 wide, the corner lands at 134; for a
    // VActor the result is 150.
    const double x = std::cos(direction) * _Distance + CenterX - halfW;
    const double y = std::sin(direction) * _Distance + CenterY - halfH;
    // Tested before anything is stored, so a bad step leaves the last good angle and position in
    // place. The flag limits the trace to one line per instance instead of one per update.
    if (!std::isfinite(x) || !std::isfinite(y)) {
        if (!skipTraced_) {
            skipTraced_ = true;
            TRACE(std::string(NAME) + ": non-finite orbit for " + actor->toString() + "; step skipped.");
        }
        return;
    }
    _Direction = direction;
    if (va) {
        Design_423_423_EnemyManager::setWalkPoint(actor, x, y);
        va->update();
    } else {
        actor->setX(x);
        actor->setY(y);
    }
    // Direction is in radians but _Facing in degrees, so the difference is taken in degrees and
    // converted back. A picture drawn facing 90 degrees has no rotation when the ball stands at a
    // quarter turn.
    if (_PointAway) actor->setAngle((TO_DEGREES * _Direction - _Facing) * TO_RADIANS);
}

void Design_39_39_RotateAroundPoint::playAtActor(const Dyn& sound, double guard) {
    auto actor = getActor();
    if (!actor || !sound.hasValue()) return;
    Script::sayToScene(
        "Jukebox", "_customBlock_jb_distancesfx3",
        Dynamic::array(DynamicArray{sound, Dynamic(guard), Dynamic(OrvintEngine::gridActorPosition(0, actor)),
                                    Dynamic(OrvintEngine::gridActorPosition(1, actor)),
                                    Dynamic(OrvintEngine::gridActorPosition(2, actor))}));
}

void Design_39_39_RotateAroundPoint::trapCheck() {
    auto actor = getActor();
    // The default TrapDistance of 0 switches bursts off and leaves Speed untouched.
    if (!actor || !wrapperEnabled() || !_Active || !(TrapDistance > 0)) return;
    static const std::string manager = "General Game Manager";
    _PVar = Script::getValueForScene(manager, "_Player");
    auto p = _PVar.getObjectAs<com::quorbel::models::Actor>();
    // Her reach is taken between grid points' strip points, where the ball circles.
    if (!p || !(Speed2 > Speed) || !(Script::randomFloat() < TrapProbability) ||
        strip_point::between(*p, *actor) > TrapDistance) {
        // A burst lasts one check interval: with speeds 10 and 20, the check that finds Speed at
        // 20 fails the test Speed2 > Speed and returns it to 10, and only the following check can
        // start another. That test also comes before the random draw, so no number is drawn while
        // a burst is ending.
        Speed = Speed1;
        return;
    }
    Speed = Speed2;
    playAtActor(_ActivateSFX, BURST_GUARD);
}

void Design_39_39_RotateAroundPoint::rotateSound() {
    // The timer keeps running while the ball is inactive; only the sound is held back.
    if (_Active) playAtActor(_RotateSound, ROTATE_GUARD);
}

void Design_39_39_RotateAroundPoint::postRemoval() {
    // _Active is not consulted, so a deactivated ball still takes its post along when it is
    // killed.
    if (!wrapperEnabled() || !_KillPost) return;
    if (auto post = Post.getObjectAs<com::quorbel::models::Actor>()) Script::recycleActor(post);
}

}  // namespace scripts

// --- registration ---

ORVINT_REGISTER_CLASS(scripts::Design_39_39_RotateAroundPoint, "scripts.Design_39_39_RotateAroundPoint",
                      com::quorbel::behavior::ActorScript) {
    using R = scripts::Design_39_39_RotateAroundPoint;
    c.factory([](platform::core::DynamicArray& args) {
        return std::make_shared<R>(
            0,
            platform::core::fromDynamic<com::quorbel::ActorPtr>(args.size() > 1 ? args[1] : platform::core::Dynamic()),
            nullptr);
    });
    // Only the two events are registered as methods; the listener bodies need no name, since init
    // binds them by member pointer.
    c.field("CenterX", &R::CenterX)
        .field("CenterY", &R::CenterY)
        .field("_DistanceX", &R::_DistanceX)
        .field("_DistanceY", &R::_DistanceY)
        .field("_Direction", &R::_Direction)
        .field("_Distance", &R::_Distance)
        .field("Speed", &R::Speed)
        .field("_Facing", &R::_Facing)
        .field("_PointAway", &R::_PointAway)
        .field("_NewDistance", &R::_NewDistance)
        .field("_DistanceThreshold", &R::_DistanceThreshold)
        .field("_StepSeconds", &R::_StepSeconds)
        .field("_FixedRadius", &R::_FixedRadius)
        .field("_RotateSound", &R::_RotateSound)
        .field("_RotateSoundRepeat", &R::_RotateSoundRepeat)
        .field("_Active", &R::_Active)
        .field("_ActivateSFX", &R::_ActivateSFX)
        .field("Post", &R::Post)
        .field("_KillPost", &R::_KillPost)
        .field("Speed1", &R::Speed1)
        .field("Speed2", &R::Speed2)
        .field("TrapDistance", &R::TrapDistance)
        .field("TrapProbability", &R::TrapProbability)
        .field("_PVar", &R::_PVar)
        .method("_customEvent_activate", &R::_customEvent_activate)
        .method("_customEvent_deactivate", &R::_customEvent_deactivate);
}
