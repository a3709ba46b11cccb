/*
 * Converts between bytes and Base64 text by regrouping bits, three bytes to four characters.
 * Encoding indexes the alphabet directly, while decoding uses a reverse table built from that same
 * alphabet at compile time, so the two directions cannot disagree.
 */
#include "platform/core/Base64.h"

#include "platform/core/Error.h"

#include <array>

namespace platform::core {

namespace {
constexpr std::array<std::int8_t, 256> makeDecodeTable() {
    std::array<std::int8_t, 256> t{};
    // -1 marks bytes outside the alphabet, "=" among them, so padding left inside the text is
    // rejected by decode().
    for (auto& v : t) v = -1;
    for (std::size_t i = 0; i < Base64::ALPHABET.size(); ++i) {
        t[static_cast<unsigned char>(Base64::ALPHABET[i])] = static_cast<std::int8_t>(i);
    }
    return t;
}
constexpr auto DECODE = makeDecodeTable();
}  // namespace

std::string Base64::encode(const std::uint8_t* data, std::size_t size) {
    std::string out;
    out.reserve((size + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= size; i += 3) {
        // The bytes 4D 61 6E split into the values 19, 22, 5 and 46, which give "TWFu".
        std::uint32_t n = (std::uint32_t(data[i]) << 16) | (std::uint32_t(data[i + 1]) << 8) | data[i + 2];
        out += ALPHABET[(n >> 18) & 63];
        out += ALPHABET[(n >> 12) & 63];
        out += ALPHABET[(n >> 6) & 63];
        out += ALPHABET[n & 63];
    }
    std::size_t rest = size - i;
    if (rest == 1) {
        // The missing low bits are zero: a lone 4D gives 19 and 16, written "TQ==".
        std::uint32_t n = std::uint32_t(data[i]) << 16;
        out += ALPHABET[(n >> 18) & 63];
        out += ALPHABET[(n >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        std::uint32_t n = (std::uint32_t(data[i]) << 16) | (std::uint32_t(data[i + 1]) << 8);
        out += ALPHABET[(n >> 18) & 63];
        out += ALPHABET[(n >> 12) & 63];
        out += ALPHABET[(n >> 6) & 63];
        out += '=';
    }
    return out;
}

std::vector<std::uint8_t> Base64::decode(std::string_view text) {
    // The fill: two "=" when the second-to-last character is one, else one when the last is.
    if (text.size() >= 2 && text[text.size() - 2] == '=') {
        text.remove_suffix(2);
    } else if (!text.empty() && text.back() == '=') {
        text.remove_suffix(1);
    }
    std::vector<std::uint8_t> out;
    out.reserve(text.size() * 6 / 8);
    std::uint32_t bits = 0;
    int count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::int8_t v = DECODE[static_cast<unsigned char>(text[i])];
        if (v < 0) {
            throw Error("Base64: invalid character at position " + std::to_string(i) + " (code " +
                        std::to_string(static_cast<unsigned char>(text[i])) + ")");
        }
        bits = (bits << 6) | static_cast<std::uint32_t>(v);
        count += 6;
        // At most 12 bits are pending here and 0 to 6 remain after a byte is taken. For "TWE" the
        // count goes 6, 12 to 4, then 10 to 2, giving two bytes and dropping two bits. Older bits
        // shifted out of the top of the word were already emitted.
        if (count >= 8) {
            count -= 8;
            out.push_back(static_cast<std::uint8_t>((bits >> count) & 0xFF));
        }
    }
    return out;
}

}  // namespace platform::core
