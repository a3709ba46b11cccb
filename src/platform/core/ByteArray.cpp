/*
 * A growable byte buffer with one cursor shared by reads and writes, and a selectable byte order
 * for multi-byte numbers. Reads go through take(), which checks the bounds and advances the
 * cursor; writes go through put(), which overwrites at the cursor and grows the buffer as needed.
 * The ordered templates sit between these and the numeric methods, swapping bytes when the array's
 * order differs from the host's.
 */
#include "platform/core/ByteArray.h"

#include "platform/core/ClassRegistry.h"

#include <bit>
#include <cstring>

namespace platform::core {

ORVINT_REGISTER_CLASS(ByteArray, "platform.core.ByteArray", Object) {
    c.property("length", &ByteArray::length, &ByteArray::setLength)
        .property("position", &ByteArray::position, &ByteArray::setPosition)
        .property("bytesAvailable", &ByteArray::bytesAvailable, nullptr)
        .method("readInt", &ByteArray::readInt)
        .method("readShort", &ByteArray::readShort)
        .method("readUnsignedByte", &ByteArray::readUnsignedByte)
        .method("readUTFBytes", &ByteArray::readUTFBytes)
        .method("writeInt", &ByteArray::writeInt)
        .method("writeByte", &ByteArray::writeByte)
        .method("writeUTFBytes", &ByteArray::writeUTFBytes);
}

namespace {
template <class U>
U byteSwap(U v) {
    U out = 0;
    // Moves the lowest byte of v onto the low end of out each turn, so 0x12345678 comes out as
    // 0x78563412.
    for (std::size_t i = 0; i < sizeof(U); ++i) {
        out = static_cast<U>((out << 8) | (v & 0xFF));
        v = static_cast<U>(v >> 8);
    }
    return out;
}

bool swapFor(ByteArray::Endian e) {
    // True when exactly one of the two is big-endian: a BIG array on a little-endian host swaps, a
    // BIG array on a big-endian host does not.
    return (e == ByteArray::Endian::BIG) != (std::endian::native == std::endian::big);
}
}  // namespace

ByteArray::ByteArray(const void* data, std::size_t size)
    : bytes(static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + size) {}

void ByteArray::setLength(std::size_t size) {
    bytes.resize(size, 0);
    // Shrinking pulls the cursor back to the new end; growing leaves it in place and adds zeros.
    if (pos > size) pos = size;
}

const std::uint8_t* ByteArray::take(std::size_t count) {
    // Checked before the cursor moves, so a failed read leaves the position unchanged. The
    // returned pointer holds only until the storage is next resized.
    if (count > bytesAvailable()) {
        throw EndOfDataError("End of data: " + std::to_string(count) + " byte(s) wanted at position " +
                             std::to_string(pos) + " of " + std::to_string(bytes.size()));
    }
    const std::uint8_t* at = bytes.data() + pos;
    pos += count;
    return at;
}

void ByteArray::put(const void* data, std::size_t count) {
    if (count == 0) return;
    // Grows only by what passes the end: 4 bytes at position 8 of 10 overwrite two and extend the
    // length to 12. The resize may move the storage, so data must not point into this array; the
    // writeBytes() overloads copy first for that reason.
    if (pos + count > bytes.size()) bytes.resize(pos + count, 0);
    std::memmove(bytes.data() + pos, data, count);
    pos += count;
}

template <class U>
U ByteArray::readOrdered() {
    U v;
    std::memcpy(&v, take(sizeof(U)), sizeof(U));
    return swapFor(order) ? byteSwap(v) : v;
}

template <class U>
void ByteArray::writeOrdered(U value) {
    if (swapFor(order)) value = byteSwap(value);
    put(&value, sizeof(U));
}

bool ByteArray::readBoolean() { return *take(1) != 0; }
std::int8_t ByteArray::readByte() { return static_cast<std::int8_t>(*take(1)); }
std::uint8_t ByteArray::readUnsignedByte() { return *take(1); }
// Read as unsigned and then reinterpreted, so the stored value 0xFFFE comes back as -2.
std::int16_t ByteArray::readShort() { return static_cast<std::int16_t>(readOrdered<std::uint16_t>()); }
std::uint16_t ByteArray::readUnsignedShort() { return readOrdered<std::uint16_t>(); }
std::int32_t ByteArray::readInt() { return static_cast<std::int32_t>(readOrdered<std::uint32_t>()); }
std::uint32_t ByteArray::readUnsignedInt() { return readOrdered<std::uint32_t>(); }
// The swap is done on the integer bits, and they become a float only once they are in host order.
float ByteArray::readFloat() { return std::bit_cast<float>(readOrdered<std::uint32_t>()); }
double ByteArray::readDouble() { return std::bit_cast<double>(readOrdered<std::uint64_t>()); }

void ByteArray::readBytes(ByteArray& dst, std::size_t dstOffset, std::size_t count) {
    // A count of 0 means everything left. The cursor of this array advances, while dst is written
    // at dstOffset and its own cursor stays put.
    if (count == 0) count = bytesAvailable();
    const std::uint8_t* src = take(count);
    if (count == 0) return;
    // Copy out first: dst may be this array, whose storage the resize could move.
    std::vector<std::uint8_t> chunk(src, src + count);
    if (dst.bytes.size() < dstOffset + count) dst.bytes.resize(dstOffset + count, 0);
    std::memcpy(dst.bytes.data() + dstOffset, chunk.data(), count);
}

std::string ByteArray::readUTFBytes(std::size_t count) {
    // Here a count of 0 reads nothing and gives an empty string. The bytes are copied as they are,
    // with no check that they form valid UTF-8.
    const std::uint8_t* src = take(count);
    return std::string(reinterpret_cast<const char*>(src), count);
}

void ByteArray::writeBoolean(bool b) { writeByte(b ? 1 : 0); }
void ByteArray::writeByte(std::int32_t b) {
    // Keeps the low eight bits: -1 is stored as 255 and 256 as 0.
    auto v = static_cast<std::uint8_t>(b & 0xFF);
    put(&v, 1);
}
void ByteArray::writeShort(std::int32_t s) { writeOrdered(static_cast<std::uint16_t>(s & 0xFFFF)); }
void ByteArray::writeInt(std::int32_t i) { writeOrdered(static_cast<std::uint32_t>(i)); }
void ByteArray::writeUnsignedInt(std::uint32_t i) { writeOrdered(i); }
void ByteArray::writeFloat(float f) { writeOrdered(std::bit_cast<std::uint32_t>(f)); }
void ByteArray::writeDouble(double d) { writeOrdered(std::bit_cast<std::uint64_t>(d)); }

void ByteArray::writeBytes(const ByteArray& src, std::size_t srcOffset, std::size_t count) {
    // The offset is tested first so that the unsigned subtraction cannot wrap. Both tests come
    // before 0 is expanded, so an offset past the end throws even with a count of 0.
    if (srcOffset > src.bytes.size() || count > src.bytes.size() - srcOffset) {
        throw EndOfDataError("End of data: " + std::to_string(count) + " byte(s) wanted at offset " +
                             std::to_string(srcOffset) + " of " + std::to_string(src.bytes.size()));
    }
    // A count of 0 takes the rest of src: offset 4 of 10 bytes copies 6, and offset 10 copies
    // nothing.
    if (count == 0) count = src.bytes.size() - srcOffset;
    if (count == 0) return;
    // src may be this array, whose storage put() can move while growing, so the bytes are copied
    // out first.
    std::vector<std::uint8_t> chunk(src.bytes.begin() + static_cast<std::ptrdiff_t>(srcOffset),
                                    src.bytes.begin() + static_cast<std::ptrdiff_t>(srcOffset + count));
    put(chunk.data(), count);
}

void ByteArray::writeBytes(const void* data, std::size_t size) {
    // `data` may point into this array; copy before growing.
    std::vector<std::uint8_t> chunk(static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + size);
    put(chunk.data(), size);
}

// Writes the bytes alone, with no length or terminator, so the reader must know the count to pass
// to readUTFBytes().
void ByteArray::writeUTFBytes(std::string_view text) { writeBytes(text.data(), text.size()); }

}  // namespace platform::core
