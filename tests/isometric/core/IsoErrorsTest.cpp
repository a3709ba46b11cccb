/*
 * Drives the shared error log past its cap and checks what survives: the first MAX_ERRORS entries
 * stay, later ones are counted and traced but not stored, and the first message remains in
 * errorString. The log is static, so the tests reset it before relying on exact counts. Errors
 * enter through report, record or orvintError and reach the same state, parts of which DrawStack
 * exposes by name.
 */
#include "../../support/TraceRecorder.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/core/OrvintIsometric.h"
#include "platform/core/ClassRegistry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(IsoErrors, AFaultRepeatedEveryStepKeepsAThousandEntriesAndCountsTheRest) {
    IsoErrors::reset();
    for (int i = 0; i < 5000; ++i) IsoErrors::report("XX01", "step " + std::to_string(i));
    const auto& s = IsoErrors::state();
    ASSERT_EQ(s.errorCodes.size(), IsoErrors::MAX_ERRORS);
    ASSERT_EQ(s.errorStrings.size(), IsoErrors::MAX_ERRORS);
    EXPECT_EQ(s.errorStrings.back(), "XX01: step 999");
    // Steps 0 to 999 fill the log, so 5000 - 1000 = 4000 are dropped; reportCount is the sum of
    // kept and dropped.
    EXPECT_EQ(s.dropped, 4000u);
    EXPECT_EQ(IsoErrors::reportCount(), 5000u);
    EXPECT_EQ(s.errorString, "XX01: step 0");
}

TEST(IsoErrors, DroppedErrorsAreStillTraced) {
    IsoErrors::reset();
    for (std::size_t i = 0; i < IsoErrors::MAX_ERRORS; ++i) IsoErrors::record("XX01", "XX01: kept");
    // Made after the filling, so the trace it holds comes from the one report past the cap.
    testsupport::TraceRecorder trace;
    IsoErrors::report("XX02", "past the cap");
    EXPECT_TRUE(trace.has("OrvintEngine Error XX02: past the cap"));
    EXPECT_EQ(IsoErrors::state().errorCodes.back(), "XX01");
    EXPECT_EQ(IsoErrors::reportCount(), IsoErrors::MAX_ERRORS + 1);
}

TEST(IsoErrors, AResetStartsTheCountAgain) {
    for (std::size_t i = 0; i < IsoErrors::MAX_ERRORS + 3; ++i) IsoErrors::record("XX01", "XX01: x");
    IsoErrors::reset();
    EXPECT_FALSE(IsoErrors::state().errorState);
    EXPECT_EQ(IsoErrors::state().dropped, 0u);
    EXPECT_EQ(IsoErrors::reportCount(), 0u);
    OrvintIsometric::orvintError("XX03", "after the reset");
    EXPECT_EQ(IsoErrors::state().errorCodes, (std::vector<std::string>{"XX03"}));
}

TEST(IsoErrors, TheDrawStackReachesTheLogByName) {
    IsoErrors::reset();
    IsoErrors::report("XX04", "by name");
    const auto* info = platform::core::ClassRegistry::find("DrawStack");
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->getStatic("errorState").getBool());
    EXPECT_EQ(info->getStatic("errorString").toString(), "XX04: by name");
}

}  // namespace
