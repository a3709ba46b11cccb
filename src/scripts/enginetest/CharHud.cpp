/*
 * Reports HUD events as trace lines and paints the player's points and lantern. Both paths read
 * the shared player state at the moment they run and keep no copy of it, so a trace line and a
 * drawn bar show the values current at that call. Events arrive by name: the class registration
 * gives each name a raw method that calls heard(), while init() hooks draw() to the drawing event.
 * Neither path waits for the other, so the bars follow the points even when no event was heard.
 */
#include "scripts/enginetest/CharHud.h"
#include "scripts/enginetest/ProbeListeners.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/graphics/G.h"
#include "isometric/OrvintEngine.h"
#include "isometric/character/CharacterData.h"
#include "isometric/character/Player.h"
#include "isometric/world/VObject.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"

#include <algorithm>

namespace scripts::enginetest {

using com::quorbel::Engine;
using com::quorbel::behavior::Script;
using com::quorbel::graphics::G;
using platform::core::Dynamic;
using platform::core::DynamicArray;

namespace {

const std::string CHAR_HUD_PREFIX = "CharHud: ";

// The lamp's fuel as the icon shows it; "none" without a burning lamp, and no statistic is read
// that the lamp lacks (a missing one would be reported).
std::string fuelText() {
    const auto& lamp = Player::state().lightObjectEquipped;
    if (!lamp || !lamp->hasStatistic("Fuel")) return "none";
    return lamp->getStatisticValue("Fuel").toString();
}

std::string points(std::int32_t have, std::int32_t most) { return std::to_string(have) + "/" + std::to_string(most); }

}  // namespace

CharHud::CharHud(std::int32_t unused, Engine* engine) : SceneScript(unused, engine) {}

void CharHud::init() {
    // The weak pointer keeps the listener from prolonging the HUD's life; once the HUD is gone the
    // call returns without drawing.
    const std::weak_ptr<CharHud> weak = std::static_pointer_cast<CharHud>(shared_from_this());
    addWhenDrawingListener(nullptr, Dynamic::function([weak](DynamicArray& args) {
                               auto me = weak.lock();
                               if (!me) return Dynamic();
                               if (auto* g = drawingContext(args)) me->draw(*g);
                               return Dynamic();
                           }));
}

// An event without a branch here, such as "CloseCard", is traced by its name alone. With 12 of 20
// hit points "UpdateHPBar" gives "CharHud: UpdateHPBar hp 12/20"; without character data the
// maximum shows as 0.
void CharHud::heard(const std::string& event) {
    const auto& pc = Player::state().charData;
    std::string what;
    if (event == "UpdateHPBar") {
        what = " hp " + points(OrvintEngine::player_hp(), pc ? pc->max_hp : 0);
    } else if (event == "UpdateMVBar") {
        what = " mv " + points(OrvintEngine::player_mv(), pc ? pc->max_en : 0);
    } else if (event == "UpdateLightIcon") {
        what = std::string(" lantern ") + (Player::light_equipped() ? "lit" : "out") + ", fuel " + fuelText();
    } else if (event == "OpenInventory") {
        what = " " + std::to_string(_Inventory.isArray() ? _Inventory.getArray()->size() : 0) + " rows";
    }
    TRACE(CHAR_HUD_PREFIX + event + what);
}

void CharHud::draw(G& g) const {
    auto layer = Script::engine() ? Script::engine()->getLayerByName("UI", false) : nullptr;
    const auto& pc = Player::state().charData;
    // Until both the layer and the character data exist nothing is painted, because the bars
    // dereference the data.
    if (!layer || !pc) return;
    Script::setDrawingLayer(layer);
    g.translateToScreen();
    g.strokeSize = 1;
    g.alpha = 1;
    // Two bars in the top-left corner, each a frame and the share of its maximum.
    auto bar = [&g](double y, std::int32_t have, std::int32_t most, std::int32_t colour) {
        // 30 of 120 points give a share of 0.25 and a fill 25 wide inside the frame's 100. The
        // clamp keeps 130 of 120 within the frame, and a maximum of 0 gives an empty bar instead
        // of a division by zero.
        const double share = most > 0 ? std::clamp(double(have) / most, 0.0, 1.0) : 0;
        g.strokeColor = 0xFFFFFF;
        g.drawRect(8, y, 102, 8);
        g.fillColor = colour;
        g.fillRect(9, y + 1, 100 * share, 6);
    };
    bar(8, pc->hp, pc->max_hp, 0xD03030);
    bar(20, pc->en, pc->max_en, 0x30B040);
    // The lantern: a warm disc while it burns, a grey ring when it is out.
    if (Player::light_equipped()) {
        g.fillColor = 0xFFD040;
        g.fillCircle(124, 16, 6);
    } else {
        g.strokeColor = 0x808080;
        g.drawCircle(124, 16, 6);
    }
}

}  // namespace scripts::enginetest

using scripts::enginetest::CharHud;

namespace {

// Each HUD event the character code says by name, to one handler.
constexpr const char* EVENTS[] = {"UpdateHPBar", "UpdateMVBar", "UpdateLightIcon", "CloseCard",
                                  "CloseInventory", "OpenInventory", "UpdateA2Icon"};

}  // namespace

ORVINT_REGISTER_CLASS(CharHud, "scripts.enginetest.CharHud", com::quorbel::behavior::SceneScript) {
    c.factory([](platform::core::DynamicArray&) { return std::make_shared<CharHud>(0, nullptr); });
    c.field("_Inventory", &CharHud::_Inventory);
    for (const char* event : EVENTS) {
        const std::string name = event;
        // The name is captured by value because the loop's own string is gone by the time an event
        // comes.
        c.rawMethod("_customEvent_" + name, [name](CharHud& hud, platform::core::DynamicArray&) {
            hud.heard(name);
            return platform::core::Dynamic();
        });
    }
}
