/*
 * Drives the engine's floating labels and prompt from two scene listeners. The update listener
 * advances the texts, which OrvintEngine owns, and the drawing listener reads the same lists and
 * paints them without changing them. The two obey different pause rules, so texts can stand still
 * on screen while the game is paused. The fonts are plain attributes filled from outside and
 * looked up again at each draw.
 */
#include "scripts/hud/VMessageHandler.h"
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

VMessageHandler::VMessageHandler(std::int32_t unused, com::quorbel::Engine* engine) : SceneScript(unused, engine) {}

void VMessageHandler::registerListeners() {
    // shared_from_this requires that a shared_ptr already owns the handler, so the factory calls
    // this after make_shared rather than the constructor doing it.
    std::weak_ptr<VMessageHandler> weak = std::static_pointer_cast<VMessageHandler>(shared_from_this());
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

bool VMessageHandler::enabled() const {
    const auto behavior = getWrapper();
    // A handler without a wrapper counts as enabled.
    return !behavior || behavior->enabled;
}

// Returns a reference to the field itself, so a font attribute changed later takes effect at the
// next draw. A type without a case of its own gets font_normal.
const platform::core::Dynamic& VMessageHandler::fontForType(std::int32_t type) const {
    switch (type) {
        case VLabel::MSG_TYPE_WARNING: return font_warning;
        case VLabel::MSG_TYPE_DANGER: return font_danger;
        case VLabel::MSG_TYPE_ENDAMAGE: return font_endamage;
        case VLabel::MSG_TYPE_PLDAMAGE: return font_pldamage;
        case VLabel::MSG_TYPE_ENHPS: return font_enhps;
        case VLabel::MSG_TYPE_BONUS: return font_bonus;
        default: return font_normal;
    }
}

void VMessageHandler::onUpdate() {
    auto* engine = Script::engine();
    // While paused neither list is advanced, so labels and prompts keep their age until play
    // resumes.
    if (!enabled() || !engine || engine->isPaused()) return;
    OrvintEngine::updateMessages();
    OrvintEngine::updatePrompt();
}

void VMessageHandler::onDraw(com::quorbel::graphics::G& g) {
    auto* engine = Script::engine();
    if (!enabled() || !engine) return;
    // A pause alone does not hide the texts; they disappear only while the inventory is showing or
    // a card is selected as well.
    if (engine->isPaused() && (Script::getValueForScene("HUD Behavior", "_InventoryShowing").asBoolean() ||
                               Script::getValueForScene("HUD Behavior", "_CardSelected").asBoolean())) {
        return;
    }
    g.translateToScreen();
    const double scale = com::quorbel::Engine::state().SCALE > 0 ? com::quorbel::Engine::state().SCALE : 1;
    // Gives the font set on the context or, when none is set, its default, so text can be measured
    // even if a font attribute is empty.
    const auto current = [&g] { return g.font ? g.font : g.defaultFont; };
    for (const auto& label : OrvintEngine::getMessages()) {
        if (!label) continue;
        double x = label->sx;
        const double y = label->sy;
        const Dynamic& font = fontForType(label->type);
        // These types are centred on sx; the others start at it. The range test relies on the
        // constants from ENDAMAGE to BONUS being consecutive, so a type numbered between them
        // would be centred too.
        if (label->type >= VLabel::MSG_TYPE_ENDAMAGE && label->type <= VLabel::MSG_TYPE_BONUS) {
            // Measured in the font the text is drawn in: its own, or the shadow's when it has none.
            const auto own = hud::fontOf(font) ? hud::fontOf(font) : hud::fontOf(font_black);
            const auto measured = own ? own : current();
            if (measured && measured->font) {
                // Halves the width and removes the scale in one step: 80 scaled pixels at scale 2
                // move x left by 80 / 4 = 20, half of the 40 logical pixels the text covers.
                x -= measured->font->getTextWidth(label->text, measured->letterSpacing) / (2 * scale);
            }
        }
        // The shadow goes first, one pixel up and left, so that the text lies over it.
        g.setFont(hud::fontOf(font_black));
        g.drawString(label->text, x - 1, y - 1);
        g.setFont(hud::fontOf(font));
        g.drawString(label->text, x, y);
    }
    const auto& prompt = OrvintEngine::getPrompt();
    // Only the last entry counts: if it is null no bar appears, even when older lines exist.
    if (prompt.empty() || !prompt.back()) return;
    g.setFont(hud::fontOf(font_black));
    // Taken after font_black is set, so the shadow's font decides both the bar's height and the
    // centring.
    const auto font = current();
    const double h = font ? font->getHeight() / scale : 0;
    const double W = Script::getScreenWidth(), H = Script::getScreenHeight();
    g.fillColor = BAR_COLOUR;
    g.fillRect(0, H - h, W, h);
    const std::string& text = prompt.back()->text;
    const double w = font && font->font ? font->font->getTextWidth(text, font->letterSpacing) : 0;
    // Truncated to whole pixels: with W 640 and a scaled width of 200 at scale 2, x is (640 - 100)
    // * 0.5 = 270; with H 480 and h 20.5, y is 459.
    const double x = std::trunc((W - w / scale) * 0.5), y = std::trunc(H - h);
    // The prompt's shadow is offset upwards only, not to the left as for labels.
    g.drawString(text, x, y - 1);
    g.setFont(hud::fontOf(font_normal));
    g.drawString(text, x, y);
}

}  // namespace scripts

ORVINT_REGISTER_CLASS(scripts::VMessageHandler, "scripts.VMessageHandler", com::quorbel::behavior::SceneScript) {
    using V = scripts::VMessageHandler;
    c.factory([](platform::core::DynamicArray&) {
        auto handler = std::make_shared<V>(0, nullptr);
        // Only a scene's handler listens: a handler made with no engine (a look-up by name) has no
        // lists to join.
        if (com::quorbel::behavior::Script::engine()) handler->registerListeners();
        return handler;
    });
    // These names are the keys by which attribute data reaches the fonts, so renaming one here
    // cuts it off from data that uses the old name.
    c.field("font_normal", &V::font_normal)
        .field("font_warning", &V::font_warning)
        .field("font_danger", &V::font_danger)
        .field("font_endamage", &V::font_endamage)
        .field("font_pldamage", &V::font_pldamage)
        .field("font_enhps", &V::font_enhps)
        .field("font_bonus", &V::font_bonus)
        .field("font_black", &V::font_black);
}
