// The authoring-tool link's packet framing, apart from the socket: a 4-byte big-endian header
// length, the header as "Key: value" lines separated by CR LF (Content-Length among them), then
// a body of that many bytes. ToolsetInterface feeds the framer what its socket delivers; the fuzz
// target feeds it anything. Sizes over the limit are refused before anything is allocated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace com::quorbel::utils {

using LinkHeader = std::map<std::string, std::string>;

// Header text to its map: each CR LF separated piece is split at its first ':' and the value
// starts two characters after it; a piece without ':' is stored under "" (the last one wins).
LinkHeader parseLinkHeader(const std::string& text);

// A decimal integer at the start of the text (after blanks, with a sign); 0 when there is none.
// Digits beyond 2^40 stop the reading: far beyond any size or id the link accepts.
long long parseLeadingInt(const std::string& text);
// A "Content-Length" value: a decimal integer with an optional sign and nothing else; any other
// text is no number and gives 0 (an empty body). Saturates far beyond any allowed length.
long long parseContentLength(const std::string& text);

class LinkFramer {
public:
    // A header or body announced larger than this is refused: a bad peer must not make the game
    // allocate without bound.
    static constexpr std::uint32_t MAX_PACKET_BYTES = 64u << 20;
    // Header text is a few short lines; more than this is a peer that is not the tool.
    static constexpr std::uint32_t MAX_HEADER_BYTES = 64u << 10;

    struct Packet {
        LinkHeader header;
        std::vector<std::uint8_t> body;
    };
    struct Refusal {
        const char* what;     // "header" or "body"
        long long size;       // as announced; negative for a negative Content-Length
        std::uint32_t limit;  // the cap it broke (MAX_HEADER_BYTES or MAX_PACKET_BYTES)
    };

    // Consumes bytes from the front of [data, data + size) up to the end of the next complete
    // packet and returns it; nullopt once every byte is taken with no packet complete, or on a
    // refusal (refused() says what; from then on nothing is taken). A zero length prefix is an
    // empty keep-alive and is skipped.
    std::optional<Packet> take(const std::uint8_t*& data, std::size_t& size);
    const std::optional<Refusal>& refused() const { return refusal; }
    // Between packets (no partial prefix, header or body held).
    bool idle() const { return phase == Phase::Length && prefixHave == 0; }

private:
    enum class Phase { Length, Header, Body };
    Phase phase = Phase::Length;
    std::uint8_t prefix[4] = {};
    std::size_t prefixHave = 0;
    std::uint32_t expected = 0;
    std::vector<std::uint8_t> buffer;
    LinkHeader header;
    std::optional<Refusal> refusal;
};

}  // namespace com::quorbel::utils
