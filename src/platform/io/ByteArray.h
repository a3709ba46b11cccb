// A growable byte buffer with a read/write position, big-endian by default: asset bytes, socket
// reads and the link's packets go through it. Reading past the end raises the end-of-data error.
#pragma once

#include "platform/core/Object.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::io {

enum class Endian { BIG, LITTLE };

class ByteArray : public core::Object {
public:
    ByteArray() = default;
    explicit ByteArray(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    static std::shared_ptr<ByteArray> fromBytes(std::span<const std::uint8_t> bytes);
    static std::shared_ptr<ByteArray> fromString(std::string_view utf8);

    std::size_t length() const { return bytes_.size(); }
    // Growing fills with zeros; shrinking below the position moves the position to the end.
    void setLength(std::size_t length);
    std::size_t position() const { return position_; }
    void setPosition(std::size_t position) { position_ = position; }
    std::size_t bytesAvailable() const { return position_ < bytes_.size() ? bytes_.size() - position_ : 0; }
    Endian endian = Endian::BIG;

    // Reads advance the position; each raises core::Error "End of file was encountered." when
    // fewer bytes remain than it needs, and then leaves the position unchanged.
    std::int32_t readInt();
    std::uint32_t readUnsignedInt();
    std::int16_t readShort();
    std::uint8_t readUnsignedByte();
    std::int8_t readByte();
    // Copies `length` bytes (all available when 0) into dest at `offset`, growing dest as needed;
    // dest's position is not changed.
    void readBytes(ByteArray& dest, std::size_t offset = 0, std::size_t length = 0);
    std::string readUTFBytes(std::size_t length);

    // Writes at the position, overwriting or growing, and advance it.
    void writeInt(std::int32_t value);
    void writeUnsignedInt(std::uint32_t value);
    void writeShort(std::int32_t value);
    void writeByte(std::int32_t value);
    // Writes `length` bytes of src from `offset` (all from offset when 0).
    void writeBytes(const ByteArray& src, std::size_t offset = 0, std::size_t length = 0);
    void writeBytes(std::span<const std::uint8_t> bytes);
    void writeUTFBytes(std::string_view utf8);

    void clear() { bytes_.clear(); position_ = 0; }
    // The whole content as text, whatever the position.
    std::string toString() const { return std::string(bytes_.begin(), bytes_.end()); }

    std::vector<std::uint8_t>& data() { return bytes_; }
    const std::vector<std::uint8_t>& data() const { return bytes_; }

    static constexpr const char* END_OF_DATA = "End of file was encountered.";

private:
    void need(std::size_t count) const;
    void put(const std::uint8_t* p, std::size_t count);
    std::uint32_t read32();

    std::vector<std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

}  // namespace platform::io
