// Physics modes: names to codes and back, and the configuration's warning for a text that is no
// mode's name.
#include "../support/StateReset.h"
#include "../support/TraceRecorder.h"
#include "com/quorbel/Config.h"
#include "com/quorbel/models/PhysicsMode.h"

#include <gtest/gtest.h>

using com::quorbel::Config;
using com::quorbel::models::PhysicsMode;

namespace {

TEST(PhysicsMode, NamesCodesAndBack) {
    const std::pair<const char*, int> names[] = {
        {"NORMAL_PHYSICS", 0}, {"SIMPLE_PHYSICS", 1}, {"MINIMAL_PHYSICS", 2},
        // Exact names only: case, length and the digits of a code all fall back to normal.
        {"simple_physics", 0}, {"SIMPLE_PHYSICS ", 0}, {"1", 0}, {"2", 0}, {"", 0}, {"MINIMAL", 0}};
    for (const auto& [name, mode] : names) EXPECT_EQ(PhysicsMode::fromString(name), mode) << '"' << name << '"';

    const std::pair<int, const char*> codes[] = {
        {0, "NORMAL_PHYSICS"}, {1, "SIMPLE_PHYSICS"}, {2, "MINIMAL_PHYSICS"}, {-1, "NORMAL_PHYSICS"}, {3, "NORMAL_PHYSICS"}};
    for (const auto& [mode, name] : codes) EXPECT_EQ(PhysicsMode::toString(mode), name) << mode;

    for (int mode : {0, 1, 2}) EXPECT_EQ(PhysicsMode::fromString(PhysicsMode::toString(mode)), mode);
    // Stored codes pass unchecked.
    for (int code : {-1, 0, 7}) EXPECT_EQ(PhysicsMode::fromInt(code), code);
}

// Only hand-made files get here: the number 1 would select normal physics without a word.
TEST(PhysicsMode, AConfiguredTextThatIsNoModeWarnsNamingIt) {
    struct Case {
        const char* value;  // JSON
        int mode;
        bool warned;
    };
    const Case cases[] = {
        {R"("SIMPLE_PHYSICS")", 1, false}, {R"("MINIMAL_PHYSICS")", 2, false}, {R"("NORMAL_PHYSICS")", 0, false},
        {R"("1")", 0, true},  {"1", 0, true}, {R"("simple")", 0, true}, {R"("")", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        testsupport::resetAllStates();
        testsupport::TraceRecorder trace;
        Config::loadFromString(std::string(R"({"stageWidth": 480, "stageHeight": 432, "gameScale": 1, "physicsMode": )") +
                                   c.value + "}",
                               false);
        EXPECT_EQ(Config::state().physicsMode, c.mode);
        int warnings = 0;
        for (const auto& line : trace.lines) {
            if (line.find("\"physicsMode\" is " + std::string(c.value)) != std::string::npos &&
                line.find("NORMAL_PHYSICS") != std::string::npos) {
                ++warnings;
            }
        }
        EXPECT_EQ(warnings, c.warned ? 1 : 0) << (trace.lines.empty() ? "" : trace.lines.front());
    }
}

}  // namespace
