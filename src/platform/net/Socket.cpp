/*
 * Runs a TCP connection without blocking on its traffic, driven by repeated pump() calls.
 * connect() resolves the host and starts the first address; pump() then finishes the connection or
 * moves to the next address, sends the queue, and receives until nothing is left. Writers append
 * to out_ and readers consume in_, each with a position marking how far it has been used. Events
 * are dispatched from inside pump(), so a handler may close or reconnect the socket, and the state
 * is checked again after a dispatch before work goes on.
 */
#include "platform/net/Socket.h"

#include "platform/core/Error.h"
#include "platform/net/NetEvents.h"
#include "platform/net/IOErrorEvent.h"
#include "platform/net/SocketDataEvent.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform::net {

namespace {
constexpr const char* END_OF_DATA = io::ByteArray::END_OF_DATA;
}

Socket::~Socket() {
    closeFd();
}

// Can be called repeatedly, since each handle is reset once released. State and buffers are left
// to the callers.
void Socket::closeFd() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (addresses_) ::freeaddrinfo(addresses_);
    addresses_ = nullptr;
    nextAddress_ = nullptr;
}

void Socket::connect(const std::optional<std::string>& host, int port) {
    close();
    in_.clear();
    inPos_ = 0;
    out_.clear();
    outPos_ = 0;
    // Cleared along with both buffers, so nothing of the previous connection reaches the new one.
    // Bytes to be sent must therefore be written after connect().
    pendingError_.clear();
    lastError_ = 0;
    state_ = State::CONNECTING;
    ++generation_;
    std::string name = host.value_or("");
    target_ = (name.empty() ? std::string("localhost") : name) + ":" + std::to_string(port);
    if (port < 0 || port > 65535) {
        // The state stays CONNECTING with the reason stored, so the next pump() raises the event
        // and connect() itself fires none.
        pendingError_ = "Invalid port " + std::to_string(port) + " for " + target_;
        return;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    std::string service = std::to_string(port);
    // A null node gives the loopback addresses. Name resolution blocks: the link's host is the
    // local machine or a name on the local network.
    int rc = ::getaddrinfo(name.empty() ? nullptr : name.c_str(), service.c_str(), &hints, &addresses_);
    if (rc != 0) {
        // A failed lookup leaves no list to free, so closeFd() must find null here.
        addresses_ = nullptr;
        pendingError_ = "Cannot resolve " + target_ + ": " + ::gai_strerror(rc);
        return;
    }
    nextAddress_ = addresses_;
    if (!startNextAddress()) {
        pendingError_ = "Cannot connect to " + target_ + ": " + std::strerror(lastError_ ? lastError_ : ECONNREFUSED);
    }
}

// Tries the remaining addresses in order (::1 before 127.0.0.1 for "localhost") until one
// connects or is connecting.
bool Socket::startNextAddress() {
    // The cursor moves on before the attempt, so each address is tried once. pump() comes back
    // here when a pending attempt fails, with that attempt's descriptor still open; it is closed
    // before a new one is made.
    while (nextAddress_) {
        addrinfo* a = nextAddress_;
        nextAddress_ = a->ai_next;
        if (fd_ >= 0) ::close(fd_);
        fd_ = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd_ < 0) {
            lastError_ = errno;
            continue;
        }
        int one = 1;
        // Packets are small and latency matters more than batching.
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        // EINPROGRESS is the usual answer of a non-blocking connect; pump() learns the outcome
        // later by polling.
        if (::connect(fd_, a->ai_addr, a->ai_addrlen) == 0 || errno == EINPROGRESS) return true;
        lastError_ = errno;
        ::close(fd_);
        fd_ = -1;
    }
    return false;
}

void Socket::fail(const std::string& reason) {
    // Closed before the event goes out, so a handler can call connect() at once without its new
    // connection being torn down here.
    closeFd();
    state_ = State::CLOSED;
    IOErrorEvent e(reason);
    dispatchEvent(e);
}

// Unsent bytes are dropped, but received ones stay readable until the next connect(). A socket
// that was never connected stays IDLE.
void Socket::close() {
    closeFd();
    if (state_ != State::IDLE) state_ = State::CLOSED;
    out_.clear();
    outPos_ = 0;
}

void Socket::pump() {
    if (state_ == State::CONNECTING) {
        if (!pendingError_.empty()) {
            // Moved out and cleared before dispatching, because a handler that reconnects may
            // store a new error in pendingError_, which must survive.
            std::string reason = std::move(pendingError_);
            pendingError_.clear();
            fail(reason);
            return;
        }
        pollfd p{fd_, POLLOUT, 0};
        int n = ::poll(&p, 1, 0);
        if (n <= 0) return;  // still connecting
        // A descriptor turns writable when the attempt fails as well as when it succeeds; SO_ERROR
        // tells the two apart.
        int err = 0;
        socklen_t len = sizeof err;
        if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
        if (err != 0) {
            lastError_ = err;
            if (startNextAddress()) return;
            fail("Cannot connect to " + target_ + ": " + std::strerror(err));
            return;
        }
        state_ = State::CONNECTED;
        if (addresses_) ::freeaddrinfo(addresses_);
        addresses_ = nullptr;
        nextAddress_ = nullptr;
        events::Event e(CONNECT);
        dispatchEvent(e);
        // A handler may have closed or reconnected the socket.
        if (state_ != State::CONNECTED) return;
    }
    if (state_ != State::CONNECTED) return;
    if (!sendQueued()) return;

    std::size_t got = 0;
    bool peerClosed = false;
    std::uint8_t buf[65536];
    for (;;) {
        ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
        if (n > 0) {
            // Once everything has been read, the buffer restarts from the front. Unread bytes are
            // kept and new ones go behind them.
            if (inPos_ > 0 && inPos_ == in_.size()) {
                in_.clear();
                inPos_ = 0;
            }
            in_.insert(in_.end(), buf, buf + n);
            got += static_cast<std::size_t>(n);
            continue;
        }
        if (n == 0) {
            peerClosed = true;
            break;
        }
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) break;
        int err = errno;
        // Deliver what came before the failure first.
        if (got > 0) {
            SocketDataEvent data(got);
            dispatchEvent(data);
            if (state_ != State::CONNECTED) return;
        }
        fail("Connection to " + target_ + " failed: " + std::strerror(err));
        return;
    }
    // Taken before the dispatch: a handler might reconnect and pump until the state is CONNECTED
    // again, and only the changed count shows that the closed peer belonged to the old connection.
    const unsigned generation = generation_;
    if (got > 0) {
        SocketDataEvent data(got);
        dispatchEvent(data);
    }
    // Unless a handler closed or reconnected it meanwhile, end the connection the peer ended.
    if (peerClosed && state_ == State::CONNECTED && generation_ == generation) {
        closeFd();
        state_ = State::CLOSED;
        events::Event e(CLOSE);
        dispatchEvent(e);
    }
}

// A full send buffer is no error: the rest waits for the next pump. If 60 of 100 bytes are
// accepted, outPos_ is 60 and sending resumes there. MSG_NOSIGNAL turns a broken connection into
// an error code instead of a SIGPIPE.
bool Socket::sendQueued() {
    while (outPos_ < out_.size()) {
        ssize_t n = ::send(fd_, out_.data() + outPos_, out_.size() - outPos_, MSG_NOSIGNAL);
        if (n > 0) {
            outPos_ += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
        fail("Connection to " + target_ + " failed: " + std::strerror(errno));
        return false;
    }
    out_.clear();
    outPos_ = 0;
    return true;
}

void Socket::flush() {
    if (state_ != State::CONNECTED) return;
    while (outPos_ < out_.size()) {
        ssize_t n = ::send(fd_, out_.data() + outPos_, out_.size() - outPos_, MSG_NOSIGNAL);
        if (n > 0) {
            outPos_ += static_cast<std::size_t>(n);
        } else if (!(n < 0 && errno == EINTR)) {
            // outPos_ keeps its place, so the bytes already sent are not sent again.
            return;  // errors are reported by the next pump
        }
    }
    out_.clear();
    outPos_ = 0;
}

// The length is checked before the position moves, so a failed read consumes nothing. The bytes 00
// 00 01 2C give 300.
std::uint32_t Socket::readUnsignedInt() {
    if (bytesAvailable() < 4) throw core::Error(END_OF_DATA);
    const std::uint8_t* p = in_.data() + inPos_;
    inPos_ += 4;
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

std::int32_t Socket::readInt() { return static_cast<std::int32_t>(readUnsignedInt()); }

std::uint8_t Socket::readUnsignedByte() {
    if (bytesAvailable() < 1) throw core::Error(END_OF_DATA);
    return in_[inPos_++];
}

void Socket::readBytes(io::ByteArray& dest, std::size_t offset, std::size_t length) {
    if (length == 0) length = bytesAvailable();
    if (bytesAvailable() < length) throw core::Error(END_OF_DATA);
    auto& d = dest.data();
    // Grows dest when needed and never shrinks it. Three bytes at offset 4 of a 2-byte array make
    // it 7 long, with zeros at 2 and 3.
    if (d.size() < offset + length) d.resize(offset + length, 0);
    if (length) std::memcpy(d.data() + offset, in_.data() + inPos_, length);
    inPos_ += length;
    // Keep the buffer from growing without bound while the peer streams.
    if (inPos_ == in_.size()) {
        in_.clear();
        inPos_ = 0;
    } else if (inPos_ > 65536 && inPos_ * 2 > in_.size()) {
        // Waiting until over half is consumed keeps the move cheap: at position 70000 of 100000,
        // only 30000 bytes shift.
        in_.erase(in_.begin(), in_.begin() + static_cast<std::ptrdiff_t>(inPos_));
        inPos_ = 0;
    }
}

// The bytes are copied as they are, without checking that they form valid UTF-8.
std::string Socket::readUTFBytes(std::size_t length) {
    if (bytesAvailable() < length) throw core::Error(END_OF_DATA);
    std::string s(reinterpret_cast<const char*>(in_.data() + inPos_), length);
    inPos_ += length;
    return s;
}

void Socket::writeBytes(const io::ByteArray& src, std::size_t offset, std::size_t length) {
    const auto& d = src.data();
    if (offset > d.size()) return;
    // A length reaching past the end is cut: offset 8 and length 5 in 10 bytes send 2.
    if (length == 0 || offset + length > d.size()) length = d.size() - offset;
    writeBytes(std::span(d.data() + offset, length));
}

// The other writers end here. Bytes are accepted while still connecting and go out once the
// connection stands.
void Socket::writeBytes(std::span<const std::uint8_t> bytes) {
    if (state_ != State::CONNECTING && state_ != State::CONNECTED) return;
    out_.insert(out_.end(), bytes.begin(), bytes.end());
}

void Socket::writeUTFBytes(std::string_view text) {
    writeBytes(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// Most significant byte first, matching readInt(): 300 is queued as 00 00 01 2C.
void Socket::writeInt(std::int32_t value) {
    auto v = static_cast<std::uint32_t>(value);
    std::uint8_t b[4] = {std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)};
    writeBytes(std::span<const std::uint8_t>(b, 4));
}

events::Listener Socket::enterFrameListener() {
    std::weak_ptr<core::Object> weak = weak_from_this();
    return events::makeListener([weak](events::Event&) {
        // The weak pointer lets the socket die while the listener is still registered; the call
        // then does nothing. The locked pointer keeps the socket alive through pump(), even if a
        // handler drops the last other owner.
        if (auto self = weak.lock()) static_cast<Socket*>(self.get())->pump();
    });
}

}  // namespace platform::net
