/*
 * Runs the socket against a real listener on loopback. Queued data and events wait for pump(),
 * called directly or through the enter-frame listener, so the tests loop on pumpUntil until a
 * condition holds. Failures to connect arrive as ioError events, while reading more than has
 * arrived throws. Where events matter, a recorder attached before connect keeps the order in which
 * they came.
 */
#include "platform/net/NetEvents.h"
#include "platform/net/IOErrorEvent.h"
#include "platform/net/Socket.h"

#include "platform/core/Error.h"
#include "TestSupport.h"
#include "../support/LoopbackListener.h"

#include <gtest/gtest.h>

using platform::core::Error;
using platform::events::Event;
using platform::events::makeListener;
using platform::io::ByteArray;
using platform::net::eventText;
using platform::net::IOErrorEvent;
using platform::net::Socket;
using testsupport::LoopbackListener;
using testsupport::pumpUntil;

namespace {

// Records the socket's events in order as text.
struct Events {
    std::vector<std::string> seen;
    // The callback captures this, so the recorder must stay at one address while a socket can
    // still call it. The type is checked first because only an ioError event may be cast to read
    // its text.
    platform::events::Listener record = makeListener([this](Event& e) {
        if (e.type == IOErrorEvent::IO_ERROR) {
            seen.push_back("ioError:" + static_cast<IOErrorEvent&>(e).text);
        } else {
            seen.push_back(e.type);
        }
    });
    void attach(Socket& s) {
        for (auto type : {"connect", "close", "ioError", "socketData"}) s.addEventListener(type, record);
    }
    bool has(const std::string& type) const {
        // A prefix match, since an error is recorded as ioError: followed by its text.
        for (auto& s : seen) {
            if (s.rfind(type, 0) == 0) return true;
        }
        return false;
    }
};

// Builds the expected wire bytes, most significant first: 5 becomes 00 00 00 05.
std::string be32(std::uint32_t v) {
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

}  // namespace

TEST(Socket, ConnectExchangeDataAndPeerClose) {
    LoopbackListener server;
    auto socket = std::make_shared<Socket>();
    Events events;
    events.attach(*socket);
    socket->connect("127.0.0.1", server.port);
    EXPECT_TRUE(events.seen.empty());  // events only come from pump()
    ASSERT_TRUE(pumpUntil([&] { return socket->connected() && server.tryAccept(); }, [&] { socket->pump(); }));
    EXPECT_EQ(events.seen, std::vector<std::string>{"connect"});

    // Client to server: queued, sent by the next pump.
    ByteArray packet;
    packet.writeInt(5);
    packet.writeUTFBytes("hello");
    socket->writeBytes(packet);
    socket->writeInt(-1);
    // 4 bytes for the int, 5 for hello, which carries no length prefix, and 4 for -1.
    EXPECT_EQ(socket->bytesPending(), 13u);
    socket->pump();
    EXPECT_EQ(server.receive(13), be32(5) + "hello" + be32(0xFFFFFFFF));

    // Server to client, in two pieces.
    server.send(be32(0x01020304) + "ab");
    ASSERT_TRUE(pumpUntil([&] { return socket->bytesAvailable() >= 6; }, [&] { socket->pump(); }));
    server.send("cdef");
    ASSERT_TRUE(pumpUntil([&] { return socket->bytesAvailable() >= 10; }, [&] { socket->pump(); }));
    EXPECT_TRUE(events.has("socketData"));
    // The ten bytes received are the int and abcdef; this read takes four and leaves six.
    EXPECT_EQ(socket->readInt(), 0x01020304);
    ByteArray dest;
    dest.writeUTFBytes("XY");
    // Writes three bytes at offset 2 of dest, so XY stays in front and abc follows.
    socket->readBytes(dest, 2, 3);
    EXPECT_EQ(dest.toString(), "XYabc");
    EXPECT_THROW(socket->readBytes(dest, 0, 4), Error);  // only 3 left
    // def is still there, so the refused read consumed nothing.
    EXPECT_EQ(socket->readUTFBytes(3), "def");
    EXPECT_EQ(socket->bytesAvailable(), 0u);

    server.closePeer();
    ASSERT_TRUE(pumpUntil([&] { return events.has("close"); }, [&] { socket->pump(); }));
    EXPECT_FALSE(socket->connected());
    socket->writeUTFBytes("after close");  // dropped, never fails the caller
    socket->pump();
    EXPECT_EQ(std::count(events.seen.begin(), events.seen.end(), "close"), 1);
    EXPECT_FALSE(events.has("ioError"));
}

TEST(Socket, NullHostMeansLoopbackAndEnterFramePumps) {
    LoopbackListener server;
    auto socket = std::make_shared<Socket>();
    Events events;
    events.attach(*socket);
    // Frame events are handed to the listener directly, in place of pump(); connecting must work
    // through it alone.
    auto onFrame = socket->enterFrameListener();
    socket->connect(std::nullopt, server.port);
    Event frame(Event::ENTER_FRAME);
    ASSERT_TRUE(pumpUntil([&] { return socket->connected(); }, [&] { (*onFrame)(frame); }));
    EXPECT_EQ(events.seen, std::vector<std::string>{"connect"});
    EXPECT_TRUE(pumpUntil([&] { return server.tryAccept(); }));
}

TEST(Socket, RefusedAndInvalidTargetsGiveIoError) {
    int port;
    {
        LoopbackListener gone;  // a port that was just free again: nothing listens there
        port = gone.port;
    }
    // Ports outside 0 to 65535 take the same route as a refusal: connect returns, and the error
    // comes as an event.
    for (int p : {port, 70000, -1}) {
        Socket socket;
        Events events;
        events.attach(socket);
        socket.connect("127.0.0.1", p);
        ASSERT_TRUE(pumpUntil([&] { return !events.seen.empty(); }, [&] { socket.pump(); })) << p;
        ASSERT_EQ(events.seen.size(), 1u);
        EXPECT_EQ(events.seen[0].rfind("ioError:", 0), 0u) << events.seen[0];
        if (p == port) {
            EXPECT_NE(events.seen[0].find("refused"), std::string::npos) << events.seen[0];
        }
        EXPECT_FALSE(socket.connected());
        socket.pump();
        EXPECT_EQ(events.seen.size(), 1u);  // reported once
    }
}

TEST(Socket, HandlerClosingInsideDataStopsFurtherEvents) {
    LoopbackListener server;
    Socket socket;
    Events events;
    events.attach(socket);
    // Data and the peer's close may arrive together, so close() runs in the middle of event
    // delivery; the close event that would follow must then not come.
    auto closer = makeListener([&](Event&) { socket.close(); });
    socket.addEventListener("socketData", closer);
    socket.connect("127.0.0.1", server.port);
    ASSERT_TRUE(pumpUntil([&] { return socket.connected() && server.tryAccept(); }, [&] { socket.pump(); }));
    server.send("last words");
    server.closePeer();
    ASSERT_TRUE(pumpUntil([&] { return events.has("socketData"); }, [&] { socket.pump(); }));
    socket.pump();
    EXPECT_FALSE(events.has("close"));  // closing ourselves fires nothing
    EXPECT_EQ(socket.readUTFBytes(4), "last");  // what arrived stays readable
}

TEST(Socket, ReadIntNeedsFourBytes) {
    LoopbackListener server;
    Socket socket;
    socket.connect("127.0.0.1", server.port);
    ASSERT_TRUE(pumpUntil([&] { return socket.connected() && server.tryAccept(); }, [&] { socket.pump(); }));
    // The explicit length is needed because the text begins with a zero byte and would otherwise
    // end there. Two bytes are too few for an int, so readInt throws and leaves them; once 00 00
    // 01 00 is complete it gives 256.
    server.send(std::string("\x00\x00", 2));
    ASSERT_TRUE(pumpUntil([&] { return socket.bytesAvailable() == 2; }, [&] { socket.pump(); }));
    EXPECT_THROW(socket.readInt(), Error);
    EXPECT_EQ(socket.bytesAvailable(), 2u);
    server.send(std::string("\x01\x00", 2));
    ASSERT_TRUE(pumpUntil([&] { return socket.bytesAvailable() == 4; }, [&] { socket.pump(); }));
    EXPECT_EQ(socket.readInt(), 256);
}

TEST(Socket, EventTextForms) {
    EXPECT_EQ(eventText(Event("connect")), "[Event type=\"connect\"]");
    EXPECT_EQ(eventText(IOErrorEvent("Connection refused")), "[IOErrorEvent type=\"ioError\" text=\"Connection refused\"]");
}
