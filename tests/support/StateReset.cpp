// Linked into every test binary: after each test every registered engine-wide state goes back to
// its start values through the same walk a reload uses, so no test leaks statics into the next.
// Suites that build state once in SetUpTestSuite keep it outside the registered classes.
#include "StateReset.h"

#include "platform/io/Files.h"

#include <gtest/gtest.h>

namespace {

class StateReset : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override {
        testsupport::resetAllStates();
        // The game directory too, back to none (the working directory), as a fresh process starts:
        // a fixture that put back what gameDirectory() said before it left the working directory
        // of that moment set, and a later test's assets were looked for there.
        platform::io::Files::setGameDirectory({});
    }
};

// The listener list takes ownership; appended before main so that every test binary has it.
[[maybe_unused]] const bool installed = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new StateReset);
    return true;
}();

}  // namespace
