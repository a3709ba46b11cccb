// The authoring-tool link's wire as the tool side writes and reads it: packet framing, the header
// lines and the handshake's HMAC. Header-only, so the stub's tests check the very code it runs.
#pragma once

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace toolstub {

// The game's own caps: a peer announcing more is broken or hostile, and nothing is allocated for it.
inline constexpr std::uint32_t MAX_HEADER_BYTES = 64u << 10;
inline constexpr std::uint32_t MAX_BODY_BYTES = 64u << 20;

// What the HMAC of the handshake signs: this prefix, then the game's "Client-Nonce".
inline constexpr std::string_view AUTH_PREFIX = "orvint-link-1 ";

// Entries in writing order; "Content-Length" is added last by encodePacket.
using HeaderLines = std::vector<std::pair<std::string, std::string>>;
using Header = std::map<std::string, std::string>;

// 4-byte big-endian header length, "Key: value" CR LF lines, "Content-Length: N" CR LF, an empty
// line, the body.
inline std::string encodePacket(const HeaderLines& entries, std::string_view body) {
    std::string header;
    for (const auto& [key, value] : entries) header += key + ": " + value + "\r\n";
    header += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    const auto n = static_cast<std::uint32_t>(header.size());
    std::string packet;
    packet.reserve(4 + header.size() + body.size());
    packet += static_cast<char>(n >> 24 & 0xff);
    packet += static_cast<char>(n >> 16 & 0xff);
    packet += static_cast<char>(n >> 8 & 0xff);
    packet += static_cast<char>(n & 0xff);
    packet += header;
    packet.append(body.data(), body.size());
    return packet;
}

// Each CR LF separated piece splits at its first ':'; the value starts two characters after it
// (the colon and its one space). Pieces without ':' (the closing empty lines) go under "".
inline Header parseHeader(std::string_view text) {
    Header header;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view piece = text.substr(start, end - start);
        const std::size_t colon = piece.find(':');
        if (colon == std::string_view::npos) {
            header[""] = std::string(piece);
        } else {
            header[std::string(piece.substr(0, colon))] =
                colon + 2 <= piece.size() ? std::string(piece.substr(colon + 2)) : std::string();
        }
        if (end == text.size()) break;
        start = end + 2;
    }
    return header;
}

// The value of `key`, or "null" as the link writes a missing one.
inline std::string headerValue(const Header& header, const std::string& key) {
    auto it = header.find(key);
    return it == header.end() ? "null" : it->second;
}

struct Packet {
    Header header;
    std::string body;
};

// Incremental reader: feed it bytes as they arrive, in any pieces; complete packets queue up in
// `packets`. A zero length prefix is skipped. A header over MAX_HEADER_BYTES, a body over
// MAX_BODY_BYTES or a negative "Content-Length" stops it: `error` says why, and nothing more is
// read. A missing or non-numeric "Content-Length" means an empty body, as on the game's side.
class PacketReader {
public:
    std::deque<Packet> packets;
    std::optional<std::string> error;

    void feed(const char* data, std::size_t size) {
        while (!error && size > 0) {
            if (phase == Phase::Length) {
                while (prefixHave < 4 && size > 0) prefix[prefixHave++] = static_cast<unsigned char>(*data++), --size;
                if (prefixHave < 4) return;
                prefixHave = 0;
                const std::uint32_t n = std::uint32_t(prefix[0]) << 24 | std::uint32_t(prefix[1]) << 16 |
                                        std::uint32_t(prefix[2]) << 8 | std::uint32_t(prefix[3]);
                if (n == 0) continue;
                if (n > MAX_HEADER_BYTES) {
                    error = "header of " + std::to_string(n) + " bytes is over the limit of " +
                            std::to_string(MAX_HEADER_BYTES);
                    return;
                }
                expected = n;
                buffer.clear();
                phase = Phase::Header;
                continue;
            }
            const std::size_t take = std::min<std::size_t>(size, expected - buffer.size());
            buffer.append(data, take);
            data += take, size -= take;
            if (buffer.size() < expected) return;
            if (phase == Phase::Header) {
                header = parseHeader(buffer);
                const std::optional<long long> length = contentLength(header);
                if (length && *length < 0) {
                    error = "negative Content-Length " + std::to_string(*length);
                    return;
                }
                if (length && *length > static_cast<long long>(MAX_BODY_BYTES)) {
                    error = "body of " + std::to_string(*length) + " bytes is over the limit of " +
                            std::to_string(MAX_BODY_BYTES);
                    return;
                }
                expected = length ? static_cast<std::uint32_t>(*length) : 0;
                buffer.clear();
                phase = Phase::Body;
                if (expected > 0) continue;
            }
            finish();
        }
    }

    // A decimal integer at the start of "Content-Length" (blanks, a sign); nullopt when missing or
    // not a number. Digits past 2^40 stop the reading: far over any cap.
    static std::optional<long long> contentLength(const Header& header) {
        auto it = header.find("Content-Length");
        if (it == header.end()) return std::nullopt;
        const std::string& t = it->second;
        std::size_t i = 0;
        while (i < t.size() && std::isspace(static_cast<unsigned char>(t[i]))) ++i;
        bool negative = false;
        if (i < t.size() && (t[i] == '-' || t[i] == '+')) negative = t[i++] == '-';
        long long value = 0;
        bool any = false;
        for (; i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])) && value <= (1LL << 40); ++i) {
            any = true;
            value = value * 10 + (t[i] - '0');
        }
        if (!any) return std::nullopt;
        return negative ? -value : value;
    }

private:
    enum class Phase { Length, Header, Body };

    void finish() {
        packets.push_back({std::move(header), std::move(buffer)});
        header.clear();
        buffer.clear();
        expected = 0;
        phase = Phase::Length;
    }

    Phase phase = Phase::Length;
    unsigned char prefix[4] = {};
    std::size_t prefixHave = 0;
    std::uint32_t expected = 0;
    std::string buffer;
    Header header;
};

inline std::string lowerHex(const unsigned char* bytes, std::size_t n) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(2 * n);
    for (std::size_t i = 0; i < n; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

// Lowercase hex HMAC-SHA256 of `message`, keyed by the bytes of `key`.
inline std::string hmacSha256Hex(std::string_view key, std::string_view message) {
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int macLength = 0;
    // A zero-length key still needs a valid pointer.
    static const unsigned char none = 0;
    const void* keyBytes = key.empty() ? static_cast<const void*>(&none) : static_cast<const void*>(key.data());
    if (HMAC(EVP_sha256(), keyBytes, static_cast<int>(key.size()),
             reinterpret_cast<const unsigned char*>(message.data()), message.size(), mac, &macLength) == nullptr) {
        return {};
    }
    return lowerHex(mac, macLength);
}

// The "Tool-Auth" answer to a registration's "Client-Nonce".
inline std::string toolAuth(std::string_view token, std::string_view nonce) {
    std::string message(AUTH_PREFIX);
    message.append(nonce.data(), nonce.size());
    return hmacSha256Hex(token, message);
}

}  // namespace toolstub
