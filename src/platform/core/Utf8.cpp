/*
 * Converts between code points and UTF-8 bytes. Encoding replaces values that are no valid code
 * point, while decoding is strict: decodeAt refuses a malformed sequence, and decode then gives up
 * the whole text. characterLength and characters build on decodeAt but accept bad bytes, counting
 * each as one character.
 */
#include "platform/core/Utf8.h"

namespace platform::core {

void Utf8::append(std::string& out, char32_t c) {
    // Surrogates and values above 0x10FFFF have no UTF-8 form, so U+FFFD, the replacement
    // character, is written instead.
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = 0xFFFD;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // For U+00E9, 0xE9 >> 6 is 3 and gives 0xC3; the low six bits, 0x29, give 0xA9.
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string Utf8::encode(char32_t codePoint) {
    std::string out;
    append(out, codePoint);
    return out;
}

std::string Utf8::encode(std::u32string_view codePoints) {
    std::string out;
    out.reserve(codePoints.size());
    for (char32_t c : codePoints) append(out, c);
    return out;
}

// `pos` moves past the sequence only on success; on failure it is left at the byte where the
// sequence began.
std::optional<char32_t> Utf8::decodeAt(std::string_view text, std::size_t& pos) {
    if (pos >= text.size()) return std::nullopt;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char b0 = byte(pos);
    std::size_t len;
    char32_t c;
    char32_t min;
    if (b0 < 0x80) {
        ++pos;
        return b0;
    } else if (b0 < 0xC0) {
        return std::nullopt;  // a continuation byte cannot start a sequence
    } else if (b0 < 0xE0) {
        len = 2, c = b0 & 0x1F, min = 0x80;
    } else if (b0 < 0xF0) {
        len = 3, c = b0 & 0x0F, min = 0x800;
    } else if (b0 < 0xF8) {
        len = 4, c = b0 & 0x07, min = 0x10000;
    } else {
        return std::nullopt;
    }
    if (pos + len > text.size()) return std::nullopt;
    for (std::size_t i = 1; i < len; ++i) {
        unsigned char b = byte(pos + i);
        if ((b & 0xC0) != 0x80) return std::nullopt;
        c = (c << 6) | (b & 0x3F);
    }
    // `min` refuses overlong forms: the bytes C0 80 decode to 0, which is below 0x80 and belongs
    // in a single byte.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    pos += len;
    return c;
}

std::optional<std::u32string> Utf8::decode(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        auto c = decodeAt(text, pos);
        if (!c) return std::nullopt;
        out += *c;
    }
    return out;
}

std::size_t Utf8::characterLength(std::string_view text, std::size_t pos) {
    if (pos >= text.size()) return 0;
    std::size_t next = pos;
    if (!decodeAt(text, next) || next == pos) return 1;
    return next - pos;
}

std::vector<std::string> Utf8::characters(std::string_view text) {
    std::vector<std::string> out;
    for (std::size_t pos = 0; pos < text.size();) {
        // The length is at least 1 while `pos` is inside the text, so the loop ends. A cut-off
        // sequence such as E2 82 comes out as two one-byte strings.
        const std::size_t n = characterLength(text, pos);
        out.emplace_back(text.substr(pos, n));
        pos += n;
    }
    return out;
}

}  // namespace platform::core
