/*
 * Checks Base64 and UTF-8 coding against tables of plain and coded values. The Base64 tests run
 * each pair both ways, then try missing fill and characters outside the alphabet. The UTF-8 tests
 * encode code points, refuse malformed bytes, and split text that may itself be malformed without
 * losing a byte. The tests keep no state between them, so they can run in any order.
 */
#include "platform/core/Base64.h"
#include "platform/core/Error.h"
#include "platform/core/Utf8.h"

#include <gtest/gtest.h>

using platform::core::Base64;
using platform::core::Utf8;

namespace {

std::vector<std::uint8_t> bytesOf(std::string_view s) { return {s.begin(), s.end()}; }

TEST(Base64, Vectors) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},          {"f", "Zg=="},         {"fo", "Zm8="},       {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"abc", "YWJj"},
        {"ab", "YWI="},    {"a", "YQ=="},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(Base64::encode(bytesOf(plain)), encoded);
        EXPECT_EQ(Base64::decode(encoded), bytesOf(plain)) << encoded;
    }
    // 0xFF1020 splits into the six-bit values 63, 49, 0 and 32, giving "/xAg"; the lone 0x30 gives
    // 12 and 0, so "MA" and two fill characters.
    EXPECT_EQ(Base64::encode({0xFF, 0x10, 0x20, 0x30}), "/xAgMA==");
    EXPECT_EQ(Base64::encode({0xFF, 0x10, 0x20, 0x30, 0, 0, 0, 0}), "/xAgMAAAAAA=");
}

TEST(Base64, DecodeFillAndLeftovers) {
    // Three characters carry 18 bits: two whole bytes, with the last two bits dropped.
    EXPECT_EQ(Base64::decode("YWI"), bytesOf("ab"));     // without the fill
    EXPECT_EQ(Base64::decode("YQ"), bytesOf("a"));
    EXPECT_EQ(Base64::decode("Y"), bytesOf(""));         // 6 bits make no byte
    EXPECT_EQ(Base64::decode("="), bytesOf(""));
    // Whitespace, the URL-safe characters - and _, and data after the fill each throw instead of
    // being skipped.
    for (const char* bad : {"YW I=", "YWI\n", "YW-I", "YW_I", "Y=WI"}) {
        EXPECT_THROW(Base64::decode(bad), platform::core::Error) << bad;
    }
}

TEST(Utf8, EncodeAndDecode) {
    const std::pair<char32_t, const char*> cases[] = {
        {U'A', "A"}, {0xF6, "\xC3\xB6"}, {0x20AC, "\xE2\x82\xAC"}, {0x1F600, "\xF0\x9F\x98\x80"},
        {0xD800, "\xEF\xBF\xBD"}, {0x110000, "\xEF\xBF\xBD"},
    };
    // The surrogate 0xD800 and 0x110000, one past the last code point, both come out as U+FFFD,
    // the bytes EF BF BD.
    for (const auto& [cp, bytes] : cases) EXPECT_EQ(Utf8::encode(cp), bytes);
    // The literal is split before "e" because a hex escape takes in every hex digit after it, so
    // \x9Fe would be one escape.
    EXPECT_EQ(Utf8::decode("Gr\xC3\xB6\xC3\x9F" "e"), std::u32string(U"Gr\u00F6\u00DFe"));
    EXPECT_EQ(Utf8::decode(""), std::u32string());
}

TEST(Utf8, RejectsInvalidSequences) {
    // In order: a stray continuation byte, a cut sequence, two overlong forms of "/", a surrogate,
    // a value above 0x10FFFF, a five-byte form, and a lead byte followed by "(".
    for (const char* bad : {"\x80", "\xC3", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                            "\xF8\x88\x80\x80\x80", "a\xC3(b"}) {
        EXPECT_FALSE(Utf8::isValid(bad)) << bad;
    }
    // A failed decode leaves pos where it was, so the caller decides how far to step over the bad
    // bytes.
    std::size_t pos = 1;
    EXPECT_FALSE(Utf8::decodeAt("a\xC3(", pos).has_value());
    EXPECT_EQ(pos, 1u);
}

TEST(Utf8, SplitsAnyTextIntoCharacters) {
    struct Case {
        std::string text;
        std::vector<std::string> characters;
    };
    const Case cases[] = {
        {"", {}},
        {"ab", {"a", "b"}},
        {"\xC3\xA9t\xC3\xA9", {"\xC3\xA9", "t", "\xC3\xA9"}},
        // A stray continuation byte and a truncated sequence are characters of their own.
        {"a\x80\xC3", {"a", "\x80", "\xC3"}},
        {"\xE2\x82\xAC!", {"\xE2\x82\xAC", "!"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8::characters(c.text), c.characters) << c.text;
        std::size_t bytes = 0;
        for (const auto& ch : c.characters) {
            // Walking by characterLength must meet the same boundaries as characters(); a length
            // of 0 then marks the end of the text.
            EXPECT_EQ(Utf8::characterLength(c.text, bytes), ch.size()) << c.text;
            bytes += ch.size();
        }
        EXPECT_EQ(Utf8::characterLength(c.text, bytes), 0u) << "at the end of " << c.text;
    }
}

}  // namespace
