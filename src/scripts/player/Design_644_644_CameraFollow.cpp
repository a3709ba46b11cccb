/*
 * Keeps the camera on its actor's sector with two loops that meet in _CameraMotionStarted. The
 * periodic task sends setCamera, which reads the sector from the scene manager, shows it, starts a
 * glide and raises the flag. The update listener waits for the camera to rest, then lowers the
 * flag, hides the other sectors and shouts the change to the scene. focusCamera does all this in
 * one call without a glide. Both events pass through readSector first, so they go on only with a
 * fresh _sector that is not negative.
 */
#include "scripts/player/Design_644_644_CameraFollow.h"

#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/models/Actor.h"
#include "isometric/OrvintEngine.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <utility>

namespace scripts {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using CF = Design_644_644_CameraFollow;

CF::Design_644_644_CameraFollow(std::int32_t unused, const com::quorbel::ActorPtr& actor, com::quorbel::Engine* engine)
    : ActorScript(unused, actor, engine) {
    // Display names on the left, member names on the right. Except for "actor", the right-hand
    // strings are those the registration below gives its fields, so a renamed member has to change
    // in both places.
    static const std::pair<const char*, const char*> NAMES[] = {
        {"Actor", "actor"},
        {"sector", "_sector"},
        {"Camera Motion Started", "_CameraMotionStarted"},
        {"x", "_x"},
        {"y", "_y"},
        {"z", "_z"},
        {"row", "_row"},
        {"col", "_col"},
        {"level", "_level"},
        {"r sector", "_rsector"},
        {"c sector", "_csector"},
        {"l sector", "_lsector"},
        {"camera x", "_camerax"},
        {"camera y", "_cameray"},
        {"camera z", "_cameraz"},
    };
    for (const auto& [display, field] : NAMES) nameMap[display] = field;
}

void CF::init() {
    // The callbacks hold only a weak pointer, so they do not keep the behaviour alive and do
    // nothing once it is gone. shared_from_this needs an owning shared_ptr, which is why this is
    // done here and not in the constructor.
    std::weak_ptr<CF> weak = std::static_pointer_cast<CF>(shared_from_this());
    addWhenUpdatedListener(nullptr, Dynamic::function([weak](DynamicArray&) {
                               if (auto me = weak.lock()) me->watchMotion();
                               return Dynamic();
                           }));
    runPeriodically(PERIOD_MS, Dynamic::function([weak](DynamicArray&) {
                        if (auto me = weak.lock()) me->tick();
                        return Dynamic();
                    }),
                    getActor());
}

void CF::forwardMessage(const std::string&) {}

void CF::tick() {
    if (!wrapperEnabled()) return;
    // Sent by name through the actor instead of called directly, so the string must stay equal to
    // the registered method name.
    if (auto actor = getActor()) actor->say(NAME, "_customEvent_setCamera", Dynamic());
}

bool CF::readSector(const char* operation) {
    const Dynamic answer = Script::sayToScene("General Game Manager", "_customBlock_GMM_Sector",
                                              Dynamic::array(DynamicArray{Dynamic(getActor())}));
    const double n = Script::asNumber(answer);
    // n == n fails only for NaN: an answer that is no number becomes sector 0, while a negative
    // answer stays negative and is refused below.
    _sector = n == n ? n : 0;
    if (_sector >= 0) return true;
    // The periodic task asks 20 times a second, so without this latch an actor off every sector
    // would flood the trace.
    if (!noSectorTraced_) {
        noSectorTraced_ = true;
        TRACE(std::string("Camera Follow.") + operation + ": the actor stands on no sector");
    }
    return false;
}

void CF::addSector() {
    auto actor = getActor();
    // A VActor never made isometric keeps no sector list: nothing to add to.
    if (!actor || !actor->sectorData) return;
    const auto* list = OrvintEngine::getSectors(actor);
    // The list is searched for whole numbers while _sector is a double, so 12.0 is looked up as
    // 12.
    const auto n = platform::core::truncTo<std::int32_t>(_sector);
    if (list && std::find(list->begin(), list->end(), n) != list->end()) return;
    OrvintEngine::addSector(actor, _sector);
}

void CF::_customEvent_setCamera() {
    if (!readSector("setCamera")) return;
    // With the camera already on this sector the event ends here, so an actor that stays put
    // starts no new glide and no new round of hiding and shouting.
    if (OrvintEngine::getCameraSector() == _sector) return;
    addSector();
    // The new sector is shown before the glide starts and the old one is not hidden yet, so both
    // can be seen while the camera travels; watchMotion does the hiding.
    OrvintEngine::showSector(_sector);
    OrvintEngine::setCameraSector(platform::core::truncTo<std::int32_t>(_sector), GLIDE_S);
    TRACE("Starting Camera Motion");
    _CameraMotionStarted = true;
}

void CF::watchMotion() {
    // The flag tells a glide that has just ended from a camera that was resting anyway; without it
    // the hide and the shout below would run on every update.
    if (!wrapperEnabled() || !_CameraMotionStarted || OrvintEngine::isMovingCamera()) return;
    TRACE("Camera Motion Stopped");
    _CameraMotionStarted = false;
    OrvintEngine::hideXORSector(_sector);
    Script::shoutToScene("_customEvent_UpdatePlayerSector", Dynamic());
}

void CF::_customEvent_focusCamera() {
    TRACE("focusCamera");
    if (!readSector("focusCamera")) return;
    addSector();
    // A duration of 0 leaves no glide to wait for, so the hiding and the shout follow directly.
    // Clearing the flag keeps watchMotion from repeating them for a glide begun earlier.
    OrvintEngine::setCameraSector(platform::core::truncTo<std::int32_t>(_sector), 0);
    OrvintEngine::hideXORSector(_sector);
    _CameraMotionStarted = false;
    Script::shoutToScene("_customEvent_UpdatePlayerSector", Dynamic());
}

void CF::_customEvent_CameraInitialize() {
    TRACE("CameraInitialize");
    if (auto actor = getActor()) actor->say(NAME, "_customEvent_focusCamera", Dynamic());
}

}  // namespace scripts

using scripts::Design_644_644_CameraFollow;

ORVINT_REGISTER_CLASS(Design_644_644_CameraFollow, "scripts.Design_644_644_CameraFollow",
                      com::quorbel::behavior::ActorScript) {
    using C = Design_644_644_CameraFollow;
    // Only the second argument, the actor, is used; with fewer than two a null value is converted
    // in its place.
    c.factory([](platform::core::DynamicArray& args) {
        return std::make_shared<C>(
            0,
            platform::core::fromDynamic<com::quorbel::ActorPtr>(args.size() > 1 ? args[1] : platform::core::Dynamic()),
            nullptr);
    });
    c.field("_sector", &C::_sector)
        .field("_CameraMotionStarted", &C::_CameraMotionStarted)
        .field("_x", &C::_x)
        .field("_y", &C::_y)
        .field("_z", &C::_z)
        .field("_row", &C::_row)
        .field("_col", &C::_col)
        .field("_level", &C::_level)
        .field("_rsector", &C::_rsector)
        .field("_csector", &C::_csector)
        .field("_lsector", &C::_lsector)
        .field("_camerax", &C::_camerax)
        .field("_cameray", &C::_cameray)
        .field("_cameraz", &C::_cameraz)
        .method("_customEvent_setCamera", &C::_customEvent_setCamera)
        .method("_customEvent_focusCamera", &C::_customEvent_focusCamera)
        .method("_customEvent_CameraInitialize", &C::_customEvent_CameraInitialize);
}
