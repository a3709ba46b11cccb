// The base of every record view and list cursor: a data source and one absolute byte address.
// Views read lazily through the data source; the data source must outlive every view made on it.
//
// Reading speed: a record view checks its record's extent once, where it is placed (setAddress,
// place, allocateNew, a list cursor stepping onto it): a record that does not lie inside the
// buffer raises there. On a reader's settled bytes, with its type's fields where its record class
// built them, the view keeps a pointer to its record and a field read is one big-endian load at
// a constant offset. Otherwise (a writer's moving buffer, a stored layout that moved fields) reads
// take the slow road, through the buffer as it is now and the offsets as they are now. Either way
// a view read after its reader took new data, or after a stored layout moved its fields, raises
// instead of reading stale bytes; the two numbers that tell are compared once per placement
// wherever the reads follow it, as a list cursor's do.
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
        // Written only when they change: a list cursor re-places its element view at every step,
        // and stores the compiler must assume alias the loads would keep it reloading them.
        if (placedEpoch != d.epoch) [[unlikely]]
            placedEpoch = d.epoch;
        if (placedLayout != MbsType::layoutGeneration) [[unlikely]]
            placedLayout = MbsType::layoutGeneration;
        record = d.settled && viewType->atBuiltInPlaces() ? d.bytes + value : nullptr;
    }

protected:
    // The bytes of a field inside the record checked at placement: `builtIn` is the offset the
    // record class was built with (a constant), `current` the field's offset now, which a stored
    // layout may have moved.
    const uint8_t* mbsField(int builtIn, const int& current) const {
        if (placedEpoch != data->direct().epoch || placedLayout != MbsType::layoutGeneration) [[unlikely]]
            stale();
        // The slow road inline: a call that returns here would keep every accumulator of a
        // caller's loop in memory, no SSE register surviving a call.
        if (record == nullptr) [[unlikely]]
            return data->direct().bytes + address + current;
        return record + builtIn;
    }
    int mbsAddressOf(int builtIn, const int& current) const {
        return int(mbsField(builtIn, current) - data->direct().bytes);
    }
    // Writes need no placement: the data source checks them (and a reader refuses them).
    int mbsWriteAt(int offset) const { return mbs::io::addressAt(address, offset); }
    bool mbsBool(int builtIn, const int& current) const { return *mbsField(builtIn, current) != 0; }
    int32_t mbsInt(int builtIn, const int& current) const { return mbs::io::loadInt(mbsField(builtIn, current)); }
    double mbsFloat(int builtIn, const int& current) const {
        return mbs::io::loadFloat(mbsField(builtIn, current));
    }
    const std::string& mbsString(int builtIn, const int& current) const {
        const uint8_t* at = mbsField(builtIn, current);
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
    // The record's first byte on the fast road; null sends reads down the slow one.
    const uint8_t* record = nullptr;
};

}  // namespace mbs::core
