#include "com/quorbel/utils/ToolsetInterface.h"

#include "com/quorbel/Config.h"
#include "com/quorbel/Engine.h"
#include "platform/assets/Assets.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"
#include "platform/io/Files.h"
#include "platform/io/Json.h"
#include "platform/net/NetEvents.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <thread>

namespace com::quorbel::utils {

namespace {

constexpr const char* CLASS = "ToolsetInterface";

std::optional<std::string> headerValue(const ToolsetInterface::Header& h, const char* key) {
    auto it = h.find(key);
    if (it == h.end()) return std::nullopt;
    return it->second;
}

bool startsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

ToolsetInterface::ToolsetInterface() : socket(std::make_shared<platform::net::Socket>()) {}

ToolsetInterface::~ToolsetInterface() {
    if (socket) socket->close();
}

std::shared_ptr<ToolsetInterface> ToolsetInterface::create() {
    auto link = std::shared_ptr<ToolsetInterface>(new ToolsetInterface());
    const Config::Value& port = Config::state().toolsetInterfacePort;
    // A missing port means the same as -1: the link is a peer that may replace the
    // configuration, so it only runs when the configuration asks for it.
    if (port.is_null() || (port.is_number() && port.get<double>() == -1)) {
        state().ready = true;
        state().instance = link;
        return link;
    }
    const double p = port.is_number() ? port.get<double>() : -2;
    if (p < 1 || p > 65535 || p != std::trunc(p)) {
        TRACE_CLASS(CLASS, "toolsetInterfacePort " + Config::textForm(&port) +
                          " is not a TCP port (1 to 65535, or -1 for none); the authoring-tool link stays off.");
        state().ready = true;
        state().instance = link;
        return link;
    }
    const std::string host = Config::state().toolsetInterfaceHost.value_or("localhost");
    TRACE_CLASS(CLASS, "GCI attempting to connect to toolset @" + host + ":" + Config::textForm(&port));
    link->configureListeners();
    state().instance = link;
    link->socket->connect(Config::state().toolsetInterfaceHost, static_cast<int>(p));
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
    TRACE_CLASS(CLASS, "Couldn't establish gci connection.");
    if (state().instance) state().instance->unconfigureListeners();
    state().ready = true;
}

void ToolsetInterface::preloadedUpdate() {
    if (!state().instance) return;
    platform::events::Event frame(platform::events::Event::ENTER_FRAME);
    state().instance->socket->handleEnterFrame(frame);
}

void ToolsetInterface::pause() {
    state().paused = true;
    state().wasPaused = true;
    while (state().paused) {
        preloadedUpdate();
        // The tool going away ends the hold: nobody is left to release it.
        if (!state().instance || state().instance->closed || state().instance->listeners.empty()) state().paused = false;
        if (state().paused) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void ToolsetInterface::connectHandler(platform::events::Event& e) {
    TRACE_CLASS(CLASS, "connectHandler: " + platform::net::eventText(e));
    if (Config::state().buildConfig.is_null()) return;
    sendData({{"Content-Type", "Client-Registration"}}, platform::io::Json::dump(Config::state().buildConfig));
}

void ToolsetInterface::closeHandler(platform::events::Event& e) {
    TRACE_CLASS(CLASS, "closeHandler: " + platform::net::eventText(e));
    closed = true;
}

void ToolsetInterface::ioErrorHandler(platform::events::Event& e) {
    TRACE_CLASS(CLASS, "ioErrorHandler: " + platform::net::eventText(e));
    if (!state().ready) cancelConnection();
}

void ToolsetInterface::securityErrorHandler(platform::events::Event& e) {
    TRACE_CLASS(CLASS, "securityErrorHandler: " + platform::net::eventText(e));
}

void ToolsetInterface::socketDataHandler(platform::events::Event&) {
    // A packet handler that pumps the socket again (a reload that fails and flushes its trace)
    // must not re-enter the reader while it still holds the packet being handled; the outer
    // loop reads what arrived meanwhile.
    if (reading) return;
    reading = true;
    try {
        readAvailable();
    } catch (...) {
        reading = false;
        throw;
    }
    reading = false;
}

void ToolsetInterface::refuse(const std::string& what, std::uint32_t size) {
    TRACE_CLASS(CLASS, "GCI packet refused: its " + what + " of " + std::to_string(size) + " bytes is over the limit of " +
                      std::to_string(MAX_PACKET_BYTES) + " bytes; closing the link.");
    unconfigureListeners();
    socket->close();
    closed = true;
    if (!state().ready) cancelConnection();
}

void ToolsetInterface::readAvailable() {
    while (!listeners.empty() && !framer.refused() && socket->bytesAvailable() > 0) {
        platform::io::ByteArray in;
        in.setLength(socket->bytesAvailable());
        socket->readBytes(in, 0, in.length());
        const std::uint8_t* data = in.data().data();
        std::size_t size = in.length();
        // A packet handler may give the link up (cancel, close): what follows it is not read.
        while (!listeners.empty()) {
            auto packet = framer.take(data, size);
            if (const auto& refusal = framer.refused()) return refuse(refusal->what, refusal->size);
            if (!packet) break;
            platform::io::ByteArray body(std::move(packet->body));
            packetReady(packet->header, body);
        }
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
        TRACE_CLASS(CLASS, "Remote scripts are not available in this build; the script packet is ignored.");
    } else if (*type == "Modified Asset") {
        const std::string id = headerValue(header, "Asset-ID").value_or("");
        if (id == Config::FILE) {
            try {
                Config::loadFromString(body.toString(), state().ready, "config/game-config.json (from the authoring tool)");
            } catch (const std::exception& e) {
                TRACE_CLASS(CLASS, std::string("The configuration sent by the authoring tool was not applied: ") + e.what());
            }
        } else if (startsWith(id, "assets/")) {
            if (!platform::io::Files::isSafeRelativeId(id)) {
                TRACE_CLASS(CLASS, "Refused a modified asset \"" + id + "\": its id leaves the game directory.");
                return;
            }
            auto copy = std::make_shared<platform::io::ByteArray>(body.data());
            platform::assets::Assets::updateAsset(id, headerValue(header, "Asset-Type").value_or(""), copy,
                                                  [id] {
                                                      if (state().instance) state().instance->assetReplaced(id);
                                                  });
        }
    } else if (*type == "Status") {
        const auto status = headerValue(header, "Status");
        if (status == "Connected") {
            state().connected = true;
            if (state().traceQueue) {
                auto queued = std::move(*state().traceQueue);
                state().traceQueue.reset();
                for (const auto& entry : queued) sendOrQueue(entry.v, entry.pos);
            }
            TRACE_CLASS(CLASS, "GCI connected. Waiting for updated assets.");
        }
        if (status == "Assets Ready") state().ready = true;
    }
}

void ToolsetInterface::assetReplaced(std::string id) {
    const std::string graphics = "assets/graphics/" + Engine::state().IMG_BASE;
    if (startsWith(id, graphics)) {
        // The listeners of a graphics file are registered under its base name
        // ("sprite-12-3"); the resource's own graphics reload comes with the resources.
        std::vector<std::string> pieces;
        std::size_t start = 0;
        for (;;) {
            const std::size_t slash = id.find('/', start);
            pieces.push_back(id.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
            if (slash == std::string::npos) break;
            start = slash + 1;
        }
        if (pieces.size() >= 4) id = pieces[3].substr(0, pieces[3].find('.'));
    }
    const std::string scenePrefix = "assets/data/scene-";
    if (startsWith(id, scenePrefix) && id.size() > scenePrefix.size() + 4 && id.ends_with(".mbs")) {
        const std::string number = id.substr(scenePrefix.size(), id.size() - scenePrefix.size() - 4);
        const bool numeric = !number.empty() && std::all_of(number.begin(), number.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c));
        });
        if (numeric && state().hooks.currentSceneId && state().hooks.switchScene) {
            const int sceneId = static_cast<int>(parseLeadingInt(number));
            if (state().hooks.currentSceneId() == sceneId) state().hooks.switchScene(sceneId);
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

PosInfos PosInfos::of(const platform::core::TracePosition& p) {
    return {std::string(p.className), p.methodName(), std::string(p.fileName()), p.line};
}

void ToolsetInterface::gciTrace(const platform::core::Dynamic& value, const platform::core::TracePosition& position) {
    sendOrQueue(value.toString(), PosInfos::of(position));
}

void ToolsetInterface::sendOrQueue(const std::string& message, const PosInfos& pos) {
    if (state().connected && state().instance) {
        state().instance->sendData({{"Content-Type", "Log"},
                            {"Class", pos.className.empty() ? "null" : pos.className},
                            {"Method", pos.methodName.empty() ? "null" : pos.methodName},
                            {"Line", std::to_string(pos.lineNumber)}},
                           message);
        return;
    }
    if (!state().traceQueue) state().traceQueue.emplace();
    if (state().traceQueue->size() >= MAX_QUEUED_TRACES) state().traceQueue->erase(state().traceQueue->begin());
    state().traceQueue->push_back({message, pos});
}

void ToolsetInterface::imageTrace(const platform::core::Dynamic&, const PosInfos&) {}

ToolsetInterface::State& ToolsetInterface::state() {
    static State s;
    return s;
}

void ToolsetInterface::resetStatics() {
    platform::core::resetKeeping(state(), &State::ready, &State::connected, &State::paused, &State::wasPaused,
                                 &State::instance, &State::traceQueue, &State::hooks);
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
        .staticField("ready", &s.ready)
        .staticField("connected", &s.connected)
        .staticField("paused", &s.paused)
        .staticField("wasPaused", &s.wasPaused)
        .staticProperty("instance", [] { return ToolsetInterface::state().instance; }, nullptr)
        .staticMethod("preloadedUpdate", &ToolsetInterface::preloadedUpdate)
        .staticMethod("pause", &ToolsetInterface::pause)
        .staticMethod("cancelConnection", &ToolsetInterface::cancelConnection)
        .staticMethod("resetStatics", &ToolsetInterface::resetStatics);
}
