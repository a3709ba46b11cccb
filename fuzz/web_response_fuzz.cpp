// libFuzzer target for web responses: the input is sent, as it stands, as the whole answer of a
// loopback HTTP server to a GET that URLLoader makes (what the scripts' URL calls use), and the
// main thread's queue is drained until the request has ended. A request that fails (a response
// libcurl refuses, an error status) is traced and never calls back; one that completes delivers
// its body. A crash, a hang or a sanitizer report is a fault, and so is a second delivery. Kept
// inputs live in tests/data/fuzz/web_response/.
#include "platform/core/Trace.h"
#include "platform/events/Event.h"
#include "platform/io/MainThreadQueue.h"
#include "platform/net/URLLoader.h"
#include "platform/net/URLRequest.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

using platform::net::URLLoader;
using platform::net::URLRequest;

// A listening socket on 127.0.0.1 with a port of the kernel's choosing; -1 when there is none.
int listenOnLoopback(int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 1) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        ::close(fd);
        return -1;
    }
    port = ntohs(a.sin_port);
    return fd;
}

// Reads the request's headers, then writes the answer and closes.
void answer(int listener, const std::string& response) {
    pollfd p{listener, POLLIN, 0};
    if (::poll(&p, 1, 2000) <= 0) return;
    const int c = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (c < 0) return;
    std::string request;
    char buf[2048];
    while (request.find("\r\n\r\n") == std::string::npos) {
        pollfd q{c, POLLIN, 0};
        if (::poll(&q, 1, 1000) <= 0) break;
        const ssize_t n = ::recv(c, buf, sizeof buf, 0);
        if (n <= 0) break;
        request.append(buf, std::size_t(n));
    }
    std::size_t sent = 0;
    while (sent < response.size()) {
        const ssize_t n = ::send(c, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += std::size_t(n);
    }
    ::shutdown(c, SHUT_WR);
    ::close(c);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Failed requests trace; the log is not what is tested.
    platform::core::Trace::setHandler({});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    int port = 0;
    const int listener = listenOnLoopback(port);
    if (listener < 0) return 0;
    const std::string response(reinterpret_cast<const char*>(data), size);
    std::thread server([&] { answer(listener, response); });
    URLRequest request("http://127.0.0.1:" + std::to_string(port) + "/fuzz");
    request.connectTimeoutMs = 1000;
    request.timeoutMs = 2000;
    int delivered = 0;
    {
        auto loader = URLLoader::load(request);
        loader->addEventListener("complete", platform::events::makeListener([&](platform::events::Event&) { ++delivered; }));
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (URLLoader::inFlight() > 0 && std::chrono::steady_clock::now() < until) {
            platform::io::MainThreadQueue::drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        platform::io::MainThreadQueue::drain();
        loader->close();
    }
    server.join();
    ::close(listener);
    if (delivered > 1) std::abort();
    return 0;
}
