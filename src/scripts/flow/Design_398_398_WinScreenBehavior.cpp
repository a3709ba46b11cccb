/*
 * Tallies the finished game from its game attributes and shows the result. The start-up pass walks
 * one table of finds, adds a time bonus to the score and registers a drawing listener. Each frame
 * then builds its text from those stored totals, except the time left, which is read again from
 * "Game Timer". The registration at the end exposes the totals and the last drawn text as fields
 * by name.
 */
#include "scripts/flow/Design_398_398_WinScreenBehavior.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/graphics/G.h"
#include "com/quorbel/graphics/fonts/BitmapFont.h"
#include "com/quorbel/models/Font.h"
#include "isometric/ui/TextUtils.h"
#include "platform/core/ClassBuilder.h"
#include "scripts/flow/FlowListeners.h"
#include "platform/core/DynamicConvert.h"

#include <cmath>

namespace scripts {

using com::quorbel::Engine;
using com::quorbel::behavior::Script;
using com::quorbel::graphics::G;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using flow::bound;
using flow::drawingContext;
using flow::pressedArg;
using WinScreen = Design_398_398_WinScreenBehavior;

namespace {

// One attribute to look for, which of the two counters it raises, and the points it adds.
struct Find {
    const char* attribute;
    bool treasure;
    double score;
};

// The table holds 10 items and 6 treasures, the totals written out in line(), so a new row needs
// those texts changed too. All rows give 2500 + 6000 = 8500 points; with the 7500 bonus at 3600
// seconds that makes the 16,000 called perfect.
const Find FINDS[] = {
    {"Has Sword", false, 0},      {"Has Key 1", false, 0},    {"Has Key 3", false, 0},
    {"Has Key 2", false, 0},      {"Has Lamp", false, 0},     {"Has Shield", false, 500},
    {"Has Bow", false, 500},      {"Has Arrows", false, 500}, {"Has Wand", false, 1000},
    {"Has Necklace", true, 1000}, {"Has Emerald", true, 1000}, {"Has Coins", true, 1000},
    {"Has Goblet", true, 1000},   {"Has Gold", true, 1000},   {"Has Crown", true, 1000},
    {"Has Bomb", false, 0},
};

// "Game Timer" as a number; infinity and NaN count as no number.
double timerValue() {
    const double t = platform::core::scriptNumber(Script::getGameAttribute("Game Timer"));
    return std::isfinite(t) ? t : 0;
}

// Goes through an integer because std::to_string on a double would print "6.000000".
std::string whole(double n) { return std::to_string(platform::core::truncTo<std::int64_t>(n)); }

}  // namespace

WinScreen::Design_398_398_WinScreenBehavior(std::int32_t unused, com::quorbel::Engine* engine)
    : SceneScript(unused, engine) {
    // The values must match the field names registered at the end of the file.
    nameMap["msg"] = "_msg";
    nameMap["Items Found"] = "_ItemsFound";
    nameMap["Treasures Found"] = "_TreasuresFound";
    nameMap["Score"] = "_Score";
}

double WinScreen::timeBonus(double t) {
    // The negated test also turns away NaN. 900 seconds give 7500 * 0.5 = 3750; nothing caps the
    // bonus above 3600 seconds.
    if (!(t > 0) || !std::isfinite(t)) return 0;
    return std::ceil(7500 * std::sqrt(t / 3600));
}

std::string WinScreen::timeLeftLine(double v) {
    // 125.5 gives t = 125, m = 2 and s = 5, so "2 minutes, 5 seconds".
    const auto t = platform::core::truncTo<std::int64_t>(std::floor(v));
    const auto m = platform::core::truncTo<std::int64_t>(std::floor(v / 60));
    const auto s = t % 60;
    return "Time Left: " + std::to_string(m) + " minutes, " + std::to_string(s) + (s == 1 ? " second" : " seconds");
}

void WinScreen::init() {
    _ItemsFound = 0;
    _TreasuresFound = 0;
    _Score = 0;
    for (const auto& f : FINDS) {
        if (!flow::isSet(Script::getGameAttribute(f.attribute))) continue;
        (f.treasure ? _TreasuresFound : _ItemsFound) += 1;
        _Score += f.score;
    }
    const double t = timerValue();
    if (t > 0) {
        _Score += timeBonus(t);
    } else {
        // The time line reads the attribute again while drawing, so a negative or non-finite value
        // is replaced here.
        Script::setGameAttribute("Game Timer", Dynamic(0));
    }
    // The listener holds a weak pointer, so it does not keep the screen alive. shared_from_this
    // needs a shared owner, which the factory below provides.
    std::weak_ptr<WinScreen> weak = std::static_pointer_cast<WinScreen>(shared_from_this());
    addWhenDrawingListener(nullptr, Dynamic::function([weak](DynamicArray& args) {
                               auto me = weak.lock();
                               auto* g = drawingContext(args);
                               if (me && g) me->draw(*g);
                               return Dynamic();
                           }));
}

void WinScreen::forwardMessage(const std::string&) {}

std::string WinScreen::line(int index) const {
    // The index also picks the height in draw(), so the two orders must agree.
    switch (index) {
        case 0: return "You have completed your mission!";
        case 1: return "Items Found: " + whole(_ItemsFound) + " of 10";
        case 2: return "Treasures Found: " + whole(_TreasuresFound) + " of 6";
        case 3: return timeLeftLine(timerValue());
        case 4: return "Score: " + TextUtils::processNumber(_Score, ",");
        case 5: return "(16,000 is perfect)";
        case 6: return "Thanks for playing!";
        default: return ADDRESS;
    }
}

void WinScreen::draw(G& g) {
    auto b = getWrapper();
    if (!b || !b->enabled) return;
    g.translateToScreen();
    if (auto font = Script::getFont(FONT); font && font != g.font) g.setFont(font);
    if (!g.font) g.resetFont();
    const auto& font = g.font;
    const double scale = Engine::state().SCALE;
    const double h = font ? font->getHeight() / scale : 0;
    const double W = Script::getScreenWidth(), H = Script::getScreenHeight();
    // With h = 10 the first lines stand at 15, 37, 59, 81 and 103; the "perfect" note follows the
    // score closely at 114, and the last two count up from the bottom edge.
    const double ys[] = {h * 1.1 + 4, h * 3.3 + 4, h * 5.5 + 4, h * 7.7 + 4,
                         h * 9.9 + 4, h * 11 + 4,  H - (h * 3.3 + 2), H - (h * 1.1 + 2)};
    for (int i = 0; i < 8; ++i) {
        _msg = line(i);
        const double w = font && font->font ? font->font->getTextWidth(_msg, font->letterSpacing, 1) : 0;
        // The text width is divided by the scale to match the screen width: 300 at scale 2 on a
        // 480 wide screen starts at (480 - 150) * 0.5 = 165.
        g.drawString(_msg, (W - w / scale) * 0.5, ys[i]);
    }
}

}  // namespace scripts

ORVINT_REGISTER_CLASS(scripts::Design_398_398_WinScreenBehavior, "scripts.Design_398_398_WinScreenBehavior",
                      com::quorbel::behavior::SceneScript) {
    using B = scripts::Design_398_398_WinScreenBehavior;
    c.factory([](platform::core::DynamicArray&) { return std::make_shared<B>(0, nullptr); });
    c.field("_msg", &B::_msg)
        .field("_ItemsFound", &B::_ItemsFound)
        .field("_TreasuresFound", &B::_TreasuresFound)
        .field("_Score", &B::_Score);
}
