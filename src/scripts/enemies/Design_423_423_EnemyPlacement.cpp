// Sections: construction and init · placing a record · the walk · reinforcements · registration
#include "scripts/enemies/Design_423_423_EnemyPlacement.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/Sound.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "isometric/OrvintEngine.h"
#include "isometric/render/RoomLayer.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"
#include "scripts/enemies/DataPieces.h"

#include <algorithm>
#include <cmath>

namespace scripts {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using Placement = Design_423_423_EnemyPlacement;

namespace {

// Strip width and level height: the map's, or the game's own without one.
double stripWidth() { return OrvintEngine::currentMap() ? OrvintEngine::getDimension(0) : 192; }
double levelHeight() { return OrvintEngine::currentMap() ? OrvintEngine::getTileDimension(2) : 32; }

}  // namespace

// --- construction and init ---

Design_423_423_EnemyPlacement::Design_423_423_EnemyPlacement(std::int32_t unused, com::quorbel::Engine* engine)
    : SceneScript(unused, engine) {
    // Display names on the left, field names on the right; the latter must match the names
    // registered at the end.
    static constexpr std::pair<const char*, const char*> NAMES[] = {
        {"Data Array", "DataArray"},
        {"Enemy Data", "_EnemyData"},
        {"i", "_i"},
        {"a1", "_a1"},
        {"a2", "_a2"},
        {"a3", "_a3"},
        {"a4", "_a4"},
        {"a5", "_a5"},
        {"x", "_x"},
        {"y", "_y"},
        {"AT", "_AT"},
    };
    for (const auto& [display, field] : NAMES) nameMap[display] = field;
}

// Both timers start here and not in the constructor, where shared_from_this has no owner yet. They
// hold the script weakly, so a pending timer does not keep it alive. The walk is due at 50 ms,
// well before the first reinforcement check at 1000 ms.
void Design_423_423_EnemyPlacement::init() {
    std::weak_ptr<Placement> weak = std::static_pointer_cast<Placement>(shared_from_this());
    runLater(WALK_MS, Dynamic::function([weak](DynamicArray&) {
                 if (auto me = weak.lock()) me->placementWalk();
                 return Dynamic();
             }));
    runPeriodically(REINFORCE_MS, Dynamic::function([weak](DynamicArray&) {
                        if (auto me = weak.lock()) me->reinforce();
                        return Dynamic();
                    }));
}

void Design_423_423_EnemyPlacement::forwardMessage(const std::string&) {}

// --- placing a record ---

std::shared_ptr<com::quorbel::models::Actor> Design_423_423_EnemyPlacement::place(std::int32_t record) {
    // The caller must have made sure that _a1 is a whole number from 1 to 6, as it indexes TYPES
    // unchecked: 1 gives 738, 6 gives 755.
    const std::int32_t typeId = TYPES[static_cast<std::size_t>(_a1) - 1];
    // Record 0 is a reinforcement: its skips are traced once, not every second.
    const std::string head = record > 0 ? std::string(NAME) + ": record " + std::to_string(record) + " skipped: "
                                        : std::string(NAME) + ": reinforcement skipped: ";
    auto skip = [&](const std::string& why) {
        if (record == 0 && reinforcementTraced_) return;
        if (record == 0) reinforcementTraced_ = true;
        TRACE(head + why + ".");
    };
    auto type = Script::getActorType(typeId);
    _AT = Dynamic(type);
    if (!type) {
        skip("no actor type " + std::to_string(typeId));
        return nullptr;
    }
    // Checked before anything is created, so a bad record leaves no half-placed actor in the room.
    const std::pair<double, const char*> checks[] = {{_a2, "x"}, {_a3, "y"}, {_a4, "level"}, {_a5, "facing"}};
    for (const auto& [value, what] : checks) {
        if (!std::isfinite(value)) {
            skip(std::string(what) + " is not a number");
            return nullptr;
        }
    }
    // Each level is a strip beside the last: the reinforcement's x of 88 on level 1 becomes 192 +
    // 88 = 280 with strips of 192.
    _x = stripWidth() * _a4 + _a2;
    _y = _a3;
    // Finite pieces can still overflow when multiplied, so the result is tested too.
    if (!std::isfinite(_x)) {
        skip("x is not a number");
        return nullptr;
    }
    // Made at a provisional point and moved below once its direction is set. The actor is fetched
    // right after, before another creation could take its place as the last one.
    room_layer::createRecycledActor(type, 1, 1);
    auto actor = Script::getLastCreatedActor();
    if (!actor) {
        // Traced once for the scene, whether a record or a reinforcement failed.
        if (!noActorTraced_) {
            noActorTraced_ = true;
            TRACE(std::string(NAME) + ": no actor made of type " + std::to_string(typeId) + ".");
        }
        return nullptr;
    }
    // Handed over as text, since the facing codes are strings such as "3".
    actor->setValue("Enemy Manager", "_InitialDirection", Dynamic(platform::core::numberToString(_a5)));
    datapieces::placeActor(actor, _x, _y, levelHeight() * _a4);
    return actor;
}

// --- the walk ---

void Design_423_423_EnemyPlacement::placementWalk() {
    if (!wrapperEnabled()) return;
    // Only this walk heeds the attribute; reinforce does not look at it.
    if (Script::getGameAttribute("Generator Destroyed").asInt() != 0) return;
    if (DataArray.empty()) return;
    const DynamicArray pieces = datapieces::commaPieces(DataArray);
    _EnemyData = Dynamic::array(pieces);
    if (pieces.empty()) return;
    TRACE(std::string(NAME) + " " + _EnemyData.toString());
    std::int32_t record = 0;
    // Five pieces make a record, so record 2 starts at piece 5. The fields are filled before place
    // is called, because it reads them and not its argument, which serves the traces.
    for (std::size_t i = 0; i < pieces.size(); i += 5) {
        _i = static_cast<double>(i);
        ++record;
        _a1 = datapieces::pieceNumber(pieces, i);
        _a2 = datapieces::pieceNumber(pieces, i + 1);
        _a3 = datapieces::pieceNumber(pieces, i + 2);
        _a4 = datapieces::pieceNumber(pieces, i + 3);
        _a5 = datapieces::pieceNumber(pieces, i + 4);
        // The first code outside 1 to 6, fractions and NaN included, ends the walk and drops the
        // records after it. A record that place skips does not.
        if (!(_a1 == 1 || _a1 == 2 || _a1 == 3 || _a1 == 4 || _a1 == 5 || _a1 == 6)) break;
        place(record);
    }
}

// --- reinforcements ---

void Design_423_423_EnemyPlacement::reinforce() {
    if (!wrapperEnabled()) return;
    if (auto* e = Script::engine(); e && e->isPaused()) return;
    const Dynamic timer = Script::getGameAttribute("Game Timer");
    // A missing timer counts as run out. So does anything below 1, such as 0.5, and NaN, for which
    // the comparison fails.
    if (!timer.isNull()) {
        const double t = platform::core::scriptNumber(timer);
        if (t >= 1) return;
    }
    // Dead and vanished ones go before the count; otherwise they would use up the limit for good.
    sent_.erase(std::remove_if(sent_.begin(), sent_.end(),
                               [](const auto& weak) {
                                   auto a = weak.lock();
                                   return !a || !a->isAlive();
                               }),
                sent_.end());
    if (sent_.size() >= MAX_REINFORCEMENTS) {
        if (!holdingBack_) {
            // Traced once per spell at the limit; the flag falls again as soon as there is room.
            holdingBack_ = true;
            TRACE(std::string(NAME) + ": " + std::to_string(MAX_REINFORCEMENTS) +
                  " reinforcements alive; holding back.");
        }
        return;
    }
    holdingBack_ = false;
    Script::sayToScene("Jukebox", "_customBlock_jb2_playsfx",
                       Dynamic::array(DynamicArray{Dynamic(Script::getSound(HORN))}));
    // Fills the fields the walk used, as place takes its record from them: type 755 at 88, 88 on
    // level 1, facing "3".
    _a1 = REINFORCEMENT[0];
    _a2 = REINFORCEMENT[1];
    _a3 = REINFORCEMENT[2];
    _a4 = REINFORCEMENT[3];
    _a5 = REINFORCEMENT[4];
    // Only an actor really made counts toward the limit.
    if (auto actor = place(0)) sent_.push_back(actor);
}

}  // namespace scripts

// --- registration ---

ORVINT_REGISTER_CLASS(scripts::Design_423_423_EnemyPlacement, "scripts.Design_423_423_EnemyPlacement",
                      com::quorbel::behavior::SceneScript) {
    using S = scripts::Design_423_423_EnemyPlacement;
    // Lets the class be made without arguments; the engine pointer starts out null.
    c.factory([](platform::core::DynamicArray&) { return std::make_shared<S>(0, nullptr); });
    c.field("DataArray", &S::DataArray)
        .field("_EnemyData", &S::_EnemyData)
        .field("_i", &S::_i)
        .field("_a1", &S::_a1)
        .field("_a2", &S::_a2)
        .field("_a3", &S::_a3)
        .field("_a4", &S::_a4)
        .field("_a5", &S::_a5)
        .field("_x", &S::_x)
        .field("_y", &S::_y)
        .field("_AT", &S::_AT);
}
