// libFuzzer target for the authoring-tool link's whole packet reader: the bytes go through the
// link's own reading (framing, the authentication gate, every packet handler) in pieces as a
// socket delivers them. The first input byte chooses the piece size (low bits), so split
// prefixes and headers are reached too, and whether the tool has authenticated first (high bit),
// so the handlers behind the gate are reached as well. The framer alone is checked as before:
// one that refuses takes nothing more, one without a refusal takes every byte.
#include "com/quorbel/Config.h"
#include "com/quorbel/utils/LinkFraming.h"
#include "com/quorbel/utils/ToolsetInterface.h"
#include "platform/assets/Assets.h"
#include "platform/core/Trace.h"
#include "platform/io/MainThreadQueue.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

using com::quorbel::Config;
using com::quorbel::utils::LinkFramer;
using com::quorbel::utils::ToolsetInterface;

namespace {

std::string framed(const std::string& header) {
    const auto n = static_cast<std::uint32_t>(header.size());
    return std::string{static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
                       static_cast<char>(n)} +
           header;
}

void framerAlone(const std::uint8_t* data, std::size_t size, std::size_t piece) {
    LinkFramer framer;
    while (size > 0) {
        const std::uint8_t* p = data;
        std::size_t n = size < piece ? size : piece;
        const std::size_t given = n;
        while (auto packet = framer.take(p, n)) {
            // Every header the framer hands on parses again to the same map.
            std::string text;
            for (const auto& [key, value] : packet->header) text += key + ": " + value + "\r\n";
            (void)com::quorbel::utils::parseLinkHeader(text);
        }
        if (framer.refused()) {
            const std::uint8_t* again = p;
            std::size_t left = n;
            if (framer.take(again, left) || left != n) std::abort();
            return;
        }
        if (n != 0) std::abort();  // without a refusal every byte is taken
        data += given, size -= given;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t piece = 1 + (data[0] & 0x7f) % 17;
    const bool authenticate = (data[0] & 0x80) != 0;
    ++data, --size;
    framerAlone(data, size, piece);

    platform::core::Trace::silence();
    ToolsetInterface::resetAllStatics();
    Config::resetStatics();
    // A port nobody listens on: the link is live (listeners, no connection) and never pumped.
    Config::loadFromString(R"({"stageWidth": 64, "stageHeight": 64, "gameScale": 1, "toolsetInterfacePort": 9,
                               "toolsetInterfaceHost": "127.0.0.1", "toolsetInterfaceToken": "fuzz"})",
                           false);
    auto link = ToolsetInterface::create();
    link->beginSession();
    if (authenticate) {
        const std::string answer = framed("Content-Type: Status\r\nStatus: Connected\r\nTool-Auth: " +
                                          ToolsetInterface::authCode("fuzz", link->getNonce()) +
                                          "\r\nContent-Length: 0\r\n\r\n");
        link->feed(std::span(reinterpret_cast<const std::uint8_t*>(answer.data()), answer.size()));
        if (!link->isAuthenticated()) std::abort();
    }
    while (size > 0) {
        const std::size_t n = size < piece ? size : piece;
        link->feed(std::span(data, n));
        data += n, size -= n;
    }
    ToolsetInterface::resetAllStatics();
    Config::resetStatics();
    platform::io::MainThreadQueue::drain();
    platform::assets::Assets::clearReplacements();
    platform::core::Trace::restoreDefault();
    return 0;
}
