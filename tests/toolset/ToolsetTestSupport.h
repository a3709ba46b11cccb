// The tool's side of the authoring-tool link for the link tests: a loopback listener that
// accepts the game's connection, reads its packets, answers the registration's nonce with the
// token's HMAC (computed here with OpenSSL, apart from the link's own code) and sends packets.
#pragma once

#include "com/quorbel/Config.h"
#include "com/quorbel/utils/ToolsetInterface.h"
#include "../support/LoopbackListener.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace toolset_test {

using com::quorbel::utils::ToolsetInterface;

inline const std::string TOKEN = "t0ken-for-the-link-tests";

struct Packet {
    std::map<std::string, std::string> header;
    std::string body;
};

inline std::string frame(const ToolsetInterface::HeaderLines& header, const std::string& body = "") {
    std::string h;
    for (const auto& [k, v] : header) h += k + ": " + v + "\r\n";
    h += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    const auto n = static_cast<std::uint32_t>(h.size());
    return std::string{static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
                       static_cast<char>(n)} +
           h + body;
}
// A raw header text with its prefix, for headers the writer would not make.
inline std::string rawFrame(const std::string& h) {
    const auto n = static_cast<std::uint32_t>(h.size());
    return std::string{static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
                       static_cast<char>(n)} +
           h;
}

inline std::string status(const std::string& s) { return frame({{"Content-Type", "Status"}, {"Status", s}}); }
inline std::string loadScene(const std::string& id) {
    return frame({{"Content-Type", "Command"}, {"Command-Action", "Load Scene"}, {"Scene-ID", id}});
}
inline std::string asset(const std::string& id, const std::string& type, const std::string& body) {
    return frame({{"Content-Type", "Modified Asset"}, {"Asset-ID", id}, {"Asset-Type", type}}, body);
}
inline std::string tolvex(const std::string& type, const std::string& body) {
    return frame({{"Content-Type", "Tolvex"}, {"Tolvex-Type", type}}, body);
}

// The packets in a stream of bytes the game sent (a partial one at the end is left out).
inline std::vector<Packet> parsePackets(const std::string& bytes) {
    std::vector<Packet> out;
    std::size_t at = 0;
    while (at + 4 <= bytes.size()) {
        const auto* u = reinterpret_cast<const unsigned char*>(bytes.data() + at);
        const std::size_t h = std::size_t(u[0]) << 24 | std::size_t(u[1]) << 16 | std::size_t(u[2]) << 8 | u[3];
        if (at + 4 + h > bytes.size()) break;
        Packet p;
        const std::string text = bytes.substr(at + 4, h);
        std::size_t start = 0;
        for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
            const std::string line = text.substr(start, end - start);
            const auto colon = line.find(": ");
            if (colon != std::string::npos) p.header[line.substr(0, colon)] = line.substr(colon + 2);
        }
        const std::size_t body = std::stoul(p.header["Content-Length"]);
        if (at + 4 + h + body > bytes.size()) break;
        p.body = bytes.substr(at + 4 + h, body);
        out.push_back(std::move(p));
        at += 4 + h + body;
    }
    return out;
}

inline std::string hmacHex(const std::string& key, const std::string& message) {
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(message.data()),
         message.size(), mac, &n);
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned i = 0; i < n; ++i) out += digits[mac[i] >> 4], out += digits[mac[i] & 15];
    return out;
}

// Pumps the link for about `ms`, giving the loopback time to deliver.
inline void pumpFor(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        ToolsetInterface::preloadedUpdate();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

struct FakeTool : testsupport::LoopbackListener {
    // Everything the game sent so far, kept across reads.
    std::string sent;

    // Pumps the link until the tool has accepted its connection.
    bool accept() {
        for (int i = 0; i < 5000 && peer < 0; ++i) {
            ToolsetInterface::preloadedUpdate();
            tryAccept(1);
        }
        return peer >= 0;
    }
    // Pumps the link, then reads what the game sent meanwhile.
    std::vector<Packet> packets(int ms = 50) {
        pumpFor(ms);
        sent += drain(50);
        return parsePackets(sent);
    }
    // Pumps and reads until `enough` holds of everything the game sent, for at most `ms`: on a
    // loaded machine the game's answers may take longer than any fixed wait.
    template <class Enough>
    std::vector<Packet> packetsUntil(Enough enough, int ms = 10000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        auto all = packets(10);
        while (!enough(all) && std::chrono::steady_clock::now() < end) all = packets(10);
        return all;
    }
    // The game's registration (the first packet), waiting for it.
    Packet registration() {
        for (int i = 0; i < 40; ++i) {
            auto all = packets(10);
            if (!all.empty()) return all.front();
        }
        ADD_FAILURE() << "no registration";
        return {};
    }
    // The tool's answer to the registration's nonce: "Status" "Connected" with "Tool-Auth".
    std::string connected(const std::string& token = TOKEN) {
        const std::string nonce = registration().header["Client-Nonce"];
        return frame({{"Content-Type", "Status"},
                      {"Status", "Connected"},
                      {"Tool-Auth", hmacHex(token, ToolsetInterface::AUTH_PREFIX + nonce)}});
    }
    // Accepts and authenticates; `more` follows the answer in the same piece.
    void authenticate(const std::string& more = "") {
        ASSERT_TRUE(accept());
        send(connected() + more);
        pumpFor(30);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!ToolsetInterface::state().connected && std::chrono::steady_clock::now() < end) pumpFor(10);
        ASSERT_TRUE(ToolsetInterface::state().connected);
    }
};

}  // namespace toolset_test
