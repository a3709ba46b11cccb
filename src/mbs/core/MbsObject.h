// The base of every record view and list cursor: a data source and one absolute byte address.
// Views read lazily through the data source; the data source must outlive every view made on it.
//
// Reading speed: a record view checks its record's extent once, where it is placed (setAddress,
// place, allocateNew, a list cursor stepping onto it): a record that does not lie inside the
// buffer raises there. On a reader's settled bytes, with its type's fields where its record class
// built them, the view keeps the buffer's first byte and the span of addresses its type fits at,
// so that placing it again inside that span writes the address alone, and a field read is one
// big-endian load at a constant offset from the address. Otherwise (a writer's moving buffer, a stored layout that moved fields) reads
// take the slow road, through the buffer as it is now and the offsets as they are now. Either way
// a view read after its reader took new data, or after a stored layout moved its fields, raises
// instead of reading stale bytes; the data source's epoch tells both, compared once per placement
// wherever the reads follow it, as a list cursor's do.
#pragma once

#include <cstdint>
#include <exception>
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
        // A reader's settled bytes, checked once for every address a record of this type fits
        // at: a list cursor re-places its element view at every step, and then only the
        // address is written (a store of any other kind would keep the loop reloading what it
        // had already checked).
        if ((uint32_t(value) < placeable) & fastNow()) [[likely]] {
            address = value;
            return;
        }
        // Raised after the check rather than inside it, for the same reason as a string's.
        if (!placeChecked(value)) [[unlikely]]
            outside();
    }

protected:
    // Whether the placement is on the fast road and its data source's epoch has not moved since
    // (an unplaced view and one on the slow road keep 0, which no epoch is).
    bool fastNow() const { return fastEpoch == data->direct().epoch; }
    // The bytes of a field inside the record checked at placement: `builtIn` is the offset the
    // record class was built with (a constant), `current` the field's offset now, which a stored
    // layout may have moved.
    const uint8_t* mbsField(int builtIn, const int& current) const {
        // Placed addresses are never negative: as unsigned they index without a sign extension.
        if (fastNow()) [[likely]]
            return base + uint32_t(address) + builtIn;
        // The slow road inline: a call that returns here would keep every accumulator of a
        // caller's loop in memory, no SSE register surviving a call.
        if (placedEpoch != data->direct().epoch) [[unlikely]]
            stale();
        return data->direct().bytes + address + current;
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
        // The slow road returns without raising and its fault is raised after it, by a call that
        // does not return: a call that may raise and return into a caller's loop keeps every
        // accumulator of that loop in memory on every pass, where one that cannot raise is paid
        // for only when it is taken. Its address is worked out again here: the pointer kept
        // from above would be one more live value of that loop.
        const std::string* text = stringOnDemand(address + (fastNow() ? builtIn : current));
        if (text == nullptr) [[unlikely]]
            raiseStringFault();
        return *text;
    }

    mbs::io::MbsIO* data;
    int address = 0;
    // Set by the record class's constructor (the most derived one runs last).
    const MbsType* viewType = nullptr;

private:
    // Leaves the view unplaced and raises (the bare base, having no record type, raises too).
    [[noreturn]] void outside();
    [[noreturn]] void stale() const;
    // Strings decoded on demand, and every bad index, take the data source's checked road; null
    // when it raised, its error kept for raiseStringFault.
    [[gnu::cold, gnu::noinline]] const std::string* stringOnDemand(int at) const noexcept;
    [[noreturn, gnu::cold, gnu::noinline]] void raiseStringFault() const;

    // The full check of place; sets what its fast road relies on. False when the record does not
    // lie inside the buffer. Inline: a call here would cost a reading loop its registers.
    bool placeChecked(int value) {
        address = value;
        placeable = 0;
        fastEpoch = 0;
        const mbs::io::MbsIO::Direct& d = data->direct();
        if (value < 0 || viewType == nullptr || int64_t(value) + viewType->getExtent() > d.size) [[unlikely]]
            return false;
        placedEpoch = d.epoch;
        placedLayout = MbsType::layoutGeneration;
        const bool fast = d.settled && viewType->atBuiltInPlaces();
        base = fast ? d.bytes : nullptr;
        if (fast) {
            fastEpoch = d.epoch;
            // Files are at most INT32_MAX bytes, so the count of addresses fits.
            placeable = uint32_t(d.size - viewType->getExtent()) + 1;
        }
        return true;
    }

    // The data source's epoch at the placement (0: unplaced); the same on the fast road, where
    // fields lie at their built-in offsets from the record's address in settled bytes, else 0.
    uint64_t placedEpoch = 0;
    uint64_t fastEpoch = 0;
    // The layout generation at the placement, for a stale view's message.
    uint64_t placedLayout = 0;
    // The buffer's first byte on the fast road, else null.
    const uint8_t* base = nullptr;
    // On the fast road, one more than the last address a record of this type fits at (0: none,
    // every placement takes the full check).
    uint32_t placeable = 0;
    mutable std::exception_ptr stringFault;
};

}  // namespace mbs::core
