// The base of list cursors: reads a list header (count, element typecode) when given an address,
// then walks forward over the elements. Callers read length() first and take that many elements.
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
    // Writer side: a new list block of `count` elements of this cursor's type; returns its address.
    int allocateNew(int count);

    // Public for callers that decode elements themselves and step by elementSize.
    mbs::core::MbsType* type = nullptr;
    int elementAddress = 0;
    int elementSize = 0;
    int _length = 0;
};

}  // namespace mbs::io
