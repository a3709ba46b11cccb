#include "com/quorbel/utils/ToolsetInterface.h"

#include "com/quorbel/Config.h"
#include "com/quorbel/Data.h"
#include "com/quorbel/Engine.h"
#include "com/quorbel/io/mbs/Typedefs.h"
#include "com/quorbel/models/Resource.h"
#include "com/quorbel/models/Scene.h"
#include "com/quorbel/utils/Assets.h"
#include "com/quorbel/utils/TolvexRunner.h"
#include "mbs/io/MbsChecker.h"
#include "mbs/io/MbsReader.h"
#include "platform/core/ClassObject.h"
#include "platform/core/ClassRegistry.h"
#include "platform/display/BitmapData.h"
#include "platform/assets/Assets.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/StaticState.h"
#include "platform/core/SystemLibrary.h"
#include "platform/core/Trace.h"
#include "platform/core/TracePosition.h"
#include "platform/io/Files.h"
#include "platform/io/Json.h"
#include "platform/net/NetEvents.h"
#include "platform/net/IOErrorEvent.h"
#include "platform/net/SocketDataEvent.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <thread>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

namespace com::quorbel::utils {

namespace {

constexpr const char* TOOLSET_INTERFACE_CLASS = "ToolsetInterface";

std::optional<std::string> headerValue(const ToolsetInterface::Header& h, const char* key) {
    auto it = h.find(key);
    if (it == h.end()) return std::nullopt;
    return it->second;
}

bool startsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

std::string hex(const unsigned char* bytes, std::size_t n) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(n * 2);
    for (std::size_t i = 0; i < n; ++i) out += digits[bytes[i] >> 4], out += digits[bytes[i] & 15];
    return out;
}

// libcrypto is opened when a link first needs it, not linked: the authoring tool's link is its
// only user, and loading it (some 3,400 symbol bindings) was a fifth of the dynamic loader's work
// at every start of the game. Its headers still give the types and constants.
struct Crypto {
    decltype(&RAND_bytes) randomBytes = nullptr;
    decltype(&EVP_sha256) sha256 = nullptr;
    decltype(&HMAC) hmac = nullptr;
    decltype(&CRYPTO_memcmp) constantTimeCompare = nullptr;
    std::string failure;  // why libcrypto is not usable; empty when it is
};

const Crypto& crypto() {
    static const Crypto api = [] {
        Crypto c;
        platform::core::SystemLibrary lib("libcrypto.so.3", "; install OpenSSL 3", "; install OpenSSL 3");
        lib.bind(c.randomBytes, "RAND_bytes");
        lib.bind(c.sha256, "EVP_sha256");
        lib.bind(c.hmac, "HMAC");
        lib.bind(c.constantTimeCompare, "CRYPTO_memcmp");
        if (!lib.usable()) c = Crypto{{}, {}, {}, {}, lib.failure};
        return c;
    }();
    return api;
}

bool isLoopbackHost(const std::optional<std::string>& host) {
    if (!host || host->empty() || *host == "localhost" || *host == "::1" || *host == "[::1]") return true;
    return startsWith(*host, "127.");
}

std::vector<std::string> split(const std::string& text, char by) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(by, start);
        pieces.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return pieces;
        start = at + 1;
    }
}

// "assets/a/b.png" passes; "assets//b", "assets/./b", "assets/b/" do not, nor anything the
// game directory's own check refuses.
bool isSafeAssetId(const std::string& id) {
    if (!platform::io::Files::isSafeRelativeId(id)) return false;
    for (const std::string& piece : split(id, '/')) {
        if (piece.empty() || piece == "." || piece == "..") return false;
    }
    return true;
}

std::string trimmed(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

// The scene id of "assets/data/scene-<id><ext>".
std::optional<int> sceneOfFile(const std::string& id, const char* ext) {
    const std::string prefix = "assets/data/scene-";
    const std::size_t extSize = std::char_traits<char>::length(ext);
    if (!startsWith(id, prefix) || id.size() <= prefix.size() + extSize || !id.ends_with(ext)) return std::nullopt;
    const std::string number = id.substr(prefix.size(), id.size() - prefix.size() - extSize);
    if (number.size() > 9 || !std::all_of(number.begin(), number.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c));
        })) {
        return std::nullopt;
    }
    return static_cast<int>(parseLeadingInt(number));
}

// The scene's pair as the loader reads it: the given files in place of the stored ones. Nothing,
// or why it would not load.
std::optional<std::string> checkScene(int sceneId, const platform::io::ByteArray* recordFile,
                                      const platform::io::ByteArray* rawFile) {
    const std::string recordId = "assets/data/scene-" + std::to_string(sceneId) + ".mbs";
    std::shared_ptr<const platform::io::ByteArray> storedRecord;
    if (!recordFile) {
        storedRecord = Assets::getBytes(recordId);
        if (!storedRecord) return "there is no " + recordId + " to read it with; send that first";
        recordFile = storedRecord.get();
    }
    std::shared_ptr<platform::io::ByteArray> raw;
    if (rawFile) {
        raw = std::make_shared<platform::io::ByteArray>(rawFile->data());
    } else if (auto stored = Assets::getBytes("assets/data/scene-" + std::to_string(sceneId) + ".scn")) {
        raw = std::make_shared<platform::io::ByteArray>(stored->data());
    }
    try {
        models::Scene::checkFiles(sceneId, recordFile->data(), raw.get());
    } catch (const std::exception& e) {
        return e.what();
    }
    return std::nullopt;
}

// A record file read whole, a scene's record file also as its scene, a scene's tile-layer file
// against the record file in place. Nothing, or why it is refused.
std::optional<std::string> checkGameData(const std::string& id, const platform::io::ByteArray& body) {
    if (const auto scene = sceneOfFile(id, ".scn")) {
        // Its layers are counted and sized by the record file, which is the one in place.
        return checkScene(*scene, nullptr, &body);
    }
    if (!id.ends_with(".mbs")) return std::nullopt;
    if (const auto scene = sceneOfFile(id, ".mbs")) {
        try {
            models::Scene::checkFiles(*scene, body.data(), nullptr);
        } catch (const std::exception& e) {
            return e.what();
        }
        return std::nullopt;
    }
    ::mbs::io::MbsReader reader(io::mbs::Typedefs::get(), false, true);
    try {
        if (auto fault = reader.canRead(&body.data())) return fault;
        reader.readData(body.data());
        ::mbs::io::MbsChecker::check(reader);
    } catch (const std::exception& e) {
        return e.what();
    }
    return std::nullopt;
}

void printLocally(const std::string& message, const PosInfos& pos) {
    platform::core::TracePosition where{pos.fileName, pos.lineNumber, pos.methodName, pos.className, false};
    platform::core::Trace::defaultHandler(message, where);
}

std::string droppedLine(std::size_t n) {
    return std::to_string(n) + " earlier log line" + (n == 1 ? " was" : "s were") +
           " dropped while waiting for the authoring tool.";
}

}  // namespace

ToolsetInterface::ToolsetInterface() : socket(std::make_shared<platform::net::Socket>()) {}

ToolsetInterface::~ToolsetInterface() {
    if (socket) socket->close();
}

std::shared_ptr<ToolsetInterface> ToolsetInterface::create() {
    auto link = std::shared_ptr<ToolsetInterface>(new ToolsetInterface());
    const Config::State& config = Config::state();
    const Config::Value& port = config.toolsetInterfacePort;
    auto off = [&] {
        state().ready = true;
        state().instance = link;
        return link;
    };
    // A missing port means the same as -1: the link is a peer that may replace the
    // configuration, so it only runs when the configuration asks for it.
    if (port.is_null() || (port.is_number() && port.get<double>() == -1)) return off();
    const double p = port.is_number() ? port.get<double>() : -2;
    if (p < 1 || p > 65535 || p != std::trunc(p)) {
        TRACE_CLASS(TOOLSET_INTERFACE_CLASS,
                    "toolsetInterfacePort " + Config::textForm(&port) +
                        " is not a TCP port (1 to 65535, or -1 for none); the authoring-tool link stays off.");
        return off();
    }
    // A number or a flag is no secret anyone chose: the link would run on its text form. Its value
    // is not traced, as no token is.
    if (const auto raw = config.data.is_object() ? config.data.find(Config::SECRET_SETTING) : config.data.end();
        raw != config.data.end() && !raw->is_null() && !raw->is_string()) {
        TRACE_CLASS(TOOLSET_INTERFACE_CLASS, TOKEN_NOT_TEXT);
        return off();
    }
    // Anyone who can reach the port could replace assets and configuration: the tool must prove
    // it shares the token, so without one there is no link.
    if (config.toolsetInterfaceToken.value_or("").empty()) {
        TRACE_CLASS(TOOLSET_INTERFACE_CLASS, NEEDS_TOKEN);
        return off();
    }
    link->settings = {config.toolsetInterfaceHost, static_cast<int>(p), *config.toolsetInterfaceToken,
                      config.toolsetInterfaceAllowScripts,
                      config.toolsetInterfacePauseTimeout > 0 ? config.toolsetInterfacePauseTimeout
                                                              : Config::DEFAULT_PAUSE_TIMEOUT};
    // No host, or an empty one: the socket connects over loopback.
    if (link->settings.host && link->settings.host->empty()) link->settings.host.reset();
    const std::string host = link->settings.host.value_or("localhost");
    if (!isLoopbackHost(link->settings.host)) {
        TRACE_CLASS(TOOLSET_INTERFACE_CLASS,
                    "The authoring-tool link to " + host +
                        " is not encrypted: packets, assets and log lines cross the network in the clear.");
    }
    TRACE_CLASS(TOOLSET_INTERFACE_CLASS,
                "GCI attempting to connect to toolset @" + host + ":" + Config::textForm(&port));
    link->configureListeners();
    state().instance = link;
    link->socket->connect(link->settings.host, link->settings.port);
    return link;
}

void ToolsetInterface::configureListeners() {
    if (!listeners.empty()) return;
    using platform::events::Event;
    using platform::events::makeListener;
    listeners = {
        {platform::net::CLOSE, makeListener([this](Event& e) { closeHandler(e); })},
        {platform::net::CONNECT, makeListener([this](Event& e) { connectHandler(e); })},
        {platform::net::IOErrorEvent::IO_ERROR, makeListener([this](Event& e) { ioErrorHandler(e); })},
        {platform::net::SECURITY_ERROR, makeListener([this](Event& e) { securityErrorHandler(e); })},
        {platform::net::SocketDataEvent::SOCKET_DATA, makeListener([this](Event& e) { socketDataHandler(e); })},
    };
    for (const auto& [type, listener] : listeners) socket->addEventListener(type, listener);
}

void ToolsetInterface::unconfigureListeners() {
    for (const auto& [type, listener] : listeners) socket->removeEventListener(type, listener);
    listeners.clear();
}

void ToolsetInterface::cancelConnection() {
    TRACE_CLASS(TOOLSET_INTERFACE_CLASS, "Couldn't establish gci connection.");
    if (state().instance) state().instance->unconfigureListeners();
    state().ready = true;
    printQueueLocally();
}

void ToolsetInterface::closeLink() {
    unconfigureListeners();
    socket->close();
    closed = true;
    state().ready = true;
    printQueueLocally();
}

void ToolsetInterface::printQueueLocally() {
    auto& s = state();
    if (s.traceQueueDropped > 0)
        printLocally(droppedLine(s.traceQueueDropped), PosInfos{TOOLSET_INTERFACE_CLASS, "", "", 0});
    s.traceQueueDropped = 0;
    if (!s.traceQueue) return;
    auto queued = std::move(*s.traceQueue);
    s.traceQueue.reset();
    for (const auto& entry : queued) printLocally(entry.v, entry.pos);
}

bool ToolsetInterface::reloadPending() {
    const auto& pending = state().hooks.reloadPending;
    return pending && pending();
}

void ToolsetInterface::preloadedUpdate() {
    if (!state().instance) return;
    auto link = state().instance;
    platform::events::Event frame(platform::events::Event::ENTER_FRAME);
    link->socket->handleEnterFrame(frame);
    // A pump inside a packet handler: the packets that came with that one wait in the inbox,
    // not on the socket.
    if (link->inboxAt < link->inbox.size()) link->feed({});
}

void ToolsetInterface::pause() { pause(platform::time::Clock::system()); }

void ToolsetInterface::pause(platform::time::Clock& clock) {
    auto& s = state();
    // Asked for by a packet handled inside a pause: the pause already running holds the game.
    if (s.pausing) return;
    s.paused = true;
    s.wasPaused = true;
    s.pausing = true;
    // A handler that throws out of the pump (a failed reload) must not leave the flag set, or
    // no later pause would hold.
    struct Unmark {
        bool& flag;
        ~Unmark() { flag = false; }
    } unmark{s.pausing};
    double lastHeard = clock.now();
    std::uint64_t heard = s.instance ? s.instance->received : 0;
    while (s.paused) {
        preloadedUpdate();
        // The tool going away ends the hold: nobody is left to release it.
        if (!s.instance || s.instance->isGone()) {
            s.paused = false;
            break;
        }
        if (reloadPending()) break;
        const double now = clock.now();
        if (s.instance->received != heard) {
            heard = s.instance->received;
            lastHeard = now;
        } else if (s.paused && now - lastHeard > s.instance->settings.pauseTimeout * 1000) {
            TRACE_CLASS(TOOLSET_INTERFACE_CLASS, "The authoring tool sent nothing for " +
                                                     platform::core::numberToString(s.instance->settings.pauseTimeout) +
                                                     " s; the game runs on.");
            s.paused = false;
        }
        if (s.paused) clock.sleepUntil(now + 1);
    }
}

void ToolsetInterface::connectHandler(platform::events::Event& e) {
    TRACE_CLASS(TOOLSET_INTERFACE_CLASS, "connectHandler: " + platform::net::eventText(e));
    beginSession();
}

void ToolsetInterface::beginSession() {
    unsigned char random[16];
    const Crypto& api = crypto();
    if (!api.failure.empty()) TRACE_CLASS(TOOLSET_INTERFACE_CLASS, "The link cannot sign: " + api.failure + ".");
    if (!api.randomBytes || api.randomBytes(random, sizeof random) != 1) {
        TRACE_CLASS(TOOLSET_INTERFACE_CLASS, "No random bytes for the link's nonce; link closed.");
        closeLink();
        return;
    }
    nonce = hex(random, sizeof random);
    const auto& build = Config::state().buildConfig;
    sendData({{"Content-Type", "Client-Registration"}, {"Client-Nonce", nonce}},
             build.is_null() ? std::optional<std::string>() : platform::io::Json::dump(build));
}

void ToolsetInterface::closeHandler(platform::events::Event& e) {
    TRACE_CLASS(TOOLSET_INTERFACE_CLASS, "closeHandler: " + platform::net::eventText(e));
    // No reconnection: later log lines print locally.
    closed = true;
    printQueueLocally();
}

void ToolsetInterface::ioErrorHandler(platform::events::Event& e) {
    TRACE_CLASS(TOOLSET_INTERFACE_CLASS, "ioErrorHandler: " + platform::net::eventText(e));
    closed = true;
    if (!state().ready) cancelConnection();
    printQueueLocally();
}

void ToolsetInterface::securityErrorHandler(platform::events::Event& e) {
    TRACE_CLASS(TOOLSET_INTERFACE_CLASS, "securityErrorHandler: " + platform::net::eventText(e));
}

void ToolsetInterface::socketDataHandler(platform::events::Event&) { readAvailable(); }

void ToolsetInterface::refuse(const LinkFramer::Refusal& r) {
    const std::string line =
        r.size < 0 ? "GCI packet refused: its body length " + std::to_string(r.size) + " is negative; closing the link."
                   : std::string("GCI packet refused: its ") + r.what + " of " + std::to_string(r.size) +
                         " bytes is over the limit of " + std::to_string(r.limit) + " bytes; closing the link.";
    // Closed first: with the tool's logging on, the line would go into the socket being closed.
    closeLink();
    TRACE_CLASS(TOOLSET_INTERFACE_CLASS, line);
}

void ToolsetInterface::readAvailable() {
    // Packets that waited behind a reload are read before anything new.
    if (inboxAt < inbox.size()) feed({});
    while (!isGone()) {
        const std::size_t n = socket->bytesAvailable();
        if (n == 0) return;
        platform::io::ByteArray in;
        in.setLength(n);
        socket->readBytes(in, 0, n);
        feed(in.data());
    }
}

void ToolsetInterface::feed(std::span<const std::uint8_t> bytes) {
    // Kept alive here: a handler (a game reload) must not pull the link away mid-read.
    auto self = std::static_pointer_cast<ToolsetInterface>(shared_from_this());
    received += bytes.size();
    if (isGone() || framer.refused()) return;
    if (inboxAt == inbox.size()) {
        inbox.clear();
        inboxAt = 0;
    }
    inbox.insert(inbox.end(), bytes.begin(), bytes.end());
    // The reader's state lives in the members only, and the framer is between packets before a
    // packet is handled, so a handler that pumps again reads on where this loop stands; the
    // bytes it brings go behind the ones still waiting here.
    // The packets after a reload that has to wait are for the reloaded game: they stay in the
    // inbox until the first pump after it.
    while (!isGone() && inboxAt < inbox.size() && !reloadPending()) {
        const std::uint8_t* data = inbox.data() + inboxAt;
        std::size_t size = inbox.size() - inboxAt;
        auto packet = framer.take(data, size);
        inboxAt = inbox.size() - size;
        if (const auto& refusal = framer.refused()) return refuse(*refusal);
        if (!packet) break;
        if (!admit(packet->header)) continue;
        platform::io::ByteArray body(std::move(packet->body));
        packetReady(packet->header, body);
    }
    if (inboxAt == inbox.size()) {
        inbox.clear();
        inboxAt = 0;
    }
}

ToolsetInterface::Header ToolsetInterface::parseHeader(platform::io::ByteArray& b) {
    b.setPosition(0);
    return parseLinkHeader(b.toString());
}

std::string ToolsetInterface::generateHTTPHeader(const HeaderLines& header, std::size_t bodyLength) {
    std::string text;
    for (const auto& [key, value] : header) text += key + ": " + value + "\r\n";
    text += "Content-Length: " + std::to_string(bodyLength) + "\r\n\r\n";
    return text;
}

std::shared_ptr<platform::io::ByteArray> ToolsetInterface::createPacket(const std::string& header,
                                                                        const platform::io::ByteArray& body) {
    auto packet = std::make_shared<platform::io::ByteArray>();
    packet->endian = platform::io::Endian::BIG;
    packet->writeUnsignedInt(static_cast<std::uint32_t>(header.size()));
    packet->writeUTFBytes(header);
    if (body.length() > 0) packet->writeBytes(body, 0, body.length());
    return packet;
}

void ToolsetInterface::sendData(const HeaderLines& header, const std::optional<std::string>& text) {
    platform::io::ByteArray body;
    if (text) body.writeUTFBytes(*text);
    sendBinaryData(header, body);
}

void ToolsetInterface::sendBinaryData(const HeaderLines& header, const platform::io::ByteArray& body) {
    auto packet = createPacket(generateHTTPHeader(header, body.length()), body);
    socket->writeBytes(*packet, 0, packet->length());
}

std::string ToolsetInterface::authCode(const std::string& token, const std::string& nonce) {
    const std::string message = std::string(AUTH_PREFIX) + nonce;
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    const Crypto& api = crypto();
    if (!api.hmac || !api.hmac(api.sha256(), token.data(), static_cast<int>(token.size()),
                               reinterpret_cast<const unsigned char*>(message.data()), message.size(), mac, &length)) {
        return "";
    }
    return hex(mac, length);
}

bool ToolsetInterface::checkAuth(const Header& header) {
    const auto answer = headerValue(header, "Tool-Auth");
    const std::string expected = nonce.empty() ? std::string() : authCode(settings.token, nonce);
    // Constant time, so the answer cannot be found byte by byte from how fast it is refused.
    return answer && !expected.empty() && answer->size() == expected.size() &&
           crypto().constantTimeCompare(answer->data(), expected.data(), expected.size()) == 0;
}

bool ToolsetInterface::admit(const Header& header) {
    if (authenticated) return true;
    const auto type = headerValue(header, "Content-Type");
    // Only the tool's proof is heard before it: "Status" "Connected" with "Tool-Auth".
    if (type == "Status" && headerValue(header, "Status") == "Connected") {
        if (!checkAuth(header)) {
            TRACE_CLASS(TOOLSET_INTERFACE_CLASS, AUTH_FAILED);
            closeLink();
            return false;
        }
        authenticated = true;
        return true;
    }
    const std::string kind = type.value_or("(none)");
    if (droppedKinds.insert(kind).second) {
        TRACE_CLASS(TOOLSET_INTERFACE_CLASS,
                    "Dropped a \"" + kind + "\" packet: the authoring tool has not authenticated yet.");
    }
    return false;
}

void ToolsetInterface::packetReady(const Header& header, platform::io::ByteArray& body) {
    body.setPosition(0);
    const auto type = headerValue(header, "Content-Type");
    if (!type) return;
    if (*type == "Command") {
        const auto action = headerValue(header, "Command-Action");
        if (action == "Reset") {
            if (state().hooks.reloadGame) state().hooks.reloadGame();
        } else if (action == "Load Scene") {
            const int id = static_cast<int>(parseLeadingInt(headerValue(header, "Scene-ID").value_or("")));
            if (state().ready) {
                if (state().hooks.switchScene) state().hooks.switchScene(id);
            } else {
                Config::state().initSceneID = id;
            }
        }
    } else if (*type == "Tolvex") {
        runTolvex(header, body);
    } else if (*type == "Modified Asset") {
        modifiedAsset(header, body);
    } else if (*type == "Status") {
        const auto status = headerValue(header, "Status");
        if (status == "Connected") {
            state().connected = true;
            auto& s = state();
            if (s.traceQueueDropped > 0) {
                const std::size_t n = std::exchange(s.traceQueueDropped, 0);
                sendOrQueue(droppedLine(n), PosInfos{TOOLSET_INTERFACE_CLASS, "packetReady", "", 0});
            }
            if (s.traceQueue) {
                auto queued = std::move(*s.traceQueue);
                s.traceQueue.reset();
                for (const auto& entry : queued) sendOrQueue(entry.v, entry.pos);
            }
            TRACE_CLASS(TOOLSET_INTERFACE_CLASS, "GCI connected. Waiting for updated assets.");
        }
        if (status == "Assets Ready") state().ready = true;
    }
}

void ToolsetInterface::runTolvex(const Header& header, platform::io::ByteArray& body) {
    if (!settings.allowScripts) {
        TRACE_CLASS(TOOLSET_INTERFACE_CLASS, SCRIPTS_OFF);
        return;
    }
    if (!tolvex) tolvex = std::make_shared<TolvexRunner>();
    // Held here: a script may reload the game or drop the link while it runs.
    auto runner = tolvex;
    const auto kind = headerValue(header, "Tolvex-Type");
    try {
        if (kind == "Resolve Types") {
            for (const std::string& raw : split(body.toString(), '\n')) {
                const std::string line = trimmed(raw);
                if (line.empty()) continue;
                const platform::core::ClassInfo* info = platform::core::ClassRegistry::find(line);
                if (!info) {
                    TRACE_CLASS(TOOLSET_INTERFACE_CLASS, "Couldn't resolve class: " + line);
                    continue;
                }
                const std::size_t dot = line.rfind('.');
                runner->registerVar(dot == std::string::npos ? line : line.substr(dot + 1),
                                    platform::core::Dynamic(std::static_pointer_cast<platform::core::Object>(info->handle())));
            }
        } else if (kind == "Run Script") {
            runner->execute(body.toString());
        }
    } catch (const std::exception& e) {
        TRACE_CLASS(TOOLSET_INTERFACE_CLASS, e.what());
    }
}

void ToolsetInterface::modifiedAsset(const Header& header, platform::io::ByteArray& body) {
    const std::string id = headerValue(header, "Asset-ID").value_or("");
    if (id == Config::FILE) {
        try {
            Config::loadFromString(body.toString(), state().ready, "config/game-config.json (from the authoring tool)");
        } catch (const std::exception& e) {
            TRACE_CLASS(TOOLSET_INTERFACE_CLASS,
                        std::string("The configuration sent by the authoring tool was not applied: ") + e.what());
        }
        return;
    }
    if (!startsWith(id, "assets/")) return;
    if (!isSafeAssetId(id)) {
        TRACE_CLASS(TOOLSET_INTERFACE_CLASS,
                    "Refused a modified asset \"" + id + "\": not a plain path inside the game directory.");
        return;
    }
    // A record file or a scene the loader refuses would end the game at the next load, a map
    // the isometric engine refuses would be missing from it; it is read now, as its reader
    // reads it, and the old one stays instead.
    auto fault = checkGameData(id, body);
    if (!fault && state().hooks.checkAsset) fault = state().hooks.checkAsset(id, body);
    if (fault) {
        TRACE_CLASS(TOOLSET_INTERFACE_CLASS,
                    "Refused a modified asset \"" + id + "\": " + *fault + "; the old one stays.");
        return;
    }
    auto copy = std::make_shared<platform::io::ByteArray>(body.data());
    // What does not decode is traced by the decoders with its id, and nothing is stored.
    platform::assets::Assets::updateAsset(id, headerValue(header, "Asset-Type").value_or(""), copy, [id] {
        if (state().instance) state().instance->assetReplaced(id);
    });
}

void ToolsetInterface::assetReplaced(std::string id) {
    const std::string graphics = "assets/graphics/" + Engine::state().IMG_BASE;
    if (startsWith(id, graphics)) {
        const auto pieces = split(id, '/');
        // "assets/graphics/1x" with no file name: nothing to reload, nobody to tell.
        if (pieces.size() < 4 || pieces[3].empty()) return;
        // The listeners of a graphics file are registered under its base name ("sprite-12-3").
        id = pieces[3].substr(0, pieces[3].find('.'));
        const auto parts = split(id, '-');
        const int resourceId = parts.size() >= 2 ? static_cast<int>(parseLeadingInt(parts[1])) : 0;
        const int subPart = parts.size() == 3 ? static_cast<int>(parseLeadingInt(parts[2])) : -1;
        // Before the game data is loaded there is nothing on screen to reload.
        if (auto& data = Data::state().instance) {
            try {
                auto resource = data->resources.get(resourceId);
                if (resource && resource->isAtlasActive()) resource->reloadGraphics(subPart);
            } catch (const std::exception& e) {
                TRACE_CLASS(TOOLSET_INTERFACE_CLASS, "Reloading the graphics of \"" + id + "\" failed: " + e.what());
            }
        }
    }
    const auto sceneId = sceneOfFile(id, ".mbs") ? sceneOfFile(id, ".mbs") : sceneOfFile(id, ".scn");
    if (sceneId && state().hooks.currentSceneId && state().hooks.switchScene &&
        state().hooks.currentSceneId() == *sceneId) {
        // One of the pair may come before the other: the scene restarts only on a pair that
        // reads whole, else it runs on until the other file comes.
        if (const auto fault = checkScene(*sceneId, nullptr, nullptr)) {
            TRACE_CLASS(TOOLSET_INTERFACE_CLASS, "Scene " + std::to_string(*sceneId) + " keeps running after \"" + id +
                                                     "\": " + *fault + "; it restarts when its files fit each other.");
        } else {
            state().hooks.switchScene(*sceneId);
        }
    }
    auto it = state().assetUpdatedListeners.find(id);
    if (it == state().assetUpdatedListeners.end()) return;
    // A copy: a listener may add or remove listeners while it runs.
    const auto list = it->second;
    for (const auto& listener : list) {
        if (listener && *listener) (*listener)(id);
    }
}

void ToolsetInterface::gciTrace(const platform::core::Dynamic& value, const platform::core::TracePosition& position) {
    sendOrQueue(value.toString(), PosInfos::of(position));
}

void ToolsetInterface::sendOrQueue(const std::string& message, const PosInfos& pos) {
    auto& s = state();
    if (s.instance && s.instance->isGone()) {
        // Off, given up or closed: nothing will ever send it.
        printLocally(message, pos);
        return;
    }
    if (s.connected && s.instance) {
        s.instance->sendData({{"Content-Type", "Log"},
                              {"Class", pos.className.empty() ? "null" : pos.className},
                              {"Method", pos.methodName.empty() ? "null" : pos.methodName},
                              {"Line", std::to_string(pos.lineNumber)}},
                             message);
        return;
    }
    if (!s.traceQueue) s.traceQueue.emplace();
    if (s.traceQueue->size() >= MAX_QUEUED_TRACES) {
        s.traceQueue->erase(s.traceQueue->begin());
        ++s.traceQueueDropped;
    }
    s.traceQueue->push_back({message, pos});
}

void ToolsetInterface::imageTrace(const platform::core::Dynamic& image, const PosInfos& pos) {
    auto& s = state();
    if (!s.connected || !s.instance || s.instance->isGone()) return;
    auto bitmap = image.getObjectAs<platform::display::BitmapData>();
    if (!bitmap) return;
    const auto png = bitmap->encodePng();
    platform::io::ByteArray body(std::vector<std::uint8_t>(png.begin(), png.end()));
    s.instance->sendBinaryData({{"Content-Type", "ImageLog"},
                                {"Class", pos.className.empty() ? "null" : pos.className},
                                {"Method", pos.methodName.empty() ? "null" : pos.methodName},
                                {"Line", std::to_string(pos.lineNumber)}},
                               body);
}

ToolsetInterface::State& ToolsetInterface::state() {
    static State s;
    return s;
}

void ToolsetInterface::resetStatics() {
    platform::core::resetKeeping(state(), &State::ready, &State::connected, &State::paused, &State::wasPaused,
                                 &State::instance, &State::traceQueue, &State::traceQueueDropped, &State::pausing,
                                 &State::hooks);
}

void ToolsetInterface::resetAllStatics() {
    // The socket's listeners point at the link: take them off before the link goes.
    if (auto& link = state().instance) {
        link->unconfigureListeners();
        link->socket->close();
    }
    state() = State{};
}

void ToolsetInterface::addAssetUpdatedListener(const std::string& id, const AssetListener& listener) {
    state().assetUpdatedListeners[id].push_back(listener);
}

void ToolsetInterface::removeAssetUpdatedListener(const std::string& id, const AssetListener& listener) {
    auto it = state().assetUpdatedListeners.find(id);
    if (it == state().assetUpdatedListeners.end()) return;
    auto& list = it->second;
    auto found = std::find(list.begin(), list.end(), listener);
    if (found != list.end()) list.erase(found);
}

void ToolsetInterface::clearAssetUpdatedListeners() { state().assetUpdatedListeners.clear(); }

}  // namespace com::quorbel::utils

using com::quorbel::utils::ToolsetInterface;

ORVINT_STATIC_STATE_SURVIVING(ToolsetInterface, "ToolsetInterface");

// A remote script holds and releases the game through `paused`; the tool reads the flags.
ORVINT_REGISTER_CLASS(ToolsetInterface, "com.quorbel.utils.ToolsetInterface", platform::core::Object) {
    auto& s = ToolsetInterface::state();
    c.noFactory()
        .method("configureListeners", &ToolsetInterface::configureListeners)
        .method("unconfigureListeners", &ToolsetInterface::unconfigureListeners)
        .method("isClosed", &ToolsetInterface::isClosed)
        .property("tolvex", [](ToolsetInterface& t) { return t.tolvex; }, nullptr)
        .staticField("ready", &s.ready)
        .staticField("connected", &s.connected)
        .staticField("paused", &s.paused)
        .staticField("wasPaused", &s.wasPaused)
        .staticProperty("instance", [] { return ToolsetInterface::state().instance; }, nullptr)
        .staticMethod("preloadedUpdate", &ToolsetInterface::preloadedUpdate)
        .staticMethod("pause", static_cast<void (*)()>(&ToolsetInterface::pause))
        .staticMethod("cancelConnection", &ToolsetInterface::cancelConnection)
        .staticMethod("resetStatics", &ToolsetInterface::resetStatics)
        .staticMethod("clearAssetUpdatedListeners", &ToolsetInterface::clearAssetUpdatedListeners)
        // A script's image: no class or method to name, so the packet says "null" for both.
        .rawStaticMethod("imageTrace", [](platform::core::DynamicArray& args) {
            ToolsetInterface::imageTrace(args.empty() ? platform::core::Dynamic() : args[0], com::quorbel::utils::PosInfos{});
            return platform::core::Dynamic();
        });
}
