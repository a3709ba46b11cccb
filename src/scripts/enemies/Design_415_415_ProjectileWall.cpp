// Sections: construction and start-up · waking · the tick · registration
#include "scripts/enemies/Design_415_415_ProjectileWall.h"

#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "isometric/OrvintEngine.h"
#include "isometric/render/RoomLayer.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Trace.h"
#include "scripts/enemies/DataPieces.h"

#include <algorithm>
#include <cmath>

namespace scripts {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using platform::core::truncTo;
using Wall = Design_415_415_ProjectileWall;

namespace {

// Wraps body as a timer callback that holds the wall weakly: if the wall is gone when the time
// runs out, the callback does nothing, and a waiting timer does not keep the wall alive. It relies
// on shared_from_this, so it cannot be used from the constructor.
template <class F>
Dynamic wallTask(Wall& self, F body) {
    std::weak_ptr<Wall> weak = std::static_pointer_cast<Wall>(self.shared_from_this());
    return Dynamic::function([weak, body](DynamicArray&) {
        if (auto me = weak.lock()) body(*me);
        return Dynamic();
    });
}

// Whole milliseconds, the fraction dropped: 0.0125 seconds becomes 12.
double msOf(double seconds) { return static_cast<double>(truncTo<std::int32_t>(1000 * seconds)); }

}  // namespace

// --- construction and start-up ---

Design_415_415_ProjectileWall::Design_415_415_ProjectileWall(std::int32_t unused, const com::quorbel::ActorPtr& actor,
                                                             com::quorbel::Engine* engine)
    : ActorScript(unused, actor, engine) {
    static constexpr std::pair<const char*, const char*> NAMES[] = {
        {"Actor", "actor"},
        {"xVel", "_xVel"},
        {"yVel", "_yVel"},
        {"Projectile Type", "_ProjectileType"},
        {"Fire Rate", "FireRate"},
        {"xOffset", "_xOffset"},
        {"yOffset", "_yOffset"},
        {"Fire Delay", "FireDelay"},
        {"Shoot SFX", "_ShootSFX"},
        {"Player in Sector", "_PlayerinSector"},
        {"Programmed Timing", "ProgrammedTiming"},
        {"Timing Data", "TimingData"},
        {"Timing Array", "_TimingArray"},
        {"Timing Index", "_TimingIndex"},
    };
    for (const auto& [display, field] : NAMES) nameMap[display] = field;
    _ProjectileType = Dynamic(Script::getActorType(DEFAULT_PROJECTILE));
}

// Start-up is a chain of two timers: this one says _customEvent_Initialize, which waits
// START_STEP_MS again and says _customEvent_activate, so activation comes some 20 ms after init.
// The wrapper is looked at when the timer runs, so a behaviour disabled in the meantime does not
// start.
void Design_415_415_ProjectileWall::init() {
    auto actor = getActor();
    if (!actor) return;
    actor->makeAlwaysSimulate(true);
    addWhenUpdatedListener(actor, datapieces::vactorStepper(actor));
    runLater(START_STEP_MS,
             wallTask(*this,
                      [](Wall& me) {
                          auto w = me.getWrapper();
                          auto a = me.getActor();
                          if (w && w->enabled && a) a->say(NAME, "_customEvent_Initialize", Dynamic());
                      }),
             actor);
}

void Design_415_415_ProjectileWall::forwardMessage(const std::string&) {}

void Design_415_415_ProjectileWall::_customEvent_Initialize() {
    runLater(START_STEP_MS,
             wallTask(*this,
                      [](Wall& me) {
                          if (auto a = me.getActor()) a->say(NAME, "_customEvent_activate", Dynamic());
                      }),
             getActor());
}

// Loads the timing list and starts no firing; that begins with _customEvent_CheckPlayerSector. It
// may run again, as when Shooter Handler activates the wall: the list is rebuilt from TimingData
// while _TimingIndex keeps its place.
void Design_415_415_ProjectileWall::_customEvent_activate() {
    if (Script::getGameAttribute("Generator Destroyed").asInt() != 0) return;
    if (TimingData.empty()) return;
    ProgrammedTiming = true;
    DynamicArray items = datapieces::commaPieces(TimingData);
    _TimingArray = Dynamic::array(std::move(items));
}

// --- waking ---

void Design_415_415_ProjectileWall::_customEvent_CheckPlayerSector() {
    auto actor = getActor();
    if (!actor) return;
    const Dynamic reply = Script::sayToScene("General Game Manager", "_customBlock_GMM_Sector",
                                             Dynamic::array(DynamicArray{Dynamic(actor)}));
    // No reply, or one that is no number, counts as sector 0. A NaN left in place would differ
    // from every camera sector and keep the wall asleep.
    double sector = reply.isNull() ? 0 : platform::core::scriptNumber(reply);
    if (std::isnan(sector)) sector = 0;
    if (sector != OrvintEngine::getCameraSector()) {
        // A pending tick is not cancelled here. It still runs, may shoot once more, and then
        // chainTick finds _PlayerinSector false and lets the chain end.
        setInSector(false);
        return;
    }
    TRACE(actor->toString() + " is awake!");
    setInSector(true);
    // One chain at most: a wake while a tick is pending joins it.
    if (pending_) return;
    // With a delay the first tick waits for it; without one the wall ticks within this call.
    // setInSector(true) has to come first, because chainTick reads _PlayerinSector to decide
    // whether to go on.
    if (FireDelay > 0) {
        schedule(FireDelay);
    } else {
        chainTick();
    }
}

// --- the tick ---

void Design_415_415_ProjectileWall::schedule(double seconds) {
    pending_ = true;
    // Never within the step that schedules it: a task added while the tasks are walked runs in
    // that walk once its time is out, so a rate of a step or less (0 among them) would tick
    // forever inside one step.
    const double delay = std::max(msOf(seconds), static_cast<double>(Script::getStepSize()) + 1);
    // With a step size of 10, a rate of 0 waits 11 ms, while a rate of 4 keeps its 4000 ms.
    runLater(delay, wallTask(*this, [](Wall& me) { me.chainTick(); }), getActor());
}

// pending_ is cleared before the tick because its task has now been used up. Should the tick
// itself cause a wake, that wake may schedule a new task, and the second look at pending_ then
// keeps this call from adding another beside it.
void Design_415_415_ProjectileWall::chainTick() {
    pending_ = false;
    tick();
    if (_PlayerinSector && !pending_) schedule(FireRate);
}

// It leaves pending_ alone but still advances _TimingIndex, so the chain's next tick reads one
// entry further on.
void Design_415_415_ProjectileWall::_customEvent_InitFire() { tick(); }

void Design_415_415_ProjectileWall::setInSector(bool inSector) {
    _PlayerinSector = inSector;
    shots_.setShown(inSector);
}

void Design_415_415_ProjectileWall::tick() {
    auto actor = getActor();
    if (!actor) return;
    // Advanced before it is used, and also when the shot is then skipped: from 0, a list of three
    // entries is read in the order 1, 2, 0, 1.
    _TimingIndex += 1;
    if (ProgrammedTiming) {
        const auto list = _TimingArray.getArray();
        if (!list || list->empty()) {
            if (!noListTraced_) {
                noListTraced_ = true;
                TRACE(actor->toString() + " has Programmed Timing but no Timing Data; firing every tick.");
            }
        } else {
            const double r = Script::randomFloat();
            const double count = static_cast<double>(list->size());
            // Brings any index into the list. With three entries, 7 gives 1; a negative index
            // counts from the end, so -1 gives 2; NaN or an infinite index gives 0.
            double at = std::fmod(std::trunc(_TimingIndex), count);
            if (!(at >= 0)) at = at < 0 ? at + count : 0;
            const Dynamic item = (*list)[static_cast<std::size_t>(at)];
            const double p = item.isString() ? platform::core::parseDecimalPrefix(item.getString())
                                             : platform::core::scriptNumber(item);
            // Negated so that an entry that is no number, whose comparison is false, skips the
            // shot instead of firing.
            if (!(p > r)) return;
        }
    }
    auto type = _ProjectileType.getObjectAs<com::quorbel::models::actor::ActorType>();
    if (type)
        room_layer::createRecycledActor(type, actor->getX(true) + _xOffset, actor->getY(true) + _yOffset);
    // Asked for straight after the creation, before anything else can create an actor. Without a
    // type nothing was created, and the last created actor would be some unrelated one.
    auto shot = type ? Script::getLastCreatedActor() : nullptr;
    if (!shot) {
        if (!noShotTraced_) {
            noShotTraced_ = true;
            TRACE(std::string(NAME) + ": no actor made of type " + (type ? std::to_string(type->ID) : "none") +
                  "; shot skipped.");
        }
        return;
    }
    shots_.add(shot);
    // Both parts are set or neither: one non-finite part leaves the shot with the velocity it was
    // created with.
    if (std::isfinite(_xVel) && std::isfinite(_yVel)) {
        shot->setXVelocity(_xVel);
        shot->setYVelocity(_yVel);
    }
    if (_ShootSFX.hasValue()) {
        Script::sayToScene("Jukebox", "_customBlock_jb_playsfx4",
                           Dynamic::array(DynamicArray{_ShootSFX, Dynamic(SHOT_VOLUME), Dynamic(actor)}));
    }
}

}  // namespace scripts

// --- registration ---

ORVINT_REGISTER_CLASS(scripts::Design_415_415_ProjectileWall, "scripts.Design_415_415_ProjectileWall",
                      com::quorbel::behavior::ActorScript) {
    using S = scripts::Design_415_415_ProjectileWall;
    // The actor is the second argument; the first is ignored, and a missing one is replaced by an
    // empty Dynamic.
    c.factory([](platform::core::DynamicArray& args) {
        return std::make_shared<S>(
            0,
            platform::core::fromDynamic<com::quorbel::ActorPtr>(args.size() > 1 ? args[1] : platform::core::Dynamic()),
            nullptr);
    });
    // These strings are what other code uses to reach the wall: say passes the event names, and
    // Shooter Handler writes FireRate and FireDelay. Renaming one side alone breaks the link.
    c.field("_xVel", &S::_xVel)
        .field("_yVel", &S::_yVel)
        .field("_ProjectileType", &S::_ProjectileType)
        .field("FireRate", &S::FireRate)
        .field("_xOffset", &S::_xOffset)
        .field("_yOffset", &S::_yOffset)
        .field("FireDelay", &S::FireDelay)
        .field("_ShootSFX", &S::_ShootSFX)
        .field("_PlayerinSector", &S::_PlayerinSector)
        .field("ProgrammedTiming", &S::ProgrammedTiming)
        .field("TimingData", &S::TimingData)
        .field("_TimingArray", &S::_TimingArray)
        .field("_TimingIndex", &S::_TimingIndex)
        .method("_customEvent_Initialize", &S::_customEvent_Initialize)
        .method("_customEvent_activate", &S::_customEvent_activate)
        .method("_customEvent_CheckPlayerSector", &S::_customEvent_CheckPlayerSector)
        .method("_customEvent_InitFire", &S::_customEvent_InitFire);
}
