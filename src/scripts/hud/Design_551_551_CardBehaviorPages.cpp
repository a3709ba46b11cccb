// `Design_551_551_CardBehavior`: the page events (general, skills, the retrievers, `getnumstat`)
// and the page's drawing.
#include "scripts/hud/Design_551_551_CardBehavior.h"
#include "scripts/hud/HudSupport.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/graphics/G.h"
#include "com/quorbel/models/Actor.h"
#include "isometric/OrvintEngine.h"
#include "isometric/ui/TextUtils.h"

#include <algorithm>
#include <cmath>

namespace scripts {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using Card = Design_551_551_CardBehavior;

namespace {

// A value that holds no array reads as the shared empty `NONE`, so callers can loop without a
// check. The result is a reference, not a copy: it must not outlive the array behind `list`.
const DynamicArray& itemsOf(const Dynamic& list) {
    static const DynamicArray NONE;
    const auto a = list.getArray();
    return a ? *a : NONE;
}

}  // namespace

// Gives the four lists new arrays rather than emptying the old ones. Only the general and skills
// pages start with this; the retriever events append to what is already there.
void Card::resetPage() {
    _StatsCaptions = Dynamic::array();
    _StatsValues = Dynamic::array();
    _DescriptionWords = Dynamic::array();
    _GenText = Dynamic::array();
}

// Keeps captions and values parallel: `draw` pairs them by index, so a row must go into both
// lists.
void Card::addRow(const Dyn& caption, const Dyn& value) {
    hud::append(_StatsCaptions, caption);
    hud::append(_StatsValues, value);
}

// Measures in `_StatsFont` and covers only the rows present at the call; with no rows it gives 0.
// The pages therefore call it after adding their captions, to place the value column.
double Card::widestCaption() const {
    double widest = 0;
    const auto font = hud::fontOf(_StatsFont);
    for (const Dynamic& c : itemsOf(_StatsCaptions)) widest = std::max(widest, hud::textWidth(font, hud::textOf(c)));
    return widest;
}

void Card::_customEvent_generalstats() {
    resetPage();
    // Said after the reset, which would wipe its rows, and before the object's own entries, so
    // that rows it adds at once stand above them and count towards the widest caption.
    if (!_StatsRetriever.empty()) sayOwn(_StatsRetriever);
    const DynamicArray stats = itemsOf(_ObjectStatsArray);
    for (const Dynamic& entry : stats) {
        const auto e = entry.getArray();
        // Only [name, value, hidden] entries are statistics.
        if (!e || e->size() < 2) continue;
        // An entry of two elements has no flag and is shown. A hidden one gets no row, yet
        // `getnumstat` still finds it, since that lookup ignores the flag.
        if (e->size() > 2 && (*e)[2].asBoolean()) continue;
        addRow(Dynamic(hud::textOf((*e)[0]) + ":"), (*e)[1]);
    }
    _m = _Caption;
    _MinX = 40;
    // With the widest caption at 60, the values start at 60 + 40 + 6 = 106. The rows added below
    // have a lone blank as caption and are not measured.
    _MinX2 = widestCaption() + _MinX + 6;
    _MinY = 12;
    _MaxX = 0.9 * Script::getScreenWidth();
    _MaxY = Script::getScreenHeight();
    if (_Tally > 1) addRow(Dynamic(" "), Dynamic(" x" + platform::core::numberToString(_Tally)));
    if (_TypeName == "chest" && !_HasContents) addRow(Dynamic(" "), Dynamic("(Empty)"));
    if (!_Description.empty()) {
        DynamicArray words;
        std::size_t start = 0;
        // Runs one step past the last character so that the final word is stored too: "old lamp"
        // gives "old" at i = 3 and "lamp" at i = 8, the size. Two blanks in a row give an empty
        // word.
        for (std::size_t i = 0; i <= _Description.size(); ++i) {
            if (i == _Description.size() || _Description[i] == ' ') {
                words.emplace_back(_Description.substr(start, i - start));
                start = i + 1;
            }
        }
        _DescriptionWords = Dynamic::array(std::move(words));
    }
}

void Card::_customEvent_playerskills() {
    resetPage();
    _m = _Caption;
    addRow(Dynamic("Experience Points: "), Dynamic(TextUtils::processNumber(OrvintEngine::player_experience(), ",")));
    addRow(Dynamic("Total Experience Earned: "),
           Dynamic(TextUtils::processNumber(OrvintEngine::player_earned_exp(), ",")));
    static const std::pair<const char*, const char*> SKILLS[] = {
        {"skill_3rdattack", "Third Attack"}, {"skill_2ndattack", "Second Attack"}, {"skill_parry", "Parry"}};
    // A skill whose attribute is not above 0 gets no row at all, rather than a "Lv 0".
    for (const auto& [attribute, label] : SKILLS) {
        if (platform::core::scriptNumber(Script::getGameAttribute(attribute)) > 0) {
            addRow(Dynamic(std::string(label) + ": "),
                   Dynamic("(Lv " + hud::textOf(Script::getGameAttribute(attribute)) + ")"));
        }
    }
    const auto a = getActor();
    // The page stands 8 to the right of the card: a card at screen x 100 and 50 wide puts captions
    // at 158. Without an actor it starts at 8, 0.
    _MinX = (a ? a->getScreenX() + a->getWidth() : 0) + 8;
    _MinX2 = widestCaption() + _MinX + 6;
    _MaxX = 0.9 * Script::getScreenWidth();
    _MinY = a ? a->getScreenY() : 0;
    _MaxY = Script::getScreenHeight();
}

// Appends without a reset, so saying it twice on one page would double the rows. Current and
// maximum are joined as text: 12 of 20 reads "12 / 20".
void Card::_customEvent_StatsTobren() {
    const auto pair = [](std::int32_t have, std::int32_t most) {
        return Dynamic(std::to_string(have) + " / " + std::to_string(most));
    };
    addRow(Dynamic("HP:"), pair(OrvintEngine::player_hp(), OrvintEngine::player_max_hp()));
    addRow(Dynamic("EN:"), pair(OrvintEngine::player_mv(), OrvintEngine::player_max_mv()));
    addRow(Dynamic("AC:"), Dynamic(OrvintEngine::player_armor()));
    addRow(Dynamic("EXP:"), Dynamic(OrvintEngine::player_experience()));
    addRow(Dynamic("AU:"), Dynamic(OrvintEngine::player_gold()));
}

void Card::_customEvent_StatsShield() {
    // Without the skill the stat is shown as out of reach: a value of 5 reads "0/5" at level 0 and
    // plain 5 from level 1. A stat the object lacks counts as 0.
    const auto block = [this](const char* skill, const char* stat) {
        const double value = _customBlock_getnumstat(stat);
        return OrvintEngine::playerSkillLevel(skill) > 0 ? Dynamic(value)
                                                          : Dynamic("0/" + platform::core::numberToString(value));
    };
    addRow(Dynamic("vs Strike"), block("Shield Block", "Shield Block Strike HP"));
    addRow(Dynamic("Skill Lv:"), Dynamic(OrvintEngine::playerSkillLevel("Shield Block")));
    addRow(Dynamic(" "), Dynamic(" "));
    addRow(Dynamic("vs Projectile"), block("Projectile Block", "Shield Block Projectile HP"));
    addRow(Dynamic("Skill Lv:"), Dynamic(OrvintEngine::playerSkillLevel("Projectile Block")));
    addRow(Dynamic(" "), Dynamic(" "));
    addRow(Dynamic("Move Cost"), Dynamic(_customBlock_getnumstat("Shield Block Max Move Cost")));
}

// Rounds up, so a started unit counts as whole: 1500 gives 1, 1501 gives 2, and 0 or no "Fuel"
// entry gives 0.
void Card::_customEvent_StatsLamp() {
    // A fuel that reads as no number stays NaN: it is only shown, never made an integer.
    _pct = std::ceil(_customBlock_getnumstat("Fuel") / 1500);
    addRow(Dynamic("Fuel: "), Dynamic(_pct));
}

// The first entry with exactly this name wins. A missing entry and one without a value both give
// 0, so callers can't tell them from a real zero.
double Card::_customBlock_getnumstat(const std::string& name) {
    for (const Dynamic& entry : itemsOf(_ObjectStatsArray)) {
        const auto e = entry.getArray();
        if (!e || e->empty() || hud::textOf((*e)[0]) != name) continue;
        return e->size() > 1 ? platform::core::scriptNumber((*e)[1]) : 0;
    }
    return 0;
}

void Card::draw(com::quorbel::graphics::G& g) {
    if (!enabled()) return;
    g.setFont(hud::fontOf(_StatsFont));
    g.translateToScreen();
    if (auto* e = Script::engine()) Script::setDrawingLayer(e->getLayerByName(_EffectsLayerName));
    if (!_Active) return;
    // All line heights and word widths below come from this one font, so wrapping matches the text
    // as drawn.
    const auto font = g.font ? g.font : g.defaultFont;
    const double h = hud::lineHeight(font);
    if (!_Caption.empty() && !_InMotion) {
        // A selected card is headed by its object's name, otherwise by its caption. The heading is
        // centred in the strip above `_MinY`: 12 with a line height of 10 gives y = 1.
        _m = _Selected ? _ObjectName : _Caption;
        _x = 40;
        g.drawString(_m, 40, (_MinY - h) / 2);
    }
    _y = _MinY;
    _x = _MinX;
    const DynamicArray& words = itemsOf(_DescriptionWords);
    if (!words.empty()) {
        const double blank = hud::textWidth(font, " ");
        for (const Dynamic& word : words) {
            const std::string text = hud::textOf(word);
            const double w = hud::textWidth(font, text);
            // Wraps before drawing: at x 760 a word 50 wide would end at 810, so with `_MaxX` 800
            // it moves to `_MinX` on the next line.
            if (_x + w > _MaxX) {
                _x = _MinX;
                _y += h;
            }
            g.drawString(text, _x, _y);
            _x += w + blank;
        }
        _y += 8 + h;
    }
    const DynamicArray& captions = itemsOf(_StatsCaptions);
    const DynamicArray& values = itemsOf(_StatsValues);
    for (std::size_t i = 0; i < captions.size(); ++i) {
        g.drawString(hud::textOf(captions[i]), _MinX, _y);
        // Tolerates a value list shorter than the captions; the caption is then drawn alone.
        if (i < values.size()) g.drawString(hud::textOf(values[i]), _MinX2, _y);
        _y += h + 1;
    }
    const DynamicArray& lines = itemsOf(_GenText);
    if (!lines.empty()) {
        _y += 3;
        for (const Dynamic& line : lines) {
            g.drawString(hud::textOf(line), _MinX, _y);
            _y += h + 1;
        }
    }
}

}  // namespace scripts
