/*
 * Runs the URL loader against a local HTTP server, and checks form encoding and which addresses
 * the loader and the browser opener turn down. COMPLETE arrives on the main thread through its
 * queue, so a test waits in pumpUntil, which drains that queue and gives up after a bound. Where
 * no event is due, the tests wait on the in-flight count or on the server's own flags instead.
 * That count is shared by all loaders, so a request left running would disturb later tests.
 */
#include "platform/net/Browser.h"
#include "platform/net/URLLoader.h"
#include "platform/net/URLRequest.h"

#include "platform/core/Error.h"
#include "platform/io/Files.h"
#include "TestSupport.h"
#include "../support/HttpServer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <thread>

using platform::core::Error;
using platform::events::Event;
using platform::events::makeListener;
using platform::net::URLLoader;
using platform::net::URLRequest;
using testsupport::HttpServer;
using testsupport::LogCapture;
using testsupport::pumpUntil;
using testsupport::TempDir;

namespace {

// Counts COMPLETE events and keeps what the last one carried, so that a test can check it after
// the wait, when the loader may be gone. The listener captures this, so the object must stay in
// place and outlive any event that can still reach it.
struct Completion {
    int count = 0;
    std::string data;
    bool targetIsLoader = false;
    bool onMain = false;
    // Taken at construction, so a Completion has to be built on the main thread for onMain to mean
    // anything.
    std::thread::id main = std::this_thread::get_id();
    platform::events::Listener listener = makeListener([this](Event& e) {
        ++count;
        auto* loader = dynamic_cast<URLLoader*>(e.target);
        targetIsLoader = loader != nullptr;
        if (loader) data = loader->data();
        onMain = std::this_thread::get_id() == main;
    });
};

}  // namespace

TEST(URLLoader, GetCompletesOnTheMainThreadWithTheBody) {
    HttpServer server;
    Completion done;
    // Nobody keeps the loader: the platform holds it while the request runs.
    URLLoader::load({server.url("/hello")})->addEventListener(Event::COMPLETE, done.listener);
    ASSERT_TRUE(pumpUntil([&] { return done.count > 0; }));
    EXPECT_EQ(done.data, "hi there");
    EXPECT_TRUE(done.targetIsLoader);
    EXPECT_TRUE(done.onMain);
    EXPECT_EQ(URLLoader::inFlight(), 0);
}

TEST(URLLoader, PostSendsTheFormBody) {
    HttpServer server;
    Completion done;
    URLRequest req{server.url("/echo"), "POST", platform::net::encodeFormVariables({{"name", "a b&c"}, {"hp", "3"}})};
    auto loader = URLLoader::load(req);
    // Attaching after load() is still in time, because COMPLETE needs a drain of the main-thread
    // queue and none has run yet.
    loader->addEventListener(Event::COMPLETE, done.listener);
    ASSERT_TRUE(pumpUntil([&] { return done.count > 0; }));
    // The reply is the content type, a bar and the body as sent. In "a b&c" the space becomes %20,
    // not a plus sign, and the ampersand %26, since a bare one would start a new pair.
    EXPECT_EQ(done.data, "application/x-www-form-urlencoded|name=a%20b%26c&hp=3");
    EXPECT_EQ(loader->status(), 200);
    EXPECT_FALSE(loader->isOpen());
}

TEST(URLLoader, FailuresNeverCallBackButAreTraced) {
    HttpServer server;
    int closedPort;
    {
        // Borrows a port number from a server that is destroyed at the end of the block, so the
        // second request should find nobody listening.
        HttpServer gone;
        closedPort = gone.port;
    }
    LogCapture log;
    Completion done;
    std::vector<std::shared_ptr<URLLoader>> loaders = {
        URLLoader::load({server.url("/missing")}),
        URLLoader::load({"http://127.0.0.1:" + std::to_string(closedPort) + "/x"}),
    };
    URLRequest slow{server.url("/hang")};
    // Ends the hanging request well inside pumpUntil's 20 seconds, so that the in-flight count can
    // reach 0.
    slow.timeoutMs = 300;
    loaders.push_back(URLLoader::load(slow));
    for (auto& l : loaders) l->addEventListener(Event::COMPLETE, done.listener);
    ASSERT_TRUE(pumpUntil([&] { return URLLoader::inFlight() == 0; }));
    EXPECT_EQ(done.count, 0);
    EXPECT_TRUE(log.contains("HTTP status 404"));
    // One line for each failure: the 404, the closed port and the timeout. Any further log line
    // fails the test too.
    EXPECT_EQ(log.all().size(), 3u);
}

TEST(URLLoader, CloseCancels) {
    HttpServer server;
    Completion done;
    auto loader = URLLoader::load({server.url("/hang")});
    loader->addEventListener(Event::COMPLETE, done.listener);
    // The close has to hit a transfer under way, so wait until the server has seen the request.
    ASSERT_TRUE(pumpUntil([&] { return server.requests > 0; }));
    loader->close();
    EXPECT_FALSE(loader->isOpen());
    EXPECT_EQ(URLLoader::inFlight(), 0);
    ASSERT_TRUE(pumpUntil([&] { return server.hungUpOn.load(); }));  // the transfer was aborted
    // Runs whatever the aborted transfer may still have posted, so that a late COMPLETE would be
    // counted before the check.
    platform::io::MainThreadQueue::drain();
    EXPECT_EQ(done.count, 0);
}

TEST(URLLoader, RefusesWhatIsNotHttp) {
    for (const char* url : {"file:///etc/passwd", "ftp://x/y", "gopher://x", "", "javascript:alert(1)"}) {
        EXPECT_THROW(URLLoader::load({url}), Error) << url;
    }
    EXPECT_THROW(URLLoader::load({"http://x/", "DELETE"}), Error);
    EXPECT_EQ(URLLoader::inFlight(), 0);
}

TEST(URLEncoding, Table) {
    EXPECT_EQ(platform::net::urlEncode("Hi there~!*'()"), "Hi%20there~%21%2A%27%28%29");
    EXPECT_EQ(platform::net::urlEncode("\xC3\xA9"), "%C3%A9");
    EXPECT_EQ(platform::net::encodeFormVariables({}), "");
}

TEST(Browser, OnlyHttpAddressesAreOpened) {
    // The scheme is matched in either case, the host must not be empty, and a space or line break
    // refuses the address. A leading dash could look like an option to the opener command.
    struct Case {
        const char* url;
        bool ok;
    } cases[] = {
        {"http://example.org/", true},  {"HTTPS://example.org/a?b=c", true},
        {"file:///etc/passwd", false},  {"https://", false},
        {"http:///path", false},        {"mailto:a@b", false},
        {"http://a b", false},          {"http://a\nb", false},
        {"-http://x", false},           {"javascript:x", false},
    };
    for (auto& c : cases) EXPECT_EQ(platform::net::isBrowsableURL(c.url), c.ok) << c.url;
    LogCapture log;
    EXPECT_FALSE(platform::net::openURLInBrowser("file:///etc/passwd"));
    EXPECT_TRUE(log.contains("Refused to open"));
}

TEST(Browser, StartsTheOpenerWithoutAShell) {
    TempDir dir;
    auto script = dir.path / "opener";
    auto out = dir.path / "out.txt";
    // The script writes to a .part file and then renames it, so out.txt appears only when
    // complete. Writing it directly could let the wait below end on an empty file.
    platform::io::Files::writeText(script, "#!/bin/sh\nprintf '%s' \"$1\" > \"" + out.string() + ".part\"\nmv \"" +
                                               out.string() + ".part\" \"" + out.string() + "\"\n");
    ::chmod(script.c_str(), 0755);
    platform::net::setBrowserCommand(script.string());
    // If a shell expanded this text, the file "pwned" would appear or the recorded address would
    // differ; both are checked below.
    const std::string url = "https://example.org/?q=$(touch%20" + (dir.path / "pwned").string() + ");x=`id`";
    EXPECT_TRUE(platform::net::openURLInBrowser(url));
    // The command is a global setting, so it is put back before the ASSERT below, which can leave
    // the test early.
    platform::net::setBrowserCommand("xdg-open");
    ASSERT_TRUE(pumpUntil([&] { return platform::io::Files::exists(out); }));
    EXPECT_EQ(platform::io::Files::readText(out), url);
    EXPECT_FALSE(platform::io::Files::exists(dir.path / "pwned"));
}
