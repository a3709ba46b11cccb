/*
 * Advances the game's on-screen messages and prompt on each update and draws them in screen space.
 * It keeps no labels of its own: both lists belong to OrvintEngine, and this script supplies the
 * fonts and the prompt's layout. One test gates both halves, so a pause hides the texts as well as
 * freezing them.
 */
#include "scripts/hud/Design_725_725_VLabelDisplayOld.h"
#include "scripts/hud/HudSupport.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/graphics/G.h"
#include "com/quorbel/models/Font.h"
#include "isometric/OrvintEngine.h"
#include "isometric/ui/VLabel.h"
#include "isometric/ui/VPrompt.h"
#include "platform/core/ClassBuilder.h"

#include <cmath>

namespace scripts {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using Old = Design_725_725_VLabelDisplayOld;

Old::Design_725_725_VLabelDisplayOld(std::int32_t unused, com::quorbel::Engine* engine) : SceneScript(unused, engine) {
    nameMap["Message Font 1"] = "_MessageFont1";
    nameMap["Message Font 0"] = "_MessageFont0";
    nameMap["Message Font 2"] = "_MessageFont2";
}

void Old::init() {
    // The listeners hold the script weakly, so they neither keep it alive nor touch it once it is
    // gone.
    std::weak_ptr<Old> weak = std::static_pointer_cast<Old>(shared_from_this());
    addWhenUpdatedListener(nullptr, Dynamic::function([weak](DynamicArray&) {
                               if (auto me = weak.lock()) me->onUpdate();
                               return Dynamic();
                           }));
    addWhenDrawingListener(nullptr, Dynamic::function([weak](DynamicArray& args) {
                               auto me = weak.lock();
                               if (auto* g = hud::drawingContext(args); me && g) me->onDraw(*g);
                               return Dynamic();
                           }));
}

bool Old::running() const {
    // A script without a wrapper counts as enabled, but a missing engine counts as not running.
    const auto behavior = getWrapper();
    auto* engine = Script::engine();
    return (!behavior || behavior->enabled) && engine && !engine->isPaused();
}

// Type 0 and any unlisted type share font 0, so an unknown type still has a font choice.
const platform::core::Dynamic& Old::fontForType(std::int32_t type) const {
    if (type == 1) return _MessageFont1;
    if (type == 2) return _MessageFont2;
    return _MessageFont0;
}

void Old::onUpdate() {
    if (!running()) return;
    OrvintEngine::updateMessages();
    OrvintEngine::updatePrompt();
}

void Old::onDraw(com::quorbel::graphics::G& g) {
    if (!running()) return;
    g.translateToScreen();
    for (const auto& label : OrvintEngine::getMessages()) {
        if (!label) continue;
        g.setFont(hud::fontOf(fontForType(label->type)));
        g.drawString(label->text, label->sx, label->sy);
    }
    // The scale is a divisor below, so zero or less is replaced by 1.
    const double scale = com::quorbel::Engine::state().SCALE > 0 ? com::quorbel::Engine::state().SCALE : 1;
    const auto& prompt = OrvintEngine::getPrompt();
    for (std::size_t i = 0; i < prompt.size(); ++i) {
        if (!prompt[i]) continue;
        g.setFont(hud::fontOf(fontForType(prompt[i]->type)));
        const auto font = g.font ? g.font : g.defaultFont;
        const double h = font ? font->getHeight() : 0;
        // Rows stack upward from the bottom edge, entry 0 lowest. With a screen height of 320, a
        // font height of 25 and scale 2, entry 0 lands at 307.5, cut to 307, and entry 1 at 295. A
        // null entry still counts in i, so its row stays blank.
        const double y = std::trunc(Script::getScreenHeight() - h * static_cast<double>(i + 1) / scale);
        g.drawString(prompt[i]->text, 3, y);
    }
}

}  // namespace scripts

ORVINT_REGISTER_CLASS(scripts::Design_725_725_VLabelDisplayOld, "scripts.Design_725_725_VLabelDisplayOld",
                      com::quorbel::behavior::SceneScript) {
    using O = scripts::Design_725_725_VLabelDisplayOld;
    // A scene script has no actor, so the arguments are ignored.
    c.factory([](platform::core::DynamicArray&) { return std::make_shared<O>(0, nullptr); });
    c.field("_MessageFont1", &O::_MessageFont1).field("_MessageFont0", &O::_MessageFont0).field("_MessageFont2", &O::_MessageFont2);
}
