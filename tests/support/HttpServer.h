// A loopback HTTP/1.1 server on its own thread, one request per connection: the far end of the
// URL loader's and the scripts' web calls.
//   /hello -> 200 "hi there"            /echo -> 200 "<content-type>|<body>"
//   /slow  -> 200 "late", 700 ms later  /hang -> never answers; notes when the client hangs up
//   /big   -> 200, TOO_BIG bytes        anything else -> 404 "no"
#pragma once

#include "LoopbackListener.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace testsupport {

class HttpServer {
public:
    // One byte more than the URL loader takes.
    static constexpr std::size_t TOO_BIG = (64u << 20) + 1;

    HttpServer() {
        fd = listenOnLoopback(port, 8, true);
        thread = std::thread([this] { run(); });
    }
    ~HttpServer() {
        stop = true;
        thread.join();
        ::close(fd);
    }
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    int port = 0;
    std::atomic<int> requests{0};
    std::atomic<bool> hungUpOn{false};
    std::atomic<bool> answeredLate{false};

private:
    void run() {
        while (!stop) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            const int c = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0) continue;
            serve(c);
            ::close(c);
        }
    }
    // Reads until the whole request (headers and Content-Length body) is in, or the peer leaves.
    bool readRequest(int c, std::string& req) {
        char buf[4096];
        for (;;) {
            const auto end = req.find("\r\n\r\n");
            if (end != std::string::npos) {
                std::size_t length = 0;
                const auto at = req.find("Content-Length: ");
                if (at != std::string::npos && at < end) length = std::stoul(req.substr(at + 16));
                if (req.size() >= end + 4 + length) return true;
            }
            pollfd p{c, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) {
                if (stop) return false;
                continue;
            }
            const ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) return false;
            req.append(buf, std::size_t(n));
        }
    }
    static std::string header(const std::string& req, const std::string& name) {
        const auto at = req.find(name + ": ");
        if (at == std::string::npos) return "";
        const auto end = req.find("\r\n", at);
        return req.substr(at + name.size() + 2, end - at - name.size() - 2);
    }
    // Sends everything it can; a client that gave up ends it quietly.
    static void sendAll(int c, const std::string& bytes) {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::send(c, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += std::size_t(n);
        }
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
        } else if (path == "/slow") {
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
            body = "late";
            answeredLate = true;
        } else if (path == "/hang") {
            // Wait for the client to give up; never answer.
            char b;
            while (!stop) {
                pollfd p{c, POLLIN, 0};
                if (::poll(&p, 1, 20) > 0 && ::recv(c, &b, 1, 0) <= 0) {
                    hungUpOn = true;
                    return;
                }
            }
            return;
        } else if (path == "/big") {
            body.assign(TOO_BIG, 'x');
        } else {
            status = "404 Not Found";
            body = "no";
        }
        sendAll(c, "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
                       "\r\nConnection: close\r\n\r\n" + body);
    }

    int fd = -1;
    std::atomic<bool> stop{false};
    std::thread thread;
};

}  // namespace testsupport
