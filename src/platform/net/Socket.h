// A non-blocking TCP client socket for the authoring-tool link. connect() starts the connection
// and returns at once; pump() (once per frame through its enterFrame handler, or directly) sends
// what was written, reads what arrived and fires "connect", "socketData", "close" and "ioError"
// synchronously inside the call. Reads are big-endian and come from the bytes received so far.
// Own it with std::make_shared when its enterFrame listener is used.
#pragma once

#include "platform/events/EventDispatcher.h"
#include "platform/io/ByteArray.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct addrinfo;

namespace platform::net {

class Socket : public events::EventDispatcher {
public:
    Socket() = default;
    ~Socket() override;

    // Host nullopt or empty: the loopback interface. A failure to resolve or connect arrives as
    // "ioError" from a later pump. Connecting again first closes the current connection.
    void connect(const std::optional<std::string>& host, int port);
    bool connected() const { return state_ == State::CONNECTED; }

    std::size_t bytesAvailable() const { return in_.size() - inPos_; }
    // Each raises core::Error (end of data) when fewer bytes are available than it needs.
    std::int32_t readInt();
    std::uint32_t readUnsignedInt();
    std::uint8_t readUnsignedByte();
    // `length` bytes (all available when 0) into dest at `offset`; dest's position is unchanged.
    void readBytes(io::ByteArray& dest, std::size_t offset = 0, std::size_t length = 0);
    std::string readUTFBytes(std::size_t length);

    // Queued and sent on the next pump (or flush). Writing to a closed socket drops the bytes:
    // callers that log through the link must never fail because the tool went away.
    void writeBytes(const io::ByteArray& src, std::size_t offset = 0, std::size_t length = 0);
    void writeBytes(std::span<const std::uint8_t> bytes);
    void writeUTFBytes(std::string_view text);
    void writeInt(std::int32_t value);
    // Sends what can be sent now, without firing events.
    void flush();
    std::size_t bytesPending() const { return out_.size() - outPos_; }

    // Closes without an event ("close" is only for the peer closing).
    void close();

    void pump();
    // The per-frame handler: a real or synthetic "enterFrame" pumps the socket.
    void handleEnterFrame(events::Event&) { pump(); }
    // A listener that pumps this socket while it lives, for the stage's "enterFrame".
    events::Listener enterFrameListener();

private:
    enum class State { IDLE, CONNECTING, CONNECTED, CLOSED };

    bool startNextAddress();
    void fail(const std::string& reason);
    void closeFd();
    bool sendQueued();  // false after an error was reported

    State state_ = State::IDLE;
    int fd_ = -1;
    addrinfo* addresses_ = nullptr;
    addrinfo* nextAddress_ = nullptr;
    std::string target_;
    int lastError_ = 0;
    std::string pendingError_;  // a failure found outside pump, reported by the next pump
    // Counts connect() calls, so a pump can tell its connection from one a handler opened.
    unsigned generation_ = 0;

    std::vector<std::uint8_t> in_;
    std::size_t inPos_ = 0;
    std::vector<std::uint8_t> out_;
    std::size_t outPos_ = 0;
};

}  // namespace platform::net
