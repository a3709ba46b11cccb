/*
 * Checks how trace calls reach a replaceable handler, with which position data, and what the log
 * level and debug switch hold back. The handler, level and switch are static state shared by the
 * whole process, so the fixture installs a recording handler before each test and puts the default
 * back afterwards. Tests that replace the handler themselves rely on that same cleanup. The last
 * test needs no handler and only takes method names out of signatures.
 */
#include "platform/core/Trace.h"
#include "platform/core/TracePosition.h"

#include <gtest/gtest.h>

#include <vector>

using platform::core::Dynamic;
using platform::core::Trace;
using platform::core::TracePosition;

namespace {

// Holds its own copies of the strings, so a record stays valid after the handler call that
// delivered it.
struct Line {
    std::string text, file, method, className;
    int line;
};

class TraceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The handler captures this, so it must not stay installed after the fixture is gone;
        // TearDown sees to that.
        Trace::setHandler([this](const Dynamic& v, const TracePosition& p) {
            lines.push_back({v.toString(), std::string(p.fileName()), p.methodName(), std::string(p.className), p.line});
        });
    }
    void TearDown() override {
        Trace::restoreDefault();
        // The level is static too, so a level set by one test would otherwise filter the next
        // one's lines.
        Trace::setLogLevel(3);
    }
    std::vector<Line> lines;
};

struct Widget {
    int where = 0;
    // The line is noted just before the trace, so the + 1 holds only while the two statements stay
    // adjacent.
    void report() {
        where = __LINE__ + 1;
        TRACE_CLASS("Widget", "from the widget");
    }
};

TEST_F(TraceTest, HandlerGetsValueAndCallerPosition) {
    // Must stay directly above the TRACE call, whose line it predicts.
    const int line = __LINE__ + 1;
    TRACE(Dynamic::array({1, 2}));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "[1,2]");
    EXPECT_EQ(lines[0].file, "TraceTest.cpp");
    EXPECT_EQ(lines[0].line, line);
    EXPECT_EQ(lines[0].className, "");

    Widget w;
    w.report();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].className, "Widget");
    EXPECT_EQ(lines[1].method, "report");
    EXPECT_EQ(lines[1].line, w.where);
}

TEST_F(TraceTest, SilenceAndRestore) {
    // This replaces the fixture's recording handler, which is why lines stays empty.
    Trace::silence();
    TRACE("dropped");
    EXPECT_TRUE(lines.empty());

    Trace::restoreDefault();
    // Capture has to begin before the trace, as the default handler writes straight to stdout.
    testing::internal::CaptureStdout();
    const int line = __LINE__ + 1;
    TRACE("to stdout");
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "TraceTest.cpp:" + std::to_string(line) + ": to stdout\n");
}

TEST_F(TraceTest, LogLevelFilters) {
    // A line passes when its level is at most the set one: at 2, levels 1 and 2 arrive and 3 is
    // dropped; at 0 even level 1 is.
    Trace::setLogLevel(2);
    platform::core::log(1, "important");
    platform::core::log(2, "normal");
    platform::core::log(3, "detail");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].text, "normal");
    Trace::setLogLevel(0);
    platform::core::log(1, "none");
    EXPECT_EQ(lines.size(), 2u);
    // Levels above the top are clamped, so 9 is stored as 5.
    Trace::setLogLevel(9);
    EXPECT_EQ(Trace::logLevel(), 5);
}

// Debug lines reach every handler marked as such; the default handler prints them only while
// they are shown, which they are not by default. A debug log line also follows the log level.
TEST_F(TraceTest, DebugLinesAreMarkedAndPrintedOnlyWhenShown) {
    std::vector<bool> marks;
    // marks is a local captured by reference, so this handler must not be called once the test
    // body has ended.
    Trace::setHandler([&](const Dynamic& v, const TracePosition& p) {
        lines.push_back({v.toString(), "", "", std::string(p.className), p.line});
        marks.push_back(p.debug);
    });
    Trace::setLogLevel(5);
    TRACE_CLASS("Screen", "plain");
    TRACE_DEBUG("Screen", "figures");
    platform::core::debugLog(5, "probe");
    // One step below the line's level is enough to drop it, so the count stays at three.
    Trace::setLogLevel(4);
    platform::core::debugLog(5, "too detailed");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].text, "figures");
    EXPECT_EQ(lines[1].className, "Screen");
    EXPECT_EQ(marks, (std::vector<bool>{false, true, true}));

    EXPECT_FALSE(Trace::debugShown());
    Trace::restoreDefault();
    for (bool shown : {false, true}) {
        Trace::setDebugShown(shown);
        testing::internal::CaptureStdout();
        TRACE_DEBUG("Screen", "figures");
        TRACE("always");
        const std::string out = testing::internal::GetCapturedStdout();
        // Comparing "found" with shown covers both rounds: absent while hidden, present while
        // shown. The plain line must print in both.
        EXPECT_EQ(out.find(": figures\n") != std::string::npos, shown) << out;
        EXPECT_NE(out.find(": always\n"), std::string::npos) << out;
    }
    // TearDown does not reset this switch, so the test has to.
    Trace::setDebugShown(false);
}

TEST_F(TraceTest, HandlerMayTraceAndReplaceItself) {
    int calls = 0;
    Trace::setHandler([&](const Dynamic&, const TracePosition&) {
        ++calls;
        // The running handler replaces itself and then traces again. The nested line must go to
        // the new handler, giving 1 + 10 = 11; if it went to the old one, the calls would recurse
        // without end.
        Trace::setHandler([&](const Dynamic&, const TracePosition&) { calls += 10; });
        TRACE("nested");
    });
    TRACE("first");
    EXPECT_EQ(calls, 11);
}

// The third signature has "::" inside template arguments and a second "(" inside void(int), so
// cutting at the last parenthesis or the first "::" would give the wrong name.
TEST(TracePositionTest, MethodNameOutOfSignatures) {
    const std::pair<const char*, const char*> cases[] = {
        {"void com::quorbel::Engine::begin(int)", "begin"},
        {"int main(int, char**)", "main"},
        {"std::vector<int> a::B<x::Y>::make(const std::function<void(int)>&) const", "make"},
        {"plain", "plain"},
    };
    for (const auto& [sig, name] : cases) {
        TracePosition p;
        p.function = sig;
        EXPECT_EQ(p.methodName(), name) << sig;
    }
}

}  // namespace
