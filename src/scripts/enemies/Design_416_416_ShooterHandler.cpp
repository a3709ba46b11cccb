/*
 * Deals out a comma-separated list of numbers, two at a time, to the projectile walls in the
 * scene. init sets one timer, and its task runs handout, which goes through the types in SHOOTERS
 * order and through the living actors of each. Which pair a wall gets therefore depends on its
 * place in the engine's list of its type. Both values are written before the wall is told to
 * activate.
 */
#include "scripts/enemies/Design_416_416_ShooterHandler.h"

#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/utils/KeyedTable.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"
#include "scripts/enemies/DataPieces.h"

#include <cmath>
#include <vector>

namespace scripts {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using Shooters = Design_416_416_ShooterHandler;

namespace {

// An item as the wall stores it: its leading decimal number; none, or no item, 0. Written as a
// number: a text written into a number field would count 0.
double itemNumber(const DynamicArray& items, std::size_t n) {
    // Reached when the list ends on a rate: the wall that takes this last item gets a delay of 0
    // and ticks as soon as it wakes.
    if (n >= items.size()) return 0;
    const double v = platform::core::parseDecimalPrefix(items[n].toString());
    return std::isnan(v) ? 0 : v;
}

}  // namespace

Design_416_416_ShooterHandler::Design_416_416_ShooterHandler(std::int32_t unused, com::quorbel::Engine* engine)
    : SceneScript(unused, engine) {
    nameMap["Shooter Data"] = "_ShooterData";
    nameMap["Data Array"] = "DataArray";
    nameMap["i"] = "_i";
    nameMap["n"] = "_n";
}

void Design_416_416_ShooterHandler::init() {
    std::weak_ptr<Shooters> weak = std::static_pointer_cast<Shooters>(shared_from_this());
    runLater(HANDOUT_MS, Dynamic::function([weak](DynamicArray&) {
                 if (auto me = weak.lock()) me->handout();
                 return Dynamic();
             }));
}

void Design_416_416_ShooterHandler::forwardMessage(const std::string&) {}

void Design_416_416_ShooterHandler::handout() {
    auto w = getWrapper();
    if (!w || !w->enabled || DataArray.empty()) return;
    DynamicArray items = datapieces::commaPieces(DataArray);
    _ShooterData = Dynamic::array(items);
    TRACE("Shooter Handler");
    std::size_t i = 0;
    for (const std::int32_t id : SHOOTERS) {
        auto type = Script::getActorType(id);
        // A missing type uses up no pairs, so the next type carries on from the same place in the
        // list.
        if (!type) continue;
        // A copy: an activation may create or recycle actors of the type.
        std::vector<com::quorbel::ActorPtr> walls;
        if (auto list = Script::getActorsOfType(type)) {
            walls = list->items;
        }
        for (const auto& wall : walls) {
            // Checked inside the loop because an earlier wall's activation may have ended this
            // one. A wall passed over uses up no pair.
            if (!wall || !wall->isAlive()) continue;
            // With six items, i runs 0, 2, 4, 6 and n runs 0, 2, 4, 0, so the fourth wall gets the
            // first wall's pair.
            const std::size_t n = i % items.size();
            _i = static_cast<double>(i);
            _n = static_cast<double>(n);
            wall->setValue("Projectile Wall", "FireRate", Dynamic(itemNumber(items, n)));
            wall->setValue("Projectile Wall", "FireDelay", Dynamic(itemNumber(items, n + 1)));
            wall->say("Projectile Wall", "_customEvent_activate", Dynamic());
            i += 2;
        }
    }
    // Left at twice the number of walls served.
    _i = static_cast<double>(i);
}

}  // namespace scripts

ORVINT_REGISTER_CLASS(scripts::Design_416_416_ShooterHandler, "scripts.Design_416_416_ShooterHandler",
                      com::quorbel::behavior::SceneScript) {
    using S = scripts::Design_416_416_ShooterHandler;
    c.factory([](platform::core::DynamicArray&) { return std::make_shared<S>(0, nullptr); });
    c.field("_ShooterData", &S::_ShooterData).field("DataArray", &S::DataArray).field("_i", &S::_i).field("_n", &S::_n);
}
