/*
 * Cuts a byte stream into packets and reads the header text that gives each body's length.
 * LinkFramer::take steps through Length, Header and Body and keeps its progress in members, so a
 * packet may be split between calls at any byte. The header is parsed as soon as it is complete,
 * because only then is the body's size known. A refusal stays set and stops all later reading.
 */
#include "com/quorbel/utils/LinkFraming.h"

#include <algorithm>
#include <cctype>
#include <climits>

namespace com::quorbel::utils {

LinkHeader parseLinkHeader(const std::string& text) {
    LinkHeader header;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        const std::string piece = text.substr(start, end - start);
        const std::size_t colon = piece.find(':');
        if (colon == std::string::npos) {
            header[""] = piece;
        } else {
            // The size test keeps substr from throwing when a piece ends at its colon. "A: 5"
            // gives "5", but "A:5" gives an empty value, since the character after the colon is
            // skipped unread.
            header[piece.substr(0, colon)] = colon + 2 <= piece.size() ? piece.substr(colon + 2) : "";
        }
        if (end == text.size()) break;
        start = end + 2;
    }
    return header;
}

long long parseLeadingInt(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long long value = 0;
    bool any = false;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        any = true;
        value = value * 10 + (text[i] - '0');
        // The value entering a step is at most 2^40, so it stays under about 1.1e13 and cannot
        // overflow.
        if (value > (1LL << 40)) break;
    }
    if (!any) return 0;
    return negative ? -value : value;
}

long long parseContentLength(const std::string& text) {
    // Index of the first character that must be a digit. "12a" gives 0 here, where parseLeadingInt
    // alone would read 12; a lone sign gives 0 too.
    std::size_t digits = text.empty() || (text[0] != '-' && text[0] != '+') ? 0 : 1;
    if (digits == text.size() || !std::all_of(text.begin() + static_cast<std::ptrdiff_t>(digits), text.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c));
        })) {
        return 0;
    }
    return parseLeadingInt(text);
}

std::optional<LinkFramer::Packet> LinkFramer::take(const std::uint8_t*& data, std::size_t& size) {
    while (!refusal) {
        if (phase == Phase::Length) {
            // The prefix may arrive split: keep what came until all four bytes are here.
            while (prefixHave < 4 && size > 0) prefix[prefixHave++] = *data++, --size;
            if (prefixHave < 4) return std::nullopt;
            prefixHave = 0;
            expected = std::uint32_t(prefix[0]) << 24 | std::uint32_t(prefix[1]) << 16 |
                       std::uint32_t(prefix[2]) << 8 | std::uint32_t(prefix[3]);
            if (expected == 0) continue;
            if (expected > MAX_HEADER_BYTES) {
                refusal = Refusal{"header", expected, MAX_HEADER_BYTES};
                return std::nullopt;
            }
            // Grown as bytes arrive, not reserved: an announced size costs nothing until it is sent.
            buffer.clear();
            phase = Phase::Header;
        }
        // The buffer never grows past expected, so the subtraction cannot wrap; bytes beyond n
        // stay in the input for the next phase or call.
        const std::size_t n = std::min<std::size_t>(size, expected - buffer.size());
        buffer.insert(buffer.end(), data, data + n);
        data += n, size -= n;
        if (buffer.size() < expected) return std::nullopt;
        if (phase == Phase::Header) {
            header = parseLinkHeader(std::string(buffer.begin(), buffer.end()));
            auto length = header.find("Content-Length");
            const long long announced = length == header.end() ? 0 : parseContentLength(length->second);
            // A negative length is no packet the tool writes: the stream cannot be trusted on.
            if (announced < 0 || announced > static_cast<long long>(MAX_PACKET_BYTES)) {
                refusal = Refusal{"body", announced, MAX_PACKET_BYTES};
                return std::nullopt;
            }
            expected = announced > 0 ? static_cast<std::uint32_t>(announced) : 0;
            buffer.clear();
            phase = Phase::Body;
            // A body with bytes goes round again through the same copying code; an empty one falls
            // through and completes the packet now, even with no input left.
            if (expected > 0) continue;
        }
        phase = Phase::Length;
        Packet packet{std::move(header), std::move(buffer)};
        // Moved-from containers are in an unspecified state, so both are emptied before the next
        // packet.
        header.clear();
        buffer.clear();
        return packet;
    }
    return std::nullopt;
}

}  // namespace com::quorbel::utils
