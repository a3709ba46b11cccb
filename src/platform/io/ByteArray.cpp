/*
 * Moves integers, text and raw bytes into and out of one byte vector at a shared position. Reads
 * check the remaining bytes first and advance only afterwards, so a read that runs out of data
 * changes nothing. Writes all end in one routine that overwrites, grows the vector when needed and
 * advances the position. Multi-byte integers follow the byte order set at the time of the call, so
 * writer and reader must agree on it.
 */
#include "platform/io/ByteArray.h"

#include "platform/core/Error.h"

#include <algorithm>
#include <cstring>

namespace platform::io {

std::shared_ptr<ByteArray> ByteArray::fromBytes(std::span<const std::uint8_t> bytes) {
    return std::make_shared<ByteArray>(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

std::shared_ptr<ByteArray> ByteArray::fromString(std::string_view utf8) {
    return std::make_shared<ByteArray>(std::vector<std::uint8_t>(utf8.begin(), utf8.end()));
}

void ByteArray::setLength(std::size_t length) {
    bytes_.resize(length, 0);
    if (position_ > length) position_ = length;
}

// Relies on bytesAvailable() giving 0 when the position lies past the end, where a plain
// subtraction would wrap to a huge count.
void ByteArray::need(std::size_t count) const {
    if (bytesAvailable() < count) throw core::Error(END_OF_DATA);
}

// The resize zero-fills a gap before the position: with 4 bytes stored and the position at 6,
// writing 2 bytes gives length 8 with bytes 4 and 5 zero. p must not point into bytes_, because
// growing may move the storage.
void ByteArray::put(const std::uint8_t* p, std::size_t count) {
    if (position_ + count > bytes_.size()) bytes_.resize(position_ + count, 0);
    if (count) std::memcpy(bytes_.data() + position_, p, count);
    position_ += count;
}

std::uint32_t ByteArray::read32() {
    need(4);
    const std::uint8_t* p = bytes_.data() + position_;
    position_ += 4;
    // The bytes 00 00 01 02 read as 258 in big-endian order and as 0x02010000 in little-endian
    // order.
    if (endian == Endian::BIG) {
        return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
    }
    return (std::uint32_t(p[3]) << 24) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | p[0];
}

std::int32_t ByteArray::readInt() { return static_cast<std::int32_t>(read32()); }
std::uint32_t ByteArray::readUnsignedInt() { return read32(); }

std::int16_t ByteArray::readShort() {
    need(2);
    const std::uint8_t* p = bytes_.data() + position_;
    position_ += 2;
    // Assembled unsigned, then reinterpreted as signed: FF FE in big-endian order is 0xFFFE,
    // returned as -2.
    std::uint16_t v = endian == Endian::BIG ? std::uint16_t((p[0] << 8) | p[1]) : std::uint16_t((p[1] << 8) | p[0]);
    return static_cast<std::int16_t>(v);
}

std::uint8_t ByteArray::readUnsignedByte() {
    need(1);
    return bytes_[position_++];
}

std::int8_t ByteArray::readByte() { return static_cast<std::int8_t>(readUnsignedByte()); }

void ByteArray::readBytes(ByteArray& dest, std::size_t offset, std::size_t length) {
    if (length == 0) length = bytesAvailable();
    need(length);
    // Done before the data pointers are taken: when dest is this array, growing may move the bytes
    // being read.
    if (dest.bytes_.size() < offset + length) dest.bytes_.resize(offset + length, 0);
    // memmove: dest may be this array.
    if (length) std::memmove(dest.bytes_.data() + offset, bytes_.data() + position_, length);
    position_ += length;
}

std::string ByteArray::readUTFBytes(std::size_t length) {
    need(length);
    std::string s(reinterpret_cast<const char*>(bytes_.data() + position_), length);
    position_ += length;
    return s;
}

void ByteArray::writeUnsignedInt(std::uint32_t v) {
    std::uint8_t b[4];
    if (endian == Endian::BIG) {
        b[0] = std::uint8_t(v >> 24); b[1] = std::uint8_t(v >> 16); b[2] = std::uint8_t(v >> 8); b[3] = std::uint8_t(v);
    } else {
        b[3] = std::uint8_t(v >> 24); b[2] = std::uint8_t(v >> 16); b[1] = std::uint8_t(v >> 8); b[0] = std::uint8_t(v);
    }
    put(b, 4);
}

void ByteArray::writeInt(std::int32_t value) { writeUnsignedInt(static_cast<std::uint32_t>(value)); }

void ByteArray::writeShort(std::int32_t value) {
    // Keeps the low 16 bits, so -2 is stored as 0xFFFE and 70000 as 4464.
    auto v = static_cast<std::uint16_t>(value);
    std::uint8_t b[2];
    if (endian == Endian::BIG) {
        b[0] = std::uint8_t(v >> 8); b[1] = std::uint8_t(v);
    } else {
        b[1] = std::uint8_t(v >> 8); b[0] = std::uint8_t(v);
    }
    put(b, 2);
}

void ByteArray::writeByte(std::int32_t value) {
    auto b = static_cast<std::uint8_t>(value);
    put(&b, 1);
}

void ByteArray::writeBytes(const ByteArray& src, std::size_t offset, std::size_t length) {
    // Must come before the subtraction below, which would wrap for an offset past the end. An
    // offset equal to the size passes and, with length 0, writes nothing.
    if (offset > src.bytes_.size()) throw core::Error(END_OF_DATA);
    if (length == 0) length = src.bytes_.size() - offset;
    if (offset + length > src.bytes_.size()) throw core::Error(END_OF_DATA);
    if (&src == this) {
        // put() may reallocate bytes_ while growing, which would leave a pointer into the same
        // array dangling, so the range is copied out first.
        std::vector<std::uint8_t> copy(bytes_.begin() + offset, bytes_.begin() + offset + length);
        put(copy.data(), copy.size());
        return;
    }
    put(src.bytes_.data() + offset, length);
}

void ByteArray::writeBytes(std::span<const std::uint8_t> bytes) { put(bytes.data(), bytes.size()); }

void ByteArray::writeUTFBytes(std::string_view utf8) {
    put(reinterpret_cast<const std::uint8_t*>(utf8.data()), utf8.size());
}

}  // namespace platform::io
