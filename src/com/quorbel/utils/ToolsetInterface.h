// The development link to the authoring tool: a TCP client exchanging framed packets (a 4-byte
// big-endian header length, "Key: value" CR LF header lines ending with Content-Length, then the
// body). ApplicationMain creates it after the configuration, waits for it before opening the
// window, and the frame loop pumps its socket; the tool can replace the configuration and assets,
// reload the game, name the first scene and hold the game. One per process; survives reloads.
#pragma once

#include "com/quorbel/utils/LinkFraming.h"
#include "platform/core/Dynamic.h"
#include "platform/core/Object.h"
#include "platform/core/Trace.h"
#include "platform/events/EventDispatcher.h"
#include "platform/io/ByteArray.h"
#include "platform/net/Socket.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace com::quorbel::utils {

// A trace line's position, kept while the line waits for the connection.
struct PosInfos {
    std::string className;
    std::string methodName;
    std::string fileName;
    int lineNumber = 0;
    static PosInfos of(const platform::core::TracePosition& p);
};

// An Object so that the scripting world can hold the link (`ToolsetInterface.instance`).
class ToolsetInterface : public platform::core::Object {
public:
    using Header = LinkHeader;
    // Header lines to send, in this order ("Content-Length" is added last).
    using HeaderLines = std::vector<std::pair<std::string, std::string>>;
    using AssetListener = std::shared_ptr<std::function<void(const std::string& id)>>;

    struct LogEntry {
        std::string v;
        PosInfos pos;
    };

    static constexpr std::size_t INT_LENGTH = 4;
    // A header or body announced larger than this is refused and the link closed: a bad peer
    // must not make the game allocate without bound.
    static constexpr std::uint32_t MAX_PACKET_BYTES = LinkFramer::MAX_PACKET_BYTES;
    // Log lines kept while waiting for the connection; older ones are dropped beyond it.
    static constexpr std::size_t MAX_QUEUED_TRACES = 10000;

    // What the link's packets set in motion above the engine; installed by the start-up
    // classes, an empty one does nothing.
    struct Hooks {
        std::function<void()> reloadGame;
        std::function<void(int sceneId)> switchScene;
        std::function<std::optional<int>()> currentSceneId;
    };

    // The class's engine-wide values. A game reload gives a new empty listener map; the link, its
    // flags, its queued lines and the hooks survive it.
    struct State {
        std::map<std::string, std::vector<AssetListener>> assetUpdatedListeners;
        // Survive a reload:
        // Start-up may proceed: link off, given up, or the tool's assets are ready.
        bool ready = false;
        // The tool confirmed the connection ("Status: Connected").
        bool connected = false;
        // The tool holds the game; the frame after a hold.
        bool paused = false;
        bool wasPaused = false;
        std::shared_ptr<ToolsetInterface> instance;
        std::optional<std::vector<LogEntry>> traceQueue;
        Hooks hooks;
    };
    static State& state();
    // A game reload: the asset-updated listeners go; the link and its flags stay.
    static void resetStatics();
    // Closes the link and puts everything back to the process start (the state registry's test
    // reset).
    static void resetAllStatics();

    // Reads host and port from Config: port -1 (or none) leaves the link off and sets `ready`;
    // otherwise traces the attempt and starts connecting. Sets `instance`.
    static std::shared_ptr<ToolsetInterface> create();
    ~ToolsetInterface() override;

    void configureListeners();
    void unconfigureListeners();

    // Gives up: traces "Couldn't establish gci connection.", drops the socket listeners, `ready`.
    static void cancelConnection();
    // Pumps the socket once (sends, reads, dispatches its events).
    static void preloadedUpdate();
    // Holds the game until a remote script clears `paused` or the tool goes away.
    static void pause();
    // The trace handler while tool logging is on: sends the line, or queues it until connected.
    static void gciTrace(const platform::core::Dynamic& value, const platform::core::TracePosition& position);
    static void sendOrQueue(const std::string& message, const PosInfos& pos);
    // Sends bitmap data to the tool as an "ImageLog" PNG; anything else, or no connection, sends
    // nothing.
    static void imageTrace(const platform::core::Dynamic& image, const PosInfos& pos);

    static void addAssetUpdatedListener(const std::string& id, const AssetListener& listener);
    static void removeAssetUpdatedListener(const std::string& id, const AssetListener& listener);
    static void clearAssetUpdatedListeners();

    // Framing, both directions.
    static std::string generateHTTPHeader(const HeaderLines& header, std::size_t bodyLength);
    static std::shared_ptr<platform::io::ByteArray> createPacket(const std::string& header,
                                                                 const platform::io::ByteArray& body);
    static Header parseHeader(platform::io::ByteArray& bytes);
    void sendData(const HeaderLines& header, const std::optional<std::string>& text);
    void sendBinaryData(const HeaderLines& header, const platform::io::ByteArray& body);

    // One complete received packet.
    void packetReady(const Header& header, platform::io::ByteArray& body);

    const std::shared_ptr<platform::net::Socket>& getSocket() const { return socket; }
    // The tool closed the connection.
    bool isClosed() const { return closed; }

private:
    ToolsetInterface();

    void connectHandler(platform::events::Event& e);
    void closeHandler(platform::events::Event& e);
    void ioErrorHandler(platform::events::Event& e);
    void securityErrorHandler(platform::events::Event& e);
    void socketDataHandler(platform::events::Event& e);
    void readAvailable();
    // An oversized packet: closes the link for good.
    void refuse(const std::string& what, std::uint32_t size);
    void assetReplaced(std::string id);

    std::shared_ptr<platform::net::Socket> socket;
    std::vector<std::pair<std::string, platform::events::Listener>> listeners;
    LinkFramer framer;
    bool reading = false;
    bool closed = false;
};

}  // namespace com::quorbel::utils
