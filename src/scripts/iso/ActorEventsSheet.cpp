// Sections: the table · the rules · registration
#include "scripts/iso/ActorEventsSheet.h"

#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/models/Actor.h"
#include "isometric/OrvintEngine.h"
#include "platform/core/ClassBuilder.h"

namespace scripts {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;

// --- the table ---

namespace {

// Pairs an actor type's id with the one rule its sheet applies at start-up. A type can have only
// one rule, so combined effects need a rule of their own, as HiddenSimulated shows.
struct Row {
    std::int32_t type;
    StartUpRule rule;
};

// The types with a rule: markers, hidden types, shadowless types, the projectile, the debris.
constexpr Row RULES[] = {
    {1195, StartUpRule::HiddenSimulated}, {1252, StartUpRule::HiddenSimulated},
    {1250, StartUpRule::HiddenSimulated}, {1233, StartUpRule::HiddenSimulated},
    {1211, StartUpRule::HiddenSimulated}, {1203, StartUpRule::HiddenSimulated},
    {1201, StartUpRule::HiddenSimulated}, {1199, StartUpRule::HiddenSimulated},
    {1197, StartUpRule::HiddenSimulated}, {1022, StartUpRule::HiddenSimulated},
    {571, StartUpRule::Hidden},           {842, StartUpRule::NoShadow},
    {840, StartUpRule::NoShadow},         {838, StartUpRule::NoShadow},
    {836, StartUpRule::NoShadow},         {834, StartUpRule::NoShadow},
    {832, StartUpRule::NoShadow},         {830, StartUpRule::NoShadow},
    {828, StartUpRule::NoShadow},         {732, StartUpRule::DrawTrace},
    {1004, StartUpRule::ShortLife},
};

// Counted from the sheet's init; until it has passed, the actor keeps whatever shadow multiplier
// it had.
constexpr double NO_SHADOW_DELAY_MS = 20;
// The longest a ShortLife actor lasts while its sheet stays enabled; leaving the screen can end it
// sooner.
constexpr double SHORT_LIFE_MS = 2000;

}  // namespace

StartUpRule startUpRuleOf(std::int32_t typeId) {
    // A linear scan in which the first match wins, so a second row for the same id would have no
    // effect. 1004 gives ShortLife, while 37 has no row and falls through to None.
    for (const auto& row : RULES) {
        if (row.type == typeId) return row.rule;
    }
    return StartUpRule::None;
}

// --- the rules ---

void applyStartUpRule(com::quorbel::behavior::ActorScript& sheet, StartUpRule rule) {
    auto actor = sheet.getActor();
    if (!actor) return;
    // The delayed steps capture this weak pointer instead of the shared one, so a pending timer
    // does not keep the actor alive.
    std::weak_ptr<com::quorbel::models::Actor> weakActor = actor;
    // There is no default case: a new enumerator without a case here would leave its actors
    // untouched, without any message.
    switch (rule) {
        case StartUpRule::None: return;
        case StartUpRule::HiddenSimulated:
            // Hiding alone is what the Hidden rule does; this one also keeps the actor simulated,
            // so its logic goes on although nothing of it is drawn.
            actor->makeAlwaysSimulate();
            actor->disableActorDrawing();
            return;
        case StartUpRule::Hidden: actor->disableActorDrawing(); return;
        case StartUpRule::NoShadow:
            // Bound to the actor: the engine drops the step when the actor is gone.
            Script::runLater(NO_SHADOW_DELAY_MS, Dynamic::function([weakActor](DynamicArray&) {
                                 // Only the shadow's multiplier goes to 0; the actor itself is
                                 // still drawn.
                                 if (auto a = weakActor.lock()) OrvintEngine::setShadowMultiplier(a, 0);
                                 return Dynamic();
                             }),
                             actor);
            return;
        // Just raises a flag on the actor; whatever acts on it lies outside this sheet.
        case StartUpRule::DrawTrace: actor->drawTrace = true; return;
        case StartUpRule::ShortLife: {
            // Two independent ends are set up, this one for leaving the screen and the timer below
            // for age, and whichever comes first removes the actor.
            actor->killSelfAfterLeavingScreen();
            // Taken from the sheet now but examined when the timer fires, so the wrapper must be
            // set before init runs. With none, the lock below fails and the timer recycles
            // nothing.
            std::weak_ptr<com::quorbel::behavior::Behavior> weakEntry = sheet.wrapper;
            Script::runLater(SHORT_LIFE_MS, Dynamic::function([weakActor, weakEntry](DynamicArray&) {
                                 auto a = weakActor.lock();
                                 auto entry = weakEntry.lock();
                                 // Enabled is read after the two seconds, not at the start:
                                 // disabling the sheet in the meantime spares the actor from the
                                 // timer, though not from the off-screen rule.
                                 if (a && entry && entry->enabled) Script::recycleActor(a);
                                 return Dynamic();
                             }),
                             actor);
            return;
        }
    }
}

}  // namespace scripts

// --- registration ---

// One line per sheet: the 21 with a rule, then the empty sheets of the game's other actor types.
#define ORVINT_ACTOR_SHEET(ID)                                                                                 \
    ORVINT_REGISTER_CLASS(scripts::ActorEventsSheet<ID>, "scripts.ActorEvents_" #ID,                            \
                          com::quorbel::behavior::ActorScript) {                                                \
        c.factory([](platform::core::DynamicArray& args) {                                                      \
            return std::make_shared<scripts::ActorEventsSheet<ID>>(                                             \
                0,                                                                                              \
                platform::core::fromDynamic<com::quorbel::ActorPtr>(args.size() > 1 ? args[1]                   \
                                                                                     : platform::core::Dynamic()), \
                nullptr);                                                                                       \
        });                                                                                                     \
    }

// The macro turns the id into both the template argument and the class name, so it must be a
// literal number: 1195 registers "scripts.ActorEvents_1195". The rule is not given here but looked
// up in RULES when init runs. A new type with a rule therefore needs two entries: a row without a
// line here has no sheet to apply it, and a line without a row makes an empty sheet.
ORVINT_ACTOR_SHEET(1195)
ORVINT_ACTOR_SHEET(1252)
ORVINT_ACTOR_SHEET(1250)
ORVINT_ACTOR_SHEET(1233)
ORVINT_ACTOR_SHEET(1211)
ORVINT_ACTOR_SHEET(1203)
ORVINT_ACTOR_SHEET(1201)
ORVINT_ACTOR_SHEET(1199)
ORVINT_ACTOR_SHEET(1197)
ORVINT_ACTOR_SHEET(1022)
ORVINT_ACTOR_SHEET(571)
ORVINT_ACTOR_SHEET(842)
ORVINT_ACTOR_SHEET(840)
ORVINT_ACTOR_SHEET(838)
ORVINT_ACTOR_SHEET(836)
ORVINT_ACTOR_SHEET(834)
ORVINT_ACTOR_SHEET(832)
ORVINT_ACTOR_SHEET(830)
ORVINT_ACTOR_SHEET(828)
ORVINT_ACTOR_SHEET(732)
ORVINT_ACTOR_SHEET(1004)
// The room's other types: the player, the lab player, the progress display, the crate, the statue.
ORVINT_ACTOR_SHEET(37)
ORVINT_ACTOR_SHEET(1275)
ORVINT_ACTOR_SHEET(1491)
ORVINT_ACTOR_SHEET(3010)
ORVINT_ACTOR_SHEET(3011)
