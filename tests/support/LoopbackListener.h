// A listening TCP socket on 127.0.0.1 with an ephemeral port, driven from the test's own thread:
// the far end of the connections the socket, loader and authoring-link tests make.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cstddef>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

// Opens a listening socket on 127.0.0.1 with a port of the kernel's choosing; returns the socket
// and sets `port`.
inline int listenOnLoopback(int& port, int backlog = 4, bool reuseAddress = false) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (reuseAddress) {
        int one = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    }
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd, backlog);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    return fd;
}

struct LoopbackListener {
    int port = 0;
    int fd = -1;    // after `port`: the constructor sets both
    int peer = -1;  // the one accepted connection

    LoopbackListener() : fd(listenOnLoopback(port)) {}
    ~LoopbackListener() {
        if (peer >= 0) ::close(peer);
        if (fd >= 0) ::close(fd);
    }
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    // Accepts a pending connection, waiting at most `ms`; true once there is a peer.
    bool tryAccept(int ms = 0) {
        if (peer >= 0) return true;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, ms) > 0) peer = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
        return peer >= 0;
    }
    // No SIGPIPE: a peer that has gone shows as a failed send, not a killed test binary.
    void send(const std::string& bytes) {
        ASSERT_EQ(::send(peer, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
    }
    // Reads exactly n bytes, waiting at most a generous bound.
    std::string receive(std::size_t n) {
        std::string out;
        while (out.size() < n) {
            pollfd p{peer, POLLIN, 0};
            if (::poll(&p, 1, 20000) <= 0) break;
            char buf[4096];
            ssize_t got = ::recv(peer, buf, std::min(sizeof buf, n - out.size()), 0);
            if (got <= 0) break;
            out.append(buf, std::size_t(got));
        }
        return out;
    }
    // Everything that arrives within `ms`, then within 50 ms of the last piece.
    std::string drain(int ms = 200) {
        std::string out;
        char buf[4096];
        pollfd p{peer, POLLIN, 0};
        while (::poll(&p, 1, ms) > 0) {
            const ssize_t n = ::recv(peer, buf, sizeof buf, 0);
            if (n <= 0) break;
            out.append(buf, static_cast<std::size_t>(n));
            ms = 50;
        }
        return out;
    }
    void closePeer() {
        ::close(peer);
        peer = -1;
    }
};

}  // namespace testsupport
