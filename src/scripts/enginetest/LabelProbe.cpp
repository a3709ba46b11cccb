// Sections: statics · construction · the field's set-up · each step · the blows · watching ·
// drawing
#include "scripts/enginetest/LabelProbe.h"

#include "scripts/enginetest/IsoProbeKit.h"
#include "scripts/enginetest/ProbeListeners.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/EngineRoot.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/graphics/G.h"
#include "com/quorbel/graphics/fonts/BitmapFont.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/Font.h"
#include "isometric/actor/VActor.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/character/CharacterData.h"
#include "isometric/character/Mobile.h"
#include "isometric/character/Player.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/core/OrvintIsometric.h"
#include "isometric/map/MapNode.h"
#include "isometric/render/MapDrawStack.h"
#include "isometric/ui/VLabel.h"
#include "isometric/ui/VPrompt.h"
#include "isometric/world/World.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <cmath>

namespace scripts::enginetest {

using com::quorbel::Engine;
using com::quorbel::behavior::Script;
using com::quorbel::graphics::G;
using com::quorbel::models::Font;
using platform::core::Dynamic;
using platform::core::DynamicArray;

// --- statics ---

namespace {

const std::string P = "LabelProbe: ";

// The prompt band's colour, a dark blue-grey.
constexpr std::int32_t BAND = 0x111E25;

// A text's width in logical pixels in the font, 0 without its bitmap font.
double widthIn(const std::shared_ptr<Font>& font, const std::string& text) {
    if (!font || !font->font) return 0;
    return font->font->getTextWidth(text, font->letterSpacing, 1) / Engine::state().SCALE;
}

std::string hpOf(const Mobile& m) { return m.charData ? std::to_string(m.charData->hp) : std::string("?"); }

}  // namespace

// --- construction ---

LabelProbe::LabelProbe(std::int32_t unused, Engine* engine) : SceneScript(unused, engine) {
    nameMap["Plain"] = "_Plain";
    nameMap["Title"] = "_Title";
    nameMap["Damage"] = "_Damage";
    nameMap["Health"] = "_Health";
    nameMap["Bonus"] = "_Bonus";
    nameMap["Shadow"] = "_Shadow";
}

LabelProbe::~LabelProbe() = default;

void LabelProbe::init() {
    if (!Script::engine()) {
        TRACE(P + "there is no engine; nothing to drive");
        return;
    }
    headless = Script::engine()->root->isHeadless();
    const std::weak_ptr<LabelProbe> weak = std::static_pointer_cast<LabelProbe>(shared_from_this());
    addWhenUpdatedListener(nullptr, stepListener(weak, &LabelProbe::step));
    addWhenDrawingListener(nullptr, Dynamic::function([weak](DynamicArray& args) {
                               auto me = weak.lock();
                               if (!me) return Dynamic();
                               me->frameDue = true;
                               if (auto* g = drawingContext(args)) me->draw(*g);
                               return Dynamic();
                           }));
    errorsSeen = IsoErrors::state().errorStrings.size();
    std::string missing;
    for (const auto& [name, font] : {std::pair{"Plain", &_Plain}, {"Damage", &_Damage}, {"Health", &_Health},
                                     {"Bonus", &_Bonus}, {"Shadow", &_Shadow}})
        if (!font->getObjectAs<Font>()) missing += std::string(missing.empty() ? "" : ", ") + name;
    TRACE(P + "scene " + std::to_string(Script::getCurrentScene()) + " \"" + Script::getCurrentSceneName() + "\"" +
          (headless ? " (fixed run)" : "") + ", fonts " + (missing.empty() ? "all given" : "missing: " + missing));
}

// --- the field's set-up ---

void LabelProbe::readLibraries() {
    const auto libraries = ResourceHandler::readIndex("orvint.xml");
    std::string names;
    for (const auto& library : libraries) {
        ResourceHandler::readAssets(library);
        names += (names.empty() ? "" : ", ") + library;
    }
    TRACE(P + "libraries: " + (names.empty() ? std::string("none") : names));
}

void LabelProbe::begin() {
    if (!OrvintIsometric::beginGame(GAME)) {
        TRACE(P + "the game " + GAME + " did not begin");
        stage = Stage::Done;
        return;
    }
    // The game's world holds the mobiles the map's reading queued; the load goes into it.
    auto world = World::currentWorld();
    map = world ? world->map : nullptr;
    TRACE(P + "game " + GAME + " begun; loading map " + (map ? map->name : std::string("none")) + " with " +
          std::to_string(world ? world->mob_registry.size() : 0) + " mobiles");
    if (!map || !ResourceHandler::startLoadingSequence(RENDERING_LAYER)) {
        TRACE(P + "the load did not start");
        stage = Stage::Done;
        return;
    }
    stage = Stage::Load;
}

void LabelProbe::loadChunk() {
    ++chunks;
    if (!ResourceHandler::loadNextChunk()) return;
    TRACE(P + "map " + map->name + " loaded in " + std::to_string(chunks) + " chunks: " +
          std::to_string(map->sectors.size()) + " sectors, " + std::to_string(map->placements.size()) + " placements");
    makePlayer();
}

// The map's placement of the player is its engine actor; the isometric actor made on its cell
// joins the map as its player. The brutes are the world's mobiles, in the map's order.
void LabelProbe::makePlayer() {
    auto vat = ResourceHandler::getVActorTypeByName(PLAYER_VACTOR);
    auto type = Script::getActorTypeByName(PLAYER_TYPE);
    auto list = type ? Script::getActorsOfType(type) : nullptr;
    auto owner = list && !list->items.empty() ? list->items.front() : nullptr;
    auto va = vat && owner ? placeOnCell(owner, vat, *map) : nullptr;
    if (!va) {
        TRACE(P + "no placement of " + PLAYER_TYPE + "; no player");
        stage = Stage::Done;
        return;
    }
    va->isPlayer = true;
    Player::state().vactor = va;
    map->player = va;
    va->positionUpdate();
    player = va;
    MapDrawStack::updatePlayerPosition(owner, true);
    TRACE(P + "player at " + point(va->gx, va->gy, va->gz));
    auto world = World::currentWorld();
    for (const auto& m : world ? world->mob_registry : std::vector<std::shared_ptr<Mobile>>{}) {
        if (!m || !m->vactor) continue;
        Brute b;
        b.mobile = m;
        b.name = m->name + "." + std::to_string(m->vnum);
        b.fromX = m->vactor->gx - WALK_REACH;
        b.toX = m->vactor->gx + WALK_REACH;
        b.y = m->vactor->gy;
        TRACE(P + b.name + " at " + point(m->vactor->gx, m->vactor->gy, m->vactor->gz) + ", hp " + hpOf(*m) +
              ", walks between x " + num(b.fromX) + " and " + num(b.toX));
        brutes.push_back(std::move(b));
    }
    stage = Stage::Play;
}

// --- each step ---

// Once per logic step; the loader's work and the draw stack's update go once per drawn frame.
void LabelProbe::step() {
    if (frameDue) {
        frameDue = false;
        frame();
    }
    if (stage == Stage::Play) play();
    // In a window the run goes on after its end: the labels left rise and fade as in play.
    if (stage == Stage::Done && !headless) {
        VLabel::update_messages();
        VPrompt::update_prompt();
    }
    watchErrors();
}

void LabelProbe::frame() {
    switch (stage) {
        case Stage::Read:
            readLibraries();
            stage = Stage::Process;
            break;
        case Stage::Process:
            if (!processingStarted) {
                processingStarted = true;
                ResourceHandler::startMapProcessing();
            }
            if (ResourceHandler::processNextMap()) stage = Stage::Begin;
            break;
        case Stage::Begin: begin(); break;
        case Stage::Load: loadChunk(); break;
        case Stage::Play: MapDrawStack::update(); break;
        default: break;
    }
}

// The brutes walk, the world steps, the blows and the prompt lines come on their steps, then both
// lists take the step the HUD's message handler gives them.
void LabelProbe::play() {
    ++tick;
    // A mobile's brain, which remembers where it walks, is made in its first update.
    World::globalUpdate();
    for (auto& b : brutes) walk(b);
    if (tick % BLOW_EVERY == 0 && !brutes.empty()) {
        ++blows;
        blow(brutes[(blows - 1) % brutes.size()]);
    }
    if (tick % PROMPT_EVERY == 0) sendPrompt();
    if (tick == CLEAR_STEP) clearLabels();
    watchLists();
    VLabel::update_messages();
    VPrompt::update_prompt();
    if (tick < END_STEP) return;
    TRACE(P + stepText() + "the run ends: " + std::to_string(VLabel::state().messages.size()) + " labels (" + labelsText() +
          "), " + std::to_string(VPrompt::state().prompt.size()) + " prompt lines");
    stage = Stage::Done;
    if (headless) Script::exitGame();
}

// A brute heads for one end of its walk and, once there, turns for the other.
void LabelProbe::walk(Brute& b) {
    auto m = b.mobile.lock();
    if (!m || !m->vactor) return;
    const double x = b.outward ? b.toX : b.fromX;
    const bool arrived = std::abs(m->vactor->gx - x) < 1 && std::abs(m->vactor->gy - b.y) < 1;
    if (tick > 1 && !arrived) return;
    if (arrived) {
        b.outward = !b.outward;
        TRACE(P + stepText() + b.name + " turns at " + point(m->vactor->gx, m->vactor->gy, m->vactor->gz));
    }
    m->startWalkingTo(b.outward ? b.toX : b.fromX, b.y);
}

// --- the blows ---

// The blow the player's strike deals, without its roll: the damage label, the points, the
// hit-point label kept in the actor's `hpmsg`; at 0 the experience and the death.
void LabelProbe::blow(Brute& b) {
    auto m = b.mobile.lock();
    if (!m || !m->vactor || !m->charData) {
        TRACE(P + stepText() + b.name + " is gone; no blow");
        return;
    }
    const auto before = m->charData->hp;
    const auto previous = m->vactor->hpmsg;
    VLabel::damage_message(m->actor, BLOW);
    m->charData->decrease_hp(BLOW, true);
    m->vactor->hpmsg = VLabel::mob_hp_message(m->charData->hp, m->actor, m->vactor, previous);
    const bool renewed = previous && m->vactor->hpmsg == previous;
    TRACE(P + stepText() + "blow " + std::to_string(blows) + " on " + b.name + ": hp " + std::to_string(before) + " -> " +
          hpOf(*m) + ", its hit-point label " + (renewed ? "renewed" : "new"));
    if (m->charData->hp > 0) return;
    const auto experience = Player::state().charData ? Player::state().charData->experience : 0;
    Player::gainExperienceFromMobile(m);
    TRACE(P + stepText() + b.name + " is dead; experience " + std::to_string(experience) + " -> " +
          std::to_string(Player::state().charData ? Player::state().charData->experience : 0));
    auto va = m->vactor;
    va->killMe();
    auto world = World::currentWorld();
    const bool left = world && std::find(world->mob_registry.begin(), world->mob_registry.end(), m) == world->mob_registry.end();
    TRACE(P + stepText() + b.name + (left ? " left the world" : " is still in the world") + ", hpmsg " +
          (va->hpmsg ? "kept" : "dropped"));
}

void LabelProbe::sendPrompt() {
    std::string standing;
    for (const auto& b : brutes) {
        auto m = b.mobile.lock();
        standing += (standing.empty() ? "" : ", ") + b.name + " " + (m && m->vactor ? hpOf(*m) + " hp" : std::string("dead"));
    }
    VPrompt::send_to_char_gb("Step " + std::to_string(tick) + ": " + standing + ".");
}

// Every label goes; the brutes' links to their hit-point labels go with them, so the next blow
// makes a new one.
void LabelProbe::clearLabels() {
    const auto dropped = VLabel::state().messages.size();
    VLabel::clear_messages();
    std::string links;
    for (const auto& b : brutes) {
        auto m = b.mobile.lock();
        if (m && m->vactor) links += std::string(links.empty() ? "" : ", ") + b.name + (m->vactor->hpmsg ? " kept" : " cleared");
    }
    labelsSeen.clear();
    TRACE(P + stepText() + "clear_messages: " + std::to_string(dropped) + " labels dropped; hpmsg " + links);
}

// --- watching ---

std::string LabelProbe::stepText() const { return "step " + std::to_string(tick) + ": "; }

std::string LabelProbe::labelsText() const {
    std::string out;
    for (const auto& l : VLabel::state().messages)
        if (l) out += (out.empty() ? "" : "; ") + ("\"" + l->text + "\" " + num(l->sx) + "," + num(l->sy));
    return out.empty() ? std::string("none") : out;
}

// The labels that came and went since the last step, and the prompt's new lines; every blow also
// shows where the labels stand, to see them rise and follow.
void LabelProbe::watchLists() {
    const auto& labels = VLabel::state().messages;
    for (const auto& l : labelsSeen)
        if (std::find(labels.begin(), labels.end(), l) == labels.end())
            TRACE(P + stepText() + "label \"" + l->text + "\" gone at " + num(l->sx) + "," + num(l->sy));
    for (const auto& l : labels)
        if (l && std::find(labelsSeen.begin(), labelsSeen.end(), l) == labelsSeen.end())
            TRACE(P + stepText() + "label \"" + l->text + "\" of type " + std::to_string(l->type) + " at " + num(l->sx) +
                  "," + num(l->sy) + ", " + std::to_string(l->expiry) + " steps");
    if (tick % BLOW_EVERY == 0) {
        std::string at;
        for (const auto& b : brutes)
            if (auto m = b.mobile.lock(); m && m->vactor)
                at += (at.empty() ? "" : ", ") + b.name + " " + m->vactor->getStateName() + " at " + num(m->vactor->gx) + "," +
                      num(m->vactor->gy);
        TRACE(P + stepText() + "labels: " + labelsText() + (at.empty() ? std::string() : "; " + at));
    }
    labelsSeen = labels;

    const auto& lines = VPrompt::state().prompt;
    const auto newest = lines.empty() ? nullptr : lines.back();
    if (newest && newest != newestLine) {
        auto from = std::find(lines.begin(), lines.end(), newestLine);
        from = from == lines.end() ? lines.begin() : from + 1;
        for (auto l = from; l != lines.end(); ++l)
            if (*l) TRACE(P + stepText() + "prompt: " + (*l)->text);
    }
    newestLine = newest;
}

void LabelProbe::watchErrors() {
    const auto& errors = IsoErrors::state().errorStrings;
    if (errorsSeen > errors.size()) errorsSeen = 0;
    for (; errorsSeen < errors.size(); ++errorsSeen) TRACE(P + stepText() + "error " + errors[errorsSeen]);
}

// --- drawing ---

// As the HUD's message handler draws: in screen space, each label in its type's font over a
// shadow one pixel up and left (the kinds a character makes centred on their point), then the
// newest prompt line centred on a band one shadow line high along the bottom, over any label.
void LabelProbe::draw(G& g) const {
    auto layer = Script::engine() ? Script::engine()->getLayerByName("UI", false) : nullptr;
    if (!layer) return;
    Script::setDrawingLayer(layer);
    g.translateToScreen();
    g.alpha = 1;
    const auto plain = _Plain.getObjectAs<Font>(), shadow = _Shadow.getObjectAs<Font>();
    for (const auto& l : VLabel::state().messages) {
        if (!l) continue;
        std::shared_ptr<Font> font = plain;
        bool centred = true;
        switch (l->type) {
            case VLabel::MSG_TYPE_ENDAMAGE:
            case VLabel::MSG_TYPE_PLDAMAGE: font = _Damage.getObjectAs<Font>(); break;
            case VLabel::MSG_TYPE_ENHPS: font = _Health.getObjectAs<Font>(); break;
            case VLabel::MSG_TYPE_BONUS: font = _Bonus.getObjectAs<Font>(); break;
            case VLabel::MSG_TYPE_WARNING:
            case VLabel::MSG_TYPE_DANGER:
                font = _Title.getObjectAs<Font>();
                centred = false;
                break;
            default: centred = false; break;
        }
        const double x = centred ? l->sx - widthIn(font, l->text) / 2 : l->sx;
        g.setFont(shadow);
        g.drawString(l->text, x - 1, l->sy - 1);
        g.setFont(font);
        g.drawString(l->text, x, l->sy);
    }
    const auto& lines = VPrompt::state().prompt;
    if (lines.empty() || !lines.back()) return;
    const double h = shadow ? shadow->getHeight() / Engine::state().SCALE : 0;
    const double w = Script::getScreenWidth(), height = Script::getScreenHeight();
    g.fillColor = BAND;
    g.fillRect(0, height - h, w, h);
    const std::string& text = lines.back()->text;
    const double x = std::trunc((w - widthIn(shadow, text)) * 0.5), y = std::trunc(height - h);
    g.setFont(shadow);
    g.drawString(text, x, y - 1);
    g.setFont(plain);
    g.drawString(text, x, y);
}

}  // namespace scripts::enginetest

using scripts::enginetest::LabelProbe;

ORVINT_REGISTER_CLASS(LabelProbe, "scripts.enginetest.LabelProbe", com::quorbel::behavior::SceneScript) {
    c.factory([](platform::core::DynamicArray&) { return std::make_shared<LabelProbe>(0, nullptr); })
        .field("_Plain", &LabelProbe::_Plain)
        .field("_Title", &LabelProbe::_Title)
        .field("_Damage", &LabelProbe::_Damage)
        .field("_Health", &LabelProbe::_Health)
        .field("_Bonus", &LabelProbe::_Bonus)
        .field("_Shadow", &LabelProbe::_Shadow);
}
