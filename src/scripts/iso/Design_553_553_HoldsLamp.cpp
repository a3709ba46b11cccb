// Sections: helpers · construction and init · lighting · the listeners · registration
#include "scripts/iso/Design_553_553_HoldsLamp.h"

#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/models/Actor.h"
#include "isometric/OrvintEngine.h"
#include "isometric/character/Player.h"
#include "isometric/world/VObject.h"
#include "isometric/world/VObjectData.h"
#include "platform/core/ClassBuilder.h"

namespace scripts {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;

// --- helpers ---

namespace {

// burn() addresses its put-out event to this behaviour name on the actor.
const char* const LAMP_BEHAVIOUR = "Holds Lamp";

// The HUD's light meter follows this lamp as it follows the character's lantern.
void tellHud() { Script::sayToScene("HUD Behavior", "_customEvent_UpdateLightIcon", Dynamic()); }

// An unset attribute gives an empty string, which the callers treat as no lamp chosen; a value
// that is not a string is turned into its text.
std::string currentLamp() {
    const Dynamic v = Script::getGameAttribute("Current Lamp");
    return v.isNull() ? std::string() : v.isString() ? v.getString() : v.toString();
}

// Reads the stat from the carried item of that name and converts it to a number; a stat that is no
// number comes out as NaN, which matters for the fuel test in burn().
double lampStat(const std::string& lamp, const char* stat) {
    return platform::core::scriptNumber(Player::getStatFromInventory(lamp, stat));
}

// "Current Lamp" empty or naming nothing carried: the equipped light, else the first carried
// object with a light radius; without either it stays as it is.
void chooseLamp() {
    const std::string named = currentLamp();
    // A lamp that is named and still carried wins, even when another light is equipped.
    if (!named.empty() && Player::hasInventoryByName(named)) return;
    std::string pick = Player::firstTypeEquipped("light");
    if (pick.empty()) {
        for (const auto& obj : Player::state().inventory) {
            // Empty slots and objects without an index are passed over, since the name is read
            // through the index. The first match in inventory order is taken, whatever its radius.
            if (obj && obj->index && obj->hasStatistic("Light Radius")) {
                pick = obj->index->name;
                break;
            }
        }
    }
    if (!pick.empty()) Script::setGameAttribute("Current Lamp", Dynamic(pick));
}

}  // namespace

// --- construction and init ---

Design_553_553_HoldsLamp::Design_553_553_HoldsLamp(std::int32_t unused, const com::quorbel::ActorPtr& actor,
                                                   com::quorbel::Engine* engine)
    : ActorScript(unused, actor, engine) {
    // Left is the display name, right the field name as registered at the end of the file; the two
    // lists have to be changed together.
    static const std::pair<const char*, const char*> NAMES[] = {
        {"Actor", "actor"},     {"Specularity", "Specularity"}, {"xOffset", "xOffset"}, {"yOffset", "yOffset"},
        {"zOffset", "zOffset"}, {"Radius", "Radius"},           {"Power", "Power"},     {"Illuminated", "_Illuminated"},
        {"row", "_row"},        {"col", "_col"},                {"level", "_level"},    {"Lit Room", "_LitRoom"},
    };
    for (const auto& [display, field] : NAMES) nameMap[display] = field;
}

void Design_553_553_HoldsLamp::init() {
    // Only the flag is taken over from the game attribute, which lets trackCell() and burn() work;
    // registering the light itself is left to _customEvent_enablelamp().
    if (Script::getGameAttribute("Using Lamp").asBoolean()) _Illuminated = true;
    // The listeners hold a weak pointer so that they do not keep the behaviour alive; once it is
    // gone, lock() gives null and the call does nothing. shared_from_this() needs an existing
    // shared owner, so this cannot move into the constructor.
    std::weak_ptr<Design_553_553_HoldsLamp> weak = std::static_pointer_cast<Design_553_553_HoldsLamp>(shared_from_this());
    addWhenDrawingListener(nullptr, Dynamic::function([weak](DynamicArray&) {
                               if (auto me = weak.lock()) me->trackCell();
                               return Dynamic();
                           }));
    runPeriodically(BURN_MS, Dynamic::function([weak](DynamicArray&) {
                        if (auto me = weak.lock()) me->burn();
                        return Dynamic();
                    }),
                    getActor());
}

void Design_553_553_HoldsLamp::forwardMessage(const std::string&) {}

bool Design_553_553_HoldsLamp::storeCell() {
    // The first argument of gridActorPosition picks the axis: 0 gives the column, 1 the row and 2
    // the level.
    auto actor = getActor();
    const double row = OrvintEngine::rowAtGridY(OrvintEngine::gridActorPosition(1, actor));
    const double col = OrvintEngine::columnAtGridX(OrvintEngine::gridActorPosition(0, actor));
    const double level = OrvintEngine::levelAtGridZ(OrvintEngine::gridActorPosition(2, actor));
    // Compared before the three fields are overwritten; after the assignments the result would be
    // false for any ordinary position.
    const bool moved = row != _row || col != _col || level != _level;
    _row = row;
    _col = col;
    _level = level;
    return moved;
}

// --- lighting ---

void Design_553_553_HoldsLamp::_customEvent_enablelamp() {
    auto actor = getActor();
    if (!actor) return;
    // Has to come before currentLamp(), because it passes its choice on through the "Current Lamp"
    // attribute and not as a return value.
    chooseLamp();
    const std::string lamp = currentLamp();
    OrvintEngine::registerLightF(actor);
    OrvintEngine::setActorLightSpecularity(actor, Specularity);
    OrvintEngine::setGridLightOffsetX(actor, xOffset);
    OrvintEngine::setGridLightOffsetY(actor, yOffset);
    OrvintEngine::setGridLightOffsetZ(actor, zOffset);
    // Reach and power come from the item's stats, not from the Radius and Power fields, so two
    // lamps can light differently on the same holder.
    OrvintEngine::setActorLightReach(actor, lampStat(lamp, "Light Radius"));
    OrvintEngine::setActorLightPower(actor, lampStat(lamp, "Light Power"));
    _Illuminated = true;
    Script::setGameAttribute("Using Lamp", Dynamic(true));
    // Runs after the light's offsets, reach and power are set, so that the update works with the
    // new values.
    OrvintEngine::updateAllLights();
    // The result is dropped on purpose: the lights have just been updated, and storing the cell
    // now keeps the next trackCell() from updating them again for a holder who stands still.
    storeCell();
    tellHud();
}

void Design_553_553_HoldsLamp::_customEvent_disablelamp() {
    // Must run before "Current Lamp" is cleared on the next line, since the item is found through
    // that attribute.
    Player::setStatFromInventory(currentLamp(), "Burn Rate", Dynamic(0));
    Script::setGameAttribute("Current Lamp", Dynamic(std::string()));
    Script::setGameAttribute("Using Lamp", Dynamic(false));
    // Without an actor only the removal is skipped; the attributes, the flag and the HUD are still
    // brought up to date.
    if (auto actor = getActor()) OrvintEngine::removeLight(actor);
    _Illuminated = false;
    OrvintEngine::updateAllLights();
    tellHud();
}

// --- the listeners ---

void Design_553_553_HoldsLamp::trackCell() {
    // Runs for each drawn frame, so the lights are updated only when the cell has changed, not for
    // movement within a cell.
    if (!wrapperEnabled() || !_Illuminated) return;
    if (storeCell()) OrvintEngine::updateAllLights();
}

void Design_553_553_HoldsLamp::burn() {
    if (!wrapperEnabled() || !_Illuminated) return;
    const std::string lamp = currentLamp();
    const Dynamic fuel = Player::getStatFromInventory(lamp, "Fuel");
    const Dynamic rate = Player::getStatFromInventory(lamp, "Burn Rate");
    // Two integers give an integer, so the stored stat keeps its type: 10 less 3 is stored as 7.
    // The subtraction is done unsigned because signed overflow is undefined in C++; it wraps
    // instead. If either value is not an integer both are taken as numbers, so 2.5 less 1 gives
    // 1.5.
    const Dynamic left = fuel.isInt() && rate.isInt()
                             ? Dynamic(static_cast<std::int32_t>(static_cast<std::uint32_t>(fuel.getInt()) -
                                                                 static_cast<std::uint32_t>(rate.getInt())))
                             : Dynamic(platform::core::scriptNumber(fuel) - platform::core::scriptNumber(rate));
    // Stored before the HUD is told and before the fuel is read back below. With a rate of 3, a
    // fuel of 4 leaves 1 and the lamp stays lit, while 3 leaves 0 and it goes out.
    Player::setStatFromInventory(lamp, "Fuel", left);
    tellHud();
    // NaN is never below 1: a fuel that is no number keeps the lamp lit.
    if (lampStat(lamp, "Fuel") < 1) {
        Script::sayToScene("HUD Behavior", "_customBlock_hud_setmessage",
                           Dynamic::array(DynamicArray{Dynamic("The light goes out!")}));
        // Sent by name through the actor, so the lamp goes out along the same event that other
        // scripts can use.
        if (auto actor = getActor()) actor->say(LAMP_BEHAVIOUR, "_customEvent_disablelamp", Dynamic());
    }
}

}  // namespace scripts

// --- registration ---

using scripts::Design_553_553_HoldsLamp;

ORVINT_REGISTER_CLASS(Design_553_553_HoldsLamp, "scripts.Design_553_553_HoldsLamp",
                      com::quorbel::behavior::ActorScript) {
    using H = Design_553_553_HoldsLamp;
    // The actor is the second argument; the first is ignored. With fewer than two arguments a null
    // value is converted instead, and the engine starts as null.
    c.factory([](platform::core::DynamicArray& args) {
        return std::make_shared<H>(
            0, platform::core::fromDynamic<com::quorbel::ActorPtr>(args.size() > 1 ? args[1] : platform::core::Dynamic()),
            nullptr);
    });
    // The two events are registered by name because they are called through messages; trackCell()
    // and burn() are reached through the listeners from init() and need no entry.
    c.field("Specularity", &H::Specularity)
        .field("xOffset", &H::xOffset)
        .field("yOffset", &H::yOffset)
        .field("zOffset", &H::zOffset)
        .field("Radius", &H::Radius)
        .field("Power", &H::Power)
        .field("_Illuminated", &H::_Illuminated)
        .field("_row", &H::_row)
        .field("_col", &H::_col)
        .field("_level", &H::_level)
        .field("_LitRoom", &H::_LitRoom)
        .method("_customEvent_enablelamp", &H::_customEvent_enablelamp)
        .method("_customEvent_disablelamp", &H::_customEvent_disablelamp);
}
