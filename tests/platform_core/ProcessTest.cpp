/*
 * Checks stack traces, error reports, memory figures, process exit and the seeded random sequence.
 * Two probe functions with external names give the trace tests a known symbol to search for. The
 * exit test ends a child process and reads what it left in a file, while the random test relies on
 * generator state shared by static calls.
 */
#include "platform/core/Error.h"
#include "platform/core/Process.h"
#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>
#include <unistd.h>

using platform::core::Process;
using platform::core::Random;

namespace coreprobe {
// Named and not inline, so its symbol shows in the stack text.
__attribute__((noinline)) std::string StackProbe() { return Process::stackTrace(); }
// Kept out of line for the same reason, so the stack recorded by the Error contains this name.
__attribute__((noinline)) void ThrowingProbe() { throw platform::core::Error("probe"); }
}  // namespace coreprobe

namespace {

TEST(Process, StackTraceNamesTheCallers) {
    std::string stack = coreprobe::StackProbe();
    EXPECT_NE(stack.find("coreprobe::StackProbe"), std::string::npos) << stack;
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // check.
    EXPECT_EQ(stack.rfind("#0 ", 0), 0u);
}

TEST(Process, ErrorsRecordWhereTheyWereRaised) {
    try {
        coreprobe::ThrowingProbe();
        FAIL();
    } catch (const platform::core::Error& e) {
        EXPECT_FALSE(e.callStack().empty());
        EXPECT_NE(e.stackText().find("coreprobe::ThrowingProbe"), std::string::npos) << e.stackText();
    }
}

TEST(Process, EscapedErrorReportEndsWithTheText) {
    try {
        coreprobe::ThrowingProbe();
    } catch (const std::exception& e) {
        std::string report = Process::escapedErrorReport(e);
        EXPECT_NE(report.find("coreprobe::ThrowingProbe"), std::string::npos);
        EXPECT_TRUE(report.ends_with("\nError : probe\n")) << report;
    }
    // A standard exception carries no recorded stack, so the report is just the final line, with
    // no line feed before it.
    EXPECT_EQ(Process::escapedErrorReport(std::runtime_error("plain")), "Error : plain\n");
}

TEST(Process, MemoryFigureIsPlausible) {
    std::int64_t bytes = Process::memoryBytes();
    EXPECT_GT(bytes, 1 << 20);
    EXPECT_GT(Process::memoryFigure(), 0u);
    // Each read is of the present figure, not the first one kept: 64 MB touched shows.
    std::vector<char> block(64u << 20, 1);
    // Asking for 48 of the 64 MB leaves room for other memory being released between the reads.
    EXPECT_GT(Process::memoryBytes(), bytes + (48 << 20));
    block.assign(block.size(), 2);
    EXPECT_GT(Process::memoryBytes(), bytes + (48 << 20)) << "a repeated read of the kept file";
}

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string gExitFile;
void appendCleanup() {
    // Append mode keeps the flushed output, so a handler that wrongly ran would show as extra text
    // after it.
    if (std::FILE* f = std::fopen(gExitFile.c_str(), "a")) {
        std::fputs("cleanup", f);
        std::fclose(f);
    }
}

TEST(ProcessDeathTest, ExitGameFlushesAndSkipsCleanUp) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Fixed name: the threadsafe death test re-runs this body in a new process.
    gExitFile = testing::TempDir() + "orvint_core_exit_game.txt";
    std::remove(gExitFile.c_str());
    // Output to a file is normally held in a buffer, so the text arrives only if exitGame flushes
    // it. The registered handler must not run, and the exit code must be 0.
    EXPECT_EXIT(
        {
            if (!std::freopen(gExitFile.c_str(), "w", stdout)) std::abort();
            std::atexit(appendCleanup);
            std::printf("unflushed line without a line feed");
            Process::exitGame();
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EQ(readFile(gExitFile), "unflushed line without a line feed");
    std::remove(gExitFile.c_str());
}

TEST(Random, SeededSequencesRepeatAndStayInRange) {
    Random::seed(42);
    std::vector<double> first;
    for (int i = 0; i < 1000; ++i) {
        double r = Random::next();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
        first.push_back(r);
    }
    // Goes back to the start of the current seed, 42, so the same thousand values must follow
    // exactly.
    Random::reset();
    for (double expected : first) ASSERT_EQ(Random::next(), expected);
    Random::seed(43);
    EXPECT_NE(Random::next(), first[0]);
    EXPECT_EQ(Random::currentSeed(), 43u);
}

}  // namespace
