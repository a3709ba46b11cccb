// A growable byte buffer with a read/write position and selectable byte order (big-endian by
// default): the assets' bytes, the raw tile-layer files, the authoring-tool link's packets and
// Base64 all pass through it. Reading past the end raises EndOfDataError.
#pragma once

#include "platform/core/Error.h"
#include "platform/core/Object.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::core {

// Raised by every read that wants more bytes than are left.
class EndOfDataError : public Error {
public:
    using Error::Error;
};

class ByteArray : public Object {
public:
    enum class Endian { BIG, LITTLE };

    ByteArray() = default;
    explicit ByteArray(std::vector<std::uint8_t> bytes) : bytes(std::move(bytes)) {}
    ByteArray(const void* data, std::size_t size);

    std::size_t length() const noexcept { return bytes.size(); }
    // Grows with zero bytes or cuts; a cut leaves the position at most at the new length.
    void setLength(std::size_t size);
    std::size_t position() const noexcept { return pos; }
    // May be set past the end: reads then fail, and a write fills the gap with zero bytes.
    void setPosition(std::size_t p) noexcept { pos = p; }
    std::size_t bytesAvailable() const noexcept { return pos < bytes.size() ? bytes.size() - pos : 0; }
    Endian endian() const noexcept { return order; }
    void setEndian(Endian e) noexcept { order = e; }
    void clear() noexcept {
        bytes.clear();
        pos = 0;
    }

    bool readBoolean();
    std::int8_t readByte();
    std::uint8_t readUnsignedByte();
    std::int16_t readShort();
    std::uint16_t readUnsignedShort();
    std::int32_t readInt();
    std::uint32_t readUnsignedInt();
    float readFloat();
    double readDouble();
    // Reads `count` bytes (0: all that are left) into dst at dstOffset, growing dst as needed;
    // dst's position is not moved.
    void readBytes(ByteArray& dst, std::size_t dstOffset = 0, std::size_t count = 0);
    // The next `count` bytes as text (taken as UTF-8, unchanged).
    std::string readUTFBytes(std::size_t count);

    void writeBoolean(bool b);
    // The low 8 bits of the value.
    void writeByte(std::int32_t b);
    void writeShort(std::int32_t s);
    void writeInt(std::int32_t i);
    void writeUnsignedInt(std::uint32_t i);
    void writeFloat(float f);
    void writeDouble(double d);
    // Writes `count` bytes (0: all from srcOffset on) of src from srcOffset. An offset or count
    // beyond src's end raises EndOfDataError.
    void writeBytes(const ByteArray& src, std::size_t srcOffset = 0, std::size_t count = 0);
    void writeBytes(const void* data, std::size_t size);
    void writeUTFBytes(std::string_view text);

    const std::vector<std::uint8_t>& data() const noexcept { return bytes; }
    std::vector<std::uint8_t>& data() noexcept { return bytes; }

private:
    const std::uint8_t* take(std::size_t count);
    void put(const void* data, std::size_t count);
    template <class U>
    U readOrdered();
    template <class U>
    void writeOrdered(U value);

    std::vector<std::uint8_t> bytes;
    std::size_t pos = 0;
    Endian order = Endian::BIG;
};

}  // namespace platform::core
