// The data source every record view, list cursor and dynamic value reads and writes through:
// values at absolute byte addresses of one record buffer. MbsReader reads, MbsWriter writes.
// A reader also lends its buffer to views (Direct): a view that checked its record's extent once,
// where it was placed, loads its fields straight from the bytes (mbs/core/MbsObject.h).
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/core/Error.h"

namespace mbs::core {
class MbsType;
}

namespace mbs::io {

class MbsIO {
public:
    // Every data source is known while it lives, so that a moved layout can end its views'
    // placements (layoutMoved).
    MbsIO();
    MbsIO(const MbsIO& other);
    MbsIO& operator=(const MbsIO& other);
    virtual ~MbsIO();

    virtual bool readBool(int address) = 0;
    virtual double readFloat(int address) = 0;
    virtual int32_t readInt(int address) = 0;
    // Valid as long as the data source lives.
    virtual const std::string& readString(int address) = 0;
    virtual void writeInt(int address, int32_t value) = 0;
    virtual void writeBool(int address, bool value) = 0;
    virtual void writeFloat(int address, double value) = 0;
    virtual void writeString(int address, const std::string& value) = 0;
    virtual bool isReader() const = 0;
    virtual bool isWriter() const = 0;
    virtual int allocate(int size) = 0;
    virtual void writeTypecode(int address, const mbs::core::MbsType* type) = 0;
    virtual mbs::core::MbsType* readTypecode(int address) = 0;

    // Whether `length` bytes from `address` lie inside the buffer: lets cursors refuse a list
    // whose elements would run past the end before anyone walks it.
    virtual bool contains(int64_t address, int64_t length) const = 0;

    // The buffer lent to record views for their unchecked loads, and its size. A reader's bytes
    // are `settled`: they stay where they are until `epoch` changes, so a view keeps a pointer to
    // them. A writer's buffer moves as it grows, so its views look it up here on every
    // read. `epoch` grows by one whenever a reader's buffer is replaced or dropped and whenever a
    // stored layout moves fields (it never goes back): a view placed under an older one raises
    // rather than read freed memory or fields at their old offsets, and one comparison tells it.
    // `strings` is the whole decoded string table (null while a reader decodes strings on demand).
    struct Direct {
        const uint8_t* bytes = nullptr;
        int64_t size = 0;
        const std::string* strings = nullptr;
        uint32_t stringCount = 0;
        bool settled = false;
        uint64_t epoch = 1;
    };
    const Direct& direct() const { return lent; }

    // Advances the epoch of every data source: called where the layout generation advances, so
    // that views placed before a stored layout moved fields are stale.
    static void layoutMoved();

protected:
    Direct lent;
};

// Big-endian loads from bytes already checked to be there.
inline uint32_t loadU32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap32(v);
    return v;
}
inline int32_t loadInt(const uint8_t* p) { return int32_t(loadU32(p)); }
inline double loadFloat(const uint8_t* p) { return double(std::bit_cast<float>(loadU32(p))); }

// `base + offset` as an address, or the reader's error when the sum leaves the int range: file
// addresses are 32-bit, and a sum that wraps would land somewhere else in the buffer.
int addressAt(int64_t base, int64_t offset);

// The reader's error for a corrupt or truncated file: what is wrong, and at which address.
platform::core::Error corruptFile(const std::string& what, int64_t address);

}  // namespace mbs::io
