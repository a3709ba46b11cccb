/*
 * Pins down how a byte buffer, the Base64 text form and the UTF-8 coder treat good and bad input.
 * The buffer keeps one position for reading and writing, so the tests rewind it between the two,
 * and its byte order has to match on both sides. Reads past the end raise EndOfDataError,
 * malformed Base64 raises Error, and malformed UTF-8 is answered without an exception. The buffer
 * is also driven by name through the class registry, as a script would do it.
 */
#include "platform/core/Base64.h"
#include "platform/core/ByteArray.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Utf8.h"

#include <gtest/gtest.h>

#include <functional>

using platform::core::Base64;
using platform::core::ByteArray;
using platform::core::EndOfDataError;
using platform::core::Utf8;

namespace {

// A literal passed here ends at its first zero byte, so data with zeros is spelled out as a vector
// instead.
std::vector<std::uint8_t> bytesOf(std::string_view s) { return {s.begin(), s.end()}; }

TEST(ByteArray, BigEndianByDefault) {
    ByteArray b;
    b.writeInt(0x01020304);
    b.writeShort(-2);
    // Just the low eight bits are kept: 0x1FF is stored as 0xFF.
    b.writeByte(0x1FF);
    b.writeUTFBytes("hé");
    EXPECT_EQ(b.data(), (std::vector<std::uint8_t>{1, 2, 3, 4, 0xFF, 0xFE, 0xFF, 'h', 0xC3, 0xA9}));
    EXPECT_EQ(b.length(), 10u);
    EXPECT_EQ(b.position(), 10u);
    EXPECT_EQ(b.bytesAvailable(), 0u);

    b.setPosition(0);
    EXPECT_EQ(b.readInt(), 0x01020304);
    EXPECT_EQ(b.readShort(), -2);
    EXPECT_EQ(b.readUnsignedByte(), 0xFF);
    // The argument counts bytes and not characters: "hé" is two characters in three bytes.
    EXPECT_EQ(b.readUTFBytes(3), "hé");
}

TEST(ByteArray, LittleEndianAndWideTypes) {
    ByteArray b;
    // Set before the first write, since the order applies to the values written and read after it.
    b.setEndian(ByteArray::Endian::LITTLE);
    b.writeInt(0x01020304);
    b.writeDouble(2.5);
    b.writeFloat(-1.25f);
    EXPECT_EQ(b.data()[0], 4);
    b.setPosition(0);
    EXPECT_EQ(b.readUnsignedInt(), 0x01020304u);
    // 2.5 and -1.25 have exact binary forms, so comparing for equality is sound.
    EXPECT_EQ(b.readDouble(), 2.5);
    EXPECT_EQ(b.readFloat(), -1.25f);
}

TEST(ByteArray, ReadBytesAndWriteBytes) {
    ByteArray src(bytesOf("abcdef"));
    src.setPosition(1);
    ByteArray dst(bytesOf("XY"));
    // Offset 1 and length 3 apply to dst and the count: "bcd" is taken at the position of src and
    // overwrites the Y.
    src.readBytes(dst, 1, 3);  // grows dst, keeps its position
    EXPECT_EQ(dst.data(), bytesOf("Xbcd"));
    EXPECT_EQ(dst.position(), 0u);
    EXPECT_EQ(src.position(), 4u);
    src.readBytes(dst, 4);  // 0 = the rest
    EXPECT_EQ(dst.data(), bytesOf("Xbcdef"));

    ByteArray out;
    // The offset counts from the start of src and ignores its position, which the reads above have
    // left at the end.
    out.writeBytes(src, 2, 2);
    out.writeBytes(src, 4);
    EXPECT_EQ(out.data(), bytesOf("cdef"));

    // Reading into itself and writing from itself.
    out.setPosition(0);
    // Two bytes from position 0 land at offset 4, just past the old end, so the buffer grows while
    // it is being read.
    out.readBytes(out, 4, 2);
    EXPECT_EQ(out.data(), bytesOf("cdefcd"));
    out.setPosition(out.length());
    // The six bytes present at the start are appended once; the growing length must not feed back
    // into the copy.
    out.writeBytes(out);
    EXPECT_EQ(out.data(), bytesOf("cdefcdcdefcd"));
}

TEST(ByteArray, OverrunsRaiseEndOfData) {
    ByteArray b(bytesOf("abc"));
    // Every case sets the position it depends on or uses a new target, so their order does not
    // matter.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"readInt of 3 bytes", [&] { b.setPosition(0); b.readInt(); }},
        {"readShort at 2", [&] { b.setPosition(2); b.readShort(); }},
        {"readUnsignedByte at end", [&] { b.setPosition(3); b.readUnsignedByte(); }},
        {"position past end", [&] { b.setPosition(10); b.readByte(); }},
        {"readUTFBytes too long", [&] { b.setPosition(0); b.readUTFBytes(4); }},
        {"readBytes too long", [&] { b.setPosition(1); ByteArray d; b.readBytes(d, 0, 3); }},
        {"readDouble", [&] { b.setPosition(0); b.readDouble(); }},
        {"writeBytes past source", [&] { ByteArray d; d.writeBytes(b, 2, 2); }},
        {"writeBytes offset past source", [&] { ByteArray d; d.writeBytes(b, 4); }},
    };
    for (const auto& [label, fn] : cases) {
        EXPECT_THROW(fn(), EndOfDataError) << label;
    }
    // A failed read moves nothing.
    b.setPosition(1);
    // Two bytes remain and four are needed. The short read afterwards proves that those two were
    // not consumed.
    EXPECT_THROW(b.readInt(), EndOfDataError);
    EXPECT_EQ(b.position(), 1u);
    EXPECT_EQ(b.readShort(), ('b' << 8) | 'c');
}

TEST(ByteArray, LengthAndPositionRules) {
    ByteArray b(bytesOf("abcdef"));
    b.setPosition(5);
    // Shortening pulls the position back from 5 to the new end.
    b.setLength(2);
    EXPECT_EQ(b.position(), 2u);
    // A position past the end is allowed and leaves the length alone until something is written
    // there.
    b.setPosition(4);
    b.writeByte('z');  // the gap fills with zeros
    EXPECT_EQ(b.data(), (std::vector<std::uint8_t>{'a', 'b', 0, 0, 'z'}));
}

TEST(ByteArray, ReachableByName) {
    platform::core::DynamicArray none;
    platform::core::Dynamic b(platform::core::ClassRegistry::create("platform.core.ByteArray", none));
    platform::core::DynamicArray args{platform::core::Dynamic(7)};
    callMember(b, "writeInt", args);
    EXPECT_EQ(getMember(b, "length").getInt(), 4);
    setMember(b, "position", 0);
    EXPECT_EQ(callMember(b, "readInt", none).getInt(), 7);
    EXPECT_EQ(getMember(b, "bytesAvailable").getInt(), 0);
}

TEST(Base64, Vectors) {
    // Three bytes make four characters. One byte left over gives two characters and "==", two
    // bytes give three characters and "=".
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},          {"f", "Zg=="},         {"fo", "Zm8="},       {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"abc", "YWJj"},
        {"ab", "YWI="},    {"a", "YQ=="},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(Base64::encode(bytesOf(plain)), encoded);
        EXPECT_EQ(Base64::decode(encoded), bytesOf(plain)) << encoded;
    }
    // The first six bits of 0xFF are 63, which the standard alphabet writes as "/".
    EXPECT_EQ(Base64::encode({0xFF, 0x10, 0x20, 0x30}), "/xAgMA==");
    EXPECT_EQ(Base64::encode({0xFF, 0x10, 0x20, 0x30, 0, 0, 0, 0}), "/xAgMAAAAAA=");
}

TEST(Base64, DecodeFillAndLeftovers) {
    EXPECT_EQ(Base64::decode("YWI"), bytesOf("ab"));     // without the fill
    EXPECT_EQ(Base64::decode("YQ"), bytesOf("a"));
    EXPECT_EQ(Base64::decode("Y"), bytesOf(""));         // 6 bits make no byte
    EXPECT_EQ(Base64::decode("="), bytesOf(""));
    // Spaces, line breaks, the URL-safe characters and data after the fill are refused, not
    // skipped.
    for (const char* bad : {"YW I=", "YWI\n", "YW-I", "YW_I", "Y=WI"}) {
        EXPECT_THROW(Base64::decode(bad), platform::core::Error) << bad;
    }
}

TEST(Utf8, EncodeAndDecode) {
    // One case for each encoded length from one to four bytes, then a surrogate and a value above
    // 0x10FFFF, which both become the replacement character U+FFFD.
    const std::pair<char32_t, const char*> cases[] = {
        {U'A', "A"}, {0xF6, "\xC3\xB6"}, {0x20AC, "\xE2\x82\xAC"}, {0x1F600, "\xF0\x9F\x98\x80"},
        {0xD800, "\xEF\xBF\xBD"}, {0x110000, "\xEF\xBF\xBD"},
    };
    for (const auto& [cp, bytes] : cases) EXPECT_EQ(Utf8::encode(cp), bytes);
    // The literal is split before the e, because a hex escape would otherwise take it as another
    // digit.
    EXPECT_EQ(Utf8::decode("Gr\xC3\xB6\xC3\x9F" "e"), std::u32string(U"Gr\u00F6\u00DFe"));
    EXPECT_EQ(Utf8::decode(""), std::u32string());
}

TEST(Utf8, RejectsInvalidSequences) {
    // In order: a lone continuation byte, a cut-off sequence, two overlong forms, a surrogate, a
    // value above 0x10FFFF, a five-byte form, and a lead byte without its continuation.
    for (const char* bad : {"\x80", "\xC3", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                            "\xF8\x88\x80\x80\x80", "a\xC3(b"}) {
        EXPECT_FALSE(Utf8::isValid(bad)) << bad;
    }
    // The position goes in and out. On failure it stays on the bad lead byte, so a caller that
    // wants to go on has to move it.
    std::size_t pos = 1;
    EXPECT_FALSE(Utf8::decodeAt("a\xC3(", pos).has_value());
    EXPECT_EQ(pos, 1u);
}

}  // namespace
