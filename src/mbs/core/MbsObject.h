// The base of every record view and list cursor: a data source and one absolute byte address.
// Views read lazily through the data source; the data source must outlive every view made on it.
//
// Reading speed: a record view checks its record's extent once, where it is placed (setAddress,
// place, allocateNew, a list cursor stepping onto it): a record that does not lie inside the
// buffer raises there. Its field reads are then inline big-endian loads from the buffer the data
// source lends (MbsIO::Direct), with no branch that returns: a view read after its reader took
// new data, or after a stored layout moved its fields, raises instead of reading stale offsets.
#pragma once

#include <cstdint>
#include <string>

#include "mbs/core/MbsFieldVisitor.h"
#include "mbs/core/MbsType.h"
#include "mbs/io/MbsIO.h"
#include "platform/core/Object.h"

namespace mbs::core {

class MbsObject : public platform::core::Object {
public:
    // `source` is not owned.
    explicit MbsObject(mbs::io::MbsIO* source) : data(source) {}
    MbsObject(const MbsObject&) = delete;
    MbsObject& operator=(const MbsObject&) = delete;

    virtual void setAddress(int value) { place(value); }
    // The record type of the view; list cursors and the base have none and raise.
    virtual MbsType* getMbsType() const;
    // Writer side: points the view at new space of its record type's size (on a reader, raises).
    void allocateNew();

    // Calls `visitor` once per field with what the field's getter returns; records override it.
    virtual void visitFields(MbsFieldVisitor&) {}

    mbs::io::MbsIO* getMbs() const { return data; }
    int getAddress() const { return address; }

    // setAddress without the virtual call, for record views (list cursors override setAddress).
    // Raises when the record does not lie inside the data source's buffer.
    void place(int value) {
        address = value;
        const mbs::io::MbsIO::Direct& d = data->direct();
        if (value < 0 || viewType == nullptr || int64_t(value) + viewType->getExtent() > d.size) [[unlikely]]
            outside();
        placedEpoch = d.epoch;
        placedLayout = MbsType::layoutGeneration;
    }

protected:
    // The bytes of the field at `offset`, inside the record checked at placement.
    const uint8_t* mbsField(int offset) const {
        const mbs::io::MbsIO::Direct& d = data->direct();
        if (placedEpoch != d.epoch || placedLayout != MbsType::layoutGeneration) [[unlikely]]
            stale();
        return d.bytes + address + offset;
    }
    int mbsAddressOf(int offset) const { return int(mbsField(offset) - data->direct().bytes); }
    // Writes need no placement: the data source checks them (and a reader refuses them).
    int mbsWriteAt(int offset) const { return mbs::io::addressAt(address, offset); }
    bool mbsBool(int offset) const { return *mbsField(offset) != 0; }
    int32_t mbsInt(int offset) const { return mbs::io::loadInt(mbsField(offset)); }
    double mbsFloat(int offset) const { return mbs::io::loadFloat(mbsField(offset)); }
    const std::string& mbsString(int offset) const {
        const uint8_t* at = mbsField(offset);
        const mbs::io::MbsIO::Direct& d = data->direct();
        const uint32_t index = mbs::io::loadU32(at);
        if (index < d.stringCount) [[likely]]
            return d.strings[index];
        return slowString(int(at - d.bytes));
    }

    mbs::io::MbsIO* data;
    int address = 0;
    // Set by the record class's constructor (the most derived one runs last).
    const MbsType* viewType = nullptr;

private:
    // Leaves the view unplaced and raises (the bare base, having no record type, raises too).
    [[noreturn]] void outside();
    [[noreturn]] void stale() const;
    // Strings decoded on demand, and every bad index, take the data source's checked road.
    [[gnu::cold, gnu::noinline]] const std::string& slowString(int at) const;

    uint64_t placedEpoch = 0;
    uint32_t placedLayout = 0;
};

}  // namespace mbs::core
