// `Player`: its lantern: a carried object of type "light" whose statistics hold its fuel and the
// shape of its light. Lit, it gives the player's actor a light of its own; each world step burns
// its "Burn Rate" of "Fuel" and the empty lantern goes out. The HUD's icon hears
// "UpdateLightIcon" when the lantern is lit, put out, and each time the fuel crosses a hundred.
#include "isometric/character/Player.h"

#include "com/quorbel/behavior/Script.h"
#include "isometric/actor/VActor.h"
#include "isometric/core/Consts.h"
#include "isometric/core/OrvintIsometric.h"
#include "isometric/world/Game.h"
#include "isometric/world/Statistic.h"
#include "isometric/world/VObject.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Trace.h"

#include <algorithm>

using platform::core::Dynamic;
using platform::core::truncTo;

namespace {

// The lantern that burns: an own light on the player's actor fed by a lantern object. A light the
// actor was given otherwise is no lantern: it is neither burnt nor reported.
std::shared_ptr<VObject> burningLantern() {
    return Player::light_equipped() ? Player::state().lightObjectEquipped : nullptr;
}

void tellHud() {
    com::quorbel::behavior::Script::sayToScene(Consts::HUD_BEHAVIOR,
                                               std::string("_customEvent_") + Consts::LIGHTS_UPDATE_EVENT, Dynamic());
}

void showMessage(const char* name) {
    if (auto game = OrvintIsometric::state().game) game->showMessage(name);
}

double number(const VObject& lantern, const char* statistic) {
    return Statistic::numberOf(lantern.getStatisticValue(statistic));
}

}  // namespace

bool Player::light_equipped() {
    const auto& va = state().vactor;
    return va && va->light;
}

std::int32_t Player::max_light() {
    const auto lantern = burningLantern();
    return lantern ? truncTo<std::int32_t>(number(*lantern, "Max Fuel")) : -1;
}

std::int32_t Player::current_light() {
    const auto lantern = burningLantern();
    return lantern ? truncTo<std::int32_t>(number(*lantern, "Fuel")) : -1;
}

bool Player::light_burn_fuel(std::int32_t amount) {
    const auto lantern = burningLantern();
    if (!lantern) return false;
    std::int64_t burn = amount;
    if (amount < 0) {
        if (lantern->hasStatistic("Burn Rate")) {
            burn = Statistic::wholeOf(lantern->getStatisticValue("Burn Rate"));
        } else {
            // The missing rate is reported once for each lighting, not a hundred times a second.
            if (!state().burnRateReported) lantern->getStatisticValue("Burn Rate");
            state().burnRateReported = true;
            burn = 0;
        }
    }
    const std::int64_t f = truncTo<std::int32_t>(number(*lantern, "Fuel"));
    const std::int64_t left = std::max<std::int64_t>(0, f - burn);
    lantern->setStatistic("Fuel", Dynamic(truncTo<std::int32_t>(double(left))));
    // Floor, not truncation: fuel set below 0 crosses a hundred on its way up to 0.
    const auto hundreds = [](std::int64_t v) { return v >= 0 ? v / 100 : -((-v + 99) / 100); };
    if (hundreds(f) != hundreds(left)) tellHud();
    return f - burn > 0;
}

bool Player::turn_light_on(const std::shared_ptr<VObject>& lantern) {
    if (!lantern) {
        TRACE_CLASS("Player", "turn_light_on: needs a VObject; nothing lit");
        return false;
    }
    // NaN counts as no fuel, as a text that is no number does.
    const double fuel = number(*lantern, "Fuel");
    if (!(fuel > 0)) {
        showMessage("nofuel");
        return false;
    }
    auto& s = state();
    s.lightObjectEquipped = lantern;
    s.burnRateReported = false;
    const double radius = number(*lantern, "Light Radius");
    const double fullRadius = number(*lantern, "Light Full Radius");
    const double power = number(*lantern, "Light Power");
    const double ambient = number(*lantern, "Light Sector Ambient");
    if (s.vactor) s.vactor->makeLight(radius, fullRadius, power, ambient);
    tellHud();
    showMessage("lighton");
    return true;
}

bool Player::turn_first_light_on() {
    const auto lantern = firstObjectOfType("light");
    return lantern && turn_light_on(lantern);
}

void Player::put_light_out() {
    state().lightObjectEquipped = nullptr;
    if (state().vactor) state().vactor->removeLight();
    tellHud();
    showMessage("lightoff");
}

void registerLantern(platform::core::ClassBuilder<Player>& c) {
    c.staticMethod("max_light", &Player::max_light)
        .staticMethod("current_light", &Player::current_light)
        .staticMethod("turn_light_on", &Player::turn_light_on);
}
