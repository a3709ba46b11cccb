// `Design_319_319_HUDBehavior`: the drawing listener (darkening, name lines, "(Paused)", the
// near object, the prompt line and its handshake).
#include "scripts/hud/Design_319_319_HUDBehavior.h"
#include "scripts/hud/HudSupport.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/graphics/G.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/Font.h"
#include "isometric/OrvintEngine.h"
#include "platform/core/DynamicConvert.h"

namespace scripts {

using com::quorbel::behavior::Script;
using com::quorbel::graphics::G;
using platform::core::Dynamic;
using HUD = Design_319_319_HUDBehavior;

namespace {

// The context's current font, or its default one when none is current: what drawString uses.
hud::FontPtr currentFont(const G& g) { return g.font ? g.font : g.defaultFont; }

// How far a line of height h placed on the bottom line rises while the message handler's bar shows
// a prompt line there: one line and a pixel, as the near object's name does, so that the bar
// neither hides it nor writes through it.
double aboveThePromptBar(double h) { return OrvintEngine::getPrompt().empty() ? 0 : h + 1; }

// `text` centred on the screen at y.
void drawCentred(G& g, const std::string& text, double y) {
    const double w = hud::textWidth(currentFont(g), text);
    g.drawString(text, (Script::getScreenWidth() - w) * 0.5, y);
}

void drawOnLayer(std::int32_t id) {
    if (auto* e = Script::engine()) Script::setDrawingLayer(e->getLayerById(id));
}

}  // namespace

void HUD::draw(G& g) {
    if (!enabled()) return;
    auto* engine = Script::engine();
    if (!engine) return;
    g.translateToScreen();
    const double W = Script::getScreenWidth(), H = Script::getScreenHeight();
    if (engine->isPaused()) {
        g.setFont(hud::fontOf(_AuxFont));
        if (!_InventoryShowing && !_CardSelected) {
            const double h = hud::lineHeight(currentFont(g));
            drawCentred(g, "(Paused)", H - (h + 2) - aboveThePromptBar(h));
            return;
        }
        drawOnLayer(0);
        g.fillColor = DARKENING;
        g.fillRect(0, 0, W, H);
        Script::setDrawingLayerToSceneLayer();
        if (!_MainInventory || _SelectedCardIndex < 0) return;
        const auto list = _VisibleIconList.getArray();
        if (!list || list->empty() || _SelectedCardIndex >= static_cast<double>(list->size())) return;
        const auto card = hud::actorOf((*list)[platform::core::truncTo<std::size_t>(_SelectedCardIndex)]);
        if (!card) return;
        drawOnLayer(3);
        g.moveTo(card->getScreenX(), card->getScreenY());
        card->drawImage(g);
        g.setFont(hud::fontOf(_MainFont));
        g.moveTo(0, 0);
        _msg = card->hasBehavior("Card Behavior") ? hud::textOf(card->getValue("Card Behavior", "_DisplayName")) : "";
        drawCentred(g, _msg, H - (hud::lineHeight(currentFont(g)) + 6));
        return;
    }

    g.setFont(hud::fontOf(_MainFont));
    const double h = hud::lineHeight(currentFont(g));
    if (const auto player = hud::actorOf(_Player); !player || !player->isAlive()) {
        hud::forLiveInGroup(PLAYER_GROUP, [this](const ActorPtr& a) { _Player = Dynamic(a); });
    }
    if (OrvintEngine::isNearObject()) {
        _msg = "[ " + OrvintEngine::nearObjectDisplayName() + " ]";
        drawCentred(g, _msg, H - h - aboveThePromptBar(h));
    }
    _y = H - (h + 2) - aboveThePromptBar(h);
    if (!_PromptString.empty()) {
        drawCentred(g, _PromptString, _y);
        _y -= h + 2;
    }
    if (_ClearPromptString) {
        _ClearPromptString = false;
        _PromptString.clear();
        if (auto q = _ActionTriggerQueue.getArray()) q->clear();
    } else {
        _ClearPromptString = true;
    }
}

}  // namespace scripts
