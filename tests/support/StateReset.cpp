// Linked into every test binary: after each test every registered engine-wide state goes back to
// its start values through the same walk a reload uses, so no test leaks statics into the next.
// Suites that build state once in SetUpTestSuite keep it outside the registered classes.
#include "StateReset.h"

#include <gtest/gtest.h>

namespace {

class StateReset : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { testsupport::resetAllStates(); }
};

// The listener list takes ownership; appended before main so that every test binary has it.
[[maybe_unused]] const bool installed = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new StateReset);
    return true;
}();

}  // namespace
