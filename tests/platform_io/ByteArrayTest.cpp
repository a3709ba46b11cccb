/*
 * Exercises the byte buffer's typed reads and writes and its bulk copies. Reads and writes share
 * one position, so the first test rewinds before reading back.
 */
#include "platform/io/ByteArray.h"

#include "platform/core/Error.h"

#include <gtest/gtest.h>

using platform::core::Error;
using platform::io::ByteArray;
using platform::io::Endian;

TEST(ByteArray, BigEndianIntsAndShorts) {
    ByteArray b;
    b.writeInt(-2);
    b.writeShort(0x1234);
    b.writeByte(0xFF);
    EXPECT_EQ(b.data(), (std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0xFE, 0x12, 0x34, 0xFF}));
    b.setPosition(0);
    EXPECT_EQ(b.readInt(), -2);
    EXPECT_EQ(b.readShort(), 0x1234);
    EXPECT_EQ(b.readByte(), -1);
    b.endian = Endian::LITTLE;
    b.setPosition(4);
    // Byte order applies at read time: the stored 0x12, 0x34 now give 0x3412.
    EXPECT_EQ(b.readShort(), 0x3412);
}

TEST(ByteArray, EndOfDataLeavesPosition) {
    auto b = ByteArray::fromString("abc");
    b->setPosition(1);
    EXPECT_THROW(b->readInt(), Error);
    EXPECT_EQ(b->position(), 1u);
    ByteArray dest;
    EXPECT_THROW(b->readBytes(dest, 0, 3), Error);
    EXPECT_EQ(b->readUTFBytes(2), "bc");
    EXPECT_EQ(b->bytesAvailable(), 0u);
}

TEST(ByteArray, ReadBytesAtOffsetGrowsDestination) {
    auto src = ByteArray::fromString("hello");
    ByteArray dest;
    dest.writeUTFBytes("XY");
    src->readBytes(dest, 1, 3);
    EXPECT_EQ(dest.toString(), "Xhel");
    EXPECT_EQ(dest.position(), 2u);
    src->readBytes(dest, 4);  // the rest
    EXPECT_EQ(dest.toString(), "Xhello");
    ByteArray out;
    out.writeBytes(dest, 1, 2);
    // Source and destination are the same buffer: the two bytes "he" are appended once, giving
    // "hehe".
    out.writeBytes(out);
    EXPECT_EQ(out.toString(), "hehe");
}
