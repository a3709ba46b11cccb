/*
 * Exercises the link between the game and an authoring tool over a real local port, with FakeTool
 * playing the tool's end. Most link tests take one path: configure loads the settings, create
 * opens the link from them, the fake tool accepts and answers the registration, and pumping lets
 * the link act on the packets that follow. Results are then read from the static state of
 * ToolsetInterface, Config and Assets, or from the recorded trace lines, so tests that run several
 * cases reset that state between them. Start-up waits and pauses take a clock as argument, which
 * lets most timeouts be measured on a ManualClock. The LinkFramer tests feed bytes straight to the
 * packet reader and need no socket.
 */
#include "ApplicationMain.h"
#include "ToolsetTestSupport.h"
#include "com/quorbel/Config.h"
#include "com/quorbel/utils/LinkFraming.h"
#include "com/quorbel/utils/ToolsetInterface.h"
#include "platform/assets/Assets.h"
#include "platform/assets/Decoders.h"
#include "platform/assets/PlatformDecoders.h"
#include "platform/core/ClassRegistry.h"
#include "platform/display/BitmapData.h"
#include "platform/io/IoLog.h"
#include "platform/io/MainThreadQueue.h"
#include "platform/time/Clock.h"
#include "../support/StateReset.h"
#include "../support/TraceRecorder.h"
#include "platform/time/ManualClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>

using com::quorbel::Config;
using com::quorbel::utils::ToolsetInterface;
using namespace toolset_test;

namespace {

// Holds what the link tests share: a recorder for trace lines and helpers that build and load a
// configuration. A test must call configure before ToolsetInterface::create, because the link
// works from the settings it read at that moment and ignores later changes to them.
class ToolsetInterfaceTest : public ::testing::Test {
protected:
    // Replaced assets are kept statically, so without this an id sent in one test would still
    // count as replaced in the next.
    void TearDown() override {
        platform::assets::Assets::clearReplacements();
    }
    // A configuration with the port and, unless `extra` says otherwise, the test token.
    static std::string configText(const std::string& port, const std::string& extra = "", bool token = true) {
        // The port goes in as raw JSON, which is what lets a test pass null or a quoted string.
        // The extra text is spliced in just before the closing brace, so it has to begin with a
        // comma, as in `, "initSceneID": 3`.
        return R"({"stageWidth": 480, "stageHeight": 432, "gameScale": 1, "toolsetInterfacePort": )" + port +
               (token ? R"(, "toolsetInterfaceToken": ")" + TOKEN + "\"" : std::string()) + extra + "}";
    }
    void configure(const std::string& port, const std::string& extra = "", bool token = true) {
        Config::loadFromString(configText(port, extra, token), false);
    }
    // Tells whether some recorded line starts with the prefix; rfind with position 0 can match
    // only at the start of the line. It serves for messages whose tail varies, such as the text of
    // a system or parser error.
    bool traced(const std::string& prefix) const {
        for (const auto& l : trace.lines) {
            if (l.rfind(prefix, 0) == 0) return true;
        }
        return false;
    }
    testsupport::TraceRecorder trace;
};

// A port of -1, written as an integer or a fraction, and a null port all mean that no link is
// wanted. The link then counts as ready straight away, traces nothing, and costs start-up no time.
TEST_F(ToolsetInterfaceTest, PortMinusOneOrNoneLeavesTheLinkOff) {
    for (const char* port : {"-1", "-1.0", "null"}) {
        SCOPED_TRACE(port);
        // The link's state and the recorded lines outlive a pass of the loop, so a stale ready
        // flag or line from the previous case could decide the checks of this one.
        testsupport::resetAllStates();
        trace.lines.clear();
        configure(port);
        ToolsetInterface::create();
        EXPECT_TRUE(ToolsetInterface::state().ready);
        EXPECT_FALSE(ToolsetInterface::state().connected);
        EXPECT_TRUE(trace.lines.empty());
        platform::time::ManualClock clock(5000);
        ApplicationMain::waitForToolset(clock);
        // The clock still stands at its starting value, so the wait returned without sleeping on
        // it.
        EXPECT_EQ(clock.time, 5000);
    }
}

TEST_F(ToolsetInterfaceTest, ABadPortIsTracedAndLeavesTheLinkOff) {
    // The escaped quotes make the port a JSON string. Its digits would form a valid port, yet text
    // is refused rather than converted.
    configure("\"4242\"");
    ToolsetInterface::create();
    EXPECT_TRUE(ToolsetInterface::state().ready);
    ASSERT_EQ(trace.lines.size(), 1u);
    EXPECT_NE(trace.lines[0].find("is not a TCP port"), std::string::npos);
}

// Anyone who reaches the port could drive the game: no token, no link, and no connection tried.
TEST_F(ToolsetInterfaceTest, APortWithoutATokenLeavesTheLinkOff) {
    for (const char* extra : {"", R"(, "toolsetInterfaceToken": "")", R"(, "toolsetInterfaceToken": null)"}) {
        SCOPED_TRACE(extra);
        testsupport::resetAllStates();
        trace.lines.clear();
        // A tool really listens on the configured port, so an attempt to connect would succeed and
        // be seen by tryAccept below. Without a listener, the missing connection would prove
        // nothing.
        FakeTool tool;
        // Passing false keeps configText from adding its own token, so the only token key in the
        // configuration is the one in the extra text, if there is one.
        configure(std::to_string(tool.port), extra, false);
        ToolsetInterface::create();
        EXPECT_TRUE(ToolsetInterface::state().ready);
        EXPECT_EQ(trace.lines, std::vector<std::string>{ToolsetInterface::NEEDS_TOKEN});
        ToolsetInterface::preloadedUpdate();
        EXPECT_FALSE(tool.tryAccept(50));
    }
}

// A token that is not text is nobody's chosen secret: refused in one line, which does not show
// it, and the link stays off.
TEST_F(ToolsetInterfaceTest, ATokenThatIsNotTextLeavesTheLinkOff) {
    // Each entry is raw JSON: a whole number, a boolean, a fraction, an array and an object. None
    // may be turned into text and used as a token.
    for (const char* token : {"12345", "true", "1.5", "[\"a\"]", "{\"k\": \"v\"}"}) {
        SCOPED_TRACE(token);
        ToolsetInterface::resetAllStatics();
        trace.lines.clear();
        FakeTool tool;
        configure(std::to_string(tool.port), std::string(R"(, "toolsetInterfaceToken": )") + token, false);
        auto link = ToolsetInterface::create();
        EXPECT_TRUE(ToolsetInterface::state().ready);
        EXPECT_TRUE(link->isGone());
        // Comparing the whole list with one constant line checks two things at once: that a single
        // line was traced, and that the rejected value appears nowhere in it.
        EXPECT_EQ(trace.lines, std::vector<std::string>{ToolsetInterface::TOKEN_NOT_TEXT});
        EXPECT_FALSE(tool.tryAccept(30));
    }
}

TEST_F(ToolsetInterfaceTest, ARefusedConnectionGivesUpAtOnce) {
    int port;
    {
        // The fake tool claims a port and gives it up when this block ends. That leaves a number
        // on which nothing listens, so the connection attempt below is refused.
        FakeTool closed;
        port = closed.port;
    }
    configure(std::to_string(port));
    ToolsetInterface::create();
    platform::time::ManualClock clock(10000);
    ApplicationMain::waitForToolset(clock);
    EXPECT_TRUE(ToolsetInterface::state().ready);
    // A tool that accepts but stays silent costs a little over 2000 ms, so staying under that
    // shows that the refusal ended the wait and not the timeout.
    EXPECT_LT(clock.time - 10000, 2000);
    EXPECT_TRUE(trace.has("GCI attempting to connect to toolset @localhost:" + std::to_string(port)));
    EXPECT_TRUE(trace.has("Couldn't establish gci connection."));
    EXPECT_TRUE(traced("ioErrorHandler: "));
}

TEST_F(ToolsetInterfaceTest, ANonLoopbackHostIsTracedOnceAsUnencrypted) {
    // The test neither waits nor pumps after create, so the warning has to be traced while the
    // link is being set up, whether or not the host ever answers.
    configure("4242", R"(, "toolsetInterfaceHost": "192.0.2.1")");
    ToolsetInterface::create();
    int unencrypted = 0;
    // The comparison gives a bool that adds 0 or 1, which counts the matching lines. The test
    // wants exactly one, so a repeated warning fails as well.
    for (const auto& l : trace.lines) unencrypted += l.find("not encrypted") != std::string::npos;
    EXPECT_EQ(unencrypted, 1);
    testsupport::resetAllStates();
    trace.lines.clear();
    configure("4242", R"(, "toolsetInterfaceHost": "127.0.0.1")");
    ToolsetInterface::create();
    for (const auto& l : trace.lines) EXPECT_EQ(l.find("not encrypted"), std::string::npos) << l;
}

TEST_F(ToolsetInterfaceTest, AToolThatNeverAnswersCostsTwoSeconds) {
    FakeTool tool;
    configure(std::to_string(tool.port));
    ToolsetInterface::create();
    // The connection is taken but the registration is never answered. An open socket alone does
    // not make the link connected; that needs the tool's answer.
    ASSERT_TRUE(tool.accept());
    platform::time::ManualClock clock(500);
    ApplicationMain::waitForToolset(clock);
    EXPECT_TRUE(ToolsetInterface::state().ready);
    EXPECT_FALSE(ToolsetInterface::state().connected);
    // The clock starts at 500, so the wait has to end between 2500 and 2600. The margin of 100 ms
    // leaves room for the last poll to overshoot the limit.
    EXPECT_GT(clock.time - 500, 2000);
    EXPECT_LT(clock.time - 500, 2100);
    // The wait sleeps between its polls instead of spinning.
    EXPECT_GT(clock.sleeps, 1000);
    EXPECT_EQ(trace.count("Couldn't establish gci connection."), 1);
}

TEST_F(ToolsetInterfaceTest, AConnectedToolThatNeverGetsReadyIsGivenUpAfterTheSyncTimeout) {
    FakeTool tool;
    // This timeout is given in seconds, so 5 becomes 5000 ms on the clock. It applies once the
    // tool has authenticated, in place of the two seconds allowed for a tool that does not answer.
    configure(std::to_string(tool.port), R"(, "toolsetInterfaceSyncTimeout": 5)");
    ToolsetInterface::create();
    // Sends the right answer but no "Assets Ready" status, so the link is connected while the
    // start-up wait still has something to wait for.
    tool.authenticate();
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
    // Takes away any decoder that is already installed, so the image below can be decoded only if
    // the code run from here on installs one itself.
    platform::assets::Decoders::setImageDecoder(nullptr);
    platform::display::BitmapData image(2, 1, true, 0xff336699);
    const auto png = image.encodePng();
    const std::string id = "assets/graphics/1x/sprite-1-0.png";
    FakeTool tool;
    configure(std::to_string(tool.port));
    ToolsetInterface::create();
    ASSERT_TRUE(tool.accept());
    // The order within this piece matters. The answer must come first, because packets ahead of it
    // are dropped, and the status comes last because it ends the start-up wait, after the image
    // has been received.
    tool.send(tool.connected() + asset(id, "IMAGE", std::string(png.begin(), png.end())) + status("Assets Ready"));
    ApplicationMain::waitForToolset(platform::time::Clock::system());
    ASSERT_TRUE(ToolsetInterface::state().connected);
    // Decoding runs on a worker; its result arrives through the main-thread queue.
    for (int i = 0; i < 2000 && !platform::assets::Assets::isReplaced(id); ++i) {
        platform::io::MainThreadQueue::drain();
        // At most 2000 rounds of at least 1 ms each, so a decode that never finishes makes the
        // check below fail after a few seconds instead of hanging the run.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(platform::assets::Assets::isReplaced(id));
}

TEST_F(ToolsetInterfaceTest, TheHandshakeRegistersTakesTheConfigurationAndTheFirstScene) {
    FakeTool tool;
    // The build description should come back as the registration's body in compact JSON, without
    // the spaces used here. Scene 3 is set so that the tool has a value to override.
    configure(std::to_string(tool.port), R"(, "buildConfig": {"build": "dev", "n": [1, 2]}, "initSceneID": 3)");
    ToolsetInterface::create();
    ASSERT_TRUE(tool.accept());
    const Packet registration = tool.registration();
    EXPECT_EQ(registration.header.at("Content-Type"), "Client-Registration");
    EXPECT_EQ(registration.body, R"({"build":"dev","n":[1,2]})");
    // 16 random bytes in lowercase hex, the one the link checks the answer against.
    const std::string nonce = registration.header.at("Client-Nonce");
    EXPECT_EQ(nonce.size(), 32u);
    EXPECT_EQ(nonce.find_first_not_of("0123456789abcdef"), std::string::npos) << nonce;
    EXPECT_EQ(nonce, ToolsetInterface::state().instance->getNonce());
    // The configuration sent during the handshake replaces the settings silently.
    const std::string config = configText("1");
    // This configuration names neither a port nor a token. The link must stay connected all the
    // same, since it keeps the settings that create read.
    tool.send(tool.connected() + asset("config/game-config.json", "TEXT", R"({"stageWidth": 320, "stageHeight": 240, "gameScale": 1})") +
              loadScene("15") + status("Assets Ready"));
    pumpFor(50);
    platform::time::ManualClock clock(0);
    ApplicationMain::waitForToolset(clock);
    EXPECT_TRUE(ToolsetInterface::state().ready);
    EXPECT_TRUE(ToolsetInterface::state().connected);
    EXPECT_EQ(Config::state().stageWidth, 320);
    EXPECT_EQ(trace.count("Couldn't establish gci connection."), 0);
    // Once start-up is over, a configuration from the tool traces a line beginning "value of" for
    // a changed setting. During the handshake no such line may appear, although stageWidth went
    // from 480 to 320.
    for (const auto& l : trace.lines) EXPECT_EQ(l.rfind("value of ", 0), std::string::npos) << l;
    // The scene named before "Assets Ready" is the one start-up enters.
    EXPECT_EQ(Config::state().initSceneID, 15);
}

// Without a build description the registration still goes, with an empty body: the nonce must.
TEST_F(ToolsetInterfaceTest, TheRegistrationIsSentWithoutABuildDescription) {
    FakeTool tool;
    configure(std::to_string(tool.port));
    ToolsetInterface::create();
    ASSERT_TRUE(tool.accept());
    const Packet registration = tool.registration();
    EXPECT_EQ(registration.header.at("Content-Type"), "Client-Registration");
    EXPECT_EQ(registration.header.at("Content-Length"), "0");
    EXPECT_EQ(registration.header.at("Client-Nonce").size(), 32u);
}

// The right answer is the lowercase hex HMAC, keyed with the token, of AUTH_PREFIX followed by the
// nonce from the registration. The cases each spoil one part of that: the key, the nonce, the
// prefix, the letter case or the length, or leave the answer out. Every one of them must close the
// link.
TEST_F(ToolsetInterfaceTest, AWrongOrMissingAnswerClosesTheLink) {
    struct Case {
        const char* name;
        std::function<std::string(const std::string& nonce)> auth;  // nullptr: no "Tool-Auth"
    };
    const Case cases[] = {
        {"missing", nullptr},
        {"another token", [](const std::string& n) { return hmacHex("not-the-token", ToolsetInterface::AUTH_PREFIX + n); }},
        {"another nonce", [](const std::string&) { return hmacHex(TOKEN, std::string(ToolsetInterface::AUTH_PREFIX) + "00"); }},
        {"no prefix", [](const std::string& n) { return hmacHex(TOKEN, n); }},
        {"upper case", [](const std::string& n) {
             // The digest is correct and only its letter case differs, so this case fails only if
             // the link compares the text exactly as sent.
             std::string h = hmacHex(TOKEN, ToolsetInterface::AUTH_PREFIX + n);
             // toupper is undefined for negative values other than EOF, and a plain char can be
             // negative, hence the cast to unsigned char first.
             for (char& c : h) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
             return h;
         }},
        {"cut short", [](const std::string& n) { return hmacHex(TOKEN, ToolsetInterface::AUTH_PREFIX + n).substr(0, 63); }},
        {"empty", [](const std::string&) { return std::string(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::resetAllStates();
        trace.lines.clear();
        // Gives the scene a known value, so the check at the end of the case can tell that the
        // trailing scene command was not carried out.
        Config::state().initSceneID = 0;
        FakeTool tool;
        configure(std::to_string(tool.port));
        ToolsetInterface::create();
        ASSERT_TRUE(tool.accept());
        const std::string nonce = tool.registration().header["Client-Nonce"];
        // Built by hand because the fake tool's own connected() gives the right answer. In the
        // "missing" case the status still claims "Connected" but carries no Tool-Auth line.
        ToolsetInterface::HeaderLines h{{"Content-Type", "Status"}, {"Status", "Connected"}};
        if (c.auth) h.push_back({"Tool-Auth", c.auth(nonce)});
        // What follows the failed answer in the same piece is not obeyed.
        tool.send(frame(h) + loadScene("9") + status("Assets Ready"));
        pumpFor(40);
        EXPECT_TRUE(trace.has(ToolsetInterface::AUTH_FAILED));
        EXPECT_FALSE(ToolsetInterface::state().connected);
        // Ready is set although the tool's "Assets Ready" was ignored. It comes from the failure
        // itself, and that is why the wait below takes no time at all.
        EXPECT_TRUE(ToolsetInterface::state().ready);
        EXPECT_TRUE(ToolsetInterface::state().instance->isClosed());
        EXPECT_EQ(Config::state().initSceneID, 0);
        // The start-up goes on at once.
        platform::time::ManualClock clock(0);
        ApplicationMain::waitForToolset(clock);
        EXPECT_EQ(clock.time, 0);
    }
}

TEST_F(ToolsetInterfaceTest, PacketsBeforeTheAnswerAreDroppedAndTracedOncePerKind) {
    FakeTool tool;
    configure(std::to_string(tool.port));
    ToolsetInterface::create();
    ASSERT_TRUE(tool.accept());
    // The right answer is prepared here but held back, so that the packets below reach the link
    // while it is still unauthenticated.
    const std::string answer = tool.connected();
    tool.send(loadScene("4") + loadScene("5") + asset("assets/data/a.txt", "TEXT", "x") + status("Assets Ready") +
              tolvex("Run Script", "x"));
    pumpFor(40);
    EXPECT_EQ(Config::state().initSceneID, 0);
    // The "Assets Ready" status was dropped along with the rest. Had it been obeyed, start-up
    // would have gone on without an authenticated tool.
    EXPECT_FALSE(ToolsetInterface::state().ready);
    EXPECT_FALSE(platform::assets::Assets::isReplaced("assets/data/a.txt"));
    int dropped = 0, droppedCommands = 0;
    // Five packets were sent but only four kinds. The two scene commands share the kind "Command"
    // and so share one line, which keeps a talkative tool from flooding the trace.
    for (const auto& l : trace.lines) {
        if (l.find("has not authenticated") == std::string::npos) continue;
        ++dropped;
        droppedCommands += l.find("\"Command\"") != std::string::npos;
    }
    EXPECT_EQ(droppedCommands, 1);
    EXPECT_EQ(dropped, 4);  // Command, Modified Asset, Status, Tolvex
    EXPECT_EQ(ToolsetInterface::state().instance->tolvex, nullptr);
    // The right answer still opens the link.
    tool.send(answer + loadScene("6"));
    // Dropping early packets leaves the connection open and the nonce valid, unlike a wrong
    // answer, which closes the link for good.
    pumpFor(40);
    EXPECT_TRUE(ToolsetInterface::state().connected);
    EXPECT_EQ(Config::state().initSceneID, 6);
}

TEST_F(ToolsetInterfaceTest, FramingOfTheReader) {
    FakeTool tool;
    configure(std::to_string(tool.port));
    ToolsetInterface::create();
    tool.authenticate();

    // One byte at a time, with a zero prefix before it: handled once, when the last byte arrives.
    const std::string whole = std::string(4, '\0') + loadScene("12");
    // Stops one byte short of the end, so the scene must still be 0 after the loop. The last byte
    // is sent separately and completes the packet.
    for (std::size_t i = 0; i + 1 < whole.size(); ++i) {
        tool.send(whole.substr(i, 1));
        pumpFor(1);
    }
    EXPECT_EQ(Config::state().initSceneID, 0);
    tool.send(whole.substr(whole.size() - 1));
    pumpFor(20);
    EXPECT_EQ(Config::state().initSceneID, 12);

    // Two packets in one piece, the first without a Content-Length: both, in order.
    tool.send(rawFrame("Content-Type: Command\r\nCommand-Action: Load Scene\r\nScene-ID: 21\r\n\r\n") + loadScene("22"));
    pumpFor(30);
    // Scene 22 is the later of the two, so finding it shows that the second packet was read as a
    // packet of its own. Had the missing Content-Length been taken for a body, the bytes of the
    // second packet would have been swallowed.
    EXPECT_EQ(Config::state().initSceneID, 22);

    // A value whose text is no number reads as 0.
    tool.send(loadScene("x7"));
    pumpFor(30);
    // The scene was 22 before this packet, so 0 shows that the command was carried out with the
    // unreadable number taken as 0, not that it was skipped.
    EXPECT_EQ(Config::state().initSceneID, 0);
}

TEST_F(ToolsetInterfaceTest, OversizedOrNegativeLengthsCloseTheLink) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* traced;
    };
    // The header length is big-endian: the bytes 00 01 00 01 give 65536 + 1 = 65537, one more than
    // 64 KiB. For the body, 64 * 1024 * 1024 + 1 = 67108865. The raw strings are built with an
    // explicit length of 4, because a literal containing zero bytes would otherwise end at the
    // first one.
    const Case cases[] = {
        {"header of 64 KiB + 1", std::string("\x00\x01\x00\x01", 4), "GCI packet refused: its header of 65537 bytes"},
        {"header of 2^31 - 1", std::string("\x7f\xff\xff\xff", 4), "GCI packet refused: its header of 2147483647 bytes"},
        {"body over 64 MiB", rawFrame("Content-Type: Status\r\nContent-Length: 67108865\r\n\r\n"),
         "GCI packet refused: its body of 67108865 bytes"},
        {"huge body", rawFrame("Content-Type: Status\r\nContent-Length: 999999999999\r\n\r\n"),
         "GCI packet refused: its body of"},
        {"negative body", rawFrame("Content-Type: Command\r\nCommand-Action: Load Scene\r\nScene-ID: 8\r\nContent-Length: -5\r\n\r\n"),
         "GCI packet refused: its body length -5 is negative"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::resetAllStates();
        trace.lines.clear();
        Config::state().initSceneID = 0;
        FakeTool tool;
        configure(std::to_string(tool.port));
        ToolsetInterface::create();
        tool.authenticate();
        // A good scene command follows the refused bytes in the same piece. It must not run, and
        // the negative-length packet's own scene 8 must not be loaded either, so the scene stays
        // 0.
        tool.send(c.bytes + loadScene("3"));
        pumpFor(30);
        EXPECT_TRUE(traced(c.traced));
        // The tool authenticated but never reported its assets ready, so it is the closing of the
        // link that sets ready and lets start-up go on.
        EXPECT_TRUE(ToolsetInterface::state().ready);
        EXPECT_TRUE(ToolsetInterface::state().instance->isClosed());
        EXPECT_EQ(Config::state().initSceneID, 0);
    }
}

// With the tool's logging on, the refusal would go into the socket that closes next: it is
// printed here instead.
TEST_F(ToolsetInterfaceTest, TheRefusalOfAnOversizedPacketIsPrintedLocallyWithTheToolsLogging) {
    FakeTool tool;
    configure(std::to_string(tool.port), R"(, "useGciLogging": true)");
    ToolsetInterface::create();
    // Sends trace output through the link, as the game does when the tool's logging is on. The
    // handler is global, so it has to be restored before the test ends.
    platform::core::Trace::setHandler(&ToolsetInterface::gciTrace);
    tool.authenticate();
    // Both output streams are captured and joined, so the check holds whichever of them the line
    // is printed to.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // Four bytes are enough: the length is judged as soon as it is read, without waiting for the
    // header it announces.
    tool.send(std::string("\x00\x01\x00\x01", 4));
    pumpFor(30);
    const std::string printed = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    platform::core::Trace::restoreDefault();
    EXPECT_TRUE(ToolsetInterface::state().instance->isClosed());
    EXPECT_NE(printed.find("GCI packet refused: its header of 65537 bytes"), std::string::npos) << printed;
    for (const auto& p : tool.packets(10)) EXPECT_EQ(p.body.find("GCI packet refused"), std::string::npos);
}

TEST_F(ToolsetInterfaceTest, ParseAndWriteHeaders) {
    platform::io::ByteArray b;
    b.writeUTFBytes("Key: value\r\nNoSpace:abc\r\nUrl: http://x:1\r\nKey: later\r\n\r\n");
    const auto h = ToolsetInterface::parseHeader(b);
    // When a key appears twice, the later line wins.
    EXPECT_EQ(h.at("Key"), "later");
    // The value starts two characters after the colon, whatever the first of them is, so
    // "NoSpace:abc" loses its "a". Senders therefore have to put a space after the colon.
    EXPECT_EQ(h.at("NoSpace"), "bc");
    // The line is split at its first colon, so the colons inside the address stay in the value.
    EXPECT_EQ(h.at("Url"), "http://x:1");
    // The length given as the second argument is written as the last line, followed by the blank
    // line that ends the header. Callers do not add Content-Length themselves.
    EXPECT_EQ(ToolsetInterface::generateHTTPHeader({{"A", "1"}}, 0), "A: 1\r\nContent-Length: 0\r\n\r\n");
}

// The framer alone, fed in pieces of every size from 1 byte to the whole stream at once.
TEST(LinkFramer, FramesPacketsWhateverThePieceSize) {
    // The stream mixes the shapes a reader has to tell apart: a zero prefix, a packet without a
    // body, one with a body, and one with no header lines of its own.
    const std::string stream = std::string(4, '\0') + frame({{"Content-Type", "Status"}, {"Status", "Connected"}}) +
                               frame({{"Content-Type", "Log"}}, "body") + frame({}, "");
    for (std::size_t piece = 1; piece <= stream.size(); ++piece) {
        SCOPED_TRACE(piece);
        com::quorbel::utils::LinkFramer framer;
        std::vector<com::quorbel::utils::LinkFramer::Packet> got;
        for (std::size_t at = 0; at < stream.size(); at += piece) {
            const auto* p = reinterpret_cast<const std::uint8_t*>(stream.data() + at);
            // The last piece may be shorter than the others. take moves the pointer and the count
            // past what it has used, so it is called until it yields no packet; one piece can
            // finish several packets or none.
            std::size_t n = std::min(piece, stream.size() - at);
            while (auto packet = framer.take(p, n)) got.push_back(std::move(*packet));
            // Even when a packet is incomplete, its bytes are taken into the framer, so the caller
            // never has to offer the same bytes again.
            EXPECT_EQ(n, 0u);
        }
        ASSERT_EQ(got.size(), 3u);  // the zero prefix is a keep-alive, not a packet
        EXPECT_EQ(got[0].header.at("Status"), "Connected");
        EXPECT_EQ(std::string(got[1].body.begin(), got[1].body.end()), "body");
        EXPECT_TRUE(got[2].body.empty());
        // Idle means that no half-read packet is left over once the stream ends.
        EXPECT_TRUE(framer.idle());
    }
}

// A Content-Length that is not a decimal integer as a whole is no number: the body is empty and
// what follows is the next packet.
TEST(LinkFramer, ALengthThatIsNoNumberMeansAnEmptyBody) {
    using com::quorbel::utils::LinkFramer;
    struct Case {
        const char* length;
        std::size_t body;
    };
    // The whole text has to be a number: "+3" gives 3 and "0012" gives 12, while "12abc" gives 0
    // rather than 12. For " 12" the header line holds two spaces; one belongs to the separator,
    // the other stays in the value and spoils it.
    const Case cases[] = {{"12", 12}, {"+3", 3}, {"0012", 12}, {"12abc", 0}, {"abc", 0}, {"", 0},
                          {" 12", 0}, {"12 ", 0}, {"1e3", 0}, {"0x10", 0}, {"-", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        // The body has exactly the length the framer should settle on, and a Status packet follows
        // directly. Reading "12abc" as 12 would swallow the first 12 bytes of that packet, and the
        // second take would not find it.
        const std::string stream = rawFrame(std::string("Content-Type: Log\r\nContent-Length: ") + c.length + "\r\n\r\n") +
                                   std::string(c.body, 'b') + frame({{"Content-Type", "Status"}}, "");
        LinkFramer framer;
        const auto* p = reinterpret_cast<const std::uint8_t*>(stream.data());
        std::size_t n = stream.size();
        auto first = framer.take(p, n);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->body.size(), c.body);
        auto second = framer.take(p, n);
        ASSERT_TRUE(second);
        EXPECT_EQ(second->header.at("Content-Type"), "Status");
        EXPECT_FALSE(framer.refused());
    }
}

TEST(LinkFramer, RefusesOversizedAndNegativeLengthsAndTakesNothingMore) {
    using com::quorbel::utils::LinkFramer;
    struct Case {
        const char* name;
        std::string stream;
        const char* what;
        long long size;
        std::uint32_t limit;
    };
    // The size reported is the one the sender announced, not the number of bytes received, so it
    // can be negative or far larger than the stream. The limit says which of the two caps was
    // applied.
    const Case cases[] = {
        {"header", std::string("\x7f\xff\xff\xff", 4) + "more", "header", 0x7fffffff, LinkFramer::MAX_HEADER_BYTES},
        {"header at the limit plus one", std::string("\x00\x01\x00\x01", 4), "header", 65537, LinkFramer::MAX_HEADER_BYTES},
        {"body", rawFrame("Content-Length: 99999999999\r\n\r\n"), "body", 99999999999LL, LinkFramer::MAX_PACKET_BYTES},
        {"body at the limit plus one", rawFrame("Content-Length: 67108865\r\n\r\n"), "body", 67108865, LinkFramer::MAX_PACKET_BYTES},
        {"negative body", rawFrame("Content-Length: -1\r\n\r\n"), "body", -1, LinkFramer::MAX_PACKET_BYTES},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LinkFramer framer;
        const auto* p = reinterpret_cast<const std::uint8_t*>(c.stream.data());
        std::size_t n = c.stream.size();
        // take yields nothing both for an unfinished packet and for a refused one; only refused()
        // tells the two apart.
        EXPECT_FALSE(framer.take(p, n));
        ASSERT_TRUE(framer.refused());
        EXPECT_STREQ(framer.refused()->what, c.what);
        EXPECT_EQ(framer.refused()->size, c.size);
        EXPECT_EQ(framer.refused()->limit, c.limit);
        // Once it has refused, the framer consumes nothing more. The count of bytes left must be
        // the same after the second call, since nobody can tell where the next packet would begin.
        const std::size_t left = n;
        EXPECT_FALSE(framer.take(p, n));
        EXPECT_EQ(n, left);
    }
    // Exactly at the caps: taken.
    LinkFramer framer;
    std::string header = "Content-Length: 67108864\r\n\r\n";
    // Pads with spaces after the blank line, so the header is exactly as long as the cap allows
    // while its lines still read the same.
    header += std::string(LinkFramer::MAX_HEADER_BYTES - header.size(), ' ');
    // Only three bytes of the announced 64 MiB body follow. That they are consumed without a
    // refusal shows that the length was accepted, with no need to build a body of that size.
    const std::string stream = rawFrame(header) + "abc";
    const auto* p = reinterpret_cast<const std::uint8_t*>(stream.data());
    std::size_t n = stream.size();
    EXPECT_FALSE(framer.take(p, n));
    EXPECT_FALSE(framer.refused());
    EXPECT_EQ(n, 0u);
}

TEST_F(ToolsetInterfaceTest, LogLinesQueuedBeforeTheConnectionGoOutInOrder) {
    FakeTool tool;
    configure(std::to_string(tool.port));
    ToolsetInterface::create();
    // From here on traced lines go to the link. The tool has not answered yet, so they have to be
    // queued and sent later in the order they were traced.
    platform::core::Trace::setHandler(&ToolsetInterface::gciTrace);
    TRACE_CLASS("Early", "first line");
    TRACE_CLASS("Early", "second line");
    ASSERT_TRUE(tool.accept());
    tool.send(tool.connected());
    const auto packets = tool.packets();
    // Restored before any ASSERT that could leave the test early, so the handler does not stay
    // installed for the tests that follow.
    platform::core::Trace::restoreDefault();
    std::vector<std::string> logs;
    for (const auto& p : packets) {
        if (p.header.at("Content-Type") == "Log") logs.push_back(p.body);
    }
    // The attempt line, the registration's "connectHandler", the two lines, then the connection.
    ASSERT_GE(logs.size(), 4u);
    // Gives the index of the line, or logs.size() when it is absent. The last comparison below
    // shows that the connection line is present, and through the chain of smaller indices the two
    // earlier lines are then present as well.
    const auto at = [&](const std::string& s) { return std::find(logs.begin(), logs.end(), s) - logs.begin(); };
    EXPECT_LT(at("first line"), at("second line"));
    EXPECT_LT(at("second line"), at("GCI connected. Waiting for updated assets."));
    EXPECT_LT(at("GCI connected. Waiting for updated assets."), std::ptrdiff_t(logs.size()));
    for (const auto& p : packets) {
        if (p.body == "first line") {
            EXPECT_EQ(p.header.at("Class"), "Early");
        }
    }
}

// While the link waits for the tool's answer, its queue of log lines is bounded. On overflow the
// oldest lines go, and a notice with their number takes the first place when the queue is finally
// sent.
TEST_F(ToolsetInterfaceTest, AFullQueueDropsItsOldestAndSaysHowMany) {
    FakeTool tool;
    configure(std::to_string(tool.port));
    ToolsetInterface::create();
    ASSERT_TRUE(tool.accept());
    const std::string answer = tool.connected();
    for (std::size_t i = 0; i < ToolsetInterface::MAX_QUEUED_TRACES + 2; ++i) {
        ToolsetInterface::sendOrQueue("line " + std::to_string(i), {"Q", "m", "f", 1});
    }
    EXPECT_EQ(ToolsetInterface::state().traceQueue->size(), ToolsetInterface::MAX_QUEUED_TRACES);
    tool.send(answer);
    std::vector<Packet> logs;
    // The lines may need several reads to arrive, so it asks up to 50 times, until the notice and
    // a full queue of lines are there.
    for (int i = 0; i < 50 && logs.size() < ToolsetInterface::MAX_QUEUED_TRACES + 1; ++i) {
        logs.clear();
        for (auto& p : tool.packets(20)) {
            if (p.header["Content-Type"] == "Log") logs.push_back(std::move(p));
        }
    }
    ASSERT_GE(logs.size(), ToolsetInterface::MAX_QUEUED_TRACES + 1);
    EXPECT_EQ(logs[0].body, "2 earlier log lines were dropped while waiting for the authoring tool.");
    EXPECT_EQ(logs[1].body, "line 2");
    EXPECT_EQ(logs[ToolsetInterface::MAX_QUEUED_TRACES].body, "line " + std::to_string(ToolsetInterface::MAX_QUEUED_TRACES + 1));
}

// Off, given up or closed, nothing would ever send the lines: they print where the developer sees.
TEST_F(ToolsetInterfaceTest, WithTheLinkGoneLogLinesPrintLocally) {
    // Off.
    configure("-1");
    ToolsetInterface::create();
    testing::internal::CaptureStdout();
    ToolsetInterface::sendOrQueue("printed while off", {"C", "m", "File.cpp", 7});
    EXPECT_NE(testing::internal::GetCapturedStdout().find("File.cpp:7: printed while off"), std::string::npos);
    EXPECT_FALSE(ToolsetInterface::state().traceQueue);

    // Cancelled: what was queued prints at the cancel, later lines at once.
    testsupport::resetAllStates();
    FakeTool tool;
    configure(std::to_string(tool.port));
    ToolsetInterface::create();
    ToolsetInterface::sendOrQueue("queued before the cancel", {"C", "m", "File.cpp", 8});
    // Capturing starts only after the first line has been queued, so finding that line in the
    // output shows that the cancel printed it and not the call that queued it.
    testing::internal::CaptureStdout();
    ToolsetInterface::cancelConnection();
    ToolsetInterface::sendOrQueue("after the cancel", {"C", "m", "File.cpp", 9});
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("queued before the cancel"), std::string::npos);
    EXPECT_NE(out.find("after the cancel"), std::string::npos);
    EXPECT_FALSE(ToolsetInterface::state().traceQueue);

    // Closed by the tool after the connection: no reconnection, lines print.
    testsupport::resetAllStates();
    FakeTool tool2;
    configure(std::to_string(tool2.port));
    ToolsetInterface::create();
    tool2.authenticate();
    tool2.closePeer();
    // The link learns that the tool has gone only by reading the socket, so it has to be pumped
    // before isClosed can be true.
    pumpFor(30);
    ASSERT_TRUE(ToolsetInterface::state().instance->isClosed());
    testing::internal::CaptureStdout();
    ToolsetInterface::sendOrQueue("after the close", {"C", "m", "File.cpp", 10});
    EXPECT_NE(testing::internal::GetCapturedStdout().find("after the close"), std::string::npos);
    EXPECT_FALSE(tool2.tryAccept(30));
}

// The tool's side of a pause: a listener on a replaced asset plays the script that releases it.
struct PauseFixture : ToolsetInterfaceTest {
    FakeTool tool;
    // Ids in the order their listeners were entered, so a test can check both the order of packets
    // and that none was handled twice.
    std::vector<std::string> heard;
    // Brings the link all the way up, authenticated and with assets reported ready, so what a test
    // measures afterwards belongs to the pause and not to start-up.
    void open(const std::string& extra = "") {
        configure(std::to_string(tool.port), extra);
        ToolsetInterface::create();
        tool.authenticate(status("Assets Ready"));
    }
    // Registers a listener that notes the id and then plays the given script. It holds a pointer
    // to this fixture and whatever the script refers to, so it must not run once the test is over.
    void onAsset(const std::string& id, std::function<void()> fn) {
        ToolsetInterface::addAssetUpdatedListener(
            id, std::make_shared<std::function<void(const std::string&)>>([this, fn](const std::string& got) {
                // Noted before the script runs. A script that pauses handles later packets before
                // it returns, and the list would otherwise show those packets ahead of the one
                // that caused the pause.
                heard.push_back(got);
                fn();
            }));
    }
};

TEST_F(PauseFixture, APauseEndsWhenAScriptClearsPaused) {
    open();
    onAsset("assets/data/release.txt", [] { ToolsetInterface::state().paused = false; });
    // Sent without pumping, so it is the pause itself that has to read the packet and run the
    // listener that clears the flag.
    tool.send(asset("assets/data/release.txt", "TEXT", "go"));
    platform::time::ManualClock clock(0);
    ToolsetInterface::pause(clock);
    EXPECT_FALSE(ToolsetInterface::state().paused);
    EXPECT_TRUE(ToolsetInterface::state().wasPaused);
    EXPECT_EQ(heard, std::vector<std::string>{"assets/data/release.txt"});
    // With nothing configured, the idle timeout is 300 s, so a clock below 30 s shows that the
    // script ended the pause.
    EXPECT_LT(clock.time, 30000);
}

TEST_F(PauseFixture, APauseEndsWhenTheToolCloses) {
    open();
    tool.closePeer();
    platform::time::ManualClock clock(0);
    ToolsetInterface::pause(clock);
    EXPECT_FALSE(ToolsetInterface::state().paused);
    EXPECT_TRUE(ToolsetInterface::state().instance->isClosed());
}

TEST_F(PauseFixture, APauseEndsAfterTheTimeoutWithNothingReceived) {
    // The timeout is in seconds and may be a fraction: 0.2 becomes 200 ms. With the clock starting
    // at 1000, the pause has to end between 1200 and 1220.
    open(R"(, "toolsetInterfacePauseTimeout": 0.2)");
    platform::time::ManualClock clock(1000);
    ToolsetInterface::pause(clock);
    EXPECT_FALSE(ToolsetInterface::state().paused);
    EXPECT_GT(clock.time - 1000, 200);
    EXPECT_LT(clock.time - 1000, 220);
    EXPECT_TRUE(trace.has("The authoring tool sent nothing for 0.2 s; the game runs on."));
    // The default is 300 s.
    EXPECT_EQ(Config::state().toolsetInterfacePauseTimeout, 0.2);
    // This configuration lacks the key, so the value has to return to the default of 300 instead
    // of keeping the 0.2 loaded before.
    Config::loadFromString(configText("1"), false);
    EXPECT_EQ(Config::state().toolsetInterfacePauseTimeout, 300);
}

// Any packet keeps the pause alive: the clock's sleeps let the tool send an unlisted status.
TEST_F(PauseFixture, APacketKeepsThePauseAlive) {
    open(R"(, "toolsetInterfacePauseTimeout": 0.1)");
    // The test is stuck inside pause while it runs, so the clock plays the tool: when the pause
    // sleeps, this sends a status whenever 30 ms have gone by, until the clock reaches 400.
    struct ToolClock : platform::time::ManualClock {
        FakeTool* tool = nullptr;
        double nextPing = 30;
        void sleepUntil(double ms) override {
            // The time has to move first, because the test for the next packet looks at the
            // updated clock.
            ManualClock::sleepUntil(ms);
            if (time >= nextPing && time < 400) {
                tool->send(status("Still There"));
                nextPing += 30;
            }
        }
    } clock;
    clock.tool = &tool;
    ToolsetInterface::pause(clock);
    EXPECT_FALSE(ToolsetInterface::state().paused);
    // The timeout of 100 ms counts from the last packet received. The packets stop shortly before
    // 400, so the pause ends near 490; if packets did not restart the count, it would end just
    // after 100.
    EXPECT_GT(clock.time, 450);
    EXPECT_LT(clock.time, 560);
}

// A handler that pumps again (a script calling pause) reads on from where the outer read
// stands; the packet after it in the same data releases the pause, and nothing is read twice.
TEST_F(PauseFixture, APauseInsideAPacketReadsTheRestOfTheSameData) {
    open();
    platform::time::ManualClock clock(0);
    bool innerReturned = false;
    // A negative value marks that the inner pause has not returned, which the check for at least 0
    // below would catch.
    double heldFor = -1;
    onAsset("assets/data/hold.txt", [&] {
        ToolsetInterface::pause(clock);
        innerReturned = true;
        heldFor = clock.time;
    });
    onAsset("assets/data/release.txt", [&] {
        // Inside the pause a script asking for another pause returns at once.
        ToolsetInterface::pause(clock);
        ToolsetInterface::state().paused = false;
    });
    onAsset("assets/data/after.txt", [] {});
    // All three assets go out as one piece, so the outer read probably holds the second and third
    // when the first one's listener pauses. The inner pause has to go on from that point.
    tool.send(asset("assets/data/hold.txt", "TEXT", "") + asset("assets/data/release.txt", "TEXT", "") +
              asset("assets/data/after.txt", "TEXT", ""));
    pumpFor(40);
    EXPECT_TRUE(innerReturned);
    // Released by the next packet, not by the idle timeout.
    EXPECT_GE(heldFor, 0);
    EXPECT_LT(heldFor, 1000);
    EXPECT_FALSE(ToolsetInterface::state().paused);
    // Each id appears once and in the order sent, so the outer read did not go back over what the
    // inner pause had already handled.
    EXPECT_EQ(heard, (std::vector<std::string>{"assets/data/hold.txt", "assets/data/release.txt", "assets/data/after.txt"}));
}

// A Reset during a hold cannot reload under the held frame: the hold ends with `paused` still
// set, the packets after the Reset wait for the reloaded game, and the next pump reads them.
TEST_F(PauseFixture, AReloadAskedForInAHoldEndsItAndLeavesTheRestForTheNextPump) {
    open();
    bool queued = false;
    auto& hooks = ToolsetInterface::state().hooks;
    // The hook only notes that a reload is wanted, and reloadPending reports it. That answer makes
    // the pause return, so the reload can happen after its caller has unwound.
    hooks.reloadGame = [&] { queued = true; };
    hooks.reloadPending = [&] { return queued; };
    onAsset("assets/data/after.txt", [] {});
    tool.send(frame({{"Content-Type", "Command"}, {"Command-Action", "Reset"}}) + asset("assets/data/after.txt", "TEXT", ""));
    platform::time::ManualClock clock(0);
    ToolsetInterface::pause(clock);
    EXPECT_TRUE(queued);
    EXPECT_TRUE(ToolsetInterface::state().paused);
    EXPECT_TRUE(heard.empty());
    // The reload ran between the frames.
    queued = false;
    // With the reload no longer pending, an ordinary pump picks up the packet that was left unread
    // behind the Reset.
    ToolsetInterface::preloadedUpdate();
    EXPECT_EQ(heard, std::vector<std::string>{"assets/data/after.txt"});
}

// A packet that sets `paused` is followed in the same read by one that clears it: the frame
// loop never holds.
TEST_F(PauseFixture, PausedSetAndClearedInOneRead) {
    open();
    onAsset("assets/data/set.txt", [] { ToolsetInterface::state().paused = true; });
    onAsset("assets/data/clear.txt", [] { ToolsetInterface::state().paused = false; });
    tool.send(asset("assets/data/set.txt", "TEXT", "") + asset("assets/data/clear.txt", "TEXT", ""));
    pumpFor(40);
    // Both listeners ran, so the flag really was set for a moment and then cleared, not merely
    // left untouched.
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_FALSE(ToolsetInterface::state().paused);
}

TEST_F(ToolsetInterfaceTest, RemoteScriptsAreOffUnlessAllowed) {
    FakeTool tool;
    configure(std::to_string(tool.port));
    ToolsetInterface::create();
    tool.authenticate(tolvex("Resolve Types", "com.quorbel.utils.ToolsetInterface") +
                      tolvex("Run Script", "ToolsetInterface.paused = true") + loadScene("5"));
    // Both script packets are refused, each with its own line, and no runner is created. The scene
    // command after them still works, so a refusal does not stop the reading.
    EXPECT_EQ(trace.count(ToolsetInterface::SCRIPTS_OFF), 2);
    EXPECT_EQ(ToolsetInterface::state().instance->tolvex, nullptr);
    EXPECT_FALSE(ToolsetInterface::state().paused);
    EXPECT_EQ(Config::state().initSceneID, 5);
}

TEST_F(ToolsetInterfaceTest, AllowedScriptsGetARunnerAndTheirErrorsAreTraced) {
    FakeTool tool;
    configure(std::to_string(tool.port), R"(, "toolsetInterfaceAllowScripts": true)");
    ToolsetInterface::create();
    tool.authenticate();
    // Lines and classes are parallel lists read by the same index further down, so they have to be
    // cleared together.
    trace.lines.clear();
    trace.classes.clear();
    // The names are separated by line breaks. The spaces around the first one and the blank line
    // after it must be ignored, so only no.such.Klass is reported as unresolved.
    tool.send(tolvex("Resolve Types", " com.quorbel.utils.ToolsetInterface \r\n\r\nno.such.Klass\n") +
              tolvex("Run Script", "((((") + loadScene("6"));
    pumpFor(40);
    auto runner = ToolsetInterface::state().instance->tolvex;
    ASSERT_NE(runner, nullptr);
    EXPECT_TRUE(trace.has("Couldn't resolve class: no.such.Klass"));
    EXPECT_EQ(trace.count("Couldn't resolve class: com.quorbel.utils.ToolsetInterface"), 0);
    // The script's error is one line of the link's; the packet after it is still handled.
    int linkLines = 0;
    for (std::size_t i = 0; i < trace.lines.size(); ++i) linkLines += trace.classes[i] == "ToolsetInterface";
    EXPECT_EQ(linkLines, 2);
    EXPECT_EQ(Config::state().initSceneID, 6);
    // One runner for the life of the link.
    tool.send(tolvex("Other", ""));
    pumpFor(20);
    EXPECT_EQ(ToolsetInterface::state().instance->tolvex, runner);
}

// The link keeps what `create` read: a configuration from the tool cannot re-aim it, change the
// token or switch scripts on; the token shows in no trace line and no packet.
TEST_F(ToolsetInterfaceTest, TheLinkSettingsAndTheTokenStayPut) {
    FakeTool tool;
    configure(std::to_string(tool.port), R"(, "useGciLogging": true, "buildConfig": {"b": 1})");
    ToolsetInterface::create();
    // Records each line and also passes it to the link, so the test can search for the token both
    // in the trace and in what the tool receives.
    platform::core::Trace::setHandler([this](const platform::core::Dynamic& v, const platform::core::TracePosition& p) {
        trace.lines.push_back(v.toString());
        ToolsetInterface::gciTrace(v, p);
    });
    tool.authenticate(status("Assets Ready"));
    // A copy, not a reference, so the settings from before the new configuration can be compared
    // with those the link holds afterwards.
    const auto before = ToolsetInterface::state().instance->getSettings();
    tool.send(asset("config/game-config.json", "TEXT",
                    R"({"stageWidth": 480, "stageHeight": 432, "gameScale": 1, "toolsetInterfacePort": 1,
                        "toolsetInterfaceHost": "192.0.2.7", "toolsetInterfaceToken": "another-token",
                        "toolsetInterfaceAllowScripts": true, "toolsetInterfacePauseTimeout": 1})") +
              tolvex("Run Script", "x = 1"));
    const auto packets = tool.packetsUntil([](const auto& all) { return all.size() > 3; });
    platform::core::Trace::restoreDefault();
    const auto& after = ToolsetInterface::state().instance->getSettings();
    EXPECT_EQ(after.port, before.port);
    EXPECT_EQ(after.host, before.host);
    EXPECT_EQ(after.token, TOKEN);
    EXPECT_FALSE(after.allowScripts);
    EXPECT_EQ(after.pauseTimeout, 300);
    EXPECT_TRUE(trace.has(ToolsetInterface::SCRIPTS_OFF));
    EXPECT_EQ(ToolsetInterface::state().instance->tolvex, nullptr);
    EXPECT_TRUE(trace.has("value of toolsetInterfaceToken changed: (hidden) -> (hidden)"));
    // Config does take over the new port; only the link goes on with the old one. Both facts are
    // checked because a reader of Config would otherwise believe that the link had moved.
    EXPECT_TRUE(trace.has("value of toolsetInterfacePort changed: " + std::to_string(tool.port) + " -> 1"));
    for (const auto& l : trace.lines) {
        EXPECT_EQ(l.find(TOKEN), std::string::npos) << l;
        EXPECT_EQ(l.find("another-token"), std::string::npos) << l;
    }
    EXPECT_EQ(tool.sent.find(TOKEN), std::string::npos);
    EXPECT_EQ(tool.sent.find("another-token"), std::string::npos);
    EXPECT_GT(packets.size(), 3u);
}

TEST_F(ToolsetInterfaceTest, AssetIdsThatLeaveThePlainPathAreRefused) {
    FakeTool tool;
    configure(std::to_string(tool.port));
    ToolsetInterface::create();
    tool.authenticate();
    // The refused forms are a parent step, an empty segment, a "." segment, a trailing slash, a
    // backslash, and a "." at the end. Each could name the same file in a second way or lead out
    // of the assets folder.
    const char* refused[] = {"assets/../secret.txt", "assets//a.txt",   "assets/./a.txt", "assets/a/",
                             "assets/a/../../b.txt", "assets/a\\b.txt", "assets/."};
    std::string all;
    for (const char* id : refused) all += asset(id, "TEXT", "x");
    // The well-formed id comes last in the same piece, so finding it stored shows that the
    // refusals before it did not end the reading.
    tool.send(all + asset("assets/data/fine.txt", "TEXT", "y"));
    pumpFor(40);
    for (const char* id : refused) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(platform::assets::Assets::isReplaced(id));
        EXPECT_TRUE(traced(std::string("Refused a modified asset \"") + id + "\""));
    }
    EXPECT_TRUE(platform::assets::Assets::isReplaced("assets/data/fine.txt"));
}

// What does not read is traced with its id and leaves the old one in place.
TEST_F(ToolsetInterfaceTest, BadConfigurationImagesAndRecordFilesKeepTheOld) {
    platform::assets::installPlatformDecoders();
    // Decoding runs on a worker thread, which may log while the test reads the list, so both sides
    // take this lock.
    std::mutex logMutex;
    std::vector<std::string> ioLines;
    auto previous = platform::io::setLogSink([&](const std::string& m, const platform::core::SourceLocation&) {
        std::lock_guard lock(logMutex);
        ioLines.push_back(m);
    });
    FakeTool tool;
    configure(std::to_string(tool.port));
    ToolsetInterface::create();
    tool.authenticate(status("Assets Ready"));
    trace.lines.clear();

    // Configuration.
    tool.send(asset("config/game-config.json", "TEXT", "{\"stageWidth\": 100, "));
    pumpFor(30);
    // The text breaks off after a new stageWidth of 100. The old 480 has to remain, so a
    // configuration that does not parse is not applied even in part.
    EXPECT_EQ(Config::state().stageWidth, 480);
    EXPECT_TRUE(traced("The configuration sent by the authoring tool was not applied: "));

    // Image: a good one first, then bytes that are no image.
    const std::string id = "assets/data/picture.png";
    platform::display::BitmapData image(3, 2, true, 0xff00ff00);
    const auto png = image.encodePng();
    tool.send(asset(id, "IMAGE", std::string(png.begin(), png.end())));
    // The packet has to be read from the socket first and the decoded image then taken from the
    // main-thread queue, so each round does both. The limit on rounds turns a lost image into a
    // failed check.
    for (int i = 0; i < 2000 && !platform::assets::Assets::isReplaced(id); ++i) {
        pumpFor(1);
        platform::io::MainThreadQueue::drain();
    }
    ASSERT_TRUE(platform::assets::Assets::isReplaced(id));
    tool.send(asset(id, "IMAGE", "not a png at all"));
    bool said = false;
    for (int i = 0; i < 2000 && !said; ++i) {
        pumpFor(1);
        platform::io::MainThreadQueue::drain();
        // Taken after the drain and released at the end of the round. The log sink takes the same
        // lock and may be called during the drain, so holding it earlier could block this thread
        // on itself.
        std::lock_guard lock(logMutex);
        for (const auto& l : ioLines) said |= l.find(id) != std::string::npos;
    }
    EXPECT_TRUE(said);
    auto kept = platform::assets::Assets::getBitmapDataAs<platform::display::BitmapData>(id);
    ASSERT_NE(kept, nullptr);
    // The good image was 3 pixels wide, so this shows that the failed decode left it in place.
    EXPECT_EQ(kept->getWidth(), 3);

    // A record file the reader refuses.
    tool.send(asset("assets/data/scene-3.mbs", "BINARY", "garbage bytes"));
    pumpFor(30);
    EXPECT_FALSE(platform::assets::Assets::isReplaced("assets/data/scene-3.mbs"));
    EXPECT_TRUE(traced("Refused a modified asset \"assets/data/scene-3.mbs\": "));
    // The sink refers to variables of this test, so the previous one has to be put back before
    // they go out of scope.
    platform::io::setLogSink(previous);
}

// A map the isometric engine would not read is refused before it is stored, as the game's
// start-up checks it: the one sent before stays, and what came and why is said.
TEST_F(ToolsetInterfaceTest, AMapThatWouldNotReadKeepsTheOld) {
    ApplicationMain::installActions();
    FakeTool tool;
    configure(std::to_string(tool.port));
    ToolsetInterface::create();
    tool.authenticate(status("Assets Ready"));
    const std::string id = "assets/data/Room.xml";
    // Builds a one-map library that differs only in its width, so a width of "4" is accepted and a
    // width of "0" fails for that reason alone.
    const auto map = [](const char* width) {
        return std::string(R"(<library><asset type="map" name="Room" width=")") + width +
               R"(" height="3" depth="2" tilesize="16" tiledepth="32"/></library>)";
    };
    tool.send(asset(id, "TEXT", map("4")));
    pumpFor(30);
    ASSERT_EQ(platform::assets::Assets::getText(id), map("4"));
    trace.lines.clear();
    // Three packets: a map with a bad width, a map cut off in the middle and sent as BINARY, which
    // must be checked all the same, and malformed markup under a .txt id, which is plain text and
    // is stored unread.
    tool.send(asset(id, "TEXT", map("0")) + asset(id, "BINARY", "<library><asset type=\"map\"") +
              asset("assets/data/notes.txt", "TEXT", "<not xml"));
    pumpFor(30);
    EXPECT_EQ(platform::assets::Assets::getText(id), map("4"));
    EXPECT_TRUE(traced("Refused a modified asset \"assets/data/Room.xml\": RH1A: In file \"Room.xml\", bad size for "
                       "\"Room\": width 0 is below 1; the old one stays."));
    EXPECT_TRUE(traced("Refused a modified asset \"assets/data/Room.xml\": RH0E: In file \"Room.xml\", not well-formed "
                       "XML: "));
    EXPECT_EQ(platform::assets::Assets::getText("assets/data/notes.txt"), "<not xml") << "not the engine's XML";
}

TEST_F(ToolsetInterfaceTest, ImageTraceSendsBitmapDataAsAPng) {
    platform::assets::installPlatformDecoders();
    FakeTool tool;
    configure(std::to_string(tool.port));
    ToolsetInterface::create();
    auto image = std::make_shared<platform::display::BitmapData>(4, 3, true, 0xff112233);
    // Not connected yet: dropped, not queued.
    ToolsetInterface::imageTrace(platform::core::Dynamic(image), {"C", "m", "f", 1});
    tool.authenticate();
    tool.sent.clear();
    tool.drain(30);
    ToolsetInterface::imageTrace(platform::core::Dynamic(image), {"", "", "f", 3});
    // A number, a null and a string are not images, so these calls must send nothing and must not
    // fail.
    ToolsetInterface::imageTrace(platform::core::Dynamic(5), {"C", "m", "f", 4});
    ToolsetInterface::imageTrace(platform::core::Dynamic(), {"C", "m", "f", 5});
    ToolsetInterface::imageTrace(platform::core::Dynamic(std::string("text")), {"C", "m", "f", 6});
    // By name, with nothing and with nulls.
    const auto* info = platform::core::ClassRegistry::find("com.quorbel.utils.ToolsetInterface");
    ASSERT_NE(info, nullptr);
    // Calls made by name can arrive with too few arguments or with nulls, so both forms go through
    // the registry here and must be harmless.
    platform::core::DynamicArray none, nulls{platform::core::Dynamic(), platform::core::Dynamic()};
    info->callStatic("imageTrace", none);
    info->callStatic("imageTrace", nulls);
    std::vector<Packet> images;
    for (const auto& p : tool.packets()) {
        if (p.header.at("Content-Type") == "ImageLog") images.push_back(p);
    }
    // Of the six calls made after the connection, only the first carried a bitmap, so exactly one
    // packet may arrive.
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].header.at("Class"), "null");
    EXPECT_EQ(images[0].header.at("Method"), "null");
    EXPECT_EQ(images[0].header.at("Line"), "3");
    const std::vector<std::uint8_t> bytes(images[0].body.begin(), images[0].body.end());
    auto decoded = std::dynamic_pointer_cast<platform::display::BitmapData>(
        platform::assets::Decoders::decodeImage(bytes, "image log"));
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->getWidth(), 4);
    EXPECT_EQ(decoded->getHeight(), 3);
    // PNG is lossless, so a pixel has to come back with the exact fill colour, alpha included.
    EXPECT_EQ(decoded->getPixel32(1, 1), 0xff112233u);
}

}  // namespace

namespace {

// A handler that throws out of the pump (a failed game reload) leaves later pauses working.
TEST_F(PauseFixture, AThrowingHandlerDoesNotDisableLaterPauses) {
    open(R"(, "toolsetInterfacePauseTimeout": 0.05)");
    onAsset("assets/data/boom.txt", [] { throw std::runtime_error("reload failed"); });
    tool.send(asset("assets/data/boom.txt", "TEXT", ""));
    platform::time::ManualClock clock(0);
    // The exception leaves through pause, or wherever the packet happens to be read. What matters
    // here is the state it leaves behind, not where it is caught.
    try {
        ToolsetInterface::pause(clock);
    } catch (const std::runtime_error&) {
    }
    // If this flag stayed set after the exception, later calls would be taken for a pause inside a
    // pause and return at once.
    EXPECT_FALSE(ToolsetInterface::state().pausing);
    // The next pause holds until it times out, not returning at once.
    ToolsetInterface::state().paused = false;
    const double before = clock.time;
    ToolsetInterface::pause(clock);
    // The timeout of 0.05 s is 50 ms, so a longer wait shows that the second pause really held
    // until it ran out.
    EXPECT_GT(clock.time - before, 50);
}

}  // namespace
