// URLs, text and outside services on a bare engine: GET and POST against a loopback HTTP server
// (the completion event, the default handler, the 500 ms close of a POST, refused schemes, the
// body cap), the browser through a recording opener, the status page's encoding, the font escape
// of text, and the stubs' fixed results by name.
#include "../support/EngineTestSupport.h"
#include "../support/HttpServer.h"
#include "../support/TempDir.h"
#include "../support/TraceRecorder.h"

#include "com/quorbel/Config.h"
#include "com/quorbel/behavior/Script.h"
#include "platform/core/ClassRegistry.h"
#include "platform/io/Files.h"
#include "platform/io/MainThreadQueue.h"
#include "platform/net/Browser.h"
#include "platform/net/URLLoader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

using com::quorbel::Config;
using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using platform::io::Files;
using platform::io::MainThreadQueue;
using platform::net::URLLoader;
using testsupport::HttpServer;

// Runs the main-thread queue (and `step` between rounds) until pred holds, 20 s at most.
template <class Pred, class Step>
bool pumpUntil(Pred pred, Step step) {
    // The clock is steady, so a change of the system time cannot shorten or stretch the wait. The
    // condition is tested before the deadline in each round, so one that came true during the last
    // sleep still counts as success.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        MainThreadQueue::drain();
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
// This overload leaves the engine's clock alone: wall time passes and the queue runs, but no
// engine step happens. Tests about the 500 ms close depend on that and call steps() themselves.
template <class Pred>
bool pumpUntil(Pred pred) {
    return pumpUntil(pred, [] {});
}

// Runs the queue for `ms` of wall time: what a late answer would need to arrive.
void pumpFor(int ms) {
    // Used before a check that something did not happen. Such a check can only see what arrives
    // within this time, so shortening it makes the test weaker, not just faster.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        MainThreadQueue::drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Members are destroyed in reverse order, so completions goes first and the engine last. Functions
// from recorder() hold a plain pointer to the fixture and must not be called once the test is
// over.
struct Web : ::testing::Test {
    testsupport::BareEngine bare;
    testsupport::TraceRecorder trace;
    HttpServer server;
    // What each completion callback saw: the event's type and its target's data.
    std::vector<std::string> completions;

    // Each call adds one "type|data" string, such as "complete|hi there", so a single comparison
    // checks both the event's type and the body. A call without arguments is recorded too, as a
    // null event, and still shows up in the size of completions.
    Dynamic recorder() {
        return Dynamic::function([this](DynamicArray& args) {
            Dynamic event = args.empty() ? Dynamic() : args[0];
            Dynamic target = platform::core::getMember(event, "target");
            completions.push_back(platform::core::getMember(event, "type").toString() + "|" +
                                  platform::core::getMember(target, "data").toString());
            return Dynamic();
        });
    }
    // Every update adds 10 ms of engine time however long it really takes, so steps(50) is the 500
    // ms of the closing task and can pass in an instant.
    void steps(int n) {
        for (int i = 0; i < n; ++i) bare.engine->update(10);
    }
    // Finds the function in the class registry instead of calling the C++ symbol. Tests that use
    // both ways check that the registered entry behaves like the direct call.
    static Dynamic byName(const char* name, DynamicArray args) {
        const auto* info = platform::core::ClassRegistry::find("com.quorbel.behavior.Script");
        return info->getStatic(name).call(args);
    }
};

// The browser's opener replaced by a script that writes the address it is given into a file.
struct BrowserRecorder {
    // dir must stay declared before out, because out is initialised from dir.path.
    testsupport::TempDir dir{"orvint-web"};
    std::filesystem::path out = dir.path / "opened.txt";

    BrowserRecorder() {
        const auto script = dir.path / "opener";
        // The address goes to a ".part" file that is then renamed, so next() cannot find the final
        // name while the text is half written. Passing the address as an argument to the '%s'
        // format, in quotes, keeps characters such as the % of "%20" and the & from being
        // interpreted, and no newline is added.
        Files::writeText(script, "#!/bin/sh\nprintf '%s' \"$1\" > \"" + out.string() + ".part\"\nmv \"" +
                                     out.string() + ".part\" \"" + out.string() + "\"\n");
        ::chmod(script.c_str(), 0755);
        // The command is set for the whole process, and only after the script has been written and
        // made executable.
        platform::net::setBrowserCommand(script.string());
    }
    // Puts the usual command back; otherwise later tests in the same process would still point to
    // a script in this object's temporary directory.
    ~BrowserRecorder() { platform::net::setBrowserCommand("xdg-open"); }

    // The address the next opening was given; "" when nothing was opened within a while.
    std::string next(int waitMs = 5000) {
        // The opener is a script of its own, so its file may appear some time after the call that
        // started it. Tests that expect no opening pass a short wait, since they always use all of
        // it.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        while (!Files::exists(out)) {
            if (std::chrono::steady_clock::now() > end) return "";
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::string url = Files::readText(out);
        // Removing the file arms the recorder for the next opening. If it stayed, the following
        // call would return the old address at once.
        std::filesystem::remove(out);
        return url;
    }
};

}  // namespace

TEST_F(Web, VisitURLWithoutACallbackTracesTheBody) {
    Script::visitURL(server.url("/hello"), Dynamic());
    ASSERT_TRUE(pumpUntil([&] { return trace.has("Visited URL: hi there"); }));
    // By the time the trace line is seen, the finished load must no longer be counted as in
    // flight.
    EXPECT_EQ(URLLoader::inFlight(), 0);
    EXPECT_EQ(trace.count("Visited URL: hi there"), 1);
}

TEST_F(Web, TheCallbackGetsTheCompletionEventWhoseTargetHoldsTheBody) {
    Script::visitURL(server.url("/hello"), recorder());
    byName("visitURL", {server.url("/hello"), recorder()});
    // Both requests fetch the same page and expect the same string, so the order in which the
    // answers arrive does not matter.
    ASSERT_TRUE(pumpUntil([&] { return completions.size() == 2; }));
    EXPECT_EQ(completions, (std::vector<std::string>{"complete|hi there", "complete|hi there"}));
    // With a callback given, the default handler must stay silent, so nothing is traced up to
    // here.
    EXPECT_TRUE(trace.lines.empty());
    // The default handler given anything but an event still says something.
    Script::defaultURLHandler(Dynamic(5));
    EXPECT_TRUE(trace.has("Visited URL: null"));
}

// The data is split into pairs, decoded and encoded again, not sent as it stands. In "msg=a
// b+c&amp=%26" the space and the plus both mean a space and leave as %20, while %26 is decoded to
// & and encoded back. Empty pairs vanish, so "a=1&&b=&" becomes "a=1&b=", where b keeps its empty
// value. Null data gives an empty body.
TEST_F(Web, PostSendsTheFormVariablesAsTheBody) {
    struct Case {
        Dynamic data;
        const char* body;
    } cases[] = {
        {"name=Orv&hp=3", "name=Orv&hp=3"},
        {"msg=a b+c&amp=%26", "msg=a%20b%20c&amp=%26"},
        {"a=1&&b=&", "a=1&b="},
        {Dynamic(), ""},
    };
    for (const auto& c : cases) {
        // Without this the wait below would end at once on the previous case's answer.
        completions.clear();
        Script::postToURL(server.url("/echo"), c.data, recorder());
        ASSERT_TRUE(pumpUntil([&] { return !completions.empty(); })) << c.body;
        // The echo page answers with the content type, a bar and the body it received, so the
        // recorded string has three parts.
        EXPECT_EQ(completions[0], std::string("complete|application/x-www-form-urlencoded|") + c.body);
    }
    EXPECT_TRUE(trace.lines.empty());
}

TEST_F(Web, APostIsClosedAfter500MsOfStepsAndAnsweredLateCallsNothing) {
    Script::postToURL(server.url("/hang"), "a=1", recorder());
    // No steps run during this wait, so the engine time of the closing task is still untouched
    // when the request has reached the server.
    ASSERT_TRUE(pumpUntil([&] { return server.requests == 1; }));
    steps(49);
    // Gives the server real time to notice a closed connection; checking straight after the steps
    // could miss one that came too early.
    pumpFor(150);
    EXPECT_FALSE(server.hungUpOn);  // still open at 490 ms
    // The 50th step brings the engine time to 50 x 10 = 500 ms.
    steps(1);
    ASSERT_TRUE(pumpUntil([&] { return server.hungUpOn.load(); }));
    EXPECT_EQ(URLLoader::inFlight(), 0);

    // An answer that comes after the close is not delivered.
    Script::postToURL(server.url("/slow"), Dynamic(), recorder());
    // The counter includes the earlier request to /hang, hence 2.
    ASSERT_TRUE(pumpUntil([&] { return server.requests == 2; }));
    steps(50);
    // Waiting until the server has sent its answer matters: an empty completions list before that
    // would prove nothing. The 200 ms that follow leave room for a wrong delivery.
    ASSERT_TRUE(pumpUntil([&] { return server.answeredLate.load(); }));
    pumpFor(200);
    EXPECT_TRUE(completions.empty());
}

TEST_F(Web, APostWhoseClosingTaskIsDroppedIsClosedToo) {
    Script::postToURL(server.url("/hang"), "a=1", recorder());
    ASSERT_TRUE(pumpUntil([&] { return server.requests == 1; }));
    // Replacing the list releases the engine's hold on the old one and the closing task in it. No
    // engine step runs in this test, so the connection can only be closed by the task being
    // dropped, not by its time running out. The decltype makes an empty list of the same type
    // without naming it.
    bare.engine->tasks = std::make_shared<std::remove_reference_t<decltype(*bare.engine->tasks)>>();  // a new scene
    ASSERT_TRUE(pumpUntil([&] { return server.hungUpOn.load(); }));
    EXPECT_TRUE(completions.empty());
}

TEST_F(Web, RefusedAddressesAndDataTraceCannotOpenURL) {
    BrowserRecorder browser;
    struct Case {
        const char* what;
        std::function<void()> run;
    } cases[] = {
        {"GET of a file", [] { Script::visitURL("file:///etc/passwd", Dynamic()); }},
        {"POST to a file", [] { Script::postToURL("file:///etc/passwd", "a=1", Dynamic()); }},
        {"GET over ftp", [] { Script::visitURL("ftp://127.0.0.1/x", Dynamic()); }},
        {"GET of nothing", [] { Script::visitURL("", Dynamic()); }},
        {"POST of a pair without =", [this] { Script::postToURL(server.url("/echo"), "novalue", Dynamic()); }},
        {"POST of a broken escape", [this] { Script::postToURL(server.url("/echo"), "a=%zz", Dynamic()); }},
        {"POST of a cut escape", [this] { Script::postToURL(server.url("/echo"), "a=%2", Dynamic()); }},
        {"browser to a file", [] { Script::openURLInBrowser("file:///etc/passwd"); }},
        {"browser to a script", [] { Script::openURLInBrowser("javascript:alert(1)"); }},
    };
    for (const auto& c : cases) {
        // Every case expects the same message, so lines left by the one before would hide a case
        // that says nothing.
        trace.lines.clear();
        c.run();
        EXPECT_TRUE(trace.has("Cannot open URL.")) << c.what;
    }
    pumpFor(100);
    EXPECT_EQ(URLLoader::inFlight(), 0);
    // The three cases with bad form data use a valid server address. A count of 0 shows that the
    // data is checked before anything is sent.
    EXPECT_EQ(server.requests, 0);
    EXPECT_EQ(browser.next(300), "");
}

TEST_F(Web, ABodyOverTheCapNeverCallsBack) {
    Script::visitURL(server.url("/big"), recorder());
    // inFlight() alone could be 0 before the request has got anywhere; the request count makes
    // sure the load really took place and then ended.
    ASSERT_TRUE(pumpUntil([&] { return server.requests == 1 && URLLoader::inFlight() == 0; }));
    pumpFor(50);
    EXPECT_TRUE(completions.empty());
    EXPECT_FALSE(trace.has("Visited URL: "));
}

TEST_F(Web, WithoutAnEngineAPostIsNotSent) {
    // A POST relies on engine steps for its close, so without an engine it is refused outright.
    // The GET sent after it still works, and the single request and single completion below both
    // belong to that GET.
    Script::state().engine = nullptr;
    Script::postToURL(server.url("/echo"), "a=1", recorder());
    Script::visitURL(server.url("/hello"), recorder());  // a GET needs no steps
    ASSERT_TRUE(pumpUntil([&] { return completions.size() == 1; }));
    EXPECT_EQ(completions[0], "complete|hi there");
    EXPECT_EQ(server.requests, 1);
}

TEST_F(Web, TheBrowserOpensWhatItIsGiven) {
    BrowserRecorder browser;
    Script::openURLInBrowser("https://example.org/a?b=c");
    EXPECT_EQ(browser.next(), "https://example.org/a?b=c");
    EXPECT_TRUE(trace.lines.empty());
}

// The status is the message, a space and the link, so an empty link still leaves a final %20.
// Letters, digits and !'()*-._ stay as they are; other bytes become % and two upper-case hex
// digits. The tilde becomes %7E, and the two bytes of an accented e become %C3%A9.
TEST_F(Web, SimpleTweetOpensTheStatusPageWithTheTextEncodedByteByByte) {
    BrowserRecorder browser;
    Config::state().statusPageURL = "https://status.example/";
    struct Case {
        const char* message;
        const char* link;
        const char* status;
    } cases[] = {
        {"Hi there", "x", "Hi%20there%20x"},
        {"~tilde", "a/b?c=d&e", "%7Etilde%20a%2Fb%3Fc%3Dd%26e"},
        {"!'()*-._", "", "!'()*-._%20"},
        {"caf\xC3\xA9", "#1", "caf%C3%A9%20%231"},
        {"line\nbreak+plus", "", "line%0Abreak%2Bplus%20"},
    };
    for (const auto& c : cases) {
        Script::simpleTweet(c.message, c.link);
        EXPECT_EQ(browser.next(), std::string("https://status.example/home?status=") + c.status) << c.message;
    }
    byName("simpleTweet", {"Hi there", "x"});
    EXPECT_EQ(browser.next(), "https://status.example/home?status=Hi%20there%20x");
    EXPECT_TRUE(trace.lines.empty());

    // The address is a setting of the game's configuration.
    Config::loadFromString(R"({"stageWidth": 480, "stageHeight": 432, "gameScale": 1,
        "statusPageURL": "http://social.test"})", false);
    // This address has no final slash and the one above had one, yet both results have exactly one
    // slash before "home".
    Script::simpleTweet("a", "b");
    EXPECT_EQ(browser.next(), "http://social.test/home?status=a%20b");
}

TEST_F(Web, SimpleTweetWithoutAnAddressOpensNothing) {
    BrowserRecorder browser;
    EXPECT_FALSE(Config::state().statusPageURL.has_value());  // empty by default
    // Covers an address that is set but empty and one that is not set at all, with nullptr
    // standing for the second. The casts give both list elements one type, which the braced list
    // needs.
    for (const char* address : {static_cast<const char*>(""), static_cast<const char*>(nullptr)}) {
        if (address) {
            Config::state().statusPageURL = address;
        } else {
            Config::state().statusPageURL.reset();
        }
        trace.lines.clear();
        Script::simpleTweet("Hi", "x");
        ASSERT_EQ(trace.lines.size(), 1u);
        // The one line must name the missing setting, so that whoever reads the trace knows what
        // to configure.
        EXPECT_NE(trace.lines[0].find("statusPageURL"), std::string::npos) << trace.lines[0];
    }
    EXPECT_EQ(browser.next(300), "");
}

// Each character beyond ASCII becomes ~x and its code point in upper-case hex, padded to at least
// four digits: bytes C3 B6 give 3 x 64 + 0x36 = 0xF6, hence ~x00F6. One malformed sequence
// anywhere returns the whole text unchanged, so in "ok\xFF\xC3\xA9" even the valid last letter is
// not escaped. Literals are split after some hex escapes because a following e, 5 or a would be
// read as another digit.
TEST(WebText, ConvertToPseudoUnicode) {
    struct Case {
        const char* what;
        std::string text;
        std::string expected;
    } cases[] = {
        {"empty", "", ""},
        {"ASCII", "Hello, world ~x!", "Hello, world ~x!"},
        {"two-byte letters", "Gr\xC3\xB6\xC3\x9F" "e", "Gr~x00F6~x00DFe"},
        {"three bytes", "\xE2\x82\xAC" "5", "~x20AC5"},
        {"four bytes: five digits", "\xF0\x9F\x98\x80", "~x1F600"},
        {"the last code point: six digits", "\xF4\x8F\xBF\xBF", "~x10FFFF"},
        {"a NUL byte is ASCII", std::string("a\0b", 3), std::string("a\0b", 3)},
        {"a byte 0xFF", "ok\xFF\xC3\xA9", "ok\xFF\xC3\xA9"},
        {"cut in a sequence", "abc\xC3", "abc\xC3"},
        {"a stray continuation byte", "\x80" "a", "\x80" "a"},
        {"an overlong slash", "\xC0\xAF", "\xC0\xAF"},
        {"a surrogate", "\xED\xA0\x80", "\xED\xA0\x80"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", "\xF4\x90\x80\x80"},
    };
    for (const auto& c : cases) EXPECT_EQ(Script::convertToPseudoUnicode(c.text), c.expected) << c.what;
}

TEST(WebStubs, FixedResultsForAnyArguments) {
    struct Case {
        const char* name;
        Dynamic expected;  // compared by text and kind
    } cases[] = {
        {"kongregateIsGuest", true},        {"kongregateGetUsername", "Guest"}, {"kongregateGetUserID", 0},
        {"getGPGConnectionInfo", false},    {"gameCenterIsAuthenticated", false},
        {"gameCenterGetPlayerName", "None"}, {"gameCenterGetPlayerID", "None"},
    };
    // No arguments, nulls, and a mix of kinds: the stubs must ignore both the number and the type
    // of what they get.
    const DynamicArray odd[] = {{}, {Dynamic(), Dynamic()}, {Dynamic::map(), "x", 3.5, Dynamic::array()}};
    auto call = [](const char* name, DynamicArray args) {
        return platform::core::ClassRegistry::find("com.quorbel.behavior.Script")->getStatic(name).call(args);
    };
    for (const auto& c : cases) {
        for (const auto& args : odd) {
            Dynamic got = call(c.name, args);
            // Text alone cannot tell the number 0 from the string "0", or false from "false", so
            // the kind is compared as well.
            EXPECT_EQ(got.kind(), c.expected.kind()) << c.name;
            EXPECT_EQ(got.toString(), c.expected.toString()) << c.name;
        }
    }
    // Each call gives a new empty list.
    Dynamic a = call("getCompletedGPGQuests", {});
    Dynamic b = call("getCompletedGPGQuests", {});
    EXPECT_TRUE(a.isArray() && a.size() == 0);
    // If both calls returned one shared list, a script that added to it would change what later
    // callers get.
    EXPECT_FALSE(Dynamic::identical(a, b));

    const char* empty[] = {
        "newgroundsShowAd", "newgroundsSetMedalPosition", "newgroundsUnlockMedal", "newgroundsSubmitScore",
        "newgroundsShowScore", "newgroundsHelper", "kongregateInitAPI", "kongregateSubmitStat",
        "initGooglePlayGames", "stopGooglePlayGames", "showGPGAchievements", "showGPGLeaderboards",
        "showGPGLeaderboard", "showGPGQuests", "unlockGPGAchievement", "incrementGPGAchievement",
        "submitGPGScore", "updateGPGEvent", "gameCenterInitialize", "gameCenterShowLeaderboard",
        "gameCenterShowAchievements", "gameCenterSubmitScore", "gameCenterSubmitAchievement",
        "gameCenterResetAchievements", "gameCenterShowBanner", "showAlert", "vibrate", "showKeyboard",
        "hideKeyboard", "setKeyboardText", "setIconBadgeNumber",
    };
    // Created only here, so the silence checked at the end covers the functions in this list and
    // not the calls above.
    testsupport::TraceRecorder trace;
    for (const char* name : empty) {
        for (const auto& args : odd) EXPECT_TRUE(call(name, args).isNull()) << name;
    }
    EXPECT_TRUE(trace.lines.empty());
}
