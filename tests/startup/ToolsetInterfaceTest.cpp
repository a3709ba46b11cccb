/*
 * Exercises the link between a starting game and its authoring tool over a real loopback socket,
 * with both ends driven from one thread. The test plays the tool: it accepts the connection, sends
 * packets and reads what came back, while preloadedUpdate() moves the game's end forward, so
 * nothing arrives unless the test pumps. Each packet is a four-byte length, a header of that
 * length and a body. Time-outs are measured on a manual clock, while socket delivery needs real
 * time. The LinkFramer tests leave the socket out and feed the bytes straight to the framer. Link
 * and configuration are static state, which the fixture resets around each test.
 */
#include "ApplicationMain.h"
#include "com/quorbel/Config.h"
#include "com/quorbel/utils/ToolsetInterface.h"
#include "platform/time/Clock.h"
#include "platform/assets/Assets.h"
#include "platform/assets/Decoders.h"
#include "platform/display/BitmapData.h"
#include "platform/io/MainThreadQueue.h"
#include "StartupTestSupport.h"
#include "../support/LoopbackListener.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using com::quorbel::Config;
using com::quorbel::utils::ToolsetInterface;

namespace {

// A listening socket on 127.0.0.1 that plays the authoring tool, driven from the test's thread.
struct FakeTool : testsupport::LoopbackListener {
    // Pumps the link until the tool has accepted its connection.
    bool accept() {
        // Both ends share this thread, so the loop has to alternate between them; waiting on one
        // alone would never finish. The bound turns a connection that doesn't come about into a
        // false result instead of a hang.
        for (int i = 0; i < 5000 && peer < 0; ++i) {
            ToolsetInterface::preloadedUpdate();
            tryAccept(1);
        }
        return peer >= 0;
    }
};

// The prefix counts the header only; the body's size travels inside the header as Content-Length,
// which generateHTTPHeader() adds.
std::string packet(const ToolsetInterface::HeaderLines& header, const std::string& body = "") {
    const std::string h = ToolsetInterface::generateHTTPHeader(header, body.size());
    std::string out;
    const std::uint32_t n = static_cast<std::uint32_t>(h.size());
    // Most significant byte first: a header of 300 bytes gets the prefix 00 00 01 2C. The casts
    // keep just the low eight bits of each shifted value.
    out += static_cast<char>(n >> 24), out += static_cast<char>(n >> 16), out += static_cast<char>(n >> 8),
        out += static_cast<char>(n);
    return out + h + body;
}

std::string status(const char* s) { return packet({{"Content-Type", "Status"}, {"Status", s}}); }
std::string loadScene(const char* id) {
    return packet({{"Content-Type", "Command"}, {"Command-Action", "Load Scene"}, {"Scene-ID", id}});
}

// Pumps the link a few times, giving the loopback time to deliver.
void pumpFor(int ms) {
    // Uses the real clock, because the loopback delivers in real time and the manual clock of the
    // tests would not wait for it.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        ToolsetInterface::preloadedUpdate();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

class ToolsetInterfaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ToolsetInterface::resetAllStatics();
        Config::resetStatics();
    }
    // Resets again after the test, so that an open link or a changed configuration doesn't reach
    // tests outside this fixture.
    void TearDown() override {
        ToolsetInterface::resetAllStatics();
        Config::resetStatics();
    }
    // The port is inserted as raw JSON text, so that a caller decides its type as well: -1, null
    // or a quoted "4242". Further settings in extra have to begin with their own comma.
    void configure(const std::string& port, const std::string& extra = "") {
        Config::loadFromString(R"({"stageWidth": 480, "stageHeight": 432, "gameScale": 1, "toolsetInterfacePort": )" + port + extra + "}",
                               false);
    }
    // As a member it exists before SetUp() and until after TearDown(), so it covers everything a
    // test does.
    startup_test::TraceRecorder trace;
};

TEST_F(ToolsetInterfaceTest, PortMinusOneOrNoneLeavesTheLinkOff) {
    for (const char* port : {"-1", "-1.0", "null"}) {
        SCOPED_TRACE(port);
        ToolsetInterface::resetAllStatics();
        // The recorder lives for the whole test, so lines of the previous port have to go before
        // the next one is checked.
        trace.lines.clear();
        configure(port);
        ToolsetInterface::create();
        EXPECT_TRUE(ToolsetInterface::state().ready);
        EXPECT_FALSE(ToolsetInterface::state().connected);
        EXPECT_TRUE(trace.lines.empty());
        platform::time::ManualClock clock(5000);
        ApplicationMain::waitForToolset(clock);
        // The clock has not moved: with the link off, create() already sets ready and the wait
        // returns without sleeping.
        EXPECT_EQ(clock.time, 5000);
    }
}

TEST_F(ToolsetInterfaceTest, ABadPortIsTracedAndLeavesTheLinkOff) {
    // The quotes are part of the JSON, which makes this a string and not a number. It is refused
    // although its digits would form a valid port.
    configure("\"4242\"");
    ToolsetInterface::create();
    EXPECT_TRUE(ToolsetInterface::state().ready);
    ASSERT_EQ(trace.lines.size(), 1u);
    EXPECT_NE(trace.lines[0].find("is not a TCP port"), std::string::npos);
}

TEST_F(ToolsetInterfaceTest, ARefusedConnectionGivesUpAtOnce) {
    int port;
    {
        // Opens a listener only to learn a free port, then closes it at the end of the block.
        // Nobody listens there any more, so the connection is refused.
        FakeTool closed;
        port = closed.port;
    }
    configure(std::to_string(port));
    ToolsetInterface::create();
    platform::time::ManualClock clock(10000);
    ApplicationMain::waitForToolset(clock);
    EXPECT_TRUE(ToolsetInterface::state().ready);
    // Below the two seconds that a silent tool costs, which shows that the refusal itself ended
    // the wait and not the time-out.
    EXPECT_LT(clock.time - 10000, 2000);
    EXPECT_TRUE(trace.has("GCI attempting to connect to toolset @localhost:" + std::to_string(port)));
    EXPECT_TRUE(trace.has("Couldn't establish gci connection."));
    bool ioError = false;
    // rfind() with position 0 tests for a prefix only. The rest of the line is left open because
    // the error's text depends on the system.
    for (const auto& l : trace.lines) ioError |= l.rfind("ioErrorHandler: ", 0) == 0;
    EXPECT_TRUE(ioError);
}

// The tool accepts the connection but sends nothing. Starting at 500, the wait has to give up
// between 2500 and 2600 on the manual clock, and the game then starts without the tool.
TEST_F(ToolsetInterfaceTest, AToolThatNeverAnswersCostsTwoSeconds) {
    FakeTool tool;
    configure(std::to_string(tool.port));
    ToolsetInterface::create();
    ASSERT_TRUE(tool.accept());
    platform::time::ManualClock clock(500);
    ApplicationMain::waitForToolset(clock);
    EXPECT_TRUE(ToolsetInterface::state().ready);
    EXPECT_FALSE(ToolsetInterface::state().connected);
    EXPECT_GT(clock.time - 500, 2000);
    EXPECT_LT(clock.time - 500, 2100);
    // The wait sleeps between its polls instead of spinning.
    EXPECT_GT(clock.sleeps, 1000);
    EXPECT_EQ(trace.count("Couldn't establish gci connection."), 1);
}

TEST_F(ToolsetInterfaceTest, AConnectedToolThatNeverGetsReadyIsGivenUpAfterTheSyncTimeout) {
    FakeTool tool;
    // Once the tool has said "Connected", the configured sync time-out of 5 s applies in place of
    // the two seconds, because preparing the assets may take longer than answering.
    configure(std::to_string(tool.port), R"(, "toolsetInterfaceSyncTimeout": 5)");
    ToolsetInterface::create();
    ASSERT_TRUE(tool.accept());
    tool.send(status("Connected"));
    // The status has to be read before the wait begins, so that the manual clock measures nothing
    // but the time spent waiting for "Assets Ready".
    pumpFor(50);
    ASSERT_TRUE(ToolsetInterface::state().connected);
    platform::time::ManualClock clock(0);
    ApplicationMain::waitForToolset(clock);
    EXPECT_TRUE(ToolsetInterface::state().ready);
    EXPECT_GT(clock.time, 5000);
    EXPECT_LT(clock.time, 5100);
    EXPECT_TRUE(trace.has("GCI connected. Waiting for updated assets."));
    EXPECT_TRUE(trace.has("The authoring tool connected but did not report its assets ready within 5 s; starting without it."));
}

// An image the tool replaces during the start-up wait is decoded, not dropped for want of a decoder.
TEST_F(ToolsetInterfaceTest, ImagesSentDuringTheWaitAreDecoded) {
    // Takes away a decoder that an earlier test may have set. The replacement can then succeed
    // only if the start-up code provides one itself.
    platform::assets::Decoders::setImageDecoder(nullptr);
    platform::display::BitmapData image(2, 1, true, 0xff336699);
    const auto png = image.encodePng();
    const std::string id = "assets/graphics/1x/sprite-1-0.png";
    FakeTool tool;
    configure(std::to_string(tool.port));
    ToolsetInterface::create();
    ASSERT_TRUE(tool.accept());
    // The three packets go out in one piece, and their order matters: the image has to come before
    // "Assets Ready", which ends the wait.
    tool.send(status("Connected") +
              packet({{"Content-Type", "Modified Asset"}, {"Asset-ID", id}, {"Asset-Type", "IMAGE"}},
                     std::string(png.begin(), png.end())) +
              status("Assets Ready"));
    // The system clock is used here because the packets are still on their way through the socket,
    // and a manual clock could run out before they arrive.
    ApplicationMain::waitForToolset(platform::time::Clock::system());
    ASSERT_TRUE(ToolsetInterface::state().connected);
    // Decoding runs on a worker; its result arrives through the main-thread queue.
    for (int i = 0; i < 2000 && !platform::assets::Assets::isReplaced(id); ++i) {
        platform::io::MainThreadQueue::drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(platform::assets::Assets::isReplaced(id));
    // Replacements are held for the whole process, so this one is removed before other tests ask
    // for assets.
    platform::assets::Assets::clearReplacements();
}

TEST_F(ToolsetInterfaceTest, TheHandshakeRegistersTakesTheConfigurationAndTheFirstScene) {
    FakeTool tool;
    configure(std::to_string(tool.port), R"(, "buildConfig": {"build": "dev", "n": [1, 2]}, "initSceneID": 3)");
    ToolsetInterface::create();
    ASSERT_TRUE(tool.accept());
    pumpFor(50);
    const std::string registration = tool.drain();
    // The build configuration is written back without spaces but with its keys in the same order.
    // That makes 25 bytes, so the header has to say "Content-Length: 25".
    const std::string json = R"({"build":"dev","n":[1,2]})";
    EXPECT_NE(registration.find("Content-Type: Client-Registration\r\nContent-Length: " + std::to_string(json.size()) +
                                "\r\n\r\n" + json),
              std::string::npos)
        << registration;
    // The configuration sent during the handshake replaces the settings silently.
    const std::string config = R"({"stageWidth": 320, "stageHeight": 240, "gameScale": 1, "toolsetInterfacePort": 1})";
    // Everything the tool says is sent and pumped before the wait. waitForToolset() therefore
    // finds the link ready and doesn't report a failed connection.
    tool.send(status("Connected") +
              packet({{"Content-Type", "Modified Asset"}, {"Asset-ID", "config/game-config.json"}, {"Asset-Type", "TEXT"}},
                     config) +
              loadScene("15") + status("Assets Ready"));
    pumpFor(50);
    platform::time::ManualClock clock(0);
    ApplicationMain::waitForToolset(clock);
    EXPECT_TRUE(ToolsetInterface::state().ready);
    EXPECT_TRUE(ToolsetInterface::state().connected);
    EXPECT_EQ(Config::state().stageWidth, 320);
    EXPECT_EQ(trace.count("Couldn't establish gci connection."), 0);
    for (const auto& l : trace.lines) EXPECT_EQ(l.rfind("value of ", 0), std::string::npos) << l;
    // The scene named before "Assets Ready" is the one start-up enters.
    EXPECT_EQ(Config::state().initSceneID, 15);
}

TEST_F(ToolsetInterfaceTest, FramingOfTheReader) {
    FakeTool tool;
    configure(std::to_string(tool.port));
    ToolsetInterface::create();
    ASSERT_TRUE(tool.accept());

    // One byte at a time, with a zero prefix before it: handled once, when the last byte arrives.
    const std::string whole = std::string(4, '\0') + loadScene("12");
    for (std::size_t i = 0; i + 1 < whole.size(); ++i) {
        tool.send(whole.substr(i, 1));
        pumpFor(1);
    }
    // Every byte but the last has been sent by now. The value is still 0, so an incomplete packet
    // has no effect.
    EXPECT_EQ(Config::state().initSceneID, 0);
    tool.send(whole.substr(whole.size() - 1));
    pumpFor(20);
    EXPECT_EQ(Config::state().initSceneID, 12);

    // Two packets in one piece, the first without a Content-Length: both, in order.
    std::string noLength = "Content-Type: Command\r\nCommand-Action: Load Scene\r\nScene-ID: 21\r\n\r\n";
    std::string prefix(4, '\0');
    // One byte is enough for the length: the header has 67 bytes, so the prefix is 00 00 00 43.
    // Without a Content-Length the body counts as empty, and the next packet starts right after
    // the blank line.
    prefix[3] = static_cast<char>(noLength.size());
    tool.send(prefix + noLength + loadScene("22"));
    pumpFor(30);
    // 22 and not 21 shows that both packets were handled in the order they were sent, the later
    // scene replacing the earlier.
    EXPECT_EQ(Config::state().initSceneID, 22);

    // A value whose text is no number reads as 0.
    tool.send(loadScene("x7"));
    pumpFor(30);
    // The change from 22 to 0 shows that the command was carried out, with its bad number read as
    // 0, and was not dropped.
    EXPECT_EQ(Config::state().initSceneID, 0);
}

TEST_F(ToolsetInterfaceTest, AnOversizedPacketClosesTheLink) {
    FakeTool tool;
    configure(std::to_string(tool.port));
    ToolsetInterface::create();
    ASSERT_TRUE(tool.accept());
    // The prefix announces 2147483647 bytes of header. The link closes on these four bytes alone,
    // without waiting for a header to follow.
    tool.send(std::string("\x7f\xff\xff\xff", 4));
    pumpFor(30);
    // Ready is set although the link failed, so that start-up goes on without the tool.
    EXPECT_TRUE(ToolsetInterface::state().ready);
    EXPECT_TRUE(ToolsetInterface::state().instance->isClosed());
    bool refused = false;
    for (const auto& l : trace.lines) refused |= l.rfind("GCI packet refused", 0) == 0;
    EXPECT_TRUE(refused);

    // A body announced beyond the limit in an otherwise good header.
    ToolsetInterface::resetAllStatics();
    FakeTool tool2;
    configure(std::to_string(tool2.port));
    ToolsetInterface::create();
    ASSERT_TRUE(tool2.accept());
    // Here the header is short and well formed, and the refusal can only come from its
    // Content-Length. No byte of the body is sent, so the size is judged before the body is
    // collected.
    std::string h = "Content-Type: Status\r\nContent-Length: 999999999\r\n\r\n";
    std::string prefix(4, '\0');
    prefix[3] = static_cast<char>(h.size());
    tool2.send(prefix + h);
    pumpFor(30);
    EXPECT_TRUE(ToolsetInterface::state().instance->isClosed());
}

TEST_F(ToolsetInterfaceTest, ParseAndWriteHeaders) {
    platform::io::ByteArray b;
    b.writeUTFBytes("Key: value\r\nNoSpace:abc\r\nUrl: http://x:1\r\nKey: later\r\n\r\n");
    const auto h = ToolsetInterface::parseHeader(b);
    EXPECT_EQ(h.at("Key"), "later");
    EXPECT_EQ(h.at("NoSpace"), "bc");
    EXPECT_EQ(h.at("Url"), "http://x:1");
    EXPECT_EQ(ToolsetInterface::generateHTTPHeader({{"A", "1"}}, 0), "A: 1\r\nContent-Length: 0\r\n\r\n");
}

// The framer alone, fed in pieces of every size from 1 byte to the whole stream at once.
TEST(LinkFramer, FramesPacketsWhateverThePieceSize) {
    const std::string stream = std::string(4, '\0') + packet({{"Content-Type", "Status"}, {"Status", "Connected"}}) +
                               packet({{"Content-Type", "Log"}}, "body") + packet({}, "");
    for (std::size_t piece = 1; piece <= stream.size(); ++piece) {
        SCOPED_TRACE(piece);
        com::quorbel::utils::LinkFramer framer;
        std::vector<com::quorbel::utils::LinkFramer::Packet> got;
        for (std::size_t at = 0; at < stream.size(); at += piece) {
            // take() moves p forward and lowers n by what it used, and returns a packet as soon as
            // one is complete. It is called until it returns nothing, since a large piece can hold
            // several packets; bytes of an unfinished one stay in the framer, so n ends at 0.
            const auto* p = reinterpret_cast<const std::uint8_t*>(stream.data() + at);
            std::size_t n = std::min(piece, stream.size() - at);
            while (auto packet = framer.take(p, n)) got.push_back(std::move(*packet));
            EXPECT_EQ(n, 0u);
        }
        ASSERT_EQ(got.size(), 3u);  // the zero prefix is a keep-alive, not a packet
        EXPECT_EQ(got[0].header.at("Status"), "Connected");
        EXPECT_EQ(std::string(got[1].body.begin(), got[1].body.end()), "body");
        // The last packet has no lines of its own, just the added Content-Length of 0. It still
        // counts as a packet, unlike the zero prefix.
        EXPECT_TRUE(got[2].body.empty());
        // Idle means that no part of a packet is left over once the stream has ended.
        EXPECT_TRUE(framer.idle());
    }
}

TEST(LinkFramer, RefusesOversizedHeadersAndBodiesAndTakesNothingMore) {
    struct Case {
        const char* name;
        std::string stream;
        const char* what;
        std::uint32_t size;
    };
    auto framed = [](const std::string& header) {
        const auto n = static_cast<std::uint32_t>(header.size());
        return std::string{static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
                           static_cast<char>(n)} +
               header;
    };
    // The largest body allowed is 67108864 bytes, so 67108865 is the first size refused.
    // 99999999999 doesn't fit into 32 bits and is reported as 0xffffffff, not wrapped round to a
    // smaller number that might pass.
    const Case cases[] = {
        {"header", std::string("\x7f\xff\xff\xff", 4) + "more", "header", 0x7fffffffu},
        {"body", framed("Content-Length: 99999999999\r\n\r\n"), "body", 0xffffffffu},
        {"body at the limit plus one", framed("Content-Length: 67108865\r\n\r\n"), "body", 67108865u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        com::quorbel::utils::LinkFramer framer;
        const auto* p = reinterpret_cast<const std::uint8_t*>(c.stream.data());
        std::size_t n = c.stream.size();
        EXPECT_FALSE(framer.take(p, n));
        ASSERT_TRUE(framer.refused());
        EXPECT_STREQ(framer.refused()->what, c.what);
        EXPECT_EQ(framer.refused()->size, c.size);
        // A refusal is final: a second call returns nothing and leaves n as it was. The "more"
        // behind the first case's prefix gives it bytes that it has to leave alone.
        const std::size_t left = n;
        EXPECT_FALSE(framer.take(p, n));
        EXPECT_EQ(n, left);
    }
}

TEST_F(ToolsetInterfaceTest, LogLinesQueuedBeforeTheConnectionGoOutInOrder) {
    FakeTool tool;
    configure(std::to_string(tool.port));
    ToolsetInterface::create();
    // From here on traced lines go to the link, which is not connected yet and has to hold them
    // back.
    platform::core::Trace::setHandler(&ToolsetInterface::gciTrace);
    TRACE_CLASS("Early", "first line");
    TRACE_CLASS("Early", "second line");
    ASSERT_TRUE(tool.accept());
    // Takes away what the link sends on connecting. The two early lines are looked for only in
    // what follows, so they must have waited for the tool's "Connected".
    tool.drain(50);
    tool.send(status("Connected"));
    pumpFor(50);
    const std::string sent = tool.drain();
    // Done before the checks, because a failing ASSERT leaves the test at once and the handler
    // would stay set for the tests after it.
    platform::core::Trace::restoreDefault();
    const auto first = sent.find("first line");
    const auto second = sent.find("second line");
    const auto connected = sent.find("GCI connected. Waiting for updated assets.");
    ASSERT_NE(first, std::string::npos) << sent;
    EXPECT_LT(first, second);
    // The link's own message about the connection is traced after the queued lines were recorded,
    // so it has to come out behind them.
    EXPECT_LT(second, connected);
    EXPECT_NE(sent.find("Content-Type: Log\r\nClass: Early\r\n"), std::string::npos) << sent;
}

}  // namespace
