#include "platform/net/Browser.h"
#include "platform/net/URLLoader.h"

#include "platform/core/Error.h"
#include "platform/io/Files.h"
#include "TestSupport.h"
#include "../support/LoopbackListener.h"

#include <gtest/gtest.h>

#include <atomic>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using platform::core::Error;
using platform::events::Event;
using platform::events::makeListener;
using platform::net::URLLoader;
using platform::net::URLRequest;
using testsupport::LogCapture;
using testsupport::pumpUntil;
using testsupport::TempDir;

namespace {

// A loopback HTTP/1.1 server on its own thread, one request per connection:
//   /hello  -> 200 "hi there"     /echo -> 200 "<content-type>|<body>"
//   /missing -> 404               /hang -> never answers; notes when the client hangs up
class TinyHttpServer {
public:
    TinyHttpServer() {
        fd_ = testsupport::listenOnLoopback(port, 8, true);
        thread_ = std::thread([this] { run(); });
    }
    ~TinyHttpServer() {
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    int port = 0;
    std::atomic<int> requests{0};
    std::atomic<bool> hungUpOn{false};

private:
    void run() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 50};
            if (::poll(&p, 1, 50) <= 0) continue;
            int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0) continue;
            serve(c);
            ::close(c);
        }
    }
    // Reads until the whole request (headers and Content-Length body) is in, or the peer leaves.
    bool readRequest(int c, std::string& req) {
        char buf[4096];
        for (;;) {
            auto end = req.find("\r\n\r\n");
            if (end != std::string::npos) {
                std::size_t length = 0;
                auto at = req.find("Content-Length: ");
                if (at != std::string::npos && at < end) length = std::stoul(req.substr(at + 16));
                if (req.size() >= end + 4 + length) return true;
            }
            pollfd p{c, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) {
                if (stop_) return false;
                continue;
            }
            ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) return false;
            req.append(buf, std::size_t(n));
        }
    }
    static std::string header(const std::string& req, const std::string& name) {
        auto at = req.find(name + ": ");
        if (at == std::string::npos) return "";
        auto end = req.find("\r\n", at);
        return req.substr(at + name.size() + 2, end - at - name.size() - 2);
    }
    void serve(int c) {
        std::string req;
        if (!readRequest(c, req)) return;
        ++requests;
        std::string path = req.substr(req.find(' ') + 1);
        path = path.substr(0, path.find(' '));
        std::string status = "200 OK", body;
        if (path == "/hello") {
            body = "hi there";
        } else if (path == "/echo") {
            body = header(req, "Content-Type") + "|" + req.substr(req.find("\r\n\r\n") + 4);
        } else if (path == "/hang") {
            // Wait for the client to give up; never answer.
            char b;
            while (!stop_) {
                pollfd p{c, POLLIN, 0};
                if (::poll(&p, 1, 50) > 0 && ::recv(c, &b, 1, 0) <= 0) {
                    hungUpOn = true;
                    return;
                }
            }
            return;
        } else {
            status = "404 Not Found";
            body = "no";
        }
        std::string resp = "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
                           "\r\nConnection: close\r\n\r\n" + body;
        (void)!::send(c, resp.data(), resp.size(), MSG_NOSIGNAL);
    }

    int fd_ = -1;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

struct Completion {
    int count = 0;
    std::string data;
    bool targetIsLoader = false;
    bool onMain = false;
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
    TinyHttpServer server;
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
    TinyHttpServer server;
    Completion done;
    URLRequest req{server.url("/echo"), "POST", platform::net::encodeFormVariables({{"name", "a b&c"}, {"hp", "3"}})};
    auto loader = URLLoader::load(req);
    loader->addEventListener(Event::COMPLETE, done.listener);
    ASSERT_TRUE(pumpUntil([&] { return done.count > 0; }));
    EXPECT_EQ(done.data, "application/x-www-form-urlencoded|name=a%20b%26c&hp=3");
    EXPECT_EQ(loader->status(), 200);
    EXPECT_FALSE(loader->isOpen());
}

TEST(URLLoader, FailuresNeverCallBackButAreTraced) {
    TinyHttpServer server;
    int closedPort;
    {
        TinyHttpServer gone;
        closedPort = gone.port;
    }
    LogCapture log;
    Completion done;
    std::vector<std::shared_ptr<URLLoader>> loaders = {
        URLLoader::load({server.url("/missing")}),
        URLLoader::load({"http://127.0.0.1:" + std::to_string(closedPort) + "/x"}),
    };
    URLRequest slow{server.url("/hang")};
    slow.timeoutMs = 300;
    loaders.push_back(URLLoader::load(slow));
    for (auto& l : loaders) l->addEventListener(Event::COMPLETE, done.listener);
    ASSERT_TRUE(pumpUntil([&] { return URLLoader::inFlight() == 0; }));
    EXPECT_EQ(done.count, 0);
    EXPECT_TRUE(log.contains("HTTP status 404"));
    EXPECT_EQ(log.all().size(), 3u);
}

TEST(URLLoader, CloseCancels) {
    TinyHttpServer server;
    Completion done;
    auto loader = URLLoader::load({server.url("/hang")});
    loader->addEventListener(Event::COMPLETE, done.listener);
    ASSERT_TRUE(pumpUntil([&] { return server.requests > 0; }));
    loader->close();
    EXPECT_FALSE(loader->isOpen());
    EXPECT_EQ(URLLoader::inFlight(), 0);
    ASSERT_TRUE(pumpUntil([&] { return server.hungUpOn.load(); }));  // the transfer was aborted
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
    platform::io::Files::writeText(script, "#!/bin/sh\nprintf '%s' \"$1\" > \"" + out.string() + ".part\"\nmv \"" +
                                               out.string() + ".part\" \"" + out.string() + "\"\n");
    ::chmod(script.c_str(), 0755);
    platform::net::setBrowserCommand(script.string());
    const std::string url = "https://example.org/?q=$(touch%20" + (dir.path / "pwned").string() + ");x=`id`";
    EXPECT_TRUE(platform::net::openURLInBrowser(url));
    platform::net::setBrowserCommand("xdg-open");
    ASSERT_TRUE(pumpUntil([&] { return platform::io::Files::exists(out); }));
    EXPECT_EQ(platform::io::Files::readText(out), url);
    EXPECT_FALSE(platform::io::Files::exists(dir.path / "pwned"));
}
