/*
 * Turns the held direction controls into a bit code and looks up directions and grid vectors for
 * it in fixed tables, then publishes the tables and constants by name. A caller takes motionCode
 * first and passes the result to directionCode, xDirKey or yDirKey; xDir and yDir expect the
 * direction code instead. The only value here that can change is the player's name, held in one
 * static State.
 */
#include "isometric/core/Consts.h"

#include "com/quorbel/behavior/Script.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/StaticState.h"

#include <string_view>

using platform::core::Dynamic;

Consts::State& Consts::state() {
    static State s;
    return s;
}

// Assigns over the same object instead of replacing it, so the address registered for CHAR_NAME
// stays valid.
void Consts::resetStatics() { state() = State{}; }

namespace {
// The one bounds check behind all five lookups: an index below 0 or at N and beyond yields 0,
// which the tables also use for no direction.
template <class T, std::size_t N>
T at(const std::array<T, N>& table, std::int32_t index) {
    return index >= 0 && static_cast<std::size_t>(index) < N ? table[static_cast<std::size_t>(index)] : T(0);
}

// Builds a new array on every read, so a caller that changes its list leaves the constant table as
// it was.
template <class T, std::size_t N>
Dynamic listOf(const std::array<T, N>& table) {
    platform::core::DynamicArray items;
    items.reserve(N);
    for (const auto& v : table) items.emplace_back(v);
    return Dynamic::array(std::move(items));
}
}  // namespace

std::int32_t Consts::motionCode() {
    using com::quorbel::behavior::Script;
    // The order is fixed by the tables: position i becomes bit i of the code, so swapping two
    // names would turn the character the wrong way.
    static constexpr std::array<std::string_view, 4> controls = {"up", "right", "down", "left"};
    std::int32_t code = 0;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        // Up and right held give 1 + 2 = 3; dirCodes[3] is 9 and the key vector is (0.0, -1.0),
        // while xDir(9) and yDir(9) give its opposite, (0.0, 1.0).
        if (Script::isKeyDown(std::string(controls[i]))) code += 1 << i;
    }
    return code;
}

std::int32_t Consts::directionCode(std::int32_t index) { return at(dirCodes, index); }
double Consts::xDirKey(std::int32_t index) { return at(xKeyDirs, index); }
double Consts::yDirKey(std::int32_t index) { return at(yKeyDirs, index); }
double Consts::xDir(std::int32_t index) { return at(xDirs, index); }
double Consts::yDir(std::int32_t index) { return at(yDirs, index); }

ORVINT_STATIC_STATE(Consts, "Consts");

ORVINT_REGISTER_STATICS(Consts, "Consts") {
    auto text = [&c](const char* name, const char* value) {
        // The lambda keeps only the pointer, which is enough because the values passed below are
        // string literals that live as long as the program.
        c.staticProperty(name, [value] { return std::string(value); }, nullptr);
    };
    c.staticField("CHAR_NAME", &Consts::state().CHAR_NAME);
    text("HUD_BEHAVIOR", Consts::HUD_BEHAVIOR);
    text("HP_BAR_EVENT", Consts::HP_BAR_EVENT);
    text("MV_BAR_EVENT", Consts::MV_BAR_EVENT);
    text("LIGHTS_OUT_EVENT", Consts::LIGHTS_OUT_EVENT);
    text("LIGHTS_ON_EVENT", Consts::LIGHTS_ON_EVENT);
    text("LIGHTS_UPDATE_EVENT", Consts::LIGHTS_UPDATE_EVENT);
    c.staticReadOnly("NPC_MAX_LEVEL", &Consts::NPC_MAX_LEVEL)
        .staticReadOnly("STOP_SPEED", &Consts::STOP_SPEED)
        .staticReadOnly("START_VELOCITY", &Consts::START_VELOCITY)
        .staticReadOnly("ACCEL_FACTOR", &Consts::ACCEL_FACTOR)
        .staticReadOnly("SLOWING_FACTOR", &Consts::SLOWING_FACTOR)
        .staticReadOnly("DAMAGE_DELAY", &Consts::DAMAGE_DELAY)
        .staticReadOnly("ATTACK_WARMUP", &Consts::ATTACK_WARMUP)
        .staticReadOnly("CLOSE_FACTOR", &Consts::CLOSE_FACTOR)
        .staticReadOnly("LITTLE_SOUND_SCALE", &Consts::LITTLE_SOUND_SCALE)
        .staticReadOnly("BIG_SOUND_SCALE", &Consts::BIG_SOUND_SCALE)
        .staticProperty("npcExpTable", [] { return listOf(Consts::npcExpTable); }, nullptr)
        .staticProperty("npcExpMultiplier", [] { return listOf(Consts::npcExpMultiplier); }, nullptr)
        .staticProperty("dirCodes", [] { return listOf(Consts::dirCodes); }, nullptr)
        .staticProperty("xKeyDirs", [] { return listOf(Consts::xKeyDirs); }, nullptr)
        .staticProperty("yKeyDirs", [] { return listOf(Consts::yKeyDirs); }, nullptr)
        .staticProperty("xDirs", [] { return listOf(Consts::xDirs); }, nullptr)
        .staticProperty("yDirs", [] { return listOf(Consts::yDirs); }, nullptr)
        .staticMethod("motionCode", &Consts::motionCode)
        .staticMethod("directionCode", &Consts::directionCode)
        .staticMethod("xDirKey", &Consts::xDirKey)
        .staticMethod("yDirKey", &Consts::yDirKey)
        .staticMethod("xDir", &Consts::xDir)
        .staticMethod("yDir", &Consts::yDir);
}
