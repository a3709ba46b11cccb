/*
 * Checks where log lines go: to a replacement sink if one is set, otherwise to the trace handler
 * together with the caller's position. The fixture installs a handler that records into lines, and
 * the tests read the result there or in their own sink.
 */
#include "platform/io/IoLog.h"

#include "platform/core/Trace.h"
#include "platform/core/TracePosition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::core::Dynamic;
using platform::core::Trace;
using platform::core::TracePosition;

namespace {

struct TraceLine {
    std::string text, file, method;
    int line;
};

class IoLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        Trace::setHandler([this](const Dynamic& v, const TracePosition& p) {
            lines.push_back({v.toString(), std::string(p.fileName()), p.methodName(), p.line});
        });
    }
    void TearDown() override {
        // Both hooks are process-wide and hold references into the test, so they are reset before
        // the fixture and its locals can be used by a later log line.
        platform::io::setLogSink({});
        Trace::restoreDefault();
    }
    std::vector<TraceLine> lines;
};

void reportMissingAsset(int& line) {
    // The expected number is that of the ioLog call just below, so the two lines must stay
    // adjacent.
    line = __LINE__ + 1;
    platform::io::ioLog("Asset not found: assets/x.png");
}

}  // namespace

// With no sink of its own, a line goes to the one trace handler, at the reporting caller.
TEST_F(IoLogTest, DefaultGoesThroughTheTraceWithTheCallersPosition) {
    int line = 0;
    reportMissingAsset(line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "Asset not found: assets/x.png");
    EXPECT_EQ(lines[0].file, "IoLogTest.cpp");
    EXPECT_EQ(lines[0].method, "reportMissingAsset");
    EXPECT_EQ(lines[0].line, line);
}

TEST_F(IoLogTest, SwappedSinkTakesTheLinesUntilReset) {
    std::vector<std::string> captured;
    auto previous = platform::io::setLogSink([&](const std::string& m, const std::source_location&) { captured.push_back(m); });
    EXPECT_FALSE(previous);  // the default is the trace, not a sink
    platform::io::ioLog("to the sink");
    EXPECT_EQ(captured, std::vector<std::string>{"to the sink"});
    EXPECT_TRUE(lines.empty());

    // The call returns the sink it replaces, which is non-empty this time. Later lines reach the
    // trace again and captured stays at one entry.
    EXPECT_TRUE(platform::io::setLogSink({}));
    platform::io::ioLog("to the trace");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "to the trace");
    EXPECT_EQ(captured.size(), 1u);
}
