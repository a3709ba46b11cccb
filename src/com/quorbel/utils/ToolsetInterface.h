// The development link to the authoring tool: a TCP client exchanging framed packets (a 4-byte
// big-endian header length, "Key: value" CR LF header lines ending with Content-Length, then the
// body). ApplicationMain creates it after the configuration, waits for it before opening the
// window, and the frame loop pumps its socket; the tool can replace the configuration and assets,
// reload the game, name the first scene and hold the game. One per process; survives reloads.
#pragma once

#include "com/quorbel/utils/LinkFraming.h"
#include "com/quorbel/utils/PosInfos.h"
#include "platform/core/Dynamic.h"
#include "platform/core/Object.h"
#include "platform/core/Trace.h"
#include "platform/core/TracePosition.h"
#include "platform/events/EventDispatcher.h"
#include "platform/io/ByteArray.h"
#include "platform/net/Socket.h"
#include "platform/time/Clock.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace com::quorbel::utils {

class TolvexRunner;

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
    // The tool proves it knows the token: "Tool-Auth" is the lowercase hex HMAC-SHA256, keyed by
    // the token's UTF-8 bytes, of AUTH_PREFIX followed by the "Client-Nonce" the link sent.
    static constexpr const char* AUTH_PREFIX = "orvint-link-1 ";
    static constexpr const char* NEEDS_TOKEN = "Authoring-tool link needs toolsetInterfaceToken; link off.";
    static constexpr const char* TOKEN_NOT_TEXT =
        "toolsetInterfaceToken is not text (write it in quotes); the authoring-tool link stays off.";
    static constexpr const char* AUTH_FAILED = "Authoring tool failed authentication; link closed.";
    static constexpr const char* SCRIPTS_OFF = "Remote scripts are off (toolsetInterfaceAllowScripts).";

    // What `create` reads from Config, once: a configuration the tool replaces later cannot
    // move the link, hand it another token or switch scripts on.
    struct Settings {
        std::optional<std::string> host;
        int port = -1;
        std::string token;
        bool allowScripts = false;
        double pauseTimeout = 300;  // seconds without a received byte before a pause ends
    };

    // What the link's packets set in motion above the engine; installed by the start-up
    // classes, an empty one does nothing.
    struct Hooks {
        std::function<void()> reloadGame;
        // A reload was asked for inside the engine's frame and waits for the frame to return:
        // the link reads no further packet and a hold lets the frame end (it holds again after).
        std::function<bool()> reloadPending;
        std::function<void(int sceneId)> switchScene;
        std::function<std::optional<int>()> currentSceneId;
        // Why a data file of the layers above the engine would not read, asked before it takes
        // the old one's place: nothing when it reads or is not one of theirs.
        std::function<std::optional<std::string>(const std::string& id, const platform::io::ByteArray& body)>
            checkAsset;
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
        // Lines the full queue lost; said first when the queue is sent or printed.
        std::size_t traceQueueDropped = 0;
        // A pause is running (a pause asked for inside it returns at once).
        bool pausing = false;
        Hooks hooks;
    };
    static State& state();
    // A game reload: the asset-updated listeners go; the link and its flags stay.
    static void resetStatics();
    // Closes the link and puts everything back to the process start (the state registry's test
    // reset).
    static void resetAllStatics();

    // Reads the link's settings from Config: port -1 (or none), a bad port or an empty token
    // leave the link off and set `ready`; otherwise traces the attempt and starts connecting.
    // Sets `instance`.
    static std::shared_ptr<ToolsetInterface> create();
    ~ToolsetInterface() override;

    void configureListeners();
    void unconfigureListeners();

    // Gives up: traces "Couldn't establish gci connection.", drops the socket listeners, `ready`.
    static void cancelConnection();
    // Pumps the socket once (sends, reads, dispatches its events).
    static void preloadedUpdate();
    // Holds the game until a remote script clears `paused`, the tool goes away, or it sends
    // nothing for the pause timeout; `clock` measures that. Inside a pause it returns at once.
    // A reload asked for during the hold ends this hold with `paused` still set, so the game
    // reloads between frames and the next frame holds again.
    static void pause();
    static void pause(platform::time::Clock& clock);
    // The trace handler while tool logging is on: sends the line, or queues it until connected.
    static void gciTrace(const platform::core::Dynamic& value, const platform::core::TracePosition& position);
    static void sendOrQueue(const std::string& message, const PosInfos& pos);
    // Hex HMAC-SHA256 of AUTH_PREFIX + nonce keyed by the token: what the tool must answer.
    static std::string authCode(const std::string& token, const std::string& nonce);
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

    // Bytes as the socket delivers them: framed, and each complete packet handled. The socket's
    // data event calls it; the fuzz target feeds it anything.
    void feed(std::span<const std::uint8_t> bytes);
    // A new connection's start: makes the nonce and sends the registration with it.
    void beginSession();

    // One complete received packet the tool is allowed to send (the reader checks that first).
    void packetReady(const Header& header, platform::io::ByteArray& body);

    const std::shared_ptr<platform::net::Socket>& getSocket() const { return socket; }
    // The tool closed the connection, the socket failed, or the link closed it.
    bool isClosed() const { return closed; }
    // Nothing more goes to the tool: off, given up or closed. Log lines print locally.
    bool isGone() const { return closed || listeners.empty(); }
    bool isAuthenticated() const { return authenticated; }
    const Settings& getSettings() const { return settings; }
    // The nonce of the registration, lowercase hex; empty before the connection.
    const std::string& getNonce() const { return nonce; }

    // The runner of the tool's scripts; made by the first script packet the settings allow.
    std::shared_ptr<TolvexRunner> tolvex;

private:
    ToolsetInterface();

    void connectHandler(platform::events::Event& e);
    void closeHandler(platform::events::Event& e);
    void ioErrorHandler(platform::events::Event& e);
    void securityErrorHandler(platform::events::Event& e);
    void socketDataHandler(platform::events::Event& e);
    void readAvailable();
    // An oversized or negative length: closes the link for good.
    void refuse(const LinkFramer::Refusal& refusal);
    // Ends the link for good: no listeners, socket closed, `ready` set; queued lines print.
    void closeLink();
    bool checkAuth(const Header& header);
    // The reader's gate: true for a packet to hand on. Before the tool's answer only "Status"
    // "Connected" passes, and a wrong or missing "Tool-Auth" on it closes the link.
    bool admit(const Header& header);
    void runTolvex(const Header& header, platform::io::ByteArray& body);
    void modifiedAsset(const Header& header, platform::io::ByteArray& body);
    void assetReplaced(std::string id);
    // Queued lines to the local trace (the link will never send them).
    static void printQueueLocally();
    static bool reloadPending();

    std::shared_ptr<platform::net::Socket> socket;
    std::vector<std::pair<std::string, platform::events::Listener>> listeners;
    LinkFramer framer;
    // Bytes taken from the socket and not yet framed: a packet handler that pumps again (a
    // pause) reads on from here, in order, after what its own packet's read still held.
    std::vector<std::uint8_t> inbox;
    std::size_t inboxAt = 0;
    // Every byte received, so a pause can tell the tool is still there.
    std::uint64_t received = 0;
    Settings settings;
    std::string nonce;
    bool authenticated = false;
    // Packet kinds dropped before authentication, each traced once.
    std::set<std::string> droppedKinds;
    bool closed = false;
};

}  // namespace com::quorbel::utils
