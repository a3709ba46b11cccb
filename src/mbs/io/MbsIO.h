// The data source every record view, list cursor and dynamic value reads and writes through:
// values at absolute byte addresses of one record buffer. MbsReader reads, MbsWriter writes.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Error.h"

namespace mbs::core {
class MbsType;
}

namespace mbs::io {

class MbsIO {
public:
    virtual ~MbsIO() = default;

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
};

// The reader's error for a corrupt or truncated file: what is wrong, and at which address.
platform::core::Error corruptFile(const std::string& what, int64_t address);

}  // namespace mbs::io
