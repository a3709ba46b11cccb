// The base of list cursors: reads a list header (count, element typecode) when given an address,
// then walks forward over the elements. Callers read length() first and take that many elements.
// The header's count is checked against the buffer once, in setAddress; elements inside the
// checked list are then read with inline loads, anything else through the checked reads.
#pragma once

#include <cstdint>

#include "mbs/core/MbsObject.h"
#include "mbs/core/MbsType.h"

namespace mbs::io {

class MbsListBase : public mbs::core::MbsObject {
public:
    // `elementType` may be null: the header read by setAddress gives the type.
    MbsListBase(MbsIO* source, mbs::core::MbsType* elementType);

    // Reads the header at `value` and rewinds to the first element; 0 is an absent, empty list.
    // On a writer the cursor keeps its place.
    void setAddress(int value) override;
    int length() const { return _length; }
    // The first element's address (0 for an empty list): where a walk over the list starts.
    int firstElementAddress() const { return _length > 0 ? address + HEADER_SIZE : 0; }
    // Writer side: a new list block of `count` elements of this cursor's type; returns its address.
    int allocateNew(int count);

    // Public for callers that decode elements themselves and step by elementSize.
    mbs::core::MbsType* type = nullptr;
    int elementAddress = 0;
    int elementSize = 0;
    int _length = 0;

protected:
    // The current element's bytes when `width` of them lie inside the list checked by
    // setAddress (callers may have moved elementAddress anywhere), else null.
    const uint8_t* current(int width) const {
        const MbsIO::Direct& d = data->direct();
        if (listEpoch != d.epoch || elementAddress < firstElement || int64_t(elementAddress) + width > listEnd)
            return nullptr;
        return d.bytes + elementAddress;
    }
    // The current element's address; the cursor moves to the next one.
    int take() {
        const int at = elementAddress;
        int next;
        // Element sizes are never negative: only a step past INT32_MAX overflows.
        if (__builtin_add_overflow(at, elementSize, &next)) [[unlikely]]
            steppedPastRange();
        elementAddress = next;
        return at;
    }

private:
    // A list's count and element typecode.
    static constexpr int HEADER_SIZE = 8;
    [[noreturn]] void steppedPastRange() const;

    uint64_t listEpoch = 0;
    int firstElement = 0;
    int64_t listEnd = 0;
};

}  // namespace mbs::io
