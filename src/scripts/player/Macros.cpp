/*
 * Turns the held arrow keys into a motion code and looks up directions and vectors by it in the
 * constant tables. The lookups share one bounds-checked helper, and scripts get the tables as
 * lists.
 */
#include "scripts/player/Macros.h"

#include "com/quorbel/behavior/Script.h"
#include "platform/core/ClassBuilder.h"

#include <utility>

namespace scripts {

namespace {

template <class T, std::size_t N>
T tableAt(const std::array<T, N>& table, std::int32_t index) {
    // The sign is tested before the cast, so a negative index cannot turn into a huge unsigned
    // one; motion code 16 or direction 10 gives 0.
    return index >= 0 && static_cast<std::size_t>(index) < N ? table[static_cast<std::size_t>(index)] : T(0);
}

}  // namespace

// The table as a script list.
template <class T, std::size_t N>
platform::core::Dynamic tableOf(const std::array<T, N>& table) {
    // Each call builds a new list, so a script that changes its copy does not touch the table.
    platform::core::DynamicArray out;
    out.reserve(N);
    for (const T v : table) out.emplace_back(v);
    return platform::core::Dynamic::array(std::move(out));
}

namespace {

}  // namespace

std::int32_t Macros::motionCode() {
    using com::quorbel::behavior::Script;
    // Up and right give 1 + 2 = 3, which maps to direction 9 and the vector (0, -1). Opposite keys
    // such as up and down give 5, whose entries are all 0.
    std::int32_t code = 0;
    if (Script::isKeyDown("up")) code += 1;
    if (Script::isKeyDown("right")) code += 2;
    if (Script::isKeyDown("down")) code += 4;
    if (Script::isKeyDown("left")) code += 8;
    return code;
}

std::int32_t Macros::directionCode(std::int32_t code) { return tableAt(dirCodes, code); }
double Macros::xDirKey(std::int32_t code) { return tableAt(xKeyDirs, code); }
double Macros::yDirKey(std::int32_t code) { return tableAt(yKeyDirs, code); }
double Macros::xDir(std::int32_t direction) { return tableAt(xDirs, direction); }
double Macros::yDir(std::int32_t direction) { return tableAt(yDirs, direction); }

}  // namespace scripts

using scripts::Macros;

ORVINT_REGISTER_STATICS(Macros, "scripts.Macros") {
    c.staticProperty("dirCodes", [] { return scripts::tableOf(Macros::dirCodes); }, nullptr)
        .staticProperty("xKeyDirs", [] { return scripts::tableOf(Macros::xKeyDirs); }, nullptr)
        .staticProperty("yKeyDirs", [] { return scripts::tableOf(Macros::yKeyDirs); }, nullptr)
        .staticProperty("xDirs", [] { return scripts::tableOf(Macros::xDirs); }, nullptr)
        .staticProperty("yDirs", [] { return scripts::tableOf(Macros::yDirs); }, nullptr)
        .staticMethod("motionCode", &Macros::motionCode)
        .staticMethod("directionCode", &Macros::directionCode)
        .staticMethod("xDirKey", &Macros::xDirKey)
        .staticMethod("yDirKey", &Macros::yDirKey)
        .staticMethod("xDir", &Macros::xDir)
        .staticMethod("yDir", &Macros::yDir);
}
